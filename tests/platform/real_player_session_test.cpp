// The real program follows a real player through an evening: mpv with its
// MPRIS plug-in plays eight songs in a row on a bus of their own, and
// Cantabox finds each song's lyrics on a loopback web through its proxy
// setting. One song needs its third result; while another waits for a slow
// search engine, the player moves on.

#include <gtest/gtest.h>
#include <QDirIterator>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "base/files.h"
#include "platform/loopback_web.h"
#include "platform/real_player.h"
#include "qt_wait.h"
#include "temp_folder.h"

namespace cb {
namespace {

using test::LoopbackWeb;
using test::PrivateBus;
using test::stop;

// Each song is known by artist and title: words() joins them with '+' (e.g. "Cedar+Meadow"), the
// key for the web's search results and the tail of the search query, and fileName() gives the
// cache file's expected name, e.g. "Cedar - Meadow.txt".
struct Song {
    QByteArray artist, title;
    QByteArray words() const { return QByteArray(artist).append('+').append(title); }
    std::string fileName() const {
        return artist.toStdString() + " - " + title.toStdString() + ".txt";
    }
};

// The position in this list is the playlist position and the number of the song's own site, s0 to
// s7.
const QList<Song> kEvening = {{"Amber", "Harbour"}, {"Birch", "Lantern"}, {"Cedar", "Meadow"},
                              {"Dune", "Orchard"},  {"Elm", "Quarry"},    {"Fern", "Willow"},
                              {"Gale", "Thistle"},  {"Heath", "Juniper"}};
constexpr int kThirdResultSong = 2;  // Cedar: two dead ends first
constexpr int kSlowEngineSong = 5;   // Fern: the engine answers after three seconds

// The lyrics sit in a div with id "lyrics" between a menu and a footer, so a filter cut between
// the div markers leaves text that begins "First line of" and the title.
QByteArray lyricsPage(const Song& song) {
    return "<html><body><p>menu</p><div id=\"lyrics\">First line of " + song.title +
           "<br>\nSecond line of " + song.title + "<br>\nThird line of " + song.title +
           "<br>\nLast line of " + song.title + "</div><p>footer</p></body></html>";
}

TEST(RealPlayerSession, EightSongsInARowEachEndWithTheirOwnLyrics) {
    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    const QString plugin = test::mprisPlugin();
    // Without mpv or the plug-in the test is skipped rather than failed.
    if (mpv.isEmpty() || plugin.isEmpty())
        GTEST_SKIP() << "mpv or its MPRIS plug-in is not installed";
    PrivateBus bus;
    // An empty address means the bus daemon did not start or did not print its address within five
    // seconds.
    ASSERT_FALSE(bus.address().isEmpty());

    LoopbackWeb web;
    // Every song has a site of its own, so a file holding another song's text shows up in the
    // checks below.
    for (int i = 0; i < kEvening.size(); ++i) {
        const Song& song = kEvening[i];
        const QByteArray site = "http://s" + QByteArray::number(i) + ".lyrics.test/";
        QList<QByteArray> candidates{site + "song.html", site + "spare.html"};
        // For Cedar, gone.html (no page given) and sorry.html (a not-found page) come before the
        // real page, which makes it the third result.
        if (i == kThirdResultSong)
            candidates = {site + "gone.html", site + "sorry.html", site + "song.html",
                          site + "spare.html"};
        web.results[song.words()] = candidates;
        web.pages[site + "song.html"].body = lyricsPage(song);
        web.pages[site + "sorry.html"].body = "<html><body>Sorry, page not found</body></html>";
    }
    // The delay is keyed by the whole search URL, here ending in "allintitle%3AFern+Willow", so
    // only Fern's search is slow.
    web.delays[QByteArray("http://search.test/pda/search?mrestrict=xhtml&q=allintitle%3A")
                   .append(kEvening[kSlowEngineSong].words())] = 3000;

    test::TempFolder home;
    // The proxy points at the loopback web's port, so the invented hosts are answered by it; the
    // lyrics API is off, so the search engine is the only path.
    home.write(
        "settings.txt",
        "[UseProxy] 1\r\n[ProxyServer] 127.0.0.1\r\n[ProxyPort] " + std::to_string(web.port()) +
            "\r\n[SearchEngine] http://search.test/\r\n[ServiceRoot] http://service.test/\r\n"
            "[UseLyricsApi] 0\r\n");
    // The filter line names the lyrics.test sites and the div markers that cut the lyrics out.
    home.write("filterstest.txt", "lyrics.test#$#<div id=\"lyrics\">#$#</div>#$#x#$#x#$#x#$#\r\n");
    QStringList playlist;
    for (int i = 0; i < kEvening.size(); ++i) {
        const QString path =
            QString::fromStdString(home.path()) + QStringLiteral("/song%1.wav").arg(i);
        QFile wav(path);
        ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
        // The tone files carry the artist and title in their tags.
        wav.write(test::toneWav(4, kEvening[i].artist, kEvening[i].title));
        playlist << path;
    }

    // Both processes get this environment, so they meet on the private bus; CANTABOX_HOME points
    // the program at the temporary folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("CANTABOX_HOME"), QString::fromStdString(home.path()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess cantabox;
    cantabox.setProcessEnvironment(environment);
    cantabox.start(QStringLiteral(CANTABOX_EXECUTABLE), {QStringLiteral("--verbose")});
    ASSERT_TRUE(cantabox.waitForStarted(5000));

    const QString ipc = QString::fromStdString(home.path()) + QStringLiteral("/mpv.sock");
    QProcess player;
    player.setProcessEnvironment(environment);
    // --loop-file=inf keeps each song playing until the test asks for the next one, and the IPC
    // socket is how it asks.
    player.start(mpv, QStringList{QStringLiteral("--no-config"), QStringLiteral("--no-video"),
                                  QStringLiteral("--ao=null"), QStringLiteral("--loop-file=inf"),
                                  QStringLiteral("--really-quiet"), QStringLiteral("--idle=yes"),
                                  QStringLiteral("--input-ipc-server=") + ipc,
                                  QStringLiteral("--script=") + plugin} +
                          playlist);
    ASSERT_TRUE(player.waitForStarted(5000));
    QLocalSocket control;
    // The socket is reset before each try, because mpv may not have made it yet; the comma
    // expression yields the connect result.
    ASSERT_SOON((control.abort(), control.connectToServer(ipc), control.waitForConnected(200)),
                10000);
    auto nextSong = [&control] {
        control.write("{\"command\": [\"playlist-next\"]}\n");
        control.waitForBytesWritten(2000);
    };

    // Searches the lyrics folder and its subfolders and returns the first file with the song's
    // name, or an empty string.
    auto cacheFileOf = [&home](const Song& song) -> std::string {
        QDirIterator files(QString::fromStdString(home.path() + "/lyrics"), QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (files.fileName().toStdString() == song.fileName()) return path.toStdString();
        }
        return {};
    };
    // Each call drains what the program has written to its error output so far, so the text is
    // gathered into stderrText.
    auto log = [&cantabox] {
        return QString::fromUtf8(cantabox.readAllStandardError()).toStdString();
    };

    std::string stderrText;
    for (int i = 0; i < kEvening.size(); ++i) {
        const Song& song = kEvening[i];
        SCOPED_TRACE(song.fileName());
        // Fern waits only until its search has been requested, then moves on without waiting for a
        // cache file.
        if (i == kSlowEngineSong) {
            // The engine is asked for this song; the player moves on before it answers.
            ASSERT_SOON(
                web.requested.size() > 0 &&
                    web.requested.back().contains(QByteArray("allintitle%3A").append(song.words())),
                20000);
            nextSong();
            continue;
        }
        // qWaitFor rather than ASSERT_SOON, so the log can be gathered before the failure is
        // reported.
        const bool found = QTest::qWaitFor([&] { return !cacheFileOf(song).empty(); }, 20000);
        stderrText += log();
        ASSERT_TRUE(found) << stderrText;
        // There is no next song after the last one.
        if (i + 1 < kEvening.size()) nextSong();
    }

    // Every file holds its own song's lyrics and no other's; the slow song
    // has its own lyrics or no file at all.
    for (int i = 0; i < kEvening.size(); ++i) {
        const std::string path = cacheFileOf(kEvening[i]);
        if (i == kSlowEngineSong && path.empty()) continue;
        ASSERT_FALSE(path.empty()) << kEvening[i].fileName();
        const std::string text = getPhile(path);
        EXPECT_TRUE(text.starts_with("First line of " + kEvening[i].title.toStdString()))
            << path << "\n"
            << text;
        // No other song's title may appear, which catches one song's lyrics saved under another's
        // name.
        for (int j = 0; j < kEvening.size(); ++j) {
            if (j != i) {
                EXPECT_EQ(text.find(kEvening[j].title.toStdString()), std::string::npos) << path;
            }
        }
    }
    // Cedar took its third result after two dead ends.
    const std::string cedar = getPhile(cacheFileOf(kEvening[kThirdResultSong]));
    // s2 is Cedar's site, and song.html was its third result.
    EXPECT_NE(cedar.find("* Downloaded from: http://s2.lyrics.test/song.html"), std::string::npos)
        << cedar;

    stop(player);
    stop(cantabox);
}

}  // namespace
}  // namespace cb
