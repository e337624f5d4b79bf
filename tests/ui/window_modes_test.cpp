// The real main window's layout, modes and commands under the offscreen platform.
#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "qt_wait.h"
#include "real_window.h"

#include "app/dialogs.h"
#include "app/interface_texts.h"
#include "base/files.h"
#include "base/strings.h"
#include "ui/button_rows.h"
#include "ui/font_dialog.h"
#include "ui/karaoke_line_window.h"
#include "ui/lyrics_view.h"
#include "ui/standard_dialogs.h"
#include "ui/toolbar_customize_dialog.h"

namespace cb {
namespace {

// Sends a synthetic move with no button held straight to the widget through sendEvent, so the
// window's hover handling has finished before the caller's next check; the global position is
// mapped from the local point so a handler reading either coordinate sees the same spot.
void moveOver(QWidget* target, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
}

// Each test starts and ends with an empty settings store, so a mode or layout saved by one test
// cannot leak into the next. load() must report Running, because every check here needs the live
// window.
struct WindowModes : RealWindow {
    void SetUp() override {
        // Clearing comes before load() so the window starts from defaults rather than from
        // whatever an earlier run stored.
        QSettings(QStringLiteral("Tarnwick"), QStringLiteral("Cantabox")).clear();
        ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    }
    void TearDown() override {
        QSettings(QStringLiteral("Tarnwick"), QStringLiteral("Cantabox")).clear();
    }
};

TEST_F(WindowModes, TooSmallAWindowSnapsToTheMinimumSize) {
    // windowRect() reports in twips, so the pixel size asked for is the twip target divided by
    // twips per pixel.
    const double tx = window.twipsPerPixelX(), ty = window.twipsPerPixelY();
    // The cast truncates, so the request is at most 2000 twips, well under the minimum the window
    // should enforce.
    window.resize(static_cast<int>(2000 / tx), static_cast<int>(2000 / ty));
    QCoreApplication::processEvents();
    WindowRect rect = window.windowRect();
    // The upper bound allows up to two pixels of rounding when the snapped twip size is turned
    // into whole pixels; at 15 twips per pixel the width must land in [2720, 2750).
    EXPECT_GE(rect.width, 2720);
    EXPECT_LT(rect.width, 2720 + 2 * tx);
    EXPECT_GE(rect.height, 2620);
    EXPECT_LT(rect.height, 2620 + 2 * ty);
}

TEST_F(WindowModes, NormalModeStacksTheControls) {
    window.resize(500, 600);
    QCoreApplication::processEvents();
    QWidget* text = window.text1();
    EXPECT_TRUE(window.toolbar1()->isVisible());
    EXPECT_TRUE(window.txtSongtitle()->isVisible());
    EXPECT_TRUE(window.statusBarControl()->isVisible());
    EXPECT_EQ(window.toolbar1()->geometry().top(), 0);
    EXPECT_GE(window.txtSongtitle()->geometry().top(), window.toolbar1()->geometry().bottom());
    EXPECT_GE(text->geometry().top(), window.txtSongtitle()->geometry().bottom());
    // The lyrics take the full central width while the title row and the toolbar are stacked above
    // them.
    EXPECT_EQ(text->width(), window.centralWidget()->width());
    // Lyrics, then the progress bar right on top of the status bar.
    EXPECT_NEAR(window.progressBar()->geometry().top(), text->geometry().bottom() + 1, 1);
    EXPECT_NEAR(window.statusBarControl()->geometry().top(),
                window.progressBar()->geometry().bottom() + 1, 1);
    // QRect::bottom() is height - 1, so this pins the status bar to the last pixel row of the
    // central area.
    EXPECT_EQ(window.statusBarControl()->geometry().bottom(), window.centralWidget()->height() - 1);
    EXPECT_GE(window.btnGo()->geometry().left(), window.txtSongtitle()->geometry().right());
    // The quick-pick list stays hidden unless the keyword list is put on the main window (see
    // KeywordListJoinsTheTitleRow).
    EXPECT_FALSE(window.cmbQuickPick()->isVisible());
}

TEST_F(WindowModes, CompactModeShowsOnlyTheLyricsInAFramelessWindow) {
    window.resize(500, 600);
    app.toggleCompactMode();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window.menuEntry(QStringLiteral("compact"))->isChecked());
    // Every bar and title-row control must be hidden; the object name in the message identifies
    // which one failed.
    for (QWidget* bar :
         {static_cast<QWidget*>(window.toolbar1()),
          static_cast<QWidget*>(window.statusBarControl()),
          static_cast<QWidget*>(window.progressBar()), static_cast<QWidget*>(window.txtSongtitle()),
          static_cast<QWidget*>(window.btnGo())})
        EXPECT_FALSE(bar->isVisible()) << bar->objectName().toStdString();
    // With everything else hidden, the lyrics fill the central widget exactly.
    EXPECT_EQ(window.text1()->geometry(), window.centralWidget()->rect());

