// The whole road in the real window: a player on the session bus switches
// songs, the window shows the cached lyrics, and edits are saved.

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QLineEdit>
#include <QTest>

#include "app/app.h"
#include "app/fakes.h"
#include "base/files.h"
#include "base/lyrics_file.h"
#include "detect/title_normalisation.h"
#include "platform/fake_mpris_player.h"
#include "platform/qt/mpris_player_source.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_timers.h"
#include "qt_wait.h"
#include "real_window.h"
#include "temp_folder.h"
#include "ui/lyrics_view.h"
#include "ui/main_window.h"

namespace cb {
namespace {

// Polling a real session bus is slower than the in-process calls, so the waits allow up to five
// seconds.
constexpr int kWaitMs = 5000;

// Tests run in parallel on one session bus: each process watches only its own players.
QString playerName(int n) {
    // The 'x' after the process id keeps pid 12's prefix "cantaboxfollow12x" from matching pid
    // 123's players "cantaboxfollow123x1".
    return QStringLiteral("cantaboxfollow%1x%2").arg(QCoreApplication::applicationPid()).arg(n);
}

struct FollowPlayer : testing::Test, WindowDesktop {
    test::FakeHttpClient http;
    // The source's name prefix carries this process id, so it follows only the players that
    // playerName builds in this process.
    MprisPlayerSource players{QDBusConnection::sessionBus(),
                              QStringLiteral("org.mpris.MediaPlayer2.cantaboxfollow%1x")
                                  .arg(QCoreApplication::applicationPid())};
    // http and players are declared before app, so both exist when app is built from them.
    App app{platformWith(players, http), Folders{home.path(), {CANTABOX_TEST_LANG_DIR}}, {}};

    FollowPlayer() { connect(app); }
    // Uses the same title division and cache naming as the app, so tests write and read the file
    // the window loads.
    std::string cacheFile(const std::string& artist, const std::string& song) {
        DividedTitle d = DivideTitle(artist + " - " + song, 0);
        return app.cache().SongFileName(SongKey{d.fileArtist, d.fileSong}, "txt");
    }
    void cache(const std::string& artist, const std::string& song, const std::string& lyrics) {
        putPhile(cacheFile(artist, song), buildCachedLyrics(lyrics, "http://127.0.0.1/l", "site"));
    }
    std::string shown() { return window.text1()->lyricsText(); }
};

TEST_F(FollowPlayer, ShowsCachedLyricsAndFollowsSongChanges) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    cache("Fake Band", "First", "first words");
    cache("Fake Band", "Second", "second words");
    // Registering the player on the bus is enough for the window to take its song up; the test
    // never asks for it directly.
    test::FakeMprisPlayer player(playerName(1),
                                 test::FakeMprisPlayer::playing(test::FakeMprisPlayer::song(
                                     QStringLiteral("Fake Band"), QStringLiteral("First"))));
    ASSERT_TRUE(player.isOnBus());
    ASSERT_SOON_EQ(shown(), std::string("first words"), kWaitMs);
    EXPECT_EQ(window.txtSongtitle()->text(), QStringLiteral("Fake Band - First"));

    player.change(test::FakeMprisPlayer::playing(
        test::FakeMprisPlayer::song(QStringLiteral("Fake Band"), QStringLiteral("Second"))));
    ASSERT_SOON_EQ(shown(), std::string("second words"), kWaitMs);

    // Pausing keeps the song: no new lookup, the text stays as edited.
    window.text1()->setPlainText(QStringLiteral("kept while paused"));
    // Only the playback status changes; the metadata stays that of the second song.
    player.change({{QStringLiteral("PlaybackStatus"), QStringLiteral("Paused")}});
    // The poll loop has seen the pause (a tick ran after it), and took no song up.
    const int changes = app.pollLoop().state().playerChanges;
    ASSERT_SOON(app.pollLoop().playerStatus().state == PlaybackState::Paused, kWaitMs);
    EXPECT_EQ(app.pollLoop().state().playerChanges, changes);
    EXPECT_EQ(shown(), "kept while paused");
}

TEST_F(FollowPlayer, TypedEditsAreSavedAfterASecondWithTheFooterKept) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    cache("Fake Band", "Edit", "old words");
    test::FakeMprisPlayer player(playerName(2),
                                 test::FakeMprisPlayer::playing(test::FakeMprisPlayer::song(
                                     QStringLiteral("Fake Band"), QStringLiteral("Edit"))));
    ASSERT_SOON_EQ(shown(), std::string("old words"), kWaitMs);
    LyricsView* view = window.text1();
    // The cursor goes to the end, so the typed words are appended to the cached text.
    view->setFocus();
    view->moveCursor(QTextCursor::End);
    QTest::keyClicks(view, QStringLiteral(" and new"));
    const std::string file = cacheFile("Fake Band", "Edit");
    // lyricsBody leaves out the footer, so this compares only the words, once the saved file holds
    // the edit.
    ASSERT_SOON_EQ(lyricsBody(getPhile(file)), std::string("old words and new"), kWaitMs);
    // The source address from the cached footer survives the save.
    EXPECT_EQ(GetLyricsSource(getPhile(file)), "http://127.0.0.1/l");
}

}  // namespace
}  // namespace cb
