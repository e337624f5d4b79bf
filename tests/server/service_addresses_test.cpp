// Every address of the service and every reply word the program relies on,
// through real HTTP on loopback, on both storage engines.

#include <gtest/gtest.h>

#include <ctime>

#include "base/filters_codec.h"
#include "base/karaoke_codes.h"
#include "base/strings.h"
#include "running_service.h"
#include "server/published_files.h"
#include "song_fixture.h"

namespace cb::test {
namespace {

using ServiceAddresses = ServiceOnEngine;

// True when part occurs anywhere in text; an empty part is always found.
bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// The timed records for the fixture's lyrics lines at the fixture's ticks, the karaoke that most
// tests post.
std::string karaokeRecords() { return recordsFor(kLyricsLines, kLineTicks); }

// The exact bytes the index file should hold for one song: the index record built from the key of
// artist and song, with 0 as the key's third argument.
std::string indexRecordOf(const std::string& artist, const std::string& song) {
    const auto record = karaokeIndexRecord(karaokeIndexKey(artist, song, 0));
    return std::string(record.begin(), record.end());
}

// The status file must start with the fil[ field and, by default, hold neither noposting nor any
// error. The operator settings are then written straight to storage and service().refresh() is
// called before the next request, so the reply can reflect them.
TEST_P(ServiceAddresses, StatusFileCarriesTheFieldsTheOperatorSet) {
    Reply reply = post("/cantabox/status3.txt", "rand=0.4821");
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body.starts_with("fil[0]")) << reply.body;
    EXPECT_FALSE(contains(reply.body, "noposting"));
    EXPECT_FALSE(contains(toLower(reply.body), "error"));

    // The message holds a bar, braces and an address, and must come back unchanged between msg[
    // and ].
    ASSERT_TRUE(storage().setSetting(kSettingMessage, "Hello there|Try this {http://x.example/}"));
    ASSERT_TRUE(storage().setSetting(kSettingVersion, "019"));
    ASSERT_TRUE(storage().setSetting(kSettingBuild, "143"));
    ASSERT_TRUE(storage().setSetting(kSettingPosting, "off"));
    ASSERT_TRUE(storage().setSetting(kSettingDesist, "on"));
    service().refresh();
    reply = post("/cantabox/status3.txt", "rand=0.1");
    EXPECT_EQ(Between(reply.body, "ver[", "]"), "019");
    EXPECT_EQ(Between(reply.body, "msg[", "]"), "Hello there|Try this {http://x.example/}");
    EXPECT_EQ(Between(reply.body, "build[", "]"), "143");
    EXPECT_TRUE(contains(reply.body, "noposting"));
    EXPECT_TRUE(contains(reply.body, "desist"));
    // The same text for a plain GET.
    EXPECT_EQ(get("/cantabox/status3.txt").body, reply.body);
}

// Without accepted filters the file answers with Error. After two accepted filters are added and
// the service refreshed, the descrambled list starts with each filter's domain, start marker and
// end marker, in the order the filters were added.
TEST_P(ServiceAddresses, FilterFileHoldsTheAcceptedFiltersScrambled) {
    Reply reply = get("/cantabox/filters2.txt?rand=0.3");
    EXPECT_TRUE(contains(reply.body, "Error")) << "no filters yet";

    FilterEntry vault{
        0, "lyricsvault.example", "<div id=\"words\">", "</div><!--w-->", "", "", true, 0};
    FilterEntry songs{0, "www.songs.example", "<pre>", "</pre>", "", "", true, 0};
    ASSERT_TRUE(storage().addFilter(vault, true));
    ASSERT_TRUE(storage().addFilter(songs, true));
    service().refresh();
    reply = get("/cantabox/filters2.txt?rand=0.7");
    ASSERT_EQ(reply.status, 200);
    EXPECT_FALSE(contains(reply.body, "Error"));
    // The program throws away filter files of 5000 characters or fewer.
    EXPECT_GT(reply.body.size(), 5000u);
    // Two filters give six strings, read three at a time: domain, start marker, end marker.
    const std::vector<std::string> list = splitFilterList(descrambleFilters(reply.body));
    ASSERT_GE(list.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + 6),
              (std::vector<std::string>{"lyricsvault.example", "<div id=\"words\">",
                                        "</div><!--w-->", "www.songs.example", "<pre>", "</pre>"}));
    // The status file tells the program the filters changed today.
    const std::string status = post("/cantabox/status3.txt", "rand=1").body;
    // fil[ carries dateSerial of the current time, marking the day the filters last changed.
    EXPECT_EQ(Between(status, "fil[", "]"), std::to_string(dateSerial(std::time(nullptr))));