    app.toggleCompactMode();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.windowFlags() & Qt::FramelessWindowHint);
    // In Qt, changing a top-level widget's flags hides it, so leaving compact mode has to show the
    // window again; this guards that step.
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.toolbar1()->isVisible());
    EXPECT_TRUE(window.statusBarControl()->isVisible());
}

TEST_F(WindowModes, CompactBarsComeNearTheEdgesAndGoAfterThreeStillTicks) {
    window.resize(500, 600);
    app.toggleCompactMode();
    QCoreApplication::processEvents();
    QWidget* viewport = window.text1()->viewport();
    // y = 2 is inside the top edge zone; at that point both the toolbar and the status bar are
    // expected to appear.
    moveOver(viewport, QPoint(100, 2));
    EXPECT_TRUE(window.toolbar1()->isVisible());
    EXPECT_TRUE(window.statusBarControl()->isVisible());
    // Floating over the lyrics, which keep the whole window.
    EXPECT_EQ(window.text1()->geometry(), window.centralWidget()->rect());
    // The middle of the viewport is outside every edge zone, so the top bar goes away at once.
    moveOver(viewport, QPoint(100, viewport->height() / 2));
    EXPECT_FALSE(window.toolbar1()->isVisible());
    moveOver(viewport, QPoint(100, viewport->height() - 2));
    EXPECT_TRUE(window.statusBarControl()->isVisible());
    // The pointer rests: the next poll tick starts the hiding.
    app.restartBarHiding();
    app.onTimer(TimerId::timHide);
    app.onTimer(TimerId::timHide);
    EXPECT_TRUE(window.toolbar1()->isVisible());
    app.onTimer(TimerId::timHide);
    EXPECT_FALSE(window.toolbar1()->isVisible());
    EXPECT_FALSE(window.statusBarControl()->isVisible());
}

TEST_F(WindowModes, MaximisedWindowCannotEnterCompactMode) {
    window.showMaximized();
    // Maximising and restoring go through the window system asynchronously, so each state is
    // polled for up to two seconds instead of being checked once.
    ASSERT_SOON(window.isMaximized(), 2000);
    ASSERT_SOON(!window.menuEntry(QStringLiteral("compact"))->isEnabled(), 2000);
    window.showNormal();
    ASSERT_SOON(window.menuEntry(QStringLiteral("compact"))->isEnabled(), 2000);
}

