#pragma once
// The karaoke index ("kl.dbx" in the program folder): which songs have a
// karaoke on the service, as 5-byte records (base/karaoke_codes.h), and what
// the window shows about it: the availability panel, the line window's alert
// picture, the status line, and the warning that the index is getting old.

#include <optional>
#include <string>
#include <string_view>

#include "karaoke/karaoke_text.h"

namespace cb {

inline constexpr const char* kIndexFileName = "kl.dbx";
// An index older than this many whole days is reported at start.
inline constexpr int kIndexMaxAgeDays = 60;
// A downloaded index of this many bytes or fewer is refused (an error page).
inline constexpr std::size_t kIndexReplyMinimum = 500;
// Appended to the availability panel's tool tip.
inline constexpr std::string_view kAvailabilityShortcut = " [CTRL+K]";

struct KaraokeAvailability {
    // The service has a karaoke for the song and there is no local one.
    bool available = false;
    std::optional<KaraokeText> status;  // 206 when available and KarAlerts is on
};

// `CheckKaraokeIndex` for the song shown: its index key (display artist and
// song name) looked up among the whole records of the loaded index. An empty
// or damaged index makes nothing available.
KaraokeAvailability CheckKaraokeIndex(std::string_view index, std::string_view artist,
                                      std::string_view song, int filterDigits, bool localFileExists,
                                      bool karaokeAlerts);

// The availability panel and the line window's alert (`KaraokeAvailable`).
struct AvailabilityIndicator {
    std::string picture;             // "mouth", "nokaraoke", or "" for none
    std::optional<int> toolTipText;  // 178 or 179, + kAvailabilityShortcut
    bool alertVisible = false;       // the line window's alert picture
};
AvailabilityIndicator KaraokeAvailable(bool available, bool localFileExists);

// At start: 59 with the age when the index exists, is older than 60 days and
// KarAlerts is on.
std::optional<KaraokeText> indexAgeWarning(bool indexExists, int ageDays, bool karaokeAlerts);

// Whether a downloaded index replaces the old one; otherwise text 151 is
// reported and the old index kept.
bool indexReplyAccepted(std::string_view reply);

}  // namespace cb
