/*
 * Places a karaoke file's records on lyrics rows the same way playback does, and turns those
 * placements into one time stamp per row. timedRows walks the records four bytes at a time and
 * carries the last matched row forward as the start of the next search; rowStamps then turns that
 * list into a per-row table.
 */
#include "karaoke/karaoke_timing.h"

#include "base/karaoke_codes.h"
#include "karaoke/kas_file.h"

namespace cb {

std::vector<TimedRow> timedRows(const KaraokeLines& lines, std::string_view records) {
    std::vector<TimedRow> rows;
    int current = -1;
    for (std::size_t offset = 0;; offset += 4) {
        const std::optional<KaraokeRecord> record = readKaraokeRecord(records, offset);
        // The loop stops at the first unreadable record or short tail, so no record after it is
        // placed.
        if (!record) break;
        const std::optional<RowMatch> match = findKaraokeRow(lines, current, record->keyView());
        // An unmatched record leaves `current` unchanged, so the next search still starts from the
        // last placed row.
        if (!match) continue;
        current = match->row;
        rows.push_back(TimedRow{record->ticks, match->row});
    }
    return rows;
}

std::vector<std::string> rowStamps(const KaraokeLines& lines, const std::vector<TimedRow>& rows) {
    std::vector<std::string> stamps(static_cast<std::size_t>(lines.count()));
    for (const TimedRow& timed : rows) {
        std::string& stamp = stamps[static_cast<std::size_t>(timed.row)];
        if (stamp.empty()) stamp = karaokeStamp(timed.ticks);
    }
    return stamps;
}

}  // namespace cb
