#pragma once
// The karaoke subsystem's files, read and written through the base file
// helpers: every write goes to a temporary file renamed over the old one, so
// a crash or a full disk never leaves half a karaoke file.

#include <cstddef>
#include <string>

#include "karaoke/karaoke_player.h"

namespace cb {

// A karaoke file larger than this is not read (100,000 records take 400 kB),
// and never rewritten, so a cut copy can never replace it.
inline constexpr std::size_t kKaraokeFileCap = 4 * 1024 * 1024;
// The index is read whole at start, up to this size.
inline constexpr std::size_t kIndexFileCap = 64 * 1024 * 1024;

struct KaraokeFileRead {
    bool found = false;      // the file exists and was read whole
    std::string text;        // prepared as `KaraokeLoad` reads it (kas_file.h)
    bool rewritten = false;  // the old marker was dropped and the file written back
    bool rewriteFailed = false;
};

// Reads and prepares a karaoke file, writing it back when it carried the
// old marker.
KaraokeFileRead loadKaraokeFile(const std::string& path);

bool writeKaraokeFile(const std::string& path, const std::string& content);

// A recording the user chose to keep: the karaoke file, and the timed-lyrics
// file too when `saveTimedLyrics` (the setting SaveLRC). False when a write failed.
bool saveRecording(const RecordingEnd& recording, bool saveTimedLyrics);

// A shifted timing the user chose to keep (PlayedKaraokeAction::OfferShiftedSave).
bool saveShiftedKaraoke(const PlayedKaraokeEnd& played);

// Replaces "lyrline.txt" in the program folder with the sung line.
bool writeCurrentLine(const std::string& programFolder, const std::string& text);

// The karaoke index's bytes; empty when it is missing, unreadable or too big.
std::string loadKaraokeIndex(const std::string& path);
// Replaces the index with a downloaded one (indexReplyAccepted first).
bool replaceKaraokeIndex(const std::string& path, const std::string& bytes);

}  // namespace cb
