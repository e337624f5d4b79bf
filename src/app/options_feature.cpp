/*
 * Moves settings between Options and the dialog's OptionsForm, and carries out the dialog's
 * immediate buttons. Two tables of member-pointer pairs list the flags and texts that cross
 * unchanged, so formFromOptions and ApplySettings copy them in opposite directions from the same
 * list. Other fields are converted on each side, for example the keyword string, which is split on
 * semicolons and rebuilt. ApplySettings writes the form back in a fixed order, updates the window
 * and saves.
 */
#include "app/options_feature.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "app/app.h"
#include "base/strings.h"
#include "cache/cache_clearing.h"
#include "cache/cache_reorganiser.h"
#include "settings/settings_file.h"

namespace cb {

namespace {

constexpr std::size_t kKeywordCount = 5;
constexpr int kInformationIcon = 64;
constexpr int kYesNoQuestion = 4 | 32;
constexpr int kTextPostingButton = 271;

// A file's modification time as the user's local date and time; empty when
// the file is missing.
std::string fileDate(const std::string& path, bool withTime) {
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(path, ec);
    // A missing or unreadable file sets ec, so the date comes back empty instead of an exception.
    if (ec) return {};
    const auto system = std::chrono::file_clock::to_sys(written);
    const std::time_t stamp = std::chrono::system_clock::to_time_t(system);
    char text[32] = {};
    // If the local-time conversion fails, the zeroed buffer comes back as an empty string.
    if (std::tm local{}; localtime_r(&stamp, &local))
        std::strftime(text, sizeof text, withTime ? "%Y-%m-%d %H:%M" : "%Y-%m-%d", &local);
    return text;
}

// One setting and its control as member pointers of the same type, so one loop can copy in either
// direction.
template <typename T>
struct SameField {
    T Options::*setting;
    T OptionsForm::*control;
};

// The settings a control shows and sets unchanged, both ways.
constexpr SameField<bool> kSameFlags[] = {
    {&Options::ShowWithPlayer, &OptionsForm::ShowWithPlayer},
    {&Options::AlwaysOnTop, &OptionsForm::AlwaysOnTop},
    {&Options::MinimizeToTray, &OptionsForm::MinimizeToTray},
    {&Options::MinimizeOnClose, &OptionsForm::MinimizeOnClose},
    {&Options::WrapToolbar, &OptionsForm::WrapToolbar},
    {&Options::KeywordOnMain, &OptionsForm::KeywordOnMain},
    {&Options::AllowUnknown, &OptionsForm::AllowUnknown},
    {&Options::UseLyricsApi, &OptionsForm::UseLyricsApi},
    {&Options::RemoveBrackets, &OptionsForm::RemoveBrackets},
    {&Options::AutoReSave, &OptionsForm::AutoReSave},
    {&Options::ReCheck, &OptionsForm::ReCheck},
    {&Options::UseProxy, &OptionsForm::UseProxy},
    {&Options::KBarAvailable, &OptionsForm::KBarAvailable},
    {&Options::KarAlerts, &OptionsForm::KarAlerts},
    {&Options::SaveLRC, &OptionsForm::SaveLRC},
    {&Options::AutoTagITunes, &OptionsForm::AutoTagITunes},
    {&Options::AutoCharset, &OptionsForm::AutoCharset},
    {&Options::MilkDrop, &OptionsForm::MilkDrop},
    {&Options::StartWithWinamp, &OptionsForm::StartWithWinamp},
    {&Options::Feedback, &OptionsForm::Feedback},
};
constexpr SameField<std::string> kSameTexts[] = {
    {&Options::Ignored, &OptionsForm::Ignored},
    {&Options::CachePath, &OptionsForm::CachePath},
    {&Options::ProxyServer, &OptionsForm::ProxyServer},
    {&Options::ProxyUserName, &OptionsForm::ProxyUserName},
    {&Options::ProxyPassword, &OptionsForm::ProxyPassword},
    {&Options::Password, &OptionsForm::Password},
    {&Options::PostURL, &OptionsForm::PostURL},
    {&Options::WriteFile, &OptionsForm::WriteFile},
};
}  // namespace

OptionsForm formFromOptions(const Options& o) {
    OptionsForm f;
    for (const auto& field : kSameFlags) f.*field.control = o.*field.setting;
    for (const auto& field : kSameTexts) f.*field.control = o.*field.setting;
    f.sample = Appearance{o.FontName, o.FontSize, o.FontColor, o.Background};
    f.Language = o.Language;
    // Empty pieces are dropped, so a stored "a;b;" gives the list {a, b} with "a" as the shown
    // keyword.
    for (const std::string& keyword : split(o.KeyWord, ";"))
        if (!keyword.empty()) f.keywords.push_back(keyword);
    f.keyword = f.keywords.empty() ? std::string() : f.keywords.front();
    // Stored values outside the list's index range are pulled in, so 5 shows as 2.
    f.FilterDigits = std::clamp(o.FilterDigits, 0, 2);
    f.cacheStyle = o.SingleDir ? 1 : 0;
    f.ProxyPort = std::to_string(o.ProxyPort);
    f.Login = o.Login;
    f.SaveCurrent = std::clamp(o.SaveCurrent, 0, 2);
    return f;
}

// Non-digits are skipped rather than ending the number: "80a80" gives 8080. The check after each
// digit returns 0 at the first value above 65535, so "70000" gives 0 and a long run of digits
// cannot overflow.
std::int32_t proxyPortFromText(std::string_view typed) {
    std::int64_t port = 0;
    for (char c : typed) {
        if (c < '0' || c > '9') continue;
        port = port * 10 + (c - '0');
        if (port > 65535) return 0;
    }
    return static_cast<std::int32_t>(port);
}

// With the list {a, b, c}, choosing "b" gives {b, a, c} and choosing "d" gives {d, a, b, c}; empty
// entries are dropped.
std::vector<std::string> keywordsAfterChoice(const std::vector<std::string>& list,
                                             const std::string& chosen) {
    std::vector<std::string> result;
    if (!chosen.empty()) result.push_back(chosen);
    for (const std::string& keyword : list)
        if (keyword != chosen && !keyword.empty()) result.push_back(keyword);
    if (result.size() > kKeywordCount) result.resize(kKeywordCount);
    return result;
}

std::string loginOrAnonymous(const std::string& login) {
    return login.empty() ? std::string("anonymous") : login;
}

// "good" is looked for before "wrong", so a reply holding both gets the first text, and a reply
// holding neither gets the third.
int loginTestText(std::string_view reply) {
    if (containsNoCase(reply, "good")) return 247;
    if (containsNoCase(reply, "wrong")) return 154;
    return 157;
}

namespace {
// "1.08" -> "1.8": each part of the version as the number it is.
std::string majorDotMinor(std::string_view version) {
    const auto asNumber = [](std::string_view part) {
        std::size_t first = part.find_first_not_of('0');
        return first == std::string_view::npos ? std::string("0") : std::string(part.substr(first));
    };
    // Only leading zeros go, so "10" stays "10" and "00" becomes "0". A version with no dot, such
    // as "2", gives "2.0".
    const std::size_t dot = version.find('.');
    if (dot == std::string_view::npos) return asNumber(version) + ".0";
    return asNumber(version.substr(0, dot)) + "." + asNumber(version.substr(dot + 1));
}
}  // namespace

std::string programVersionLabel(std::string_view version, long long build) {
    return "Cantabox v 0." + majorDotMinor(version) + " build " + std::to_string(build);
}

std::string versionForCheck(std::string_view version, long long build) {
    return majorDotMinor(version) + "." + std::to_string(build);
}

std::string helpLinkPath(int index) {
    static constexpr int kFaqNumbers[kHelpLinkCount] = {64, 66, 65, 72, 81, 75};
    if (index < 0 || index >= kHelpLinkCount) return {};
    return "cantabox/faq/faq1.php?faqnr=" + std::to_string(kFaqNumbers[index]);
}

OptionsFeature::OptionsFeature(App& app) : m_app(app) {}

// Where a field of the stored appearance tests false, the look the lyrics view shows now fills it
// in.
OptionsForm OptionsFeature::currentForm() {
    OptionsForm form = formFromOptions(m_app.options());
    const Appearance shown = m_app.lyricsView().appearance();
    if (!form.sample.fontName) form.sample.fontName = shown.fontName;
    if (!form.sample.fontSize) form.sample.fontSize = shown.fontSize;
    if (!form.sample.fontColor) form.sample.fontColor = shown.fontColor;
    if (!form.sample.background) form.sample.background = shown.background;
    return form;
}

bool OptionsFeature::ApplySettings(const OptionsForm& f,
                                   const std::function<void(int, int)>& progress) {
    Options& o = m_app.options();
    MainWindowView& window = m_app.window();
    // 1. The language: the main window's captions follow (the dialog's its own).
    if (!f.Language.empty() && !equalsNoCase(f.Language, o.Language) && m_app.SetLang(f.Language))
        o.Language = f.Language;
    // 2. The keyword list, the chosen one first, here and in the quick-pick list.
    const std::vector<std::string> keywords = keywordsAfterChoice(f.keywords, f.keyword);
    window.setKeywordList(keywords);
    // Each keyword is stored followed by a semicolon, so {b, a} becomes "b;a;", which
    // formFromOptions splits back.
    o.KeyWord.clear();
    for (const std::string& keyword : keywords) o.KeyWord += keyword + ";";
    // 3. The sample's look, on the lyrics view, the karaoke list and line.
    if (f.sample.fontName) o.FontName = f.sample.fontName;
    if (f.sample.fontSize) o.FontSize = f.sample.fontSize;
    if (f.sample.fontColor) o.FontColor = f.sample.fontColor;
    if (f.sample.background) o.Background = f.sample.background;
    m_app.lyricsView().applyAppearance(
        Appearance{o.FontName, o.FontSize, o.FontColor, o.Background});
    window.applyDisplayFonts();
    // 4. The cache's organisation, in the folder in use before the path changes.
    const bool singleDir = f.cacheStyle == 1;
    if (singleDir != o.SingleDir) {
        m_app.MsgBoxX(m_app.LangText(kTextCacheReorganised), kInformationIcon);
        // The root is read while CachePath still holds its old value, because step 5 copies the
        // new path. The files are therefore reorganised where they are now.
        const std::string root = m_app.cache().cacheRoot();
        o.SingleDir = singleDir;
        reorganiseCache(root, singleDir, progress);
    }
    // 5. Flags and texts.
    for (const auto& field : kSameFlags) o.*field.setting = f.*field.control;
    for (const auto& field : kSameTexts) o.*field.setting = f.*field.control;
    o.FilterDigits = std::clamp(f.FilterDigits, 0, 2);
    o.SaveCurrent = std::clamp(f.SaveCurrent, 0, 2);
    // The window follows the new flags at once: the menu tick, the on-top state, the tray icon,
    // the toolbar wrap and the keyword list.
    window.setMenuChecked("ontopm", o.AlwaysOnTop);
    m_app.OnTop(o.AlwaysOnTop);
    m_app.MakeTray(o.MinimizeToTray);
    window.setWrapToolbar(o.WrapToolbar);
    window.setKeywordListOnMain(o.KeywordOnMain);
    // 6. The proxy port's digits alone.
    o.ProxyPort = proxyPortFromText(f.ProxyPort);
    // 7. No login is the anonymous account.
    o.Login = loginOrAnonymous(f.Login);
    // 8. "Post current lyrics" only for posting on button press.
    window.setMenuVisible("postit", o.SaveCurrent == 2);
    // 9. The mini toolbar's posting button names the account.
    window.setButtonToolTip("postone", m_app.LangText(kTextPostingButton) + " [" + o.Login + "]");
    // 10. The service asked the program to stop.
    if (stopWhenAsked()) return false;
    // 11.
    window.layoutWindow();
    // This is reached only when the program is not stopping; on the stop path the options in
    // memory have changed but are not saved here.
    m_app.SaveOptions();
    return true;
}

bool OptionsFeature::stopWhenAsked() {
    // A true result means exitProgram has already been called, which ApplySettings passes on as
    // false.
    if (!m_app.serviceStatus().desist()) return false;
    m_app.exitProgram();
    return true;
}

bool OptionsFeature::confirmClearCache() {
    constexpr int kYes = 6;
    return m_app.MsgBoxX(m_app.LangText(kTextClearCacheQuestion), kYesNoQuestion, "Clear cache") ==
           kYes;
}

void OptionsFeature::clearCacheFolder() { clearCache(m_app.cache().cacheRoot()); }

void OptionsFeature::testLogin(const std::string& login, const std::string& password,
                               std::function<void()> finished) {
    m_app.community().testLogin(
        login, password, [this, finished = std::move(finished)](const std::string& reply) {
            m_app.MsgBoxX(m_app.LangText(loginTestText(reply)), kInformationIcon);
            if (finished) finished();
        });
}

void OptionsFeature::checkForNewVersion() {
    const ProgramVersion version;
    // For example, version "1.08" build 142 gives vid=1.8.142.
    openServicePath("cantabox/checknew.php?vid=" + versionForCheck(version.text, version.build));
}

void OptionsFeature::editSettingsFile() {
    m_app.openInEditor(settingsPath(m_app.programFolder()));
    m_app.exitProgram();
}

void OptionsFeature::openServicePath(const std::string& path) { m_app.openServicePage(path); }

std::string OptionsFeature::karaokeIndexLabel() const {
    // A missing index file gives the no-index text instead of a dated one.
    const std::string date = fileDate(m_app.programFolder() + "/kl.dbx", false);
    return date.empty() ? m_app.LangText(kTextNoIndex) : m_app.LangText(kTextIndexDate, date);
}

std::string OptionsFeature::filtersLabel() const {
    // Unlike the index label, a missing filters file passes an empty date into the text.
    return m_app.LangText(kTextFiltersDate, fileDate(m_app.programFolder() + "/filters.txt", true));
}

std::string OptionsFeature::aboutLabel() const {
    const ProgramVersion version;
    return programVersionLabel(version.text, version.build);
}

std::string OptionsFeature::developmentLabel() const {
    return m_app.LangText(kTextInstalledVersion) + ": " + aboutLabel();
}

std::string OptionsFeature::creditsText() const {
    // Our own credits under the language's headings.
    static const char* const kLines[] = {
        "The Cantabox developers",
        "Icons drawn for Cantabox",
        "The translators of the language files",
        "Everyone who tried the test builds",
        "",
    };
    std::string text;
    // Each of the four headings is followed by CR LF, two spaces, its credit line and CR LF CR LF;
    // the closing language text ends the whole.
    for (int i = 0; i < 4; ++i)
        text += m_app.LangText(kTextCreditsFirst + i) + "\r\n  " + kLines[i] + "\r\n\r\n";
    text += m_app.LangText(kTextCreditsLast);
    return text;
}

}  // namespace cb
