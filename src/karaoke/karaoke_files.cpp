/*
 * Reads and writes the karaoke subsystem's files. A karaoke file is read whole under a size cap,
 * prepared, and written back when preparation asks for it. Recordings, shifted timings, the sung
 * line and the index are each written through writeFileAtomically.
 */
#include "karaoke/karaoke_files.h"

#include "base/files.h"
#include "karaoke/karaoke_line_output.h"
#include "karaoke/kas_file.h"

namespace cb {

namespace {

// Whole file or nothing: a file beyond the cap counts as unreadable.
bool readWhole(const std::string& path, std::size_t cap, std::string& bytes) {
    // Asking for one byte more than the cap lets an oversized file show up as too big instead of
    // arriving cut at the cap.
    if (!readFile(path, bytes, cap + 1) || bytes.size() > cap) {
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace

KaraokeFileRead loadKaraokeFile(const std::string& path) {
    KaraokeFileRead read;
    std::string bytes;
    if (!readWhole(path, kKaraokeFileCap, bytes)) return read;
    read.found = true;
    PreparedKaraoke prepared = prepareKaraokeText(bytes);
    // A failed write back still returns the prepared text, so the song plays; only rewriteFailed
    // reports it.
    if (prepared.rewrite) {
        read.rewritten = writeKaraokeFile(path, prepared.text);
        read.rewriteFailed = !read.rewritten;
    }
    read.text = std::move(prepared.text);
    return read;
}

bool writeKaraokeFile(const std::string& path, const std::string& content) {
    return !path.empty() && writeFileAtomically(path, content);
}

bool saveRecording(const RecordingEnd& recording, bool saveTimedLyrics) {
    if (!recording.offered) return false;
    bool saved = writeKaraokeFile(recording.files.karaoke, recording.karaokeFile);
    if (saveTimedLyrics && !recording.files.timedLyrics.empty())
        saved = writeFileAtomically(recording.files.timedLyrics, recording.timedLyrics) && saved;
    return saved;
}

bool saveShiftedKaraoke(const PlayedKaraokeEnd& played) {
    return played.action == PlayedKaraokeAction::OfferShiftedSave &&
           writeKaraokeFile(played.path, played.karaokeFile);
}

bool writeCurrentLine(const std::string& programFolder, const std::string& text) {
    return writeFileAtomically(programFolder + "/" + kCurrentLineFileName, text);
}

std::string loadKaraokeIndex(const std::string& path) {
    std::string bytes;
    readWhole(path, kIndexFileCap, bytes);
    return bytes;
}

bool replaceKaraokeIndex(const std::string& path, const std::string& bytes) {
    return writeFileAtomically(path, bytes);
}

}  // namespace cb
