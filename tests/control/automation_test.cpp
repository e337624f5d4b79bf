/*
 * Drives Automation, the object behind the program's bus interface, with a fake host that records
 * what the program was asked to do and a fake bus that records the notices sent. A client creates
 * requests, registers each one with the host's exact identifier, sets an artist and a song, and
 * calls methods. Each call returns a CallAnswer whose optional `then` holds the follow-up the
 * adapter runs after replying. Lyrics status and received lyrics flow back only to the client that
 * asked last, while song and line notices go to everyone once the object is published. execute
 * covers command strings: titles, karaoke imports and accounts.
 */
#include "control/automation.h"

#include <gtest/gtest.h>

#include <cctype>

#include "case_name.h"
#include "control/fake_automation.h"

namespace cb {
namespace {

using Strings = std::vector<std::string>;

// Members are declared host, bus, automation, so automation is built after the host it is given.
// The constructor publishes to the bus, so every fixture test starts published.
struct AutomationFixture : testing::Test {
    test::FakeAutomationHost host;
    test::FakeAutomationBus bus;
    Automation automation{host};

    AutomationFixture() { automation.publish(bus); }

    // A refused creation fails the test, and value_or(0) lets the test run on with an id that
    // names no request.
    RequestId make(const std::string& client) {
        std::optional<RequestId> id = automation.createRequest(client);
        EXPECT_TRUE(id);
        return id.value_or(0);
    }
    // A call as the bus adapter makes it: the answer, then what follows.
    CallAnswer call(RequestId id, RequestMethod method, const std::string& client,
                    const std::string& text = {}, bool toTray = false) {
        // Runs `then` right after the answer, in the order the adapter uses, so `host.done` shows
        // the follow-up as well.
        CallAnswer answer = automation.call(id, RequestCall{method, client, text, toTray});
        if (answer.then) answer.then();
        return answer;
    }
    CallAnswer execute(const std::string& command) {
        CallAnswer answer = automation.execute(command);
        if (answer.then) answer.then();
        return answer;
    }
    // A request ready to search: registered, with an artist and a song.
    RequestId ready(const std::string& client) {
        const RequestId id = make(client);
        EXPECT_EQ(call(id, RequestMethod::RegisterClient, client, host.id).error, CallError::None);
        automation.setArtistName(id, "Amber");
        automation.setSongName(id, "Harbour");
        return id;
    }
    // The song's road ends, as page processing reports it.
    void roadEnds(const std::string& lyrics) {
        // Done is reported before the lyrics. An empty text is sent as untrusted and any other
        // text as trusted.
        automation.lyricsStatus(LyricsStatus::Done);
        automation.lyricsReceived(lyrics, !lyrics.empty());
    }
};

TEST_F(AutomationFixture, RegistersOnlyWithTheExactIdentifier) {
    const RequestId id = make(":1.7");
    EXPECT_FALSE(automation.properties(id)->registered);

    // A lower-cased copy of the identifier. The assertion makes sure the identifier holds
    // upper-case letters, so the case check means something.
    std::string lower = host.id;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_NE(lower, host.id);
    // It is rejected with a trailing blank, without its first character, and when empty; each
    // answer must mention "case included".
    for (const std::string& wrong : {lower, host.id + " ", host.id.substr(1), std::string()}) {
        SCOPED_TRACE(wrong);
        const CallAnswer answer = call(id, RequestMethod::RegisterClient, ":1.7", wrong);
        EXPECT_EQ(answer.error, CallError::UnknownClient);
        EXPECT_NE(answer.message.find("case included"), std::string::npos);
        EXPECT_FALSE(automation.properties(id)->registered);
    }
    EXPECT_EQ(call(id, RequestMethod::RegisterClient, ":1.7", host.id).error, CallError::None);
    EXPECT_TRUE(automation.properties(id)->registered);
    // A wrong identifier afterwards takes the registration back.
    call(id, RequestMethod::RegisterClient, ":1.7", lower);
    EXPECT_FALSE(automation.properties(id)->registered);
    // Every new request registers for itself.
    EXPECT_FALSE(automation.properties(make(":1.7"))->registered);
}

// With no identifier configured, even an empty one is refused.
TEST_F(AutomationFixture, AnEmptyIdentifierSettingLetsNobodyIn) {
    host.id.clear();
    const RequestId id = make(":1.7");
    EXPECT_EQ(call(id, RequestMethod::RegisterClient, ":1.7", "").error, CallError::UnknownClient);
}

TEST_F(AutomationFixture, FindLyricsSearchesForArtistAndSongAndTheCallerHearsTheEnd) {
    const RequestId id = ready(":1.7");
    EXPECT_EQ(call(id, RequestMethod::FindLyrics, ":1.7").error, CallError::None);
    // The host is asked to find the request's artist and song joined by " - ".
    EXPECT_EQ(host.done, Strings{"find: Amber - Harbour"});

    automation.lyricsStatus(LyricsStatus::DownloadingLyrics);
    roadEnds("First line\r\nSecond line");
    // Lines reach a Linux client with line feeds.
    EXPECT_EQ(bus.sent, (Strings{":1.7 /1: status 1", ":1.7 /1: status 3",
                                 ":1.7 /1: received \"First line\nSecond line\" trusted"}));
}

struct InvalidCase {
    const char* name;
    bool registered;
    const char* artist;
    const char* song;
    const char* mentions;
};

class InvalidFindLyrics : public AutomationFixture,
                          public testing::WithParamInterface<InvalidCase> {};

TEST_P(InvalidFindLyrics, ShowsTheBoxAnswersWhyAndSearchesNothing) {
    const InvalidCase& c = GetParam();
    const RequestId id = make(":1.7");
    // Registration is done only in the rows that ask for it, using the correct identifier.
    if (c.registered) call(id, RequestMethod::RegisterClient, ":1.7", host.id);
    automation.setArtistName(id, c.artist);
    automation.setSongName(id, c.song);
    const CallAnswer answer = call(id, RequestMethod::FindLyrics, ":1.7");
    EXPECT_EQ(answer.error, CallError::InvalidCall);
    EXPECT_NE(answer.message.find(c.mentions), std::string::npos) << answer.message;
    // Unlike argument errors, an invalid call also shows a box to the user.
    EXPECT_EQ(host.done, Strings{"invalid call box"});
    // Still the caller that asked last: a search the user starts reaches it.
    roadEnds("");
    // The refused caller still becomes the one that asked last, so the later end of a search
    // reaches it, here with untrusted empty lyrics.
    EXPECT_EQ(bus.sent, (Strings{":1.7 /1: status 3", ":1.7 /1: received \"\" untrusted"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidFindLyrics,
    testing::Values(InvalidCase{"unregistered", false, "Amber", "Harbour", "RegisterClient"},
                    InvalidCase{"noArtist", true, "", "Harbour", "ArtistName"},
                    InvalidCase{"noSong", true, "Amber", "", "SongName"},
                    InvalidCase{"nothingAtAll", false, "", "", "RegisterClient"}),
    test::CaseName());

TEST_F(AutomationFixture, NamesTooLongOrWithLineBreaksAreRefusedWithoutTheBox) {
    const RequestId id = ready(":1.7");
    // One mebibyte, which the message gives as 1048576 bytes.
    automation.setSongName(id, std::string(1024 * 1024, 'x'));
    CallAnswer answer = call(id, RequestMethod::FindLyrics, ":1.7");
    EXPECT_EQ(answer.error, CallError::InvalidArgs);
    EXPECT_NE(answer.message.find("SongName is 1048576 bytes long"), std::string::npos);
    automation.setSongName(id, "Harbour");
    // A line break in a name is refused the same way as an overlong one.
    automation.setArtistName(id, "Amber\nWaves");
    EXPECT_EQ(call(id, RequestMethod::FindLyrics, ":1.7").error, CallError::InvalidArgs);
    EXPECT_TRUE(host.done.empty());
    roadEnds("words");
    // A caller refused for its arguments is not recorded, so no one hears the end of the search.
    EXPECT_TRUE(bus.sent.empty());  // nobody asked
}

TEST_F(AutomationFixture, OnlyTheClientThatAskedLastHears) {
    const RequestId first = ready(":1.7");
    const RequestId second = ready(":1.9");
    call(first, RequestMethod::FindLyrics, ":1.7");
    call(second, RequestMethod::FindLyrics, ":1.9");
    roadEnds("words");
    // The second request replaces the first as the listener, so only :1.9 hears, and only the last
    // two notices.
    EXPECT_EQ(bus.sent, (Strings{":1.9 /2: status 3", ":1.9 /2: received \"words\" trusted"}));

    // Also for a search it did not start, until another client asks.
    bus.sent.clear();
    automation.lyricsStatus(LyricsStatus::DownloadingLyrics);
    // The listener stays set after the search ends and also hears searches started elsewhere.
    EXPECT_EQ(bus.sent, Strings{":1.9 /2: status 1"});
}

TEST_F(AutomationFixture, AClientLeavingTakesItsRequestsAndItsNoticesAlong) {
    const RequestId mine = ready(":1.7");
    const RequestId other = make(":1.9");
    make(":1.7");
    call(mine, RequestMethod::FindLyrics, ":1.7");
    // The result holds the ids of every request the client owned, in creation order; the second
    // one made by :1.7 is the third request in all.
    EXPECT_EQ(automation.clientLeft(":1.7"), (std::vector<RequestId>{mine, 3}));
    EXPECT_FALSE(automation.properties(mine));
    EXPECT_TRUE(automation.properties(other));
    // A removed request answers UnknownObject, and the pending search no longer reports to the
    // client that left.
    EXPECT_EQ(call(mine, RequestMethod::FindLyrics, ":1.7").error, CallError::UnknownObject);
    roadEnds("words");
    EXPECT_TRUE(bus.sent.empty());
    // A client with no requests gets an empty list.
    EXPECT_TRUE(automation.clientLeft(":1.42").empty());
}

TEST_F(AutomationFixture, AClientMayHoldSixteenRequestsAndAllClientsAThousand) {
    for (std::size_t i = 0; i < LyricsRequests::kPerClient; ++i) make(":1.7");
    // The per-client limit refuses a further request for :1.7 only; other clients still get
    // theirs.
    EXPECT_FALSE(automation.createRequest(":1.7"));
    EXPECT_TRUE(automation.createRequest(":1.9"));
    automation.clientLeft(":1.7");
    // Leaving frees the client's quota.
    EXPECT_TRUE(automation.createRequest(":1.7"));

    // Fills the total limit across new clients ":2.N", with each client kept within its own limit.
    // After that, even a new client is refused.
    for (int client = 0; automation.requests().size() < LyricsRequests::kInAll; ++client)
        for (std::size_t i = 0; i < LyricsRequests::kPerClient &&
                                automation.requests().size() < LyricsRequests::kInAll;
             ++i)
            make(":2." + std::to_string(client));
    EXPECT_FALSE(automation.createRequest(":3.1"));
}

TEST_F(AutomationFixture, WindowAndProgramCommandsReachTheProgramInOrder) {
    const RequestId id = make(":1.7");
    for (RequestMethod method :
         {RequestMethod::HideWindow, RequestMethod::ShowWindowE, RequestMethod::MinimizeWindow,
          RequestMethod::RestoreWindow, RequestMethod::GetNextResult, RequestMethod::ExitApp})
        EXPECT_EQ(call(id, method, ":1.7").error, CallError::None);
    call(id, RequestMethod::SetTrayMode, ":1.7", {}, true);
    call(id, RequestMethod::SetTrayMode, ":1.7", {}, false);
    // ExitApp is recorded as "close request". The two SetTrayMode calls differ only in their
    // toTray flag.
    EXPECT_EQ(host.done, (Strings{"hide", "show", "minimize", "restore", "next", "close request",
                                  "tray on", "tray off"}));
}

TEST_F(AutomationFixture, GetNextResultWithTheNextCommandDisabledSaysSo) {
    host.nextEnabled = false;
    // With the next command disabled, the answer is NoMoreResults and the host is never asked.
    EXPECT_EQ(call(make(":1.7"), RequestMethod::GetNextResult, ":1.7").error,
              CallError::NoMoreResults);
    EXPECT_TRUE(host.done.empty());
}

TEST_F(AutomationFixture, WhileAQuestionIsOpenWhatWouldStartSomethingIsBusy) {
    const RequestId id = ready(":1.7");
    // `host.waiting` stands for an open question to the user.
    host.waiting = true;
    for (RequestMethod method :
         {RequestMethod::FindLyrics, RequestMethod::GetNextResult, RequestMethod::ExitApp})
        EXPECT_EQ(call(id, method, ":1.7").error, CallError::Busy);
    // A command string that would search is refused while busy, just like the methods.
    EXPECT_EQ(execute(";Amber - Harbour;").error, CallError::Busy);
    EXPECT_TRUE(host.done.empty());
    // The window itself and the properties still answer.
    EXPECT_EQ(call(id, RequestMethod::RestoreWindow, ":1.7").error, CallError::None);
    EXPECT_EQ(automation.properties(id)->artistName, "Amber");
    EXPECT_EQ(host.done, Strings{"restore"});
}

TEST_F(AutomationFixture, ATitleOnlyCommandReplacesTheTitleAndComesForward) {
    host.titleBox = "Birch - Lantern";
    EXPECT_EQ(execute(";Amber - Harbour;/").error, CallError::None);
    // The title box is cleared first, then the new title is taken and the window is brought
    // forward.
    EXPECT_EQ(host.done, (Strings{"title box: ", "take: Amber - Harbour", "front"}));
}

TEST_F(AutomationFixture, AKaraokeCommandKeepsTheTitleShownAndImportsAtOnce) {
    host.titleBox = "Birch - Lantern";
    EXPECT_EQ(execute(";Amber - Harbour;cxkas://@A#A;245;;http://s.test/x").error, CallError::None);
    EXPECT_EQ(host.done, (Strings{"import: karaoke:@A#A;245;;http://s.test/x", "front"}));
}

TEST_F(AutomationFixture, AKaraokeCommandWithAnEmptyTitleBoxWaitsForItsOwnSong) {
    EXPECT_EQ(execute(";Amber - Harbour;cxkas://@A#A;245;;").error, CallError::None);
    // With the title box empty, the command's own title is taken first and the import waits until
    // that song is shown.
    EXPECT_EQ(host.done, (Strings{"take: Amber - Harbour",
                                  "import after the song: karaoke:@A#A;245;;", "front"}));
}

TEST_F(AutomationFixture, AKaraokeAloneGoesToTheSongShown) {
    host.titleBox = "Birch - Lantern";
    EXPECT_EQ(execute("cxkas://@A#A;245;;http://s.test/").error, CallError::None);
    // The final slash of the source is dropped compared with the command text.
    EXPECT_EQ(host.done, (Strings{"import: karaoke:@A#A;245;;http://s.test", "front"}));
}

struct RefusedCommand {
    const char* name;
    std::string command;
    const char* mentions;
};

class RefusedCommands : public AutomationFixture,
                        public testing::WithParamInterface<RefusedCommand> {};

TEST_P(RefusedCommands, AnswerWhyAndDoNothing) {
    host.titleBox = "Birch - Lantern";
    const CallAnswer answer = execute(GetParam().command);
    EXPECT_EQ(answer.error, CallError::InvalidArgs);
    EXPECT_NE(answer.message.find(GetParam().mentions), std::string::npos) << answer.message;
    // No follow-up is offered for a refused command, so nothing can run after the reply.
    EXPECT_FALSE(answer.then);
    EXPECT_TRUE(host.done.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommands,
    testing::Values(RefusedCommand{"unknownWord", "FROMWINAMP", "not a command"},
                    RefusedCommand{"emptyTitle", ";;", "not a command"},
                    RefusedCommand{"blankTitle", "; ;", "not a command"},
                    RefusedCommand{"nothing", "", "not a command"},
                    RefusedCommand{"karaokeWithoutLength", "cxkas://@A#A;x;;", "not a command"},
                    RefusedCommand{"notUtf8", ";Amber - Harbour\xfe;", "UTF-8"},
                    RefusedCommand{"aMegabyte", std::string(1024 * 1024, ';'), "bytes long"},
                    RefusedCommand{"accountWithLineBreak", "register:login=a\nb&password=c&",
                                   "control characters"}),
    test::CaseName());

TEST_F(AutomationFixture, AnAccountWithNoneStoredStoresNothingAndOnlyNamesIt) {
    // With no account stored, the login is only named in a tip.
    EXPECT_EQ(execute("register:login=ann&password=s3cret&").error, CallError::None);
    EXPECT_EQ(host.done, Strings{"posting tip: ann"});
}

TEST_F(AutomationFixture, AnAccountReplacesTheStoredOneOnlyWhenTheUserAgrees) {
    host.account = true;
    execute("register:login=ann&password=s3cret&");
    // A stored account leads to question 274. When the user does not agree, nothing is stored but
    // the tip still appears.
    EXPECT_EQ(host.done, (Strings{"question 274", "posting tip: ann"}));

    host.done.clear();
    host.agree = true;
    execute("register:login=ann&password=s3cret&");
    // No coming forward: the page that sent it keeps the user's attention.
    EXPECT_EQ(host.done, (Strings{"question 274", "store: ann s3cret", "posting tip: ann"}));
}

TEST_F(AutomationFixture, NoticesNeedTheBusAndEveryoneHearsTheSongsAndLines) {
    // An object that was never published still creates requests but sends no notices.
    Automation unpublished(host);
    EXPECT_TRUE(unpublished.createRequest(":1.7"));
    unpublished.songShown("Amber", "Harbour", "words", "http://s.test/");
    EXPECT_TRUE(bus.sent.empty());

    automation.songShown("Amber", "Harbour", "one\r\ntwo", "http://s.test/a");
    automation.lineSung("one", 0);
    // The CRLF in the lyrics reaches listeners as a line feed.
    EXPECT_EQ(bus.sent, (Strings{"all: lyrics of Amber - Harbour \"one\ntwo\" from http://s.test/a",
                                 "all: line 0 \"one\""}));

    // Withdrawing clears the bus's published object, so the later line notice is dropped and the
    // count stays at 2.
    automation.withdraw();
    EXPECT_EQ(bus.published, nullptr);
    automation.lineSung("two", 1);
    EXPECT_EQ(bus.sent.size(), 2u);
}

TEST(AutomationPublish, WithoutABusNothingIsOffered) {
    test::FakeAutomationHost host;
    test::FakeAutomationBus bus;
    // With no bus available, publish fails and the object stays unpublished.
    bus.available = false;
    Automation automation(host);
    EXPECT_FALSE(automation.publish(bus));
    EXPECT_FALSE(automation.published());
}

}  // namespace
}  // namespace cb
