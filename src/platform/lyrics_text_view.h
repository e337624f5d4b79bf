#pragma once
// The lyrics view as the core sees it: its text (CR LF line ends), selection,
// reading direction, font and colours.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace cb {

// The lyrics view's font and colours; empty members leave the design value.
struct Appearance {
    std::optional<std::string> fontName;
    std::optional<float> fontSize;
    std::optional<std::int32_t> fontColor;
    std::optional<std::int32_t> background;
};

class LyricsTextView {
public:
    virtual ~LyricsTextView() = default;
    virtual void setLyricsText(const std::string& text) = 0;
    virtual std::string lyricsText() const = 0;
    virtual void setLyricsReadOnly(bool readOnly) = 0;
    // Selects code points [start, start + length) of the lyrics.
    virtual void selectLyrics(std::size_t start, std::size_t length) = 0;
    // The lyrics font's character set and the view's reading direction.
    virtual void setDisplayCharset(int charset, bool rightToLeft) = 0;
    virtual void setLyricsDropEnabled(bool enabled) = 0;
    virtual void applyAppearance(const Appearance& appearance) = 0;
    virtual Appearance appearance() const = 0;
};

}  // namespace cb
