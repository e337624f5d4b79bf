#pragma once
// settings.txt: one "[Key] value" line per setting, section titles and blank
// lines as comments. Keys match without regard to case.

#include <optional>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "settings/options.h"

namespace cb {

// Overlays the record with the settings text (any line ends). Applies the
// legacy rewrites; the fix-ups of a loaded file run in applyLoadFixups.
void parseSettings(std::string_view text, Options& options);
// The fix-ups that follow reading an existing file.
void applyLoadFixups(Options& options, const std::string& programFolder);
// The whole file text. Window geometry lines only when withGeometry; the
// account passwords (Password, ProxyPassword) only when withPasswords.
std::string formatSettings(const Options& options, bool withGeometry, bool withPasswords = true);

// Largest settings file that is read; the rest of a bigger one is ignored.
inline constexpr std::size_t kSettingsReadCap = 4 * 1024 * 1024;

std::string settingsPath(const std::string& programFolder);
// True when settings.txt is larger than kSettingsReadCap: it is not read
// whole, so it must not be rewritten.
bool settingsFileTooLarge(const std::string& programFolder);
// Reads settings.txt if it exists. Returns whether a file was read.
bool LoadOptions(Options& options, const std::string& programFolder);
// Rewrites settings.txt owner-only through a temporary file, holding the
// program folder's settings lock against other copies; false on failure (the
// old file then stays as it was).
bool SaveOptions(const Options& options, const std::string& programFolder, bool withGeometry,
                 bool withPasswords = true);

}  // namespace cb
