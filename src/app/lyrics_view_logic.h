#pragma once
// The lyrics view's behaviour without the widget: type-ahead search, stepping
// between its matches, paste, picking the word under the pointer for the
// context menu, the text change rule and the window-drag decision.
// Text is UTF-8 with CR LF line ends; positions and lengths count code points.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/utf8.h"

namespace cb {

class LyricsViewHost;

struct Selection {
    std::size_t start = 0;
    std::size_t length = 0;
    bool operator==(const Selection&) const = default;
};

// Every line end as CR LF (lone LF and lone CR included).
std::string toCrLf(std::string_view text);
// The first `count` code points.
std::string firstCodePoints(std::string_view text, std::size_t count);

// Letters the type-ahead search takes: ASCII letters and the letters of the
// Latin-1, Latin Extended, Greek and Cyrillic blocks. Digits and punctuation
// are not letters.
bool isSearchLetter(char32_t c);
// Lower case for those letters; anything else is returned unchanged.
char32_t lowerLetter(char32_t c);

// True when a character belongs to a word: apostrophe, hyphen, and every code
// point from "A" up except the six between "Z" and "a". An empty string counts
// as part of a word.
bool IsntBreaker(char32_t c);
bool IsntBreaker(std::string_view ch);

// The word around the boundary before code point `index`: the word characters
// just before it and from it onwards.
std::string wordAround(std::string_view text, std::size_t index);

// What the context menu shows for a right click.
struct WordMenu {
    std::string SelectedText;
    bool showExplain = false;
    std::string explainParam;  // first 15 characters of SelectedText
};

// Character codes of the keys that the view treats specially.
inline constexpr char32_t kKeyCtrlA = 1;
inline constexpr char32_t kKeyCtrlC = 3;
inline constexpr char32_t kKeyCtrlV = 22;
inline constexpr char32_t kKeyEscape = 27;

enum class KeyRoute { SelectAll, Copy, KaraokePaste, TypeAhead, Default };
// Who handles a key press, in the view's order: Ctrl+A, Ctrl+C, a "karaoke:"
// clipboard pasted with Ctrl+V, the type-ahead search of a read-only view
// outside karaoke recording, else the text box itself. The clipboard only
// matters for Ctrl+V, so callers may pass it only then.
KeyRoute routeKeyPress(char32_t code, std::string_view clipboard, bool activeControl, bool readOnly,
                       bool recording);

struct TypeAheadResult {
    bool handled = false;             // false: the key is left to the text box
    std::optional<Selection> select;  // selection to make
    int statusText = 0;               // language text for the status panel, 0 for none
    std::string statusParam;          // its %1
    bool flash = false;               // flash the view red: the search failed
};

enum class Arrow { Left, Right };

struct PasteResult {
    std::string text;
    std::size_t caret = 0;
};
// The clipboard text in place of the selection, caret right after it. Works
// whatever the read-only state; clipboard line ends become CR LF.
PasteResult PasteText(std::string_view text, Selection selection, std::string_view clipboard);

// The text change rule: an edit of an editable view starts the autosave timer
// and remembers the song it belongs to.
void applyTextChange(bool readOnly, LyricsViewHost& host);

enum class DragKind { Move, ResizeWidth, ResizeHeight, ResizeBoth };
inline constexpr int kBorderAllowance = 5;  // pixels
// A Shift+left press within the allowance of the view's right or bottom edge
// resizes the window; anywhere else it moves it.
DragKind dragKindAt(int x, int y, int width, int height, int allowance = kBorderAllowance);
// Resizing never makes the window as small as twice the allowance.
inline bool dragSizeAllowed(int size, int allowance = kBorderAllowance) {
    return size > 2 * allowance;
}

// The view's own state: the type-ahead buffer and the context menu's word.
class LyricsViewLogic {
public:
    // A key of a read-only view: letters and space extend the search, Esc ends
    // it, anything else is not handled.
    TypeAheadResult typeAhead(char32_t key, std::string_view text);

    // After Left or Right was released: the previous or next match of the
    // search buffer. `selectionStart` is the selection start once the arrow has
    // moved the caret (one step from the caret, which sits at the end of the
    // current match). Empty when no search is active.
    std::optional<Selection> stepToMatch(Arrow arrow, std::string_view text,
                                         std::size_t selectionStart) const;

    // The context menu's decision for a right click on `word` while `selection`
    // is selected; remembers SelectedText.
    WordMenu ShowWordMenu(std::string_view word, std::string_view selection);

    std::string searchBuffer() const;
    bool searching() const { return !m_buffer.empty(); }
    const std::string& SelectedText() const { return m_selectedText; }

private:
    std::u32string m_buffer;  // lower case
    std::string m_selectedText;
};

}  // namespace cb
