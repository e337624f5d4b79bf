/*
 * Asks the lyrics API for the current song and shows its matches one at a time, handing the song
 * to the search engine once both of its asks are used up. lookUp and nextMatch reset the per-song
 * state and call advance. advance shows the next match not yet seen, or else starts the get ask,
 * then the search ask, then falls back to the engine. Each answer returns through onAnswer, which
 * drops it when the song serial has moved on, then advances again. Publishing is a separate state
 * machine in m_publish: challenge, proof of work polled on each tick, post, and endPublish back to
 * Idle from any step.
 */
#include "app/lyrics_api_feature.h"

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/dialogs.h"
#include "app/options_feature.h"
#include "base/files.h"
#include "base/lyrics_file.h"
#include "base/strings.h"
#include "base/url_codec.h"
#include "karaoke/lrc_reader.h"

namespace cb {
namespace {

// The lyrics as the cache keeps them: CR LF line ends.
std::string cacheLines(std::string_view text) {
    // CR LF is first reduced to LF so the second pass cannot double it, e.g. "a\r\nb\nc" becomes
    // "a\nb\nc" and then "a\r\nb\r\nc"; a lone CR is left as it is.
    return replaceAll(replaceAll(text, "\r\n", "\n"), "\n", "\r\n");
}

// The plain lyrics of a record that has only timed ones: each stamp's text in time order.
std::string plainFromTimed(std::string_view lrc) {
    // A text shared by several stamps appears once per stamp, and a document with no stamps gives
    // an empty string.
    const LrcDocument document = parseLrc(lrc);
    std::string plain;
    for (const LrcStamp& stamp : document.stamps) {
        if (!plain.empty()) plain += "\n";
        plain += document.texts[stamp.text];
    }
    return plain;
}

// %1 is replaced first, so a "%2" inside p1 is itself replaced by p2.
std::string withParams(std::string text, std::string_view p1, std::string_view p2) {
    text = replaceAll(text, "%1", p1);
    return replaceAll(text, "%2", p2);
}

}  // namespace

LyricsApiFeature::LyricsApiFeature(App& app, HttpClient& http)
    : m_app(app), m_http(http), m_lookup(http) {}

bool LyricsApiFeature::enabled() const {
    const Options& options = m_app.options();
    // All three must hold; an empty address disables the API even when UseLyricsApi is on.
    return options.UseLyricsApi && !options.LyricsApi.empty() && options.IsNetwork;
}

std::string LyricsApiFeature::base() const { return m_app.options().LyricsApi; }

SongQuery LyricsApiFeature::query() const {
    const SongState& song = m_app.pollLoop().state();
    const PlayerStatus& player = m_app.pollLoop().playerStatus();
    SongQuery query;
    query.artist = song.artist;
    query.title = song.song;
    // The player's length belongs to this song only when the player plays it (not a typed title).
    if (equalsNoCase(player.songText, song.currentTitle)) {
        query.durationSeconds = player.lengthSeconds;
        query.album = player.album;
    }
    return query;
}

HttpOptions LyricsApiFeature::httpOptions() const {
    return httpOptionsFrom(
        m_app.options(),
        apiUserAgent(CANTABOX_VERSION_TEXT, m_app.options().ServiceRoot + kHomePagePath));
}

bool LyricsApiFeature::lookUp(bool retry) {
    // The reload flag is read and cleared on every call, even a refused one, so one askAgain
    // allows exactly one retry.
    const bool again = m_askAgain;
    m_askAgain = false;
    if (!enabled() || (retry && !again) || m_app.pollLoop().state().song.empty()) return false;
    resetForSong();
    // A fresh take-up may show records seen before; nextMatch after a song change instead keeps
    // the cached record's id.
    m_seen.clear();
    advance();
    return true;
}

bool LyricsApiFeature::showsMatch() const {
    // A match still marked as shown but gathered for an earlier song serial does not count.
    return m_showing && m_song == m_app.pollLoop().state().serial;
}

std::optional<std::int64_t> LyricsApiFeature::shownRecord() const {
    // With base "B", a source of "Bapi/get/4521" gives 4521, while "Bapi/get/45a" or an empty tail
    // gives nullopt; the 18-digit cap keeps std::stoll inside the int64 range.
    const std::string prefix = base() + "api/get/";
    const std::string source = m_app.lyricsSource();
    if (base().empty() || !source.starts_with(prefix)) return std::nullopt;
    const std::string digits = source.substr(prefix.size());
    if (digits.empty() || digits.size() > 18 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(digits);
}

void LyricsApiFeature::resetForSong() {
    // The lookup in flight is cancelled, and onAnswer also drops any answer whose serial differs
    // from the new m_song.
    m_lookup.cancel();
    m_song = m_app.pollLoop().state().serial;
    m_matches.clear();
    m_next = 0;
    m_getAsked = false;
    m_searched = false;
    m_showing = false;
}

void LyricsApiFeature::nextMatch() {
    if (m_song != m_app.pollLoop().state().serial) {
        // The lyrics came from the cache: the record shown is not offered again.
        const std::optional<std::int64_t> shown = shownRecord();
        // m_getAsked is now false, so the advance below starts again with the get ask.
        resetForSong();
        m_seen.clear();
        if (shown) m_seen.insert(*shown);
    }
    m_showing = false;
    // When the API is off, the engine takes over at once, even if known matches are left.
    if (!enabled()) {
        fallBackToEngine();
        return;
    }
    advance();
}

void LyricsApiFeature::wrongLyrics() {
    // The karaoke and .lrc files made from the wrong record go first, then the lyrics, then the
    // next match is tried.
    m_app.karaoke().forgetTimedLyrics();
    m_app.clearLyrics();
    nextMatch();
}

void LyricsApiFeature::advance() {
    // m_next also moves past skipped ids, e.g. ids [7, 9] with 7 seen: 7 is skipped and 9 is
    // shown, leaving m_next at 2.
    while (m_next < m_matches.size()) {
        const ApiTrack& track = m_matches[m_next++];
        if (m_seen.contains(track.id)) continue;
        show(track);
        return;
    }
    // The order is get, then search, then the engine; ask(true) sets both flags, so each ask runs
    // at most once per song.
    if (!m_getAsked) {
        ask(false);
    } else if (!m_searched) {
        ask(true);
    } else {
        fallBackToEngine();
    }
}

void LyricsApiFeature::ask(bool searchOnly) {
    m_getAsked = true;
    if (searchOnly) m_searched = true;
    m_app.verbose("lyrics API: " + std::string(searchOnly ? "search" : "get") + " for \"" +
                  m_app.pollLoop().state().currentTitle + "\"");
    // m_song travels with the request so onAnswer can tell which song the answer belongs to.
    m_lookup.start(base(), query(), httpOptions(), m_song, searchOnly,
                   [this](std::uint64_t song, std::vector<ApiTrack> matches, bool searched) {
                       onAnswer(song, std::move(matches), searched);
                   });
}

void LyricsApiFeature::onAnswer(std::uint64_t song, std::vector<ApiTrack> matches, bool searched) {
    // Both must match: the poll loop's current song and the song this feature last reset for.
    if (song != m_app.pollLoop().state().serial || song != m_song) {
        m_app.verbose("lyrics API: dropped an answer for another song");
        return;
    }
    if (searched) m_searched = true;
    m_app.verbose("lyrics API: " + std::to_string(matches.size()) + " match(es)");
    // Ids already listed are not appended again, and new ones go after the unshown rest, which
    // m_next still points at.
    for (ApiTrack& track : matches) {
        const bool known = std::any_of(m_matches.begin(), m_matches.end(),
                                       [&](const ApiTrack& t) { return t.id == track.id; });
        if (!known) m_matches.push_back(std::move(track));
    }
    advance();
}

void LyricsApiFeature::show(const ApiTrack& track) {
    // The id is recorded before display so a later "next" never offers this record again.
    m_seen.insert(track.id);
    m_showing = true;
    const std::string address = apiRecordAddress(base(), track.id);
    m_app.verbose("lyrics API: record " + address);
    // More matches, or the engine's queue after them.
    m_app.setButtonEnabled("next", true);
    if (track.instrumental) {
        // A song without words: the no-lyrics marker, as the user's "clear" writes it.
        m_app.clearLyrics();
        // The road ends as a search that found no lyrics: automation clients
        // are told, and a batch moves on.
        m_app.road().automationStatus(3);
        m_app.road().automationLyrics("", false);
        m_app.retrieval().pages.BatchNext("");
        return;
    }
    const std::string plain =
        track.plainLyrics.empty() ? plainFromTimed(track.syncedLyrics) : track.plainLyrics;
    m_app.retrieval().pages.acceptWholeLyrics(
        buildCachedLyrics(cacheLines(plain), address, kApiFilterName), kApiFilterName);
    // Timed lyrics become karaoke only while the lyrics are not locked; a record with no timed
    // lyrics leaves the karaoke untouched.
    if (!track.syncedLyrics.empty() && !m_app.road().lyricsLocked())
        m_app.karaoke().timedLyricsArrived(track.syncedLyrics);
}

void LyricsApiFeature::fallBackToEngine() {
    m_showing = false;
    m_app.verbose("lyrics API: nothing for \"" + m_app.pollLoop().state().currentTitle +
                  "\"; the search engine is asked");
    // Both the view and the stored lyrics text are emptied before the engine search starts.
    m_app.Say(m_app.LangText(194));
    m_app.lyricsView().setLyricsText("");
    m_app.setLyricsTextOnly("");
    m_app.StartSearch();
}

// ---- Publishing recorded timings -----------------------------------------------------------

void LyricsApiFeature::publishTimings() {
    // A second call while a publish is running is ignored.
    if (publishing() || base().empty()) return;
    const SongState& song = m_app.pollLoop().state();
    const std::string lrcPath = m_app.cache().SongFileName(song.key, "lrc");
    std::string lrc;
    // Conditions are checked in order: no title, no .lrc file, an unreadable file or one over the
    // cap, or no stamps all end with the same message.
    if (song.song.empty() || !fileExists(lrcPath) || !readFile(lrcPath, lrc, kLrcInputCap) ||
        parseLrc(lrc).stamps.empty()) {
        m_app.Say(kTextNothingToPublish);
        return;
    }
    // For example, artist "A" and song "S" give "A - S"; with no artist the title is just "S".
    const std::string title = song.artist.empty() ? song.song : song.artist + " - " + song.song;
    if (m_app.MsgBoxX(withParams(kTextPublishQuestion, title, base()),
                      messageStyle(MessageButtons::YesNo, MessageIcon::Question)) !=
        static_cast<int>(MessageAnswer::Yes))
        return;
    const PlayerStatus& player = m_app.pollLoop().playerStatus();
    // The length becomes 0 when the player reports none, and the lyrics body's CR LF ends become
    // LF.
    m_publishRecord = PublishRecord{song.song,
                                    song.artist,
                                    player.album,
                                    player.lengthSeconds.value_or(0),
                                    replaceAll(lyricsBody(m_app.lyricsText()), "\r\n", "\n"),
                                    lrc};
    if (m_publishRecord.plainLyrics.empty()) m_publishRecord.plainLyrics = plainFromTimed(lrc);
    m_publishSong = song.serial;
    m_publish = PublishStep::Challenge;
    m_app.Say(kTextPublishWorking);
    m_app.window().setProgress(1);
    // The fetch id is kept so endPublish can cancel it; the callback zeroes it first so a finished
    // request is never cancelled.
    m_publishFetch = m_http.post(base() + "api/request-challenge", "", "application/json",
                                 httpOptions(), [this](const std::string& body) {
                                     m_publishFetch = 0;
                                     onChallenge(body);
                                 });
}

void LyricsApiFeature::onChallenge(const std::string& body) {
    const std::optional<PublishChallenge> challenge = readChallenge(body);
    if (!challenge) {
        endPublish(kTextPublishFailed);
        return;
    }
    // The prefix is kept because the token header sent later is prefix:nonce.
    m_challengePrefix = challenge->prefix;
    m_publish = PublishStep::Working;
    m_work.start(challenge->prefix, challenge->target);
}

void LyricsApiFeature::onPollTick() {
    // Only the Working step polls; Challenge and Posting wait for their HTTP callbacks.
    if (m_publish != PublishStep::Working) return;
    // The answer is checked before running(), so a worker that has already stopped with a solution
    // still leads to the post.
    if (std::optional<std::string> nonce = m_work.answer()) {
        m_work.cancel();
        m_publish = PublishStep::Posting;
        m_app.window().setProgress(100);
        HttpOptions options = httpOptions();
        options.headers.emplace_back("X-Publish-Token", m_challengePrefix + ":" + *nonce);
        m_publishFetch =
            m_http.post(base() + "api/publish", publishRequestJson(m_publishRecord),
                        "application/json", options, [this](const std::string& answer) {
                            m_publishFetch = 0;
                            onPublished(answer);
                        });
        return;
    }
    // A worker that has stopped without an answer ends the publish as failed.
    if (!m_work.running()) {
        endPublish(kTextPublishFailed);
        return;
    }
    // Progress is scaled and rounded with a floor of 1, e.g. 0.004 gives 1 and 0.5 gives 50;
    // posting sets 100 and the end sets 0.
    m_app.window().setProgress(std::max(1, static_cast<int>(std::lround(m_work.progress() * 100))));
}

void LyricsApiFeature::onPublished(const std::string& body) {
    // The API answers 201 with an empty body; an error comes as a JSON object with a message.
    const bool failed = containsNoCase(body, "\"code\"") || containsNoCase(body, "error");
    endPublish(failed ? kTextPublishFailed : kTextPublishDone);
}

void LyricsApiFeature::cancelPublish() {
    // Cancelling while idle does nothing and shows no status.
    if (!publishing()) return;
    endPublish(kTextPublishCancelled);
}

void LyricsApiFeature::endPublish(const std::string& status) {
    // The request and the worker are both stopped before the step returns to Idle, so no late
    // callback or answer acts on a finished publish.
    if (m_publishFetch != 0) m_http.cancel(m_publishFetch);
    m_publishFetch = 0;
    m_work.cancel();
    m_publish = PublishStep::Idle;
    m_app.window().setProgress(0);
    m_app.Say(status);
    m_app.verbose("lyrics API publish: " + status);
}

}  // namespace cb
