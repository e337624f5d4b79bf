#pragma once
// Where the sung line goes once playback reaches it (`ShowKarLine`): the
// line window's label; "lyrline.txt" in the program folder, for other
// programs, when SaveCurrent is 1; and the visualiser, as a two-line message
// when the text is long, while its output is on.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cb {

inline constexpr const char* kCurrentLineFileName = "lyrline.txt";
// A line of this many code points or more is split for the visualiser.
inline constexpr std::size_t kVisualiserSplitLength = 31;
inline constexpr int kSaveCurrentAutomatically = 1;

struct VisualiserMessage {
    std::string first;
    std::string second;  // empty: one line
};

struct KaraokeLineOutputs {
    std::string windowText;         // the line window's label
    bool writeCurrentLine = false;  // replace lyrline.txt with the text
    // Set while the visualiser output is on: stop its timer and send this.
    std::optional<VisualiserMessage> visualiser;
};

KaraokeLineOutputs karaokeLineOutputs(std::string_view text, int saveCurrent, bool visualiserOn);

// A text of 31 code points or more is split at the first blank at or after
// its middle (code points); the blank itself is dropped. Shorter texts, and
// texts without such a blank, stay one line.
VisualiserMessage splitForVisualiser(std::string_view text);

}  // namespace cb
