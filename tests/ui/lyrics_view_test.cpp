/*
 * Drives a LyricsView inside a plain window with real key, mouse, clipboard and drop events, and
 * checks both what it shows and what it reports to a fake host. Before each test the fixture
 * builds the window, a popup menu with a hidden Explain entry, and the host. The view reports
 * searches, saves, imports, explanations and window moves through that host, and the tests read
 * back its recorded lists. Positions are code point indexes into the lyrics text, where a line
 * break counts as two characters, CR and LF. Selections compare as {start, length} pairs.
 */
#include "ui/lyrics_view.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "qt_wait.h"

#include "../app/fake_lyrics_view_host.h"
#include "temp_folder.h"

namespace cb {

// Lets gtest print a Selection in failure messages as {start, length} instead of as raw bytes.
void PrintTo(const Selection& selection, std::ostream* out) {
    *out << "{" << selection.start << ", " << selection.length << "}";
}

namespace {

struct LyricsViewWidget : testing::Test {
    test::FakeLyricsViewHost host;
    QWidget window;
    // Parented to the window, so the window deletes it with itself.
    LyricsView* view = new LyricsView(&window);
    QMenu menu;
    QAction* explain = menu.addAction(QStringLiteral("Explain"));

    LyricsViewWidget() {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        // Hidden at rest: the tests expect the view to show Explain only while the menu is open
        // over a word, and to hide it again afterwards.
        explain->setObjectName(QStringLiteral("explain"));
        explain->setVisible(false);
        menu.addAction(QStringLiteral("Copy"));
        view->setHost(&host);
        view->setPopupMenu(&menu);
        window.resize(400, 300);
        window.move(100, 100);
        // Shown and focused, because key clicks only reach a visible widget that has the focus.
        window.show();
        view->setFocus();
    }

    void showReadOnly(const std::string& text) {
        // The text is set before read-only is turned on, so the tests start from a view that holds
        // text but takes no edits.
        view->setLyricsText(text);
        view->setReadOnly(true);
    }

    // The viewport point between the characters at code point index-1 and index.
    QPoint pointAt(std::size_t index) {
        // The selection is saved and restored around the measurement, so finding a point never
        // changes what a test has selected.
        const Selection saved = view->lyricsSelection();
        view->selectLyrics(Selection{index, 0});
        // With an empty selection at index, the cursor rectangle sits between the two characters,
        // and its centre lands on that boundary.
        const QPoint point = view->cursorRect().center();
        view->selectLyrics(saved);
        return point;
    }

    // Right-clicks and reports what the menu showed while it was open.
    struct MenuSeen {
        bool explainVisible = false;
        QString explainText;
    };
    MenuSeen rightClick(QPoint at, bool chooseExplain = false) {
        MenuSeen seen;
        // Armed before the press so that it fires while the menu is open. It reads the Explain
        // entry as the user would see it, then either chooses Explain with Return or closes the
        // menu. The lambda captures seen by reference, so it must run before rightClick returns.
        QTimer::singleShot(50, &menu, [&] {
            seen.explainVisible = explain->isVisible();
            seen.explainText = explain->text();
            if (chooseExplain) {
                menu.setActiveAction(explain);
                QTest::keyClick(&menu, Qt::Key_Return);
            } else {
                menu.close();
            }
        });
        QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
        return seen;
    }

    // Builds the event by hand, because QTest::mouseMove carries neither held buttons nor
    // modifiers, and the Shift drags need both.
    void sendMouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(type, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), button,
                          buttons, modifiers);
        QApplication::sendEvent(view->viewport(), &event);
    }

    // As a real drag does: the enter makes the view the drop target.
    void drop(QMimeData* data) {
        // Without an accepted enter, the viewport would not take the drop that follows.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(20, 20), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
        // The drop is carried out once the drag has ended.
        QCoreApplication::processEvents();
    }
};

