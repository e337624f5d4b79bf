/*
 * File helpers on POSIX calls. Reads are capped at a byte limit, and getPhile adds a rule that
 * empty files are deleted. Writes go to a uniquely named temporary file in the target's folder,
 * which is synced and then renamed over the target, so readers see either the old content or the
 * new. sweepTemporaryFiles clears such temporaries left behind by an interrupted writer. FileLock
 * holds an exclusive flock for its lifetime. GetAttrX, setReadOnly and Oldness map POSIX mode bits
 * and mtimes onto attribute flags and day counts.
 */
#include "base/files.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace cb {

namespace fs = std::filesystem;

bool fileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool removeFile(const std::string& path) { return !path.empty() && ::unlink(path.c_str()) == 0; }

// Content beyond maxBytes is silently dropped rather than reported. False means only that the open
// failed or a read error occurred.
bool readFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[65536];
    while (out.size() < maxBytes) {
        std::size_t want = std::min(sizeof buffer, maxBytes - out.size());
        std::size_t got = std::fread(buffer, 1, want, f);
        out.append(buffer, got);
        if (got < want) break;
    }
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// A missing path, a folder or any other non-regular file yields an empty string, just as an empty
// file does.
std::string getPhile(const std::string& path, std::size_t maxBytes) {
    if (path == ".txt") return {};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // Empty files are treated as leftovers and deleted, so they never count as saved content.
    if (st.st_size == 0) {
        removeFile(path);
        return {};
    }
    std::string content;
    if (!readFile(path, content, maxBytes)) return {};
    return content;
}

namespace {

// Six characters that no other writer of this moment picks.
std::string uniquePart() {
    static std::atomic<std::uint64_t> counter{0};
    static const std::uint64_t salt = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }();
    // The multiplier is odd, so successive counter values map to distinct 64-bit values within one
    // process. Only the low digits taken below are used, so collisions are possible, and O_EXCL
    // with the retry loop handles them.
    std::uint64_t value = salt ^ (static_cast<std::uint64_t>(::getpid()) << 20) ^
                          (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string part;
    for (int i = 0; i < 6; ++i) {
        part += kAlphabet[value % 36];
        value /= 36;
    }
    return part;
}

// "song.txt" gives ".", "/song.txt" gives "/", and "a/b/c.txt" gives "a/b".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// write() may write fewer bytes than asked, so the loop advances past whatever was written. A
// signal interruption is retried, and any other error fails the whole write.
bool writeAll(int fd, const std::string& content) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& content,
                         unsigned permissions) {
    if (path.empty()) return false;
    const std::string folder = folderOf(path);
    std::string temp;
    int fd = -1;
    // O_EXCL refuses any existing name, a planted link included.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + "/" + std::string(kTemporaryPrefix) + uniquePart() +
               std::string(kTemporaryEnding);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    static_cast<mode_t>(permissions));
        // Only a name clash is worth retrying with a fresh name. Any other open error, such as a
        // missing folder, fails at once.
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    // open() honours the umask; the permissions asked for are what we promise.
    ::fchmod(fd, static_cast<mode_t>(permissions));
    bool ok = writeAll(fd, content);
    // The data must be on disk before the rename makes it visible, or a crash could leave the
    // target empty or partial.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    // The temporary file is removed on any failure, and the target keeps its old content.
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself survives a crash only once the folder is synced.
    if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Only regular, non-symlink files with the temporary prefix and ending, at least minimumAge old,
// are removed. The age check leaves alone files that another writer may still be writing. An
// unreadable folder or entry is skipped without reporting.
void sweepTemporaryFiles(const std::string& folder, std::chrono::seconds minimumAge) {
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporaryEnding)) continue;
        std::error_code entryError;
        if (!entry.is_regular_file(entryError) || entry.is_symlink(entryError)) continue;
        const auto written = entry.last_write_time(entryError);
        if (!entryError && now - written >= minimumAge) fs::remove(entry.path(), entryError);
    }
}

// m_locked stays false if the open fails, or if flock fails for any reason other than a signal.
// The descriptor, if opened, is still closed by the destructor.
FileLock::FileLock(const std::string& path) {
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0) return;
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) return;
    }
    m_locked = true;
}

FileLock::~FileLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
}

// The third argument is ignored: an existing file is always replaced unless it is read-only.
bool putPhile(const std::string& path, const std::string& content, bool /*replace*/) {
    if (path == ".txt") return false;
    if (GetAttrX(path) & kAttrReadOnly) return false;
    return writeFileAtomically(path, content);
}

int GetAttrX(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return 0;
    int bits = 0;
    if (!(st.st_mode & S_IWUSR)) bits |= kAttrReadOnly;
    if (fs::path(path).filename().string().starts_with('.')) bits |= kAttrHidden;
    if (S_ISDIR(st.st_mode)) bits |= kAttrDirectory;
    // Only the low six bits can be returned.
    return bits & 63;
}

bool setReadOnly(const std::string& path, bool readOnly) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    // Making a file read-only clears every write bit, but undoing it restores only the owner's.
    // For example, 0664 becomes 0444 and then 0644.
    mode = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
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
