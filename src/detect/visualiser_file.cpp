/*
 * Keeps the visualiser's message file: a fixed default content of CR LF lines, creation of the
 * file when it is missing, and the rewrite that makes a lyrics line the text of message 00.
 * writeVisualiserMessage reads the file, rewriteVisualiserMessage swaps the value (falling back to
 * the default content when the file is unusable) and the result is written back atomically.
 */
#include "detect/visualiser_file.h"

#include <tuple>
#include <utility>

#include "base/files.h"
#include "base/strings.h"
#include "base/utf8.h"

namespace cb {

std::string defaultVisualiserMessageFile() {
    static constexpr const char* kLines[] = {
        "[font00]",
        "face=tahoma",
        "bold=1",
        "ital=0",
        "",
        "[message00]",
        "text= I know all about you ",
        "font=0",
        "fade=0.1",
        "time=2.5",
        "size=25",
        "growth=2.0",
        "x=0.5",
        "y=0.5",
        "randr=100",
        "randg=100",
        "randb=100",
        "randx=0.1",
        "randy=0.1",
    };
    std::string content;
    // Each line ends in CR LF because messageValue looks for "[message00]" CR LF and ends the
    // value at CR LF, so the default content always yields a value position.
    for (const char* line : kLines) {
        content += line;
        content += "\r\n";
    }
    return content;
}

bool ensureVisualiserMessageFile(const std::string& path) {
    // An existing file is left as it is, even an unusable one; the next rewrite replaces that.
    if (fileExists(path)) return true;
    return writeFileAtomically(path, defaultVisualiserMessageFile());
}

namespace {

// Where the "text=" value of message 00 begins and where its line ends; npos
// when the file has no such line.
std::pair<std::size_t, std::size_t> messageValue(std::string_view text) {
    const std::size_t section = text.find("[message00]\r\n");
    if (section == std::string_view::npos) return {npos, npos};
    const std::size_t key = text.find("text=", section);
    if (key == std::string_view::npos) return {npos, npos};
    const std::size_t value = key + 5;
    return {value, text.find("\r\n", value)};
}

std::string trimTrailingBlanks(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    return std::string(text.substr(0, end));
}

}  // namespace

std::string rewriteVisualiserMessage(std::string_view fileText, std::string_view line) {
    std::string text(fileText);
    auto [value, lineEnd] = messageValue(text);
    if (text.empty() || codePointCount(text) > kVisualiserFileLimit || value == npos) {
        text = defaultVisualiserMessageFile();
        std::tie(value, lineEnd) = messageValue(text);
    }
    // Without a CR LF after the value, the value runs to the end of the text and nothing follows
    // the new line.
    const std::string_view tail =
        lineEnd == npos ? std::string_view() : std::string_view(text).substr(lineEnd);
    // For "text= old " CR LF "font=0" and the line " Hi ", the result holds "text=Hi" CR LF
    // "font=0".
    return text.substr(0, value) + CleanEnds(line) + trimTrailingBlanks(tail);
}

bool writeVisualiserMessage(const std::string& path, std::string_view line) {
    std::string text;
    readFile(path, text, kWholeFileCap);
    return writeFileAtomically(path, rewriteVisualiserMessage(text, line));
}

}  // namespace cb
