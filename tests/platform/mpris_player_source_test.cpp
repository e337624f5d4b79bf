/*
 * Checks how MprisPlayerSource follows MPRIS players on the D-Bus session bus: which player it
 * picks, what it reads from their metadata and status, and when it calls its change handler. Fake
 * players made in this process go on the suite's shared bus under a per-process name prefix, and
 * the source is told to watch only that prefix. The source and the fakes answer from the same
 * event loop, so every check waits with ASSERT_SOON while the loop runs. One test uses a
 * connection that never reached a bus, and one drives a real mpv through its plug-in when the
 * machine has both.
 */
#include "platform/qt/mpris_player_source.h"

#include <gtest/gtest.h>

#include "qt_wait.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>
#include <numbers>
#include <ostream>

#include "case_name.h"
#include "fake_mpris_player.h"
#include "platform/real_player.h"

namespace cb {
namespace {

using test::mprisPlugin;
using test::toneWav;

using test::FakeMprisPlayer;

constexpr int kWaitMs = 10000;

QString key(const char* text) { return QString::fromLatin1(text); }

// Every test process shares the suite's bus with the others running at the same
// time, so each watches only the players it made.
QString processPrefix() {
    // The "n" closes the pid, so one process's prefix never starts another's names: pid 4's prefix
    // ends "cantaboxtest4n", which is not the start of pid 42's "cantaboxtest42n1".
    return QStringLiteral("org.mpris.MediaPlayer2.cantaboxtest%1n")
        .arg(QCoreApplication::applicationPid());
}

class MprisPlayerSourceTest : public testing::Test {
protected:
    std::unique_ptr<FakeMprisPlayer> makePlayer(
        const QVariantMap& properties, const QString& identity = QStringLiteral("Fake Player")) {
        // Static, so player names keep counting up across every test in the process and a player
        // from an earlier test never shares a name with a new one.
        static int counter = 0;
        // FakeMprisPlayer is given the name without "org.mpris.MediaPlayer2."; with pid 4242 the
        // first player is "cantaboxtest4242n1".
        const QString name = processPrefix().mid(QStringLiteral("org.mpris.MediaPlayer2.").size()) +
                             QString::number(++counter);
        auto player = std::make_unique<FakeMprisPlayer>(name, properties, identity);
        EXPECT_TRUE(player->isOnBus()) << "no session bus: run the tests under dbus-run-session";
        return player;
    }
    static std::string idOf(const FakeMprisPlayer& player) {
        // Section 3 of "org.mpris.MediaPlayer2.cantaboxtest4242n1", split at the dots, is
        // "cantaboxtest4242n1", the part the source reports as playerId.
        return player.busName().section(QLatin1Char('.'), 3, 3).toStdString();
    }
    void makeSource() {
        // The source is given the full prefix, so only this process's players are seen; tests
        // choose whether players exist before it is made or appear afterwards.
        m_source =
            std::make_unique<MprisPlayerSource>(QDBusConnection::sessionBus(), processPrefix());
        // m_changes counts the handler's calls; tests reset or snapshot it before the event they
        // count.
        m_source->setChangeHandler([this] { ++m_changes; });
    }
    std::string song() { return m_source->query().songText; }

