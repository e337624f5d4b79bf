#pragma once
// One running program over fakes and a small fake web: a listening session of
// many songs goes through the same App, as a user's evening does.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/fake_desktop.h"
#include "app/fake_web.h"
#include "base/files.h"
#include "base/lyrics_file.h"
#include "detect/title_normalisation.h"
#include "temp_folder.h"

namespace cb::test {

inline constexpr const char* kEngine = "http://search.test/";
// The site filter of every lyrics site of the fake web ("*.lyrics.test").
inline constexpr const char* kLyricsFilter =
    "lyrics.test#$#<div id=\"lyrics\">#$#</div>#$#x#$#x#$#x#$#\r\n";

struct ProgramOverFakeWeb : FakeDesktop {
    TempFolder home;
    FakeWeb web;
    std::unique_ptr<App> app;

    void start(const std::string& settings = {}) {
        // The lyrics API is off unless a test points it at its fake (later keys win).
        home.write("settings.txt", std::string("[SearchEngine] ") + kEngine +
                                       "\r\n[AutoReSave] 0\r\n[UseLyricsApi] 0\r\n" + settings);
        home.write("filterstest.txt", kLyricsFilter);
        app = std::make_unique<App>(platformWith(web, web),
                                    Folders{home.path(), {CANTABOX_TEST_LANG_DIR}},
                                    std::vector<std::string>{});
        ASSERT_EQ(app->load(), App::LoadOutcome::Running);
        // The service's status at start (the fake web has none to give); a
        // test sees only the requests of its own steps.
        web.deliver();
        web.requested.clear();
        web.answered.clear();
    }
    SongState& song() { return app->pollLoop().state(); }
    void tick() {
        clock.advance(0.2);
        app->onTimer(TimerId::Timer1);
    }
    // Runs the program, answering everything, until the song's road has ended.
    void settle() {
        for (int round = 0; round < 100; ++round) {
            web.deliver();
            tick();
            if (web.idle() && !song().busy && song().handledTitle != kSearchMarker) return;
        }
        ADD_FAILURE() << "the song's road did not end";
    }
    void play(const std::string& title) {
        player.play(title);
        tick();
        settle();
    }

    // The player's position, which moves while it plays.
    std::int64_t positionMs = 0;
    bool playing = true;
    // Time passes in the karaoke clock's steps; the poll loop runs every fourth.
    void playFor(double seconds) {
        for (int step = 0; step < static_cast<int>(seconds * 20 + 0.5); ++step) {
            clock.advance(0.05);
            if (playing) positionMs += 50;
            player.status.positionMs = positionMs;
            app->onTimer(TimerId::Timer3);
            if (step % 4 == 3) app->onTimer(TimerId::Timer1);
        }
    }

    std::string cacheFile(const std::string& title) {
        DividedTitle d = DivideTitle(title, 0);
        return app->cache().SongFileName(SongKey{d.fileArtist, d.fileSong}, "txt");
    }
    std::string cached(const std::string& title) {
        return decodeCacheText(getPhile(cacheFile(title)));
    }
    void cache(const std::string& title, const std::string& lyrics) {
        putPhile(cacheFile(title),
                 buildCachedLyrics(lyrics, "http://old.lyrics.test/x.html", "lyrics"));
    }

    // Lyrics that name their song on every line.
    static std::string lyricsOf(const std::string& title) {
        return "First line of " + title + "\nSecond line of " + title + "\nThird line of " + title +
               "\nLast line of " + title;
    }
    // The engine lists `candidates` for the song's query words.
    void listed(const std::string& title, const std::vector<std::string>& candidates) {
        std::string words = replaceAll(title, " - ", " ");
        web.results[replaceAll(words, " ", "+")] = candidates;
    }
    void servesLyrics(const std::string& address, const std::string& title) {
        web.pages[address] = FakeWeb::lyricsPage(lyricsOf(title));
    }
};

struct SessionFixture : testing::Test, ProgramOverFakeWeb {};

}  // namespace cb::test
