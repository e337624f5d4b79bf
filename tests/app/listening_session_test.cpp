// A listening session through one running program: many songs in a row, each
// ending with its own lyrics in its own cache file, whatever the songs before
// it needed.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/session_fixture.h"
#include "base/strings.h"
#include "case_name.h"

namespace cb {
namespace {

using namespace test;

// The lyrics text of a cache file without its footer, with plain line feeds.
std::string bodyOf(const std::string& cachedText) {
    return replaceAll(lyricsBody(cachedText), "\r\n", "\n");
}

struct ListeningSession : SessionFixture {
    void expectFound(const std::string& title, const std::string& address) {
        SCOPED_TRACE(title);
        const std::string text = cached(title);
        EXPECT_EQ(bodyOf(text), lyricsOf(title));
        EXPECT_EQ(GetLyricsSource(text), address);
        EXPECT_NE(text.find("* [lyrics] filter used"), npos);
        EXPECT_EQ(replaceAll(view.lyrics, "\r\n", "\n"), lyricsOf(title));
        EXPECT_EQ(view.statusText["status"], app->LangText(239, address));
    }
};

TEST_F(ListeningSession, EverySongOfAnEveningFindsItsOwnLyrics) {
    start();
    // 1. A cache hit touches no network.
    cache("Alpha - One", lyricsOf("Alpha - One"));
    play("Alpha - One");
    EXPECT_TRUE(web.requested.empty());
    EXPECT_EQ(replaceAll(view.lyrics, "\r\n", "\n"), lyricsOf("Alpha - One"));
    EXPECT_EQ(view.statusPicture["fromcache"], "save");

    // 2. Found at the first result.
    listed("Beta - Two", {"http://a.lyrics.test/beta.html", "http://b.lyrics.test/beta.html"});
    servesLyrics("http://a.lyrics.test/beta.html", "Beta - Two");
    play("Beta - Two");
    expectFound("Beta - Two", "http://a.lyrics.test/beta.html");

    // 3. The first result says "page not found": the second is taken.
    listed("Gamma - Three", {"http://a.lyrics.test/gone.html", "http://b.lyrics.test/gamma.html",
                             "http://c.lyrics.test/gamma.html"});
    web.pages["http://a.lyrics.test/gone.html"].body =
        "<html><body>Sorry, page not found</body></html>";
    servesLyrics("http://b.lyrics.test/gamma.html", "Gamma - Three");
    play("Gamma - Three");
    expectFound("Gamma - Three", "http://b.lyrics.test/gamma.html");

    // 4. Found at its last result, after a missing page and an empty one.
    listed("Delta - Four", {"http://a.lyrics.test/missing.html", "http://b.lyrics.test/empty.html",
                            "http://c.lyrics.test/delta.html"});
    web.pages["http://b.lyrics.test/empty.html"].body =
        "<html><body><div id=\"lyrics\"> </div></body></html>";
    servesLyrics("http://c.lyrics.test/delta.html", "Delta - Four");
    play("Delta - Four");
    expectFound("Delta - Four", "http://c.lyrics.test/delta.html");

    // 5. One result only: after a song that needed its third, this one
    //    still starts from its first (the engine's fallback query finds it).
    listed("Epsilon - Five", {"http://a.lyrics.test/epsilon.html"});
    servesLyrics("http://a.lyrics.test/epsilon.html", "Epsilon - Five");
    play("Epsilon - Five");
    expectFound("Epsilon - Five", "http://a.lyrics.test/epsilon.html");

    // 6. Nothing anywhere: not found, and no file is written.
    play("Zeta - Six");
    EXPECT_EQ(view.statusText["status"], app->LangText(195));
    EXPECT_FALSE(fileExists(cacheFile("Zeta - Six")));
    EXPECT_EQ(view.lyrics, "");

    // 7. A redirect to the lyrics; the footer names where they are.
    listed("Eta - Seven", {"http://a.lyrics.test/old-eta.html", "http://b.lyrics.test/x.html"});
    web.pages["http://a.lyrics.test/old-eta.html"] = FakeWeb::redirect("/new/eta.html");
    servesLyrics("http://a.lyrics.test/new/eta.html", "Eta - Seven");
    play("Eta - Seven");
    expectFound("Eta - Seven", "http://a.lyrics.test/new/eta.html");

    // 8. The user asks for the next result: its lyrics replace the first.
    listed("Theta - Eight", {"http://a.lyrics.test/theta.html", "http://b.lyrics.test/theta.html",
                             "http://c.lyrics.test/theta.html"});
    servesLyrics("http://a.lyrics.test/theta.html", "Theta - Eight");
    web.pages["http://b.lyrics.test/theta.html"] =
        FakeWeb::lyricsPage(lyricsOf("Theta - Eight (live)"));
    play("Theta - Eight");
    expectFound("Theta - Eight", "http://a.lyrics.test/theta.html");
    app->PressNextButton();
    settle();
    EXPECT_EQ(bodyOf(cached("Theta - Eight")), lyricsOf("Theta - Eight (live)"));
    EXPECT_EQ(GetLyricsSource(cached("Theta - Eight")), "http://b.lyrics.test/theta.html");

    // 9. Locked lyrics survive a reload: the download is dropped with text 264.
    listed("Iota - Nine", {"http://a.lyrics.test/iota.html", "http://b.lyrics.test/iota.html"});
    servesLyrics("http://a.lyrics.test/iota.html", "Iota - Nine");
    play("Iota - Nine");
    expectFound("Iota - Nine", "http://a.lyrics.test/iota.html");
    app->onLockClicked(true);
    const std::string lockedText = getPhile(cacheFile("Iota - Nine"));
    web.pages["http://a.lyrics.test/iota.html"] =
        FakeWeb::lyricsPage(lyricsOf("Iota - Nine (edited)"));
    app->PressReloadButton();
    settle();
    EXPECT_EQ(getPhile(cacheFile("Iota - Nine")), lockedText);
    EXPECT_EQ(replaceAll(view.lyrics, "\r\n", "\n"), lyricsOf("Iota - Nine"));
    EXPECT_EQ(view.statusText["status"], app->LangText(264));
    app->onLockClicked(false);

    // 10. A typed title while the player goes on playing.
    listed("Kappa - Ten", {"http://a.lyrics.test/kappa.html", "http://b.lyrics.test/kappa.html"});
    servesLyrics("http://a.lyrics.test/kappa.html", "Kappa - Ten");
    app->onSongTitleEntered("Kappa - Ten");
    tick();
    settle();
    expectFound("Kappa - Ten", "http://a.lyrics.test/kappa.html");

    // 11. The player moves on (the typed lyrics are not kept for it: No).
    view.answers.push_back(MessageAnswer::No);
    listed("Lambda - Eleven", {"http://a.lyrics.test/missing.html",
                               "http://b.lyrics.test/lambda.html", "http://c.lyrics.test/x.html"});
    servesLyrics("http://b.lyrics.test/lambda.html", "Lambda - Eleven");
    play("Lambda - Eleven");
    expectFound("Lambda - Eleven", "http://b.lyrics.test/lambda.html");
    EXPECT_EQ(bodyOf(cached("Iota - Nine")), lyricsOf("Iota - Nine"));

    // 12. And the first result is still the first for the next song.
    listed("Mu - Twelve", {"http://a.lyrics.test/mu.html", "http://b.lyrics.test/mu.html"});
    servesLyrics("http://a.lyrics.test/mu.html", "Mu - Twelve");
    play("Mu - Twelve");
    expectFound("Mu - Twelve", "http://a.lyrics.test/mu.html");

    // 13. Back to a song found earlier: from the cache, no new request.
    const std::size_t requests = web.requested.size();
    play("Beta - Two");
    EXPECT_EQ(web.requested.size(), requests);
    EXPECT_EQ(replaceAll(view.lyrics, "\r\n", "\n"), lyricsOf("Beta - Two"));
    EXPECT_TRUE(web.violations.empty()) << web.violations.front();
}

// The engine answers the first song late; the player has moved on meanwhile.
TEST_F(ListeningSession, ASongChangeDuringTheEngineQueryLosesNothing) {
    start();
    listed("Alpha - One", {"http://a.lyrics.test/alpha.html", "http://b.lyrics.test/x.html"});
    listed("Beta - Two", {"http://a.lyrics.test/beta.html", "http://b.lyrics.test/x.html"});
    servesLyrics("http://a.lyrics.test/alpha.html", "Alpha - One");
    servesLyrics("http://a.lyrics.test/beta.html", "Beta - Two");
    web.heldPrefixes.push_back(kEngine +
                               std::string("pda/search?mrestrict=xhtml&q=allintitle%3AAlpha"));

    player.play("Alpha - One");
    tick();
    EXPECT_TRUE(song().busy);  // the search step waits for the engine
    player.play("Beta - Two");
    for (int i = 0; i < 15; ++i) tick();            // three seconds
    EXPECT_EQ(song().handledTitle, "Alpha - One");  // no new song while the step waits
    web.release(kEngine);
    web.deliverOne();  // the engine's late answer: Alpha's first page is asked for
    tick();            // the waiting song change closes that download
    settle();

    EXPECT_EQ(bodyOf(cached("Beta - Two")), lyricsOf("Beta - Two"));
    EXPECT_FALSE(fileExists(cacheFile("Alpha - One")));
    EXPECT_EQ(replaceAll(view.lyrics, "\r\n", "\n"), lyricsOf("Beta - Two"));
    // Alpha's page was never read: its download was closed by the song change.
    EXPECT_EQ(
        std::count(web.answered.begin(), web.answered.end(), "http://a.lyrics.test/alpha.html"), 0);
    EXPECT_TRUE(web.violations.empty());
}

// A page that arrives after its song has gone is dropped, whatever the network does.
TEST_F(ListeningSession, ThePageOfAnEarlierSongIsNeverSaved) {
    start();
    listed("Alpha - One", {"http://a.lyrics.test/alpha.html", "http://b.lyrics.test/x.html"});
    listed("Beta - Two", {"http://a.lyrics.test/beta.html", "http://b.lyrics.test/x.html"});
    servesLyrics("http://a.lyrics.test/alpha.html", "Alpha - One");
    servesLyrics("http://a.lyrics.test/beta.html", "Beta - Two");
    web.heldPrefixes.push_back("http://a.lyrics.test/alpha.html");
    player.play("Alpha - One");
    tick();
    web.deliver();  // the engine answered; Alpha's page is on its way
    EXPECT_EQ(web.parked(), 1U);
    player.play("Beta - Two");
    tick();
    web.release("http://a.lyrics.test/alpha.html");
    settle();
    EXPECT_EQ(bodyOf(cached("Beta - Two")), lyricsOf("Beta - Two"));
    EXPECT_FALSE(fileExists(cacheFile("Alpha - One")));
}

TEST_F(ListeningSession, StopDuringTheEngineQueryEndsTheSearch) {
    start();
    listed("Alpha - One", {"http://a.lyrics.test/alpha.html", "http://b.lyrics.test/x.html"});
    web.heldPrefixes.push_back(kEngine);
    player.play("Alpha - One");
    tick();
    ASSERT_TRUE(song().busy);
    app->stopCommand();
    EXPECT_FALSE(song().busy);
    EXPECT_EQ(web.fetchesInFlight(), 0U);
    EXPECT_EQ(view.statusText["status"], app->LangText(253));
    web.release(kEngine);
    web.deliver();
    EXPECT_TRUE(web.answered.empty());  // the query was cancelled, not answered
}

TEST_F(ListeningSession, ClearingSaysClearedAndALockedEntryStays) {
    start();
    cache("Alpha - One", lyricsOf("Alpha - One"));
    play("Alpha - One");
    app->clearLyrics();
    EXPECT_EQ(view.statusText["status"], "Cleared");
    EXPECT_TRUE(isCleared(getPhile(cacheFile("Alpha - One"))));

    cache("Beta - Two", lyricsOf("Beta - Two"));
    play("Beta - Two");
    app->onLockClicked(true);
    app->clearLyrics();
    EXPECT_EQ(view.statusText["status"], app->LangText(264));
    EXPECT_EQ(bodyOf(cached("Beta - Two")), lyricsOf("Beta - Two"));
}

struct DeadEndCase {
    std::string name;
    FakeWeb::Reply reply;
};

FakeWeb::Reply reply(std::string status, std::string headers, std::string body) {
    FakeWeb::Reply r;
    r.status = std::move(status);
    r.headers = std::move(headers);
    r.body = std::move(body);
    return r;
}

class ListeningSessionDeadEnds : public SessionFixture,
                                 public testing::WithParamInterface<DeadEndCase> {};

// A hostile or broken first result never stalls the song: the next one is tried.
TEST_P(ListeningSessionDeadEnds, TheNextCandidateIsTried) {
    start();
    listed("Beta - Two", {"http://a.lyrics.test/bad.html", "http://b.lyrics.test/beta.html",
                          "http://c.lyrics.test/x.html"});
    web.pages["http://a.lyrics.test/bad.html"] = GetParam().reply;
    servesLyrics("http://b.lyrics.test/beta.html", "Beta - Two");
    play("Beta - Two");
    EXPECT_EQ(lyricsBody(cached("Beta - Two")).substr(0, 24), "First line of Beta - Two");
    EXPECT_EQ(GetLyricsSource(cached("Beta - Two")), "http://b.lyrics.test/beta.html");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListeningSessionDeadEnds,
    testing::Values(
        DeadEndCase{"multipleChoicesWithoutLocation", reply("300 Multiple Choices", "", "choose")},
        DeadEndCase{"movedWithoutLocation", reply("301 Moved Permanently", "", "")},
        DeadEndCase{"movedToALocalFile",
                    reply("301 Moved Permanently", "Location: file:///etc/passwd\r\n", "")},
        DeadEndCase{"octetStream",
                    reply("200 OK", "Content-Type: application/octet-stream\r\n",
                          "<div id=\"lyrics\">First line of Beta - Two, binary</div>")},
        DeadEndCase{"jpegBytes", reply("200 OK", "Content-Type: text/html\r\n",
                                       std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11))},
        DeadEndCase{"gzipUnannounced", reply("200 OK", "Content-Type: text/html\r\n",
                                             std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00", 8))}),
    test::CaseName());

// The disk refuses the file: the lyrics are still shown, and the status says so.
TEST_F(ListeningSession, AFailedCacheWriteIsSaid) {
    start();
    listed("Beta - Two", {"http://a.lyrics.test/beta.html", "http://b.lyrics.test/beta.html"});
    servesLyrics("http://a.lyrics.test/beta.html", "Beta - Two");
    std::filesystem::create_directories(cacheFile("Beta - Two") + "/in-the-way");
    play("Beta - Two");
    EXPECT_EQ(replaceAll(view.lyrics, "\r\n", "\n"), lyricsOf("Beta - Two"));
    EXPECT_EQ(view.statusText["status"], "Could not save the lyrics: " + cacheFile("Beta - Two"));
}

// Reload takes the song again from its first result, past the cache.
TEST_F(ListeningSession, ReloadFetchesTheFirstResultAgain) {
    start();
    listed("Beta - Two", {"http://a.lyrics.test/beta.html", "http://b.lyrics.test/beta.html",
                          "http://c.lyrics.test/x.html"});
    servesLyrics("http://a.lyrics.test/beta.html", "Beta - Two");
    web.pages["http://b.lyrics.test/beta.html"] =
        FakeWeb::lyricsPage(lyricsOf("Beta - Two (live)"));
    play("Beta - Two");
    app->PressNextButton();
    settle();
    ASSERT_EQ(GetLyricsSource(cached("Beta - Two")), "http://b.lyrics.test/beta.html");
    web.pages["http://a.lyrics.test/beta.html"] =
        FakeWeb::lyricsPage(lyricsOf("Beta - Two (fixed)"));
    app->PressReloadButton();
    settle();
    EXPECT_EQ(bodyOf(cached("Beta - Two")), lyricsOf("Beta - Two (fixed)"));
    EXPECT_EQ(GetLyricsSource(cached("Beta - Two")), "http://a.lyrics.test/beta.html");
}

// Stop during a batch download goes on with the batch's next title.
TEST_F(ListeningSession, StopDuringABatchMovesToItsNextTitle) {
    start();
    cache("Alpha - One", lyricsOf("Alpha - One"));
    listed("Beta - Two", {"http://a.lyrics.test/beta.html", "http://b.lyrics.test/x.html"});
    servesLyrics("http://a.lyrics.test/beta.html", "Beta - Two");
    web.heldPrefixes.push_back("http://a.lyrics.test/beta.html");
    app->startBatchDownload("Beta - Two|Alpha - One|");
    song().pendingTitle = "Beta - Two|";
    tick();
    web.deliver();  // Beta's page is on its way and held
    ASSERT_EQ(web.parked(), 1U);
    app->stopCommand();
    EXPECT_EQ(app->road().batchList(), "Alpha - One|");
    EXPECT_EQ(view.statusText["status"], app->LangText(199, "1"));
}

// A message box runs a nested event loop: the poll timer and the player's
// signal may fire inside it, but no song is taken up until it is answered.
TEST_F(ListeningSession, NoSongChangeWhileAQuestionIsOpen) {
    start();
    cache("Alpha - One", lyricsOf("Alpha - One"));
    cache("Beta - Two", lyricsOf("Beta - Two"));
    play("Alpha - One");
    view.onMessage = [this] {
        player.play("Beta - Two");
        if (player.onChange) player.onChange();
        tick();
        EXPECT_EQ(song().handledTitle, "Alpha - One");
    };
    app->MsgBoxX("A question", 0);
    view.onMessage = nullptr;
    tick();
    EXPECT_EQ(song().handledTitle, "Beta - Two");
    EXPECT_EQ(replaceAll(view.lyrics, "\r\n", "\n"), lyricsOf("Beta - Two"));
}

}  // namespace
}  // namespace cb
