/*
 * Deletes cached lyrics text files from the cache folder and its direct sub-folders, then removes
 * sub-folders left empty. listFolder lists a folder in full before removeLyricsFiles deletes
 * anything from it. Only the root listing collects sub-folders, so the walk goes one level deep.
 * Every filesystem call reports through an error_code, and a failure only skips that entry.
 */
#include "cache/cache_clearing.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "base/strings.h"

namespace cb {

namespace fs = std::filesystem;

namespace {

// The regular files and real folders of a folder, listed before anything goes;
// symbolic links are left out whatever they point at.
void listFolder(const fs::path& folder, std::vector<fs::path>& files,
                std::vector<fs::path>* folders) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statusError;
        // symlink_status describes the link itself, so a link counts as neither a regular file nor
        // a folder and is skipped.
        const fs::file_status status = it->symlink_status(statusError);
        if (statusError) continue;
        if (fs::is_regular_file(status))
            files.push_back(it->path());
        else if (folders && fs::is_directory(status))
            folders->push_back(it->path());
    }
}

void removeLyricsFiles(const fs::path& folder, ClearCacheResult& result,
                       std::vector<fs::path>* subfolders) {
    std::vector<fs::path> files;
    listFolder(folder, files, subfolders);
    for (const fs::path& file : files) {
        // The check is on the name only and ignores case: "Song.TXT" is removed, while
        // "song.txt.bak" stays.
        if (!endsWithNoCase(file.filename().string(), ".txt")) continue;
        std::error_code ec;
        if (fs::remove(file, ec)) ++result.filesRemoved;
    }
}

}  // namespace

ClearCacheResult clearCache(const std::string& root) {
    ClearCacheResult result;
    if (root.empty()) return result;
    const fs::path rootPath(root);
    std::error_code ec;
    // A cache folder that is itself a link is not walked.
    if (!fs::is_directory(fs::symlink_status(rootPath, ec))) return result;
    std::vector<fs::path> subfolders;
    removeLyricsFiles(rootPath, result, &subfolders);
    for (const fs::path& folder : subfolders) {
        removeLyricsFiles(folder, result, nullptr);
        std::error_code removeError;
        // A folder that still holds other files is left in place; only one found empty is removed
        // and counted.
        if (fs::is_empty(folder, removeError) && !removeError && fs::remove(folder, removeError))
            ++result.foldersRemoved;
    }
    return result;
}

}  // namespace cb
