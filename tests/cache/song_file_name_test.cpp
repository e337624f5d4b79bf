/*
 * Exercises how cache file names are made from an artist and a song. It covers the character
 * filter, the letter folder that SongFileName picks and creates under the cache root, how the stem
 * is cut to code-point and byte limits, and hostile titles that must not leave the cache folder.
 * It also covers how the cache root is resolved from the setting and where it falls back to. Each
 * path test builds a LyricsCache over Options inside a fresh TempFolder, so folders that
 * SongFileName creates can be checked on disk and then removed.
 */
#include "cache/song_file_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/files.h"
#include "cache/lyrics_cache.h"
#include "case_name.h"
#include "settings/options.h"
#include "temp_folder.h"

namespace cb {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Builds long or multi-byte inputs by joining the piece `times` times. A count of zero or less
// gives an empty string.
std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Counts every byte that is not a UTF-8 continuation byte (bit pattern 10xxxxxx), so an ASCII byte
// or the lead byte of a sequence counts as one. Stray invalid bytes also count as one each, which
// is enough for the length bounds below.
std::size_t codePoints(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// ---- The character filter -------------------------------------------------

struct FilterCase {
    const char* name;
    std::string text;
    // Same values as Options::FilterDigits: 0 keeps digits, 1 replaces digits that stand alone,
    // and 2 replaces all of them.
    int filterDigits;
    std::string expected;
};

class CacheNameFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(CacheNameFilterTest, CleansTextForAFileName) {
    EXPECT_EQ(cacheNameFilter(GetParam().text, GetParam().filterDigits), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cache, CacheNameFilterTest,
    testing::Values(FilterCase{"ApostropheBecomesUnderscore", "Guns N' Roses", 0, "Guns N_ Roses"},
                    FilterCase{"CaseIsKept", "AbC xYz", 0, "AbC xYz"},
                    FilterCase{"SlashAndBackslash", "AC/DC \\ x", 0, "AC_DC _ x"},
                    FilterCase{"DotsAreAllowed", "..", 0, ".."},
                    FilterCase{"ControlCharacters", "a\tb\nc\x7F", 0, "a_b_c_"},
                    FilterCase{"LettersAboveTheLimitStay",
                               "\xC3\x87"
                               "a va \xE6\x97\xA5",
                               0,
                               "\xC3\x87"
                               "a va \xE6\x97\xA5"},
                    FilterCase{"C1ControlsAreReplaced",
                               "a\xC2\x85"
                               "b",
                               0, "a_b"},
                    FilterCase{"InvalidUtf8BytesAreReplaced",
                               "a\xFF\xC3"
                               "b",
                               0, "a__b"},
                    FilterCase{"BlanksTrimmed", "  spaced out  ", 0, "spaced out"},
                    FilterCase{"DigitsKeptWithSettingZero", "Track 12", 0, "Track 12"},
                    FilterCase{"AttachedDigitsKeptWithSettingOne", "2pac mp3 u2", 1, "2pac mp3 u2"},
                    FilterCase{"StandAloneDigitReplacedWithSettingOne", "Song 2 x", 1, "Song _ x"},
                    FilterCase{"DigitsJudgedOnTheTextAsItStands", "track 12", 1, "track _2"},
                    FilterCase{"AllDigitsReplacedWithSettingTwo", "2pac", 2, "_pac"},
                    FilterCase{"ANumberAloneIsKept", " 1999 ", 2, "1999"}),
    test::CaseName());

// ---- Paths -------------------------------------------------------------------

struct PathCase {
    const char* name;
    std::string artist;
    std::string song;
    bool singleDir;
    int filterDigits;
    // Paths are checked as exact strings, so separators and case matter.
    std::string expected;  // relative to the cache folder
};

class SongFileNameTest : public testing::TestWithParam<PathCase> {};

TEST_P(SongFileNameTest, BuildsThePathUnderTheCacheFolder) {
    TempFolder dir;
    Options options;
    // The CachePath has no final slash, yet the expected path has one after "lyrics", so the root
    // gains it.
    options.CachePath = dir.path() + "/lyrics";
    options.SingleDir = GetParam().singleDir;
    options.FilterDigits = GetParam().filterDigits;
    LyricsCache cache(options, dir.path());

    std::string path = cache.SongFileName({GetParam().artist, GetParam().song}, "txt");

    EXPECT_EQ(path, dir.path() + "/lyrics/" + GetParam().expected);
    // SongFileName creates the folder of the file it names, so a later write can succeed.
    EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path()));
}

INSTANTIATE_TEST_SUITE_P(
    SongFileName, SongFileNameTest,
    testing::Values(
        PathCase{"ApostrophesInLetterFolder", "Guns N' Roses", "Don't Cry", false, 0,
                 "G/Guns N_ Roses - Don_t Cry.txt"},
        PathCase{"EmptyArtistHasNoSeparator", "", "Yesterday", false, 0, "_/Yesterday.txt"},
        PathCase{"SingleFolder", "The Beatles", "Yesterday", true, 0,
                 "The Beatles - Yesterday.txt"},
        PathCase{"LetterInUpperCase", "abba", "sos", false, 0, "A/abba - sos.txt"},
        PathCase{"AccentedLetterInUpperCase",
                 "\xC3\xA9"
                 "dith piaf",
                 "non", false, 0,
                 "\xC3\x89/\xC3\xA9"
                 "dith piaf - non.txt"},
        PathCase{"CyrillicLetterInUpperCase",
                 "\xD0\xB0"
                 "lla",
                 "x", false, 0,
                 "\xD0\x90/\xD0\xB0"
                 "lla - x.txt"},
        PathCase{"DotLetterStaysOutOfTheRoot", ".38 Special", "Caught Up", false, 0,
                 "_/.38 Special - Caught Up.txt"},
        PathCase{"DigitRuleOfTheSetting", "Blur", "Song 2", false, 1, "B/Blur - Song _.txt"},
        PathCase{"ArtistOnlyOfBlanks", "   ", "Song", false, 0, "_/Song.txt"}),
    test::CaseName());

TEST(SongFileName, EmptySongKeyCreatesNoFolder) {
    TempFolder dir;
    Options options;
    options.CachePath = dir.path() + "/lyrics/";
    LyricsCache cache(options, dir.path());
    // The path is still returned for an empty key, but no "_" folder is made on disk. The final
    // slash already in CachePath is not doubled.
    EXPECT_EQ(cache.SongFileName({"", ""}, "txt"), dir.path() + "/lyrics/_/.txt");
    EXPECT_FALSE(fs::exists(dir.path() + "/lyrics/_"));
}

// An existing folder that differs only in case ("b") is reused, so no second folder "B" appears
// beside it.
TEST(SongFileName, UsesALetterFolderThatDiffersInCaseOnly) {
    TempFolder dir;
    fs::create_directories(dir.path() + "/lyrics/b");
    Options options;
    options.CachePath = dir.path() + "/lyrics";
    LyricsCache cache(options, dir.path());
    EXPECT_EQ(cache.SongFileName({"beatles", "help"}, "kas"),
              dir.path() + "/lyrics/b/beatles - help.kas");
    EXPECT_FALSE(fs::exists(dir.path() + "/lyrics/B"));
}

// ---- Length limits -------------------------------------------------------------

struct LengthCase {
    const char* name;
    std::string letter;  // repeated to make a long song name
    std::size_t expectedLetters;
};

class SongFileNameLengthTest : public testing::TestWithParam<LengthCase> {};

TEST_P(SongFileNameLengthTest, CutsTheStemAndStillWrites) {
    TempFolder dir;
    Options options;
    // The root comes from the setting here, and a fresh TempFolder keeps the folder empty.
    options.CachePath = dir.path() + "/c";
    LyricsCache cache(options, dir.path());

    // The song is 400 letters long, so the cut always applies; the cases expect 196, 121, 80 or 60
    // letters to remain.
    std::string path = cache.SongFileName({"A", repeat(GetParam().letter, 400)}, "txt");
    std::string name = fs::path(path).filename().string();

    EXPECT_EQ(
        name,
        "A - " + repeat(GetParam().letter, static_cast<int>(GetParam().expectedLetters)) + ".txt");
    // The allowance of 4 covers the ".txt" extension beyond the stem's code-point limit.
    EXPECT_LE(codePoints(name), kCacheStemCodePoints + 4);
    // The name must leave room for kWriteTemporarySuffix, because putPhile writes through a
    // temporary file beside the target.
    EXPECT_LE(name.size() + kWriteTemporarySuffix.size(), kMaxFileNameBytes);
    // The file system accepts the name, through putPhile's temporary file too.
    putPhile(path, "lyrics");
    EXPECT_EQ(getPhile(path), "lyrics");
}

INSTANTIATE_TEST_SUITE_P(SongFileName, SongFileNameLengthTest,
                         testing::Values(
                             // 200 code points: "A - " and 196 letters, 204 bytes with ".txt".
                             LengthCase{"AsciiCutAt200CodePoints", "x", 196},
                             // The byte limit cuts first: 4 + 2 * 121 = 246 bytes of stem.
                             LengthCase{"TwoByteLettersCutAtTheByteLimit", "\xC3\xA9", 121},
                             LengthCase{"ThreeByteLettersCutAtABoundary", "\xE6\x97\xA5", 80},
                             LengthCase{"FourByteLettersCutAtABoundary", "\xF0\x9F\x8E\xB5", 60}),
                         test::CaseName());

// ---- Titles that try to leave the cache folder ----------------------------------

struct HostileCase {
    const char* name;
    std::string artist;
    std::string song;
};

class SongFileNameHostileTest : public testing::TestWithParam<HostileCase> {};

TEST_P(SongFileNameHostileTest, StaysInsideTheCacheFolder) {
    // Both folder layouts are tried, each in its own TempFolder so the outside-entries count
    // starts from zero.
    for (bool singleDir : {false, true}) {
        TempFolder dir;
        Options options;
        options.CachePath = dir.path() + "/lyrics";
        options.SingleDir = singleDir;
        // Setting 1 adds the digit rule to the filtering that the hostile titles go through.
        options.FilterDigits = 1;
        LyricsCache cache(options, dir.path());
        // weakly_canonical resolves any ".." in the result, so the comparison below catches an
        // escape that the raw string would hide.
        const fs::path root = fs::weakly_canonical(fs::path(dir.path()) / "lyrics");

        for (std::string_view extension : {"txt", "kas", "lrc"}) {
            std::string path = cache.SongFileName({GetParam().artist, GetParam().song}, extension);
            fs::path file = fs::weakly_canonical(path);
            fs::path folder = file.parent_path();
            SCOPED_TRACE(path);
            // A single-folder file sits directly in the root; otherwise it sits one letter folder
            // below it.
            EXPECT_TRUE(folder == root || folder.parent_path() == root);
            // The 8 is the length of "/lyrics/", so the raw string must also start with the root,
            // separators included.
            EXPECT_EQ(path.substr(0, dir.path().size() + 8), dir.path() + "/lyrics/");
            EXPECT_LE(file.filename().string().size() + kWriteTemporarySuffix.size(),
                      kMaxFileNameBytes);
            EXPECT_NE(file.filename(), "..");
            // Writing and reading back proves the file system accepts the name in every case,
            // including the ten-thousand-character ones.
            putPhile(path, "x");
            EXPECT_EQ(getPhile(path), "x");
        }
        // Nothing was written beside the cache folder.
        std::size_t outside = 0;
        // Every entry in the temp folder except "lyrics" counts as a write outside the cache.
        for (const auto& entry : fs::directory_iterator(dir.path()))
            outside += entry.path().filename() != "lyrics";
        EXPECT_EQ(outside, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SongFileName, SongFileNameHostileTest,
    testing::Values(
        HostileCase{"ParentFolders", "../..", "../../escape"},
        HostileCase{"DotDotAlone", "..", ".."}, HostileCase{"DotDotSongWithoutArtist", "", ".."},
        HostileCase{"Slashes", "/", "/etc/passwd"}, HostileCase{"Backslashes", "..\\..", "..\\x"},
        HostileCase{"ControlCharacters", "\x01\n\r", "\t\x1B[2J"},
        HostileCase{"InvalidUtf8", "\xC0\xAF\xC0\xAF", "\xFF/\xFE"},
        HostileCase{"TenThousandCharacters", std::string(10000, 'a'), std::string(10000, '/')},
        HostileCase{"TenThousandMultiByte", repeat("\xC3\xA9", 10000),
                    repeat("\xE2\x80\xAE", 10000)}),
    test::CaseName());

// ---- The cache folder itself ------------------------------------------------------

TEST(SongFileName, FallsBackWhenTheCacheFolderCannotBeCreated) {
    TempFolder dir;
    // A plain file takes the place of a folder, so CachePath below it cannot be created.
    dir.write("blocker", "a file where a folder should be");
    Options options;
    options.CachePath = dir.path() + "/blocker/lyrics";
    // The second constructor argument is the folder to fall back to; "lyrics" is added under it.
    LyricsCache cache(options, dir.path() + "/home");

    std::string path = cache.SongFileName({"Artist", "Song"}, "txt");
    EXPECT_EQ(path, dir.path() + "/home/lyrics/A/Artist - Song.txt");
    putPhile(path, "saved");
    EXPECT_EQ(getPhile(path), "saved");

    // A folder that can be made is used as soon as the setting names it.
    options.CachePath = dir.path() + "/other";
    EXPECT_EQ(cache.cacheRoot(), dir.path() + "/other/");
}

TEST(SongFileName, NothingBreaksWhenNoFolderCanBeCreated) {
    TempFolder dir;
    dir.write("blocker", "x");
    Options options;
    options.CachePath = dir.path() + "/blocker/lyrics";
    // Both the setting and the fallback lie under the blocking file, so no folder can exist
    // anywhere.
    LyricsCache cache(options, dir.path() + "/blocker");

    std::string path = cache.SongFileName({"Artist", "Song"}, "txt");
    putPhile(path, "lost");
    // The write fails without throwing, and reading gives an empty string.
    EXPECT_EQ(getPhile(path), "");
    EXPECT_EQ(cache.readEntry({"Artist", "Song"}, std::chrono::system_clock::now()).lookup,
              CacheLookup::Miss);
    // The blocking file itself is never overwritten or turned into a folder.
    EXPECT_EQ(dir.read("blocker"), "x");
}

struct RootCase {
    const char* name;
    std::string setting;
    std::string expected;
};

class CacheRootTest : public testing::TestWithParam<RootCase> {};

TEST_P(CacheRootTest, ResolvesTheSetting) {
    // The second argument is the program folder; it is used for an empty setting and for relative
    // ones.
    EXPECT_EQ(resolveCacheRoot(GetParam().setting, "/home/u/.cantabox"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cache, CacheRootTest,
    testing::Values(RootCase{"FinalSlashAdded", "/data/lyrics", "/data/lyrics/"},
                    RootCase{"FinalSlashKept", "/data/lyrics/", "/data/lyrics/"},
                    RootCase{"BackslashesRead", "/data\\lyrics\\", "/data/lyrics/"},
                    RootCase{"EmptyIsTheDefault", "", "/home/u/.cantabox/lyrics/"},
                    RootCase{"RelativeUnderProgramFolder", "songs", "/home/u/.cantabox/songs/"}),
    test::CaseName());

}  // namespace
}  // namespace cb