    // A cache that holds the file may keep it while it is unchanged.
    const std::string tag = reply.header("ETag");
    ASSERT_FALSE(tag.empty());
    EXPECT_EQ(get("/cantabox/filters2.txt?rand=0.9", {{"If-None-Match", tag}}).status, 304);
}

// A proposal through newfilter.php is stored as not accepted, with the submitter taken from user.
// The published file keeps answering Error until setFilterAccepted and a refresh make the proposal
// public.
TEST_P(ServiceAddresses, ProposedFiltersWaitForReviewBeforeTheyArePublished) {
    const Reply reply =
        get("/cantabox/newfilter.php?" + query({{"user", "helper"},
                                                {"url", "http://www.lyricsvault.example/a/b.html"},
                                                {"domain", "lyricsvault.example"},
                                                {"start", "<div class=\"l\">"},
                                                {"endstring", "</div>"}}));
    EXPECT_EQ(reply.status, 200);
    // filters(false) lists only the filters still waiting for review; exactly one is expected
    // here.
    const std::vector<FilterEntry> pending = storage().filters(false);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].domain, "lyricsvault.example");
    EXPECT_EQ(pending[0].startMarker, "<div class=\"l\">");
    EXPECT_EQ(pending[0].endMarker, "</div>");
    EXPECT_EQ(pending[0].submittedBy, "helper");
    service().refresh();
    EXPECT_TRUE(contains(get("/cantabox/filters2.txt?rand=1").body, "Error"));

    ASSERT_TRUE(storage().setFilterAccepted(pending[0].id, true));
    service().refresh();
    const std::vector<std::string> list =
        splitFilterList(descrambleFilters(get("/cantabox/filters2.txt?rand=2").body));
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[0], "lyricsvault.example");
}

// Logins match regardless of case, so SINGER is good, but passwords are compared exactly, so a
// single changed letter is wrong. The shared anonymous account answers good only with lyricist,
// and an empty password is wrong.
TEST_P(ServiceAddresses, TestLoginAnswersGoodOrWrong) {
    registerAccount("singer", "long enough secret");
    struct Case {
        std::string login, password, word;
    };
    for (const Case& c : std::vector<Case>{{"anonymous", "lyricist", "good"},
                                           {"singer", "long enough secret", "good"},
                                           {"SINGER", "long enough secret", "good"},
                                           {"singer", "long enough secreT", "wrong"},
                                           {"nobody", "long enough secret", "wrong"},
                                           {"anonymous", "", "wrong"}}) {
        const Reply reply =
            get("/cantabox/testlogin.php?" + query({{"login", c.login}, {"password", c.password}}));
        EXPECT_EQ(reply.body, c.word) << c.login << " / " << c.password;
    }
}