TEST_F(WindowModes, MiniToolbarShowsOverItsStripOnly) {
    window.resize(500, 600);
    QCoreApplication::processEvents();
    QWidget* viewport = window.text1()->viewport();
    // The strip's geometry is in central-widget coordinates. The move is sent to the viewport, so
    // the point 3 pixels inside its corner is mapped into viewport coordinates first.
    const QRect strip = window.toolbar2()->geometry();
    const QPoint inStrip =
        viewport->mapFrom(window.centralWidget(), strip.topLeft() + QPoint(3, 3));
    moveOver(viewport, inStrip);
    EXPECT_TRUE(window.toolbar2()->isVisible());
    EXPECT_GE(strip.left(), 5);
    // The strip sits inside the lyrics area, at least 5 pixels from the left, and ends above the
    // progress bar's bottom edge.
    EXPECT_LT(strip.bottom(), window.progressBar()->geometry().bottom());
    // The top-right corner of the viewport is outside the strip, so the mini toolbar has to hide
    // there.
    moveOver(viewport, QPoint(viewport->width() - 5, 5));
    EXPECT_FALSE(window.toolbar2()->isVisible());
}

TEST_F(WindowModes, KeywordListJoinsTheTitleRow) {
    window.resize(500, 600);
    window.setKeywordListOnMain(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.cmbQuickPick()->isVisible());
    // right() is the last column the list covers, so width - 3 leaves two pixel columns free at
    // the right edge.
    EXPECT_EQ(window.cmbQuickPick()->geometry().right(), window.centralWidget()->width() - 3);
    // Go stays left of the list, so the list is added at the end of the title row and does not
    // cover Go.
    EXPECT_LT(window.btnGo()->geometry().right(), window.cmbQuickPick()->geometry().left());
}

TEST_F(WindowModes, WrappedToolbarGrowsRowsInANarrowWindow) {
    // At 220 pixels wide, the full toolbar cannot fit on one row; this is what forces the
    // wrapping.
    window.resize(220, 500);
    window.setWrapToolbar(true);
    QCoreApplication::processEvents();
    ButtonRows* rows = window.toolbarRows();
    EXPECT_FALSE(window.toolbar1()->isVisible());
    ASSERT_TRUE(rows->isVisible());
    // The row count needs the full 16-button set; a different count would make the height check
    // meaningless.
    ASSERT_EQ(rows->buttons().size(), 16);
    const int buttonHeight = rows->buttons().first()->height();
    // Sixteen buttons in a 220-pixel strip need at least three rows of button height.
    EXPECT_GE(rows->height(), 3 * buttonHeight);
    for (QToolButton* button : rows->buttons())
        EXPECT_LE(button->geometry().right(), rows->width());
    // The title row moves down below the last row of wrapped buttons.
    EXPECT_GE(window.txtSongtitle()->geometry().top(), rows->geometry().bottom());
    // The same commands: a wrapped button triggers the toolbar's action.
    EXPECT_EQ(rows->buttons().first()->defaultAction(),
              window.toolbarButton(QStringLiteral("next")));

    window.setWrapToolbar(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.toolbar1()->isVisible());
    EXPECT_FALSE(rows->isVisible());
    // Once unwrapped, the title row rises above the height the three rows took.
    EXPECT_LT(window.txtSongtitle()->geometry().top(), 3 * buttonHeight);
}

TEST_F(WindowModes, AlwaysOnTopAppliesToTheWindowAndTheKaraokeLine) {
    window.karaokeLine()->showKaraokeLine(true);
    // The line's geometry is saved before the flag change, which hides and re-shows the top-level
    // window, so a jump in position after re-showing would be caught.
    const QRect line = window.karaokeLine()->geometry();
    window.menuEntry(QStringLiteral("ontopm"))->trigger();
    EXPECT_TRUE(window.karaokeLine()->isVisible());
    EXPECT_EQ(window.karaokeLine()->geometry(), line);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.menuEntry(QStringLiteral("ontopm"))->isChecked());
    EXPECT_TRUE(window.isVisible());
    // The karaoke line window gets the stay-on-top hint together with the main window.
    EXPECT_TRUE(window.karaokeLine()->windowFlags() & Qt::WindowStaysOnTopHint);
    window.menuEntry(QStringLiteral("ontopm"))->trigger();
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(WindowModes, KaraokeBarButtonAndMenuEntryStayInStep) {
    // The button and the menu entry share the line's visibility: switching it on from one side
    // checks the other, and switching it off from the other side unchecks the first.
    window.toolbarButton(QStringLiteral("karaokeline"))->trigger();
    EXPECT_TRUE(window.karaokeLine()->isVisible());
    EXPECT_TRUE(window.menuEntry(QStringLiteral("skarline"))->isChecked());
    window.menuEntry(QStringLiteral("skarline"))->trigger();
    EXPECT_FALSE(window.karaokeLine()->isVisible());
    EXPECT_FALSE(window.toolbarButton(QStringLiteral("karaokeline"))->isChecked());
}

