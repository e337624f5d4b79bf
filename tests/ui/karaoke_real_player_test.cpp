// Karaoke beside a real player: mpv with its MPRIS plug-in plays tagged tones
// on a bus of the test's own, and the real window highlights the sung lines
// from the player's position, through a seek back and a pause; a song timed
// with the Down key while mpv plays is kept and plays back.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QDBusConnection>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "app/app.h"
#include "app/fakes.h"
#include "base/files.h"
#include "base/karaoke_codes.h"
#include "base/lyrics_file.h"
#include "detect/title_normalisation.h"
#include "karaoke/kas_file.h"
#include "platform/curl/curl_http_client.h"
#include "platform/qt/mpris_player_source.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_timers.h"
#include "platform/real_player.h"
#include "qt_wait.h"
#include "real_window.h"
#include "temp_folder.h"
#include "ui/karaoke_line_window.h"
#include "ui/main_window.h"

namespace cb {
namespace {

std::string fourLines(const std::string& title) {
    return "Alpha line of " + title + " goes first\r\nBravo line of " + title +
           " comes next\r\nCharlie line of " + title + " is third\r\nDelta line of " + title +
           " ends it";
}

// The program with a real player source on the test's own bus.
struct KaraokeBesidePlayer : testing::Test, WindowDesktop {
    test::PrivateBus bus;
    QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    QString plugin = test::mprisPlugin();
    QDBusConnection connection =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("karaoke-player-bus"));
    // The network is off: a song the cache lacks ends "not found" at once.
    CurlHttpClient http;
    MprisPlayerSource players{connection, QStringLiteral("org.mpris.MediaPlayer2.")};
    std::unique_ptr<App> app;
    QProcess player;
    QLocalSocket control;

    void SetUp() override {
        if (mpv.isEmpty() || plugin.isEmpty())
            GTEST_SKIP() << "mpv or its MPRIS plug-in is not installed";
        ASSERT_TRUE(connection.isConnected());
        home.write("settings.txt", "[KarLineOn] 1\r\n[AutoReSave] 1\r\n[IsNetwork] 0\r\n");
        app = std::make_unique<App>(platformWith(players, http),
                                    Folders{home.path(), {CANTABOX_TEST_LANG_DIR}},
                                    std::vector<std::string>{});
        connect(*app);
        ASSERT_EQ(app->load(), App::LoadOutcome::Running);
    }
    void TearDown() override {
        if (player.state() != QProcess::NotRunning) test::stop(player);
        QDBusConnection::disconnectFromBus(QStringLiteral("karaoke-player-bus"));
    }
    std::string songFile(const std::string& title, const char* extension) {
        DividedTitle d = DivideTitle(title, 0);
        return app->cache().SongFileName(SongKey{d.fileArtist, d.fileSong}, extension);
    }
    void cache(const std::string& title) {
        putPhile(songFile(title, "txt"),
                 buildCachedLyrics(fourLines(title.substr(title.find(" - ") + 3)),
                                   "http://127.0.0.1/l", "site"));
    }
    QString tone(const char* name, int seconds, const char* artist, const char* title) {
        const QString path = QString::fromStdString(home.file(name));
        QFile wav(path);
        if (wav.open(QIODevice::WriteOnly)) wav.write(test::toneWav(seconds, artist, title));
        return path;
    }
    void startPlayer(const QStringList& playlist) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        player.setProcessEnvironment(environment);
        const QString ipc = QString::fromStdString(home.file("mpv.sock"));
        player.start(mpv,
                     QStringList{QStringLiteral("--no-config"), QStringLiteral("--no-video"),
                                 QStringLiteral("--ao=null"), QStringLiteral("--really-quiet"),
                                 QStringLiteral("--idle=yes"), QStringLiteral("--keep-open=yes"),
                                 QStringLiteral("--input-ipc-server=") + ipc,
                                 QStringLiteral("--script=") + plugin} +
                         playlist);
        ASSERT_TRUE(player.waitForStarted(5000));
        ASSERT_SOON((control.abort(), control.connectToServer(ipc), control.waitForConnected(200)),
                    10000);
    }
    void command(const QByteArray& json) {
        control.write("{\"command\": " + json + "}\n");
        control.waitForBytesWritten(2000);
    }
    int row() const { return window.lstKaraoke()->currentRow(); }
    double position() { return players.query().positionMs.value_or(-1) / 1000.0; }
};

