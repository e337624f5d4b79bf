/*
 * Tests CacheScan, which walks the cache files step by step. It either searches lyrics for words,
 * or lists karaoke timing files not yet posted and mends older ones. A scan is built from its
 * kind, the cache root, whether the cache uses one folder and, for searches, the words from
 * searchWords. step is then called until it returns true, and results or resultList give the
 * matches. judgeKaraokeFile is also checked alone, since its verdict decides listing and repair
 * for each file.
 */
#include "cache/cache_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/lyrics_file.h"
#include "case_name.h"
#include "temp_folder.h"

namespace cb {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

void put(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    putPhile(path, content);
}

// Wraps a body with the cache footer, whose source address contains "example", so the tests can
// tell footer text from lyrics.
std::string lyrics(const std::string& body) {
    return buildCachedLyrics(body, "http://lyrics.example/song.html", "example");
}

std::vector<std::string> runToEnd(CacheScan& scan) {
    // step returns true once the scan is finished; until then it is called again with 3.
    while (!scan.step(3)) {
    }
    return scan.results();
}

TEST(CacheSearch, EveryWordMustOccurInTheLyricsNotInTheFooter) {
    TempFolder dir;
    const std::string root = dir.path() + "/";
    put(root + "B/Beatles - Help.txt", lyrics("Help, I need somebody\r\nNot just anybody"));
    put(root + "B/Beatles - Yesterday.txt", lyrics("Yesterday all my troubles"));
    // Both words, but "example" only in the footer's source address.
    put(root + "Q/Queen - Somebody.txt", lyrics("Can anybody find me somebody to love"));
    put(root + "D/Doors - Don_t Stop.txt", lyrics("SOMEBODY help me, ANYBODY"));
    // Files outside the letter folders and of other kinds are not read.
    put(root + "Stray - Somebody.txt", lyrics("somebody anybody"));
    put(root + "B/Beatles - Help.kas", "somebody anybody");

    CacheScan scan(CacheScan::Kind::Search, root, false, searchWords("somebody  anybody"));
    // Only the four .txt files inside letter folders count. The root file and the .kas file are
    // skipped because the cache is not single-folder.
    EXPECT_EQ(scan.fileCount(), 4u);
    // Matching ignores case and needs every word. The "_" in a file name is shown as an
    // apostrophe.
    EXPECT_EQ(runToEnd(scan), (std::vector<std::string>{"Beatles - Help", "Doors - Don't Stop",
                                                        "Queen - Somebody"}));
    EXPECT_EQ(scan.filesRead(), 4u);

    // "help" occurs in the lyrics but "example" occurs only in the footer, so nothing matches.
    CacheScan footerOnly(CacheScan::Kind::Search, root, false, searchWords("help example"));
    EXPECT_EQ(runToEnd(footerOnly), std::vector<std::string>{});
}

TEST(CacheSearch, SingleFolderCacheReadsOnlyTheRoot) {
    TempFolder dir;
    const std::string root = dir.path() + "/";
    put(root + "Abba - Waterloo.txt", lyrics("Waterloo, I was defeated"));
    put(root + "A/Abba - Waterloo.txt", lyrics("Waterloo"));
    // With the single-folder layout the copy in "A" is not read.
    CacheScan scan(CacheScan::Kind::Search, root, true, searchWords("waterloo"));
    EXPECT_EQ(runToEnd(scan), std::vector<std::string>{"Abba - Waterloo"});
}

TEST(CacheSearch, StopsOnceMoreThanFiftyAreListed) {
    TempFolder dir;
    const std::string root = dir.path() + "/";
    for (int i = 0; i < 80; ++i)
        put(root + "S/Singer - Song " + std::to_string(100 + i) + ".txt", lyrics("la la la"));
    CacheScan scan(CacheScan::Kind::Search, root, false, searchWords("la"));
    // Reading stops at the first file past kScanResultLimit, so one result more than the limit is
    // collected and no further file is read. The joined list holds 50 "|" characters.
    EXPECT_EQ(runToEnd(scan).size(), kScanResultLimit + 1);
    EXPECT_EQ(scan.filesRead(), kScanResultLimit + 1);
    EXPECT_EQ(scan.results().front(), "Singer - Song 100");
    const std::string list = scan.resultList();
    EXPECT_EQ(std::count(list.begin(), list.end(), '|'), 50);
}

TEST(CacheSearch, AnEmptyCacheIsDoneAtOnce) {
    TempFolder dir;
    // The root does not exist, so the scan has no files and is finished before any step.
    CacheScan scan(CacheScan::Kind::Search, dir.path() + "/missing/", false, {"x"});
    EXPECT_TRUE(scan.done());
    EXPECT_TRUE(scan.step(10));
    EXPECT_EQ(scan.resultList(), "");
}

TEST(CacheSearch, OlderSingleByteFilesAreSearchedInTheirCodePage) {
    TempFolder dir;
    const std::string root = dir.path() + "/";
    put(root + "E/Edith - Non.txt", "Non, je ne regrette rien, caf\xE9 cr\xE8me\r\n");
    // The file is not UTF-8, so its bytes are converted before matching, and the UTF-8 search word
    // then matches the converted text.
    CacheScan scan(CacheScan::Kind::Search, root, false, searchWords("caf\xC3\xA9"));
    EXPECT_EQ(runToEnd(scan), std::vector<std::string>{"Edith - Non"});
}

struct KaraokeCase {
    const char* name;
    std::string bytes;
    bool listed;
    bool repair;
};

class KaraokeVerdict : public testing::TestWithParam<KaraokeCase> {};

TEST_P(KaraokeVerdict, Judged) {
    const KaraokeScanVerdict verdict = judgeKaraokeFile(GetParam().bytes);
    EXPECT_EQ(verdict.listed, GetParam().listed);
    EXPECT_EQ(verdict.repair, GetParam().repair);
}

// Fields are split by ";". An empty third field marks a file recorded here and gets it listed,
// while a filled one keeps it out; files with no address, or with only three fields, are still
// listed. When the address is not directly preceded by ";", the file is flagged for repair,
// whatever its listing.
INSTANTIATE_TEST_SUITE_P(
    KaraokeScan, KaraokeVerdict,
    testing::Values(
        KaraokeCase{"RecordedHere", "@AHe@BWo;185;;http://lyrics.example/a", true, false},
        KaraokeCase{"FromTheService", "@AHe@BWo;185;anna;http://lyrics.example/a", false, false},
        KaraokeCase{"ThreeFieldsWithALineEnd", "@AHe;185\r\n;http://lyrics.example/a", true, false},
        KaraokeCase{"WithoutAnyAddress", "@AHe@BWo;185;anna", true, false},
        KaraokeCase{"OlderFileWithoutTheAddressSeparator", "@AHe;185;annahttp://lyrics.example/a",
                    false, true},
        KaraokeCase{"OlderLocalFileWithoutTheSeparator", "@AHe;185;;xhttp://lyrics.example/a", true,
                    true}),
    test::CaseName{});

TEST(KaraokeScan, ListsUnpostedFilesAndMendsOlderOnesOnce) {
    TempFolder dir;
    const std::string root = dir.path() + "/";
    put(root + "A/Abba - Mine.kas", "@AHe@BWo;185;;http://lyrics.example/a");
    put(root + "A/Abba - Posted.kas", "@AHe@BWo;185;anna;http://lyrics.example/b");
    put(root + "O/Old - Timing.kas", "@AHe;185;annahttp://lyrics.example/c");
    put(root + "O/Old - Timing.txt", "lyrics;;");

    CacheScan scan(CacheScan::Kind::UnpostedKaraoke, root, false);
    EXPECT_EQ(runToEnd(scan), std::vector<std::string>{"Abba - Mine"});
    EXPECT_EQ(scan.repairedCount(), 1u);
    // Mending puts the missing ";" before the address and writes the file back, so a second scan
    // finds nothing left to repair.
    EXPECT_EQ(getPhile(root + "O/Old - Timing.kas"), "@AHe;185;anna;http://lyrics.example/c");

    CacheScan again(CacheScan::Kind::UnpostedKaraoke, root, false);
    runToEnd(again);
    EXPECT_EQ(again.repairedCount(), 0u);
}

TEST(CacheScanNames, EntriesTurnUnderscoresBackIntoApostrophes) {
    // scanEntryName drops the folders and the extension and turns "_" back into an apostrophe.
    // searchWords splits on blanks and drops the empty words.
    EXPECT_EQ(scanEntryName("/c/D/Doors - Don_t Stop.txt"), "Doors - Don't Stop");
    EXPECT_EQ(scanEntryName("Intro.kas"), "Intro");
    EXPECT_EQ(searchWords(" a  b "), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace cb
