// A user's path through karaoke with one running player: time a song with
// the Down key, keep it, hear it back, shift it with the adjuster, keep the
// shift, and import the timed-lyrics file written on the way.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "karaoke/karaoke_files.h"
#include "karaoke/karaoke_load.h"
#include "karaoke/lrc_import.h"
#include "song_fixture.h"
#include "temp_folder.h"

namespace cb {
namespace {

class KaraokeSessionTest : public testing::Test, public test::SongFixture {
protected:
    KaraokeSessionTest() {
        files = {folder.file("Harbour - Song.kas"), folder.file("Harbour - Song.lrc")};
    }

    // The display path ends in KaraokeLoad, as every time lyrics are shown.
    KaraokeLoadOutcome showLyrics() {
        const std::string view = test::harbourView();
        const std::string lyrics = test::harbourLyrics();
        KaraokeLoadInput input;
        input.files = files;
        input.viewText = view;
        input.lyricsText = lyrics;
        return KaraokeLoad(player, input);
    }
    // The poll loop takes the same song up again from its start.
    SongEnd nextSong() {
        SongEnd end = player.songChanged({"Harbour - Song", "http://127.0.0.1:8642/"}, now);
        songStart = now;
        return end;
    }
    void playSongTo(double seconds) { playTo(songStart - test::kSongStart + seconds); }
    std::vector<double> shownSince(std::size_t first) const {
        std::vector<double> times;
        for (std::size_t i = first; i < shownAt.size(); ++i)
            times.push_back(shownAt[i] - (songStart - test::kSongStart));
        return times;
    }

    test::TempFolder folder;
    KaraokeSongFiles files;
    double songStart = test::kSongStart;
};

TEST_F(KaraokeSessionTest, RecordKeepPlayShiftAndImport) {
    EXPECT_FALSE(showLyrics().fileExists);
    player.setKaraokeMode(true);
    const std::vector<std::pair<double, int>> presses = {
        {1, 0}, {4, 1}, {8, 3}, {12, 4}, {16, 5}, {24, 8}, {30, 9}, {33, 10}, {36, 11}};
    for (const auto& [seconds, row] : presses) {
        playSongTo(seconds);
        player.onDownKey(row, now);
    }
    playSongTo(60);
    const SongEnd recorded = nextSong();
    ASSERT_TRUE(recorded.recording.offered);
    ASSERT_TRUE(saveRecording(recorded.recording, true));

    // Played again: the rows come at the times they were pressed, a tick later at most.
    const KaraokeLoadOutcome loaded = showLyrics();
    EXPECT_TRUE(loaded.loaded);
    const std::size_t first = shownAt.size();
    playSongTo(59);
    const std::vector<double> times = shownSince(first);
    ASSERT_EQ(times.size(), presses.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        EXPECT_GE(times[i], presses[i].first) << i;
        EXPECT_LE(times[i], presses[i].first + 0.25 + 1e-6) << i;
    }
    // Stopped at 59 s of a 60 s recording: within 2 s, so it is posted.
    EXPECT_EQ(nextSong().played.action, PlayedKaraokeAction::PostWithCheck);

    // Shifted 1 s earlier with the adjuster and kept.
    showLyrics();
    EXPECT_EQ(player.adjust(5).value, 5);
    playSongTo(20);
    const SongEnd shifted = nextSong();
    ASSERT_EQ(shifted.played.action, PlayedKaraokeAction::OfferShiftedSave);
    ASSERT_TRUE(saveShiftedKaraoke(shifted.played));
    showLyrics();
    const std::size_t again = shownAt.size();
    playSongTo(59);
    const std::vector<double> earlier = shownSince(again);
    ASSERT_EQ(earlier.size(), presses.size());
    EXPECT_LE(earlier[1], 3.25 + 1e-6);

    // The timed-lyrics file written with the recording imports to the same records.
    const LrcImport imported =
        importLrc(folder.read("Harbour - Song.lrc"), player.lines(), 60, test::kHarbourSource, 0);
    EXPECT_EQ(imported.karaokeFile, recorded.recording.karaokeFile);
}

}  // namespace
}  // namespace cb
