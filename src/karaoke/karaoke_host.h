#pragma once
// What karaoke playback and recording reach outside themselves: the karaoke
// list, the line shown everywhere (`ShowKarLine`) and the status line. The
// main window's core object implements it; tests use a recording fake.
// Texts are UTF-8.

#include <optional>
#include <string>

#include "karaoke/karaoke_text.h"

namespace cb {

class KaraokeHost {
public:
    virtual ~KaraokeHost() = default;

    // Selects `row` of the karaoke list; with a top row, first scrolls the
    // list so that row is the first one visible.
    virtual void selectKaraokeRow(int row, std::optional<int> topRow) = 0;
    // `ShowKarLine`: the sung line for the line window and its consumers
    // (karaoke_line_output.h says what each of them gets).
    virtual void ShowKarLine(const std::string& text) = 0;
    // A status line text (212 while recording, refreshed once a second).
    virtual void showKaraokeStatus(const KaraokeText& text) = 0;
};

}  // namespace cb
