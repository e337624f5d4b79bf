/*
 * Tests cover the file helpers. getPhile reads a whole file byte for byte up to kWholeFileCap, and
 * deletes it if it is empty. putPhile and writeFileAtomically replace content so that readers only
 * see a complete old or new file. sweepTemporaryFiles clears out old temporary files, GetAttrX and
 * setReadOnly map owner permissions to attribute bits, and Oldness counts whole days since a
 * change. Every test works inside its own TempFolder.
 */
#include "base/files.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "temp_folder.h"

namespace cb {
namespace {

using test::TempFolder;

TEST(GetPhile, ReadsWholeFileAndDeletesEmptyOnes) {
    TempFolder dir;
    // The explicit length keeps the bytes after the embedded NUL, so the CR LF, NUL and high byte
    // must all come back unchanged.
    dir.write("song.txt", std::string("line\r\n\0binary\xA0", 15));
    EXPECT_EQ(getPhile(dir.file("song.txt")), std::string("line\r\n\0binary\xA0", 15));

    dir.write("empty.txt", "");
    EXPECT_EQ(getPhile(dir.file("empty.txt")), "");
    // Reading an empty file returns "" and removes the file.
    EXPECT_FALSE(fileExists(dir.file("empty.txt")));

    EXPECT_EQ(getPhile(dir.file("missing.txt")), "");
    // A bare extension with no name also reads as empty.
    EXPECT_EQ(getPhile(".txt"), "");
}

TEST(PutPhile, ReplacesContentAtomicallyAndLeavesNoTemporaryFile) {
    TempFolder dir;
    dir.write("song.txt", "a much longer old content");
    putPhile(dir.file("song.txt"), "new");
    EXPECT_EQ(dir.read("song.txt"), "new");
    // Exactly one directory entry afterwards means no temporary file was left beside the target.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

// Links planted where an older version put its temporary file, or in place
// of the file itself, are never written through.
TEST(WriteFileAtomically, NeverWritesThroughAPlantedLink) {
    TempFolder dir;
    dir.write("secret", "untouched");
    // Symlinks to "secret" stand at the temporary name and at the target itself. Writing must
    // replace the link, never follow it.
    std::filesystem::create_symlink(dir.file("secret"), dir.file("settings.txt.tmp~"));
    std::filesystem::create_symlink(dir.file("secret"), dir.file("settings.txt"));
    ASSERT_TRUE(writeFileAtomically(dir.file("settings.txt"), "[ProxyPassword] pw", 0600));
    EXPECT_EQ(dir.read("secret"), "untouched");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("settings.txt")));
    EXPECT_EQ(dir.read("settings.txt"), "[ProxyPassword] pw");
}

// Writers in parallel: a reader only ever sees one writer's whole content.
TEST(WriteFileAtomically, ConcurrentWritersNeverLeaveAnEmptyOrMixedFile) {
    TempFolder dir;
    const std::string path = dir.file("settings.txt");
    // Writers 0 to 8 have one-digit numbers, so every content is 15 + 1 + 4000 = 4016 bytes. Any
    // other size therefore means an empty or truncated read.
    auto content = [](int writer) {
        return "[Login] writer " + std::to_string(writer) + std::string(4000, 'x');
    };
    ASSERT_TRUE(writeFileAtomically(path, content(0)));
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!done) {
            std::string text;
            readFile(path, text);
            // A wrong size or a wrong prefix counts as a torn read.
            if (text.size() != content(0).size() || !text.starts_with("[Login] writer ")) ++bad;
        }
    });
    std::vector<std::thread> writers;
    for (int w = 1; w <= 8; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < 100; ++i) writeFileAtomically(path, content(w));
        });
    for (std::thread& t : writers) t.join();
    // Set only after every writer has joined, so the reader checks the file during all 800 writes.
    done = true;
    reader.join();
    EXPECT_EQ(bad, 0);
    int leftovers = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename() != "settings.txt") ++leftovers;
    EXPECT_EQ(leftovers, 0);
}

TEST(SweepTemporaryFiles, RemovesOnlyOldTemporaryFiles) {
    TempFolder dir;
    dir.write(".cantabox-old111.tmp", "crashed write");
    dir.write(".cantabox-new222.tmp", "a write under way");
    dir.write("settings.txt", "kept");
    dir.write(".cantabox-notes", "kept");
    // Backdating one file by an hour puts it past the 10-minute threshold; the other temporary
    // file is fresh, so it stays.
    std::filesystem::last_write_time(
        dir.file(".cantabox-old111.tmp"),
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    sweepTemporaryFiles(dir.path(), std::chrono::minutes(10));
    EXPECT_FALSE(fileExists(dir.file(".cantabox-old111.tmp")));
    EXPECT_TRUE(fileExists(dir.file(".cantabox-new222.tmp")));
    EXPECT_TRUE(fileExists(dir.file("settings.txt")));
    // A name with the prefix but no ".tmp" ending is kept whatever its age.
    EXPECT_TRUE(fileExists(dir.file(".cantabox-notes")));
}

TEST(GetPhile, ReadsAtMostItsCap) {
    TempFolder dir;
    // 100 bytes over the cap; the read must stop at kWholeFileCap.
    dir.write("huge.txt", std::string(kWholeFileCap + 100, 'a'));
    EXPECT_EQ(getPhile(dir.file("huge.txt")).size(), kWholeFileCap);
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
    // A missing path gives no bits at all.
    EXPECT_EQ(GetAttrX(dir.file("missing")), 0);
    EXPECT_EQ(GetAttrX(dir.path()) & kAttrDirectory, kAttrDirectory);
}

TEST(WriteFileAtomically, SetsThePermissionsAskedFor) {
    TempFolder dir;
    ASSERT_TRUE(writeFileAtomically(dir.file("secret.txt"), "pw", 0600));
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("secret.txt").c_str(), &st), 0);
    // Only the permission bits are compared, and they must be exactly 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A missing parent folder makes the write fail and return false.
    EXPECT_FALSE(writeFileAtomically(dir.file("no/such/folder/x.txt"), "pw"));
}

TEST(Oldness, CountsWholeDaysSinceTheLastChange) {
    TempFolder dir;
    dir.write("kl.dbx", "x");
    auto modified = std::filesystem::last_write_time(dir.file("kl.dbx"));
    // Taking "now" from the file's own modification time makes the day counts exact.
    auto now = std::chrono::file_clock::to_sys(modified);
    using days = std::chrono::duration<int, std::ratio<86400>>;
    EXPECT_EQ(Oldness(dir.file("kl.dbx"), now), 0);
    EXPECT_EQ(Oldness(dir.file("kl.dbx"), now + days(60)), 60);
    // One second short of 61 days still counts 60, so partial days are dropped.
    EXPECT_EQ(Oldness(dir.file("kl.dbx"), now + days(61) - std::chrono::seconds(1)), 60);
    EXPECT_EQ(Oldness(dir.file("missing"), now + days(5)), 0);
}

}  // namespace
}  // namespace cb
