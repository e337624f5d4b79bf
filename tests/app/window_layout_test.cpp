/*
 * Tests the pure layout pass, which takes the window and control sizes in twips and returns the
 * frame, the positions of the controls and any snap back to a minimum size. The design window is
 * 120 twips wider and 360 higher than its client area; each case changes a few inputs and checks
 * the resulting rectangles against sums of those sizes. Visibility depends on compact mode,
 * recording, a loaded karaoke and the keyword list. A separate hit test checks the mini toolbar
 * strip against the rectangle the pass yields.
 */
#include "app/window_layout.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace cb {
namespace {

// A window of 6000 x 8000 twips with a 60-twip frame and a 300-twip caption.
LayoutInput designWindow() {
    LayoutInput in;
    in.windowWidth = 6000;
    in.windowHeight = 8000;
    in.clientWidth = 5880;
    in.clientHeight = 7640;
    in.toolbarHeight = 420;
    in.titleBoxHeight = 330;
    in.btnGoWidth = 360;
    in.quickPickWidth = 1200;
    in.statusBarHeight = 360;
    in.progressBarHeight = 90;
    in.adjusterHeight = 255;
    in.toolbar2ButtonWidth = 200;
    in.toolbar2Buttons = 2;
    return in;
}

// A window size with the snap expected for it; nullopt means that dimension is left as it is.
struct SnapCase {
    const char* name;
    double width, height;
    bool minimized;
    std::optional<double> snapWidth, snapHeight;
};

class LayoutSnap : public testing::TestWithParam<SnapCase> {};

TEST_P(LayoutSnap, KeepsTheWindowAtLeastTheMinimumSize) {
    const SnapCase& c = GetParam();
    LayoutInput in = designWindow();
    in.windowWidth = c.width;
    in.windowHeight = c.height;
    // The client is kept 120 narrower and 360 lower, the same frame as the design window.
    in.clientWidth = c.width - 120;
    in.clientHeight = c.height - 360;
    in.minimized = c.minimized;
    LayoutResult r = layoutPass(in);
    EXPECT_EQ(r.snapWidth, c.snapWidth);
    EXPECT_EQ(r.snapHeight, c.snapHeight);
}

// The minimum is 2720 by 2620: one twip under either bound snaps that dimension alone, exactly the
// minimum snaps nothing, and a minimised window is never snapped.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutSnap,
    testing::Values(SnapCase{"tooSmallBothWays", 2000, 2000, false, 2720, 2620},
                    SnapCase{"onlyTooNarrow", 2719, 5000, false, 2720, std::nullopt},
                    SnapCase{"onlyTooLow", 5000, 2619, false, std::nullopt, 2620},
                    SnapCase{"exactlyTheMinimum", 2720, 2620, false, std::nullopt, std::nullopt},
                    SnapCase{"minimisedIsLeftAlone", 2000, 2000, true, std::nullopt, std::nullopt}),
    test::CaseName());

TEST(LayoutPass, StacksTheControlsOfANormalWindow) {
    // The second argument is subtracted from the client width for the status bar's minimum: 5880 -
    // 1500 = 4380.
    LayoutResult r = layoutPass(designWindow(), 1500);
    EXPECT_EQ(r.borderWidth, 60);
    EXPECT_EQ(r.captionHeight, 300);
    EXPECT_EQ(r.visible, (LayoutVisibility{true, true, true, true, true, false, false}));
    ASSERT_TRUE(r.titleRow && r.column);
    // The title box starts just under the 420-twip toolbar and is 5880 - 360 - 80 = 5440 wide,
    // leaving room for the 360-twip Go button and an 80-twip gap.
    EXPECT_EQ(r.titleRow->songTitle, (TwipRect{0, 420, 5880 - 360 - 80, 330}));
    EXPECT_EQ(r.titleRow->btnGo.top, 450);
    EXPECT_GE(r.titleRow->btnGo.left, r.titleRow->songTitle.right());
    EXPECT_LE(r.titleRow->btnGo.right(), 5880);
    // Lyrics between the title row and the progress bar, which sits on the status bar.
    EXPECT_EQ(r.column->text1, (TwipRect{0, 750, 5880, 7640 - 420 - 330 - 360 - 90}));
    EXPECT_EQ(r.column->frmKaraoke, r.column->text1);
    EXPECT_EQ(r.column->lstKaraoke.height, r.column->text1.height);
    EXPECT_EQ(r.column->progressBar, (TwipRect{0, 7640 - 360 - 90, 5880, 90}));
    EXPECT_EQ(r.column->text1.bottom(), r.column->progressBar.top);
    EXPECT_EQ(r.column->frmAdjuster.top, r.column->progressBar.top + 25);
    // The mini toolbar is 2 buttons of 200 twips = 400 wide, starting 100 in and sitting 250 twips
    // above the progress bar.
    EXPECT_EQ(r.column->toolbar2, (TwipRect{100, r.column->progressBar.top - 250, 400, 250}));
    // The splash sits 120 below text1's top (750 + 120); in compact mode that top is 0, which
    // gives 120.
    EXPECT_EQ(r.splashTop, 870);
    EXPECT_EQ(r.statusMinWidth, 5880 - 1500);
}

