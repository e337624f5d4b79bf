// The Encoding menu mends lyrics read in the wrong code page: the bytes behind
// them are read again, shown and saved, without a new download.

#include <gtest/gtest.h>

#include "app/session_fixture.h"
#include "base/strings.h"

namespace cb {
namespace {

using namespace test;

// "Белые ночи" / "и ты а не спишь" in windows-1251, with no character set
// declared anywhere. The lone " а " is the Western marker " à ", which the
// guesser tries before any Cyrillic one.
const std::string kCyrillicBytes =
    "\xC1\xE5\xEB\xFB\xE5 \xED\xEE\xF7\xE8\n\xE8 \xF2\xFB \xE0 \xED\xE5 \xF1\xEF\xE8\xF8\xFC\nlast "
    "line";
const std::string kBelyeNochi =
    "\xD0\x91\xD0\xB5\xD0\xBB\xD1\x8B\xD0\xB5 \xD0\xBD\xD0\xBE\xD1\x87\xD0\xB8";
const std::string kReadAsWestern =
    "\xC3\x81\xC3\xA5\xC3\xAB\xC3\xBB\xC3\xA5 \xC3\xAD\xC3\xAE\xC3\xB7\xC3\xA8";
constexpr int kCyrillic = 3, kHebrew = 2, kWestern = 0;

struct EncodingMenu : SessionFixture {
    const std::string title = "Volna - Nochi";
    const std::string address = "http://a.lyrics.test/nochi.html";

    void playUndeclaredPage() {
        start();
        listed(title, {address, "http://b.lyrics.test/x.html"});
        FakeWeb::Reply page = FakeWeb::lyricsPage(kCyrillicBytes);
        page.headers = "Content-Type: text/html\r\n";
        web.pages[address] = page;
        play(title);
    }
};

TEST_F(EncodingMenu, CyrillicEntryMendsAnUndeclaredWindows1251Page) {
    playUndeclaredPage();
    ASSERT_TRUE(view.lyrics.starts_with(kReadAsWestern)) << view.lyrics;
    EXPECT_EQ(view.encodingIndex, kWestern);  // AutoCharset followed the guess
    const std::size_t requests = web.requested.size();

    app->chooseEncoding(kCyrillic);
    EXPECT_TRUE(view.lyrics.starts_with(kBelyeNochi)) << view.lyrics;
    EXPECT_TRUE(lyricsBody(cached(title)).starts_with(kBelyeNochi));
    EXPECT_EQ(GetLyricsSource(cached(title)), address);
    EXPECT_EQ(web.requested.size(), requests);  // no new download
    // The user's choice holds over AutoCharset's guess.
    EXPECT_EQ(view.encodingIndex, kCyrillic);
    EXPECT_EQ(view.displayCharset, 204);
    EXPECT_FALSE(view.rightToLeft);
    EXPECT_EQ(app->options().FontCharset, 204);

    // Hebrew reads right to left; the same bytes can be read again and again.
    app->chooseEncoding(kHebrew);
    EXPECT_TRUE(view.rightToLeft);
    EXPECT_FALSE(view.lyrics.starts_with(kBelyeNochi));
    app->chooseEncoding(kCyrillic);
    EXPECT_FALSE(view.rightToLeft);
    EXPECT_TRUE(lyricsBody(cached(title)).starts_with(kBelyeNochi));

    // The mended entry is UTF-8 now: the next visit shows it from the cache.
    play("Other - Song");
    play(title);
    EXPECT_TRUE(view.lyrics.starts_with(kBelyeNochi));
    EXPECT_EQ(web.requested.size(), requests + 2);  // only the other song's two engine queries
}

// A locked entry is never rewritten: its own text stays shown, and the status says why.
TEST_F(EncodingMenu, LockedEntryStaysAsItIs) {
    playUndeclaredPage();
    app->onLockClicked(true);
    const std::string before = getPhile(cacheFile(title));
    app->chooseEncoding(kCyrillic);
    EXPECT_EQ(getPhile(cacheFile(title)), before);
    EXPECT_TRUE(view.lyrics.starts_with(kReadAsWestern));
    EXPECT_EQ(view.statusText["status"], app->LangText(264));
}

TEST_F(EncodingMenu, LegacyCacheFileIsReadAgainAndSavedAsUtf8) {
    start();
    const std::string legacy = kCyrillicBytes +
                               "\r\n----------------\r\n* Downloaded from: " + address +
                               "\r\n* [lyrics] filter used";
    putPhile(cacheFile(title), legacy);
    play(title);
    ASSERT_TRUE(view.lyrics.starts_with(kReadAsWestern)) << view.lyrics;
    app->chooseEncoding(kCyrillic);
    EXPECT_TRUE(view.lyrics.starts_with(kBelyeNochi)) << view.lyrics;
    const std::string saved = getPhile(cacheFile(title));
    EXPECT_TRUE(saved.starts_with(kBelyeNochi));
    EXPECT_EQ(GetLyricsSource(saved), address);
    EXPECT_TRUE(web.requested.empty());
}

TEST_F(EncodingMenu, UnicodeLyricsOnlyChangeTheReadingDirection) {
    start();
    cache(title, kBelyeNochi);
    play(title);
    const std::string before = getPhile(cacheFile(title));
    app->chooseEncoding(kHebrew);
    EXPECT_TRUE(view.rightToLeft);
    EXPECT_TRUE(view.lyrics.starts_with(kBelyeNochi));
    EXPECT_EQ(getPhile(cacheFile(title)), before);
}

}  // namespace
}  // namespace cb
