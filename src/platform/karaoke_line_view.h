#pragma once
// The floating one-line karaoke window.
#include <cstdint>
#include <string>

namespace cb {

struct KaraokeLineState {
    std::int32_t innerWidth = 0;   // twips
    std::int32_t innerHeight = 0;  // twips
    bool visible = false;
    std::int32_t alignment = 0;  // 0 left, 1 right, 2 centre
};

class KaraokeLineView {
public:
    virtual ~KaraokeLineView() = default;
    // Position and size in twips, and the line shown.
    virtual void placeKaraokeLine(std::int32_t left, std::int32_t top, std::int32_t width,
                                  std::int32_t height, const std::string& text) = 0;
    virtual void setKaraokeLineAlignment(std::int32_t alignment) = 0;
    virtual void showKaraokeLine(bool visible) = 0;
    virtual KaraokeLineState karaokeLineState() const = 0;
};

}  // namespace cb