TEST(LayoutPass, KeywordListTakesTheRightEndOfTheTitleRow) {
    LayoutInput in = designWindow();
    in.keywordListOnMain = true;
    LayoutResult r = layoutPass(in);
    EXPECT_TRUE(r.visible.quickPick);
    // The keyword list takes its 1200 twips plus a 30-twip gap from the title box: 5440 - 1230 =
    // 4210.
    EXPECT_EQ(r.titleRow->songTitle.width, 5880 - 360 - 80 - 1200 - 30);
    EXPECT_EQ(r.titleRow->quickPick.right(), 5880);
    EXPECT_LE(r.titleRow->btnGo.right(), r.titleRow->quickPick.left);
}

TEST(LayoutPass, CompactModeHidesTheBarsAndGivesTheLyricsTheWholeWindow) {
    LayoutInput in = designWindow();
    in.compact = true;
    in.recording = true;
    in.keywordListOnMain = true;
    LayoutResult r = layoutPass(in);
    EXPECT_EQ(r.visible, (LayoutVisibility{false, false, false, false, false, false, false}));
    EXPECT_EQ(r.column->text1, (TwipRect{0, 0, 5880, 7640}));
    EXPECT_EQ(r.column->frmKaraoke, r.column->text1);
    EXPECT_EQ(r.splashTop, 120);
}

TEST(LayoutPass, RecordingShowsTheAdjusterAndSharesTheListWithTheInstructions) {
    LayoutInput in = designWindow();
    in.recording = true;
    LayoutResult r = layoutPass(in);
    EXPECT_TRUE(r.visible.adjuster);
    // The adjuster, taller than the progress bar, gets its room above the status bar.
    EXPECT_EQ(r.column->text1.height, 7640 - 420 - 330 - 360 - (255 + 25));
    EXPECT_EQ(r.column->frmAdjuster, (TwipRect{0, r.column->text1.bottom() + 25, 5880, 255}));
    EXPECT_EQ(r.column->frmAdjuster.bottom(), 7640 - 360);
    // The karaoke list gives up 1000 twips to the instructions label beneath it, which is 200
    // twips narrower than the client.
    EXPECT_EQ(r.column->lstKaraoke.height, r.column->text1.height - 1000);
    EXPECT_EQ(r.column->lblKarInstr, (TwipRect{0, r.column->lstKaraoke.height, 5880 - 200, 1000}));
}

TEST(LayoutPass, ALoadedKaraokeShowsTheAdjusterOutsideCompactMode) {
    LayoutInput in = designWindow();
    in.adjusterShown = true;
    EXPECT_TRUE(layoutPass(in).visible.adjuster);
    in.compact = true;
    EXPECT_FALSE(layoutPass(in).visible.adjuster);
}

// Clients this small get no title row and no column, so those controls keep their previous places.
TEST(LayoutPass, SmallClientAreasKeepTheirPlaces) {
    LayoutInput in = designWindow();
    in.clientWidth = 1900;
    in.windowHeight = 900;
    LayoutResult r = layoutPass(in);
    EXPECT_FALSE(r.titleRow);
    EXPECT_FALSE(r.column);
}

TEST(MiniToolbar, StripIsTwoHundredTwipsPerButtonFromAHundredIn) {
    const TwipRect toolbar2{100, 6000, 400, 250};
    struct Case {
        double x, y;
        bool over;
    } cases[] = {{100, 6000, true},  {499, 6249, true},  {99, 6100, false},
                 {500, 6100, false}, {300, 5999, false}, {300, 6250, false}};
    // The strip spans x 100 to 500 and y 6000 to 6250, upper bounds excluded; for example x 500
    // and y 6250 are both outside.
    for (const Case& c : cases)
        EXPECT_EQ(overMiniToolbar(c.x, c.y, toolbar2, 2), c.over) << c.x << "," << c.y;
    // With zero buttons the strip has no width, so no point is over it.
    EXPECT_FALSE(overMiniToolbar(150, 6100, toolbar2, 0));
}

}  // namespace
}  // namespace cb
