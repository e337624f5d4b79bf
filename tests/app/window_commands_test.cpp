// The main window's commands as the core sees them: status panel clicks,
// the report menu, toolbar customisation, always on top, encoding, translate.
#include <gtest/gtest.h>

#include "case_name.h"

#include "app/app_fixture.h"
#include "app/dialogs.h"
#include "base/files.h"

namespace cb {
namespace {

using namespace test;

struct WindowCommands : AppFixture {
    void SetUp() override { ASSERT_EQ(load(), App::LoadOutcome::Running); }
    // Sets the poll loop's song key directly, without playing, so a test can control which cache
    // files apply.
    void song(const std::string& artist, const std::string& title) {
        app->pollLoop().state().key = SongKey{artist, title};
    }
};

// One status panel click. statusText is the panel's text, lyrics is what is shown, and the two
// flags are the report menu's state seen while it is open.
struct ReportCase {
    const char* name;
    const char* statusText;
    const char* lyrics;
    bool cantFindShown;
    bool cleanupEnabled;
};

class ReportMenu : public WindowCommands, public testing::WithParamInterface<ReportCase> {};

TEST_P(ReportMenu, FollowsTheStatusTextAndTheLyricsSource) {
    const ReportCase& c = GetParam();
    app->setLyricsTextOnly(c.lyrics);
    view.calls.clear();
    // The menu must show "can't find" whenever the status text contains "found" in any case, even
    // inside a word. Cleanup must be enabled only when the lyrics' footer names a real source.
    app->onStatusPanelClicked("status", "", c.statusText);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"report menu"}));
    EXPECT_EQ(view.reportMenuSeen.first, c.cantFindShown);
    EXPECT_EQ(view.reportMenuSeen.second, c.cleanupEnabled);
    // Reset when the menu closes.
    EXPECT_FALSE(view.menuVisible["mCantfind"]);
    EXPECT_TRUE(view.menuEnabled["mnucleanup"]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportMenu,
    testing::Values(ReportCase{"notFoundWithoutLyrics", "Lyrics not FOUND", "", true, false},
                    ReportCase{"foundInsideAWord", "Unfounded", "", true, false},
                    ReportCase{"sourceKnown", "Filtered: www.example.test",
                               "Words\r\n\r\nDownloaded from: http://www.example.test/a.html\r\n",
                               false, true},
                    ReportCase{"unknownSource", "Ready",
                               "Words\r\n\r\nDownloaded from: unknown\r\n", false, false}),
    test::CaseName());

// Without a karaoke file a click starts nothing. With one, the timer is started with 700 and the
// click waits: the timer firing counts as a single click, while a second click stops it.
TEST_F(WindowCommands, KaraokePanelWaitsForADoubleClickOnlyWhenAKaraokeFileExists) {
    song("Artist", "Song");
    app->onStatusPanelClicked("karavailable", "", "");
    EXPECT_FALSE(timers.isRunning(TimerId::timStatusBarDbl));

    putPhile(app->cache().SongFileName(SongKey{"Artist", "Song"}, "kas"), "[00:01]");
    app->onStatusPanelClicked("karavailable", "", "");
    EXPECT_EQ(timers.running.at(TimerId::timStatusBarDbl), 700);
    app->onTimer(TimerId::timStatusBarDbl);  // no second click: a single click
    EXPECT_FALSE(timers.isRunning(TimerId::timStatusBarDbl));

    app->onStatusPanelClicked("karavailable", "", "");
    app->onStatusPanelDoubleClicked("karavailable");
    EXPECT_FALSE(timers.isRunning(TimerId::timStatusBarDbl));
}

// Going online needs no confirmation message, and the panel picture follows the new state.
TEST_F(WindowCommands, ConnectionPanelClickGoesOnlineWithoutAQuestion) {
    app->options().IsNetwork = false;
    app->onStatusPanelClicked("connection", "offline", "");
    EXPECT_TRUE(app->options().IsNetwork);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(view.statusPicture["connection"], "online");
}