// A pale yellow base is set first, so the test can see the colour come back once the red flash is
// over.
TEST_F(LyricsViewWidget, TypingIntoAReadOnlyViewSearchesAndFlashesOnFailure) {
    QPalette look = view->palette();
    look.setColor(QPalette::Base, QColor(255, 255, 192));
    view->setPalette(look);
    showReadOnly("I said\r\nLove me\r\n");

    QTest::keyClicks(view, QStringLiteral("lo"));
    EXPECT_EQ(view->lyricsSelection(), (Selection{8, 2}));
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("Lo"));
    ASSERT_FALSE(host.said.empty());
    EXPECT_EQ(host.said.back(), "T167:lo");
    EXPECT_FALSE(view->isFlashing());

    // "lox" matches nothing, so the selection stays on the last match, the host still hears the
    // buffer, and the view flashes.
    QTest::keyClick(view, Qt::Key_X);
    EXPECT_EQ(view->lyricsSelection(), (Selection{8, 2}));
    EXPECT_EQ(host.said.back(), "T168:lox");
    EXPECT_TRUE(view->isFlashing());
    EXPECT_EQ(view->viewport()->palette().color(QPalette::Base), QColor(255, 0, 0));
    ASSERT_SOON(!view->isFlashing(), 5000);
    EXPECT_EQ(view->viewport()->palette().color(QPalette::Base), QColor(255, 255, 192));

    const std::size_t said = host.said.size();
    // A digit is ignored: the buffer, the host's record and the text are all left unchanged.
    QTest::keyClick(view, Qt::Key_1);
    EXPECT_EQ(view->logic().searchBuffer(), "lo");
    EXPECT_EQ(host.said.size(), said);
    EXPECT_EQ(view->lyricsText(), "I said\r\nLove me\r\n");
}

TEST_F(LyricsViewWidget, EscapeEndsTheSearch) {
    showReadOnly("Love me");
    QTest::keyClicks(view, QStringLiteral("me"));
    QTest::keyClick(view, Qt::Key_Escape);
    // Escape collapses the selection and empties the buffer, and the host is told.
    EXPECT_EQ(view->lyricsSelection(), (Selection{1, 0}));
    EXPECT_EQ(view->logic().searchBuffer(), "");
    EXPECT_EQ(host.said.back(), "T169");
}

TEST_F(LyricsViewWidget, ArrowsStepBetweenMatchesAndBackOntoTheLast) {
    // Matches of "la" start at 0, 3 and 7, where "la la" is 5 characters plus CR LF. Right stops
    // on the last match and Left on the first.
    showReadOnly("la la\r\nla");
    QTest::keyClicks(view, QStringLiteral("la"));
    ASSERT_EQ(view->lyricsSelection(), (Selection{0, 2}));
    const std::pair<Qt::Key, Selection> steps[] = {
        {Qt::Key_Right, {3, 2}}, {Qt::Key_Right, {7, 2}}, {Qt::Key_Right, {7, 2}},
        {Qt::Key_Left, {3, 2}},  {Qt::Key_Left, {0, 2}},  {Qt::Key_Left, {0, 2}},
    };
    for (const auto& [key, expected] : steps) {
        QTest::keyClick(view, key);
        EXPECT_EQ(view->lyricsSelection(), expected) << (key == Qt::Key_Left ? "Left" : "Right");
    }
    // At least one typing notice reaches the host for each of the six arrow keys.
    EXPECT_GE(host.typingFlags, 6);
}

TEST_F(LyricsViewWidget, EditableViewTypesAndStartsTheAutosave) {
    view->setLyricsText("ab");
    view->setReadOnly(false);
    // The counters are reset after setLyricsText, so only the two typed keys are counted: each one
    // restarts the save timer once.
    host.saveTimerStarts = 0;
    host.editedSongs.clear();
    view->moveCursor(QTextCursor::End);
    QTest::keyClicks(view, QStringLiteral("lo"));
    EXPECT_EQ(view->lyricsText(), "ablo");
    EXPECT_EQ(host.saveTimerStarts, 2);
    EXPECT_EQ(host.editedSongs.back(), host.songTitle);
    // An editable view inserts what is typed and does not search, so nothing is said.
    EXPECT_TRUE(host.said.empty());
}

