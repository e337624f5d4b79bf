#include "ui/karaoke_line_window.h"

#include <QVBoxLayout>

namespace cb {

KaraokeLineWindow::KaraokeLineWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_label(new QLabel(this)) {
    setObjectName(QStringLiteral("KaraokeLine"));
    m_label->setObjectName(QStringLiteral("Label1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_label);
    setAlignmentCode(2);
}

void KaraokeLineWindow::setAlignmentCode(int code) {
    Qt::Alignment horizontal = code == 0   ? Qt::AlignLeft
                               : code == 1 ? Qt::AlignRight
                                           : Qt::AlignHCenter;
    m_label->setAlignment(horizontal | Qt::AlignVCenter);
}

int KaraokeLineWindow::alignmentCode() const {
    Qt::Alignment a = m_label->alignment();
    if (a & Qt::AlignLeft) return 0;
    if (a & Qt::AlignRight) return 1;
    return 2;
}

}  // namespace cb
