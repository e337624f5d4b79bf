/*
 * Plays a loaded karaoke against a clock counted in ticks since m_startTime, and records new
 * timings while karaoke mode is on. The window sets the files, lyrics rows and karaoke text, then
 * calls tick on a timer, using secondsUntilDue to time the next call and anchorToPlayer to follow
 * the media player's position. Each tick reads due records in order from m_readOffset, matches
 * each key to a row through findKaraokeRow, and tells the host the new row. In karaoke mode the
 * down and up keys add and remove records in m_recording and per-row stamps; songChanged turns
 * what was played or recorded into offers, then restarts.
 */
#include "karaoke/karaoke_player.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/karaoke_codes.h"
#include "base/lyrics_file.h"
#include "base/utf8.h"
#include "karaoke/timed_lyrics.h"

namespace cb {

namespace {

// Sentinel for m_nextTime: with no offset, a clock at tick 0 already passes it, so the next tick
// rereads from the first record.
constexpr int kRestartFromFirst = -1;
// Keeps a clock reading within what the tick counter holds, whatever the caller passes.
constexpr double kLongestClockSeconds = 1e12;

}  // namespace

KaraokePlayer::KaraokePlayer(KaraokeHost& host) : m_host(host) {}

void KaraokePlayer::setLyrics(std::string_view viewText, std::string_view lyricsText,
                              int filterDigits) {
    m_lines = KaraokeLines(viewText, filterDigits);
    m_lyricsLength = codePointCount(lyricsText);
    m_lyricsSource = GetLyricsSource(lyricsText);
    // Displaying the same song again (an edit, the lock) keeps its stamps.
    m_stamps.resize(static_cast<std::size_t>(m_lines.count()));
}

void KaraokePlayer::setSongFiles(KaraokeSongFiles files) { m_files = std::move(files); }

void KaraokePlayer::setKaraoke(std::string karaokeText) {
    m_karaokeText = std::move(karaokeText);
    m_fields = splitKaraokeFields(m_karaokeText);
    m_hasFields = m_karaokeText.find(';') != std::string::npos;
    m_loaded = !m_karaokeText.empty();
    m_readOffset = 0;
    m_ended = false;
    readNextRecord();
}

void KaraokePlayer::clearKaraoke() {
    m_karaokeText.clear();
    m_fields = {};
    m_loaded = false;
    m_ended = true;
}

std::optional<int> KaraokePlayer::firstRecordTicks() const {
    const std::optional<KaraokeRecord> first = readKaraokeRecord(m_fields.records, 0);
    if (!first) return std::nullopt;
    return first->ticks;
}

void KaraokePlayer::RestartKaraoke(double now) {
    m_nextTime = kRestartFromFirst;
    m_readOffset = 0;
    m_currentLine = kBeforeFirstRow;
    m_elapsedTicks = 0;
    m_recording.clear();
    m_startTime = now;
    m_ended = !m_loaded;
    std::fill(m_stamps.begin(), m_stamps.end(), std::string());
    m_shownRecordingSecond = -1;
}

void KaraokePlayer::anchorToPlayer(std::int64_t positionMs, double now, bool sameSong) {
    // While records are being made the clock is the recording's own.
    if (!m_recording.empty() || positionMs < 0) return;
    // A position equal to the last one reported means the player has not moved, as when paused.
    const bool moved = !m_lastPosition || *m_lastPosition != positionMs;
    m_lastPosition = positionMs;
    const double position = static_cast<double>(positionMs) / 1000.0;
    // Near the start of a song, a repeat of the same song restarts the karaoke with the clock
    // back-dated by the position; another song is left as it is.
    if (positionMs < kJustBegunMs) {
        if (sameSong) {
            RestartKaraoke(now);
            m_startTime = now - position;
        }
        return;
    }
    // Drift compares the player's position with the clock: at 30 s and 100 ticks (20 s) it is 10
    // s.
    const double drift = std::abs(position - static_cast<double>(m_elapsedTicks) / kTicksPerSecond);
    if (drift > kResyncSeconds && moved) {
        // A seek: start again from the first record, at the new position.
        m_startTime = now - position;
        m_nextTime = kRestartFromFirst;
        m_readOffset = 0;
        m_currentLine = kBeforeFirstRow;
        m_ended = !m_loaded;
    } else if (!moved) {
        // A pause: the clock stays at the position.
        m_elapsedTicks = positionMs * kTicksPerSecond / 1000;
        m_startTime = now - position;
    }
}

std::int64_t KaraokePlayer::ticksAt(double now) const {
    // Example: 2.35 s since the start gives 11.75 and floors to 11 ticks; a NaN clock gives 0.
    const double ticks = std::floor((now - m_startTime) * kTicksPerSecond);
    if (std::isnan(ticks)) return 0;
    return static_cast<std::int64_t>(
        std::clamp(ticks, -kLongestClockSeconds, kLongestClockSeconds));
}

bool KaraokePlayer::canPlay() const {
    return m_loaded && !m_ended && !m_karaokeMode && m_lyricsLength > kKaraokeMinimumLyrics &&
           m_lines.count() > 0;
}

void KaraokePlayer::readNextRecord() {
    // A text without a single field separator is no karaoke file: only the
    // record read first ever plays.
    const bool readable = m_readOffset == 0 || m_hasFields;
    const std::optional<KaraokeRecord> record =
        readable ? readKaraokeRecord(m_fields.records, m_readOffset) : std::nullopt;
    m_readOffset += kKaraokeRecordLength;
    // Past the last record, or a time code no writer makes: nothing more
    // plays for this song, until a seek or the next song starts it again.
    if (!record) {
        m_ended = true;
        return;
    }
    m_nextTime = record->ticks;
    m_nextKey = record->key;
}

void KaraokePlayer::tick(double now, bool visualiserOn) {
    m_previousTicks = m_elapsedTicks;
    m_elapsedTicks = ticksAt(now);
    if (m_karaokeMode) {
        showRecordingTime();
        return;
    }
    if (!canPlay()) return;
    const double lead = visualiserOn ? m_leadTicks : 0.0;
    const int before = m_currentLine;
    std::optional<int> topRow;
    const auto elapsed = static_cast<double>(m_elapsedTicks);
    // All records already due are consumed in one tick, so after a stall several rows may pass and
    // only the last one found is shown.
    while (!m_ended && elapsed > m_nextTime - m_offsetTicks - lead) {
        if (m_nextTime == kRestartFromFirst) {
            m_readOffset = 0;
        } else if (const std::optional<RowMatch> match = findKaraokeRow(
                       m_lines, m_currentLine, {m_nextKey.data(), m_nextKey.size()})) {
            m_currentLine = match->row;
            topRow = match->topRow;
        }
        readNextRecord();
    }
    if (m_currentLine != before && m_lines.contains(m_currentLine)) {
        m_host.selectKaraokeRow(m_currentLine, topRow);
        // The host is told only when the line changed, and the line goes out with a leading blank.
        m_host.ShowKarLine(" " + m_lines.line(m_currentLine));
    }
}

std::optional<double> KaraokePlayer::secondsUntilDue(double now, bool visualiserOn) const {
    if (m_karaokeMode || !canPlay() || m_ended) return std::nullopt;
    const double lead = visualiserOn ? m_leadTicks : 0.0;
    // Due once the whole ticks since the start exceed the threshold: at the
    // first whole tick above it.
    const double threshold = m_nextTime - m_offsetTicks - lead;
    // Example: a threshold of 10.0 or 10.4 is due at tick 11, 2.2 s after the start; a time
    // already past gives 0.
    const double dueTick = std::floor(threshold) + 1;
    return std::max(0.0, m_startTime + dueTick / kTicksPerSecond - now);
}

void KaraokePlayer::setCurrentLine(int row) {
    if (m_lines.contains(row)) m_currentLine = row;
}

void KaraokePlayer::setKaraokeMode(bool on) {
    m_karaokeMode = on;
    m_shownRecordingSecond = -1;
}

void KaraokePlayer::showRecordingTime() {
    // Ticks before the start count as 0 s, and the host is told only when the whole second
    // changes.
    const std::int64_t second = std::max<std::int64_t>(m_elapsedTicks, 0) / kTicksPerSecond;
    if (second == m_shownRecordingSecond) return;
    m_shownRecordingSecond = second;
    m_host.showKaraokeStatus({kTextRecordingStatus, minutesSeconds(second)});
}

void KaraokePlayer::onDownKey(int row, double now) {
    if (!m_karaokeMode || !m_lines.contains(row)) return;
    // The clock is held to what a time code can hold; every row gets a stamp, but only a two-byte
    // key adds a record.
    const auto ticks =
        static_cast<int>(std::clamp<std::int64_t>(ticksAt(now), 0, kMaxTimeCodeTicks));
    m_stamps[static_cast<std::size_t>(row)] = karaokeStamp(ticks);
    const std::string_view key = m_lines.key(row);
    if (key.size() != 2) return;
    m_recording += encodeTimeCode(ticks);
    m_recording += key;
}

void KaraokePlayer::onUpKey(int row) {
    // Moving up from row + 1 to row undoes what row + 1 got, so both rows must exist.
    if (!m_karaokeMode || !m_lines.contains(row) || !m_lines.contains(row + 1)) return;
    const int left = row + 1;
    const std::string_view key = m_lines.key(left);
    std::string& stamp = m_stamps[static_cast<std::size_t>(left)];
    if (key.empty()) {
        stamp.clear();  // a row without a key was stamped but never recorded
        return;
    }
    // The last record is removed only when its last two bytes, its key, match the row's key, so a
    // row that was never recorded leaves the recording as it is.
    if (m_recording.size() < kKaraokeRecordLength) return;
    const std::string_view lastKey = std::string_view(m_recording).substr(m_recording.size() - 2);
    if (!sameLineKey(key, lastKey)) return;
    m_recording.resize(m_recording.size() - kKaraokeRecordLength);
    stamp.clear();
}

AdjusterChange KaraokePlayer::adjust(int requested) {
    AdjusterChange change = adjustKaraoke(requested, firstRecordTicks());
    m_offsetTicks = change.offsetTicks;
    return change;
}

PlayedKaraokeEnd KaraokePlayer::playedKaraokeEnd() const {
    PlayedKaraokeEnd end;
    // A shifted timing is offered for saving whatever its author; the note after saving is set
    // only for a karaoke with no author.
    if (m_offsetTicks != 0) {
        end.action = PlayedKaraokeAction::OfferShiftedSave;
        end.message = {kTextSaveShiftedTiming};
        end.karaokeFile = shiftKaraokeTimes(m_karaokeText, m_offsetTicks);
        end.path = m_files.karaoke;
        if (m_fields.author.empty()) end.afterSaving = KaraokeText{kTextShiftedTimingSaved};
        return end;
    }
    if (!m_fields.author.empty()) return end;
    const double played = static_cast<double>(m_previousTicks) / kTicksPerSecond;
    const std::optional<long long> length = karaokeLengthSeconds(m_fields.length);
    // Posting needs m_previousTicks, the clock one tick before the last, to lie within
    // kPlayedThroughSeconds of the length the file states.
    if (length && std::abs(played - static_cast<double>(*length)) < kPlayedThroughSeconds) {
        end.action = PlayedKaraokeAction::PostWithCheck;
        end.karaokeFile = m_karaokeText;
    } else {
        end.action = PlayedKaraokeAction::ReportNotPosted;
        end.message = {kTextNotPosted};
    }
    return end;
}

RecordingEnd KaraokePlayer::finishRecording(const SongEndContext& context) const {
    RecordingEnd end;
    end.finished = true;
    const std::size_t bytes = m_recording.size();
    const int rows = m_lines.lyricsRows();
    // A recording is offered when it is large in bytes overall or per lyrics row; with no rows the
    // per-row test is skipped, so nothing divides by zero.
    const bool worthIt = bytes >= kRecordingOfferBytes ||
                         (rows > 0 && static_cast<double>(bytes) / rows > kRecordingBytesPerRow);
    if (!worthIt || m_files.karaoke.empty()) return end;
    end.offered = true;
    // Ticks are fifths of a second, so the rounding never meets a half.
    const long long seconds = std::llround(static_cast<double>(m_elapsedTicks) / kTicksPerSecond);
    end.question = {kTextSaveRecording, context.songTitle, minutesSeconds(seconds),
                    std::to_string(bytes / kKaraokeRecordLength)};
    end.files = m_files;
    end.karaokeFile = formatKaraokeFile(m_recording, seconds, m_lyricsSource);
    end.timedLyrics = buildTimedLyrics(m_lines, m_stamps, context.webAddress);
    return end;
}

SongEnd KaraokePlayer::songChanged(const SongEndContext& context, double now) {
    SongEnd end;
    // The played outcome is built before the offset is reset, since a nonzero offset decides it.
    if (m_loaded && !m_karaokeMode) end.played = playedKaraokeEnd();
    m_offsetTicks = 0;
    // A recording no longer than kRecordingMinimumTicks is not offered, karaoke mode stays on, and
    // RestartKaraoke drops its records.
    if (m_karaokeMode && m_elapsedTicks > kRecordingMinimumTicks) {
        end.recording = finishRecording(context);
        m_karaokeMode = false;
    }
    // The karaoke was the old song's: nothing plays until the new song's lyrics are shown.
    clearKaraoke();
    // Restarting after the clear leaves playback ended, since nothing is loaded.
    RestartKaraoke(now);
    return end;
}

}  // namespace cb
