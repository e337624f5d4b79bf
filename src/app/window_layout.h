#pragma once
// The main window's layout pass: which controls show and where they sit, all
// in twips of the window's client area. The window applies the result.

#include <optional>

namespace cb {

struct TwipRect {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
    bool operator==(const TwipRect&) const = default;
};

struct LayoutInput {
    double windowWidth = 0, windowHeight = 0;  // outer
    double clientWidth = 0, clientHeight = 0;
    bool minimized = false;
    bool compact = false;
    bool recording = false;          // karaoke recording mode
    bool adjusterShown = false;      // a karaoke is loaded: its timing can be shifted
    bool keywordListOnMain = false;  // cmbQuickPick in the title row
    // The controls' own heights and widths.
    double toolbarHeight = 0, titleBoxHeight = 0, btnGoWidth = 0, quickPickWidth = 0;
    double statusBarHeight = 0, progressBarHeight = 0, adjusterHeight = 0;
    double toolbar2ButtonWidth = 0;
    int toolbar2Buttons = 0;
};

struct LayoutVisibility {
    bool toolbar1 = true, statusBar = true, progressBar = true, songTitle = true, btnGo = true;
    bool adjuster = false, quickPick = false;
    bool operator==(const LayoutVisibility&) const = default;
};

struct TitleRow {
    TwipRect songTitle, btnGo, quickPick;
};

struct ViewColumn {
    TwipRect text1, frmKaraoke, lstKaraoke, lblKarInstr, progressBar, frmAdjuster, toolbar2;
};

struct LayoutResult {
    // The window's new outer size when it was below the minimum.
    std::optional<double> snapWidth, snapHeight;
    // For the window-drag code.
    double borderWidth = 0, captionHeight = 0;
    LayoutVisibility visible;
    std::optional<TitleRow> titleRow;  // placed only in a window wider than 2000
    std::optional<ViewColumn> column;  // placed only in a window higher than 1000
    double statusMinWidth = 0;         // what the other five panels leave
    double splashTop = 0;
};

constexpr double kMinWindowWidth = 2720;
constexpr double kMinWindowHeight = 2620;

// `otherPanelsWidth`: the widths of the status bar's panels after "status".
LayoutResult layoutPass(const LayoutInput& in, double otherPanelsWidth = 0);

// The mini toolbar's strip: 100 twips from the left, 200 per button, at the
// toolbar's height band (client twips).
bool overMiniToolbar(double x, double y, const TwipRect& toolbar2, int buttons);

}  // namespace cb
