/*
 * A dialog that takes every toolbar action in design order plus the currently shown ones, lets the
 * user change the shown set and its order, and returns that through chosen(). The accessors expose
 * the inner lists and buttons. fill, move and updateButtons keep the lists and button states in
 * step.
 */
#pragma once
// Picks which toolbar buttons show and in which order.

#include <QDialog>
#include <QList>

class QAction;
class QListWidget;
class QPushButton;

namespace cb {

class ToolbarCustomizeDialog final : public QDialog {
    Q_OBJECT
public:
    // `all`: every button in design order; `shown`: the toolbar's buttons now.
    ToolbarCustomizeDialog(const QList<QAction*>& all, const QList<QAction*>& shown,
                           QWidget* parent = nullptr);

    QList<QAction*> chosen() const;
    QListWidget* availableList() const { return m_available; }
    QListWidget* shownList() const { return m_shown; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* upButton() const { return m_up; }
    QPushButton* downButton() const { return m_down; }
    QPushButton* resetButton() const { return m_reset; }

private:
    void fill(const QList<QAction*>& shown);
    void move(int step);
    void updateButtons();

    // Fixed design order; remove relies on it to place items, and reset relies on it to rebuild
    // the lists.
    QList<QAction*> m_all;
    QListWidget* m_available = nullptr;
    QListWidget* m_shown = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_reset = nullptr;
};

}  // namespace cb
