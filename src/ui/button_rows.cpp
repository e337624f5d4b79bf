/*
 * Turns a list of actions into auto-raised tool buttons laid out left to right and wrapped into
 * rows. setActions rebuilds the buttons, and flow both measures and, when asked, places them. The
 * layout asks heightForWidth for the height a width needs, and each resize places the buttons
 * again at the new width.
 */
#include "ui/button_rows.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace cb {

ButtonRows::ButtonRows(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Toolbar1Rows"));
    setAutoFillBackground(true);
}

void ButtonRows::setActions(const QList<QAction*>& actions, const QSize& iconSize) {
    // The old buttons are deleted before the new ones are made, so pointers taken earlier from
    // buttons() no longer hold.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (QAction* action : actions) {
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setIconSize(iconSize);
        if (action->menu()) button->setPopupMode(QToolButton::MenuButtonPopup);
        button->show();
        m_buttons << button;
    }
    flow(width(), true);
}

int ButtonRows::flow(int width, bool place) const {
    constexpr int kMargin = 2;
    int x = kMargin, y = kMargin, rowHeight = 0;
    for (QToolButton* button : m_buttons) {
        const QSize size = button->sizeHint();
        // A new row starts only when the current row already holds a button (x > kMargin), so a
        // button wider than the whole width still gets a row of its own. Example: width 100 and
        // buttons 40 wide: x goes 2, 42, 82; 82 + 40 > 98, so the third button wraps to x 2 on the
        // next row.
        if (x > kMargin && x + size.width() > width - kMargin) {
            x = kMargin;
            y += rowHeight;
            rowHeight = 0;
        }
        if (place) button->setGeometry(QRect(QPoint(x, y), size));
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
    return y + rowHeight + kMargin;
}

int ButtonRows::heightForWidth(int width) const { return flow(width, false); }

void ButtonRows::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    flow(width(), true);
}

}  // namespace cb