TEST_F(LyricsViewWidget, KaraokeRecordingTurnsTheSearchOff) {
    showReadOnly("Love");
    // While karaoke is being recorded, typed letters neither fill the search buffer nor select
    // text.
    view->setKaraokeRecording(true);
    QTest::keyClicks(view, QStringLiteral("lo"));
    EXPECT_EQ(view->logic().searchBuffer(), "");
    EXPECT_FALSE(view->textCursor().hasSelection());
}

TEST_F(LyricsViewWidget, PasteWorksWhileReadOnly) {
    QGuiApplication::clipboard()->setText(QStringLiteral("new\nline"));
    showReadOnly("ab");
    view->selectLyrics(Selection{1, 0});
    view->PasteText();
    // The clipboard's LF becomes CR LF, and the cursor ends after the pasted text: 1 + "new" 3 +
    // CR LF 2 + "line" 4 = 10.
    EXPECT_EQ(view->lyricsText(), "anew\r\nlineb");
    EXPECT_EQ(view->lyricsSelection(), (Selection{10, 0}));
    EXPECT_TRUE(view->isReadOnly());
}

TEST_F(LyricsViewWidget, CtrlVWithKaraokeClipboardImportsInsteadOfPasting) {
    // Clipboard text that starts with "karaoke:" is handed to the host's import as it stands, and
    // the lyrics stay "ab".
    QGuiApplication::clipboard()->setText(QStringLiteral("karaoke:\n[00:01]la"));
    view->setLyricsText("ab");
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(host.karaokeImports.size(), 1u);
    EXPECT_EQ(host.karaokeImports[0].first, "karaoke:\n[00:01]la");
    EXPECT_TRUE(host.karaokeImports[0].second);
    EXPECT_EQ(view->lyricsText(), "ab");
}

TEST_F(LyricsViewWidget, CtrlAAndCtrlCCopyTheWholeTextWithLinuxLineEnds) {
    showReadOnly("one\r\ntwo");
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // Copying turns CR LF into a lone LF.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one\ntwo"));
}

TEST_F(LyricsViewWidget, CopyLyricsUrlPutsTheSourceOnTheClipboard) {
    host.source = "http://127.0.0.1:9/lyrics.html";
    view->copyLyricsUrl();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("http://127.0.0.1:9/lyrics.html"));
}

TEST_F(LyricsViewWidget, RightClickTakesTheWordWithApostropheAndHyphen) {
    showReadOnly("we don't-stop now");
    // Index 6 falls inside "don't". The word grows across the apostrophe and the hyphen, and
    // choosing Explain sends it to the host.
    const MenuSeen seen = rightClick(pointAt(6), true);
    EXPECT_EQ(view->SelectedText(), "don't-stop");
    EXPECT_TRUE(seen.explainVisible);
    EXPECT_EQ(seen.explainText, QStringLiteral("T107:don't-stop"));
    EXPECT_FALSE(explain->isVisible());
    EXPECT_EQ(host.explained, std::vector<std::string>{"don't-stop"});
}

TEST_F(LyricsViewWidget, RightClickStopsTheWordAtADigit) {
    showReadOnly("take A1 home");
    // Index 6 is just after the "A" of "A1". The digit ends the word, and since Explain is not
    // chosen the host hears nothing.
    rightClick(pointAt(6));
    EXPECT_EQ(view->SelectedText(), "A");
    EXPECT_TRUE(host.explained.empty());
}

TEST_F(LyricsViewWidget, ThreeSelectedWordsShowTheMenuWithoutExplain) {
    showReadOnly("you and me forever");
    view->selectLyrics(Selection{0, 10});
    // Index 12 lies in "forever", outside the three selected words, yet the selection stays and
    // Explain stays hidden.
    const MenuSeen seen = rightClick(pointAt(12));
    EXPECT_EQ(view->SelectedText(), "you and me");
    EXPECT_FALSE(seen.explainVisible);
}

