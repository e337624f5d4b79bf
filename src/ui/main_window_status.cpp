// The main window: the status bar's panels and the pop-up notice.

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

// Looks a panel up by its key. A key without a label gives null, which every caller below checks.
QLabel* MainWindow::panel(StatusPanel which) const {
    return m_panels.value(QLatin1String(statusPanelKey(which)));
}

void MainWindow::setStatusText(StatusPanel which, const std::string& text) {
    QLabel* label = panel(which);
    if (!label) return;
    label->setText(qs(text));
    // Shown again when the pointer leaves the toolbar button it is over.
    if (m_hoverSaved && which == StatusPanel::Status) m_hoverSaved = qs(text);
}

void MainWindow::setStatusToolTip(StatusPanel which, const std::string& text) {
    if (QLabel* label = panel(which)) label->setToolTip(qs(text));
}

// An empty name clears the picture and its stored name, and every panel except the status one also
// loses its text.
void MainWindow::setStatusPicture(StatusPanel which, const std::string& picture) {
    QLabel* label = panel(which);
    if (!label) return;
    if (picture.empty()) {
        label->setPixmap(QPixmap());
        label->setProperty("picture", QString());
        if (which != StatusPanel::Status) label->clear();
        return;
    }
    // A player without a picture of its own shows the generic one.
    const QString fallback = which == StatusPanel::Player ? QStringLiteral("player") : QString();
    // Icons are drawn at 16 by 16 pixels, and the name is kept in the picture property so it can
    // be read back.
    label->setPixmap(namedIcon(qs(picture), fallback).pixmap(16, 16));
    label->setProperty("picture", qs(picture));
}

// Styles the label and the link, then places the splash before showing it so it appears at its
// final size and position. The text is always black, and the link gets its own background only
// when linkOpaque is set.
void MainWindow::showPopup(const std::string& text, const std::string& link, const PopupStyle& st) {
    m_lblSplash->setText(qs(text));
    QFont font = m_lblSplash->font();
    font.setPointSizeF(st.pointSize);
    m_lblSplash->setFont(font);
    QPalette palette = m_splash->palette();
    palette.setColor(QPalette::Window, fromStoredColour(st.colour));
    palette.setColor(QPalette::WindowText, Qt::black);
    m_splash->setPalette(palette);
    m_lblLink->setAutoFillBackground(st.linkOpaque);
    if (st.linkOpaque) {
        QPalette linkPalette = m_lblLink->palette();
        linkPalette.setColor(QPalette::Window, fromStoredColour(st.linkColour));
        m_lblLink->setPalette(linkPalette);
    }
    // An empty link hides the link label; the link itself is shown only as the label's tool tip.
    m_lblLink->setVisible(!link.empty());
    m_lblLink->setToolTip(qs(link));
    placeSplash();
    m_splash->show();
    m_splash->raise();
}

void MainWindow::hidePopup() { m_splash->hide(); }

void MainWindow::setPopupLinkCaption(const std::string& caption) {
    // The caption is HTML-escaped so characters such as < show literally inside the underline.
    m_lblLink->setText(QStringLiteral("<u>%1</u>").arg(qs(caption).toHtmlEscaped()));
}

// The splash spans the view's width less 8 pixels on each side, never narrower than 60, and its
// height follows its content. Example: a 500-pixel view gives a 484-pixel splash at the view's
// left + 8.
void MainWindow::placeSplash() {
    // 120 twips below the top of the lyrics view, across its width.
    const int top = qRound(m_lastLayout.splashTop / twipsPerPixelY());
    const int width = m_text1->width() - 16;
    m_splash->setFixedWidth(std::max(width, 60));
    m_splash->adjustSize();
    m_splash->move(m_text1->geometry().left() + 8, top);
}

}  // namespace cb
