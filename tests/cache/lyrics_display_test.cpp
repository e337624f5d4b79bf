/*
 * Checks describeLyrics, which turns a cached lyrics text and the window's inputs into what the
 * lyrics window shows: the view text, a numeric status text with its parameter, the tool tip of
 * the open-source control, and whether saving to the tag is enabled. Each table row runs once
 * through the single parameterized test, and lockButtonImage is checked on its own.
 */
#include "cache/lyrics_display.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/lyrics_file.h"
#include "case_name.h"

namespace cb {
namespace {

// Both samples are built by buildCachedLyrics, so they carry the trailer that describeLyrics reads
// back. Only the third argument differs, and it is empty for the unfiltered sample.
const std::string kFiltered = buildCachedLyrics("Words", "http://127.0.0.1/f.html", "site");
const std::string kUnfiltered = buildCachedLyrics("Words", "http://127.0.0.1/u.html", "");
// The "LongSourceLeavesTheToolTip" row writes this source into the trailer by hand, because it has
// to be too long for a tool tip.
const std::string kLongSource = "http://127.0.0.1/" + std::string(183, 'p');  // 200 characters

struct DisplayCase {
    const char* name;
    std::string text;
    DisplayInputs inputs;
    std::string viewText;
    // Compared as a raw number. For unfiltered lyrics the rows pin the random boundary: 0.8 gives
    // 204 and 0.81 gives 201.
    int statusText;
    std::string statusParameter;
    // An empty string and nullopt are different expectations here. Text with no trailer gives an
    // empty tip, while unfiltered lyrics and the long source give no tip at all.
    std::optional<std::string> openToolTip;
    bool saveTagEnabled;
};

class CacheDisplayTest : public testing::TestWithParam<DisplayCase> {};

TEST_P(CacheDisplayTest, DescribesWhatTheWindowShows) {
    const DisplayCase& row = GetParam();
    LyricsDisplay shown = describeLyrics(row.text, row.inputs);
    EXPECT_EQ(shown.viewText, row.viewText);
    EXPECT_EQ(shown.statusText, row.statusText);
    EXPECT_EQ(shown.statusParameter, row.statusParameter);
    EXPECT_EQ(shown.openToolTip, row.openToolTip);
    EXPECT_EQ(shown.saveTagEnabled, row.saveTagEnabled);
    // locked has no column in the table, so the row checks that it passes through from the inputs
    // unchanged.
    EXPECT_EQ(shown.locked, row.inputs.locked);
}

// Fixes the display artist and song to "Artist" and "Song", which the compact-mode row expects as
// its header line.
DisplayInputs inputs(bool compact, double random, bool mediaFileKnown, bool locked = false) {
    DisplayInputs in;
    in.locked = locked;
    in.compact = compact;
    in.displayArtist = "Artist";
    in.displaySong = "Song";
    in.random = random;
    in.mediaFileKnown = mediaFileKnown;
    return in;
}

INSTANTIATE_TEST_SUITE_P(
    Cache, CacheDisplayTest,
    testing::Values(
        DisplayCase{"FilteredShowsItsSource", kFiltered, inputs(false, 0.5, true), "Words", 239,
                    "http://127.0.0.1/f.html", "http://127.0.0.1/f.html", true},
        DisplayCase{"SaveTagNeedsTheMediaFile", kFiltered, inputs(false, 0.5, false, true), "Words",
                    239, "http://127.0.0.1/f.html", "http://127.0.0.1/f.html", false},
        DisplayCase{"UnfilteredUsualNote", kUnfiltered, inputs(false, 0.8, true), "Words", 204, "",
                    std::nullopt, false},
        DisplayCase{"UnfilteredRareNote", kUnfiltered, inputs(false, 0.81, true), "Words", 201, "",
                    std::nullopt, false},
        DisplayCase{"CompactModeHeader", kFiltered, inputs(true, 0.5, false),
                    "Artist - Song\r\n\r\nWords", 239, "http://127.0.0.1/f.html",
                    "http://127.0.0.1/f.html", false},
        DisplayCase{"NoSourceIsUnknown", "Typed lyrics", inputs(false, 0.5, false), "Typed lyrics",
                    239, "unknown", "", false},
        DisplayCase{
            "LongSourceLeavesTheToolTip",
            "W\r\n----------------\r\n* Downloaded from: " + kLongSource + "\r\n* [s] filter used",
            inputs(false, 0.5, false), "W", 239, kLongSource, std::nullopt, false}),
    test::CaseName());

// The image name depends on the lock flag alone.
TEST(CacheDisplay, LockButtonImageFollowsTheLock) {
    EXPECT_STREQ(lockButtonImage(true), "lock");
    EXPECT_STREQ(lockButtonImage(false), "unlock");
}

}  // namespace
}  // namespace cb