// A posted karaoke comes back from gc2.php as karaoke: followed by the records, then, separated by
// semicolons, the length in seconds (200 here), the poster and the source address. The index file
// kl.dbx grows by one 5-byte record per song.
TEST_P(ServiceAddresses, PostedKaraokeIsFetchedAndIndexed) {
    registerAccount("singer", "long enough secret");
    const std::string records = karaokeRecords();
    Reply reply = postKaraoke("singer", "long enough secret", kArtist, kSong, records, kSongTime);
    EXPECT_EQ(reply.body, "posted");

    // The artist and song are sent in lowercase with + for blanks, yet they still find the song
    // posted under the fixture's names.
    reply = get("/cantabox/gc2.php?artist=test+artist&song=night+road");
    EXPECT_EQ(reply.body, "karaoke:" + records + ";200;singer;http://lyrics.example/song.html");

    const std::string index = get("/cantabox/kl.dbx").body;
    EXPECT_EQ(index.size(), 5u);
    EXPECT_EQ(index, indexRecordOf(kArtist, kSong));

    // The same karaoke again is a double, by anyone.
    EXPECT_EQ(postKaraoke("anonymous", "lyricist", kArtist, kSong, records, kSongTime).body,
              "double");
    EXPECT_EQ(get("/cantabox/kl.dbx").body.size(), 5u);
}

// The records go into the address without percent-encoding, and the service must still read them
// whole. time=25:00 is read as 25 × 60 = 1500 seconds, and the empty url leaves the last field
// empty.
TEST_P(ServiceAddresses, KaraokeRecordsArriveAsRawBytesToo) {
    // The program may put the records into the address without encoding.
    const std::string records = encodeTimeCode(40) + "Wa" + encodeTimeCode(7000) + "Ev";
    const Reply reply = getRaw(
        "/cantabox/postkar.php?safe=1&song=night+road&artist=test+artist"
        "&karaoke=" +
        records + "&login=anonymous&password=lyricist&time=25:00&url=");
    EXPECT_EQ(reply.body, "posted");
    EXPECT_TRUE(contains(get("/cantabox/gc2.php?artist=test+artist&song=night+road").body,
                         "karaoke:" + records + ";1500;anonymous;"));
}

// Two cuts are stored, with lengths of 240 and 180 seconds. A len of 181 is 1 away from 180 and
// 239 is 1 away from 240, so each fetch must return the cut whose length is nearer to what the
// player reports.
TEST_P(ServiceAddresses, KaraokeFetchPrefersTheLengthThePlayerReports) {
    registerAccount("singer", "long enough secret");
    const std::string longCut = recordsFor(kLyricsLines, {50, 150, 300, 500, 700, 900});
    const std::string shortCut = recordsFor(kLyricsLines, {40, 100, 250, 400, 500, 650});
    ASSERT_EQ(postKaraoke("singer", "long enough secret", kArtist, kSong, longCut, "04:00").body,
              "posted");
    ASSERT_EQ(postKaraoke("singer", "long enough secret", kArtist, kSong, shortCut, "03:00").body,
              "posted");
    EXPECT_TRUE(contains(get("/cantabox/gc2.php?artist=test+artist&song=night+road&len=181").body,
                         shortCut + ";180;"));
    EXPECT_TRUE(contains(get("/cantabox/gc2.php?artist=test+artist&song=night+road&len=239").body,
                         longCut + ";240;"));
    // A song nobody timed: no karaoke word, so the program says so.
    EXPECT_FALSE(contains(get("/cantabox/gc2.php?artist=other&song=song").body, "karaoke:"));
}

