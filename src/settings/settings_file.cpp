/*
 * Reads and writes the settings file: titled sections of "[Key] value" lines separated by CR LF.
 * One table, kSections, drives both directions: each entry ties a key to an Options member, a
 * parsing kind, a range and write flags, and std::visit dispatches on the member's type. Loading
 * reads at most kSettingsReadCap bytes, passes them through legacyTextToUtf8, parses them line by
 * line over an Options that already holds values, and then applies fixups. Saving formats every
 * section and hands the text to writeFileAtomically with mode 0600 while a lock file is held.
 */
#include "settings/settings_file.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <variant>

#include "base/files.h"
#include "base/strings.h"
#include "base/utf8.h"

namespace cb {

namespace {

// store branches on the member's type first. The kind matters only for numbers: Lenient reads
// through Numerize, and every other kind requires isNumericText.
enum class Kind { Flag, Whole, Lenient, Decimal, Text };

using Field =
    std::variant<bool Options::*, std::int32_t Options::*, std::optional<std::int32_t> Options::*,
                 float Options::*, std::optional<float> Options::*, std::string Options::*,
                 std::optional<std::string> Options::*>;

// min and max default to the full int32 range. A value outside [min, max] is dropped, and the
// member keeps its current value.
struct KeySpec {
    const char* key;
    Kind kind;
    Field field;
    std::int64_t min = std::numeric_limits<std::int32_t>::min();
    std::int64_t max = std::numeric_limits<std::int32_t>::max();
    bool writtenRounded = false;  // FontSize is kept fractional but written whole
    bool geometry = false;        // only written in the normal window state
};

// kMin16 and kMax16 bound keys to the 16-bit signed range.
constexpr std::int64_t kMin16 = -32768;
// Window places and sizes: 100 inches either way is more than any desktop.
constexpr std::int64_t kMaxTwips = 144000;
constexpr std::int64_t kMax16 = 32767;

// The title is written as the section heading, and the keys are written in table order.
struct Section {
    const char* title;
    std::initializer_list<KeySpec> keys;
};

// The order of this table is the order of the file.
const Section kSections[] = {
    {"Appearance related",
     {
         {"FontName", Kind::Text, &Options::FontName},
         {"FontSize", Kind::Lenient, &Options::FontSize, 1, 500, true},
         {"FontColor", Kind::Whole, &Options::FontColor},
         {"FontCharset", Kind::Whole, &Options::FontCharset, 0, 255},
         {"Background", Kind::Whole, &Options::Background},
         {"Top", Kind::Lenient, &Options::Top, -kMaxTwips, kMaxTwips, false, true},
         {"Left", Kind::Lenient, &Options::Left, -kMaxTwips, kMaxTwips, false, true},
         {"Height", Kind::Lenient, &Options::Height, 0, kMaxTwips, false, true},
         {"Width", Kind::Lenient, &Options::Width, 0, kMaxTwips, false, true},
         {"MinimizeToTray", Kind::Flag, &Options::MinimizeToTray},
         {"AlwaysOnTop", Kind::Flag, &Options::AlwaysOnTop},
         {"Compact", Kind::Flag, &Options::Compact},
         {"MinimizeOnClose", Kind::Flag, &Options::MinimizeOnClose},
         {"KeywordOnMain", Kind::Flag, &Options::KeywordOnMain},
         {"WrapToolbar", Kind::Flag, &Options::WrapToolbar},
     }},
    {"Lyrics downloading related",
     {
         {"FilterDigits", Kind::Whole, &Options::FilterDigits, kMin16, kMax16},
         {"KeyWord", Kind::Text, &Options::KeyWord},
         {"CachePath", Kind::Text, &Options::CachePath},
         {"SingleDir", Kind::Flag, &Options::SingleDir},
         {"UseProxy", Kind::Flag, &Options::UseProxy},
         {"ProxyServer", Kind::Text, &Options::ProxyServer},
         {"ProxyPort", Kind::Whole, &Options::ProxyPort},
         {"ProxyUserName", Kind::Text, &Options::ProxyUserName},
         {"ProxyPassword", Kind::Text, &Options::ProxyPassword},
         {"IsNetwork", Kind::Flag, &Options::IsNetwork},
         {"Ignored", Kind::Text, &Options::Ignored},
         {"AllowUnknown", Kind::Flag, &Options::AllowUnknown},
         {"ReCheck", Kind::Flag, &Options::ReCheck},
         {"UseLyricsApi", Kind::Flag, &Options::UseLyricsApi},
     }},
    {"Karaoke related",
     {
         {"Login", Kind::Text, &Options::Login},
         {"Password", Kind::Text, &Options::Password},
         {"KarLeft", Kind::Whole, &Options::KarLeft},
         {"KarTop", Kind::Whole, &Options::KarTop},
         {"KarHeight", Kind::Lenient, &Options::KarHeight},
         {"KarWidth", Kind::Lenient, &Options::KarWidth},
         {"KarStats", Kind::Whole, &Options::KarStats, kMin16, kMax16},
         {"KarLineOn", Kind::Flag, &Options::KarLineOn},
         {"KarAlerts", Kind::Flag, &Options::KarAlerts},
         {"SaveLRC", Kind::Flag, &Options::SaveLRC},
         {"KBarAlign", Kind::Lenient, &Options::KBarAlign, kMin16, kMax16},
         {"KBarAvailable", Kind::Flag, &Options::KBarAvailable},
     }},
    {"Other",
     {
         {"Feedback", Kind::Flag, &Options::Feedback},
         {"StartMsg", Kind::Text, &Options::StartMsg},
         {"SaveCurrent", Kind::Lenient, &Options::SaveCurrent, kMin16, kMax16},
         {"AutoReSave", Kind::Flag, &Options::AutoReSave},
         {"StartWithWinamp", Kind::Flag, &Options::StartWithWinamp},
         {"RemoveBrackets", Kind::Flag, &Options::RemoveBrackets},
         {"ScrollingOn", Kind::Flag, &Options::ScrollingOn},
         {"PostURL", Kind::Text, &Options::PostURL},
         {"WriteFile", Kind::Text, &Options::WriteFile},
         {"MilkDrop", Kind::Flag, &Options::MilkDrop},
         {"Language", Kind::Text, &Options::Language},
         {"AutoCharset", Kind::Flag, &Options::AutoCharset},
         {"AutoTagITunes", Kind::Flag, &Options::AutoTagITunes},
         {"MsgCount", Kind::Lenient, &Options::MsgCount},
         {"ShowWithPlayer", Kind::Flag, &Options::ShowWithPlayer},
     }},
    {"Extra Options",
     {
         {"ShowmyLyrics", Kind::Flag, &Options::ShowmyLyrics},
         {"ShowPopups", Kind::Flag, &Options::ShowPopups},
         {"RedirectStrings", Kind::Text, &Options::RedirectStrings},
         {"MilkDropNudge", Kind::Decimal, &Options::MilkDropNudge},
         {"OriginalLyricsNag", Kind::Text, &Options::OriginalLyricsNag},
         {"SongLengthNag", Kind::Text, &Options::SongLengthNag},
     }},
    {"Web addresses",
     {
         {"ServiceRoot", Kind::Text, &Options::ServiceRoot},
         {"SearchEngine", Kind::Text, &Options::SearchEngine},
         {"ShopHost", Kind::Text, &Options::ShopHost},
         {"ShopImageHost", Kind::Text, &Options::ShopImageHost},
         {"AllMusicHost", Kind::Text, &Options::AllMusicHost},
         {"DictionaryHost", Kind::Text, &Options::DictionaryHost},
         {"ChordsHost", Kind::Text, &Options::ChordsHost},
         {"PosterHost", Kind::Text, &Options::PosterHost},
         {"SongMeaningsHost", Kind::Text, &Options::SongMeaningsHost},
         {"RadioFeed", Kind::Text, &Options::RadioFeed},
         {"SpecialLyricsSite", Kind::Text, &Options::SpecialLyricsSite},
         {"StandardsDomain", Kind::Text, &Options::StandardsDomain},
         {"AlbumLyricsSites", Kind::Text, &Options::AlbumLyricsSites},
         {"LyricsApi", Kind::Text, &Options::LyricsApi},
         {"ShopDeveloperToken", Kind::Text, &Options::ShopDeveloperToken},
         {"ShopPartnerTag", Kind::Text, &Options::ShopPartnerTag},
         {"PosterPartnerId", Kind::Text, &Options::PosterPartnerId},
         {"AutomationClientId", Kind::Text, &Options::AutomationClientId},
     }},
};

// Base-URL keys: a value without its final "/" gets one, so paths join cleanly.
std::string Options::*const kBaseUrlKeys[] = {
    &Options::ServiceRoot,   &Options::SearchEngine, &Options::ShopHost,
    &Options::ShopImageHost, &Options::AllMusicHost, &Options::DictionaryHost,
    &Options::ChordsHost,    &Options::PosterHost,   &Options::SongMeaningsHost,
    &Options::LyricsApi,
};

// Whole number with halves to even, within [min, max]; nullopt otherwise.
std::optional<std::int64_t> toWhole(std::string_view text, std::int64_t min, std::int64_t max) {
    if (!isNumericText(text)) return std::nullopt;
    double value = std::nearbyint(leadingNumber(text));  // default rounding: halves to even
    // Rounding comes before the range check: with range 0..255, "255.4" rounds to 255 and is kept,
    // while "255.6" rounds to 256 and is dropped.
    if (!std::isfinite(value) || value < static_cast<double>(min) ||
        value > static_cast<double>(max))
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

// Same as toWhole, except that the text goes straight to Numerize without the isNumericText check.
std::optional<std::int64_t> lenientWhole(std::string_view text, std::int64_t min,
                                         std::int64_t max) {
    double value = std::nearbyint(Numerize(text));
    if (!std::isfinite(value) || value < static_cast<double>(min) ||
        value > static_cast<double>(max))
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

// Leaves the member unchanged whenever the value does not parse or is out of range, so a bad line
// keeps the default or an earlier line's value. A flag is true only for the number 1: "1" sets it,
// "0" and "2" clear it, and "yes" leaves it as it was.
void store(const KeySpec& spec, Options& o, std::string_view value) {
    std::visit(
        [&](auto member) {
            using M = std::remove_cvref_t<decltype(o.*member)>;
            if constexpr (std::is_same_v<M, bool>) {
                if (isNumericText(value)) o.*member = leadingNumber(value) == 1.0;
            } else if constexpr (std::is_same_v<M, std::string> ||
                                 std::is_same_v<M, std::optional<std::string>>) {
                o.*member = std::string(value);
            } else if constexpr (std::is_same_v<M, float> ||
                                 std::is_same_v<M, std::optional<float>>) {
                // Top "-200000" lies below -kMaxTwips and is dropped. A non-lenient value that is
                // not numeric becomes HUGE_VAL, which isfinite rejects.
                double d = spec.kind == Kind::Lenient ? Numerize(value)
                           : isNumericText(value)     ? leadingNumber(value)
                                                      : HUGE_VAL;
                // Out of its range the value is ignored: the default stays.
                if (std::isfinite(d) && d >= static_cast<double>(spec.min) &&
                    d <= static_cast<double>(spec.max))
                    o.*member = static_cast<float>(d);
            } else {  // 32-bit whole numbers, plain or optional
                // Whole keys use toWhole and Lenient keys use lenientWhole. The result already
                // lies within [min, max], which never exceeds the int32 range, so the cast keeps
                // the value.
                auto whole = spec.kind == Kind::Lenient ? lenientWhole(value, spec.min, spec.max)
                                                        : toWhole(value, spec.min, spec.max);
                if (whole) o.*member = static_cast<std::int32_t>(*whole);
            }
        },
        spec.field);
}

// to_chars without a format writes the shortest text that reads back to the same float: 2.0F gives
// "2" and 0.1F gives "0.1".
std::string formatFloat(float value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// An unset optional writes an empty value, which parseLine skips, so the member stays unset on
// reload. With writtenRounded, FontSize 11.5 becomes "12" and 12.5 also becomes "12", because
// halves round to even.
std::string formatValue(const KeySpec& spec, const Options& o) {
    return std::visit(
        [&](auto member) -> std::string {
            using M = std::remove_cvref_t<decltype(o.*member)>;
            const M& v = o.*member;
            if constexpr (std::is_same_v<M, bool>) {
                return v ? "1" : "0";
            } else if constexpr (std::is_same_v<M, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
                return v.value_or("");
            } else if constexpr (std::is_same_v<M, float>) {
                return formatFloat(v);
            } else if constexpr (std::is_same_v<M, std::optional<float>>) {
                if (!v) return "";
                if (spec.writtenRounded)
                    return std::to_string(static_cast<long long>(std::nearbyint(*v)));
                return formatFloat(*v);
            } else if constexpr (std::is_same_v<M, std::int32_t>) {
                return std::to_string(v);
            } else {
                return v ? std::to_string(*v) : "";
            }
        },
        spec.field);
}

// A linear, case-insensitive search over every section: "fontsize" finds FontSize, and an unknown
// key gives null.
const KeySpec* findKey(std::string_view key) {
    for (const Section& section : kSections)
        for (const KeySpec& spec : section.keys)
            if (equalsNoCase(spec.key, key)) return &spec;
    return nullptr;
}

// The value is everything after the first "]" with spaces trimmed, and the key lies between the
// first "[" and the next "]" after it: "[Top] 1200" gives key "Top" and value "1200". Lines
// without a "]", such as section titles, are skipped.
void parseLine(std::string_view line, Options& o) {
    std::size_t close = line.find(']');
    if (close == npos) return;
    std::string value = trimSpaces(line.substr(close + 1));
    std::size_t open = line.find('[');
    if (open == npos) return;
    std::size_t keyEnd = line.find(']', open + 1);
    if (keyEnd == npos) return;
    std::string_view key = line.substr(open + 1, keyEnd - open - 1);

    // An empty value leaves the default, except where empty means "off".
    if (value.empty() && !equalsNoCase(key, "LyricsApi")) return;
    // The legacy key maps 1 to filter mode 1 and any other number to 0; a value that is not
    // numeric leaves FilterDigits alone.
    if (equalsNoCase(key, "filternumbers")) {
        // Older versions had a flag here; it maps onto the number filter mode.
        if (isNumericText(value)) o.FilterDigits = leadingNumber(value) == 1.0 ? 1 : 0;
        return;
    }
    const KeySpec* spec = findKey(key);
    if (!spec) return;
    store(*spec, o, value);
    // Both fixups run after store and compare without case: "en" and "EN" become "English", and
    // the older redirect list "404;page not found;" is cut back to the current default.
    if (spec->field == Field(&Options::Language) && equalsNoCase(o.Language, "EN"))
        o.Language = "English";
    if (spec->field == Field(&Options::RedirectStrings) &&
        equalsNoCase(o.RedirectStrings, "404;page not found;"))
        o.RedirectStrings = "page not found;";
}

}  // namespace

// Splits at CR LF, a lone CR or a lone LF. A CR LF pair counts as one break, so no empty line
// appears between them, and a final line without a break is still parsed.
void parseSettings(std::string_view text, Options& options) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == npos) end = text.size();
        parseLine(text.substr(pos, end - pos), options);
        pos = end;
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
    }
}

void applyLoadFixups(Options& o, const std::string& programFolder) {
    if (o.CachePath.empty()) o.CachePath = programFolder + "/lyrics/";
    if (o.KarTop < 1) o.KarTop = 500;
    if (o.KarLeft < 1) o.KarLeft = 500;
    if (o.KarHeight < 100) o.KarHeight = 200;
    if (o.KarWidth < 500) o.KarWidth = 6000;
    if (o.KeyWord.empty()) o.KeyWord = "lyrics";
    for (auto member : kBaseUrlKeys) {
        std::string& url = o.*member;
        if (!url.empty() && url.back() != '/') url.push_back('/');
    }
}

// Each section is its title and CR LF, with a blank line after the first title and a blank line
// before every later one. Geometry keys are left out unless withGeometry is set, and passwords
// unless withPasswords is set; a left-out key is absent from the file, so on reload its member
// keeps its prior value.
std::string formatSettings(const Options& options, bool withGeometry, bool withPasswords) {
    std::string out;
    bool first = true;
    for (const Section& section : kSections) {
        if (!first) out += "\r\n";
        out += section.title;
        out += "\r\n";
        if (first) out += "\r\n";
        first = false;
        for (const KeySpec& spec : section.keys) {
            if (spec.geometry && !withGeometry) continue;
            if (!withPasswords && (spec.key == std::string_view("Password") ||
                                   spec.key == std::string_view("ProxyPassword")))
                continue;
            out += '[';
            out += spec.key;
            out += "] ";
            out += formatValue(spec, options);
            out += "\r\n";
        }
    }
    return out;
}

std::string settingsPath(const std::string& programFolder) {
    return programFolder + "/settings.txt";
}

// Returns false when readFile fails, leaving options as they were. Keys the file lacks keep
// whatever options already held, so defaults must be in place before the call.
bool LoadOptions(Options& options, const std::string& programFolder) {
    std::string bytes;
    if (!readFile(settingsPath(programFolder), bytes, kSettingsReadCap)) return false;
    parseSettings(legacyTextToUtf8(bytes), options);
    applyLoadFixups(options, programFolder);
    return true;
}

// Compares against the same cap that LoadOptions passes to readFile; a missing or unreadable file
// gives false.
bool settingsFileTooLarge(const std::string& programFolder) {
    std::error_code error;
    const auto size = std::filesystem::file_size(settingsPath(programFolder), error);
    return !error && size > kSettingsReadCap;
}

// The lock object lives until the function returns, so it spans the whole write, and the result is
// that of the write.
bool SaveOptions(const Options& options, const std::string& programFolder, bool withGeometry,
                 bool withPasswords) {
    // Copies of the program (a window, lookups) write one at a time.
    FileLock lock(programFolder + "/settings.lock");
    // The file holds account passwords: owner-only.
    return writeFileAtomically(settingsPath(programFolder),
                               formatSettings(options, withGeometry, withPasswords), 0600);
}

}  // namespace cb