TEST_F(KaraokeBesidePlayer, HighlightedLineFollowsTheSongThroughASeekAndAPause) {
    const std::string title = "Larch - Sunrise";
    cache(title);
    // Lines at 2, 4, 6 and 8 seconds.
    putPhile(songFile(title, "kas"), encodeTimeCode(10) + "Al" + encodeTimeCode(20) + "Br" +
                                         encodeTimeCode(30) + "Ch" + encodeTimeCode(40) + "De" +
                                         ";12;;http://127.0.0.1/l");
    startPlayer({tone("larch.wav", 12, "Larch", "Sunrise")});

    ASSERT_SOON(window.lstKaraoke()->count() == 5, 15000);
    ASSERT_SOON(row() == 0, 10000);
    EXPECT_GE(position(), 1.9);
    EXPECT_EQ(window.karaokeLine()->label()->text(),
              QStringLiteral(" Alpha line of Sunrise goes first"));
    ASSERT_SOON(row() == 1, 5000);
    EXPECT_GE(position(), 3.9);

    // Back to the start: the first line comes again at its time.
    command(R"(["seek", 0, "absolute"])");
    ASSERT_SOON(row() == 0, 5000);
    EXPECT_GE(position(), 1.9);
    EXPECT_LT(position(), 3.5);

    // Paused before the second line: the clock stands with the player.
    command(R"(["set_property", "pause", true])");
    ASSERT_SOON(players.query().state == PlaybackState::Paused, 5000);
    const double pausedAt = position();
    QTest::qWait(2500);  // time passes; a paused song does not
    EXPECT_EQ(row(), 0);
    EXPECT_LE(app->karaoke().player().elapsedTicks(), static_cast<int>(pausedAt * 5) + 1);
    command(R"(["set_property", "pause", false])");
    ASSERT_SOON(row() == 1, 5000);
    EXPECT_GE(position(), 3.9);
}

TEST_F(KaraokeBesidePlayer, SongTimedWithTheKeysIsKeptAndPlaysBack) {
    const std::string first = "Maple - Evening";
    const std::string second = "Rowan - Morning";
    cache(first);
    cache(second);
    startPlayer(
        {tone("maple.wav", 26, "Maple", "Evening"), tone("rowan.wav", 4, "Rowan", "Morning")});
    ASSERT_SOON(window.lstKaraoke()->count() == 5, 15000);
    ASSERT_SOON(players.query().songText == "Maple - Evening", 5000);

    window.toolbarButton(QStringLiteral("karaoke"))->trigger();
    ASSERT_TRUE(app->karaoke().player().karaokeMode());
    QListWidget* list = window.lstKaraoke();
    // Down as each line begins, at about 3, 6, 9 and 12 seconds.
    for (int line = 0; line < 4; ++line) {
        ASSERT_SOON(position() >= 3.0 * (line + 1), 15000);
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentRow(), line);
    }
    // Past 20 s the next song ends the recording; the question is answered yes.
    modals.next([](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(message, nullptr);
        ASSERT_TRUE(message->text().contains(QStringLiteral("You timed 4 lines")))
            << message->text().toStdString();
        message->buttons().first()->click();  // Yes
    });
    ASSERT_SOON(position() >= 21.0, 15000);
    command(R"(["playlist-next"])");
    ASSERT_SOON(fileExists(songFile(first, "kas")), 10000);
    EXPECT_FALSE(app->karaoke().player().karaokeMode());
    const KaraokeFields timed = splitKaraokeFields(getPhile(songFile(first, "kas")));
    ASSERT_EQ(timed.records.size(), 16u);
    const int firstTicks = decodeTimeCode(timed.records.substr(0, 2)).value_or(0);
    EXPECT_NEAR(firstTicks, 15, 3);  // within about half a second of the press
    EXPECT_NE(getPhile(songFile(first, "lrc")).find("]Delta line of Evening ends it"),
              std::string::npos);

    // Back to the first song: its new timing plays back.
    command(R"(["playlist-prev"])");
    ASSERT_SOON(players.query().songText == "Maple - Evening", 10000);
    ASSERT_SOON(row() == 0, 10000);
    EXPECT_GE(position(), firstTicks / 5.0 - 0.3);
    ASSERT_SOON(row() == 1, 10000);
}

}  // namespace
}  // namespace cb
