#pragma once
// Whole-file helpers. Failures are swallowed: callers get "" or false.

#include <chrono>
#include <string>
#include <string_view>

namespace cb {

// Writes go to the file name + this suffix first, then are renamed; the
// temporary name must fit the file system's name limit as well.
inline constexpr std::string_view kWriteTemporarySuffix = ".tmp~";

inline constexpr int kAttrReadOnly = 1;  // bit 0: a locked lyrics file
inline constexpr int kAttrHidden = 2;
inline constexpr int kAttrDirectory = 16;

// Whole content, or "" when the path is exactly ".txt", missing or unreadable.
// An existing empty file is deleted: empty files are never kept.
std::string getPhile(const std::string& path);

// Writes content as the whole file through a temporary file and a rename, so a
// crash never leaves half a file. A read-only file is left alone (as the
// platform that introduced the lock bit refused to overwrite it). Does nothing
// for the path ".txt". `replace` is kept for callers; every write replaces.
void putPhile(const std::string& path, const std::string& content, bool replace = true);

// Temporary file + rename with the given permission bits (0600 for files with
// account data). Returns false on any error, leaving the old file in place.
bool writeFileAtomically(const std::string& path, const std::string& content,
                         unsigned permissions = 0644);

// Attribute bits masked with 63, 0 when the path does not exist. Read-only is
// "the owner may not write", judged on the mode bits so it holds for root too.
int GetAttrX(const std::string& path);
bool setReadOnly(const std::string& path, bool readOnly);

// Whole days between the file's modification time and `now`; 0 when missing.
int Oldness(const std::string& path,
            std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

bool fileExists(const std::string& path);
bool removeFile(const std::string& path);
// Reads at most maxBytes; false when the file cannot be opened.
bool readFile(const std::string& path, std::string& out, std::size_t maxBytes = SIZE_MAX);

}  // namespace cb