TEST_F(WindowModes, LockDisablesNavigationButF5StillAsksForTheNextResult) {
    window.toolbarButton(QStringLiteral("lock"))->trigger();
    // Locking makes the lyrics read-only and disables the navigation commands in both the toolbar
    // and the menu.
    EXPECT_TRUE(window.text1()->isReadOnly());
    for (const char* key : {"next", "reload", "stop"})
        EXPECT_FALSE(window.toolbarButton(QString::fromLatin1(key))->isEnabled()) << key;
    for (const char* name : {"mnunext", "mnureload", "mnuclean"})
        EXPECT_FALSE(window.menuEntry(QString::fromLatin1(name))->isEnabled()) << name;
    // A real title is planted first, so the F5 result shows up as a change.
    app.pollLoop().state().handledTitle = "A - Song";
    window.activateWindow();
    // A key click only reaches the window's shortcuts while it is the active window, so the window
    // is made active both through the widget and through the application.
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_F5);
    // Even while locked, F5 replaces the handled title with kSearchMarker, which is what the test
    // expects from asking for the next result.
    EXPECT_EQ(app.pollLoop().state().handledTitle, kSearchMarker);
    window.toolbarButton(QStringLiteral("lock"))->trigger();
    EXPECT_FALSE(window.text1()->isReadOnly());
    EXPECT_TRUE(window.toolbarButton(QStringLiteral("reload"))->isEnabled());
}

