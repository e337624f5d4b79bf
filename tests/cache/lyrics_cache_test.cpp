/*
 * Tests LyricsCache entries for one song: reading with the staleness rule, saving downloads,
 * locking through the read-only bit, clearing, autosaving edited text and storing under another
 * song. CacheEntryTest gives each test a fresh folder, options and cache. Its helpers write the
 * entry file directly, set the clock relative to the file's write time and check the read-only
 * bit. Parameterised tables cover staleness and autosave, and plain fixture tests cover the rest.
 */
#include "cache/lyrics_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/files.h"
#include "base/lyrics_file.h"
#include "case_name.h"
#include "temp_folder.h"

namespace cb {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

const SongKey kSong{"Artist", "Song"};
// It has no filter name, so its footer says "No filter used"; kFiltered names the filter "site".
const std::string kUnfiltered = buildCachedLyrics("Lyrics", "http://127.0.0.1/u.html", "");
const std::string kFiltered = buildCachedLyrics("Lyrics", "http://127.0.0.1/f.html", "site");

class CacheEntryTest : public testing::Test {
protected:
    CacheEntryTest() {
        // CachePath is set in the body, after m_cache was built, and the song's path is read from
        // the cache only afterwards.
        m_options.CachePath = m_dir.path() + "/lyrics";
        m_path = m_cache.SongFileName(kSong, "txt");
    }

    // A minute past `days` whole days after the entry was last written.
    std::chrono::system_clock::time_point daysLater(int days) const {
        // The base is the file's own modification time, so a case's days count from when write()
        // ran and not from a fixed date.
        auto written = std::chrono::file_clock::to_sys(fs::last_write_time(m_path));
        return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            written + std::chrono::days(days) + std::chrono::minutes(1));
    }

    void write(const std::string& content) const {
        // Writes raw bytes that replace the file, going round the cache so a test can set up any
        // content.
        std::ofstream(m_path, std::ios::binary) << content;
    }

