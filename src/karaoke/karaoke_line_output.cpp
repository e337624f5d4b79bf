/*
 * Decides what each consumer of the sung line gets, and splits long lines in two for the
 * visualiser.
 */
#include "karaoke/karaoke_line_output.h"

#include "base/utf8.h"

namespace cb {

KaraokeLineOutputs karaokeLineOutputs(std::string_view text, int saveCurrent, bool visualiserOn) {
    KaraokeLineOutputs outputs;
    outputs.windowText = std::string(text);
    outputs.writeCurrentLine = saveCurrent == kSaveCurrentAutomatically;
    if (visualiserOn) outputs.visualiser = splitForVisualiser(text);
    return outputs;
}

VisualiserMessage splitForVisualiser(std::string_view text) {
    const std::size_t length = codePointCount(text);
    if (length < kVisualiserSplitLength) return {std::string(text), {}};
    const std::size_t middle = length / 2;
    std::size_t index = 0;
    // at walks bytes while index counts code points: a 40-code-point line splits at the first
    // blank from code point 20 on.
    for (std::size_t at = 0; at < text.size(); ++index) {
        if (index >= middle && text[at] == ' ')
            return {std::string(text.substr(0, at)), std::string(text.substr(at + 1))};
        at += decodeUtf8At(text, at).length;
    }
    return {std::string(text), {}};
}

}  // namespace cb
