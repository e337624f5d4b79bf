/*
 * Keeps the numbered texts of one language file and lists the language files of a folder. loadText
 * replaces the whole table and the character set at once, and LangText then reads that table by
 * text number.
 */
#include "settings/language.h"

#include <algorithm>
#include <filesystem>

#include "base/strings.h"
#include "settings/settings_file.h"

namespace cb {

// resize(0) leaves one empty entry, so entry 0 exists before any file is loaded.
Language::Language() { resize(0); }

void Language::resize(std::size_t highestEntry) { m_entries.resize(highestEntry + 1); }

void Language::loadText(std::string_view fileText) {
    m_entries = split(fileText, "\r\n");
    if (!isNumericText(m_entries[0])) m_entries[0] = "0";
    double value = leadingNumber(m_entries[0]);
    // A character set outside 0..255 falls back to 0.
    m_charset = (value >= 0 && value <= 255) ? static_cast<int>(value) : 0;
}

std::string Language::LangText(int number, std::string_view p1, std::string_view p2,
                               std::string_view p3) const {
    // Text n is entry n + 1 because entry 0 holds the character set: with entries 0..10, numbers
    // 0..9 are found and 10 gives an empty string.
    if (number < 0 || highestEntry() <= static_cast<std::size_t>(number)) return {};
    // Line breaks first: a parameter such as "http://host/news" keeps its "/n".
    std::string text = replaceAll(m_entries[static_cast<std::size_t>(number) + 1], "/n", "\r\n");
    const std::string_view params[] = {p1, p2, p3};
    const char* markers[] = {"%1", "%2", "%3"};
    for (int i = 0; i < 3; ++i)
        if (params[i] != kNoParam) text = replaceAll(text, markers[i], params[i]);
    return text;
}

std::string languageFileName(std::string_view name) { return "Lang" + std::string(name) + ".lng"; }

std::string languageNameFromFile(std::string_view fileName) {
    if (fileName.size() < 8 || !startsWithNoCase(fileName, "lang") ||
        !endsWithNoCase(fileName, ".lng"))
        return {};
    // The name sits between "Lang" and ".lng": "LangGERMAN.lng" gives "German", while "Langpt.lng"
    // keeps "pt".
    std::string name(fileName.substr(4, fileName.size() - 8));
    if (name.size() > 2) {
        name = toLower(name);
        name[0] = static_cast<char>(toUpper(name.substr(0, 1))[0]);
    }
    return name;
}

std::vector<std::string> collectLanguages(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string file = entry.path().filename().string();
        if (!endsWithNoCase(file, ".lng")) continue;
        std::string name = languageNameFromFile(file);
        // Files that differ only in case, such as "LangFrench.lng" and "langfrench.LNG", add one
        // name.
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace cb
