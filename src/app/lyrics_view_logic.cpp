#include "app/lyrics_view_logic.h"

#include <algorithm>

#include "app/lyrics_view_host.h"
#include "base/strings.h"
#include "base/utf8.h"

namespace cb {

namespace {

// A byte that is not valid UTF-8 counts as the code point of its value.
std::u32string decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Step step = decodeUtf8At(text, i);
        out.push_back(step.codePoint);
        i += step.length;
    }
    return out;
}

std::string encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t c : codePoints) appendUtf8(out, c);
    return out;
}

// The text as the type-ahead search compares it: one lower-case code point for
// each code point, so positions stay those of the text.
std::u32string folded(std::string_view text) {
    std::u32string out = decode(text);
    for (char32_t& c : out) c = lowerLetter(c);
    return out;
}

bool between(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

}  // namespace

std::string toCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string firstCodePoints(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) i += decodeUtf8At(text, i).length;
    return std::string(text.substr(0, i));
}

bool isSearchLetter(char32_t c) {
    if (between(c, U'a', U'z') || between(c, U'A', U'Z')) return true;
    if (c < 0xC0) return false;
    // Latin-1 letters and Latin Extended-A/B; the multiplication and division signs are not
    // letters.
    if (c <= 0x24F) return c != 0xD7 && c != 0xF7;
    if (between(c, 0x1E00, 0x1EFF)) return true;  // Latin Extended Additional (Vietnamese, Welsh)
    // Greek letters, with the tonos forms; skips the unassigned and sign code points.
    if (c == 0x386 || between(c, 0x388, 0x3FF))
        return c != 0x38B && c != 0x38D && c != 0x3A2 && c != 0x3F6;
    // Cyrillic letters, without the thousands sign and the combining marks.
    return between(c, 0x400, 0x481) || between(c, 0x48A, 0x52F);
}

char32_t lowerLetter(char32_t c) {
    if (between(c, U'A', U'Z')) return c + 32;
    if (c < 0xC0) return c;
    if (between(c, 0xC0, 0xDE)) return c == 0xD7 ? c : c + 32;
    if (c == 0x130) return U'i';
    if (c == 0x178) return 0xFF;
    // Latin Extended-A pairs upper/lower, even first except in the three runs with odd capitals.
    if (between(c, 0x100, 0x137) || between(c, 0x14A, 0x177)) return (c % 2 == 0) ? c + 1 : c;
    if (between(c, 0x139, 0x148) || between(c, 0x179, 0x17E)) return (c % 2 == 1) ? c + 1 : c;
    if (between(c, 0x1E00, 0x1E95) || between(c, 0x1EA0, 0x1EFF)) return (c % 2 == 0) ? c + 1 : c;
    // Greek.
    if (c == 0x386) return 0x3AC;
    if (between(c, 0x388, 0x38A)) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (between(c, 0x391, 0x3AB) && c != 0x3A2) return c + 32;
    // Cyrillic.
    if (between(c, 0x400, 0x40F)) return c + 80;
    if (between(c, 0x410, 0x42F)) return c + 32;
    if (between(c, 0x460, 0x481) || between(c, 0x48A, 0x4BF) || between(c, 0x4D0, 0x52F))
        return (c % 2 == 0) ? c + 1 : c;
    if (c == 0x4C0) return 0x4CF;
    if (between(c, 0x4C1, 0x4CE)) return (c % 2 == 1) ? c + 1 : c;
    return c;
}

bool IsntBreaker(char32_t c) {
    if (c == U'\'' || c == U'-') return true;
    return c >= U'A' && !between(c, 91, 96);
}

bool IsntBreaker(std::string_view ch) {
    if (ch.empty()) return true;
    return IsntBreaker(decodeUtf8At(ch, 0).codePoint);
}

std::string wordAround(std::string_view text, std::size_t index) {
    const std::u32string chars = decode(text);
    const std::size_t at = std::min(index, chars.size());
    std::size_t first = at;
    while (first > 0 && IsntBreaker(chars[first - 1])) --first;
    std::size_t last = at;
    while (last < chars.size() && IsntBreaker(chars[last])) ++last;
    return encode(std::u32string_view(chars).substr(first, last - first));
}

