/*
 * Writes the shown lyrics into the playing file's tags through a TagWriter, and exports the song's
 * karaoke as timed lyrics. Both read App state: the lyrics text, the player's playing file, and
 * the karaoke player's lines and records. canSaveTag and canExport gate the actions, and saveTag
 * checks its gate again itself.
 */
#include "app/tag_tools.h"

#include "app/app.h"
#include "base/files.h"
#include "base/karaoke_codes.h"
#include "base/lyrics_file.h"
#include "base/strings.h"
#include "karaoke/karaoke_timing.h"
#include "karaoke/timed_lyrics.h"

namespace cb {

namespace {

// Karaoke ticks are turned into tag milliseconds at this rate: 15 ticks give 3000 ms.
constexpr int kMillisecondsPerTick = 200;

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "/music/a.mp3" gives "a.mp3"; a path with no slash is returned whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string TagTools::playingFile() { return m_app.pollLoop().playerStatus().playingFile; }

bool TagTools::canSaveTag() {
    if (!m_writer) return false;
    const std::string& lyrics = m_app.lyricsText();
    // The checks on the lyrics come before the file checks, and fileExists runs last.
    if (lyricsBody(lyrics).empty() || isUnfiltered(lyrics) || isCleared(lyrics)) return false;
    const std::string file = playingFile();
    return !file.empty() && m_writer->handles(file) && fileExists(file);
}

LyricsTags TagTools::tagsForCurrentSong() {
    LyricsTags tags;
    // Windows line ends become "\n" in the tag text.
    tags.lyrics = replaceAll(lyricsBody(m_app.lyricsText()), "\r\n", "\n");
    const KaraokePlayer& karaoke = m_app.karaoke().player();
    const KaraokeLines& lines = karaoke.lines();
    for (const TimedRow& timed : timedRows(lines, karaoke.fields().records)) {
        const std::string& text = lines.line(timed.row);
        tags.timed.push_back(TimedTagLine{timed.ticks * kMillisecondsPerTick, text});
        // Each timed line is written as "[" + stamp + "]" + text + newline, in the order timedRows
        // gives.
        tags.timedText += "[" + karaokeStamp(timed.ticks) + "]" + text + "\n";
    }
    return tags;
}

void TagTools::saveTag() {
    if (!canSaveTag()) return;
    const std::string file = playingFile();
    const TagWriteResult result = m_writer->writeLyrics(file, tagsForCurrentSong());
    m_app.verbose("tags of " + file + ": " +
                  (result == TagWriteResult::Written ? "written" : "not written"));
    m_app.Say((result == TagWriteResult::Written ? "Lyrics saved into the tags of "
                                                 : "Could not save the lyrics into ") +
              fileNameOf(file));
}

bool TagTools::canExport() const { return !m_app.karaoke().player().fields().records.empty(); }

std::string TagTools::timedLyricsText() const {
    const KaraokePlayer& karaoke = m_app.karaoke().player();
    const KaraokeLines& lines = karaoke.lines();
    return buildTimedLyrics(lines, rowStamps(lines, timedRows(lines, karaoke.fields().records)),
                            m_app.options().ServiceRoot);
}

bool TagTools::exportKaraoke() {
    if (!canExport()) return false;
    const SongState& song = m_app.pollLoop().state();
    SaveFileRequest request;
    // Without an artist the name is just the song, "B.lrc"; with one it is "A - B.lrc".
    request.defaultName =
        (song.artist.empty() ? song.song : song.artist + " - " + song.song) + ".lrc";
    // Slashes become underscores so the suggested name stays a single path component: "A/B" gives
    // "A_B".
    for (char& c : request.defaultName)
        if (c == '/') c = '_';
    request.title = "Export";
    request.filters = {{"Timed lyrics (*.lrc)", "*.lrc"}, {"All files", "*"}};
    const std::string path = m_app.chooseSaveFile(request);
    // An empty path means the dialog was cancelled, and nothing is written.
    if (path.empty()) return false;
    const bool written = writeFileAtomically(path, timedLyricsText());
    if (!written) m_app.Say("Could not write " + fileNameOf(path));
    return written;
}

}  // namespace cb
