#pragma once
// "Clear cache": removes the cached lyrics and nothing else.

#include <string>

namespace cb {

struct ClearCacheResult {
    int filesRemoved = 0;
    int foldersRemoved = 0;
};

// Removes every "*.txt" file (any case) directly in `root` and in each of its
// sub-folders, then each sub-folder left empty. Other files (karaoke timings,
// anything the user put there) stay. Symbolic links are neither followed nor
// removed, so nothing outside the cache folder is touched; the cache folder
// itself stays. Errors are ignored and the walk goes on.
ClearCacheResult clearCache(const std::string& root);

}  // namespace cb
