/*
 * Tests cover the cached lyrics layout. buildCachedLyrics appends a footer made of a dashed rule,
 * a "Downloaded from:" line and a filter line. GetLyricsSource, lyricsBody and savedFooter read
 * that footer back. isStaleEntry decides whether an entry marked as unfiltered should be fetched
 * again. isCleared spots the no-break-space marker, decodeCacheText turns older files into UTF-8,
 * and compactHeader adds a header that withoutCompactHeader can remove.
 */
#include "base/lyrics_file.h"

#include <gtest/gtest.h>

#include <string>

#include "base/files.h"
#include "case_name.h"

namespace cb {
namespace {

// A filtered entry, with the site name in its last line.
const std::string kFiltered =
    "Line one\r\nLine two\r\n----------------\r\n* Downloaded from: http://127.0.0.1/a.html\r\n"
    "* [site] filter used";
// Exactly what buildCachedLyrics gives for "Line one" with an empty filter name.
const std::string kUnfiltered =
    "Line one\r\n----------------\r\n* Downloaded from: http://127.0.0.1/b.html\r\n"
    "* No filter used";

std::string fixture(const std::string& name) {
    // getPhile returns "" for a missing fixture, so a missing file shows up as a failed
    // comparison.
    return getPhile(std::string(CANTABOX_TEST_DATA_DIR) + "/cache/" + name);
}

TEST(CacheFileLayout, BuildsLyricsWithTheSourceFooter) {
    // Leading line breaks are stripped, and the body's trailing CR LF stays ahead of the footer's
    // own. An all-break text leaves an empty body, so the result starts with the footer.
    EXPECT_EQ(
        buildCachedLyrics("\r\n\n\rLine one\r\nLine two\r\n", "http://127.0.0.1/a.html", "site"),
        "Line one\r\nLine two\r\n\r\n----------------\r\n"
        "* Downloaded from: http://127.0.0.1/a.html\r\n* [site] filter used");
    EXPECT_EQ(buildCachedLyrics("Line one", "http://127.0.0.1/b.html", ""), kUnfiltered);
    EXPECT_EQ(buildCachedLyrics("\r\n\r\n", "u", ""),
              "\r\n----------------\r\n* Downloaded from: u\r\n* No filter used");
}

struct SourceCase {
    const char* name;
    std::string text;
    std::string source;
};

class CacheLyricsSourceTest : public testing::TestWithParam<SourceCase> {};

// The address is the text after an exact-case "Downloaded from: " up to the next CR LF. Without
// that line end, or with nothing before it, the result is "".
TEST_P(CacheLyricsSourceTest, ReadsTheSourceAddress) {
    EXPECT_EQ(GetLyricsSource(GetParam().text), GetParam().source);
}

INSTANTIATE_TEST_SUITE_P(
    Cache, CacheLyricsSourceTest,
    testing::Values(SourceCase{"Filtered", kFiltered, "http://127.0.0.1/a.html"},
                    SourceCase{"Unfiltered", kUnfiltered, "http://127.0.0.1/b.html"},
                    SourceCase{"NoFooter", "just lyrics", ""},
                    SourceCase{"MarkerCaseMatters", "downloaded from: x\r\n", ""},
                    SourceCase{"NoLineEndAfterIt", "Downloaded from: x", ""},
                    SourceCase{"EmptyAddress", "Downloaded from: \r\n* No filter used", ""}),
    test::CaseName());

struct FooterCase {
    const char* name;
    std::string text;
    std::string body;
    std::string footer;  // kept by the autosave
};

class CacheFooterTest : public testing::TestWithParam<FooterCase> {};

// lyricsBody finds the footer ignoring case and drops the CR LF before the rule. savedFooter
// returns a footer only when the marker matches exactly and a filter line follows, and it drops
// anything after that line.
TEST_P(CacheFooterTest, SplitsBodyAndFooter) {
    EXPECT_EQ(lyricsBody(GetParam().text), GetParam().body);
    EXPECT_EQ(savedFooter(GetParam().text), GetParam().footer);
}

INSTANTIATE_TEST_SUITE_P(
    Cache, CacheFooterTest,
    testing::Values(
        FooterCase{"Filtered", kFiltered, "Line one\r\nLine two",
                   "\r\n----------------\r\n* Downloaded from: http://127.0.0.1/a.html\r\n"
                   "* [site] filter used"},
        FooterCase{"NoFooter", "Bare text", "Bare text", ""},
        // The body ignores case; the footer kept on saving must match exactly.
        FooterCase{"LowerCaseMarker",
                   "Text\r\n----------------\r\n* downloaded from: x\r\n* No filter used", "Text",
                   ""},
        FooterCase{"TextAfterTheFilterLineIsDropped",
                   "A\r\n----------------\r\n* Downloaded from: x\r\n* No filter used\r\nextra",
                   "A", "\r\n----------------\r\n* Downloaded from: x\r\n* No filter used"},
        FooterCase{"FooterWithoutFilterLine", "A\r\n----------------\r\n* Downloaded from: x", "A",
                   ""}),
    test::CaseName());

struct StaleCase {
    const char* name;
    std::string text;
    int days;
    // With reCheck off, no entry is ever stale, however old.
    bool reCheck;
    bool stale;
};

class CacheStalenessTest : public testing::TestWithParam<StaleCase> {};

TEST_P(CacheStalenessTest, FetchesOnlyOldUnfilteredEntriesAgain) {
    // Stale means seven days or more with "No filter used" in any case. A no-break space anywhere
    // in the text blocks it, and so does a filtered footer.
    EXPECT_EQ(isStaleEntry(GetParam().text, GetParam().days, GetParam().reCheck), GetParam().stale);
}

INSTANTIATE_TEST_SUITE_P(
    Cache, CacheStalenessTest,
    testing::Values(StaleCase{"UnfilteredAfterSevenDays", kUnfiltered, 7, true, true},
                    StaleCase{"UnfilteredAfterSixDays", kUnfiltered, 6, true, false},
                    StaleCase{"UnfilteredWithoutReCheck", kUnfiltered, 400, false, false},
                    StaleCase{"MarkerInAnyCase", "x\r\n* NO FILTER USED", 8, true, true},
                    StaleCase{"FilteredNeverStale", kFiltered, 4000, true, false},
                    StaleCase{"ClearedNeverStale", "\xC2\xA0", 4000, true, false},
                    StaleCase{"NoBreakSpaceInsideNeverStale",
                              "a\xC2\xA0"
                              "b\r\n* No filter used",
                              4000, true, false}),
    test::CaseName());

TEST(CacheClearedMarker, RecognisesTheMarkerInBothEncodings) {
    EXPECT_TRUE(isCleared(kClearedMarker));
    EXPECT_TRUE(isCleared("some text\xC2\xA0"));
    // The legacy fixture only matches after decoding, because the marker's bytes differ between
    // the two encodings.
    EXPECT_TRUE(isCleared(decodeCacheText(fixture("legacy_cleared.txt"))));
    // A letter whose UTF-8 form ends in byte 0xA0 is no marker.
    EXPECT_FALSE(isCleared("c'est l\xC3\xA0"));
    // Empty text holds no marker.
    EXPECT_FALSE(isCleared(""));
    EXPECT_FALSE(isCleared(kFiltered));
}

TEST(CacheFileLayout, ReadsFilesOfOlderVersions) {
    std::string text = decodeCacheText(fixture("legacy_unfiltered.txt"));
    EXPECT_EQ(lyricsBody(text), "Je t\xC3\xA9l\xC3\xA9phone");
    EXPECT_EQ(GetLyricsSource(text), "http://127.0.0.1/song.html");
    // The decoded legacy entry also goes stale at exactly seven days.
    EXPECT_TRUE(isStaleEntry(text, 7, true));
    // UTF-8 files pass unchanged.
    EXPECT_EQ(decodeCacheText("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
}

TEST(CacheCompactHeader, IsRemovedOnlyWhenTheTextBeginsWithIt) {
    std::string header = compactHeader("Artist", "Song");
    // With an empty artist, the " - " is left out as well.
    EXPECT_EQ(header, "Artist - Song\r\n\r\n");
    EXPECT_EQ(compactHeader("", "Song"), "Song\r\n\r\n");
    EXPECT_EQ(withoutCompactHeader("Artist - Song\r\n\r\nLyrics", header), "Lyrics");
    // Removal needs an exact-case match at the very start; any other text is returned unchanged.
    EXPECT_EQ(withoutCompactHeader("artist - song\r\n\r\nLyrics", header),
              "artist - song\r\n\r\nLyrics");
    EXPECT_EQ(withoutCompactHeader("Lyrics\r\nArtist - Song\r\n\r\n", header),
              "Lyrics\r\nArtist - Song\r\n\r\n");
}

}  // namespace
}  // namespace cb
