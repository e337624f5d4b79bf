// The operator's commands on the database of a running service: the service
// shows what they changed at its next refresh.

#include "server/admin_commands.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/filters_codec.h"
#include "base/karaoke_codes.h"
#include "base/strings.h"
#include "running_service.h"
#include "song_fixture.h"

namespace cb::test {
namespace {

// Each test runs once per storage engine chosen at the end of the file. Commands write straight to
// storage(), while the service is reached through the HTTP helpers, so tests that read a published
// file call service().refresh() first.
class AdminCommands : public ServiceOnEngine {
protected:
    // status is the command's exit code: 0 on success, nonzero on refusal, and 2 for an unknown
    // command as tested below. out and err hold what the command wrote to each stream.
    struct Outcome {
        int status;
        std::string out;
        std::string err;
    };
    // Runs one command in the same process, feeding input as its standard input (set-password and
    // add-account read their secret line from it) and capturing both output streams.
    Outcome admin(const std::vector<std::string>& args, const std::string& input = "") {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        const int status = runAdminCommand(storage(), args, in, out, err, HashCost::Minimal);
        return {status, out.str(), err.str()};
    }
    // Refreshes before fetching, so the text returned reflects every command run before the call.
    std::string status() {
        service().refresh();
        return post("/cantabox/status3.txt", "rand=0.5").body;
    }
};

// Each value set by a command appears inside its bracketed marker, and "posting off" adds the word
// noposting. Turning posting back on and setting an empty message removes the word and the whole
// msg[...] field.
TEST_P(AdminCommands, StatusFileFieldsAndSwitches) {
    EXPECT_EQ(admin({"set-message", "New filters!|Karaoke for all {http://x.example/k}"}).status,
              0);
    EXPECT_EQ(admin({"set-version", "019"}).status, 0);
    EXPECT_EQ(admin({"set-build", "151"}).status, 0);
    EXPECT_EQ(admin({"posting", "off"}).status, 0);
    std::string text = status();
    EXPECT_EQ(Between(text, "msg[", "]"), "New filters!|Karaoke for all {http://x.example/k}");
    EXPECT_EQ(Between(text, "ver[", "]"), "019");
    EXPECT_EQ(Between(text, "build[", "]"), "151");
    EXPECT_NE(text.find("noposting"), std::string::npos);
    // The admin status command must print exactly the body the service serves, line endings
    // included.
    EXPECT_EQ(admin({"status"}).out, text);

    EXPECT_EQ(admin({"posting", "on"}).status, 0);
    EXPECT_EQ(admin({"set-message", ""}).status, 0);
    text = status();
    EXPECT_EQ(text.find("noposting"), std::string::npos);
    EXPECT_EQ(text.find("msg["), std::string::npos);
}

// Each message is refused and explained on err, as is the posting value "maybe". The final check
// shows that nothing refused reached the status file, which still holds only fil[0].
TEST_P(AdminCommands, RefusesValuesThatWouldMisleadThePrograms) {
    for (const char* message : {"Fixed]", "An error is gone", "noposting soon"}) {
        const Outcome outcome = admin({"set-message", message});
        EXPECT_NE(outcome.status, 0) << message;
        EXPECT_FALSE(outcome.err.empty());
    }
    EXPECT_NE(admin({"posting", "maybe"}).status, 0);
    EXPECT_EQ(status(), "fil[0]\r\n");
}

// add-filter publishes lyricsvault.example at once, while the filter proposed through
// newfilter.php waits for review. The filters listing therefore shows only the proposal.
TEST_P(AdminCommands, FiltersAreAddedReviewedAndPublished) {
    EXPECT_EQ(admin({"add-filter", "lyricsvault.example", "<div id=\"w\">", "</div>"}).status, 0);
    get("/cantabox/"
        "newfilter.php?user=helper&url=x&domain=songs.example&start=%3Cpre%3E&endstring=%3C%2Fpre%"
        "3E");
    const Outcome pending = admin({"filters"});
    EXPECT_NE(pending.out.find("songs.example"), std::string::npos);
    EXPECT_EQ(pending.out.find("lyricsvault.example"), std::string::npos);
    // Each listing line starts with the row id followed by a tab, and that id is the key the
    // accept and remove commands take.
    const std::string id = pending.out.substr(0, pending.out.find('\t'));

    EXPECT_EQ(admin({"accept-filter", id}).status, 0);
    service().refresh();
    // Each filter fills three slots of the descrambled list here: the directly added one sits at 0
    // to 2, and the accepted proposal starts at 3.
    std::vector<std::string> list =
        splitFilterList(descrambleFilters(get("/cantabox/filters2.txt?rand=1").body));
    ASSERT_GE(list.size(), 6u);
    EXPECT_EQ(list[0], "lyricsvault.example");
    EXPECT_EQ(list[3], "songs.example");

    EXPECT_EQ(admin({"remove-filter", id}).status, 0);
    // A second removal of the same id fails, so a missing row is reported rather than ignored.
    EXPECT_NE(admin({"remove-filter", id}).status, 0);
    service().refresh();
    list = splitFilterList(descrambleFilters(get("/cantabox/filters2.txt?rand=2").body));
    EXPECT_NE(list[3], "songs.example");
}

TEST_P(AdminCommands, AbusiveSubmissionsAreListedAndRemoved) {
    registerAccount("spammer", "long enough secret");
    ASSERT_NE(submitLyrics("spammer", "long enough secret", "Buy Now", "Cheap Pills",
                           "Buy cheap pills now at our wonderful shop today")
                  .body.find("inserted"),
              std::string::npos);
    ASSERT_EQ(postKaraoke("spammer", "long enough secret", "Buy Now", "Cheap Pills",
                          recordsFor(kLyricsLines, kLineTicks), kSongTime)
                  .body,
              "posted");

    // The lyrics and karaoke listings also begin each line with an id and a tab, and that id is
    // used as the removal key.
    const Outcome lyrics = admin({"lyrics"});
    ASSERT_NE(lyrics.out.find("Cheap Pills"), std::string::npos);
    const Outcome karaoke = admin({"karaoke"});
    ASSERT_NE(karaoke.out.find("Cheap Pills"), std::string::npos);
    EXPECT_EQ(admin({"remove-lyrics", lyrics.out.substr(0, lyrics.out.find('\t'))}).status, 0);
    EXPECT_EQ(admin({"remove-karaoke", karaoke.out.substr(0, karaoke.out.find('\t'))}).status, 0);
    EXPECT_EQ(admin({"block", "spammer"}).status, 0);

    service().refresh();
    // After the refresh the karaoke list file is empty, the search no longer finds the title, and
    // gc2 no longer answers with a karaoke record for the song.
    EXPECT_TRUE(get("/cantabox/kl.dbx").body.empty());
    EXPECT_EQ(get("/pda/search?q=allintitle%3Acheap+pills+lyrics").body.find("Cheap Pills"),
              std::string::npos);
    EXPECT_FALSE(
        get("/cantabox/gc2.php?artist=buy+now&song=cheap+pills").body.starts_with("karaoke:"));
    // A blocked account posts nothing more.
    EXPECT_NE(postKaraoke("spammer", "long enough secret", "Buy Now", "Cheap Pills",
                          recordsFor(kLyricsLines, {60, 120, 300, 420, 560, 750}), kSongTime)
                  .body,
              "posted");
}

TEST_P(AdminCommands, PasswordsComeFromStandardInput) {
    // The secret is read up to the newline, which is not part of it, since the login with "a new
    // shared secret" succeeds and the old password fails.
    EXPECT_EQ(admin({"set-password", "anonymous"}, "a new shared secret\n").status, 0);
    EXPECT_EQ(get("/cantabox/testlogin.php?login=anonymous&password=lyricist").body, "wrong");
    EXPECT_EQ(get("/cantabox/testlogin.php?login=anonymous&password=a+new+shared+secret").body,
              "good");
    EXPECT_EQ(admin({"add-account", "moderator"}, "moderator secret\n").status, 0);
    EXPECT_EQ(get("/cantabox/testlogin.php?login=moderator&password=moderator+secret").body,
              "good");
    // Refused cases: an account name that already exists, an unknown account, and empty input with
    // no secret line.
    EXPECT_NE(admin({"add-account", "moderator"}, "again\n").status, 0);
    EXPECT_NE(admin({"set-password", "nobody"}, "x\n").status, 0);
    EXPECT_NE(admin({"set-password", "anonymous"}, "").status, 0);
}

TEST_P(AdminCommands, UnknownCommandsShowTheList) {
    const Outcome outcome = admin({"frobnicate"});
    // An unknown command exits with 2 and prints the command list on err, while help succeeds.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("set-message"), std::string::npos);
    EXPECT_EQ(admin({"help"}).status, 0);
}

}  // namespace

// Every test runs twice, once on SQLite and once on PostgreSQL, with engineName naming each run.
INSTANTIATE_TEST_SUITE_P(Engines, AdminCommands, testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);

}  // namespace cb::test