    bool readOnlyOnDisk() const {
        struct stat st {};
        // Locked means the owner's write bit is clear.
        return ::stat(m_path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
    }

    TempFolder m_dir;
    Options m_options;
    // It is declared after m_dir and m_options, so both exist when its initialiser passes them in.
    LyricsCache m_cache{m_options, m_dir.path()};
    std::string m_path;
};

// ---- Reading an entry --------------------------------------------------------

struct ReadCase {
    const char* name;
    std::string content;
    int days;
    // reCheck sets Options::ReCheck, and days is counted from the file's write time plus one
    // minute.
    bool reCheck;
    CacheLookup expected;
};

class CacheReadTest : public CacheEntryTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(CacheReadTest, AppliesTheStalenessRule) {
    write(GetParam().content);
    m_options.ReCheck = GetParam().reCheck;
    CachedLyrics entry = m_cache.readEntry(kSong, daysLater(GetParam().days));
    EXPECT_EQ(entry.lookup, GetParam().expected);
    EXPECT_EQ(entry.path, m_path);
    if (entry.lookup == CacheLookup::Hit) {
        EXPECT_EQ(entry.text, GetParam().content);
        EXPECT_EQ(entry.date, std::chrono::file_clock::to_sys(fs::last_write_time(m_path)));
    }
}

// Unfiltered text is a hit at 6 days and stale at 7 while ReCheck is on. Filtered text, the
// cleared marker and unfiltered text ending in the marker stay hits even after 3000 days.
INSTANTIATE_TEST_SUITE_P(
    Cache, CacheReadTest,
    testing::Values(
        ReadCase{"FreshUnfilteredIsAHit", kUnfiltered, 6, true, CacheLookup::Hit},
        ReadCase{"UnfilteredStaleAfterSevenDays", kUnfiltered, 7, true, CacheLookup::Stale},
        ReadCase{"UnfilteredKeptWithoutReCheck", kUnfiltered, 300, false, CacheLookup::Hit},
        ReadCase{"FilteredNeverStale", kFiltered, 3000, true, CacheLookup::Hit},
        ReadCase{"ClearedNeverStale", std::string(kClearedMarker), 3000, true, CacheLookup::Hit},
        ReadCase{"ClearedAfterUnfilteredText", "x\r\n* No filter used\xC2\xA0", 3000, true,
                 CacheLookup::Hit}),
    test::CaseName());

TEST_F(CacheEntryTest, EmptyFileIsDeletedAndMissed) {
    write("");
    ASSERT_TRUE(fileExists(m_path));
    // An empty entry file counts as no entry and is deleted by the read itself.
    EXPECT_EQ(m_cache.readEntry(kSong, std::chrono::system_clock::now()).lookup, CacheLookup::Miss);
    EXPECT_FALSE(fileExists(m_path));
}

TEST_F(CacheEntryTest, MissingFileIsMissed) {
    CachedLyrics entry = m_cache.readEntry(kSong, std::chrono::system_clock::now());
    EXPECT_EQ(entry.lookup, CacheLookup::Miss);
    EXPECT_EQ(entry.text, "");
}

TEST_F(CacheEntryTest, OldSingleByteFileIsReadAsUtf8) {
    // The text ends in a 0xA0 byte. Once the single-byte text is converted, that byte becomes the
    // UTF-8 no-break space, so the entry still counts as cleared.
    write("Caf\xE9\xA0");
    CachedLyrics entry = m_cache.readEntry(kSong, std::chrono::system_clock::now());
    EXPECT_EQ(entry.lookup, CacheLookup::Hit);
    EXPECT_EQ(entry.text, "Caf\xC3\xA9\xC2\xA0");
    EXPECT_TRUE(isCleared(entry.text));
}

// ---- Saving downloads and locking ---------------------------------------------

TEST_F(CacheEntryTest, SavesDownloadedLyrics) {
    // The old text is longer than the new one, so the check below also shows that no tail of it is
    // left.
    write("old and longer than the new text");
    CacheWrite saved = m_cache.saveDownloaded(kSong, kFiltered);
    EXPECT_FALSE(saved.locked);
    EXPECT_EQ(saved.text, kFiltered);
    EXPECT_EQ(getPhile(m_path), kFiltered);
}

TEST_F(CacheEntryTest, LockedFileIsNeverOverwrittenAndShownInstead) {
    write("My own lyrics");
    ASSERT_TRUE(m_cache.setLocked(kSong, true));

    // A locked file is kept, and its own text comes back flagged as locked for display.
    CacheWrite saved = m_cache.saveDownloaded(kSong, kFiltered);
    EXPECT_TRUE(saved.locked);
    EXPECT_EQ(saved.text, "My own lyrics");

    // Clearing a locked entry writes nothing and returns empty text.
    CacheWrite cleared = m_cache.clear(kSong);
    EXPECT_TRUE(cleared.locked);
    EXPECT_EQ(cleared.text, "");

    CacheWrite edited = m_cache.autosave(kSong, "Edited", "");
    EXPECT_TRUE(edited.locked);
    // storeLyrics reports false when the target is locked.
    EXPECT_FALSE(m_cache.storeLyrics(kSong, "Other song's lyrics"));

    EXPECT_EQ(getPhile(m_path), "My own lyrics");
}

TEST_F(CacheEntryTest, LockIsTheReadOnlyBitAndSurvivesARestart) {
    write(kFiltered);
    EXPECT_FALSE(m_cache.isLocked(kSong));
    EXPECT_TRUE(m_cache.setLocked(kSong, true));
    EXPECT_TRUE(readOnlyOnDisk());

    LyricsCache restarted(m_options, m_dir.path());
    EXPECT_TRUE(restarted.isLocked(kSong));
    // The return value is the new lock state, which is false after release.
    EXPECT_FALSE(restarted.setLocked(kSong, false));
    EXPECT_FALSE(readOnlyOnDisk());
    EXPECT_EQ(getPhile(m_path), kFiltered);
}

TEST_F(CacheEntryTest, LockWithoutAFileStaysReleased) {
    // There is no file to lock, so the call returns false and creates none.
    EXPECT_FALSE(m_cache.setLocked(kSong, true));
    EXPECT_FALSE(fileExists(m_path));
}

// ---- Clearing ---------------------------------------------------------------------

TEST_F(CacheEntryTest, ClearingWritesTheMarkerOnly) {
    write(kUnfiltered);
    CacheWrite cleared = m_cache.clear(kSong);
    EXPECT_FALSE(cleared.locked);
    // The marker is the UTF-8 no-break space alone.
    EXPECT_EQ(cleared.text, "\xC2\xA0");
    EXPECT_EQ(getPhile(m_path), "\xC2\xA0");
    // A cleared entry stops searches: it is a hit forever.
    m_options.ReCheck = true;
    EXPECT_EQ(m_cache.readEntry(kSong, daysLater(1000)).lookup, CacheLookup::Hit);
}

// ---- Autosave of edited lyrics -------------------------------------------------------

struct AutosaveCase {
    const char* name;
    std::string onDisk;  // "" for no file
    std::string viewText;
    // header is text taken off the start of the view text before saving, and only when the view
    // text starts with it.
    std::string header;
    std::string expected;
};

class CacheAutosaveTest : public CacheEntryTest,
                          public testing::WithParamInterface<AutosaveCase> {};

TEST_P(CacheAutosaveTest, WritesTheTextWithTheOldFooter) {
    if (!GetParam().onDisk.empty()) write(GetParam().onDisk);
    CacheWrite saved = m_cache.autosave(kSong, GetParam().viewText, GetParam().header);
    EXPECT_FALSE(saved.locked);
    EXPECT_EQ(saved.text, GetParam().expected);
    EXPECT_EQ(getPhile(m_path), GetParam().expected);
}

// The footer, from the dashed line on, is copied from the file on disk and placed after the new
// text. A file without a footer, or without a file at all, gives the bare text. A footer whose
// wording differs in case is not recognised and is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cache, CacheAutosaveTest,
    testing::Values(AutosaveCase{"NoFileWritesBareText", "", "Typed", "", "Typed"},
                    AutosaveCase{"NoFooterWritesBareText", "Old text", "New text", "", "New text"},
                    AutosaveCase{"FooterKept", kFiltered, "Fixed lyrics", "",
                                 "Fixed lyrics\r\n----------------\r\n* Downloaded from: "
                                 "http://127.0.0.1/f.html\r\n* [site] filter used"},
                    AutosaveCase{"CompactHeaderDropped", kUnfiltered, "Artist - Song\r\n\r\nFixed",
                                 "Artist - Song\r\n\r\n",
                                 "Fixed\r\n----------------\r\n* Downloaded from: "
                                 "http://127.0.0.1/u.html\r\n* No filter used"},
                    AutosaveCase{"HeaderElsewhereKept", "", "Fixed\r\nArtist - Song\r\n\r\n",
                                 "Artist - Song\r\n\r\n", "Fixed\r\nArtist - Song\r\n\r\n"},
                    // A footer in another case is not one the program wrote: not kept.
                    AutosaveCase{
                        "LowerCaseFooterNotKept",
                        "x\r\n----------------\r\n* downloaded from: y\r\n* No filter used",
                        "Fixed", "", "Fixed"}),
    test::CaseName());

// ---- Rename-on-change --------------------------------------------------------------

TEST_F(CacheEntryTest, StoresLyricsUnderAnotherSong) {
    const SongKey original{"Player", "Title"};
    EXPECT_TRUE(m_cache.storeLyrics(original, kFiltered));
    EXPECT_EQ(getPhile(m_cache.SongFileName(original, "txt")), kFiltered);
    // Empty text stores nothing, returns false and leaves no file for the song.
    EXPECT_FALSE(m_cache.storeLyrics(kSong, ""));
    EXPECT_FALSE(fileExists(m_path));
}

}  // namespace
}  // namespace cb
