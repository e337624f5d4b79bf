/*
 * Edits which toolbar actions are shown and in what order, using two lists. The left list holds
 * actions not on the toolbar, in design order. The right list holds the toolbar's actions in the
 * user's order. Each list item carries its QAction pointer under a private data role, so moving an
 * item between lists moves the action with it. chosen() reads the right list back into actions.
 * Add, remove, up, down and reset all finish through updateButtons, so each button's enabled state
 * follows the current rows of both lists.
 */
#include "ui/toolbar_customize_dialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace cb {

namespace {

// Data role for the action pointer; it sits one above Qt::UserRole, away from the display and icon
// roles the list itself uses.
constexpr int kActionRole = Qt::UserRole + 1;

// The caption is the tooltip, or the object name when the tooltip is empty. The action is stored
// as a QObject pointer, which QVariant holds directly. The new item belongs to whichever list it
// is inserted into.
QListWidgetItem* itemFor(QAction* action) {
    const QString caption = action->toolTip().isEmpty() ? action->objectName() : action->toolTip();
    auto* item = new QListWidgetItem(action->icon(), caption);
    item->setData(kActionRole, QVariant::fromValue(static_cast<QObject*>(action)));
    return item;
}

// qobject_cast gives null when the stored object is not a QAction, and chosen() skips such items.
QAction* actionOf(const QListWidgetItem* item) {
    return qobject_cast<QAction*>(item->data(kActionRole).value<QObject*>());
}

}  // namespace

ToolbarCustomizeDialog::ToolbarCustomizeDialog(const QList<QAction*>& all,
                                               const QList<QAction*>& shown, QWidget* parent)
    : QDialog(parent), m_all(all) {
    setObjectName(QStringLiteral("ToolbarCustomizeDialog"));
    setWindowTitle(tr("Customize Toolbar"));
    m_available = new QListWidget(this);
    m_shown = new QListWidget(this);
    m_add = new QPushButton(tr("&Add ->"), this);
    m_remove = new QPushButton(tr("<- &Remove"), this);
    m_up = new QPushButton(tr("Move &Up"), this);
    m_down = new QPushButton(tr("Move &Down"), this);
    m_reset = new QPushButton(tr("R&eset"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    // Column 0 is the available list. Column 1 holds add and remove, centred by two stretches.
    // Column 2 is the shown list. Column 3 holds up and down, with reset pushed to the bottom.
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("A&vailable buttons:"), this), 0, 0);
    grid->addWidget(new QLabel(tr("&Toolbar buttons:"), this), 0, 2);
    grid->addWidget(m_available, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(m_add);
    middle->addWidget(m_remove);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_shown, 1, 2);
    auto* side = new QVBoxLayout;
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addStretch();
    side->addWidget(m_reset);
    grid->addLayout(side, 1, 3);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, [this] {
        const int row = m_available->currentRow();
        if (row < 0) return;
        // The item lands after the shown list's current row, or at the end when nothing is
        // selected. With 3 items and row 1 selected, at is 2; with no selection, at is 3.
        const int at = m_shown->currentRow() < 0 ? m_shown->count() : m_shown->currentRow() + 1;
        // takeItem detaches without deleting, so the same item object moves across with its stored
        // action.
        m_shown->insertItem(at, m_available->takeItem(row));
        m_shown->setCurrentRow(at);
        updateButtons();
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        const int row = m_shown->currentRow();
        if (row < 0) return;
        QListWidgetItem* item = m_shown->takeItem(row);
        // Back at its design place among the available ones.
        const int designIndex = static_cast<int>(m_all.indexOf(actionOf(item)));
        // Walks to the first available item whose design index is not below the removed one,
        // keeping the left list in m_all order. With design indexes 0, 2, 5 on the left, removing
        // index 3 inserts it at position 2.
        int at = 0;
        while (at < m_available->count() &&
               m_all.indexOf(actionOf(m_available->item(at))) < designIndex)
            ++at;
        m_available->insertItem(at, item);
        updateButtons();
    });
    connect(m_up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { move(1); });
    // Reset shows every action in design order and leaves the available list empty.
    connect(m_reset, &QPushButton::clicked, this, [this] { fill(m_all); });
    connect(m_available, &QListWidget::currentRowChanged, this,
            &ToolbarCustomizeDialog::updateButtons);
    connect(m_shown, &QListWidget::currentRowChanged, this, &ToolbarCustomizeDialog::updateButtons);
    fill(shown);
}

// Both lists are cleared first, so this serves the first fill and every reset. Shown actions keep
// the given order, and any action outside m_all is dropped. The rest of m_all goes left, in design
// order.
void ToolbarCustomizeDialog::fill(const QList<QAction*>& shown) {
    m_available->clear();
    m_shown->clear();
    for (QAction* action : shown)
        if (m_all.contains(action)) m_shown->addItem(itemFor(action));
    for (QAction* action : m_all)
        if (!shown.contains(action)) m_available->addItem(itemFor(action));
    updateButtons();
}

void ToolbarCustomizeDialog::move(int step) {
    const int row = m_shown->currentRow();
    const int target = row + step;
    // Does nothing when no row is selected or when the move would leave the list, such as moving
    // the top row up.
    if (row < 0 || target < 0 || target >= m_shown->count()) return;
    m_shown->insertItem(target, m_shown->takeItem(row));
    m_shown->setCurrentRow(target);
    updateButtons();
}

// Down needs a row below the selection: with 3 shown items and row 2 selected, Down is disabled
// while Up stays enabled.
void ToolbarCustomizeDialog::updateButtons() {
    const int row = m_shown->currentRow();
    m_add->setEnabled(m_available->currentRow() >= 0);
    m_remove->setEnabled(row >= 0);
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row + 1 < m_shown->count());
}

// Reads the right list top to bottom, so the result is the user's chosen order.
QList<QAction*> ToolbarCustomizeDialog::chosen() const {
    QList<QAction*> actions;
    for (int i = 0; i < m_shown->count(); ++i)
        if (QAction* action = actionOf(m_shown->item(i))) actions << action;
    return actions;
}

}  // namespace cb
