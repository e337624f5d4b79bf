/*
 * Checks the real main window built by the RealWindow fixture around a running App: its toolbar,
 * status panels and menu captions, the encoding menu's effect on the lyrics direction, the notice
 * popup, exit and close, commands reaching the core, and the karaoke line window sized from
 * settings. Tests that need other settings write settings.txt into the fixture's home folder
 * before app.load(), since load reads them there. Pages the program opens are collected in
 * shell.opened, which the tests read back.
 */
#include "ui/main_window.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTextDocument>
#include <QTextOption>
#include <QToolBar>

#include "qt_wait.h"
#include "real_window.h"

#include "../app/fakes.h"
#include "app/app.h"
#include "base/files.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_timers.h"
#include "temp_folder.h"
#include "ui/karaoke_line_window.h"
#include "ui/lyrics_view.h"

namespace cb {
namespace {

TEST_F(RealWindow, HasTheDesignControls) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.objectName(), QStringLiteral("frmMain"));
    const char* buttons[] = {"next",        "reload",  "stop",       "lock",
                             "print",       "open",    "album",      "fulltext",
                             "artist",      "blogger", "karaoke",    "getkaraoke",
                             "karaokeline", "milk",    "Properties", "Help"};
    QList<QAction*> actions = window.toolbar1()->actions();
    // The sixteen toolbar actions must appear in exactly the order of the names above.
    ASSERT_EQ(actions.size(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(actions[i]->objectName(), QString::fromLatin1(buttons[i]));
    EXPECT_TRUE(window.toolbarButton(QStringLiteral("lock"))->isCheckable());
    for (const char* key :
         {"status", "karavailable", "connection", "player", "fromcache", "cleaned"})
        EXPECT_NE(window.statusPanel(QString::fromLatin1(key)), nullptr) << key;
    // The status panel starts with language text 174, and the tooltips and menu captions are also
    // taken from the language table loaded at start.
    EXPECT_EQ(window.statusPanel(QStringLiteral("status"))->text(),
              QString::fromStdString(app.LangText(174)));
    // Captions come from the language table.
    EXPECT_EQ(window.toolbarButton(QStringLiteral("next"))->toolTip(),
              QString::fromStdString(app.LangText(72)));
    EXPECT_EQ(window.menuEntry(QStringLiteral("mnunext"))->text(),
              QString::fromStdString(app.LangText(72) + " [F5]"));
    EXPECT_FALSE(window.toolbarButton(QStringLiteral("milk"))->isEnabled());
    EXPECT_FALSE(window.menuEntry(QStringLiteral("mnumilkdrop"))->isVisible());
    // Load writes settings.txt even though the test never wrote one.
    EXPECT_TRUE(fileExists(home.file("settings.txt")));
}

// The Encoding menu's Hebrew and Arabic entries turn the lyrics view to
// reading right to left; the others turn it back.
TEST_F(RealWindow, EncodingMenuSetsTheLyricsReadingDirection) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    // Every entry of the Encoding menu shares one object name, so the tests pick entries by their
    // position among the seven.
    const QList<QAction*> entries = window.findChildren<QAction*>(QStringLiteral("mnuEncodingT"));
    ASSERT_EQ(entries.size(), 7);
    auto direction = [this] {
        return window.text1()->document()->defaultTextOption().textDirection();
    };
    entries[2]->trigger();  // Hebrew
    EXPECT_EQ(direction(), Qt::RightToLeft);
    EXPECT_TRUE(entries[2]->isChecked());
    entries[3]->trigger();  // Cyrillic
    EXPECT_EQ(direction(), Qt::LeftToRight);
    entries[5]->trigger();  // Arabic
    EXPECT_EQ(direction(), Qt::RightToLeft);
    // Choosing Arabic also stores charset 178 in the options.
    EXPECT_EQ(app.options().FontCharset, 178);
}

TEST_F(RealWindow, PopupShowsAndHidesOnItsTimer) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    app.PopUp("Karaoke available", "http://127.0.0.1:1/k", "k");
    EXPECT_TRUE(window.splash()->isVisible());
    EXPECT_EQ(window.lblSplash()->text(), QStringLiteral("Karaoke available"));
    EXPECT_TRUE(window.lblLink()->isVisible());
    // A notice of kind "k" shows the link label and a blue background.
    EXPECT_EQ(window.splash()->palette().color(QPalette::Window), QColor(0x00, 0x99, 0xFF));
    // The "k" notice lasts four seconds.
    ASSERT_SOON(!window.splash()->isVisible(), 6000);
}

TEST_F(RealWindow, ExitCommandClosesAndSaves) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    // The file is overwritten first, so the header checked below can only come from exit writing
    // it again.
    home.write("settings.txt", "old");
    app.exitProgram();
    ASSERT_SOON(app.ended(), 3000);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(home.read("settings.txt").starts_with("Appearance related\r\n"));
}

TEST_F(RealWindow, MinimizeOnCloseKeepsTheProgramRunning) {
    home.write("settings.txt", "[MinimizeOnClose] 1");
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    // queryUnload returns false, meaning the close is refused: with MinimizeOnClose set, the
    // window is minimised instead and the program stays up.
    EXPECT_FALSE(app.queryUnload(true));
    EXPECT_TRUE(window.isMinimized());
    EXPECT_FALSE(app.ended());
}

TEST_F(RealWindow, CommandsReachTheCore) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    window.toolbarButton(QStringLiteral("help"))->trigger();
    ASSERT_FALSE(shell.opened.empty());
    EXPECT_EQ(shell.opened.back(), "http://127.0.0.1:8642/cantabox/faq/faq.php");
    window.menuEntry(QStringLiteral("statusbarhelp"))->trigger();
    EXPECT_EQ(shell.opened.back(), "http://127.0.0.1:8642/cantabox/faq/faq1.php?faqnr=21");
    // A handled title is set first, so that Next visibly resets it to the search marker and forces
    // a new search.
    app.pollLoop().state().handledTitle = "A - Song";
    window.toolbarButton(QStringLiteral("next"))->trigger();
    EXPECT_EQ(app.pollLoop().state().handledTitle, kSearchMarker);
    EXPECT_TRUE(app.pollLoop().state().forceSearch);
}

TEST_F(RealWindow, KaraokeLineWindowFollowsTheSettings) {
    home.write("settings.txt",
               "[KarLineOn] 1\r\n[KarWidth] 3000\r\n[KarHeight] 300\r\n[KBarAlign] 1");
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    KaraokeLineState line = window.karaokeLine()->karaokeLineState();
    EXPECT_TRUE(line.visible);
    EXPECT_EQ(line.alignment, 1);
    // The inner sizes are checked within 30 units of the stored 3000 and 300.
    EXPECT_NEAR(line.innerWidth, 3000, 30);
    EXPECT_NEAR(line.innerHeight, 300, 30);
}

}  // namespace
}  // namespace cb