// Each row gives the account, the records, the song time, whether the karaoke is marked as
// checked, and the expected reply. A refusal is tested only as the absence of posted and double.
TEST_P(ServiceAddresses, PostKaraokeReplyWords) {
    registerAccount("singer", "long enough secret");
    const std::string records = karaokeRecords();
    // These ticks start at 500; a registered account may post them unchecked, while checked
    // records starting at 460 are refused.
    const std::string lateStart = recordsFor(kLyricsLines, {500, 560, 600, 700, 800, 900});
    struct Case {
        std::string name, login, password, records, time;
        bool safe;
        std::string word;  // "" : an error the program reports as such
    };
    const std::vector<Case> cases = {
        {"anonymous may post checked karaoke", "anonymous", "lyricist", records, "03:20", true,
         "posted"},
        {"anonymous may not post unchecked", "anonymous", "lyricist",
         recordsFor(kLyricsLines, {51, 120, 300, 420, 560, 750}), "03:20", false,
         "not allowed to submit manually"},
        {"a registered account may post unchecked", "singer", "long enough secret", lateStart,
         "03:20", false, "posted"},
        {"checked karaoke must cover the song", "singer", "long enough secret",
         recordsFor(kLyricsLines, {460, 560, 600, 700, 800, 900}), "03:20", true, ""},
        {"wrong password", "singer", "wrong", records, "03:20", true, ""},
        {"no length", "singer", "long enough secret", records, "", true, ""},
        {"records cut short", "singer", "long enough secret", records.substr(0, 6), "03:20", true,
         ""},
    };
    for (const Case& c : cases) {
        const std::string body =
            postKaraoke(c.login, c.password, kArtist, kSong, c.records, c.time, c.safe).body;
        if (c.word.empty()) {
            EXPECT_FALSE(contains(body, "posted") || contains(body, "double"))
                << c.name << ": " << body;
        } else {
            EXPECT_EQ(body, c.word) << c.name;
        }
    }
}

// With posting off, a karaoke post must not answer posted, a lyrics submission must carry a reason
// between brackets, and recentLyrics must stay empty, showing that nothing was stored.
TEST_P(ServiceAddresses, PostingSwitchedOffRefusesKaraokeAndLyrics) {
    ASSERT_TRUE(storage().setSetting(kSettingPosting, "off"));
    service().refresh();
    EXPECT_FALSE(contains(
        postKaraoke("anonymous", "lyricist", kArtist, kSong, karaokeRecords(), kSongTime).body,
        "posted"));
    registerAccount("singer", "long enough secret");
    const std::string reply =
        submitLyrics("singer", "long enough secret", kArtist, kSong, lyricsText()).body;
    EXPECT_FALSE(Between(reply, "[", "]").empty()) << reply;
    EXPECT_TRUE(storage().recentLyrics(10).empty());
}

// The first 30 characters of the records are enough to name the karaoke. A second vote from the
// same anonymous client is a double, but the same client voting with an account counts again. Two
// accepted votes leave votesUp at 2.
TEST_P(ServiceAddresses, VotesCountOncePerVoter) {
    const std::string records = karaokeRecords();
    ASSERT_EQ(postKaraoke("anonymous", "lyricist", kArtist, kSong, records, kSongTime).body,
              "posted");
    const std::string vote = "/cantabox/karvote1.php?karaoke=" + encode(records.substr(0, 30)) +
                             "&v=p&url=" + encode("http://lyrics.example/song.html");
    EXPECT_EQ(get(vote).body, "thanks");
    EXPECT_EQ(get(vote).body, "double");
    // Another voter: an account named with the vote.
    registerAccount("singer", "long enough secret");
    EXPECT_EQ(get(vote + "&login=singer&password=" + encode("long enough secret")).body, "thanks");
    EXPECT_EQ(get(vote + "&login=singer&password=" + encode("long enough secret")).body, "double");

    const std::vector<KaraokeEntry> karaoke = storage().recentKaraoke(1);
    ASSERT_EQ(karaoke.size(), 1u);
    EXPECT_EQ(karaoke[0].votesUp, 2);

    // A karaoke the service does not know, and a vote value other than p or n, must get neither
    // thanks nor double.
    const std::string unknown =
        get("/cantabox/karvote1.php?karaoke=" + encode("@@Zz@AYy") + "&v=n&url=").body;
    EXPECT_FALSE(contains(unknown, "thanks") || contains(unknown, "double")) << unknown;
    const std::string badValue =
        get("/cantabox/karvote1.php?karaoke=" + encode(records.substr(0, 30)) + "&v=x&url=").body;
    EXPECT_FALSE(contains(badValue, "thanks") || contains(badValue, "double")) << badValue;
}

class BehindAProxy : public ServiceOnEngine {
protected:
    void configure(HttpServerOptions& options) override { options.trustedProxies = {"127.0.0.1"}; }
};