TEST_F(WindowModes, OpenWithoutASourceExplainsAndOpensNothing) {
    window.setLyricsText("Just words");
    // The lyrics are shown as text only, so the window has no source to open.
    app.setLyricsTextOnly("Just words");
    QString shownText;
    // The handler is registered before the trigger so it is in place when the box opens; it
    // records the text and closes the box with its first button.
    modals.next([&](QWidget* open) {
        auto* box = qobject_cast<QMessageBox*>(open);
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Cantabox"));
        box->buttons().first()->click();
    });
    window.toolbarButton(QStringLiteral("open"))->trigger();
    EXPECT_EQ(shownText, QString::fromStdString(app.LangText(229)));
    // Nothing reached the shell, so the command stopped at the explanation.
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(WindowModes, StatusPanelClickOpensTheReportMenu) {
    // The status text decides which report entries the menu offers while it is open.
    app.Say("Lyrics not found");
    bool cantFindShown = false;
    modals.next([&](QWidget* open) {
        // While the menu is open, the handler records whether the entry for lyrics not found is
        // shown, then closes the menu so the click returns.
        EXPECT_EQ(open, window.reportMenu());
        cantFindShown = window.menuEntry(QStringLiteral("mCantfind"))->isVisible();
        window.reportMenu()->close();
    });
    QTest::mouseClick(window.statusPanel(QStringLiteral("status")), Qt::LeftButton);
    EXPECT_TRUE(cantFindShown);
    // Once the menu has closed, the entry is expected to be hidden again.
    EXPECT_FALSE(window.menuEntry(QStringLiteral("mCantfind"))->isVisible());
}

TEST_F(WindowModes, ClickingThePopupHidesIt) {
    // The link goes only to the shell fake, which records it in shell.opened.
    app.PopUp("Karaoke available", "http://127.0.0.1:1/k", "k");
    ASSERT_TRUE(window.splash()->isVisible());
    // Clicking the body of the popup only hides it and opens nothing.
    QTest::mouseClick(window.lblSplash(), Qt::LeftButton);
    EXPECT_FALSE(window.splash()->isVisible());
    EXPECT_TRUE(shell.opened.empty());
    app.PopUp("Karaoke available", "http://127.0.0.1:1/k", "k");
    // Clicking the link both hides the popup and hands exactly that URL to the shell, once.
    QTest::mouseClick(window.lblLink(), Qt::LeftButton);
    EXPECT_FALSE(window.splash()->isVisible());
    EXPECT_EQ(shell.opened, (std::vector<std::string>{"http://127.0.0.1:1/k"}));
}

TEST_F(WindowModes, HoverHelpShowsTheButtonsTipAndGivesTheStatusBack) {
    app.Say("Waiting");
    QLabel* status = window.statusPanel(QStringLiteral("status"));
    // The hover events have to reach the toolbar's own button widget for this action, not the
    // QAction itself.
    QWidget* button =
        window.toolbar1()->widgetForAction(window.toolbarButton(QStringLiteral("reload")));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(button, &enter);
    // On Enter, the status panel takes the button's tooltip.
    EXPECT_EQ(status->text(), window.toolbarButton(QStringLiteral("reload"))->toolTip());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    // On Leave, the status text from before the hover comes back rather than an empty panel.
    EXPECT_EQ(status->text(), QStringLiteral("Waiting"));
}

TEST_F(WindowModes, CustomisedToolbarIsKeptAcrossStarts) {
    QString hint;
    modals.next([&](QWidget* open) {
        auto* box = qobject_cast<QMessageBox*>(open);
        ASSERT_NE(box, nullptr);
        hint = box->text();
        // The customise dialog follows the hint.
        modals.next([](QWidget* next) {
            auto* dialog = qobject_cast<ToolbarCustomizeDialog*>(next);
            ASSERT_NE(dialog, nullptr);
            dialog->shownList()->setCurrentRow(0);  // "next"
            dialog->removeButton()->click();
            // After "next" is removed, row 1 holds "stop", and moving it up puts it before
            // "reload".
            dialog->shownList()->setCurrentRow(1);  // "stop" after "reload"
            dialog->upButton()->click();
            dialog->accept();
        });
        box->buttons().first()->click();
    });
    // Emitting the signal directly runs the same slot a right click on the toolbar would, without
    // real pointer input.
    emit window.toolbar1()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(hint, QString::fromStdString(app.LangText(165)));
    // Only the first three names are compared; mid() returns fewer when the list is shorter, so a
    // short list fails the comparison instead of reading past its end.
    auto keys = [](const QList<QAction*>& actions) {
        QStringList names;
        for (QAction* a : actions) names << a->objectName();
        return names.mid(0, 3);
    };
    EXPECT_EQ(
        keys(window.shownButtons()),
        (QStringList{QStringLiteral("stop"), QStringLiteral("reload"), QStringLiteral("lock")}));
    EXPECT_FALSE(window.toolbarButton(QStringLiteral("next"))->isVisible());

    // The arrangement reached the user store; a new window given it comes up the same way.
    const std::string stored =
        registry.values["HKEY_CURRENT_USER\\Software\\Tarnwick\\Cantabox\\DefaultUser\\Toolbar1"];
    // 17 characters is exactly "stop,reload,lock," (5 + 7 + 5), so the saved list begins with the
    // reordered buttons.
    EXPECT_EQ(stored.substr(0, 17), "stop,reload,lock,");
    MainWindow second;
    // The fresh window is given the split stored list, the same path that restores the layout on
    // the next start.
    second.setToolbarLayout(split(stored, ","));
    EXPECT_EQ(
        keys(second.shownButtons()),
        (QStringList{QStringLiteral("stop"), QStringLiteral("reload"), QStringLiteral("lock")}));
    // The whole list must be restored, not just its head; "next" is no longer among the 15 shown
    // buttons.
    EXPECT_EQ(second.shownButtons().size(), 15);
}

TEST_F(WindowModes, CommandsOfLaterFeaturesStayDisabled) {
    EXPECT_FALSE(window.toolbarButton(QStringLiteral("artist"))->isEnabled());
    EXPECT_FALSE(window.dropdownItem(QStringLiteral("internetsearch"))->isEnabled());
    // The cache tools and the web lookups have landed.
    EXPECT_TRUE(window.toolbarButton(QStringLiteral("album"))->isEnabled());
    EXPECT_TRUE(window.menuEntry(QStringLiteral("cacheinfo"))->isEnabled());
    for (const char* item : {"listkar", "cachesearch", "amazon", "olga", "songfacts"})
        EXPECT_TRUE(window.dropdownItem(QString::fromLatin1(item))->isEnabled()) << item;
    // A later feature's entry stays greyed when the core enables it.
    window.setButtonEnabled("artist", true);
    EXPECT_FALSE(window.toolbarButton(QStringLiteral("artist"))->isEnabled());
    // Publishing the lyrics and the filter submission window have landed.
    window.setButtonEnabled("blogger", true);
    EXPECT_TRUE(window.toolbarButton(QStringLiteral("blogger"))->isEnabled());
    // The karaoke exchange with the service has landed.
    for (const char* item : {"fetchkar", "subkar"})
        EXPECT_TRUE(window.dropdownItem(QString::fromLatin1(item))->isEnabled()) << item;
    // "updateindex" is shown only while the index is old.
    window.setMenuVisible("updateindex", true);
    for (const char* entry : {"karfetch", "karlist", "kGood", "kBad", "updateindex", "getkaraoke"})
        EXPECT_TRUE(window.menuEntry(QString::fromLatin1(entry))->isEnabled()) << entry;
    EXPECT_TRUE(window.toolbarButton(QStringLiteral("getkaraoke"))->isEnabled());
    // Karaoke recording has landed: a known player enables it.
    window.setButtonEnabled("karaoke", true);
    EXPECT_TRUE(window.toolbarButton(QStringLiteral("karaoke"))->isEnabled());
    window.setMenuEnabled("mnucleanup", true);
    EXPECT_TRUE(window.menuEntry(QStringLiteral("mnucleanup"))->isEnabled());
    EXPECT_TRUE(window.dropdownItem(QStringLiteral("google"))->isEnabled());
}

TEST_F(WindowModes, EveryMenuEntryAndButtonCarriesItsLanguageCaption) {
    test::FakeView captions;
    applyInterfaceTexts(app.language(), captions);
    // FakeView collects every caption applyInterfaceTexts would set for the current language; each
    // one has to match the real window's entry.
    for (const auto& [entry, text] : captions.menuCaptions) {
        QAction* action = window.menuEntry(QString::fromStdString(entry));
        ASSERT_NE(action, nullptr) << entry;
        EXPECT_EQ(action->text().toStdString(), text) << entry;
    }
    for (const auto& [key, text] : captions.buttonToolTips) {
        QAction* action = window.toolbarButton(QString::fromStdString(key));
        // The mini toolbar's key is skipped before the null check because toolbarButton does not
        // find it.
        if (key == "mylyrics") continue;  // the mini toolbar's
        ASSERT_NE(action, nullptr) << key;
        // A button still waiting for its feature says so under its caption.
        const QString waiting = action->property("unavailableReason").toString();
        EXPECT_EQ(action->toolTip().toStdString(),
                  waiting.isEmpty() ? text : text + "\n" + waiting.toStdString())
            << key;
    }
    for (const auto& [key, text] : captions.dropdownTexts) {
        ASSERT_NE(window.dropdownItem(QString::fromStdString(key)), nullptr) << key;
        EXPECT_EQ(window.dropdownItem(QString::fromStdString(key))->text().toStdString(), text)
            << key;
    }
    // Every entry of the three menus is reachable and named.
    for (QMenu* menu : {window.popupMenu(), window.reportMenu(), window.karaokeMenu()})
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) {
                EXPECT_FALSE(action->text().isEmpty()) << action->objectName().toStdString();
            }
}

