#pragma once
// Moves every cache file between the two layouts after the SingleDir setting
// changed: all files directly in the cache folder, or one sub-folder per first
// letter. Errors are ignored and the walk goes on; an existing file is never
// overwritten (the moving file then stays where it was).

#include <functional>
#include <string>

namespace cb {

struct ReorganiseResult {
    int moved = 0;
    int kept = 0;  // files left in place: the target existed or the move failed
};

// `root` is the cache folder in use (LyricsCache::cacheRoot()).
// To a single folder: the files of every sub-folder whose name is one or two
// characters long move up, and the emptied sub-folders are removed.
// To letter folders: every file of the root moves into the folder of its
// first letter ("_" for names without " - ", which have no artist).
// `progress`, when given, is told (files handled, files to handle) after each file.
ReorganiseResult reorganiseCache(const std::string& root, bool toSingleDir,
                                 const std::function<void(int, int)>& progress = {});

// Renames `from` to `to` unless `to` exists; the file keeps its permission
// bits (and so its lock). False when nothing moved.
bool moveWithoutReplacing(const std::string& from, const std::string& to);

}  // namespace cb