// Two distinct forwarded clients each vote down once, giving votesDown of 2, while a repeat from
// the same client is a double.
TEST_P(BehindAProxy, EachClientOfTheProxyVotesOnce) {
    const std::string records = karaokeRecords();
    ASSERT_EQ(postKaraoke("anonymous", "lyricist", kArtist, kSong, records, kSongTime).body,
              "posted");
    const std::string vote =
        "/cantabox/karvote1.php?karaoke=" + encode(records.substr(0, 30)) + "&v=n&url=";
    EXPECT_EQ(get(vote, {{"X-Forwarded-For", "203.0.113.5"}}).body, "thanks");
    EXPECT_EQ(get(vote, {{"X-Forwarded-For", "203.0.113.5"}}).body, "double");
    EXPECT_EQ(get(vote, {{"X-Forwarded-For", "203.0.113.6"}}).body, "thanks");
    // A client cannot pose as another by adding entries of its own.
    EXPECT_EQ(get(vote, {{"X-Forwarded-For", "198.51.100.1, 203.0.113.6"}}).body, "double");
    EXPECT_EQ(storage().recentKaraoke(1).at(0).votesDown, 2);
}

// Runs the proxy tests on both storage engines, with names from engineName.
INSTANTIATE_TEST_SUITE_P(Engines, BehindAProxy, testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);

// Both cuts come from the same voter and song. One up vote for the earlier cut is enough for
// gc2.php to return it ahead of the later one.
TEST_P(ServiceAddresses, BetterVotedKaraokeIsFetchedFirst) {
    const std::string first = karaokeRecords();
    const std::string second = recordsFor(kLyricsLines, {55, 125, 305, 425, 565, 755});
    ASSERT_EQ(postKaraoke("anonymous", "lyricist", kArtist, kSong, first, kSongTime).body,
              "posted");
    ASSERT_EQ(postKaraoke("anonymous", "lyricist", kArtist, kSong, second, kSongTime).body,
              "posted");
    ASSERT_EQ(
        get("/cantabox/karvote1.php?karaoke=" + encode(first.substr(0, 30)) + "&v=p&url=").body,
        "thanks");
    EXPECT_TRUE(contains(get("/cantabox/gc2.php?artist=test+artist&song=night+road").body,
                         "karaoke:" + first + ";"));
}

// Failure reports require a registered account: the shared anonymous login and a wrong password
// both answer wrong. In the stored message, + becomes a blank while ^ and @ are kept as sent.
TEST_P(ServiceAddresses, FilterFailureReports) {
    registerAccount("singer", "long enough secret");
    auto report = [&](const std::string& login, const std::string& password) {
        return get("/cantabox/filterfail.php?site=lyricsvault&url=" +
                   encode("http://www.lyricsvault.example/a.html") + "&login=" + encode(login) +
                   "&password=" + encode(password) + "&msg=cuts+the+chorus^+see+@+end")
            .body;
    };
    EXPECT_TRUE(contains(report("anonymous", "lyricist"), "wrong"));
    EXPECT_TRUE(contains(report("singer", "nope"), "wrong"));
    EXPECT_TRUE(contains(report("singer", "long enough secret"), "Reported"));
    const std::vector<FilterReport> reports = storage().filterReports(10);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].login, "singer");
    EXPECT_EQ(reports[0].site, "lyricsvault");
    EXPECT_EQ(reports[0].pageUrl, "http://www.lyricsvault.example/a.html");
    EXPECT_EQ(reports[0].message, "cuts the chorus^ see @ end");
}

