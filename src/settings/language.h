#pragma once
// The numbered text table of the chosen language file.

#include <string>
#include <string_view>
#include <vector>

namespace cb {

// A parameter equal to this marks "no such parameter".
inline constexpr const char* kNoParam = "^";

class Language {
public:
    Language();

    // Sizes the table to entries 0..highestEntry, keeping what it holds.
    void resize(std::size_t highestEntry);
    // Replaces the table with the lines of a language file (split at CR LF).
    // Entry 0 becomes "0" when it is not a number; it gives the character set.
    void loadText(std::string_view fileText);

    // Text number n: entry n + 1 while the highest entry index exceeds n;
    // "%1".."%3" replaced by the parameters that are not "^"; "/n" as CR LF.
    std::string LangText(int number, std::string_view p1 = kNoParam, std::string_view p2 = kNoParam,
                         std::string_view p3 = kNoParam) const;

    int charset() const { return m_charset; }
    std::size_t highestEntry() const { return m_entries.empty() ? 0 : m_entries.size() - 1; }

private:
    std::vector<std::string> m_entries;
    int m_charset = 0;
};

// "Lang" + name + ".lng".
std::string languageFileName(std::string_view name);
// The language name of a file name "Lang<name>.lng" (case-insensitive), with
// names longer than two characters capitalised; empty when it does not match.
std::string languageNameFromFile(std::string_view fileName);
// The language names of the "*.lng" files in a folder, sorted.
std::vector<std::string> collectLanguages(const std::string& folder);

}  // namespace cb
