/*
 * Tests the file helpers, each in its own fresh TempFolder. getPhile reads raw bytes and removes
 * empty files, putPhile replaces a file in place unless it is read-only, and GetAttrX reports the
 * read-only and directory bits. writeFileAtomically applies the requested mode, and Oldness counts
 * whole days since the last change.
 */
#include "app/files.h"

#include <sys/stat.h>

#include <filesystem>
#include <gtest/gtest.h>

#include "app/temp_folder.h"

namespace cb {
namespace {

using test::TempFolder;

TEST(GetPhile, ReadsWholeFileAndDeletesEmptyOnes) {
    TempFolder dir;
    // The explicit length of 15 keeps the embedded NUL and the trailing byte, which a C-string
    // constructor would cut off at the NUL.
    dir.write("song.txt", std::string("line\r\n\0binary\xA0", 15));
    EXPECT_EQ(getPhile(dir.file("song.txt")), std::string("line\r\n\0binary\xA0", 15));

    dir.write("empty.txt", "");
    EXPECT_EQ(getPhile(dir.file("empty.txt")), "");
    // Reading an empty file also deletes it, so both an empty file and a missing one read as "".
    EXPECT_FALSE(fileExists(dir.file("empty.txt")));

    EXPECT_EQ(getPhile(dir.file("missing.txt")), "");
    EXPECT_EQ(getPhile(".txt"), "");
}

TEST(PutPhile, ReplacesContentAtomicallyAndLeavesNoTemporaryFile) {
    TempFolder dir;
    dir.write("song.txt", "a much longer old content");
    putPhile(dir.file("song.txt"), "new");
    EXPECT_EQ(dir.read("song.txt"), "new");
    int entries = 0;
    // Counting every entry in the folder checks that no temporary file was left beside the target.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(PutPhile, NeverOverwritesALockedFile) {
    TempFolder dir;
    dir.write("locked.txt", "keep me");
    ASSERT_TRUE(setReadOnly(dir.file("locked.txt"), true));
    putPhile(dir.file("locked.txt"), "lost");
    EXPECT_EQ(dir.read("locked.txt"), "keep me");
}

TEST(GetAttrX, ReadOnlyBitFollowsOwnerWritePermission) {
    TempFolder dir;
    dir.write("a.txt", "x");
    EXPECT_EQ(GetAttrX(dir.file("a.txt")) & kAttrReadOnly, 0);
    setReadOnly(dir.file("a.txt"), true);
    EXPECT_EQ(GetAttrX(dir.file("a.txt")) & kAttrReadOnly, kAttrReadOnly);
    setReadOnly(dir.file("a.txt"), false);
    EXPECT_EQ(GetAttrX(dir.file("a.txt")) & kAttrReadOnly, 0);
    EXPECT_EQ(GetAttrX(dir.file("missing")), 0);
    EXPECT_EQ(GetAttrX(dir.path()) & kAttrDirectory, kAttrDirectory);
}

TEST(WriteFileAtomically, SetsThePermissionsAskedFor) {
    TempFolder dir;
    ASSERT_TRUE(writeFileAtomically(dir.file("secret.txt"), "pw", 0600));
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("secret.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(writeFileAtomically(dir.file("no/such/folder/x.txt"), "pw"));
}

TEST(Oldness, CountsWholeDaysSinceTheLastChange) {
    TempFolder dir;
    dir.write("kl.dbx", "x");
    auto modified = std::filesystem::last_write_time(dir.file("kl.dbx"));
    // Converting the file time to the system clock makes `now` equal the modification time, so the
    // offsets below give exact day counts.
    auto now = std::chrono::file_clock::to_sys(modified);
    using days = std::chrono::duration<int, std::ratio<86400>>;
    EXPECT_EQ(Oldness(dir.file("kl.dbx"), now), 0);
    EXPECT_EQ(Oldness(dir.file("kl.dbx"), now + days(60)), 60);
    // Partial days are dropped: one second short of 61 days counts as 60.
    EXPECT_EQ(Oldness(dir.file("kl.dbx"), now + days(61) - std::chrono::seconds(1)), 60);
    EXPECT_EQ(Oldness(dir.file("missing"), now + days(5)), 0);
}

}  // namespace
}  // namespace cb
