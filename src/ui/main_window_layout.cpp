// The main window: the layout pass, appearance, window geometry and the karaoke line.

#include "ui/main_window.h"

#include <QAction>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QTextOption>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <cstring>

#include "app/app.h"
#include "app/window_layout.h"
#include "ui/button_rows.h"
#include "ui/font_dialog.h"
#include "ui/icons.h"
#include "ui/karaoke_line_window.h"
#include "ui/lyrics_view.h"
#include "ui/main_window_parts.h"
#include "ui/standard_dialogs.h"
#include "ui/toolbar_customize_dialog.h"

namespace cb {

using namespace window_parts;

// Converts the window's current measurements from pixels to twips, hands them to layoutPass, and
// applies the result. That result covers an optional snap resize, widget visibility, and pixel
// geometry for each region. The result is kept in m_lastLayout for placeSplash.
void MainWindow::layoutWindow() {
    if (m_inLayout) return;  // the snap below resizes, which lays out again
    m_inLayout = true;
    // Twips per pixel on each axis. Every value passed into layoutPass is multiplied by these, and
    // every value coming back is divided by them.
    const double tx = twipsPerPixelX();
    const double ty = twipsPerPixelY();
    // The minimum is for the outer window, frame included.
    const int frameWidth = frameGeometry().width() - width();
    const int frameHeight = frameGeometry().height() - height();
    // Example: at 15 twips per pixel, a minimum of 9000 twips is 600 pixels, and with a 16-pixel
    // frame the client minimum is 584. std::max keeps it at 1 or more.
    setMinimumSize(std::max(1, static_cast<int>(std::ceil(kMinWindowWidth / tx)) - frameWidth),
                   std::max(1, static_cast<int>(std::ceil(kMinWindowHeight / ty)) - frameHeight));
    // Read after setMinimumSize, which can itself enlarge the window.
    const QRect frame = frameGeometry();
    LayoutInput in;
    in.windowWidth = frame.width() * tx;
    in.windowHeight = frame.height() * ty;
    in.clientWidth = width() * tx;
    in.clientHeight = height() * ty;
    in.minimized = isMinimized();
    in.compact = m_compact;
    in.recording = m_recording;
    in.adjusterShown = m_adjusterShown;
    in.keywordListOnMain = m_keywordOnMain;
    in.toolbarHeight = toolbarHeight() * ty;
    // The title box gets 4 pixels more than its size hint, matching the 2-pixel top and bottom
    // insets applied to it below.
    in.titleBoxHeight = (m_txtSongtitle->sizeHint().height() + 4) * ty;
    in.btnGoWidth = m_btnGo->sizeHint().width() * tx;
    in.quickPickWidth = m_cmbQuickPick->sizeHint().width() * tx;
    in.statusBarHeight = m_statusBar->sizeHint().height() * ty;
    in.progressBarHeight = m_progressBar->height() * ty;
    in.adjusterHeight = m_frmAdjuster->sizeHint().height() * ty;
    // The average width of one mini-toolbar button. The divisor is at least 1, so an empty toolbar
    // gives its full hint width instead of dividing by zero.
    in.toolbar2ButtonWidth =
        m_toolbar2->sizeHint().width() * tx / std::max<qsizetype>(1, m_toolbar2->actions().size());
    in.toolbar2Buttons = static_cast<int>(m_toolbar2->actions().size());
    // Sums the other panels' widths. The status panel is left out because its own minimum width is
    // set from the result below.
    double otherPanels = 0;
    for (QLabel* panel : m_panels)
        if (panel != m_panels.value(QStringLiteral("status"))) otherPanels += panel->width() * tx;
    const LayoutResult r = layoutPass(in, otherPanels);
    m_lastLayout = r;

    // A snap size is an outer size, so the frame's extra pixels are subtracted to make resize,
    // which sets the client size, land on it. An axis with no snap keeps its current size.
    if (r.snapWidth || r.snapHeight) {
        const int extraWidth = frame.width() - width();
        const int extraHeight = frame.height() - height();
        resize(r.snapWidth ? static_cast<int>(std::ceil(*r.snapWidth / tx)) - extraWidth : width(),
               r.snapHeight ? static_cast<int>(std::ceil(*r.snapHeight / ty)) - extraHeight
                            : height());
    }

    // The main toolbar and its wrapped rows are never shown together; m_wrapToolbar picks one
    // whenever the layout wants a toolbar.
    const LayoutVisibility& v = r.visible;
    m_toolbar1->setVisible(v.toolbar1 && !m_wrapToolbar);
    m_toolbarRows->setVisible(v.toolbar1 && m_wrapToolbar);
    m_statusBar->setVisible(v.statusBar);
    m_progressBar->setVisible(v.progressBar);
    m_txtSongtitle->setVisible(v.songTitle);
    m_btnGo->setVisible(v.btnGo);
    m_cmbQuickPick->setVisible(v.quickPick);
    m_frmAdjuster->setVisible(v.adjuster);

    // Converts a twip rectangle to pixels, rounding each value separately. Example: at 15 twips
    // per pixel, left 1500 and width 4500 give x 100 and width 300.
    auto px = [tx, ty](const TwipRect& rect) {
        return QRect(qRound(rect.left / tx), qRound(rect.top / ty), qRound(rect.width / tx),
                     qRound(rect.height / ty));
    };
    // The docked bars: the toolbar along the top, the status bar along the bottom.
    toolbarWidget()->setGeometry(0, 0, width(), toolbarHeight());
    m_statusBar->setGeometry(0, height() - m_statusBar->sizeHint().height(), width(),
                             m_statusBar->sizeHint().height());
    // The title row and the column are optional. When the result leaves one out, those widgets
    // keep their previous geometry.
    if (r.titleRow) {
        m_txtSongtitle->setGeometry(px(r.titleRow->songTitle).adjusted(2, 2, 0, -2));
        m_btnGo->setGeometry(px(r.titleRow->btnGo).adjusted(0, 0, 0, -2));
        m_cmbQuickPick->setGeometry(px(r.titleRow->quickPick).adjusted(0, 2, -2, -2));
        // The status panel's minimum width is the layout's figure in pixels minus 40, and never
        // negative.
        m_panels.value(QStringLiteral("status"))
            ->setMinimumWidth(std::max(0, qRound(r.statusMinWidth / tx) - 40));
    }
    if (r.column) {
        const ViewColumn& c = *r.column;
        m_text1->setGeometry(px(c.text1));
        m_frmKaraoke->setGeometry(px(c.frmKaraoke));
        m_lstKaraoke->setGeometry(px(c.lstKaraoke));
        m_lblKarInstr->setGeometry(px(c.lblKarInstr));
        // The instruction label follows recording mode, not the layout's visibility.
        m_lblKarInstr->setVisible(m_recording);
        m_progressBar->setGeometry(px(c.progressBar));
        m_frmAdjuster->setGeometry(px(c.frmAdjuster));
        m_toolbar2->setGeometry(px(c.toolbar2));
    }
    // The floating pieces stay above the lyrics.
    toolbarWidget()->raise();
    m_statusBar->raise();
    m_toolbar2->raise();
    if (v.adjuster) m_frmAdjuster->raise();
    // The splash's position depends on m_lastLayout and on the view's width, both of which were
    // just updated.
    if (m_splash->isVisible()) placeSplash();
    // The view's scroll bar shows exactly when the lines overflow (Qt's as-needed policy).
    m_inLayout = false;
}

void MainWindow::focusSongTitleIfVisible() {
    if (m_txtSongtitle->isVisible()) m_txtSongtitle->setFocus();
}

void MainWindow::setLyricsDropEnabled(bool enabled) { m_text1->setAcceptDrops(enabled); }

void MainWindow::setMessageHooks(bool installed) {
    // The view shows the program's own menu; without the hooks Qt's built-in one returns.
    m_text1->setContextMenuPolicy(installed ? Qt::NoContextMenu : Qt::DefaultContextMenu);
}

// Replaces the whole list and selects the first keyword.
void MainWindow::setKeywordList(const std::vector<std::string>& keywords) {
    m_cmbQuickPick->clear();
    for (const std::string& keyword : keywords) m_cmbQuickPick->addItem(qs(keyword));
    m_cmbQuickPick->setCurrentIndex(0);
}

// The buttons are redistributed before the layout pass, which measures the newly chosen toolbar
// widget.
void MainWindow::setWrapToolbar(bool wrap) {
    m_wrapToolbar = wrap;
    decorateToolButtons();
    layoutWindow();
}

// Returns the widget that currently stands for the toolbar: either the wrapped rows or the single
// toolbar.
QWidget* MainWindow::toolbarWidget() const {
    return m_wrapToolbar ? static_cast<QWidget*>(m_toolbarRows) : static_cast<QWidget*>(m_toolbar1);
}

// The wrapped rows' height depends on how many rows the window's current width needs; the single
// toolbar uses its hint height.
int MainWindow::toolbarHeight() const {
    return m_wrapToolbar ? m_toolbarRows->heightForWidth(width()) : m_toolbar1->sizeHint().height();
}

void MainWindow::setKeywordListOnMain(bool shown) {
    m_keywordOnMain = shown;
    layoutWindow();
}

// Enabling only records the flag. The mini toolbar is hidden here when disabled but not shown when
// enabled.
void MainWindow::setMiniToolbarEnabled(bool enabled) {
    m_miniToolbarEnabled = enabled;
    if (!enabled) m_toolbar2->hide();
}

// Only the fields present in look are changed, and a size of zero or less keeps the current size.
// The lyrics view and karaoke list use the Text and Base roles; the karaoke line uses WindowText
// and Window.
void MainWindow::applyAppearance(const Appearance& look) {
    for (QWidget* target : {static_cast<QWidget*>(m_text1), static_cast<QWidget*>(m_lstKaraoke)}) {
        QFont font = target->font();
        if (look.fontName) font.setFamily(qs(*look.fontName));
        if (look.fontSize && *look.fontSize > 0) font.setPointSizeF(*look.fontSize);
        target->setFont(font);
        QPalette palette = target->palette();
        // Stored colours are signed, so they are reinterpreted as unsigned before conversion.
        if (look.fontColor)
            palette.setColor(QPalette::Text,
                             fromStoredColour(static_cast<std::uint32_t>(*look.fontColor)));
        if (look.background)
            palette.setColor(QPalette::Base,
                             fromStoredColour(static_cast<std::uint32_t>(*look.background)));
        target->setPalette(palette);
    }
    QPalette line = m_karaokeLine->palette();
    if (look.fontColor)
        line.setColor(QPalette::WindowText,
                      fromStoredColour(static_cast<std::uint32_t>(*look.fontColor)));
    if (look.background)
        line.setColor(QPalette::Window,
                      fromStoredColour(static_cast<std::uint32_t>(*look.background)));
    m_karaokeLine->setPalette(line);
    // Without auto-fill, the Window colour set above would not be painted behind the line.
    m_karaokeLine->setAutoFillBackground(true);
}

// Reads every field from the lyrics view alone, so it reports all four even if applyAppearance
// never set them. The karaoke list and line are not consulted.
Appearance MainWindow::appearance() const {
    Appearance look;
    look.fontName = ss(m_text1->font().family());
    look.fontSize = static_cast<float>(m_text1->font().pointSizeF());
    look.fontColor =
        static_cast<std::int32_t>(toStoredColour(m_text1->palette().color(QPalette::Text)));
    look.background =
        static_cast<std::int32_t>(toStoredColour(m_text1->palette().color(QPalette::Base)));
    return look;
}

// Converts the stored twips to pixels and clamps size and position to a screen's available area. A
// file with off-screen, huge or non-finite values still yields a reachable window.
void MainWindow::setWindowRect(const WindowRect& rect) {
    const double tx = twipsPerPixelX();
    const double ty = twipsPerPixelY();
    // The stored size is the outer one; the frame is small enough to ignore.
    // The window always lands on a screen, whatever the file says.
    const QScreen* screen = QGuiApplication::screenAt(QPoint(0, 0));
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableVirtualGeometry() : QRect(0, 0, 1024, 768);
    // Non-finite results fall back to the low bound. The upper bound is raised to the low one so
    // clamp never sees an inverted range.
    auto pixels = [](double twips, double perPixel, int low, int high) {
        const double value = twips / perPixel;
        if (!std::isfinite(value)) return low;
        return static_cast<int>(
            std::clamp(value, static_cast<double>(low), static_cast<double>(std::max(low, high))));
    };
    // Size is clamped first because the position bounds depend on it.
    const int width = pixels(rect.width, tx, minimumWidth(), area.width());
    const int height = pixels(rect.height, ty, minimumHeight(), area.height());
    // Example: an area 1920 pixels wide starting at 0, with a window width of 800, allows left
    // from 0 to 1120, keeping the right edge on the screen.
    move(pixels(rect.left, tx, area.left(), area.right() - width + 1),
         pixels(rect.top, ty, area.top(), area.bottom() - height + 1));
    resize(width, height);
}

// Returns the frame geometry in twips, in the field order top, left, height, width.
WindowRect MainWindow::windowRect() const {
    const double tx = twipsPerPixelX();
    const double ty = twipsPerPixelY();
    const QRect frame = frameGeometry();
    return WindowRect{static_cast<float>(frame.top() * ty), static_cast<float>(frame.left() * tx),
                      static_cast<float>(frame.height() * ty),
                      static_cast<float>(frame.width() * tx)};
}

void MainWindow::setKaraokeLines(const std::vector<std::string>& lines) {
    m_lstKaraoke->clear();
    for (const std::string& line : lines) m_lstKaraoke->addItem(qs(line));
}

void MainWindow::showKaraokePanel(bool shown) {
    m_frmKaraoke->setVisible(shown);
    if (shown) m_frmKaraoke->raise();
}

// A topRow outside the list, such as -1, selects the row without scrolling.
void MainWindow::selectKaraokeRow(int row, int topRow) {
    m_lstKaraoke->setCurrentRow(row);
    if (topRow >= 0 && topRow < m_lstKaraoke->count())
        m_lstKaraoke->scrollToItem(m_lstKaraoke->item(topRow), QAbstractItemView::PositionAtTop);
}

int MainWindow::karaokeRow() const { return m_lstKaraoke->currentRow(); }

void MainWindow::focusKaraokeList() { m_lstKaraoke->setFocus(); }

// setChecked emits toggled, not triggered, so the recording handler connected to the button's
// trigger is not run again.
void MainWindow::setRecordingMode(bool on) {
    m_recording = on;
    if (QAction* button = m_buttons.value(QStringLiteral("karaoke"))) button->setChecked(on);
    layoutWindow();
}

void MainWindow::showAdjuster(bool shown) {
    m_adjusterShown = shown;
    layoutWindow();
}

void MainWindow::setAdjusterValue(int value) {
    // Blocks valueChanged so a value pushed by the app does not come back to it through
    // onAdjusterChanged.
    const QSignalBlocker quiet(m_karaokeAdj);
    m_karaokeAdj->setValue(value);
}

// Only the family is copied from the lyrics view; the title box and karaoke line keep their own
// sizes.
void MainWindow::applyDisplayFonts() {
    QFont font = m_txtSongtitle->font();
    font.setFamily(m_text1->font().family());
    m_txtSongtitle->setFont(font);
    QFont lineFont = m_karaokeLine->label()->font();
    lineFont.setFamily(m_text1->font().family());
    m_karaokeLine->label()->setFont(lineFont);
}

}  // namespace cb
