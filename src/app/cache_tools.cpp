/*
 * Implements the cache search, the scan for unposted karaoke and the cache information box.
 * SearchCache and UnsubmittedKaraoke each build a CacheScan and pass it to start. start either
 * finishes at once or starts timCacheScan, whose ticks call onScanTimer to advance the scan
 * kScanSliceFiles files at a time. finish stops the timer, takes the scan out of m_scan and shows
 * its results in the site list's song mode, or a no-match message. cacheInfoText builds its text
 * from the current song's .txt and .kas cache entries plus the player's status, and showCacheInfo
 * puts that text in a message box.
 */
#include "app/cache_tools.h"

#include <sys/stat.h>

#include <ctime>

#include "app/app.h"
#include "app/site_list.h"
#include "base/files.h"
#include "base/lyrics_file.h"
#include "base/strings.h"
#include "karaoke/kas_file.h"

namespace cb {

namespace {

constexpr int kTextSong = 130;
constexpr int kTextSearchPrompt = 180;
constexpr int kTextNoMatch = 181;
constexpr int kTextResultsTitle = 182;
constexpr int kTextNoSong = 227;
constexpr int kTextSearching = 251;
constexpr int kTextUnknownSource = 164;
constexpr int kTextPlayerLine = 176;
constexpr int kMessageInformation = 64;

// Gives the file's local modification time as "YYYY-MM-DD HH:MM:SS", which is 19 characters and
// fits the 32-byte buffer. Returns "" when stat fails, for example when the file does not exist.
std::string fileTimeText(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "";
    const std::time_t time = info.st_mtime;
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Formats whole seconds as m:ss with no upper limit on minutes. For 605, 605/60 is 10 and 605%60
// is 5, which is below 10, so the result is "10:05". For 3725 the result is "62:05".
std::string minutesAndSeconds(long long seconds) {
    std::string text = std::to_string(seconds / 60) + ":";
    if (seconds % 60 < 10) text += "0";
    return text + std::to_string(seconds % 60);
}

}  // namespace

void CacheTools::SearchCache() {
    const std::string answer =
        m_app.InputBoxX(m_app.LangText(kTextSearchPrompt), "Cantabox", m_lastSearch);
    // An empty answer returns before m_lastSearch is overwritten, so the next prompt still offers
    // the previous words.
    if (answer.empty()) return;
    m_lastSearch = answer;
    const std::vector<std::string> words = searchWords(answer);
    // An answer that yields no search words starts no scan, although it has already been kept as
    // the last search.
    if (words.empty()) return;
    start(std::make_unique<CacheScan>(CacheScan::Kind::Search, m_app.cache().cacheRoot(),
                                      m_app.options().SingleDir, words));
}

void CacheTools::UnsubmittedKaraoke() {
    start(std::make_unique<CacheScan>(CacheScan::Kind::UnpostedKaraoke, m_app.cache().cacheRoot(),
                                      m_app.options().SingleDir));
}

void CacheTools::start(std::unique_ptr<CacheScan> scan) {
    // A new scan replaces one still running.
    m_scan = std::move(scan);
    // A scan that reports done before any slice is finished directly, without starting the timer
    // or showing the searching text.
    if (m_scan->done()) {
        finish();
        return;
    }
    m_app.window().setStatusText(StatusPanel::Status, m_app.LangText(kTextSearching));
    // The timer keeps calling onScanTimer until finish stops it; how much work each tick does is
    // set by the slice size, not by this interval.
    m_app.timers().start(TimerId::timCacheScan, 0);
}

void CacheTools::onScanTimer() {
    // A tick that arrives when no scan exists only stops the timer.
    if (!m_scan) {
        m_app.timers().stop(TimerId::timCacheScan);
        return;
    }
    // step returns false while files remain, and the status then shows the searching text followed
    // by progress, for example " (40/250)" after 40 of 250 files.
    if (!m_scan->step(kScanSliceFiles)) {
        m_app.window().setStatusText(StatusPanel::Status,
                                     m_app.LangText(kTextSearching) + " (" +
                                         std::to_string(m_scan->filesRead()) + "/" +
                                         std::to_string(m_scan->fileCount()) + ")");
        return;
    }
    finish();
}

void CacheTools::finish() {
    m_app.timers().stop(TimerId::timCacheScan);
    // Moving the scan out first makes scanning() false before the message box or site list
    // appears, and the scan is destroyed when finish returns.
    const std::unique_ptr<CacheScan> scan = std::move(m_scan);
    m_app.window().setStatusText(StatusPanel::Status, "");
    if (scan->results().empty()) {
        m_app.MsgBoxX(m_app.LangText(kTextNoMatch), kMessageInformation);
        return;
    }
    m_siteList.show(kSiteListSongMode, m_app.LangText(kTextResultsTitle), scan->resultList());
}

std::string CacheTools::cacheInfoText() {
    const SongState& song = m_app.pollLoop().state();
    // When there is no current song (key.song is empty) the text is empty; showCacheInfo checks
    // the same condition before it calls here.
    if (song.key.song.empty()) return "";
    auto line = [this](int label, const std::string& value) {
        return m_app.LangText(label) + ": " + value + "\n";
    };
    // Shows only the song title when the artist is empty, and "Artist - Song" otherwise.
    const std::string display = song.artist.empty() ? song.song : song.artist + " - " + song.song;
    const std::string path = m_app.cache().SongFileName(song.key, "txt");
    std::string bytes;
    // A missing file leaves bytes empty. exists is then false, which blanks the date line, and the
    // source falls back to the unknown-source text.
    const bool exists = readFile(path, bytes, kWholeFileCap);
    const std::string text = decodeCacheText(bytes);
    std::string source = GetLyricsSource(text);
    if (source.empty()) source = m_app.LangText(kTextUnknownSource);

    std::string info = line(kTextSong, display) + line(131, path);
    info += line(132, exists ? fileTimeText(path) : "");
    info += line(133, source);
    // The footer's last line names the filter that cut the lyrics out.
    std::string filterState = m_app.LangText(137);
    // The checks run in order: unfiltered wins first. Otherwise a footer such as "* [verses]
    // filter used" appends " [verses]". If neither applies, text 137 stays.
    if (isUnfiltered(text))
        filterState = m_app.LangText(136);
    else if (const std::string name = Between(text, "* [", "] filter used"); !name.empty())
        filterState = m_app.LangText(135) + " [" + name + "]";
    info += line(134, filterState);

    const std::string karaokePath = m_app.cache().SongFileName(song.key, "kas");
    std::string karaoke;
    // The karaoke section is added only when a non-empty .kas file exists under the same song key.
    if (readFile(karaokePath, karaoke, kWholeFileCap) && !karaoke.empty()) {
        const PreparedKaraoke prepared = prepareKaraokeText(karaoke);
        const KaraokeFields fields = splitKaraokeFields(prepared.text);
        const auto seconds = karaokeLengthSeconds(fields.length);
        info += "\n" + line(138, karaokePath);
        // The length is shown as m:ss when karaokeLengthSeconds can read it, and as the raw field
        // otherwise.
        info += line(139, seconds ? minutesAndSeconds(*seconds) : fields.length);
        // The count shown is the number of record fields divided by 4, so 40 fields give 10 and
        // any remainder is dropped.
        info += line(140, std::to_string(fields.records.size() / 4));
        info += line(141, fields.source);
        info += m_app.LangText(fields.author.empty() ? 143 : 142) + "\n";
        info += "Karaoke: " + fields.author + "\n";
    }

    const PlayerStatus player = m_app.player().query();
    info += "\n" + m_app.LangText(144) + "\n";
    info += m_app.LangText(kTextPlayerLine,
                           player.playerName.empty() ? player.playerId : player.playerName) +
            "\n";
    // The position appears only when the player reports one, truncated to whole seconds: 95500 ms
    // becomes 95 seconds, shown as "1:35".
    if (player.positionMs) info += line(146, minutesAndSeconds(*player.positionMs / 1000));
    if (!player.playingFile.empty()) info += line(147, player.playingFile);
    return info;
}

void CacheTools::showCacheInfo() {
    const SongState& song = m_app.pollLoop().state();
    if (song.key.song.empty()) {
        m_app.MsgBoxX(m_app.LangText(kTextNoSong), kMessageInformation);
        return;
    }
    const std::string display = song.artist.empty() ? song.song : song.artist + " - " + song.song;
    // The box's title uses the same display name; cacheInfoText reads the song state again on its
    // own.
    m_app.MsgBoxX(cacheInfoText(), kMessageInformation, "Cantabox - " + display);
}

}  // namespace cb
