#include "app/window_layout.h"

#include <algorithm>

namespace cb {

namespace {

constexpr double kGoMargin = 80;        // room the title row leaves around btnGo
constexpr double kPickGap = 30;         // between btnGo and cmbQuickPick
constexpr double kGoDrop = 30;          // btnGo sits lower than the title box
constexpr double kInstructions = 1000;  // lblKarInstr's share while recording
constexpr double kStripLeft = 100;
constexpr double kStripButton = 200;
constexpr double kToolbar2Lift = 250;

}  // namespace

LayoutResult layoutPass(const LayoutInput& in, double otherPanelsWidth) {
    LayoutResult out;
    LayoutVisibility& v = out.visible;
    v.toolbar1 = v.statusBar = v.progressBar = v.songTitle = v.btnGo = !in.compact;
    // Shown for recording and, so that its timing can be shifted, for a loaded karaoke.
    v.adjuster = !in.compact && (in.recording || in.adjusterShown);
    v.quickPick = !in.compact && in.keywordListOnMain;

    if (!in.minimized) {
        if (in.windowWidth < kMinWindowWidth) out.snapWidth = kMinWindowWidth;
        if (in.windowHeight < kMinWindowHeight) out.snapHeight = kMinWindowHeight;
    }
    out.borderWidth = (in.windowWidth - in.clientWidth) / 2;
    out.captionHeight = in.windowHeight - out.borderWidth - in.clientHeight;

    const double width = in.clientWidth;
    if (width > 2000) {
        TitleRow row;
        double titleWidth = width - in.btnGoWidth - kGoMargin;
        if (in.keywordListOnMain) titleWidth -= in.quickPickWidth + kPickGap;
        row.songTitle = {0, in.toolbarHeight, std::max(titleWidth, 0.0), in.titleBoxHeight};
        row.btnGo = {row.songTitle.right() + kGoMargin / 2, in.toolbarHeight + kGoDrop,
                     in.btnGoWidth, in.titleBoxHeight - kGoDrop};
        row.quickPick = {width - in.quickPickWidth, in.toolbarHeight, in.quickPickWidth,
                         in.titleBoxHeight};
        out.titleRow = row;
        out.statusMinWidth = std::max(width - otherPanelsWidth, 0.0);
    }

    if (in.windowHeight > 1000) {
        ViewColumn c;
        // The strip above the status bar holds the progress bar, and the adjuster
        // (25 below its top) when it shows: a taller adjuster takes room from the lyrics
        // rather than hiding under the status bar.
        const double strip = out.visible.adjuster
                                 ? std::max(in.progressBarHeight, in.adjusterHeight + 25)
                                 : in.progressBarHeight;
        double top = in.toolbarHeight + in.titleBoxHeight;
        double height =
            in.clientHeight - in.toolbarHeight - in.titleBoxHeight - in.statusBarHeight - strip;
        if (in.compact) {
            top = 0;
            height = in.clientHeight;
        }
        height = std::max(height, 0.0);
        c.text1 = {0, top, width, height};
        c.frmKaraoke = c.text1;
        c.lstKaraoke = {0, 0, width, in.recording ? std::max(height - kInstructions, 0.0) : height};
        c.lblKarInstr = {0, c.lstKaraoke.height, std::max(width - 200, 0.0),
                         in.recording ? kInstructions : 0};
        const double progressTop = in.clientHeight - in.statusBarHeight - strip;
        c.progressBar = {0, progressTop, width, in.progressBarHeight};
        c.frmAdjuster = {0, progressTop + 25, width, in.adjusterHeight};
        // Between its top and the progress bar.
        c.toolbar2 = {kStripLeft, progressTop - kToolbar2Lift,
                      in.toolbar2ButtonWidth * in.toolbar2Buttons, kToolbar2Lift};
        out.column = c;
        out.splashTop = top + 120;
    }
    return out;
}

bool overMiniToolbar(double x, double y, const TwipRect& toolbar2, int buttons) {
    return x >= kStripLeft && x < kStripLeft + kStripButton * buttons && y >= toolbar2.top &&
           y < toolbar2.bottom();
}

}  // namespace cb
