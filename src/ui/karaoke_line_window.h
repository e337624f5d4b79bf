#pragma once

#include <QLabel>
#include <QPoint>
#include <QWidget>

#include "platform/karaoke_line_view.h"

class QMenu;
class QToolButton;

namespace cb {

// KaraokeLine: the floating one-line karaoke bar, a frameless window above
// the others with one label (Label1) and the alert picture (picKarAlert).
// Dragging moves it, a double click on the line steps its alignment, the
// right button opens its menu.
class KaraokeLineWindow final : public QWidget, public KaraokeLineView {
    Q_OBJECT
public:
    explicit KaraokeLineWindow(QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }
    QToolButton* alert() const { return m_alert; }
    QMenu* menu() const { return m_menu; }
    // 0 left, 1 right, 2 centre.
    void setAlignmentCode(int code);
    int alignmentCode() const;

    void placeKaraokeLine(std::int32_t left, std::int32_t top, std::int32_t width,
                          std::int32_t height, const std::string& text) override;
    void setKaraokeLineText(const std::string& text) override;
    void setKaraokeLineAlignment(std::int32_t alignment) override { setAlignmentCode(alignment); }
    void showKaraokeLine(bool visible) override;
    void setKaraokeAlert(bool shown) override;
    KaraokeLineState karaokeLineState() const override;

signals:
    // Shown or hidden, by the core or from its own menu.
    void shownChanged(bool shown);
    // The alert picture was clicked: the main window opens its karaoke menu.
    void alertClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double twipsPerPixelX() const;
    double twipsPerPixelY() const;

    QLabel* m_label;
    QToolButton* m_alert;
    QMenu* m_menu;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

}  // namespace cb
