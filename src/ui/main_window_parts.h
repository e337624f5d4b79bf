#pragma once
// Small helpers the main window's source files share.

#include <QString>

#include <string>

namespace cb::window_parts {

inline QString qs(const std::string& text) { return QString::fromStdString(text); }
inline std::string ss(const QString& text) { return text.toStdString(); }

// Marks a command whose feature the program does not have yet: it stays disabled.
inline const char* const kUnavailable = "unavailable";

}  // namespace cb::window_parts