    std::unique_ptr<MprisPlayerSource> m_source;
    int m_changes = 0;
};

TEST_F(MprisPlayerSourceTest, RunningPlayerIsFoundWithEverythingItReports) {
    // The url is percent-encoded and the length is in microseconds; both come back converted.
    QVariantMap metadata = FakeMprisPlayer::song(QStringLiteral("Artist"), QStringLiteral("Song"));
    metadata[key("xesam:url")] = QStringLiteral("file:///music/My%20Song%20%C3%A9.flac");
    metadata[key("mpris:length")] = qlonglong(215'400'000);
    QVariantMap properties = FakeMprisPlayer::playing(metadata);
    properties[key("Position")] = qlonglong(12'000'000);
    auto player = makePlayer(properties, QStringLiteral("Fake Player"));
    makeSource();

    ASSERT_SOON_EQ(song(), std::string("Artist - Song"), kWaitMs);
    ASSERT_SOON_EQ(m_source->query().playerName, std::string("Fake Player"), kWaitMs);
    const PlayerStatus status = m_source->query();
    EXPECT_EQ(status.playerId, idOf(*player));
    EXPECT_NE(status.window, 0u);
    EXPECT_EQ(status.state, PlaybackState::Playing);
    // 215,400,000 microseconds is 215.4 s, reported as 215 whole seconds.
    EXPECT_EQ(status.lengthSeconds, 215);
    // The file url is percent-decoded to a local path; "%C3%A9" comes back as the two UTF-8 bytes
    // of one character.
    EXPECT_EQ(status.playingFile, "/music/My Song \xc3\xa9.flac");
    ASSERT_TRUE(status.positionMs.has_value());
    // The position started at 12,000,000 microseconds, so it is at least 12,000 ms by now and
    // never beyond the 215,400 ms length.
    EXPECT_GE(*status.positionMs, 12000);
    EXPECT_LE(*status.positionMs, 215400);
}

TEST_F(MprisPlayerSourceTest, PlayerStartedLaterIsFoundAndWakesThePollLoop) {
    makeSource();
    // With no player found the source reports the id "none".
    EXPECT_EQ(m_source->query().playerId, "none");
    auto player = makePlayer(
        FakeMprisPlayer::playing(FakeMprisPlayer::song(QStringLiteral("A"), QStringLiteral("B"))));
    ASSERT_SOON_EQ(song(), std::string("A - B"), kWaitMs);
    ASSERT_SOON(m_changes > 0, kWaitMs);  // the notice follows from the event loop
}

TEST_F(MprisPlayerSourceTest, TitleChangeWakesTheHandlerAndShowsTheNewSong) {
    auto player = makePlayer(FakeMprisPlayer::playing(
        FakeMprisPlayer::song(QStringLiteral("Artist"), QStringLiteral("One"))));
    makeSource();
    ASSERT_SOON_EQ(song(), std::string("Artist - One"), kWaitMs);
    // Lets the notices of the player's appearance arrive first, so the reset count holds only what
    // the metadata change brings.
    QTest::qWait(50);  // notices of the appearance have gone out
    m_changes = 0;

    player->change({{key("Metadata"),
                     FakeMprisPlayer::song(QStringLiteral("Artist"), QStringLiteral("Two"))}});
    ASSERT_SOON(m_changes > 0, kWaitMs);
    EXPECT_EQ(song(), "Artist - Two");

    // A value that changes nothing the poll loop sees wakes nobody.
    const int before = m_changes;
    // A volume change and a seek leave the song text and state unchanged, so neither may call the
    // handler.
    player->change({{key("Volume"), 0.5}});
    player->seek(30'000'000);
    // A later title change from the same player arrives after them: exactly one wake.
    player->change({{key("Metadata"),
                     FakeMprisPlayer::song(QStringLiteral("Artist"), QStringLiteral("Three"))}});
    ASSERT_SOON_EQ(song(), std::string("Artist - Three"), kWaitMs);
    ASSERT_SOON(m_changes > before, kWaitMs);
    // The volume change, the seek and the last title change are all sent by one player, so they
    // arrive in that order; a count of exactly before + 1 shows that only the title change woke
    // the handler.
    EXPECT_EQ(m_changes, before + 1);
}

TEST_F(MprisPlayerSourceTest, TitleOnlyInvalidatedIsReadFromThePlayer) {
    auto player = makePlayer(FakeMprisPlayer::playing(
        FakeMprisPlayer::song(QStringLiteral("Artist"), QStringLiteral("One"))));
    makeSource();
    ASSERT_SOON_EQ(song(), std::string("Artist - One"), kWaitMs);
    // Only the property's name is announced, without its value, so the source has to ask the
    // player for the new metadata.
    player->invalidate({{key("Metadata"),
                         FakeMprisPlayer::song(QStringLiteral("Artist"), QStringLiteral("Two"))}});
    ASSERT_SOON_EQ(song(), std::string("Artist - Two"), kWaitMs);
}

TEST_F(MprisPlayerSourceTest, PausedKeepsTheSongAndStoppedIsNoSong) {
    auto player = makePlayer(FakeMprisPlayer::playing(
        FakeMprisPlayer::song(QStringLiteral("Artist"), QStringLiteral("Song"))));
    makeSource();
    ASSERT_SOON_EQ(song(), std::string("Artist - Song"), kWaitMs);

    player->change({{key("PlaybackStatus"), QStringLiteral("Paused")}});
    ASSERT_SOON_EQ(m_source->query().state, PlaybackState::Paused, kWaitMs);
    EXPECT_EQ(song(), "Artist - Song");

    player->change({{key("PlaybackStatus"), QStringLiteral("Stopped")}});
    ASSERT_SOON_EQ(m_source->query().state, PlaybackState::Stopped, kWaitMs);
    const PlayerStatus stopped = m_source->query();
    // A stopped player is still the one followed, but it names no song and has no position.
    EXPECT_EQ(stopped.songText, "");
    EXPECT_EQ(stopped.playerId, idOf(*player));  // still running
    EXPECT_FALSE(stopped.positionMs.has_value());
}

TEST_F(MprisPlayerSourceTest, PlayingBeatsPausedAndTheNewestWinsATie) {
    QVariantMap pausedSong = FakeMprisPlayer::playing(
        FakeMprisPlayer::song(QStringLiteral("A"), QStringLiteral("Paused Song")));
    pausedSong[key("PlaybackStatus")] = QStringLiteral("Paused");
    auto paused = makePlayer(pausedSong);
    auto playing = makePlayer(FakeMprisPlayer::playing(
        FakeMprisPlayer::song(QStringLiteral("B"), QStringLiteral("Playing Song"))));
    makeSource();
    ASSERT_SOON_EQ(song(), std::string("B - Playing Song"), kWaitMs);
    EXPECT_EQ(m_source->query().playerId, idOf(*playing));

    // Both paused: the one paused last is the one the user touched.
    playing->change({{key("PlaybackStatus"), QStringLiteral("Paused")}});
    ASSERT_SOON_EQ(m_source->query().state, PlaybackState::Paused, kWaitMs);
    EXPECT_EQ(song(), "B - Playing Song");

    paused->change({{key("PlaybackStatus"), QStringLiteral("Playing")}});
    ASSERT_SOON_EQ(song(), std::string("A - Paused Song"), kWaitMs);

    // A stopped player never hides a paused song.
    paused->change({{key("PlaybackStatus"), QStringLiteral("Stopped")}});
    // A is now stopped and B is paused, so B's song comes back.
    ASSERT_SOON_EQ(song(), std::string("B - Playing Song"), kWaitMs);
}

TEST_F(MprisPlayerSourceTest, VanishingPlayersLeaveTheOthersThenNone) {
    auto first = makePlayer(FakeMprisPlayer::playing(
        FakeMprisPlayer::song(QStringLiteral("A"), QStringLiteral("First"))));
    makeSource();
    ASSERT_SOON_EQ(song(), std::string("A - First"), kWaitMs);
    auto second = makePlayer(FakeMprisPlayer::playing(
        FakeMprisPlayer::song(QStringLiteral("B"), QStringLiteral("Second"))));
    ASSERT_SOON_EQ(song(), std::string("B - Second"), kWaitMs);
    const std::uint64_t secondWindow = m_source->query().window;

    second->vanish();
    ASSERT_SOON_EQ(song(), std::string("A - First"), kWaitMs);
    // The followed player's window value changes along with the player, so the earlier value does
    // not remain.
    EXPECT_NE(m_source->query().window, secondWindow);

    m_changes = 0;
    first->vanish();
    ASSERT_SOON_EQ(m_source->query().playerId, std::string("none"), kWaitMs);
    const PlayerStatus none = m_source->query();
    // With no player left the window is 0 and the song and player name are empty.
    EXPECT_EQ(none.window, 0u);
    EXPECT_EQ(none.songText, "");
    EXPECT_EQ(none.playerName, "");
    ASSERT_SOON(m_changes > 0, kWaitMs);  // the notice follows from the event loop
}

TEST_F(MprisPlayerSourceTest, HungPlayerNeverBlocksAndMayVanishMidCall) {
    auto hung = makePlayer(FakeMprisPlayer::playing(
        FakeMprisPlayer::song(QStringLiteral("A"), QStringLiteral("Hung"))));
    // The fake is still on the bus but answers no calls, so the source finds its name and never
    // learns what it plays; query must not block waiting for it.
    hung->setAnswering(false);
    makeSource();
    // Found by name, but it never told what it plays.
    ASSERT_SOON_EQ(m_source->query().playerId, idOf(*hung), kWaitMs);
    EXPECT_EQ(song(), "");

    // Vanishing with calls still open makes them end in errors, which must leave no song behind.
    hung->vanish();  // its calls are still open
    ASSERT_SOON_EQ(m_source->query().playerId, std::string("none"), kWaitMs);
    // The open calls end in errors, which the bus sends before it hands a
    // later player's name on: once that player is followed, the errors have
    // been dealt with and brought nothing back.
    auto fresh = makePlayer(FakeMprisPlayer::playing(
        FakeMprisPlayer::song(QStringLiteral("C"), QStringLiteral("Fresh"))));
    ASSERT_SOON_EQ(song(), std::string("C - Fresh"), kWaitMs);
    EXPECT_EQ(m_source->query().playerId, idOf(*fresh));
}

TEST_F(MprisPlayerSourceTest, PositionRunsOnWhilePlayingAndIsReadAgainOnSeekAndPause) {
    QVariantMap metadata = FakeMprisPlayer::song(QStringLiteral("A"), QStringLiteral("B"));
    metadata[key("mpris:length")] = qlonglong(300'000'000);
    QVariantMap properties = FakeMprisPlayer::playing(metadata);
    properties[key("Position")] = qlonglong(10'000'000);
    auto player = makePlayer(properties);
    makeSource();
    ASSERT_SOON_EQ(song(), std::string("A - B"), kWaitMs);

    // No signal: the position moves on by itself.
    ASSERT_SOON(m_source->query().positionMs.value_or(0) >= 10'300, kWaitMs);

    player->seek(120'000'000);
    ASSERT_SOON(m_source->query().positionMs.value_or(0) >= 120'000, kWaitMs);
    // After the seek to 120 s the position must lie between 120,000 and 200,000 ms: read again
    // after the seek and not left running on from the old value.
    EXPECT_LT(m_source->query().positionMs.value_or(0), 200'000);

    // Paused at 42 s: the source asks for the position and it stands still.
    player->setQuietly({{key("Position"), qlonglong(42'000'000)}});
    player->change({{key("PlaybackStatus"), QStringLiteral("Paused")}});
    ASSERT_SOON_EQ(m_source->query().positionMs, std::optional<std::int64_t>(42'000), kWaitMs);
    QTest::qWait(100);  // time passes; a paused position does not move with it
    // A paused position is not extrapolated: 100 ms later it is still exactly 42,000 ms.
    EXPECT_EQ(m_source->query().positionMs, 42'000);
}

TEST(MprisPlayerSourceWithoutBus, ReportsNoPlayer) {
    // A bus address whose socket path does not exist gives a connection that is not connected.
    const QDBusConnection noBus = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/cantabox-bus"), QStringLiteral("cantabox-no-bus"));
    ASSERT_FALSE(noBus.isConnected());
    MprisPlayerSource source(noBus, processPrefix());
    int changes = 0;
    source.setChangeHandler([&] { ++changes; });
    QTest::qWait(50);
    const PlayerStatus status = source.query();
    EXPECT_EQ(status.playerId, "none");
    EXPECT_EQ(status.window, 0u);
    EXPECT_EQ(status.songText, "");
    // With no bus there is nothing to notice, so the handler is never called.
    EXPECT_EQ(changes, 0);
    // Removes the named connection so that name can be used again later in the same process.
    QDBusConnection::disconnectFromBus(QStringLiteral("cantabox-no-bus"));
}

// Players write what they like into their metadata.
struct MetadataCase {
    const char* name;
    // Each row's properties go out in one PropertiesChanged after the player has shown "Before -
    // Start", so the new song text can be told apart from the starting one.
    QVariantMap properties;  // sent in one PropertiesChanged
    std::string songText;
    std::string playingFile;
    std::optional<std::int64_t> lengthSeconds;
};

// Lets gtest print a row as its name and not as its raw bytes.
void PrintTo(const MetadataCase& row, std::ostream* out) { *out << row.name; }

QVariantMap withMetadata(const QVariantMap& metadata) { return {{key("Metadata"), metadata}}; }

QString longTitle() {
    QString title;
    // 10,000 copies of U+00E9; the expected song text is its first 255 characters, turned into
    // UTF-8 by toStdString.
    for (int i = 0; i < 10000; ++i) title += QChar(0x00E9);
    return title;
}

class MprisMetadata : public MprisPlayerSourceTest,
                      public testing::WithParamInterface<MetadataCase> {};

// Sends one row's properties to a playing player and checks the song text, file and length that
// the source makes of them.
TEST_P(MprisMetadata, GivesASaneSong) {
    const MetadataCase& row = GetParam();
    auto player = makePlayer(FakeMprisPlayer::playing(
        FakeMprisPlayer::song(QStringLiteral("Before"), QStringLiteral("Start"))));
    makeSource();
    ASSERT_SOON_EQ(song(), std::string("Before - Start"), kWaitMs);

    player->change(row.properties);
    ASSERT_SOON_EQ(song(), row.songText, kWaitMs);
    const PlayerStatus status = m_source->query();
    EXPECT_EQ(status.playingFile, row.playingFile);
    EXPECT_EQ(status.lengthSeconds, row.lengthSeconds);
}

// The title must be a string or a list of strings and the artist a list or a string, otherwise
// they are skipped; control characters become spaces and trailing ones go, so "So\nng\t\x07" gives
// "So ng"; a length given as a double, 61,600,000.0 microseconds, rounds to 62 seconds.
INSTANTIATE_TEST_SUITE_P(
    Cases, MprisMetadata,
    testing::Values(
        MetadataCase{"artistList",
                     withMetadata({{key("xesam:title"), QStringLiteral("Song")},
                                   {key("xesam:artist"),
                                    QStringList{QStringLiteral("A"), QStringLiteral("B")}}}),
                     "A, B - Song", "", std::nullopt},
        MetadataCase{"artistAsText",
                     withMetadata({{key("xesam:title"), QStringLiteral("Song")},
                                   {key("xesam:artist"), QStringLiteral("Artist")}}),
                     "Artist - Song", "", std::nullopt},
        MetadataCase{"noArtist", withMetadata({{key("xesam:title"), QStringLiteral("Song")}}),
                     "Song", "", std::nullopt},
        MetadataCase{
            "artistOfWrongType",
            withMetadata({{key("xesam:title"), QStringLiteral("Song")}, {key("xesam:artist"), 7}}),
            "Song", "", std::nullopt},
        MetadataCase{"emptyTitleNamesNoSong",
                     withMetadata({{key("xesam:title"), QString()},
                                   {key("xesam:artist"), QStringList{QStringLiteral("Artist")}}}),
                     "", "", std::nullopt},
        MetadataCase{
            "noTitleFallsBackToTheFileName",
            withMetadata({{key("xesam:url"), QStringLiteral("file:///m/Artist%20-%20Song.ogg")}}),
            "Artist - Song", "/m/Artist - Song.ogg", std::nullopt},
        MetadataCase{"titleAsList",
                     withMetadata({{key("xesam:title"), QStringList{QStringLiteral("Song")}},
                                   {key("xesam:artist"), QStringLiteral("Artist")}}),
                     "Artist - Song", "", std::nullopt},
        MetadataCase{"titleOfWrongType",
                     withMetadata({{key("xesam:title"), 42},
                                   {key("xesam:artist"), QStringLiteral("Artist")}}),
                     "", "", std::nullopt},
        MetadataCase{"streamIsNoFile",
                     withMetadata({{key("xesam:title"), QStringLiteral("Song")},
                                   {key("xesam:url"), QStringLiteral("http://127.0.0.1/stream")}}),
                     "Song", "", std::nullopt},
        MetadataCase{"lengthAsDouble",
                     withMetadata({{key("xesam:title"), QStringLiteral("Song")},
                                   {key("mpris:length"), 61'600'000.0}}),
                     "Song", "", 62},
        MetadataCase{"lengthOfWrongType",
                     withMetadata({{key("xesam:title"), QStringLiteral("Song")},
                                   {key("mpris:length"), QStringLiteral("61")}}),
                     "Song", "", std::nullopt},
        MetadataCase{"controlCharacters",
                     withMetadata({{key("xesam:title"), QStringLiteral("So\nng\t\x07")},
                                   {key("xesam:artist"), QStringLiteral("Art\rist")}}),
                     "Art ist - So ng", "", std::nullopt},
        MetadataCase{"tenThousandCharacterTitle", withMetadata({{key("xesam:title"), longTitle()}}),
                     longTitle().left(255).toStdString(), "", std::nullopt},
        MetadataCase{"metadataOfWrongType",
                     {{key("Metadata"), QStringLiteral("Artist - Song")}},
                     "",
                     "",
                     std::nullopt},
        MetadataCase{"statusOfWrongType", {{key("PlaybackStatus"), 1}}, "", "", std::nullopt}),
    test::CaseName());

// A real player, where the machine has one: mpv with its MPRIS plug-in.

TEST(MprisRealPlayer, MpvIsReadThroughItsPlugIn) {
    // Skipped where mpv or its MPRIS plug-in is missing, so the test never fails for want of them.
    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    const QString plugin = mprisPlugin();
    if (mpv.isEmpty() || plugin.isEmpty())
        GTEST_SKIP() << "mpv or its MPRIS plug-in is not installed";

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString wavPath = folder.filePath(QStringLiteral("cantabox tone.wav"));
    QFile wav(wavPath);
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    // A 20-second tone whose tags give the artist and title the source has to report.
    wav.write(toneWav(20, "Tone Artist", "Cantabox Tone"));
    wav.close();

    // mpv names itself org.mpris.MediaPlayer2.mpv, or mpv.instance<pid> when taken.
    MprisPlayerSource source(QDBusConnection::sessionBus(),
                             QStringLiteral("org.mpris.MediaPlayer2.mpv"));
    QProcess process;
    // No configuration, no video, a null audio output and endless looping keep mpv playing,
    // silently, for as long as the test needs.
    process.start(
        mpv, {QStringLiteral("--no-config"), QStringLiteral("--no-video"),
              QStringLiteral("--ao=null"), QStringLiteral("--loop-file=inf"),
              QStringLiteral("--really-quiet"), QStringLiteral("--script=") + plugin, wavPath});
    ASSERT_TRUE(process.waitForStarted(5000));

    ASSERT_SOON_EQ(source.query().songText, std::string("Tone Artist - Cantabox Tone"), 20000);
    ASSERT_SOON(source.query().positionMs.has_value(), 5000);
    const PlayerStatus status = source.query();
    EXPECT_EQ(status.playerId, "mpv");
    EXPECT_FALSE(status.playerName.empty());
    EXPECT_EQ(status.state, PlaybackState::Playing);
    EXPECT_EQ(status.lengthSeconds, 20);
    // The space in the file name has to survive the trip through mpv's url and back into a path.
    EXPECT_EQ(QString::fromStdString(status.playingFile), wavPath);

    process.terminate();
    // If mpv ignores terminate within 5 s it is killed, so no player outlives the test.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    // Once mpv has gone, the source reports no player.
    ASSERT_SOON_EQ(source.query().playerId, std::string("none"), kWaitMs);
}

}  // namespace
}  // namespace cb
