// The karaoke line window as the user handles it: dragged, its alignment
// stepped by a double click, hidden from its own menu (the toolbar button and
// menu entry follow), and its alert picture opening the karaoke menu.
#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "qt_wait.h"
#include "real_window.h"
#include "ui/karaoke_line_window.h"

namespace cb {
namespace {

TEST_F(RealWindow, KaraokeLineIsDraggedSteppedAndHiddenByTheUser) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    KaraokeLineWindow& line = *window.karaokeLine();
    line.placeKaraokeLine(1500, 1500, 4500, 450, " a sung line");
    line.showKaraokeLine(true);
    EXPECT_TRUE(window.toolbarButton(QStringLiteral("karaokeline"))->isChecked());
    EXPECT_TRUE(window.menuEntry(QStringLiteral("skarline"))->isChecked());

    const QPoint before = line.pos();
    QTest::mousePress(line.label(), Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent drag(QEvent::MouseMove, QPointF(45, 25), line.label()->mapToGlobal(QPointF(45, 25)),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(line.label(), &drag);
    QTest::mouseRelease(line.label(), Qt::LeftButton, {}, QPoint(45, 25));
    EXPECT_EQ(line.pos(), before + QPoint(40, 20));
    const KaraokeLineState moved = line.karaokeLineState();
    EXPECT_NEAR(moved.left, (before.x() + 40) * 1440.0 / line.screen()->logicalDotsPerInchX(), 1);

    const int alignment = line.alignmentCode();
    QTest::mouseDClick(line.label(), Qt::LeftButton);
    EXPECT_EQ(line.alignmentCode(), (alignment + 1) % 3);

    // "Hide" from its own menu: the toggles follow.
    line.menu()->actions().last()->trigger();
    EXPECT_FALSE(line.isVisible());
    EXPECT_FALSE(window.toolbarButton(QStringLiteral("karaokeline"))->isChecked());
    EXPECT_FALSE(window.menuEntry(QStringLiteral("skarline"))->isChecked());
}

TEST_F(RealWindow, KaraokeAlertOpensTheKaraokeMenu) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    KaraokeLineWindow& line = *window.karaokeLine();
    line.showKaraokeLine(true);
    line.setKaraokeAlert(true);
    ASSERT_TRUE(line.alert()->isVisible());
    line.alert()->click();
    ASSERT_SOON(window.karaokeMenu()->isVisible(), 5000);
    window.karaokeMenu()->close();
    line.setKaraokeAlert(false);
    EXPECT_FALSE(line.alert()->isVisible());
}

}  // namespace
}  // namespace cb
