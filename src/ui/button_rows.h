#pragma once
// The toolbar's buttons wrapped into as many rows as the window's width needs
// (the "Wrap toolbar" setting); the actions stay those of Toolbar1.

#include <QList>
#include <QWidget>

class QAction;
class QToolButton;

namespace cb {

class ButtonRows final : public QWidget {
    Q_OBJECT
public:
    explicit ButtonRows(QWidget* parent = nullptr);

    void setActions(const QList<QAction*>& actions, const QSize& iconSize);
    const QList<QToolButton*>& buttons() const { return m_buttons; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the buttons in rows of `width`; returns the height they take.
    int flow(int width, bool place) const;

    QList<QToolButton*> m_buttons;
};

}  // namespace cb
