#pragma once
// The windows the core shows and asks through, one interface each. The Qt
// main window implements the main window, lyrics view, karaoke list, dialogs
// and tray; the karaoke line window its own; tests use recording fakes.

#include "platform/dialog_view.h"
#include "platform/karaoke_line_view.h"
#include "platform/lyrics_text_view.h"
#include "platform/main_window_view.h"
#include "platform/tray_view.h"

namespace cb {

// The windows, as App receives them.
struct Views {
    MainWindowView& window;
    LyricsTextView& lyrics;
    KaraokeLineView& karaokeLine;
    KaraokeListView& karaokeList;
    DialogView& dialogs;
    TrayView& tray;
};

// One object that is every window, as the headless program and tests have it.
class View : public MainWindowView,
             public LyricsTextView,
             public KaraokeLineView,
             public KaraokeListView,
             public DialogView,
             public TrayView {
public:
    Views views() { return Views{*this, *this, *this, *this, *this, *this}; }
};

}  // namespace cb
