/*
 * Tests reorganiseCache, which moves cached files between one-character subfolders and the single
 * cache root in either direction. It reports how many files it moved and how many it kept in
 * place. Each test builds a tree under a TempFolder with put, runs the move and compares the whole
 * tree, paths and contents, through tree. The last test checks through LyricsCache that an entry
 * and its lock still resolve after each change of layout.
 */
#include "cache/cache_reorganiser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "base/files.h"
#include "cache/lyrics_cache.h"
#include "settings/options.h"
#include "temp_folder.h"

namespace cb {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Every file under the folder as "relative path=content".
std::set<std::string> tree(const std::string& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Directories are skipped, so emptied or removed folders show up only through the
        // fs::exists checks.
        if (entry.is_directory()) continue;
        files.insert(fs::relative(entry.path(), root).string() + "=" + getPhile(entry.path()));
    }
    return files;
}

void put(const std::string& path, const std::string& content) {
    // Parent folders are created first, since letter folders do not exist yet in a fresh tree.
    fs::create_directories(fs::path(path).parent_path());
    putPhile(path, content);
}

TEST(CacheReorganise, LetterFoldersIntoOneFolder) {
    TempFolder dir;
    const std::string root = dir.path() + "/";
    put(root + "B/Beatles - Help.txt", "help");
    put(root + "B/Beatles - Help.kas", "timing");
    put(root + "_/Intro.txt", "intro");
    put(root +
            "\xC3\x89/\xC3\x89"
            "dith - Non.txt",
        "non");
    // Its name is longer than one character, so it is not a letter folder and stays where it is.
    put(root + "Long/Keep - Me.txt", "not a letter folder");

    // true asks for the single-folder layout. All four files in one-character folders move up, and
    // the folders they leave empty are removed.
    ReorganiseResult result = reorganiseCache(root, true);

    EXPECT_EQ(result.moved, 4);
    EXPECT_EQ(result.kept, 0);
    EXPECT_EQ(tree(root), (std::set<std::string>{"Beatles - Help.txt=help",
                                                 "Beatles - Help.kas=timing", "Intro.txt=intro",
                                                 "\xC3\x89"
                                                 "dith - Non.txt=non",
                                                 "Long/Keep - Me.txt=not a letter folder"}));
    EXPECT_FALSE(fs::exists(root + "B"));
    EXPECT_FALSE(fs::exists(root + "_"));
}

TEST(CacheReorganise, OneFolderIntoLetterFolders) {
    TempFolder dir;
    const std::string root = dir.path() + "/";
    put(root + "Beatles - Help.txt", "help");
    put(root + "beatles - Yesterday.txt", "yesterday");
    put(root + "Intro.txt", "intro");
    put(root +
            "\xC3\xA9"
            "dith - Non.txt",
        "non");
    put(root + ".38 Special - Caught Up.txt", "caught");

    // Files go to a folder named by their first character in upper case. A name starting with a
    // lower-case letter joins the upper-case folder, including the two-byte letter. A name
    // starting with "." goes to "_", and so does "Intro.txt", which has no " - ".
    ReorganiseResult result = reorganiseCache(root, false);

    EXPECT_EQ(result.moved, 5);
    EXPECT_EQ(tree(root),
              (std::set<std::string>{"B/Beatles - Help.txt=help",
                                     "B/beatles - Yesterday.txt=yesterday", "_/Intro.txt=intro",
                                     "\xC3\x89/\xC3\xA9"
                                     "dith - Non.txt=non",
                                     "_/.38 Special - Caught Up.txt=caught"}));
}

TEST(CacheReorganise, NeverOverwritesAnExistingFile) {
    TempFolder dir;
    const std::string root = dir.path() + "/";
    put(root + "A/Abba - Sos.txt", "in the letter folder");
    put(root + "Abba - Sos.txt", "in the root");
    put(root + "A/Abba - Waterloo.txt", "waterloo");

    // The root already holds a file with the first name, so that file stays in its letter folder
    // and counts as kept; only the other file moves.
    ReorganiseResult toSingle = reorganiseCache(root, true);
    EXPECT_EQ(toSingle.moved, 1);
    EXPECT_EQ(toSingle.kept, 1);
    // The folder still holding a file stays.
    EXPECT_EQ(tree(root), (std::set<std::string>{"Abba - Sos.txt=in the root",
                                                 "A/Abba - Sos.txt=in the letter folder",
                                                 "Abba - Waterloo.txt=waterloo"}));

    // Going back, the root copy would land on the file still in "A", so again one file moves and
    // one is kept.
    ReorganiseResult toLetters = reorganiseCache(root, false);
    EXPECT_EQ(toLetters.moved, 1);
    EXPECT_EQ(toLetters.kept, 1);
    EXPECT_EQ(tree(root), (std::set<std::string>{"Abba - Sos.txt=in the root",
                                                 "A/Abba - Sos.txt=in the letter folder",
                                                 "A/Abba - Waterloo.txt=waterloo"}));
}

TEST(CacheReorganise, UsesALetterFolderThatDiffersInCaseOnly) {
    TempFolder dir;
    const std::string root = dir.path() + "/";
    put(root + "a/Abba - Old.txt", "old");
    put(root + "Abba - New.txt", "new");
    // The existing lower-case "a" folder is used, and no "A" folder is made beside it.
    reorganiseCache(root, false);
    EXPECT_EQ(tree(root), (std::set<std::string>{"a/Abba - Old.txt=old", "a/Abba - New.txt=new"}));
}

TEST(CacheReorganise, MissingCacheFolderDoesNothing) {
    TempFolder dir;
    // A missing root gives zero counts and is not created.
    ReorganiseResult result = reorganiseCache(dir.path() + "/absent/", false);
    EXPECT_EQ(result.moved + result.kept, 0);
    EXPECT_FALSE(fs::exists(dir.path() + "/absent"));
}

TEST(CacheReorganise, EntriesStayFoundAndLockedAcrossBothLayouts) {
    TempFolder dir;
    Options options;
    options.CachePath = dir.path() + "/lyrics";
    LyricsCache cache(options, dir.path());
    const SongKey song{"Guns N' Roses", "Don't Cry"};
    cache.saveDownloaded(song, "lyrics");
    ASSERT_TRUE(cache.setLocked(song, true));

    // The layout changes three times. Before each read, options.SingleDir is set to the layout
    // just produced, and the lock set above must still hold after each move.
    for (bool singleDir : {true, false, true}) {
        reorganiseCache(cache.cacheRoot(), singleDir);
        options.SingleDir = singleDir;
        // Shows the path the cache expects if a check below fails.
        SCOPED_TRACE(cache.SongFileName(song, "txt"));
        CachedLyrics entry = cache.readEntry(song, std::chrono::system_clock::now());
        EXPECT_EQ(entry.lookup, CacheLookup::Hit);
        EXPECT_EQ(entry.text, "lyrics");
        EXPECT_TRUE(cache.isLocked(song));
    }
}

}  // namespace
}  // namespace cb
