#pragma once
// The floating one-line karaoke window, and the karaoke list over the lyrics
// view with its timing adjuster.

#include <cstdint>
#include <string>
#include <vector>

namespace cb {

struct KaraokeLineState {
    std::int32_t left = 0, top = 0;  // twips
    std::int32_t innerWidth = 0;     // twips
    std::int32_t innerHeight = 0;    // twips
    bool visible = false;
    std::int32_t alignment = 0;  // 0 left, 1 right, 2 centre
};

class KaraokeLineView {
public:
    virtual ~KaraokeLineView() = default;
    // Position and size in twips, and the line shown.
    virtual void placeKaraokeLine(std::int32_t left, std::int32_t top, std::int32_t width,
                                  std::int32_t height, const std::string& text) = 0;
    virtual void setKaraokeLineText(const std::string& text) = 0;
    virtual void setKaraokeLineAlignment(std::int32_t alignment) = 0;
    // The toolbar button and the menu entry that toggle it follow.
    virtual void showKaraokeLine(bool visible) = 0;
    // The alert picture: karaoke for the song is on the service.
    virtual void setKaraokeAlert(bool shown) = 0;
    virtual KaraokeLineState karaokeLineState() const = 0;
};

// The karaoke list (one row per lyrics line) that covers the lyrics view while
// a karaoke is shown, and the adjuster below it.
class KaraokeListView {
public:
    virtual ~KaraokeListView() = default;
    virtual void setKaraokeLines(const std::vector<std::string>& lines) = 0;
    virtual void showKaraokePanel(bool shown) = 0;
    // Selects a row (-1: none) and, when topRow >= 0, scrolls it to the top.
    virtual void selectKaraokeRow(int row, int topRow) = 0;
    virtual int karaokeRow() const = 0;
    virtual void focusKaraokeList() = 0;
    // Karaoke recording mode: the instructions under the list, the toolbar toggle.
    virtual void setRecordingMode(bool on) = 0;
    virtual void showAdjuster(bool shown) = 0;
    virtual void setAdjusterValue(int value) = 0;
};

}  // namespace cb
