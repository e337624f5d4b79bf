#pragma once

#include <QLabel>
#include <QWidget>

namespace cb {

// The floating one-line karaoke bar: a frameless window above the others
// holding one label (Label1).
class KaraokeLineWindow final : public QWidget {
    Q_OBJECT
public:
    explicit KaraokeLineWindow(QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }
    // 0 left, 1 right, 2 centre.
    void setAlignmentCode(int code);
    int alignmentCode() const;

private:
    QLabel* m_label;
};

}  // namespace cb
