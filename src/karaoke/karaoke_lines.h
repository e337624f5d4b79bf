#pragma once
// The karaoke list: the lyrics view's text one line per row, each with its
// line key, and the search that finds the row a record belongs to. Playback
// and the timed-lyrics import share the search, so an imported timing plays
// back the way it was matched.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// Rows ahead of the current line a record may belong to, and rows back
// (the current line included) when none ahead does.
inline constexpr int kRowsAhead = 5;
inline constexpr int kRowsBack = 3;
// A found row from this index on is scrolled to the fourth visible place.
inline constexpr int kVisibleRowsAbove = 3;

class KaraokeLines {
public:
    KaraokeLines() = default;
    // The view's text split at its line ends after one line end is appended,
    // so the list always ends with an empty row (as the karaoke list shows
    // it). Keys follow the digit-filter setting.
    KaraokeLines(std::string_view viewText, int filterDigits);

    int count() const { return static_cast<int>(m_lines.size()); }
    bool contains(int row) const { return row >= 0 && row < count(); }
    // Rows that hold the lyrics: every row but the empty one appended.
    int lyricsRows() const { return count() > 0 ? count() - 1 : 0; }
    const std::string& line(int row) const { return m_lines[static_cast<std::size_t>(row)]; }
    // The row's line key: two bytes, or empty when the row never gets a record.
    std::string_view key(int row) const { return m_keys[static_cast<std::size_t>(row)]; }

private:
    std::vector<std::string> m_lines;
    std::vector<std::string> m_keys;
};

struct RowMatch {
    int row = -1;
    bool ahead = false;  // found ahead of the current line
    // The list's new top row: a row found ahead at index 3 or more becomes
    // the fourth visible row.
    std::optional<int> topRow;
};

// The row of a record with `key`, searched from `currentLine` (-1 before the
// first row): the first row of currentLine + 1 .. currentLine + 5 whose key
// equals it without regard to case; otherwise the first of currentLine down
// to currentLine - 3 with an index above 0; nullopt when neither holds one.
// Never allocates.
std::optional<RowMatch> findKaraokeRow(const KaraokeLines& lines, int currentLine,
                                       std::string_view key);

}  // namespace cb
