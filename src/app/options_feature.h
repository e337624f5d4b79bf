#pragma once
// The options dialog's logic: what its controls show when it opens, which of
// them are enabled, how OK and Apply write them back (ApplySettings, in its
// eleven steps), and the buttons that act at once. The dialog itself is a
// window of the user interface; it keeps its controls' values in an
// OptionsForm and hands it here.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lyrics_text_view.h"
#include "settings/options.h"

namespace cb {

class App;

// The values of the dialog's controls, one member per control that holds a
// setting, named after the setting it edits.
struct OptionsForm {
    // General
    bool ShowWithPlayer = false;
    bool AlwaysOnTop = false;
    bool MinimizeToTray = false;
    bool MinimizeOnClose = false;
    bool WrapToolbar = false;
    // The sample text's font, colour and background (chosen with the font and
    // colour buttons, applied by ApplySettings).
    Appearance sample;
    std::string Language;
    std::vector<std::string> keywords;  // the keyword box's list
    std::string keyword;                // and its text
    bool KeywordOnMain = false;
    bool AllowUnknown = true;
    bool UseLyricsApi = true;  // ask the lyrics API before the search engine
    bool RemoveBrackets = true;
    std::string Ignored;
    int FilterDigits = 0;  // list index
    // Cache
    std::string CachePath;
    int cacheStyle = 0;  // 0 "By first letter", 1 "Single directory!"
    bool AutoReSave = true;
    bool ReCheck = false;
    bool UseProxy = false;
    std::string ProxyServer;
    std::string ProxyPort;  // as typed
    std::string ProxyUserName;
    std::string ProxyPassword;
    // Karaoke
    bool KBarAvailable = false;
    bool KarAlerts = true;
    bool SaveLRC = true;
    std::string Login;
    std::string Password;
    // Advanced
    bool AutoTagITunes = false;
    bool AutoCharset = true;
    bool MilkDrop = false;
    bool StartWithWinamp = true;
    bool Feedback = true;
    int SaveCurrent = 0;  // 0 "Don't save", 1 "Save automatically", 2 "On button press!"
    std::string PostURL;
    std::string WriteFile;
};

// The controls as they are filled when the dialog opens.
OptionsForm formFromOptions(const Options& options);

// The proxy's four fields and their labels are enabled exactly while "Use
// proxy" is ticked; the posting address and file only for the two saving modes.
inline bool proxyFieldsEnabled(bool useProxy) { return useProxy; }
inline bool postingFieldsEnabled(int saveCurrent) { return saveCurrent == 1 || saveCurrent == 2; }

// The port field's digits alone; no digit at all gives 0. Digits beyond the
// range of a port number give 0 too, never an overflow.
std::int32_t proxyPortFromText(std::string_view typed);
// The chosen keyword first (removed from its old place, exact comparison),
// then the others; five entries at most. An empty choice leaves the list.
std::vector<std::string> keywordsAfterChoice(const std::vector<std::string>& list,
                                             const std::string& chosen);
// An empty login is the anonymous account.
std::string loginOrAnonymous(const std::string& login);
// The language text that answers the login test's reply.
int loginTestText(std::string_view reply);

// The About tab's line: "Cantabox v 0." then major "." minor as numbers, so
// version "1.08" build 142 reads "Cantabox v 0.1.8 build 142".
std::string programVersionLabel(std::string_view version, long long build);
// The version as the newer-version page reads it: major.minor.build, "1.8.142".
std::string versionForCheck(std::string_view version, long long build);

// The help links of the dialog, by their index, as service paths.
std::string helpLinkPath(int index);
inline constexpr int kHelpLinkCount = 6;
inline constexpr const char* kRegisterPath = "cantabox/user/registration.php";
inline constexpr const char* kTranslationsPath = "cantabox/transcenter.php";
inline constexpr const char* kHomePagePath = "cantabox/";

// Language texts of the dialog.
inline constexpr int kTextIndexUpdated = 42;
inline constexpr int kTextPlayerPlugin = 50;
inline constexpr int kTextIndexUpdating = 59;
inline constexpr int kTextCreditsLast = 60;
inline constexpr int kTextCacheFolderTitle = 61;
inline constexpr int kTextClearCacheQuestion = 62;
inline constexpr int kTextCacheReorganised = 63;
inline constexpr int kTextIndexDate = 65;
inline constexpr int kTextNoIndex = 66;
inline constexpr int kTextCreditsFirst = 67;
inline constexpr int kTextFiltersDate = 71;
inline constexpr int kTextInstalledVersion = 260;

class OptionsFeature {
public:
    explicit OptionsFeature(App& app);

    // The controls' values now: the settings, and the lyrics view's look for
    // what the settings leave to the window's design.
    OptionsForm currentForm();

    // OK and Apply. `progress` is told (done, total) while a change of the
    // cache's organisation moves files. False when the program is ending (the
    // service asked it to stop).
    bool ApplySettings(const OptionsForm& form, const std::function<void(int, int)>& progress = {});
    // The service's status asked the program to stop ("desist"): it exits.
    // True when it does. Runs when the dialog opens and at the end of ApplySettings.
    bool stopWhenAsked();

    // "Clear cache": the question first, then (busy pointer meanwhile) the
    // cached lyrics go; see clearCache.
    bool confirmClearCache();
    void clearCacheFolder();
    // The login test; its answer is shown, then `finished` runs (once).
    void testLogin(const std::string& login, const std::string& password,
                   std::function<void()> finished);
    // The newer-version page in the browser.
    void checkForNewVersion();
    // settings.txt in the user's text editor; then the program ends, so what
    // the user writes there is not overwritten at exit by the settings in memory.
    void editSettingsFile();
    // A link of the dialog: a service path in the browser.
    void openServicePath(const std::string& path);

    // The labels of the dialog that show files' dates and the version.
    std::string karaokeIndexLabel() const;
    std::string filtersLabel() const;
    std::string aboutLabel() const;
    std::string developmentLabel() const;
    std::string creditsText() const;

private:
    App& m_app;
};

}  // namespace cb
