// The road of an uncached song through the lyrics API: the record fetched
// with libcurl from a loopback fake of the API that answers after 50 ms, then
// saving, display and karaoke. "answer_to_shown_ms" is the time from the
// fake's answer to the lyrics shown, the program's own part of the road; the
// engine's road of BM_UncachedSongRoad in the same run is the peer.

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>

#include "app/app.h"
#include "app/fake_desktop.h"
#include "lyricsapi/lyrics_api_lookup.h"
#include "platform/curl/curl_http_client.h"
#include "platform/fake_lyrics_api.h"
#include "platform/qt/qt_socket.h"
#include "temp_folder.h"

namespace {

using namespace cb;

QByteArray record() {
    QByteArray plain, synced;
    for (int line = 1; line <= 40; ++line) {
        const QByteArray text = "Line " + QByteArray::number(line) + " of the road song, sung";
        plain += text + "\\n";
        synced +=
            "[00:" + QByteArray::number(10 + line).rightJustified(2, '0') + ".00]" + text + "\\n";
    }
    return R"({"id":4242,"trackName":"Road Song","artistName":"Road Artist","albumName":"",)"
           R"("duration":200,"instrumental":false,"plainLyrics":")" +
           plain + R"(","syncedLyrics":")" + synced + "\"}";
}

void BM_ApiSongRoad(benchmark::State& state) {
    test::FakeLyricsApi api;
    api.latencyMs = 50;
    const SongQuery song{"Road Artist", "Road Song", "", 200};
    api.answers[QByteArray::fromStdString("/" + apiGetAddress("", song))] = {"200 OK", record()};
    double answerToShownMs = 0;
    int requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        test::TempFolder home;
        home.write("settings.txt", "[SearchEngine] http://127.0.0.1:9/\r\n[LyricsApi] " +
                                       api.base() + "\r\n[ServiceRoot] http://127.0.0.1:9/\r\n");
        test::FakeDesktop desktop;
        QtSocket socket;
        CurlHttpClient http;
        App app(desktop.platformWith(socket, http), Folders{home.path(), {CANTABOX_SOURCE_LANG}},
                {});
        app.load();
        std::string found;
        std::chrono::steady_clock::time_point shownAt;
        app.setLyricsListener([&](const std::string& lyrics) {
            shownAt = std::chrono::steady_clock::now();
            found = lyrics;
        });
        desktop.player.play("Road Artist - Road Song");
        desktop.player.status.lengthSeconds = 200;
        state.ResumeTiming();

        QElapsedTimer clockTime;
        clockTime.start();
        app.onTimer(TimerId::Timer1);
        while (found.empty() && clockTime.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        if (found.find("Line 40 of the road song") == std::string::npos ||
            !app.karaoke().player().karaokeLoaded()) {
            state.SkipWithError("lyrics or karaoke not there");
            break;
        }
        answerToShownMs +=
            std::chrono::duration<double, std::milli>(shownAt - api.lastAnswerSent).count();
        requests += app.lyricsApi().requestsSent();
        state.ResumeTiming();
    }
    const auto rounds = static_cast<double>(state.iterations());
    state.counters["answer_to_shown_ms"] = answerToShownMs / rounds;
    state.counters["requests_per_song"] = requests / rounds;
}
BENCHMARK(BM_ApiSongRoad)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
