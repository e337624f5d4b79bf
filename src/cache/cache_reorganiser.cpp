#include "cache/cache_reorganiser.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/utf8.h"
#include "cache/song_file_name.h"

namespace cb {

namespace fs = std::filesystem;

namespace {

// The entries of a folder, listed before anything moves so the walk never
// sees its own changes.
std::vector<fs::directory_entry> listFolder(const std::string& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    return entries;
}

bool isFolder(const fs::directory_entry& entry) {
    std::error_code ec;
    // A link to a folder is not one of ours to walk into.
    return entry.is_directory(ec) && !entry.is_symlink(ec);
}

void count(ReorganiseResult& result, bool moved) {
    if (moved)
        ++result.moved;
    else
        ++result.kept;
}

}  // namespace

bool moveWithoutReplacing(const std::string& from, const std::string& to) {
    // A hard link refuses an existing target atomically; the old name then goes.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return true;
        ::unlink(to.c_str());
        return false;
    }
    if (errno == EEXIST) return false;
    // File systems without hard links: check, then rename.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

ReorganiseResult reorganiseCache(const std::string& rootPath, bool toSingleDir,
                                 const std::function<void(int, int)>& progress) {
    ReorganiseResult result;
    std::string root = rootPath;
    if (root.empty()) return result;
    if (!root.ends_with('/')) root += '/';

    // Every move is listed first, so the progress knows its total.
    struct Move {
        std::string from;
        std::string to;
        std::string letterFolder;  // created before the move; empty: none
    };
    std::vector<Move> moves;
    std::vector<std::string> emptiedFolders;
    if (toSingleDir) {
        for (const auto& sub : listFolder(root)) {
            std::string name = sub.path().filename().string();
            if (!isFolder(sub) || codePointCount(name) > 2) continue;
            for (const auto& file : listFolder(root + name)) {
                if (isFolder(file)) continue;
                std::string fileName = file.path().filename().string();
                moves.push_back({(fs::path(root) / name / fileName).string(), root + fileName, {}});
            }
            emptiedFolders.push_back(root + name);
        }
    } else {
        for (const auto& file : listFolder(root)) {
            if (isFolder(file)) continue;
            std::string fileName = file.path().filename().string();
            std::string letter =
                fileName.find(" - ") == std::string::npos ? "_" : cacheLetter(fileName);
            std::string folder = subfolderNoCase(root, letter);
            moves.push_back({root + fileName, (fs::path(folder) / fileName).string(), folder});
        }
    }
    const int total = static_cast<int>(moves.size());
    int done = 0;
    for (const Move& move : moves) {
        std::error_code ec;
        if (!move.letterFolder.empty()) fs::create_directory(move.letterFolder, ec);
        count(result, moveWithoutReplacing(move.from, move.to));
        if (progress) progress(++done, total);
    }
    for (const std::string& folder : emptiedFolders) {
        std::error_code ec;
        fs::remove(folder, ec);  // stays when not empty
    }
    return result;
}

}  // namespace cb
