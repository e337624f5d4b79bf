#pragma once
// Messages and questions of the karaoke subsystem, as data: a language text
// number and its parameters. The program turns them into status lines,
// notices and message boxes; the subsystem never shows anything itself.

#include <string>
#include <string_view>

#include "settings/language.h"

namespace cb {

// Language texts the karaoke subsystem names.
inline constexpr int kTextIndexOld = 59;               // %1 = age of the index in days
inline constexpr int kTextIndexUpdateFailed = 151;     // the downloaded index was too short
inline constexpr int kTextTimingShifted = 166;         // %1 = offset in seconds, one decimal
inline constexpr int kTextAvailableToolTip = 178;      // + kAvailabilityShortcut
inline constexpr int kTextUnavailableToolTip = 179;    // + kAvailabilityShortcut
inline constexpr int kTextSaveShiftedTiming = 189;     // yes/no question
inline constexpr int kTextShiftedTimingSaved = 190;    // information
inline constexpr int kTextSaveRecording = 191;         // %1 title, %2 m:ss, %3 records; yes/no
inline constexpr int kTextRecordingNotSaved = 192;     // status
inline constexpr int kTextAvailableStatus = 206;       // status
inline constexpr int kTextRecordingStatus = 212;       // %1 = elapsed m:ss
inline constexpr int kTextImportSongLength = 220;      // %1 m:ss, %2 artist - song; yes/no
inline constexpr int kTextImported = 221;              // report
inline constexpr int kTextNotPosted = 246;             // error notice with the help link
inline constexpr int kTextImportOriginalLyrics = 262;  // yes/no
inline constexpr int kTextRememberAnswer = 280;        // the check box of the two questions

struct KaraokeText {
    int number = 0;
    std::string p1 = kNoParam;
    std::string p2 = kNoParam;
    std::string p3 = kNoParam;

    friend bool operator==(const KaraokeText&, const KaraokeText&) = default;
};

// "m:ss" of whole seconds (negative counts as 0): 75 gives "1:15".
std::string minutesSeconds(long long seconds);

}  // namespace cb
