#pragma once
// Karaoke for the song being played: playback, which highlights the sung row
// of the karaoke list in step with the player, and recording, which turns the
// user's Down presses into records.
//
// Time is the caller's monotonic clock in seconds (never the time of day,
// which jumps at midnight and when the system clock is set). The playback
// clock is the moment the song's position was 0; anchorToPlayer keeps it in
// step with the player's reported position, and tick() (every 50 ms)
// compares the ticks since then with the next record's time.
//
// From the poll loop, at a song change: songChanged() (the decisions about the
// song that ends come back as data), then, after the new song's lyrics were
// shown, KaraokeLoad (karaoke_load.h); on every tick anchorToPlayer() with the
// player's position while a song plays.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "karaoke/karaoke_adjuster.h"
#include "karaoke/karaoke_host.h"
#include "karaoke/karaoke_lines.h"
#include "karaoke/karaoke_text.h"
#include "karaoke/kas_file.h"

namespace cb {

inline constexpr int kKaraokeTickMs = 50;  // Timer3
// Lyrics this short (code points, footer included) never advance karaoke.
inline constexpr std::size_t kKaraokeMinimumLyrics = 100;
// A reported position this far from the clock (seconds) re-anchors it.
inline constexpr double kResyncSeconds = 3.0;
// A position below this (ms) means the song has just begun.
inline constexpr std::int64_t kJustBegunMs = 450;
// A recording is finished at a song change only past this many ticks (20 s).
inline constexpr std::int64_t kRecordingMinimumTicks = 100;
// A recording is offered when it holds this many bytes, or more than
// kRecordingBytesPerRow per lyrics row.
inline constexpr std::size_t kRecordingOfferBytes = 60;
inline constexpr double kRecordingBytesPerRow = 2.5;
// A local karaoke played to within this many seconds of its length is posted.
inline constexpr double kPlayedThroughSeconds = 2.0;
// The current line before playback has reached any row.
inline constexpr int kBeforeFirstRow = -1;

// The song's karaoke and timed-lyrics files (`SongFileName` "kas" and "lrc");
// empty when the lyrics path is not known.
struct KaraokeSongFiles {
    std::string karaoke;
    std::string timedLyrics;
};

struct SongEndContext {
    std::string songTitle;   // the song that ends, for question 191
    std::string webAddress;  // the timed-lyrics footer's address (the service root)
};

enum class PlayedKaraokeAction {
    None,
    PostWithCheck,     // a local karaoke played through: post it with the coverage check
    ReportNotPosted,   // a local karaoke not played through: `message` (246) as an error
    OfferShiftedSave,  // the adjuster moved: ask `message` (189); on yes write `karaokeFile`
};

struct PlayedKaraokeEnd {
    PlayedKaraokeAction action = PlayedKaraokeAction::None;
    KaraokeText message;
    std::string karaokeFile;                 // as loaded (to post) or shifted (to save)
    std::string path;                        // the karaoke file to write the shifted timing to
    std::optional<KaraokeText> afterSaving;  // 190 for a local karaoke, once saved
};

struct RecordingEnd {
    // Karaoke mode was on more than 20 s into the song: it is now off (the
    // toolbar toggle is released).
    bool finished = false;
    // Ask `question` (191); on yes write both files (karaoke_files.h
    // saveRecording); when not offered or declined show `notSaved` (192).
    bool offered = false;
    KaraokeText question;
    KaraokeSongFiles files;
    std::string karaokeFile;  // records ";" seconds ";;" source
    std::string timedLyrics;  // with its footer
    KaraokeText notSaved{kTextRecordingNotSaved};
};

struct SongEnd {
    PlayedKaraokeEnd played;
    RecordingEnd recording;
};

class KaraokePlayer {
public:
    explicit KaraokePlayer(KaraokeHost& host);

    // --- What is loaded (KaraokeLoad does this after every display of lyrics)
    // The lyrics view's text becomes the list's rows; `lyricsText` is the
    // whole current lyrics text (its length guards playback, its source is
    // written into a recording).
    void setLyrics(std::string_view viewText, std::string_view lyricsText, int filterDigits);
    void setSongFiles(KaraokeSongFiles files);
    // A prepared karaoke text (kas_file.h); its first record becomes the next.
    void setKaraoke(std::string karaokeText);
    void clearKaraoke();

