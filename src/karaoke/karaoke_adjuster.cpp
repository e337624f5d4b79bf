/*
 * Turns a requested adjuster position into the player's offset and a status text giving that
 * offset in seconds, pulled back so the first record is never due before tick 0.
 */
#include "karaoke/karaoke_adjuster.h"

#include <algorithm>
#include <cstdlib>

#include "base/karaoke_codes.h"

namespace cb {

AdjusterChange adjustKaraoke(int requested, std::optional<int> firstRecordTicks) {
    int value = std::clamp(requested, kAdjusterMinimum, kAdjusterMaximum);
    // Example: a request of 60 with the first record at 20 ticks is clamped to 50, then pulled
    // back to 20; a first record at 70 lies outside the range and leaves 50.
    if (firstRecordTicks && *firstRecordTicks >= kAdjusterMinimum &&
        *firstRecordTicks <= kAdjusterMaximum && value > *firstRecordTicks)
        value = *firstRecordTicks;
    AdjusterChange change;
    change.value = value;
    change.offsetTicks = value;
    change.status = {kTextTimingShifted, offsetSecondsText(value)};
    change.focusList = value == 0;
    return change;
}

std::string offsetSecondsText(int ticks) {
    // One tick is two tenths of a second, so the decimal is exact.
    const long long tenths = std::abs(static_cast<long long>(ticks)) * (10 / kTicksPerSecond);
    return (ticks < 0 ? "-" : "") + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace cb
