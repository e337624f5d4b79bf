/*
 * Whole-file helpers built on POSIX calls, where each failure becomes "", false or 0. Reads go
 * through readFile, which is capped by maxBytes, and writes go through writeFileAtomically: a
 * temporary file is filled and synced, then renamed over the target. putPhile adds the ".txt" and
 * read-only checks on top of that.
 */
#include "app/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>

namespace cb {

namespace fs = std::filesystem;

bool fileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool removeFile(const std::string& path) {
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool readFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[65536];
    while (out.size() < maxBytes) {
        // The read is chunked by the 64 KiB buffer: with maxBytes 100000, the first read asks for
        // 65536 bytes and the second for 34464.
        std::size_t want = std::min(sizeof buffer, maxBytes - out.size());
        std::size_t got = std::fread(buffer, 1, want, f);
        out.append(buffer, got);
        // A short read means end of file or an error, and ferror below tells them apart; `out`
        // keeps whatever was read either way.
        if (got < want) break;
    }
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

std::string getPhile(const std::string& path) {
    if (path == ".txt") return {};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    if (st.st_size == 0) {
        // An existing empty regular file is removed, and "" is returned as for a missing file.
        removeFile(path);
        return {};
    }
    std::string content;
    if (!readFile(path, content)) return {};
    return content;
}

bool writeFileAtomically(const std::string& path, const std::string& content,
                         unsigned permissions) {
    if (path.empty()) return false;
    std::string temp = path + std::string(kWriteTemporarySuffix);
    // O_TRUNC clears a temporary file left over from an earlier failed write.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                    static_cast<mode_t>(permissions));
    if (fd < 0) return false;
    // open() honours the umask; the permissions asked for are what we promise.
    ::fchmod(fd, static_cast<mode_t>(permissions));
    const char* data = content.data();
    std::size_t left = content.size();
    bool ok = true;
    while (left > 0) {
        // write may write less than asked, so the loop moves on by n and retries calls cut short
        // by EINTR.
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data is synced before the rename, so the target name never points to unwritten data.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

void putPhile(const std::string& path, const std::string& content, bool /*replace*/) {
    if (path == ".txt") return;
    if (GetAttrX(path) & kAttrReadOnly) return;
    // Its result is ignored, so a failed write stays silent; when it fails, the old file is kept.
    writeFileAtomically(path, content);
}

int GetAttrX(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return 0;
    int bits = 0;
    // This is judged on the owner's write bit only, not on whether the process may write.
    if (!(st.st_mode & S_IWUSR)) bits |= kAttrReadOnly;
    if (fs::path(path).filename().string().starts_with('.')) bits |= kAttrHidden;
    if (S_ISDIR(st.st_mode)) bits |= kAttrDirectory;
    return bits & 63;
}

bool setReadOnly(const std::string& path, bool readOnly) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    // Setting read-only clears all three write bits, but clearing it restores only the owner's.
    mode = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH))
                    : (mode | S_IWUSR);
    return ::chmod(path.c_str(), mode) == 0;
}

int Oldness(const std::string& path, std::chrono::system_clock::time_point now) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return 0;
    auto modified = std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec) +
                    std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    auto age = std::chrono::duration<double, std::ratio<86400>>(now - modified).count();
    // The integer part, as the day count of a date difference.
    return static_cast<int>(age);
}

}  // namespace cb
