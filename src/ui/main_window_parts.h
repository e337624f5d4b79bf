#pragma once
// Small helpers the main window's source files share.

#include <QString>

#include <string>

namespace cb::window_parts {

inline QString qs(const std::string& text) { return QString::fromStdString(text); }
inline std::string ss(const QString& text) { return text.toStdString(); }

// Marks a command whose feature the program does not have yet: it stays disabled.
inline const char* const kUnavailable = "unavailable";
// Its tool tip's note saying what it waits for.
inline const char* const kUnavailableReason = "unavailableReason";
inline QString laterFeatureNote(const char* feature) {
    return QStringLiteral("Not available yet: comes with %1").arg(QString::fromLatin1(feature));
}

}  // namespace cb::window_parts
