// Seeded random sessions: player changes, pauses, typed titles, the
// navigation commands and a network that answers late, out of order or not at
// all, interleaved at random in one running program. Whatever the order, a
// song's cache file holds only its own lyrics, no second download or engine
// query starts beside the first, and every search ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app/session_fixture.h"
#include "base/strings.h"

namespace cb {
namespace {

using namespace test;

constexpr int kSessions = 1500;
constexpr int kStepsPerSession = 60;
constexpr unsigned kFirstSeed = 20261213;

// Each song names itself on every line of its lyrics; no name holds another.
const std::vector<std::string> kSongs = {"Amber - Harbour", "Birch - Lantern", "Cedar - Meadow",
                                         "Dune - Orchard",  "Elm - Quarry",    "Fern - Willow"};

std::string tokenOf(const std::string& title) { return title.substr(title.find(" - ") + 3); }

struct RandomSession : ProgramOverFakeWeb {
    std::mt19937 random;

    explicit RandomSession(unsigned seed) : random(seed) {}

    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }

    // A web where each song's results mix dead ends with its lyrics.
    void buildWeb() {
        for (std::size_t i = 0; i < kSongs.size(); ++i) {
            const std::string& title = kSongs[i];
            const std::string site = "http://s" + std::to_string(i) + ".lyrics.test/";
            std::vector<std::string> candidates;
            switch (i % 4) {
                case 0:
                    candidates = {site + "good.html", site + "spare.html"};
                    break;
                case 1:
                    candidates = {site + "missing.html", site + "moved.html", site + "good.html",
                                  site + "x.html"};
                    break;
                case 2:
                    candidates = {site + "empty.html", site + "good.html"};
                    break;
                default:
                    break;  // nothing found
            }
            if (!candidates.empty()) listed(title, candidates);
            servesLyrics(site + "good.html", title);
            servesLyrics(site + "spare.html", title);
            web.pages[site + "moved.html"] = FakeWeb::redirect("/good.html");
            web.pages[site + "empty.html"].body =
                "<html><body><div id=\"lyrics\"> </div></body></html>";
        }
    }

    void randomStep() {
        const int action = pick(100);
        if (action < 18) {
            player.play(kSongs[static_cast<std::size_t>(pick(static_cast<int>(kSongs.size())))]);
            if (chance(0.3) && player.onChange) player.onChange();  // the player's signal
        } else if (action < 22) {
            player.status.songText.clear();  // stopped
            player.status.state = PlaybackState::Stopped;
        } else if (action < 45) {
            tick();
        } else if (action < 75) {
            web.deliverRandom(random, 0.15);
        } else if (action < 79) {
            app->onSongTitleEntered(
                kSongs[static_cast<std::size_t>(pick(static_cast<int>(kSongs.size())))]);
        } else if (action < 83) {
            app->PressNextButton();
        } else if (action < 86) {
            app->PressReloadButton();
        } else if (action < 89) {
            app->stopCommand();
        } else if (action < 94) {
            web.heldPrefixes.push_back(chance(0.5) ? std::string(kEngine) : "http://s");
        } else {
            web.release(kEngine);
            web.release("http://s");
        }
    }

    // Every cache file holds its own song's lyrics and no other's.
    void checkCache(const std::string& where) {
        std::error_code error;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(home.path() + "/lyrics", error)) {
            if (!entry.is_regular_file()) continue;
            const std::string text = decodeCacheText(getPhile(entry.path().string()));
            const std::string file = entry.path().filename().string();
            for (const std::string& title : kSongs) {
                const bool own = file == title + ".txt";
                if (!own && text.find(tokenOf(title)) != npos) {
                    ADD_FAILURE() << where << ": " << file << " holds the lyrics of " << title;
                }
            }
        }
    }

    std::string state() {
        return "waiting " + std::to_string(web.waiting()) + ", connection " +
               (web.connectionOpen() ? "open" : "closed") + ", fetches " +
               std::to_string(web.fetchesInFlight()) + ", busy " + (song().busy ? "yes" : "no") +
               ", handled \"" + song().handledTitle + "\", current \"" + song().currentTitle +
               "\", status \"" + view.statusText["status"] + "\"";
    }

    // The network answers everything from now on: the search must end.
    bool settles() {
        web.release(kEngine);
        web.release("http://s");
        for (int round = 0; round < 300; ++round) {
            web.deliver();
            tick();
            if (web.idle() && !web.connectionOpen() && web.fetchesInFlight() == 0 && !song().busy &&
                (song().handledTitle != kSearchMarker || trimSpaces(song().currentTitle).empty()) &&
                web.parked() == 0)
                return true;
        }
        return false;
    }
};

TEST(RandomSession, EachSongKeepsItsOwnLyricsAndEverySearchEnds) {
    for (int n = 0; n < kSessions; ++n) {
        const unsigned seed = kFirstSeed + static_cast<unsigned>(n);
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomSession session(seed);
        session.start();
        if (testing::Test::HasFatalFailure()) return;
        session.buildWeb();
        session.view.onMessage = [&session] { session.view.answers.push_back(MessageAnswer::No); };
        for (int step = 0; step < kStepsPerSession; ++step) session.randomStep();
        session.checkCache("during the session");
        ASSERT_TRUE(session.settles()) << "a search did not end: " << session.state();
        session.checkCache("at the end");
        // The view shows the lyrics of the song last taken up (its title box) or nothing.
        const std::string shown = session.view.lyrics;
        for (const std::string& title : kSongs) {
            if (!equalsNoCase(title, session.view.title) && shown.find(tokenOf(title)) != npos) {
                ADD_FAILURE() << "the view shows " << title << " under the title "
                              << session.view.title;
            }
        }
        ASSERT_TRUE(session.web.violations.empty()) << session.web.violations.front();
        if (testing::Test::HasFailure()) return;  // the first failing seed is enough
    }
}

}  // namespace
}  // namespace cb