// The message must come before the customisation, with the information icon.
TEST_F(WindowCommands, ToolbarRightClickExplainsThenOffersCustomisation) {
    view.calls.clear();
    app->onToolbarRightClicked();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"message", "customize"}));
    EXPECT_EQ(view.messages.back(), app->LangText(165));
    EXPECT_EQ(view.messageRequests.back().icon, MessageIcon::Information);
}

constexpr const char* kToolbarKey =
    "HKEY_CURRENT_USER\\Software\\Tarnwick\\Cantabox\\DefaultUser\\Toolbar1";

// The stored value is the view's toolbar joined by commas. After a reload it replaces the design
// arrangement the view started with.
TEST_F(WindowCommands, ToolbarArrangementIsKeptInTheUserStore) {
    // The design arrangement is written at the first start.
    EXPECT_EQ(registry.values[kToolbarKey], "next,reload,stop");
    view.toolbar = {"stop", "next"};
    app->onToolbarChanged();
    EXPECT_EQ(registry.values[kToolbarKey], "stop,next");

    // The next start shows what the user chose.
    app->unload();
    view.toolbar = {"next", "reload", "stop"};
    ASSERT_EQ(load(), App::LoadOutcome::Running);
    EXPECT_EQ(view.toolbar, (std::vector<std::string>{"stop", "next"}));
}

// The message box must leave the window on top afterwards, and saving writes the flag as 1.
TEST_F(WindowCommands, AlwaysOnTopTogglesTheWindowAndIsSaved) {
    app->toggleAlwaysOnTop();
    EXPECT_TRUE(view.onTop);
    EXPECT_TRUE(view.menuChecked["ontopm"]);
    // A message box steps off always-on-top and back.
    app->MsgBoxX("Hello", 0);
    EXPECT_EQ(view.calls.back(), "message");
    EXPECT_TRUE(view.onTop);
    app->SaveOptions();
    EXPECT_NE(home.read("settings.txt").find("[AlwaysOnTop] 1"), std::string::npos);
    app->toggleAlwaysOnTop();
    EXPECT_FALSE(view.onTop);
    EXPECT_FALSE(view.menuChecked["ontopm"]);
}

// Choosing entry 3 must also set the font character set the test expects, 204; for entry 0 only
// the checked entry is tested.
TEST_F(WindowCommands, EncodingMenuChecksItsEntryAndKeepsTheCharacterSet) {
    app->chooseEncoding(3);
    EXPECT_EQ(view.encodingIndex, 3);
    EXPECT_EQ(app->options().FontCharset, 204);
    app->chooseEncoding(0);
    EXPECT_EQ(view.encodingIndex, 0);
}

// With no song and no lyrics, a notice shows and nothing opens.
TEST_F(WindowCommands, TranslateNeedsASongWithLyrics) {
    app->translateLyrics();
    EXPECT_EQ(view.popupText, app->LangText(227));
    EXPECT_TRUE(shell.opened.empty());

    song("Artist", "Song");
    // The footer's source address is what gets translated. It is sent percent-encoded, with its
    // space turned into "+".
    app->setLyricsTextOnly("Words\r\n\r\nDownloaded from: http://www.example.test/a b.html\r\n");
    app->translateLyrics();
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened.back(),
              "http://127.0.0.1:8642/cantabox/show.php?u=http%3A%2F%2Fwww.example.test%2Fa+b.html");
}

// Compact mode is disabled only while the window is maximised.
TEST_F(WindowCommands, MaximisingDisablesCompactModeUntilRestored) {
    view.state = WindowState::Maximized;
    app->onWindowStateChanged();
    EXPECT_FALSE(view.menuEnabled["compact"]);
    view.state = WindowState::Normal;
    app->onWindowStateChanged();
    EXPECT_TRUE(view.menuEnabled["compact"]);
}

}  // namespace
}  // namespace cb
