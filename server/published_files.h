#pragma once
// The two files every copy of the program reads at start: the status file
// (marked fields "name[value]" and bare words) and the scrambled filter file.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// Names of the service settings the status file is made of.
inline constexpr std::string_view kSettingMessage = "message";
inline constexpr std::string_view kSettingVersion = "version";
inline constexpr std::string_view kSettingBuild = "build";
inline constexpr std::string_view kSettingPosting = "posting";  // "off" switches posting off
inline constexpr std::string_view kSettingDesist = "desist";    // "on" stops old programs
inline constexpr std::string_view kSettingFiltersChanged = "filters_changed";  // Unix seconds

// Days since 30 December 1899, the program's date serial.
std::int64_t dateSerial(std::int64_t unixSeconds);

// "fil[day]" always; "ver[", "msg[" and "build[" when set; "noposting" and
// "desist" as bare words when switched on.
std::string statusFileText(const std::map<std::string, std::string>& settings);

// Why a value cannot go into the status file, or nullopt when it can: a "]"
// would end its field early, and the words the program looks for anywhere in
// the file ("error", "noposting", "desist") would change what it does.
std::optional<std::string> statusValueProblem(std::string_view value);

// The program ignores a filter file of 5000 characters or fewer.
inline constexpr std::size_t kMinFilterFileLength = 5001;

// The scrambled filter file of a list of filters (domain, start, end, ...).
// Whole filters that would not fit the format are left out, later ones
// first. A short list is padded with filler filters whose domain can never
// occur in an address, so the program takes the file. nullopt for an empty
// list.
std::optional<std::string> filterFileText(const std::vector<std::string>& list);

}  // namespace cb
