// With SaveCurrent 1 the publishing file follows the lyrics shown, song after
// song, whether they were downloaded or came from the cache.

#include <gtest/gtest.h>

#include <string>

#include "app/session_fixture.h"
#include "base/strings.h"

namespace cb::test {
namespace {

struct PublishingSession : SessionFixture {
    std::string published() { return home.read("nowplaying.txt"); }
    static std::string crlf(const std::string& text) { return replaceAll(text, "\n", "\r\n"); }
    static std::string expected(const std::string& title) {
        return title + "\r\n\r\n" + crlf(lyricsOf(title)) + "\r\n\r\n";
    }
};

TEST_F(PublishingSession, TheFileFollowsEveryDownloadAndEveryCacheHit) {
    start("[SaveCurrent] 1\r\n[WriteFile] " + home.file("nowplaying.txt") + "\r\n");
    listed("Beta - Two", {"http://a.lyrics.test/beta.html"});
    servesLyrics("http://a.lyrics.test/beta.html", "Beta - Two");
    play("Beta - Two");
    EXPECT_EQ(published(), expected("Beta - Two"));

    cache("Alpha - One", crlf(lyricsOf("Alpha - One")));
    play("Alpha - One");
    EXPECT_EQ(published(), expected("Alpha - One"));

    // Back to the song downloaded before: now a cache hit.
    play("Beta - Two");
    EXPECT_EQ(published(), expected("Beta - Two"));
}

TEST_F(PublishingSession, SaveCurrentTwoPublishesOnlyOnTheButton) {
    start("[SaveCurrent] 2\r\n[WriteFile] " + home.file("nowplaying.txt") + "\r\n");
    cache("Alpha - One", crlf(lyricsOf("Alpha - One")));
    play("Alpha - One");
    EXPECT_FALSE(fileExists(home.file("nowplaying.txt")));
    EXPECT_TRUE(view.menuVisible["postit"]);
    ASSERT_TRUE(app->commands().run(CommandPlace::MenuEntry, "postit"));
    EXPECT_EQ(published(), expected("Alpha - One"));
}

}  // namespace
}  // namespace cb::test