TEST(FontDialogWidget, OffersOnlyTheRequestedSizesAndReportsTheChoice) {
    FontRequest request;
    request.charset = 204;
    FontDialog dialog(request);
    EXPECT_EQ(dialog.sizeBox()->minimum(), 6);
    EXPECT_EQ(dialog.sizeBox()->maximum(), 20);
    // The size box is limited to 6–20, so asking for 25 is clamped to 20; choice() then reports
    // 200 tenths of a point.
    dialog.sizeBox()->setValue(25);
    dialog.boldBox()->setChecked(true);
    dialog.underlineBox()->setChecked(true);
    dialog.setColour(QColor(0x11, 0x22, 0x33));
    FontChoice choice = dialog.choice();
    EXPECT_EQ(choice.tenthsOfPoint, 200);
    // A ticked bold box is reported as weight 700.
    EXPECT_EQ(choice.weight, 700);
    EXPECT_TRUE(choice.underline);
    EXPECT_FALSE(choice.italic);
    // The colour is packed with red in the low byte: 0x11 | 0x22 << 8 | 0x33 << 16 gives 0x332211.
    EXPECT_EQ(choice.colour, 0x332211u);
    // The charset from the request comes back in the choice unchanged, and a face is filled in
    // even though none was requested.
    EXPECT_EQ(choice.charset, 204);
    EXPECT_FALSE(choice.face.empty());
}

