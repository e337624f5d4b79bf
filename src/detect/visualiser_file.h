#pragma once
// The visualiser's message file, which the lyrics lines are written into.

#include <cstddef>
#include <string>
#include <string_view>

namespace cb {

// The content written when the file is missing or unusable.
std::string defaultVisualiserMessageFile();
// Creates the message file with its default content when it does not exist.
bool ensureVisualiserMessageFile(const std::string& path);

// A message file longer than this is unusable and gets the default content.
inline constexpr std::size_t kVisualiserFileLimit = 10000;

// The file's text with `line` (blanks trimmed) as the value of the first
// "text=" after "[message00]" CR LF (exact case); everything else is kept,
// the tail without trailing blanks. An empty or over-long text, or one without
// that section or line, is replaced by the default content first.
std::string rewriteVisualiserMessage(std::string_view fileText, std::string_view line);

// Reads the message file, rewrites it with `line` and writes it back; false
// when it could not be written (the visualiser keeps its old message).
bool writeVisualiserMessage(const std::string& path, std::string_view line);

}  // namespace cb