KeyRoute routeKeyPress(char32_t code, std::string_view clipboard, bool activeControl, bool readOnly,
                       bool recording) {
    if (code == kKeyCtrlA) return activeControl ? KeyRoute::SelectAll : KeyRoute::Default;
    if (code == kKeyCtrlC) return KeyRoute::Copy;
    if (code == kKeyCtrlV && activeControl && startsWithNoCase(clipboard, "karaoke:"))
        return KeyRoute::KaraokePaste;
    if (readOnly && !recording) return KeyRoute::TypeAhead;
    return KeyRoute::Default;
}

PasteResult PasteText(std::string_view text, Selection selection, std::string_view clipboard) {
    const std::u32string chars = decode(text);
    const std::size_t start = std::min(selection.start, chars.size());
    const std::size_t end = std::min(start + selection.length, chars.size());
    const std::string inserted = toCrLf(clipboard);
    const std::u32string_view view(chars);
    PasteResult result;
    result.text = encode(view.substr(0, start)) + inserted + encode(view.substr(end));
    result.caret = start + codePointCount(inserted);
    return result;
}

void applyTextChange(bool readOnly, LyricsViewHost& host) {
    if (readOnly) return;
    host.startSaveTimer();
    host.setEditedSong(host.currentSongTitle());
}

DragKind dragKindAt(int x, int y, int width, int height, int allowance) {
    const bool right = x >= width - allowance;
    const bool bottom = y >= height - allowance;
    if (right && bottom) return DragKind::ResizeBoth;
    if (right) return DragKind::ResizeWidth;
    if (bottom) return DragKind::ResizeHeight;
    return DragKind::Move;
}

TypeAheadResult LyricsViewLogic::typeAhead(char32_t key, std::string_view text) {
    TypeAheadResult result;
    if (key == kKeyEscape) {
        m_buffer.clear();
        result.handled = true;
        // Esc leaves the caret after the first character, nothing selected.
        result.select = Selection{std::min<std::size_t>(1, codePointCount(text)), 0};
        result.statusText = 169;
        return result;
    }
    if (!isSearchLetter(key) && key != U' ') return result;

    result.handled = true;
    m_buffer.push_back(lowerLetter(key));
    const std::u32string haystack = folded(text);
    std::size_t found = haystack.find(m_buffer);
    if (found != std::u32string::npos) {
        result.select = Selection{found, m_buffer.size()};
        result.statusText = 167;
        result.statusParam = encode(m_buffer);
        return result;
    }
    result.statusText = 168;
    result.statusParam = encode(m_buffer);
    result.flash = true;
    m_buffer.pop_back();
    // Back on the previous keystroke's match; with nothing left of the search
    // (or lyrics changed under it) the selection stays where it is.
    if (!m_buffer.empty()) {
        found = haystack.find(m_buffer);
        if (found != std::u32string::npos) result.select = Selection{found, m_buffer.size()};
    }
    return result;
}

std::optional<Selection> LyricsViewLogic::stepToMatch(Arrow arrow, std::string_view text,
                                                      std::size_t selectionStart) const {
    if (m_buffer.empty()) return std::nullopt;
    const std::u32string haystack = folded(text);
    const std::size_t size = haystack.size();
    const std::size_t length = m_buffer.size();
    const std::size_t from = std::min(selectionStart, size);
    std::size_t found = std::u32string::npos;
    if (arrow == Arrow::Right) {
        found = haystack.find(m_buffer, from);
    } else {
        found = std::u32string_view(haystack).substr(0, from).rfind(m_buffer);
    }
    if (found != std::u32string::npos) return Selection{found, length};

    // No other match: back onto the one the arrow just left. In 1-based terms
    // the position is start - length (+2 for Left), selected from position - 1.
    // The start may lie past the end: Right from the last match of the text.
    const long position = static_cast<long>(selectionStart) - static_cast<long>(length) +
                          (arrow == Arrow::Left ? 2 : 0);
    const std::size_t start =
        static_cast<std::size_t>(std::clamp(position - 1, 0L, static_cast<long>(size)));
    return Selection{start, std::min(length, size - start)};
}

WordMenu LyricsViewLogic::ShowWordMenu(std::string_view word, std::string_view selection) {
    m_selectedText = std::string(word.empty() || !selection.empty() ? selection : word);
    WordMenu menu;
    menu.SelectedText = m_selectedText;
    if (!m_selectedText.empty() && split(m_selectedText, " ").size() <= 2) {
        menu.showExplain = true;
        menu.explainParam = firstCodePoints(m_selectedText, 15);
    }
    return menu;
}

std::string LyricsViewLogic::searchBuffer() const { return encode(m_buffer); }

}  // namespace cb