TEST(MessageBoxWidget, CustomCaptionsAndCheckBox) {
    QMessageBox box;
    // Only the first custom caption is given; the two empty captions leave their buttons with
    // standard text.
    setUpMessageBox(box, buildMessageBox("Update the filters?", 4 | 0x20, "Cantabox",
                                         {"Update", "", ""}, "Don't ask again"));
    QList<QAbstractButton*> buttons = box.buttons();
    QStringList captions;
    for (QAbstractButton* b : buttons) captions << b->text();
    captions.sort();
    // Sorting the captions removes any dependence on button order; the box has exactly two
    // buttons, "&No" and the relabelled "Update".
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&No"), QStringLiteral("Update")}));
    ASSERT_NE(box.checkBox(), nullptr);
    EXPECT_EQ(box.checkBox()->text(), QStringLiteral("Don't ask again"));
    EXPECT_EQ(box.icon(), QMessageBox::Question);
    box.checkBox()->setChecked(true);
    // open() returns at once, unlike exec(), so the test can click a button itself and then read
    // the answer.
    box.open();
    for (QAbstractButton* b : buttons)
        if (b->text() == QLatin1String("Update")) b->click();
    // Clicking "Update" is read back as Yes, so the custom caption relabels that button, and the
    // ticked box comes back with the answer.
    MessageBoxResult result = messageBoxAnswer(box);
    EXPECT_EQ(result.answer, MessageAnswer::Yes);
    EXPECT_TRUE(result.ticked);

    QMessageBox plain;
    // No check-box text is passed here, so no check box is created.
    setUpMessageBox(plain, buildMessageBox("Retry?", 5, "Cantabox"));
    EXPECT_EQ(plain.checkBox(), nullptr);
    plain.open();
    plain.reject();  // Escape / the close box
    // Rejecting the box counts as Cancel, and with no check box the ticked flag is false.
    EXPECT_EQ(messageBoxAnswer(plain).answer, MessageAnswer::Cancel);
    EXPECT_FALSE(messageBoxAnswer(plain).ticked);
}

}  // namespace
}  // namespace cb
