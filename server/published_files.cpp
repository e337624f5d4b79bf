/*
 * Builds the text of the status file and the scrambled filter file from service settings and a
 * filter list. statusFileText turns the last filter change time into a day serial for "fil[...]".
 * It then appends the version, message and build fields only when statusValueProblem finds nothing
 * wrong, followed by the switch words. filterFileText keeps whole, usable triples that fit the
 * length limit, pads them with filler triples until the file is long enough, and hands them to
 * scrambleFilters.
 */
#include "server/published_files.h"

#include <charconv>

#include "base/filters_codec.h"
#include "base/strings.h"
#include "base/utf8.h"

namespace cb {
namespace {

// 25569 days lie between 30 December 1899 and 1 January 1970.
constexpr std::int64_t kSerialOfUnixEpoch = 25569;
constexpr std::int64_t kSecondsPerDay = 86400;

// Not a host name ("<" never stands in an address), so it never cuts a page.
constexpr std::string_view kFillerEntry = "<!--filler-->";

std::string valueOf(const std::map<std::string, std::string>& settings, std::string_view name) {
    const auto found = settings.find(std::string(name));
    return found == settings.end() ? std::string() : found->second;
}

// The entries' lengths plus one separator between each pair: {"ab","c","def"} gives 6 + 2 = 8.
std::size_t joinedLength(const std::vector<std::string>& list) {
    std::size_t length = list.empty() ? 0 : list.size() - 1;
    for (const std::string& entry : list) length += entry.size();
    return length;
}

bool usableEntry(const std::string& entry) {
    // Rejects empty entries, entries containing "|", and invalid UTF-8; one rejected entry drops
    // its whole triple.
    return !entry.empty() && entry.find('|') == std::string::npos && isValidUtf8(entry);
}

}  // namespace

std::int64_t dateSerial(std::int64_t unixSeconds) {
    std::int64_t days = unixSeconds / kSecondsPerDay;
    // Division truncates toward zero, so negative times that are not on a day boundary step back
    // one day: -1 second gives days = -1.
    if (unixSeconds < 0 && unixSeconds % kSecondsPerDay != 0) --days;
    return days + kSerialOfUnixEpoch;
}

std::string statusFileText(const std::map<std::string, std::string>& settings) {
    const std::string changed = valueOf(settings, kSettingFiltersChanged);
    std::int64_t changedAt = 0;
    // A missing or non-numeric setting leaves changedAt at 0, and any non-positive time gives day
    // 0.
    std::from_chars(changed.data(), changed.data() + changed.size(), changedAt);
    const std::int64_t day = changedAt > 0 ? dateSerial(changedAt) : 0;
    std::string text = "fil[" + std::to_string(day) + "]";
    for (const auto& [field, name] :
         {std::pair<std::string_view, std::string_view>{"ver[", kSettingVersion},
          {"msg[", kSettingMessage},
          {"build[", kSettingBuild}}) {
        const std::string value = valueOf(settings, name);
        // A value that fails the check is left out silently rather than reported.
        if (!value.empty() && !statusValueProblem(value)) text += std::string(field) + value + "]";
    }
    if (valueOf(settings, kSettingPosting) == "off") text += " noposting";
    if (valueOf(settings, kSettingDesist) == "on") text += " desist";
    return text + "\r\n";
}

std::optional<std::string> statusValueProblem(std::string_view value) {
    if (value.find(']') != std::string_view::npos) return "it may not hold \"]\"";
    for (std::string_view word : {"error", "noposting", "desist"})
        if (containsNoCase(value, word))
            return "it may not hold the word \"" + std::string(word) + "\"";
    if (!isValidUtf8(value)) return "it is not UTF-8 text";
    for (const char c : value)
        if (c == '\r' || c == '\n') return "it must be one line";
    return std::nullopt;
}

std::optional<std::string> filterFileText(const std::vector<std::string>& list) {
    std::vector<std::string> kept;
    // Walks the list three at a time; leftover entries that do not form a whole triple are
    // ignored.
    for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
        if (!usableEntry(list[i]) || !usableEntry(list[i + 1]) || !usableEntry(list[i + 2]))
            continue;
        // Each triple is tried on a copy and kept only if the joined length stays within
        // kMaxFilterDataLength. A long triple is skipped, while shorter later ones may still fit.
        std::vector<std::string> tried = kept;
        tried.insert(tried.end(), list.begin() + static_cast<std::ptrdiff_t>(i),
                     list.begin() + static_cast<std::ptrdiff_t>(i + 3));
        if (joinedLength(tried) <= kMaxFilterDataLength) kept = std::move(tried);
    }
    // A non-empty list whose triples were all rejected also gives nullopt.
    if (kept.empty()) return std::nullopt;
    // Room for the key characters: six at most.
    while (joinedLength(kept) + 6 < kMinFilterFileLength)
        kept.insert(kept.end(), 3, std::string(kFillerEntry));
    return scrambleFilters(kept);
}

}  // namespace cb
