#pragma once
// The visualiser's message file, which the lyrics lines are written into.

#include <string>

namespace cb {

// The content written when the file is missing or unusable.
std::string defaultVisualiserMessageFile();
// Creates the message file with its default content when it does not exist.
bool ensureVisualiserMessageFile(const std::string& path);

}  // namespace cb