    // --- The clock
    // `RestartKaraoke`: from the first record, nothing highlighted, clock at
    // `now`, the recording buffer and stamps empty.
    void RestartKaraoke(double now);
    // The player's position. While nothing is recorded yet: a position below
    // 450 ms of the song being handled (`sameSong`) restarts at that
    // position; a position more than 3 s from the clock re-anchors it, and
    // when the position moved since the last report (a seek, not a pause),
    // playback starts again from the first record; a position that did not
    // move pins the clock to it (a pause).
    void anchorToPlayer(std::int64_t positionMs, double now, bool sameSong);
    // Timer3. Every record due by now is consumed in order; the row of the
    // last one found is selected and shown once. A tick with nothing due
    // neither allocates nor calls the host. `visualiserOn`: the lead is applied.
    void tick(double now, bool visualiserOn);
    // Seconds from `now` until tick() would find the next record due, so the
    // clock need not wake before; 0 when one is due already; nullopt when
    // none can fall due (nothing loaded, playback ended, recording).
    std::optional<double> secondsUntilDue(double now, bool visualiserOn) const;
    // The setting MilkDropNudge, in ticks: lines are due this much earlier
    // while the visualiser output is on.
    void setLead(double ticks) { m_leadTicks = ticks; }
    // A click on a list row: the search for the next record starts there.
    void setCurrentLine(int row);

    // --- Recording (karaoke mode, the toolbar's "karaoke" toggle)
    void setKaraokeMode(bool on);
    // Down released in the list: `row` is the row the selection moved to. Its
    // stamp is set; a row with a line key also gets a record.
    void onDownKey(int row, double now);
    // Up released in the list: `row` is the row the selection moved to. The
    // last record is taken back when it belongs to the row the selection left.
    void onUpKey(int row);

    // --- The adjuster
    AdjusterChange adjust(int requested);

    // --- The song ends (poll loop, at a song change): the loaded karaoke's
    // and the recording's end as decisions, the adjuster back at 0, the
    // karaoke unloaded (KaraokeLoad brings the new song's), then
    // RestartKaraoke(now).
    SongEnd songChanged(const SongEndContext& context, double now);

    // --- State, for the window and the tests
    const KaraokeLines& lines() const { return m_lines; }
    bool karaokeLoaded() const { return m_loaded; }
    const KaraokeFields& fields() const { return m_fields; }
    const KaraokeSongFiles& songFiles() const { return m_files; }
    std::optional<int> firstRecordTicks() const;
    int currentLine() const { return m_currentLine; }
    std::int64_t elapsedTicks() const { return m_elapsedTicks; }
    int offsetTicks() const { return m_offsetTicks; }
    bool karaokeMode() const { return m_karaokeMode; }
    const std::string& recording() const { return m_recording; }
    const std::vector<std::string>& stamps() const { return m_stamps; }
    // Playback has run out of records, or met an unreadable one, for this song.
    bool playbackEnded() const { return m_ended; }

private:
    std::int64_t ticksAt(double now) const;
    bool canPlay() const;
    void readNextRecord();
    void showRecordingTime();
    PlayedKaraokeEnd playedKaraokeEnd() const;
    RecordingEnd finishRecording(const SongEndContext& context) const;

    KaraokeHost& m_host;

    KaraokeLines m_lines;
    std::size_t m_lyricsLength = 0;
    std::string m_lyricsSource;
    KaraokeSongFiles m_files;
    std::string m_karaokeText;
    KaraokeFields m_fields;
    bool m_hasFields = false;
    bool m_loaded = false;

    double m_startTime = 0;
    std::int64_t m_elapsedTicks = 0;
    std::int64_t m_previousTicks = 0;
    std::optional<std::int64_t> m_lastPosition;
    int m_nextTime = -1;  // -1: start again from the first record
    std::array<char, 2> m_nextKey{};
    std::size_t m_readOffset = 0;  // of the record after the next one
    bool m_ended = true;
    int m_currentLine = kBeforeFirstRow;
    int m_offsetTicks = 0;
    double m_leadTicks = 2;

    bool m_karaokeMode = false;
    std::string m_recording;
    std::vector<std::string> m_stamps;
    std::int64_t m_shownRecordingSecond = -1;
};

}  // namespace cb
