#include "karaoke/karaoke_lines.h"

#include <algorithm>

#include "base/karaoke_codes.h"

namespace cb {

KaraokeLines::KaraokeLines(std::string_view viewText, int filterDigits) {
    // Lyrics use CR LF; a bare LF (text pasted from elsewhere) ends a row too.
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = viewText.find('\n', start);
        std::string_view row = viewText.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        m_lines.emplace_back(row);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // The line end appended before the split leaves an empty last row.
    m_lines.emplace_back();
    m_keys.reserve(m_lines.size());
    for (const std::string& row : m_lines) m_keys.push_back(karaokeLineKey(row, filterDigits));
}

std::optional<RowMatch> findKaraokeRow(const KaraokeLines& lines, int currentLine,
                                       std::string_view key) {
    // Before the first row (-1) up to just out of reach behind the last.
    if (key.empty() || currentLine < -1 || currentLine > lines.count() + kRowsBack)
        return std::nullopt;
    const int lastAhead = std::min(currentLine + kRowsAhead, lines.count() - 1);
    for (int row = std::max(currentLine + 1, 0); row <= lastAhead; ++row) {
        if (!sameLineKey(lines.key(row), key)) continue;
        RowMatch match{row, true, std::nullopt};
        if (row >= kVisibleRowsAbove) match.topRow = row - kVisibleRowsAbove;
        return match;
    }
    for (int row = std::min(currentLine, lines.count() - 1);
         row >= currentLine - kRowsBack && row > 0; --row)
        if (sameLineKey(lines.key(row), key)) return RowMatch{row, false, std::nullopt};
    return std::nullopt;
}

}  // namespace cb
