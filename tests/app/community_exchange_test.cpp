// The program's own decisions in the exchange with the community service,
// over the fake network: the end-of-song post and its coverage check, the
// filter download's and the index download's size rules.
#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "app/session_fixture.h"
#include "base/karaoke_codes.h"
#include "case_name.h"
#include "karaoke/kas_file.h"

namespace cb {
namespace {

using namespace test;

// The fake service's root, from which every expected request address below is built.
constexpr const char* kRoot = "http://127.0.0.1:8642/";

// Four lines, each starting with the two letters that recordsAt pairs with one time code.
std::string fourLines(const std::string& title) {
    return "Alpha line of " + title + " goes first\r\nBravo line of " + title +
           " comes next\r\nCharlie line of " + title + " is third\r\nDelta line of " + title +
           " ends it";
}

// Four records timing the lines of fourLines() at these seconds.
std::string recordsAt(int a, int b, int c, int d) {
    // Each record is an encoded time code, in kTicksPerSecond ticks per second, followed by the
    // first two letters of its line.
    return encodeTimeCode(a * kTicksPerSecond) + "Al" + encodeTimeCode(b * kTicksPerSecond) + "Br" +
           encodeTimeCode(c * kTicksPerSecond) + "Ch" + encodeTimeCode(d * kTicksPerSecond) + "De";
}

// records is the local timing; posted is whether the song's end should send it.
struct PlayedThroughCase {
    const char* name;
    std::string records;
    bool posted;
};

class PlayedThrough : public testing::TestWithParam<PlayedThroughCase>, public ProgramOverFakeWeb {
protected:
    // Rewinds the player to zero, plays the title, then runs one poll tick and lets pending
    // exchanges settle, so the song is handled before the test goes on.
    void startSong(const std::string& title) {
        positionMs = 0;
        player.play(title);
        player.status.positionMs = positionMs;
        tick();
        settle();
    }
    // Finds the cached karaoke path the same way the program does, from DivideTitle's artist and
    // song parts.
    std::string karaokeFile(const std::string& title) {
        DividedTitle d = DivideTitle(title, 0);
        return app->cache().SongFileName(SongKey{d.fileArtist, d.fileSong}, "kas");
    }
};

// Starting the second song is what ends the first. Only then does the program decide whether the
// local timing of the 20-second first song is posted.
TEST_P(PlayedThrough, ALocalTimingIsPostedAtTheSongsEndOnlyWhenItCoversTheSong) {
    start("[KarLineOn] 1\r\n");
    const std::string postAddress = std::string(kRoot) + "cantabox/postkar.php";
    web.pages[postAddress].body = "posted";
    const std::string amber = "Amber - Harbour";
    cache(amber, fourLines("Harbour"));
    // Records, a 20-second length, an empty author field meaning unposted, and the lyrics address.
    const std::string local = GetParam().records + ";20;;http://old.lyrics.test/x.html";
    putPhile(karaokeFile(amber), local);
    startSong(amber);
    // With records at 10, 12, 14 and 16 seconds, nothing is timed in the first half of the 20
    // seconds. The post is refused, although every line has a record.
    playFor(20.0);

    const std::string birch = "Birch - Lantern";
    cache(birch, fourLines("Lantern"));
    const int popups = view.popupCount;
    startSong(birch);
    const bool sent =
        std::find(web.requested.begin(), web.requested.end(), postAddress) != web.requested.end();
    EXPECT_EQ(sent, GetParam().posted);
    EXPECT_GT(view.popupCount, popups);
    if (GetParam().posted) {
        EXPECT_EQ(view.popupText, app->LangText(213));
        // The author field names who posted it; the timing is the same.
        EXPECT_EQ(getPhile(karaokeFile(amber)),
                  GetParam().records + ";20;anonymous;http://old.lyrics.test/x.html");
    } else {
        EXPECT_EQ(view.popupText, app->LangText(187));
        // The refusal popup links to a page under the service root.
        EXPECT_EQ(app->notices().popupLink(), std::string(kRoot) + "cantabox/faq/faq1.php?faqnr=7");
        EXPECT_EQ(getPhile(karaokeFile(amber)), local);
    }
    // The fake network found no request that broke its rules.
    EXPECT_TRUE(web.violations.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Karaoke, PlayedThrough,
    testing::Values(PlayedThroughCase{"CoversTheSong", recordsAt(1, 5, 10, 15), true},
                    PlayedThroughCase{"StartsAtHalfTheSong", recordsAt(10, 12, 14, 16), false}),
    test::CaseName());

// bytes is the length of the downloaded reply; kept is whether it should replace the stored file.
struct DownloadSizeCase {
    const char* name;
    std::size_t bytes;
    bool kept;
};

class FilterDownloadSize : public AppFixture,
                           public testing::WithParamInterface<DownloadSizeCase> {};

// A status file naming newer filters makes the program download them. The fallback page answers
// that download with the case's reply.
TEST_P(FilterDownloadSize, OnlyMoreThan5000CharactersReplaceTheFilters) {
    home.write("filters.txt", "old filters");
    // Newer filters than today's file.
    http.pages[std::string(kRoot) + "cantabox/status3.txt"] = "fil[99999]";
    const std::string reply(GetParam().bytes, 'f');
    http.fallback = reply;
    ASSERT_EQ(start().load(), App::LoadOutcome::Running);
    http.deliver();
    EXPECT_TRUE(app->community().statusChecked());
    // A kept reply is written with a trailing CRLF. A reply of 5000 characters or fewer leaves the
    // old file untouched.
    EXPECT_EQ(home.read("filters.txt"), GetParam().kept ? reply + "\r\n" : "old filters");
    EXPECT_EQ(view.statusText["status"] == "Filters updated", GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Status, FilterDownloadSize,
                         testing::Values(DownloadSizeCase{"FiveThousand", 5000, false},
                                         DownloadSizeCase{"FiveThousandAndOne", 5001, true}),
                         test::CaseName());

class IndexDownloadSize : public AppFixture,
                          public testing::WithParamInterface<DownloadSizeCase> {};

// The index download has the same shape of rule at 500 characters. Too short a reply leaves both
// the file and the loaded index as they were and shows a popup instead.
TEST_P(IndexDownloadSize, OnlyMoreThan500CharactersReplaceTheIndex) {
    home.write("kl.dbx", "old index");
    ASSERT_EQ(load(), App::LoadOutcome::Running);
    const std::string reply(GetParam().bytes, 'k');
    http.pages[std::string(kRoot) + "cantabox/kl.dbx"] = reply;
    ASSERT_TRUE(app->commands().run(CommandPlace::MenuEntry, "updateindex"));
    http.deliver();
    EXPECT_EQ(home.read("kl.dbx"), GetParam().kept ? reply : "old index");
    EXPECT_EQ(app->karaoke().index(), GetParam().kept ? reply : "old index");
    EXPECT_EQ(view.popupText == app->LangText(151), !GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Karaoke, IndexDownloadSize,
                         testing::Values(DownloadSizeCase{"FiveHundred", 500, false},
                                         DownloadSizeCase{"FiveHundredAndOne", 501, true}),
                         test::CaseName());

}  // namespace
}  // namespace cb