// The rows show that 30 characters of lyrics are refused and 31 accepted, a one-letter artist is
// refused, and anonymous gets its own reply word. Only the 31-character row and the whole-lyrics
// row are stored, so the count at the end is 2.
TEST_P(ServiceAddresses, LyricsSubmissionReplyWords) {
    registerAccount("singer", "long enough secret");
    const std::string thirty(30, 'x');
    const std::string thirtyOne(31, 'x');
    struct Case {
        std::string name, login, password, artist, song, lyrics;
        std::string want;  // "[" a reason, "anonymous" or "inserted"
    };
    const std::vector<Case> cases = {
        {"wrong password", "singer", "nope", kArtist, kSong, lyricsText(), "["},
        {"anonymous", "anonymous", "lyricist", kArtist, kSong, lyricsText(), "anonymous"},
        {"30 characters are too few", "singer", "long enough secret", kArtist, "Short", thirty,
         "["},
        {"31 characters are enough", "singer", "long enough secret", kArtist, "Short", thirtyOne,
         "inserted"},
        {"an artist is needed", "singer", "long enough secret", "A", kSong, lyricsText(), "["},
        {"whole lyrics", "singer", "long enough secret", kArtist, kSong, lyricsText(), "inserted"},
    };
    for (const Case& c : cases) {
        const std::string body = submitLyrics(c.login, c.password, c.artist, c.song, c.lyrics).body;
        if (c.want == "[") {
            EXPECT_FALSE(Between(body, "[", "]").empty()) << c.name << ": " << body;
        } else {
            EXPECT_TRUE(contains(body, c.want)) << c.name << ": " << body;
            EXPECT_TRUE(Between(body, "[", "]").empty()) << c.name << ": " << body;
        }
    }
    EXPECT_EQ(storage().recentLyrics(10).size(), 2u);
}

// About 40000 bytes of UTF-8 lyrics must be stored byte for byte, line breaks included.
TEST_P(ServiceAddresses, LongLyricsTravelInTheBody) {
    registerAccount("singer", "long enough secret");
    // Far beyond the 8 KB the HTTP library would take for a form on its own.
    std::string lyrics;
    while (lyrics.size() < 40000) lyrics += "Ünïcode line with more words than before\r\n";
    const std::string body =
        submitLyrics("singer", "long enough secret", kArtist, kSong, lyrics).body;
    EXPECT_TRUE(contains(body, "inserted")) << body;
    const std::vector<LyricsEntry> stored = storage().recentLyrics(1);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].lyrics, lyrics);
}

// The second submission for the same artist and song replaces the first, so exactly one entry
// remains, holding the added line and the later score of 90.
TEST_P(ServiceAddresses, ASecondSubmissionOfTheSameSongReplacesTheFirst) {
    registerAccount("singer", "long enough secret");
    ASSERT_TRUE(contains(
        submitLyrics("singer", "long enough secret", kArtist, kSong, lyricsText(), 10).body,
        "inserted"));
    ASSERT_TRUE(contains(submitLyrics("singer", "long enough secret", kArtist, kSong,
                                      lyricsText() + "One more line to end it all\r\n", 90)
                             .body,
                         "inserted"));
    const std::vector<LyricsEntry> stored = storage().recentLyrics(10);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(contains(stored[0].lyrics, "One more line"));
    EXPECT_EQ(stored[0].score, 90);
}

// The form page must offer login and password fields. Registration answers 200 only for the first
// row; taken logins in any case, the shared account's name, differing or short passwords, blanks
// and markup in the login all give 400, and the markup is never echoed back.
TEST_P(ServiceAddresses, RegistrationPageMakesAccounts) {
    const Reply page = get("/cantabox/user/registration.php");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(contains(page.body, "<form method=\"post\""));
    EXPECT_TRUE(contains(page.body, "name=\"login\""));
    EXPECT_TRUE(contains(page.body, "name=\"password\""));

    struct Case {
        std::string name, login, password, again;
        int status;
    };
    const std::vector<Case> cases = {
        {"a new account", "Lyricist_2", "good password", "good password", 200},
        {"a taken login, in another case", "lyricist_2", "good password", "good password", 400},
        {"the shared account's login", "Anonymous", "good password", "good password", 400},
        {"passwords that differ", "other", "good password", "good passwort", 400},
        {"a short password", "other", "short", "short", 400},
        {"a login with a blank", "two words", "good password", "good password", 400},
        {"a login with markup", "<b>x</b>", "good password", "good password", 400},
    };
    for (const Case& c : cases) {
        const Reply reply =
            post("/cantabox/user/registration.php",
                 query({{"login", c.login}, {"password", c.password}, {"again", c.again}}));
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_FALSE(contains(reply.body, "<b>x</b>")) << c.name;
    }
    // The account registered as Lyricist_2 is found under lyricist_2, and the login test still
    // answers good with the original case.
    const std::optional<Account> account = storage().account("lyricist_2");
    ASSERT_TRUE(account);
    // Only a hash is kept, never the password.
    EXPECT_TRUE(account->passwordHash.starts_with("$argon2id$")) << account->passwordHash;
    EXPECT_FALSE(contains(account->passwordHash, "good password"));
    EXPECT_EQ(get("/cantabox/testlogin.php?login=Lyricist_2&password=good+password").body, "good");
}

