// From the player switching songs to the new song's cached lyrics in the view:
// a fake MPRIS player on the session bus, the real player query adapter and the
// core with a recording view. Run under dbus-run-session.

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>

#include "app/app.h"
#include "app/fakes.h"
#include "base/files.h"
#include "base/lyrics_file.h"
#include "detect/title_normalisation.h"
#include "platform/fake_mpris_player.h"
#include "platform/qt/mpris_player_source.h"
#include "temp_folder.h"

namespace {

using namespace cb;

// Each iteration switches the fake player to the other of two songs and times, by wall clock, how
// long the view takes to show that song's cached lyrics.
void BM_SongSwitchToCachedLyrics(benchmark::State& state) {
    test::TempFolder home;
    test::FakeView view;
    test::FakeTimers timers;
    test::ManualClock clock;
    test::FakeHotKeys hotKeys;
    test::FakeRegistry registry;
    test::FakeInstance instance;
    test::FakeShell shell;
    test::FakeSocket socket;
    test::FakeHttpClient http;
    MprisPlayerSource player(QDBusConnection::sessionBus(), QStringLiteral("cantaboxbench"));
    App app(Platform{view.views(), timers, clock, hotKeys, registry, instance, shell, player,
                     socket, http},
            Folders{home.path(), {CANTABOX_SOURCE_LANG}}, {});
    // Without a running app there is no view to wait on, so the benchmark is skipped.
    if (app.load() != App::LoadOutcome::Running) {
        state.SkipWithError("start-up failed");
        return;
    }
    const char* songs[2][2] = {{"Bench Artist", "First Song"}, {"Bench Artist", "Second Song"}};
    // Writes a cached lyrics file for both songs under the name the cache looks up, so a switch is
    // served from the cache and not fetched.
    for (auto& song : songs) {
        DividedTitle d = DivideTitle(std::string(song[0]) + " - " + song[1], 0);
        putPhile(
            app.cache().SongFileName(SongKey{d.fileArtist, d.fileSong}, "txt"),
            buildCachedLyrics(std::string("Words of ") + song[1], "http://127.0.0.1/", "site"));
    }
    // The fake player has to show up on the bus first; half a second of event processing lets the
    // adapter find it before timing starts.
    test::FakeMprisPlayer fake(QStringLiteral("cantaboxbench1"), {});
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    int next = 0;
    for (auto _ : state) {
        const auto& song = songs[next];
        const std::string expected = std::string("Words of ") + song[1];
        QElapsedTimer clockTime;
        clockTime.start();
        fake.change(test::FakeMprisPlayer::playing(
            test::FakeMprisPlayer::song(QString::fromUtf8(song[0]), QString::fromUtf8(song[1]))));
        // Processes events until the view shows the expected text, giving up after 5 seconds.
        while (view.lyrics != expected && clockTime.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // The time is recorded before the check, so an iteration that gives up still reports its 5
        // seconds.
        state.SetIterationTime(static_cast<double>(clockTime.nsecsElapsed()) / 1e9);
        if (view.lyrics != expected) {
            state.SkipWithError("lyrics never shown");
            break;
        }
        // Alternating between 0 and 1 makes every iteration a real change of song.
        next = 1 - next;
    }
}
BENCHMARK(BM_SongSwitchToCachedLyrics)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

}  // namespace
