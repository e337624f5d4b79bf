/*
 * Frameless, always-on-top tool window that shows one line of karaoke text with an optional alert
 * button. Positions cross the interface in twips: placeKaraokeLine turns them into pixels and
 * karaokeLineState turns them back, using the screen's logical dots per inch. The alignment code
 * (0 left, 1 right, 2 centre) is held only in the label's own alignment. Mouse events on both the
 * window and the label go through eventFilter: a left drag moves the window, a double-click on the
 * label cycles the alignment, and the context menu offers the alignments and Hide.
 */
#include "ui/karaoke_line_window.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

#include "ui/icons.h"

namespace cb {

KaraokeLineWindow::KaraokeLineWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_label(new QLabel(this)),
      m_alert(new QToolButton(this)),
      m_menu(new QMenu(this)) {
    setObjectName(QStringLiteral("KaraokeLine"));
    m_label->setObjectName(QStringLiteral("Label1"));
    m_alert->setObjectName(QStringLiteral("picKarAlert"));
    m_alert->setIcon(namedIcon(QStringLiteral("mouth")));
    m_alert->setAutoRaise(true);
    m_alert->hide();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_alert);
    layout->addWidget(m_label, 1);
    setAlignmentCode(2);
    connect(m_alert, &QToolButton::clicked, this, &KaraokeLineWindow::alertClicked);

    m_menu->setObjectName(QStringLiteral("mnuKaraokeLine"));
    const char* const alignments[] = {"Left", "Right", "Centre"};
    for (int code = 0; code < 3; ++code)
        m_menu->addAction(QLatin1String(alignments[code]), this,
                          [this, code] { setAlignmentCode(code); });
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Hide"), this, [this] { showKaraokeLine(false); });

    // The label covers most of the window: it hands its mouse over.
    m_label->installEventFilter(this);
    // The window filters its own events as well, for the margins around the label and the alert
    // button.
    installEventFilter(this);
}

double KaraokeLineWindow::twipsPerPixelX() const {
    const QScreen* s = screen();
    // There are 1440 twips to an inch, so 96 dots per inch gives 15 twips per pixel; 15 is also
    // used when no screen is known.
    return s ? 1440.0 / s->logicalDotsPerInchX() : 15.0;
}

double KaraokeLineWindow::twipsPerPixelY() const {
    const QScreen* s = screen();
    return s ? 1440.0 / s->logicalDotsPerInchY() : 15.0;
}

void KaraokeLineWindow::setAlignmentCode(int code) {
    Qt::Alignment horizontal = code == 0   ? Qt::AlignLeft
                               : code == 1 ? Qt::AlignRight
                                           : Qt::AlignHCenter;
    m_label->setAlignment(horizontal | Qt::AlignVCenter);
}

int KaraokeLineWindow::alignmentCode() const {
    Qt::Alignment a = m_label->alignment();
    // Any alignment other than left or right reads back as centre (2).
    if (a & Qt::AlignLeft) return 0;
    if (a & Qt::AlignRight) return 1;
    return 2;
}

void KaraokeLineWindow::placeKaraokeLine(std::int32_t left, std::int32_t top, std::int32_t width,
                                         std::int32_t height, const std::string& text) {
    const double tx = twipsPerPixelX();
    const double ty = twipsPerPixelY();
    // Pixels are truncated and the size is kept at least 1. Example at 15 twips per pixel: left
    // 1500 gives 100, and a width of 10 twips gives 0, raised to 1.
    setGeometry(static_cast<int>(left / tx), static_cast<int>(top / ty),
                std::max(1, static_cast<int>(width / tx)),
                std::max(1, static_cast<int>(height / ty)));
    setKaraokeLineText(text);
}

void KaraokeLineWindow::setKaraokeLineText(const std::string& text) {
    m_label->setText(QString::fromStdString(text));
}

void KaraokeLineWindow::showKaraokeLine(bool visible) {
    // shownChanged is emitted only on a real change, so the menu's Hide on a shown window reports
    // false once.
    if (visible == isVisible()) return;
    setVisible(visible);
    emit shownChanged(visible);
}

void KaraokeLineWindow::setKaraokeAlert(bool shown) { m_alert->setVisible(shown); }

KaraokeLineState KaraokeLineWindow::karaokeLineState() const {
    KaraokeLineState state;
    const double tx = twipsPerPixelX();
    const double ty = twipsPerPixelY();
    // The round trip can lose a little: 1510 twips became 100 pixels and come back as 1500.
    state.left = static_cast<std::int32_t>(x() * tx);
    state.top = static_cast<std::int32_t>(y() * ty);
    state.innerWidth = static_cast<std::int32_t>(width() * tx);
    state.innerHeight = static_cast<std::int32_t>(height() * ty);
    state.visible = isVisible();
    state.alignment = alignmentCode();
    return state;
}

bool KaraokeLineWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_label && watched != this) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) break;
            m_dragging = true;
            // The offset is from the frame's top-left, the point move() places, so the grabbed
            // point stays under the mouse.
            m_dragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A move without the left button held is ignored, so a release that never arrived does
            // not leave the window following the mouse.
            if (!m_dragging || !(mouse->buttons() & Qt::LeftButton)) break;
            move(mouse->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        case QEvent::MouseButtonDblClick:
            if (watched == m_label) {
                // Each double-click steps left, right, centre and back to left.
                setAlignmentCode((alignmentCode() + 1) % 3);
                return true;
            }
            break;
        case QEvent::ContextMenu:
            // The menu opens at the mouse wherever it was asked for, on the label or on the
            // margins.
            m_menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace cb
