/*
 * Answers whether the service offers a karaoke for the shown song, turns that into the panel
 * picture, tool tip and alert, and judges the index's age and a downloaded replacement.
 */
#include "karaoke/karaoke_index.h"

#include "base/karaoke_codes.h"

namespace cb {

KaraokeAvailability CheckKaraokeIndex(std::string_view index, std::string_view artist,
                                      std::string_view song, int filterDigits, bool localFileExists,
                                      bool karaokeAlerts) {
    KaraokeAvailability result;
    // With a local karaoke file the lookup is skipped, and an empty index finds nothing, so
    // neither case sets a status.
    if (localFileExists || index.empty()) return result;
    const auto record = karaokeIndexRecord(karaokeIndexKey(artist, song, filterDigits));
    result.available = karaokeIndexContains(index, record);
    if (result.available && karaokeAlerts) result.status = KaraokeText{kTextAvailableStatus};
    return result;
}

AvailabilityIndicator KaraokeAvailable(bool available, bool localFileExists) {
    if (localFileExists) return {};
    if (available) return {"mouth", kTextAvailableToolTip, true};
    return {"nokaraoke", kTextUnavailableToolTip, false};
}

std::optional<KaraokeText> indexAgeWarning(bool indexExists, int ageDays, bool karaokeAlerts) {
    // With the 60-day limit, an age of 60 gives nothing and 61 gives the warning.
    if (!indexExists || !karaokeAlerts || ageDays <= kIndexMaxAgeDays) return std::nullopt;
    return KaraokeText{kTextIndexOld, std::to_string(ageDays)};
}

bool indexReplyAccepted(std::string_view reply) { return reply.size() > kIndexReplyMinimum; }

}  // namespace cb
