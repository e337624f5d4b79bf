/*
 * Runs the whole App over the fixture's fakes: load outcomes, the settings file written on first
 * start and on close, close rules, tray and hot key handling, language files and service notices.
 * Most tests write settings.txt into the temporary home before load() to set options. They then
 * inspect the fake view, timers, hot keys, shell and files. Two parametrised suites tabulate close
 * requests and karaoke index ages.
 */
#include "app/app.h"

#include <gtest/gtest.h>
#include <filesystem>

#include "case_name.h"

#include "app/app_fixture.h"
#include "base/files.h"
#include "base/strings.h"
#include "settings/settings_file.h"
#include "temp_folder.h"

namespace cb {
namespace {

using namespace test;

// The file with every value taken out: titles, blank lines and "[Key]".
std::string keysAndTitles(const std::string& text) {
    // Splits on CRLF and cuts each line just after its first ']', so "[FontName] Sans" becomes
    // "[FontName]", while lines without ']' stay whole. Comparing two files this way checks the
    // order of sections and keys but not their values.
    std::string out;
    for (const std::string& line : split(text, "\r\n")) {
        std::size_t close = line.find(']');
        out += (close == npos ? line : line.substr(0, close + 1)) + "\n";
    }
    return out;
}

TEST_F(AppFixture, FirstStartWritesEverySectionAndKeyInOrder) {
    ASSERT_EQ(load(), App::LoadOutcome::Running);
    std::string text = home.read("settings.txt");
    Options defaults;
    SetDefaults(defaults, home.path());
    EXPECT_EQ(keysAndTitles(text), keysAndTitles(formatSettings(defaults, true)));
    // The file must open with the first section title, a blank line and then the font key.
    EXPECT_TRUE(text.starts_with("Appearance related\r\n\r\n[FontName] Sans\r\n"));
    EXPECT_NE(text.find("\r\nWeb addresses\r\n[ServiceRoot] http://127.0.0.1:8642/"), npos);
}

TEST_F(AppFixture, StartUpRunsItsStepsAndShowsTheWindow) {
    // Start-up does not wait for the service's status.
    ASSERT_EQ(start().load(), App::LoadOutcome::Running);
    EXPECT_EQ(view.popupText, app->LangText(171));
    EXPECT_EQ(view.statusText["status"], app->LangText(174));
    EXPECT_EQ(app->options().MsgCount, 0);
    http.answerStartUpStatus();
    EXPECT_EQ(timers.running.at(TimerId::Timer1), 200);
    EXPECT_EQ(timers.running.at(TimerId::Timer3), 50);
    EXPECT_EQ(hotKeys.registered, (std::set<int>{1}));
    EXPECT_TRUE(view.visible);
    EXPECT_TRUE(view.hooks);
    EXPECT_TRUE(view.drops);
    // The expected keyword list ends with an empty entry.
    EXPECT_EQ(view.keywords,
              (std::vector<std::string>{"lyrics", "letras", "songtexte", "paroles", ""}));
    EXPECT_EQ(view.popupLinkCaption, app->LangText(243) + " \u00BB\u00BB");
    EXPECT_EQ(view.menuCaptions["mnunext"], app->LangText(72) + " [F5]");
    EXPECT_EQ(view.buttonToolTips["lock"], app->LangText(265));
    EXPECT_EQ(view.statusPicture["connection"], "online");
    EXPECT_EQ(view.statusToolTip["connection"], app->LangText(106) + " - " + app->LangText(161));
    // No service: said once in the status line; the start message follows,
    // with the homepage link.
    EXPECT_EQ(view.statusText["status"], "The Cantabox service cannot be reached: working offline");
    EXPECT_EQ(view.popupText, "Welcome to Cantabox. Visit our homepage ");
    EXPECT_EQ(app->notices().popupLink(), "http://127.0.0.1:8642/cantabox/");
    // The start message counts as shown, so MsgCount rises to 1.
    EXPECT_EQ(app->options().MsgCount, 1);
    EXPECT_FALSE(view.menuVisible["postit"]);
    EXPECT_FALSE(view.menuVisible["mnuSaveTag"]);
}

// With another copy running, load returns SecondCopy; the file stays byte for byte, and no menus,
// timers or hot keys are set up.
TEST_F(AppFixture, SecondCopyEndsBeforeTouchingAnyFile) {
    home.write("settings.txt", "[Login] untouched");
    instance.otherRunning = true;
    EXPECT_EQ(load(), App::LoadOutcome::SecondCopy);
    EXPECT_EQ(home.read("settings.txt"), "[Login] untouched");
    EXPECT_FALSE(view.visible);
    EXPECT_TRUE(view.menuCaptions.empty());
    EXPECT_TRUE(timers.running.empty());
    EXPECT_TRUE(hotKeys.registered.empty());
}

TEST_F(AppFixture, FromWinampEndsWhenNotWanted) {
    home.write("settings.txt", "[StartWithWinamp] 0\r\n[Login] me");
    EXPECT_EQ(load({"fromwinamp"}), App::LoadOutcome::Ended);
    EXPECT_FALSE(view.visible);
    EXPECT_TRUE(view.ended);
    EXPECT_TRUE(timers.running.empty());
    // Saved on the way out as usual.
    EXPECT_NE(home.read("settings.txt").find("[StartWithWinamp] 0\r\n"), npos);
}

TEST_F(AppFixture, FromWinampStartsWhenWanted) {
    // The argument matches in upper case too, and with no settings file the program goes on to
    // run.
    EXPECT_EQ(load({"FROMWINAMP"}), App::LoadOutcome::Running);
    EXPECT_TRUE(view.visible);
}

// fromUser is passed to queryUnload, and exitCommand calls exitProgram first. closes is the
// expected answer; stateAfter and visibleAfter are the expected window state.
struct CloseCase {
    const char* name;
    bool fromUser;
    bool exitCommand;
    bool minimizeOnClose;
    bool trayMode;
    bool trayAvailable;
    bool closes;
    WindowState stateAfter;
    bool visibleAfter;
};

class CloseRequestTest : public AppFixture, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseRequestTest, FollowsTheCloseRules) {
    const CloseCase& c = GetParam();
    view.trayIsAvailable = c.trayAvailable;
    home.write("settings.txt", std::string("[MinimizeOnClose] ") + (c.minimizeOnClose ? "1" : "0") +
                                   "\r\n[MinimizeToTray] " + (c.trayMode ? "1" : "0"));
    ASSERT_EQ(load(), App::LoadOutcome::Running);
    // Forced visible so that any hiding by the close request can be seen.
    view.visible = true;
    if (c.exitCommand) {
        app->exitProgram();
        EXPECT_TRUE(view.closeRequested);
    }
    EXPECT_EQ(app->queryUnload(c.fromUser), c.closes);
    EXPECT_EQ(view.state, c.stateAfter);
    EXPECT_EQ(view.visible, c.visibleAfter);
    EXPECT_FALSE(app->exitFlag());  // cleared after every request
}

// For example, minimizeOnCloseMinimizes refuses a user close and minimises while staying visible.
// noTrayNeverHides has tray mode on but no tray, so the window minimises yet stays visible.
// programCloseEnds closes despite MinimizeOnClose because the request is not from the user.
INSTANTIATE_TEST_SUITE_P(Cases, CloseRequestTest,
                         testing::Values(CloseCase{"userCloseEnds", true, false, false, false, true,
                                                   true, WindowState::Normal, true},
                                         CloseCase{"minimizeOnCloseMinimizes", true, false, true,
                                                   false, true, false, WindowState::Minimized,
                                                   true},
                                         CloseCase{"trayModeAlsoHides", true, false, true, true,
                                                   true, false, WindowState::Minimized, false},
                                         CloseCase{"noTrayNeverHides", true, false, true, true,
                                                   false, false, WindowState::Minimized, true},
                                         CloseCase{"exitCommandEnds", true, true, true, true, true,
                                                   true, WindowState::Normal, true},
                                         CloseCase{"programCloseEnds", false, false, true, false,
                                                   true, true, WindowState::Normal, true}),
                         test::CaseName());

// The flag set by exitProgram is used up by the first request. The later user close then follows
// MinimizeOnClose and is refused.
TEST_F(AppFixture, ExitFlagServesOneCloseRequestOnly) {
    home.write("settings.txt", "[MinimizeOnClose] 1");
    load();
    app->exitProgram();
    app->queryUnload(false);  // e.g. the session end arrives first
    EXPECT_FALSE(app->queryUnload(true));
}

// The file is overwritten after load, and closing while maximised must leave "sentinel" in place,
// so nothing is saved outside the Normal state. Shutdown still removes hot keys, hooks, tray and
// timers.
TEST_F(AppFixture, UnloadSavesOnlyInTheNormalState) {
    load();
    home.write("settings.txt", "sentinel");
    view.state = WindowState::Maximized;
    EXPECT_TRUE(userCloses());
    EXPECT_EQ(home.read("settings.txt"), "sentinel");
    EXPECT_TRUE(view.ended);
    EXPECT_TRUE(hotKeys.registered.empty());
    EXPECT_FALSE(view.hooks);
    EXPECT_FALSE(view.tray);
    EXPECT_TRUE(timers.running.empty());
}

TEST_F(AppFixture, UnloadWritesTheWindowsCurrentState) {
    load();
    view.rect = WindowRect{300, 450, 7000, 5200};
    view.look.fontName = "Serif";
    view.karaokeLine = KaraokeLineState{900, 11000, 7200, 400, true, 1};  // dragged and resized
    userCloses();
    // Defaults go in first so that keys missing from the file still have values when it is read
    // back.
    Options back;
    SetDefaults(back, home.path());
    LoadOptions(back, home.path());
    EXPECT_EQ(back.Top, 300.0F);
    EXPECT_EQ(back.Width, 5200.0F);
    EXPECT_EQ(back.FontName, "Serif");
    EXPECT_EQ(back.KarLeft, 900);
    EXPECT_EQ(back.KarTop, 11000);
    EXPECT_EQ(back.KarWidth, 7200);
    EXPECT_EQ(back.KarHeight, 400);
    EXPECT_TRUE(back.KarLineOn);
    EXPECT_EQ(back.KBarAlign, 1);
}

TEST_F(AppFixture, MinimizedSaveLeavesGeometryOut) {
    load();
    view.state = WindowState::Minimized;
    app->SaveOptions();
    // A minimised save writes no [Top] key at all.
    EXPECT_EQ(home.read("settings.txt").find("[Top]"), npos);
}

TEST_F(AppFixture, ResetToDefaultsDeletesTheSettingsAndNextStartUsesDefaults) {
    home.write("settings.txt", "[Login] someone\r\n[KarStats] 9");
    load();
    EXPECT_EQ(app->options().Login, "someone");
    app->resetToDefaults();
    EXPECT_TRUE(view.closeRequested);
    ASSERT_TRUE(app->queryUnload(false));
    app->unload();
    EXPECT_FALSE(fileExists(home.file("settings.txt")));

    // A fresh fake view replaces the old one, so nothing like the earlier close request carries
    // into the second load.
    FakeView fresh;
    view = fresh;
    load();
    EXPECT_EQ(app->options().Login, "anonymous");
    EXPECT_EQ(app->options().KarStats, 0);
}

TEST_F(AppFixture, NoPlayerFolderDisablesTheVisualiser) {
    load();
    EXPECT_FALSE(app->visualiserAvailable());
    EXPECT_FALSE(view.menuVisible["mnuMilkDrop"]);
    EXPECT_FALSE(view.buttonEnabled["milk"]);
}

TEST_F(AppFixture, PlayerFolderGetsTheVisualiserMessageFile) {
    // A registry value names a folder with a Plugins subfolder, which makes the visualiser
    // available and gets its message file written.
    std::filesystem::create_directories(home.file("winamp/Plugins"));
    registry.values["HKEY_CURRENT_USER\\Software\\Winamp\\"] = home.file("winamp");
    load();
    EXPECT_TRUE(app->visualiserAvailable());
    std::string file = home.read("winamp/Plugins/milk_msg.ini");
    EXPECT_NE(file.find("[message00]\r\ntext= I know all about you \r\n"), npos);
    // A count of 0 means load never set this menu item's visibility.
    EXPECT_EQ(view.menuVisible.count("mnuMilkDrop"), 0u);
}

TEST_F(AppFixture, CompanionProgramsShowTheirEntries) {
    home.write("vexo.exe", "x");
    home.write("tarnwicktagger.exe", "x");
    load();
    // Only vexo.exe becomes an added button; the tagger file shows the save-tag menu item instead.
    EXPECT_EQ(view.addedButtons, (std::vector<std::string>{"vexo"}));
    EXPECT_TRUE(view.menuVisible["mnuSaveTag"]);
}

struct IndexAgeCase {
    const char* name;
    int days;
    bool alerts;
    bool notice;
};

class KaraokeIndexAgeTest : public AppFixture, public testing::WithParamInterface<IndexAgeCase> {};

TEST_P(KaraokeIndexAgeTest, WarnsOnlyPastSixtyDays) {
    const IndexAgeCase& c = GetParam();
    home.write("kl.dbx", "index bytes");
    home.write("settings.txt", std::string("[KarAlerts] ") + (c.alerts ? "1" : "0"));
    auto modified = std::filesystem::last_write_time(home.file("kl.dbx"));
    // The clock is set to the index file's time plus the given days and one hour. 60 days and one
    // hour gives no warning, while 61 days and one hour does, with the text LangText(59, "61").
    clock.current = std::chrono::file_clock::to_sys(modified) + std::chrono::hours(24 * c.days) +
                    std::chrono::hours(1);
    load();
    EXPECT_EQ(app->karaoke().index(), "index bytes");
    EXPECT_EQ(view.menuVisible["updateindex"], c.notice);
    const std::string warning = app->LangText(59, std::to_string(c.days));
    EXPECT_EQ(view.popupText == warning, c.notice);
}

INSTANTIATE_TEST_SUITE_P(Cases, KaraokeIndexAgeTest,
                         testing::Values(IndexAgeCase{"sixtyDays", 60, true, false},
                                         IndexAgeCase{"sixtyOneDays", 61, true, true},
                                         IndexAgeCase{"alertsOff", 90, false, false}),
                         test::CaseName());

TEST_F(AppFixture, MissingLanguageFallsBackToEnglish) {
    home.write("settings.txt", "[Language] Klingon");
    ASSERT_EQ(load(), App::LoadOutcome::Running);
    EXPECT_FALSE(app->LangText(174).empty());
    // English texts are used, but the option keeps the unknown name.
    EXPECT_EQ(app->options().Language, "Klingon");
}

TEST_F(AppFixture, LanguageFilesMatchWithoutRegardToCase) {
    // The first line is a header, and entries count from the next line, so "eins" is entry 1. The
    // file name's lower-case "german" still matches the setting "German".
    home.write("Langgerman.lng", "0\r\nnull\r\neins\r\n\r\n");
    home.write("settings.txt", "[Language] German");
    load();
    EXPECT_EQ(app->LangText(1), "eins");
    EXPECT_NE(std::find(app->languages().begin(), app->languages().end(), "German"),
              app->languages().end());
}

TEST_F(AppFixture, LegacyLanguageFileIsReadInItsOwnCharacterSet) {
    // Windows-1251 bytes for "Привет" under character set 204 (Cyrillic).
    home.write("Langrussian.lng", "204\r\n\xCF\xF0\xE8\xE2\xE5\xF2\r\n");
    home.write("settings.txt", "[Language] Russian\r\n[FontCharset] 204");
    load();
    EXPECT_EQ(app->LangText(0), "\u041F\u0440\u0438\u0432\u0435\u0442");
    EXPECT_EQ(view.encodingIndex, 3);  // the Cyrillic entry of the Encoding menu
}

TEST_F(AppFixture, NoLanguageFileAtAllQuitsNamingWhatWasSought) {
    languageFolders = {home.path() + "/elsewhere"};
    home.write("settings.txt", "[Language] Welsh");
    EXPECT_EQ(load(), App::LoadOutcome::Ended);
    // The error names both files sought and both folders searched. The home folder is listed first
    // even though the language folders were replaced.
    const std::string why = "no language file LangWelsh.lng or LangEnglish.lng in " + home.path() +
                            ", " + home.path() + "/elsewhere";
    EXPECT_EQ(app->startError(), why);
    EXPECT_EQ(view.messages,
              (std::vector<std::string>{"No Language file present. Quitting\n\n(" + why + ")"}));
    EXPECT_TRUE(view.ended);
    EXPECT_FALSE(view.visible);
}

// The tray icon: every click brings the window forward; a right click opens the
// menu, a double click restores a minimised window.
TEST_F(AppFixture, TrayClicksBringTheWindowForward) {
    ASSERT_EQ(load(), App::LoadOutcome::Running);
    struct Click {
        App::TrayClick click;
        std::vector<std::string> calls;
    };
    // Each click starts from a minimised window. Only the double click calls restore, and that
    // leaves the state Normal after the loop.
    for (const Click& c : {Click{App::TrayClick::Left, {"front"}},
                           Click{App::TrayClick::Right, {"front", "traymenu"}},
                           Click{App::TrayClick::Double, {"front", "restore"}}}) {
        view.calls.clear();
        view.state = WindowState::Minimized;
        app->onTrayClicked(c.click);
        EXPECT_EQ(view.calls, c.calls);
    }
    EXPECT_EQ(view.state, WindowState::Normal);
}

// A file too big to be read whole is never rewritten: its tail would be lost.
TEST_F(AppFixture, AnOversizedSettingsFileIsNotRewritten) {
    // From "[Ignored]" on, the text runs past kSettingsReadCap, so "[Login] tail" lies beyond what
    // is read, while the first key is still taken.
    const std::string huge = "[ProxyServer] keep.test\r\n[Ignored] " +
                             std::string(kSettingsReadCap, 'x') + "\r\n[Login] tail\r\n";
    home.write("settings.txt", huge);
    ASSERT_EQ(load(), App::LoadOutcome::Running);
    EXPECT_EQ(app->options().ProxyServer, "keep.test");
    app->SaveOptions();
    EXPECT_TRUE(userCloses());
    // The file stays byte-identical through an explicit save and a close.
    EXPECT_EQ(home.read("settings.txt"), huge);
}

TEST_F(AppFixture, TrayModeStartsHiddenOnlyWhenThereIsATray) {
    home.write("settings.txt", "[MinimizeToTray] 1");
    load();
    EXPECT_TRUE(view.tray);
    EXPECT_FALSE(view.visible);

    // A view reporting no tray makes the next load show the window even in tray mode.
    FakeView noTray;
    noTray.trayIsAvailable = false;
    view = noTray;
    load();
    EXPECT_TRUE(view.visible);
}

TEST_F(AppFixture, MinimizingInTrayModeHides) {
    home.write("settings.txt", "[MinimizeToTray] 1");
    load();
    view.visible = true;
    view.state = WindowState::Minimized;
    app->onWindowStateChanged();
    EXPECT_FALSE(view.visible);
}

TEST_F(AppFixture, HotKeyTogglesTheWindow) {
    load();
    view.foreground = true;
    // Hot key 1 minimises the window when it is in the foreground and restores it otherwise.
    app->onHotKey(1);
    EXPECT_EQ(view.state, WindowState::Minimized);
    view.foreground = false;
    app->onHotKey(1);
    EXPECT_EQ(view.state, WindowState::Normal);
}

TEST_F(AppFixture, DesistInTheStatusEndsAtTheFirstInformationNotice) {
    load();
    view.closeRequested = false;
    // The capitalised form does not trigger the close.
    app->serviceStatus().setStatusText("fil[1] Desist");
    app->PopUp("hello", "", "i");
    EXPECT_FALSE(view.closeRequested);
    app->serviceStatus().setStatusText("fil[1] desist");
    // With the lower-case form, an "e" notice is passed over, and the next "i" notice requests the
    // close and sets the exit flag.
    app->PopUp("hello", "", "e");
    EXPECT_FALSE(view.closeRequested);
    app->PopUp("hello", "", "i");
    EXPECT_TRUE(view.closeRequested);
    EXPECT_TRUE(app->exitFlag());
}

TEST_F(AppFixture, ConnectionPanelAsksOnlyWhenGoingOffline) {
    load();
    // The first click goes offline and asks, and the queued Cancel keeps the network on.
    view.answers.push_back(MessageAnswer::Cancel);
    app->onConnectionPanelClicked();
    EXPECT_TRUE(app->options().IsNetwork);
    app->onConnectionPanelClicked();  // answered OK
    EXPECT_FALSE(app->options().IsNetwork);
    EXPECT_EQ(view.statusPicture["connection"], "offline");
    EXPECT_NE(home.read("settings.txt").find("[IsNetwork] 0"), npos);
    app->onConnectionPanelClicked();
    EXPECT_TRUE(app->options().IsNetwork);
    // Going back online asks nothing, so only the two offline questions were shown.
    EXPECT_EQ(view.messages.size(), 2u);
}

TEST_F(AppFixture, PopupLinkOpensInTheBrowserAndHidesThePopup) {
    load();
    EXPECT_TRUE(view.popupShown);
    app->onPopupLinkClicked();
    // The popup link opens through the shell, and the popup is hidden with Timer2 stopped.
    EXPECT_EQ(shell.opened, (std::vector<std::string>{"http://127.0.0.1:8642/cantabox/"}));
    EXPECT_FALSE(view.popupShown);
    EXPECT_FALSE(timers.isRunning(TimerId::Timer2));
}

TEST_F(AppFixture, AppearanceFromTheFileReachesTheWindow) {
    home.write("settings.txt", "[FontName] Serif\r\n[FontSize] 14\r\n[Top] 600\r\n[KBarAlign] 0");
    load();
    EXPECT_EQ(view.look.fontName, "Serif");
    EXPECT_EQ(view.look.fontSize, 14.0F);
    EXPECT_EQ(view.rect.top, 600.0F);
    // Keys missing from the file leave the window's own values in place.
    EXPECT_EQ(view.rect.left, 2000.0F);  // the design value stays
    EXPECT_EQ(view.karaokeLine.alignment, 0);
}

}  // namespace
}  // namespace cb