// Each address must answer 200 with an HTML5 page holding the given text; an unknown path must
// answer 404.
TEST_P(ServiceAddresses, EveryPageTheProgramOpensIsThere) {
    struct Case {
        std::string target, mustHold;
    };
    // show1.php splits u at the bar into list items, and an unknown FAQ number still yields a page
    // that holds faqnr=7.
    const std::vector<Case> cases = {
        {"/cantabox/getkaraoke.php?artist=test+artist&song=night+road&len=200",
         "test artist - night road"},
        {"/cantabox/checknew.php?vid=1.8.0", "1.8.0"},
        {"/cantabox/show.php?u=" + encode("http://www.lyricsvault.example/x.html"),
         "href=\"http://www.lyricsvault.example/x.html\""},
        {"/cantabox/show1.php?t=cover&a=Album+One&u=" + encode("http://img.example/c.jpg"),
         "src=\"http://img.example/c.jpg\""},
        {"/cantabox/show1.php?t=full&x=Test+Artist&a=Album+One&u=First%7CSecond",
         "<li>Second</li>"},
        {"/cantabox/show1.php?t=olga&a=Night+Road&u=" + encode("http://chords.example/n"),
         "http://chords.example/n"},
        {"/cantabox/faq/faq1.php?faqnr=7", "45%"},
        {"/cantabox/faq/faq1.php?faqnr=14", "filter"},
        {"/cantabox/faq/faq.php?display=faq&faqnr=14&catnr=2&prog=1&lang=en", "filter"},
        {"/cantabox/faq/faq1.php?faqnr=9999", "faqnr=7"},
        {"/cantabox/user/registration.php", "<form"},
        {"/cantabox/transcenter.php", "language"},
        {"/cantabox/download.php", "Download"},
        {"/mylyrics/", "<form"},
        {"/forum/index.php?board=1.0", "Bugs"},
        {"/cantabox/", "Newest lyrics"},
    };
    for (const Case& c : cases) {
        const Reply reply = get(c.target);
        EXPECT_EQ(reply.status, 200) << c.target;
        EXPECT_TRUE(reply.contentType.starts_with("text/html")) << c.target;
        EXPECT_TRUE(contains(reply.body, "<!DOCTYPE html>")) << c.target;
        EXPECT_TRUE(contains(reply.body, c.mustHold)) << c.target << "\n" << reply.body;
    }
    EXPECT_EQ(get("/no/such/page").status, 404);
}

