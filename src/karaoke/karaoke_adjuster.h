#pragma once
// The adjuster (`KaraokeAdj`): a scroll bar that shifts a whole karaoke
// earlier or later while it plays, in ticks from -50 to 50 (-10 s to +10 s).

#include <optional>

#include "karaoke/karaoke_text.h"

namespace cb {

inline constexpr int kAdjusterMinimum = -50;
inline constexpr int kAdjusterMaximum = 50;
inline constexpr int kAdjusterStep = 5;  // small and large steps alike

struct AdjusterChange {
    // The value the adjuster keeps: held to its range, and pulled back to the
    // first record's time when that lies within the range and the value
    // exceeds it, so no line becomes due before the song starts. The window
    // sets its scroll bar to it when it differs from the value moved to.
    int value = 0;
    int offsetTicks = 0;     // = value; lines are due this many ticks earlier
    KaraokeText status;      // 166 with the offset in seconds, one decimal
    bool focusList = false;  // at 0 the karaoke list takes the focus back
};

AdjusterChange adjustKaraoke(int requested, std::optional<int> firstRecordTicks);

// Ticks as seconds with one decimal and "." whatever the locale: 8 gives "1.6".
std::string offsetSecondsText(int ticks);

}  // namespace cb