TEST_F(LyricsViewWidget, DoubleClickTogglesCompactModeAndLeavesNoSelection) {
    showReadOnly("Love me tender");
    // The double click reaches the host as one compact toggle, and the usual word selection of a
    // double click is left undone.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(2));
    EXPECT_EQ(host.compactToggles, 1);
    EXPECT_FALSE(view->textCursor().hasSelection());
}

TEST_F(LyricsViewWidget, ShiftDragMovesTheWindow) {
    showReadOnly("Love");
    const QPoint start = window.pos();
    const QPoint middle(view->viewport()->width() / 2, view->viewport()->height() / 2);
    sendMouse(QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    sendMouse(QEvent::MouseMove, middle + QPoint(30, 20), Qt::NoButton, Qt::LeftButton,
              Qt::ShiftModifier);
    sendMouse(QEvent::MouseButtonRelease, middle + QPoint(30, 20), Qt::LeftButton, Qt::NoButton,
              Qt::ShiftModifier);
    // With Shift held, the window follows the pointer's movement of (30, 20) instead of a text
    // selection being made.
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));
    EXPECT_FALSE(view->textCursor().hasSelection());
}

TEST_F(LyricsViewWidget, ShiftDragAtTheRightBorderResizesTheWidth) {
    showReadOnly("Love");
    const int height = window.height();
    // Two pixels inside the view's right edge counts as the border.
    const QPoint edge =
        view->viewport()->mapFrom(view, QPoint(view->width() - 2, view->height() / 2));
    sendMouse(QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    const QPoint target =
        view->viewport()->mapFrom(view, QPoint(view->width() + 40, view->height() / 2));
    sendMouse(QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    sendMouse(QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    // The width follows where the pointer ends, not the distance it moved. The press is 2 px
    // inside the edge and the release 40 px past the 400 px view, so the window, which the view
    // fills without margins, ends 440 wide.
    EXPECT_EQ(window.width(), 440);
    EXPECT_EQ(window.height(), height);
}

TEST_F(LyricsViewWidget, DroppedPlaylistFileAsksForTheBatchDownload) {
    test::TempFolder folder;
    folder.write("party.m3u",
                 "#EXTM3U\n#EXTINF:1,Abba - SOS\n/music/sos.mp3\n#EXTINF:2,Queen - "
                 "Innuendo\n/music/i.mp3\n");
    // The playlist holds two EXTINF entries. The test owns the QMimeData and deletes it after the
    // drop.
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(folder.file("party.m3u")))});
    data->setText(QUrl::fromLocalFile(QString::fromStdString(folder.file("party.m3u"))).toString());
    // Editable, so a dropped text would land in it if the view let it.
    view->setLyricsText("Love");
    drop(data);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "T224:2");
    // The titles reach the host joined by "|", with one after each title, the last included.
    EXPECT_EQ(host.batches, std::vector<std::string>{"Abba - SOS|Queen - Innuendo|"});
    EXPECT_EQ(view->lyricsText(), "Love");
    delete data;
}

TEST_F(LyricsViewWidget, DroppedKaraokeTextIsImportedWithoutQuestion) {
    auto* data = new QMimeData;
    data->setText(QStringLiteral("karaoke:\n[00:01.00]One\n"));
    drop(data);
    ASSERT_EQ(host.karaokeImports.size(), 1u);
    // Dropped karaoke text is imported with its LF turned into CR LF, and no message is shown.
    EXPECT_EQ(host.karaokeImports[0].first, "karaoke:\r\n[00:01.00]One\r\n");
    EXPECT_TRUE(host.messages.empty());
    delete data;
}

TEST_F(LyricsViewWidget, DropsSwitchedOffRefuseTheDrag) {
    // With drops off, the viewport does not accept the drag enter, so no drop can follow.
    view->setAcceptDrops(false);
    QMimeData data;
    data.setText(QStringLiteral("Abba - SOS"));
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

}  // namespace
}  // namespace cb
