#pragma once

#include <string>

namespace cb {

// The song key as the cache sees it: the file-name artist and song of the
// title normaliser ("" artist when the title has none).
struct SongKey {
    std::string artist;
    std::string song;
};

}  // namespace cb