// The click address /pda/url redirects with 302 only to the service's own lyrics pages and answers
// 404 for any other target. The home page search and the newest-lyrics list link to the same
// stored song, and / redirects to /cantabox/.
TEST_P(ServiceAddresses, ResultLinksLeadOnlyToTheServicesOwnPages) {
    registerAccount("singer", "long enough secret");
    ASSERT_TRUE(
        contains(submitLyrics("singer", "long enough secret", kArtist, kSong, lyricsText()).body,
                 "inserted"));
    const std::string own =
        root() + "cantabox/lyrics/" + std::to_string(storage().recentLyrics(1).at(0).id);
    const Reply click = get("/pda/url?sa=U&start=1&q=" + encode(own) + "&e=1");
    EXPECT_EQ(click.status, 302);
    EXPECT_EQ(click.header("Location"), own);
    EXPECT_EQ(get("/pda/url?sa=U&start=1&q=" + encode("http://elsewhere.example/") + "&e=1").status,
              404);
    // People search the same lyrics on the home page.
    const Reply search = get("/cantabox/search.php?q=night+road");
    EXPECT_TRUE(contains(search.body, "href=\"/cantabox/lyrics/")) << search.body;
    EXPECT_TRUE(contains(get("/cantabox/").body, "Test Artist - Night Road"));
    EXPECT_EQ(get("/").header("Location"), "/cantabox/");
}

// A javascript: address must never become an href or src, and a script tag passed in a must not
// appear as markup.
TEST_P(ServiceAddresses, PagesNeverLinkToScriptAddresses) {
    const Reply reply = get("/cantabox/show.php?u=" + encode("javascript:alert(1)"));
    EXPECT_EQ(reply.status, 200);
    EXPECT_FALSE(contains(reply.body, "href=\"javascript:"));
    const Reply cover =
        get("/cantabox/show1.php?t=cover&a=%3Cscript%3E&u=" + encode("javascript:alert(1)"));
    EXPECT_FALSE(contains(cover.body, "<script>"));
    EXPECT_FALSE(contains(cover.body, "src=\"javascript:"));
}

// The password arrives after a literal & in the path, not in a query string. A wrong password
// gives 403 without the song list. Referrer-Policy no-referrer keeps the password-bearing address
// out of the Referer header of the links the page leads to.
TEST_P(ServiceAddresses, MyLyricsListsTheAccountsSubmissions) {
    registerAccount("singer", "long enough secret");
    ASSERT_TRUE(
        contains(submitLyrics("singer", "long enough secret", kArtist, kSong, lyricsText()).body,
                 "inserted"));
    // The program puts login and password into the address itself.
    const Reply mine = get("/mylyrics/singer&password=long%20enough%20secret");
    EXPECT_EQ(mine.status, 200);
    EXPECT_TRUE(contains(mine.body, "Night Road"));
    EXPECT_EQ(mine.header("Referrer-Policy"), "no-referrer");
    const Reply wrong = get("/mylyrics/singer&password=guess");
    EXPECT_EQ(wrong.status, 403);
    EXPECT_FALSE(contains(wrong.body, "Night Road"));
}

// The karaoke page shows the length as minutes and seconds (200 seconds as 3:20) and the poster,
// and links to a download that renders each timed line in the form [mm:ss.cc] followed by the
// text.
TEST_P(ServiceAddresses, KaraokePageAndTimedLyricsDownload) {
    registerAccount("singer", "long enough secret");
    ASSERT_TRUE(
        contains(submitLyrics("singer", "long enough secret", kArtist, kSong, lyricsText()).body,
                 "inserted"));
    ASSERT_EQ(
        postKaraoke("singer", "long enough secret", kArtist, kSong, karaokeRecords(), kSongTime)
            .body,
        "posted");
    const Reply page = get("/cantabox/getkaraoke.php?artist=test+artist&song=night+road&len=200");
    EXPECT_TRUE(contains(page.body, "3:20"));
    EXPECT_TRUE(contains(page.body, "singer"));
    const std::string link = Between(page.body, "href=\"/cantabox/karaoke/", "\"");
    ASSERT_FALSE(link.empty()) << page.body;
    const Reply lrc = get("/cantabox/karaoke/" + link);
    EXPECT_EQ(lrc.status, 200);
    EXPECT_TRUE(contains(lrc.body, "[00:10.00]Walking down the empty road\n"));
    EXPECT_TRUE(contains(lrc.body, "[02:30.00]Every star will guide me home\n"));
}

}  // namespace

// Every ServiceAddresses test runs once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, ServiceAddresses,
                         testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace cb::test
