/*
 * Serves the community web service's routes for lyrics, karaoke timings, site filters, accounts,
 * browser pages and a JSON lyrics API. handle parses the form fields, then looks the raw path up
 * in a fixed route table, and prefixRoute catches paths that carry an id or a name. Each handler
 * cleans and cuts its input with cleanText, checks logins through the password hasher against
 * Storage, and reads or writes through m_storage. Cached state sits under m_stateMutex: the
 * settings map, storage counters, index revision, lyrics flag and prebuilt status and filter
 * texts. refresh rebuilds that state; start calls it once, refreshEvery calls it on a timer
 * thread, and postKaraoke and addLyrics call it after a successful store. Published texts are
 * shared as immutable strings, so a reader only copies a pointer under the lock.
 */
#include "server/community_service.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <unordered_map>

#include "base/character_filter.h"
#include "base/karaoke_codes.h"
#include "base/md5.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "server/html_pages.h"
#include "server/karaoke_text.h"
#include "server/lyrics_api.h"
#include "server/published_files.h"
#include "server/search_pages.h"
#include "server/secrets.h"

namespace cb {
namespace {

// Settings key of the random secret that start stores once; voteKaraoke keys its digest of a
// voter's remote address with it, so an anonymous vote is recorded by a digest and not by the raw
// address.
constexpr std::string_view kVoterSecret = "voter_secret";
// Byte limit for artist, song, site, domain and album names; cleanText cuts at a character
// boundary at or below it.
constexpr std::size_t kMaxNameLength = 200;
// Byte limit for page addresses and search queries.
constexpr std::size_t kMaxAddressLength = 2000;
// Byte limit for filter start and end markers, which are cleaned with line breaks kept.
constexpr std::size_t kMaxMarkerLength = 2000;
constexpr std::size_t kMaxMessageLength = 1000;
// addLyrics refuses raw text above this limit outright instead of cutting it.
constexpr std::size_t kMaxLyricsLength = 64 * 1024;
// Counted in code points after cleaning: 30 are refused, 31 are accepted.
constexpr std::size_t kMinLyricsLength = 31;
// validLogin enforces both login bounds at registration, while checkLogin only refuses an empty
// login or one longer than kMaxLoginLength.
constexpr std::size_t kMinLoginLength = 2;
constexpr std::size_t kMaxLoginLength = 32;
constexpr std::size_t kMinPasswordLength = 8;
// Upper clamp for the "ln" score in addLyrics; negative scores become 0.
constexpr long long kMaxScore = 1000000;
// A karaoke whose length differs from the player's by this much is another cut.
constexpr long long kLengthTolerance = 3;

// Plain reply with no content type set here; no-store keeps answers to logins and posts out of
// caches.
ServiceReply textReply(std::string body, int status = 200) {
    ServiceReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

// Same as textReply, but labelled as UTF-8 HTML.
ServiceReply htmlReply(std::string body, int status = 200) {
    ServiceReply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = std::move(body);
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

// Lyrics API reply that any origin may read from a browser; unlike the other helpers it sets no
// Cache-Control.
ServiceReply jsonReply(std::string body, int status = 200) {
    ServiceReply reply;
    reply.status = status;
    reply.contentType = "application/json";
    reply.body = std::move(body);
    reply.headers.emplace_back("Access-Control-Allow-Origin", "*");
    return reply;
}

// A 302 that carries only a Location header and no body.
ServiceReply redirectReply(std::string location) {
    ServiceReply reply;
    reply.status = 302;
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

// The one 404 page, used for unknown paths, bad ids and missing lyrics.
ServiceReply notFound() {
    return htmlReply(htmlPage("Not found", "<p>There is no such page here.</p>"), 404);
}

// Control characters out (line breaks kept where a text has lines), cut to
// `maxBytes` at a character boundary. Input is UTF-8 already.
std::string cleanText(std::string_view text, std::size_t maxBytes, bool multiline = false) {
    // The result never exceeds the input or the limit, so reserving the smaller of the two is
    // enough.
    std::string out;
    out.reserve(std::min(text.size(), maxBytes));
    std::size_t pos = 0;
    while (pos < text.size()) {
        // decodeUtf8At gives the code point and its byte length; kept characters are copied as
        // their original bytes and are not re-encoded.
        const Utf8Step step = decodeUtf8At(text, pos);
        const char32_t c = step.codePoint;
        const bool control = c < 0x20 || c == 0x7F;
        // Tab is always kept. With multiline false, "a\nb" becomes "ab"; with multiline true it
        // stays as it is.
        const bool kept = !control || c == '\t' || (multiline && (c == '\r' || c == '\n'));
        if (kept) {
            // Stops at the first character that would overflow: with a limit of 200 and 199 bytes
            // already written, a 3-byte character and everything after it are dropped, and nothing
            // is split.
            if (out.size() + step.length > maxBytes) break;
            out.append(text, pos, step.length);
        }
        // Dropped control characters still advance the position.
        pos += step.length;
    }
    return out;
}

// Parses the whole text as a base-10 long long: "42" gives 42, while "", "4x", " 4", "+4" and
// values out of range give nullopt.
std::optional<long long> wholeNumber(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer must reach the last byte, so trailing characters are refused rather than
    // ignored.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// What the index key keeps of a name; a song needs something of both.
bool hasIndexText(std::string_view name) {
    // True only when something remains after filtername keeps the listed characters and CleanEnds
    // is applied; handlers refuse a name without such text before any hash lookup.
    return !CleanEnds(filtername(name, "abcdefghijklmnopqrstuvwxyz1234567890. ", false, false, 0))
                .empty();
}

// Every handler groups karaoke and lyrics by this MD5 hex of karaokeIndexKey with 0, so the same
// artist and song give the same hash in posting, fetching, pages and the API.
std::string songHashOf(std::string_view artist, std::string_view song) {
    return md5Hex(karaokeIndexKey(artist, song, 0));
}

std::string titleKeyOf(std::string_view artist, std::string_view song) {
    // Lowercases artist and song joined by one space; addLyrics stores the result with each entry.
    return toLower(std::string(artist) + " " + std::string(song));
}

bool validLogin(std::string_view login) {
    // Allows 2 to 32 ASCII letters, digits, '.', '_' or '-': "ab" passes, while "a" and "ab c"
    // fail.
    if (login.size() < kMinLoginLength || login.size() > kMaxLoginLength) return false;
    for (const char c : login)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

bool isWebAddress(std::string_view address) {
    // Case-insensitive scheme check. postKaraoke uses it to drop other sources, and albumPage uses
    // it to decide whether to show the cover image.
    return startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://");
}

std::string minutesAndSeconds(long long seconds) {
    // 185 gives "3:05" and 59 gives "0:59"; the seconds are padded to two digits.
    const std::string s = std::to_string(seconds % 60);
    return std::to_string(seconds / 60) + ":" + (s.size() < 2 ? "0" + s : s);
}

std::string authorityOf(std::string_view root) {
    std::size_t from = root.find("://");
    from = from == std::string_view::npos ? 0 : from + 3;
    const std::size_t to = root.find('/', from);
    return std::string(root.substr(from, to == std::string_view::npos ? to : to - from));
}

// The karaoke best fitting a song of `seconds` (any when unknown): the list
// comes best voted first.
const KaraokeEntry* chooseKaraoke(const std::vector<KaraokeEntry>& list,
                                  std::optional<long long> seconds) {
    if (list.empty()) return nullptr;
    // A length is used only when it is known and positive. The first entry within kLengthTolerance
    // wins, so for 200 seconds an entry of 197 or 203 matches but 204 does not.
    if (seconds && *seconds > 0)
        for (const KaraokeEntry& k : list)
            if (std::llabs(k.seconds - *seconds) <= kLengthTolerance) return &k;
    // When no length is given or nothing fits, the top entry is returned anyway.
    return &list.front();
}

}  // namespace

// m_hasher takes its cost from settings.hashCost. m_statusText starts as the status text of an
// empty settings map, so status has a body before the first refresh.
CommunityService::CommunityService(Storage& storage, ServiceSettings settings)
    : m_storage(storage),
      m_hasher(settings.hashCost),
      m_settings(std::move(settings)),
      m_statusText(std::make_shared<const std::string>(statusFileText({}))) {}

// Sets m_stopping under the timer mutex so the wait predicate sees it, then wakes and joins the
// refresher. A refresh already running finishes before the join returns.
CommunityService::~CommunityService() {
    {
        std::lock_guard lock(m_timerMutex);
        m_stopping = true;
    }
    m_timerWake.notify_all();
    if (m_refresher.joinable()) m_refresher.join();
}

// Creates the anonymous account with the default password if it is missing, stores a voter secret
// if none exists, then refreshes. Returns false with the reason in error at the first failing
// step.
bool CommunityService::start(std::string& error) {
    if (!m_storage.account(kAnonymousLogin)) {
        const std::optional<std::string> hash = m_hasher.hash(kDefaultAnonymousPassword);
        if (!hash || m_storage.createAccount(kAnonymousLogin, *hash) == AddResult::Failed) {
            error = "cannot create the anonymous account";
            return false;
        }
    }
    const auto values = m_storage.settings();
    if (!values) {
        error = "cannot read the service settings";
        return false;
    }
    // The secret is written only when absent, so voter digests stay the same across restarts.
    if (!values->contains(std::string(kVoterSecret)) &&
        !m_storage.setSetting(kVoterSecret, randomHex(32))) {
        error = "cannot store the voter secret";
        return false;
    }
    // Loads m_values, and with them the voter secret, for setting(); refresh returns silently if
    // the counters cannot be read, and start still reports success.
    refresh();
    return true;
}

// The public root's host leads the filter file when lyrics exist, so the files are rebuilt after
// the root changes, outside the lock.
void CommunityService::setPublicRoot(std::string publicRoot) {
    {
        std::lock_guard lock(m_stateMutex);
        m_settings.publicRoot = std::move(publicRoot);
    }
    rebuildPublishedFiles();
}

std::string CommunityService::publicRoot() const {
    std::lock_guard lock(m_stateMutex);
    return m_settings.publicRoot;
}

// Returns a copy from the cached map, or empty when the name is unknown; the version pages treat
// empty as "not announced".
std::string CommunityService::setting(std::string_view name) const {
    std::lock_guard lock(m_stateMutex);
    const auto found = m_values.find(std::string(name));
    return found == m_values.end() ? std::string() : found->second;
}

// Only the exact value "off" stops posting.
bool CommunityService::postingOff() const { return setting(kSettingPosting) == "off"; }

void CommunityService::refresh() {
    // m_refreshMutex serializes the timer, start and post-triggered refreshes, so index changes
    // are never applied twice at once. m_stateMutex is held only around short copies, so storage
    // calls never block request handlers.
    std::lock_guard refreshing(m_refreshMutex);
    const auto counters = m_storage.counters();
    if (!counters) return;

    std::int64_t indexRevision = 0;
    {
        std::lock_guard lock(m_stateMutex);
        indexRevision = m_indexRevision;
    }
    const auto index = counters->find("index");
    // Storage's "index" counter differing from the applied revision means there are changes to
    // fetch; indexChangesSince reports the revision it reached in latest.
    if (index != counters->end() && index->second != indexRevision) {
        std::int64_t latest = indexRevision;
        if (const auto changes = m_storage.indexChangesSince(indexRevision, latest)) {
            std::vector<KaraokeIndex::Change> parsed;
            parsed.reserve(changes->size());
            for (const IndexChange& change : *changes) {
                KaraokeIndex::Change c;
                // Changes whose hex record does not decode are skipped; the revision still
                // advances to latest, so they are not fetched again.
                if (indexRecordFromHex(change.recordHex, c.record)) {
                    c.present = change.present;
                    parsed.push_back(c);
                }
            }
            m_index.apply(std::move(parsed));
            std::lock_guard lock(m_stateMutex);
            m_indexRevision = latest;
        }
    }

    const std::optional<bool> hasLyrics = m_storage.hasLyrics();
    bool rebuild = false;
    {
        std::lock_guard lock(m_stateMutex);
        // A "settings" or "filters" counter that is new or changed forces a rebuild; a counter
        // absent from storage's answer is ignored.
        for (const char* name : {"settings", "filters"}) {
            const auto now = counters->find(name);
            const auto before = m_counters.find(name);
            if (now == counters->end()) continue;
            if (before == m_counters.end() || before->second != now->second) rebuild = true;
        }
        // Lyrics appearing or vanishing changes the filter file, which lists this service's own
        // host only while lyrics exist.
        if (hasLyrics && *hasLyrics != m_hasLyrics) rebuild = true;
        // On the first refresh nothing is built yet, so the files are built even if no counter
        // differs.
        if (m_filterFile == nullptr && m_counters.empty()) rebuild = true;
        if (hasLyrics) m_hasLyrics = *hasLyrics;
    }
    if (!rebuild) return;
    const auto values = m_storage.settings();
    if (!values) return;
    {
        // m_values and m_counters are replaced together and only after the settings were read, so
        // a failed read leaves the difference in place and the next refresh retries.
        std::lock_guard lock(m_stateMutex);
        m_values = *values;
        m_counters = *counters;
    }
    rebuildPublishedFiles();
}

void CommunityService::rebuildPublishedFiles() {
    // A flat list of triples (domain, start marker, end marker) that filterFileText turns into the
    // published filter file.
    std::vector<std::string> list;
    std::map<std::string, std::string> values;
    {
        std::lock_guard lock(m_stateMutex);
        values = m_values;
        // When lyrics exist, this service's host and the lyrics page markers make the first
        // triple.
        if (m_hasLyrics) {
            list.push_back(authorityOf(m_settings.publicRoot));
            list.emplace_back(kLyricsStartMarker);
            list.emplace_back(kLyricsEndMarker);
        }
    }
    // Storage is read with no lock held; only the finished texts are swapped in under
    // m_stateMutex.
    for (const FilterEntry& filter : m_storage.filters(true)) {
        list.push_back(filter.domain);
        list.push_back(filter.startMarker);
        list.push_back(filter.endMarker);
    }
    // If filterFileText yields nothing, m_filterFile becomes null and filterFile answers that
    // there are no filters yet.
    std::optional<std::string> file = filterFileText(list);
    auto status = std::make_shared<const std::string>(statusFileText(values));
    // Both texts change under one lock; requests still holding the old shared pointers keep
    // serving the old text safely.
    std::lock_guard lock(m_stateMutex);
    m_statusText = std::move(status);
    m_filterFile = file ? std::make_shared<const std::string>(std::move(*file)) : nullptr;
}

void CommunityService::refreshEvery(int seconds) {
    // Starts at most one timer thread; a non-positive interval or a second call does nothing.
    if (seconds <= 0 || m_refresher.joinable()) return;
    m_refresher = std::thread([this, seconds] {
        std::unique_lock lock(m_timerMutex);
        // wait_for returns true once m_stopping is set, which ends the loop. On each timeout,
        // refresh runs with the timer mutex released, so the destructor can set the flag in the
        // meantime.
        while (!m_timerWake.wait_for(lock, std::chrono::seconds(seconds),
                                     [this] { return m_stopping; })) {
            lock.unlock();
            refresh();
            lock.lock();
        }
    });
}

CommunityService::LoginCheck CommunityService::checkLogin(std::string_view login,
                                                          std::string_view password) {
    // Returns the default LoginCheck for an empty or overlong login, an overlong password, an
    // unknown account or a wrong password, without telling these cases apart. Lengths are checked
    // before any storage read or hashing.
    LoginCheck check;
    if (login.empty() || login.size() > kMaxLoginLength || password.size() > kMaxPasswordLength)
        return check;
    std::optional<Account> account = m_storage.account(login);
    if (!account || !m_hasher.verify(password, account->passwordHash)) return check;
    // A blocked account with the right password gives Blocked with the account filled in; handlers
    // then decide what it may still do.
    check.result = account->blocked ? Login::Blocked : Login::Good;
    check.account = std::move(*account);
    return check;
}

bool CommunityService::isAnonymous(const Account& account) {
    // Compares the login with kAnonymousLogin, ignoring case.
    return equalsNoCase(account.login, kAnonymousLogin);
}

ServiceReply CommunityService::handle(const ServiceRequest& request) {
    // Built once on the first call. Keys are exact raw paths, so "/", "/cantabox" and "/cantabox/"
    // all reach homePage, which redirects the first two.
    static const std::unordered_map<std::string_view, Handler> kRoutes = {
        {"/cantabox/status3.txt", &CommunityService::status},
        {"/cantabox/filters2.txt", &CommunityService::filterFile},
        {"/cantabox/kl.dbx", &CommunityService::karaokeIndexFile},
        {"/cantabox/gc2.php", &CommunityService::fetchKaraoke},
        {"/cantabox/postkar.php", &CommunityService::postKaraoke},
        {"/cantabox/karvote1.php", &CommunityService::voteKaraoke},
        {"/cantabox/filterfail.php", &CommunityService::reportFailedFilter},
        {"/cantabox/newfilter.php", &CommunityService::proposeFilter},
        {"/cantabox/testlogin.php", &CommunityService::testLogin},
        {"/cantabox/addlyrics.php", &CommunityService::addLyrics},
        {"/cantabox/", &CommunityService::homePage},
        {"/cantabox", &CommunityService::homePage},
        {"/", &CommunityService::homePage},
        {"/cantabox/getkaraoke.php", &CommunityService::karaokePage},
        {"/cantabox/checknew.php", &CommunityService::checkNewPage},
        {"/cantabox/show.php", &CommunityService::translatePage},
        {"/cantabox/show1.php", &CommunityService::albumPage},
        {"/cantabox/faq/faq1.php", &CommunityService::faq},
        {"/cantabox/faq/faq.php", &CommunityService::faq},
        {"/cantabox/user/registration.php", &CommunityService::registration},
        {"/cantabox/transcenter.php", &CommunityService::translationCentre},
        {"/cantabox/download.php", &CommunityService::downloadPage},
        {"/forum/index.php", &CommunityService::forumPage},
        {"/forum/", &CommunityService::forumPage},
        {"/cantabox/search.php", &CommunityService::humanSearch},
        {"/mylyrics/", &CommunityService::myLyrics},
        {"/pda/search", &CommunityService::engineSearch},
        {"/search", &CommunityService::luckySearch},
        {"/palm", &CommunityService::albumSearch},
        {"/pda/url", &CommunityService::resultRedirect},
        {"/api/get", &CommunityService::apiGet},
        {"/api/search", &CommunityService::apiSearch},
    };
    // POST requests read fields only from the body and ignore the query; other methods read only
    // the query.
    FormFields fields = parseFormFields(request.method == "POST" ? request.body : request.query);
    const auto route = kRoutes.find(request.rawPath);
    if (route != kRoutes.end()) return (this->*(route->second))(request, fields);
    // Paths not in the table go to prefixRoute.
    return prefixRoute(request, fields);
}

ServiceReply CommunityService::prefixRoute(const ServiceRequest& request,
                                           const FormFields& fields) {
    const std::string_view path = request.rawPath;
    // Returns the whole number between prefix and suffix: "/cantabox/karaoke/12.lrc" gives 12. The
    // size check keeps prefix and suffix from overlapping, and a non-numeric or empty middle gives
    // nullopt.
    auto idAfter = [&](std::string_view prefix,
                       std::string_view suffix) -> std::optional<long long> {
        if (!path.starts_with(prefix) || !path.ends_with(suffix) ||
            path.size() < prefix.size() + suffix.size())
            return std::nullopt;
        return wholeNumber(path.substr(prefix.size(), path.size() - prefix.size() - suffix.size()));
    };
    if (const auto id = idAfter("/cantabox/lyrics/", "")) return publishedLyrics(*id);
    if (const auto id = idAfter("/cantabox/karaoke/", ".lrc")) return karaokeLrc(*id);
    // The exact "/api/get" path is in the route table; only "/api/get/" followed by an id reaches
    // this line.
    if (const auto id = idAfter("/api/get/", "")) return apiGetById(*id);
    // After the prefix comes an artist name, or an artist, a slash and a lyrics id; artistSongs
    // tells the two apart.
    if (path.starts_with("/music/lyric.nsf/"))
        return artistSongs(path.substr(std::string_view("/music/lyric.nsf/").size()));
    if (path.starts_with("/mylyrics/")) {
        // The program opens "mylyrics/" + login + "&password=" + password.
        const std::string_view rest = path.substr(std::string_view("/mylyrics/").size());
        const std::size_t cut = rest.find("&password=");
        // Both halves are percent-decoded with true as the second argument; "&password=" is 10
        // bytes long, hence cut + 10. Without that marker, myLyrics uses the form fields or shows
        // the form.
        if (cut != std::string_view::npos)
            return myLyricsOf(percentDecodeBytes(rest.substr(0, cut), true),
                              percentDecodeBytes(rest.substr(cut + 10), true));
        return myLyrics(request, fields);
    }
    return notFound();
}

// ---- The files every program reads -------------------------------------------------------

ServiceReply CommunityService::status(const ServiceRequest&, const FormFields&) {
    // Copies only the shared pointer under the lock; no-cache makes clients revalidate on every
    // fetch.
    std::shared_ptr<const std::string> text;
    {
        std::lock_guard lock(m_stateMutex);
        text = m_statusText;
    }
    ServiceReply reply;
    reply.sharedBody = std::move(text);
    reply.headers.emplace_back("Cache-Control", "no-cache");
    return reply;
}

ServiceReply CommunityService::filterFile(const ServiceRequest& request, const FormFields&) {
    std::shared_ptr<const std::string> file;
    std::string tag;
    {
        std::lock_guard lock(m_stateMutex);
        file = m_filterFile;
        const auto filters = m_counters.find("filters");
        // The tag is the filters counter plus "l" while lyrics are listed: a counter of 12 with
        // lyrics gives "f12l".
        tag = "\"f" + std::to_string(filters == m_counters.end() ? 0 : filters->second) +
              (m_hasLyrics ? "l" : "") + "\"";
    }
    // Answered until the first build produces a filter file.
    if (!file) return textReply("Error: no filters yet");
    ServiceReply reply;
    reply.contentType = "text/plain";
    reply.headers.emplace_back("Cache-Control", "public, max-age=300");
    reply.headers.emplace_back("ETag", tag);
    // If-None-Match must equal the tag exactly; a match gets 304 with the headers and no body.
    if (request.ifNoneMatch == tag) {
        reply.status = 304;
        return reply;
    }
    reply.sharedBody = std::move(file);
    return reply;
}

ServiceReply CommunityService::karaokeIndexFile(const ServiceRequest& request, const FormFields&) {
    std::string tag;
    {
        std::lock_guard lock(m_stateMutex);
        // The tag is the applied index revision, so revision 40 gives "k40".
        tag = "\"k" + std::to_string(m_indexRevision) + "\"";
    }
    ServiceReply reply;
    reply.contentType = "application/octet-stream";
    reply.headers.emplace_back("Cache-Control", "public, max-age=300");
    reply.headers.emplace_back("ETag", tag);
    if (request.ifNoneMatch == tag) {
        reply.status = 304;
        return reply;
    }
    reply.sharedBody = m_index.bytes();
    return reply;
}

// ---- Karaoke -----------------------------------------------------------------------------

ServiceReply CommunityService::fetchKaraoke(const ServiceRequest&, const FormFields& fields) {
    const std::string artist = cleanText(fields.text("artist"), kMaxNameLength);
    const std::string song = cleanText(fields.text("song"), kMaxNameLength);
    // A name with no index text is refused before any hash lookup.
    if (!hasIndexText(artist) || !hasIndexText(song))
        return textReply("Error: artist and song are needed");
    const std::vector<KaraokeEntry> list = m_storage.karaokeOfSong(songHashOf(artist, song));
    std::optional<long long> length;
    // A "len" that is not a whole number leaves the length empty, so chooseKaraoke returns the
    // top-voted entry.
    if (fields.has("len")) length = wholeNumber(fields.text("len"));
    const KaraokeEntry* best = chooseKaraoke(list, length);
    // The "none:" and "karaoke:" prefixes tell the outcomes apart inside the same 200 text reply.
    if (!best) return textReply("none: no karaoke for this song yet");
    return textReply("karaoke:" +
                     karaokeFileText(best->records, best->seconds, best->author, best->source));
}

ServiceReply CommunityService::postKaraoke(const ServiceRequest&, const FormFields& fields) {
    if (postingOff()) return textReply("Error: posting is switched off");
    const LoginCheck login = checkLogin(fields.text("login"), fields.text("password"));
    if (login.result == Login::Wrong) return textReply("Error: wrong login or password");
    if (login.result == Login::Blocked) return textReply("Error: this account may not post");
    // Only the exact value "1" marks a checked post, and only checked posts are tested for
    // covering the song.
    const bool safe = fields.text("safe") == "1";
    // Unchecked karaoke only from accounts that answer for what they post.
    if (!safe && isAnonymous(login.account)) return textReply("not allowed to submit manually");

    const std::string artist = cleanText(fields.text("artist"), kMaxNameLength);
    const std::string song = cleanText(fields.text("song"), kMaxNameLength);
    if (!hasIndexText(artist) || !hasIndexText(song))
        return textReply("Error: artist and song are needed");
    // The records come through fields.bytes rather than cleanText, so once they parse they are
    // stored as received.
    const std::string records(fields.bytes("karaoke").value_or(""));
    const auto parsed = parseKaraokeRecords(records);
    if (!parsed) return textReply("Error: the karaoke records are not readable");
    const std::optional<int> seconds = parseSongTime(fields.text("time"));
    // A missing, unreadable, zero or negative song time is refused.
    if (!seconds || *seconds <= 0) return textReply("Error: the song length is missing");
    if (safe && !coversSong(*parsed, *seconds))
        return textReply("Error: the karaoke does not cover the song");
    std::string source = cleanText(fields.text("url"), kMaxAddressLength);
    if (!source.empty() && !isWebAddress(source)) source.clear();

    NewKaraoke karaoke;
    karaoke.accountId = login.account.id;
    karaoke.artist = artist;
    karaoke.song = song;
    // The index key is computed once and feeds both the song hash and the index record, so the two
    // always describe the same song.
    const std::string indexKey = karaokeIndexKey(artist, song, 0);
    karaoke.songHash = md5Hex(indexKey);
    karaoke.indexRecord = indexRecordHex(karaokeIndexRecord(indexKey));
    karaoke.records = records;
    karaoke.seconds = *seconds;
    karaoke.author = login.account.login;
    karaoke.source = source;
    karaoke.safe = safe;
    // Added refreshes at once, so the new index record reaches kl.dbx without waiting for the
    // timer. Double means storage already holds this karaoke, and Failed falls through to a 503.
    switch (m_storage.addKaraoke(karaoke)) {
        case AddResult::Added:
            refresh();
            return textReply("posted");
        case AddResult::Double:
            return textReply("double");
        case AddResult::Failed:
            break;
    }
    return textReply("Error: not stored, please try again later", 503);
}

ServiceReply CommunityService::voteKaraoke(const ServiceRequest& request,
                                           const FormFields& fields) {
    const std::string value = fields.text("v");
    if (value != "p" && value != "n") return textReply("Error: a vote is p or n");
    const std::string key(fields.bytes("karaoke").value_or(""));
    // The karaoke key must be 1 to 30 bytes.
    if (key.empty() || key.size() > 30) return textReply("Error: which karaoke?");
    // The program sends no login with a vote; one comes from other clients.
    std::string voter;
    if (fields.has("login")) {
        const LoginCheck login = checkLogin(fields.text("login"), fields.text("password"));
        if (login.result != Login::Good) return textReply("Error: wrong login or password");
        voter = "account:" + std::to_string(login.account.id);
    } else {
        // While the secret is unchanged, the same remote address always yields the same voter
        // text.
        voter = "address:" + keyedDigestHex(setting(kVoterSecret), request.remoteAddress);
    }
    const std::string source = cleanText(fields.text("url"), kMaxAddressLength);
    // "p" counts as a positive vote and "n" as a negative one.
    switch (m_storage.vote(key, source, voter, value == "p")) {
        case VoteResult::Counted:
            return textReply("thanks");
        case VoteResult::Double:
            return textReply("double");
        case VoteResult::UnknownKaraoke:
            return textReply("Error: no such karaoke");
        case VoteResult::Failed:
            break;
    }
    return textReply("Error: not counted, please try again later", 503);
}

// ---- Filters -----------------------------------------------------------------------------

ServiceReply CommunityService::reportFailedFilter(const ServiceRequest&, const FormFields& fields) {
    const LoginCheck login = checkLogin(fields.text("login"), fields.text("password"));
    // Blocked and wrong logins are both refused here, since only Good passes.
    if (login.result != Login::Good) return textReply("wrong login or password");
    if (isAnonymous(login.account))
        return textReply("wrong account: please register to report filters");
    const std::string site = cleanText(fields.text("site"), kMaxNameLength);
    if (site.empty()) return textReply("Error: which filter?");
    const std::string address = cleanText(fields.text("url"), kMaxAddressLength);
    const std::string message = cleanText(fields.text("msg"), kMaxMessageLength);
    if (!m_storage.addFilterReport(login.account.id, site, address, message))
        return textReply("Error: not stored, please try again later", 503);
    return textReply("Reported. Thank you!");
}

ServiceReply CommunityService::proposeFilter(const ServiceRequest&, const FormFields& fields) {
    FilterEntry filter;
    filter.domain = cleanText(fields.text("domain"), kMaxNameLength);
    // Markers are cleaned with line breaks kept, so a marker can span several lines; the domain
    // cannot.
    filter.startMarker = cleanText(fields.text("start"), kMaxMarkerLength, true);
    filter.endMarker = cleanText(fields.text("endstring"), kMaxMarkerLength, true);
    filter.pageUrl = cleanText(fields.text("url"), kMaxAddressLength);
    // The program sends no password with a proposal: the name is only a hint.
    filter.submittedBy = cleanText(fields.text("user"), kMaxLoginLength);
    if (filter.domain.empty() || filter.startMarker.empty() || filter.endMarker.empty())
        return textReply("Error: domain, start and end string are needed");
    // The "|" check runs on the cleaned values.
    for (const std::string* entry : {&filter.domain, &filter.startMarker, &filter.endMarker})
        if (entry->find('|') != std::string::npos)
            return textReply("Error: filters may not hold \"|\"");
    // This handler does not refresh, so a proposal leaves the published filter file unchanged.
    if (!m_storage.addFilter(filter, false))
        return textReply("Error: not stored, please try again later", 503);
    return textReply("Thank you for the filter. It will be reviewed.");
}

// ---- Accounts and lyrics -----------------------------------------------------------------

ServiceReply CommunityService::testLogin(const ServiceRequest&, const FormFields& fields) {
    const LoginCheck login = checkLogin(fields.text("login"), fields.text("password"));
    // A blocked account with the right password is answered "wrong" as well.
    return textReply(login.result == Login::Good ? "good" : "wrong");
}

ServiceReply CommunityService::addLyrics(const ServiceRequest& request, const FormFields& fields) {
    // A non-POST request is refused with 405 before any login check.
    if (request.method != "POST") return textReply("[lyrics are sent with POST]", 405);
    if (postingOff()) return textReply("[posting is switched off for now]");
    const LoginCheck login = checkLogin(fields.text("login"), fields.text("password"));
    if (login.result == Login::Wrong) return textReply("[wrong login or password]");
    if (login.result == Login::Blocked) return textReply("[this account may not post]");
    if (isAnonymous(login.account))
        return textReply("anonymous submissions are not taken: please register");

    NewLyrics lyrics;
    lyrics.accountId = login.account.id;
    lyrics.artist = CleanEnds(cleanText(fields.text("artist"), kMaxNameLength));
    lyrics.song = CleanEnds(cleanText(fields.text("song"), kMaxNameLength));
    // Each name needs at least two code points after cleaning and CleanEnds: "A" is refused, "AB"
    // is accepted.
    if (codePointCount(lyrics.artist) < 2 || codePointCount(lyrics.song) < 2)
        return textReply("[artist and song name are needed]");
    const std::string text = fields.text("lyrics");
    // The raw size is checked before cleaning, so an oversize text is refused rather than
    // truncated.
    if (text.size() > kMaxLyricsLength) return textReply("[the lyrics are too long]");
    lyrics.lyrics = cleanText(text, kMaxLyricsLength, true);
    if (codePointCount(lyrics.lyrics) < kMinLyricsLength)
        return textReply("[the lyrics are too short]");
    // A missing or unreadable "ln" gives 0; "5000000" becomes 1000000 and "-3" becomes 0.
    lyrics.score = std::clamp<long long>(wholeNumber(fields.text("ln")).value_or(0), 0, kMaxScore);
    lyrics.titleKey = titleKeyOf(lyrics.artist, lyrics.song);
    lyrics.songHash = songHashOf(lyrics.artist, lyrics.song);
    const std::optional<std::int64_t> id = m_storage.saveLyrics(lyrics);
    if (!id) return textReply("[not stored, please try again later]", 503);
    // Refreshing picks up the lyrics flag, so the first stored lyrics bring this service into the
    // filter file.
    refresh();
    // The reply names the published address of the new id under the current public root.
    return textReply("inserted: " + publishedAddress(publicRoot(), *id));
}

ServiceReply CommunityService::registration(const ServiceRequest& request,
                                            const FormFields& fields) {
    if (request.method != "POST") return htmlReply(registrationPage("", ""));
    const std::string login = fields.text("login");
    const std::string password = fields.text("password");
    // A refusal shows the form again with status 400, keeping the login only if it is valid.
    auto refuse = [&](std::string_view why) {
        return htmlReply(registrationPage("<p><strong>" + htmlEscape(why) + "</strong></p>",
                                          validLogin(login) ? login : ""),
                         400);
    };
    if (!validLogin(login))
        return refuse("A login has 2 to 32 letters, digits, \".\", \"_\" or \"-\".");
    if (password.size() < kMinPasswordLength || password.size() > kMaxPasswordLength)
        return refuse("A password has 8 to 256 characters.");
    // The "again" field must match the password byte for byte.
    if (password != fields.text("again")) return refuse("The two passwords differ.");
    const std::optional<std::string> hash = m_hasher.hash(password);
    if (!hash) return refuse("The account could not be made; please try again later.");
    switch (m_storage.createAccount(login, *hash)) {
        case AddResult::Added:
            return htmlReply(
                htmlPage("Welcome", "<p>The account <strong>" + htmlEscape(login) +
                                        "</strong> is ready. Enter the same login and password in "
                                        "Cantabox's options, on the account page.</p>"));
        // Double means the login already exists.
        case AddResult::Double:
            return refuse("That login is taken; please choose another.");
        case AddResult::Failed:
            break;
    }
    return refuse("The account could not be made; please try again later.");
}

ServiceReply CommunityService::myLyrics(const ServiceRequest&, const FormFields& fields) {
    // A "login" field, from the query or a POST body, shows that account's list; otherwise the
    // form is shown, and it posts back to "/mylyrics/".
    if (fields.has("login")) return myLyricsOf(fields.text("login"), fields.text("password"));
    return htmlReply(htmlPage(
        "My lyrics",
        "<form method=\"post\" action=\"/mylyrics/\"><p><label for=\"login\">Login</label> "
        "<input id=\"login\" name=\"login\" required></p><p><label for=\"password\">Password"
        "</label> <input id=\"password\" name=\"password\" type=\"password\" required></p>"
        "<p><button type=\"submit\">Show my lyrics</button></p></form>"));
}

ServiceReply CommunityService::myLyricsOf(std::string_view login, std::string_view password) {
    const LoginCheck check = checkLogin(login, password);
    // Only Wrong is refused with 403; a blocked account can still see its own list, which holds at
    // most 500 entries.
    if (check.result == Login::Wrong)
        return htmlReply(htmlPage("My lyrics", "<p>The login or the password is wrong.</p>"), 403);
    std::string body = "<p>Lyrics submitted by <strong>" + htmlEscape(check.account.login) +
                       "</strong>:</p>" +
                       lyricsList(m_storage.lyricsOfAccount(check.account.id, 500));
    ServiceReply reply = htmlReply(htmlPage("My lyrics", body));
    // The program puts the password into this page's address.
    reply.headers.emplace_back("Referrer-Policy", "no-referrer");
    return reply;
}

// ---- Pages the program opens in the browser --------------------------------------------------

ServiceReply CommunityService::homePage(const ServiceRequest& request, const FormFields&) {
    // Every path in the route table except "/cantabox/" is redirected there. The page then lists
    // the 20 newest lyrics.
    if (request.rawPath != "/cantabox/") return redirectReply("/cantabox/");
    std::string body =
        "<p>Lyrics, karaoke timings and site filters shared by the people who use Cantabox.</p>"
        "<form action=\"/cantabox/search.php\"><p><input name=\"q\" placeholder=\"Artist and "
        "song\" aria-label=\"Search\"> <button type=\"submit\">Search</button></p></form>"
        "<h2>Newest lyrics</h2>";
    body += lyricsList(m_storage.recentLyrics(20));
    body +=
        "<p class=\"note\">Programs that speak the LRCLIB lyrics API can use this service: "
        "<code>/api/get</code>, <code>/api/search</code> and <code>/api/get/{id}</code>.</p>";
    return htmlReply(htmlPage("Cantabox community", body));
}

ServiceReply CommunityService::humanSearch(const ServiceRequest&, const FormFields& fields) {
    const std::string query = cleanText(fields.text("q"), kMaxNameLength);
    const std::vector<std::string> words = searchWords(query);
    std::string body =
        "<form action=\"/cantabox/search.php\"><p><input name=\"q\" value=\"" + htmlEscape(query) +
        "\" aria-label=\"Search\"> <button type=\"submit\">Search</button></p></form>";
    // No search words means a prompt and no storage query; otherwise at most 50 results are
    // listed.
    body += words.empty() ? "<p>Type an artist or a song.</p>"
                          : lyricsList(m_storage.findLyrics(words, 50));
    return htmlReply(htmlPage("Search", body));
}

ServiceReply CommunityService::publishedLyrics(std::int64_t id) {
    const std::optional<LyricsEntry> lyrics = m_storage.lyrics(id);
    if (!lyrics) return notFound();
    // hasKaraoke is true when any karaoke shares the lyrics' song hash.
    const bool hasKaraoke = !m_storage.karaokeOfSong(lyrics->songHash).empty();
    return htmlReply(lyricsPage(*lyrics, hasKaraoke));
}

ServiceReply CommunityService::karaokePage(const ServiceRequest&, const FormFields& fields) {
    const std::string artist = cleanText(fields.text("artist"), kMaxNameLength);
    const std::string song = cleanText(fields.text("song"), kMaxNameLength);
    const std::string title = artist + " - " + song;
    if (!hasIndexText(artist) || !hasIndexText(song))
        return htmlReply(htmlPage("Karaoke", "<p>Which song? Artist and song are needed.</p>"));
    const std::string hash = songHashOf(artist, song);
    const std::vector<KaraokeEntry> list = m_storage.karaokeOfSong(hash);
    std::string body;
    if (list.empty()) {
        body =
            "<p>No karaoke timings for this song yet. Record them in Cantabox and they will "
            "appear here.</p>";
    } else {
        body =
            "<table><tr><th>Length</th><th>Lines</th><th>By</th><th>Votes</th><th>Timed "
            "lyrics</th></tr>";
        for (const KaraokeEntry& k : list)
            body += "<tr><td>" + minutesAndSeconds(k.seconds) + "</td><td>" +
                    std::to_string(k.records.size() / kKaraokeRecordLength) + "</td><td>" +
                    htmlEscape(k.author) + "</td><td>+" + std::to_string(k.votesUp) + " / -" +
                    std::to_string(k.votesDown) + "</td><td><a href=\"/cantabox/karaoke/" +
                    std::to_string(k.id) + ".lrc\">LRC</a></td></tr>";
        body +=
            "</table><p class=\"note\">In Cantabox, Ctrl+K fetches the best of them for the "
            "playing song.</p>";
    }
    // Up to five lyrics of the same song follow the table.
    const std::vector<LyricsEntry> lyrics = m_storage.lyricsOfSong(hash, 5);
    if (!lyrics.empty()) body += "<h2>Lyrics</h2>" + lyricsList(lyrics);
    return htmlReply(htmlPage("Karaoke: " + title, body));
}

ServiceReply CommunityService::karaokeLrc(std::int64_t id) {
    const std::optional<KaraokeEntry> karaoke = m_storage.karaoke(id);
    if (!karaoke) return textReply("Error: no such karaoke", 404);
    const auto records = parseKaraokeRecords(karaoke->records);
    // Tries up to five lyrics of the song in turn and serves the first one that syncedLyrics turns
    // into text. Unreadable records make every attempt empty and lead to the 404 below.
    for (const LyricsEntry& lyrics : m_storage.lyricsOfSong(karaoke->songHash, 5)) {
        const std::string lrc = records ? syncedLyrics(lyrics.lyrics, *records) : std::string();
        if (lrc.empty()) continue;
        ServiceReply reply =
            textReply("[ar:" + lyrics.artist + "]\n[ti:" + lyrics.song + "]\n" + lrc);
        reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"karaoke-" +
                                                              std::to_string(id) + ".lrc\"");
        return reply;
    }
    return textReply("Error: no lyrics here fit this karaoke", 404);
}

ServiceReply CommunityService::checkNewPage(const ServiceRequest&, const FormFields& fields) {
    // The caller's version is cut to 40 bytes.
    const std::string yours = cleanText(fields.text("vid"), 40);
    const std::string version = setting(kSettingVersion);
    const std::string build = setting(kSettingBuild);
    std::string body =
        "<p>Your version: " + htmlEscape(yours.empty() ? "unknown" : yours) + ".</p>";
    // Both settings empty means nothing has been announced; a build with no version shows "-" as
    // the version.
    if (version.empty() && build.empty())
        body += "<p>No newer version has been announced.</p>";
    else
        body += "<p>The newest version is " + htmlEscape(version.empty() ? "-" : version) +
                (build.empty() ? "" : ", build " + htmlEscape(build)) +
                ". <a href=\"/cantabox/download.php\">Download</a></p>";
    return htmlReply(htmlPage("Check for a new version", body));
}

ServiceReply CommunityService::translatePage(const ServiceRequest&, const FormFields& fields) {
    const std::string address = cleanText(fields.text("u"), kMaxAddressLength);
    std::string body = "<p>Translations of lyrics are made by the community. ";
    // The asked address is shown as a link only when it is not empty.
    if (!address.empty()) body += "The lyrics you asked about: " + webLink(address, address) + ". ";
    body +=
        "Share a translation in the <a href=\"/forum/index.php?board=1.0\">forum</a> or read "
        "how to help in the <a href=\"/cantabox/transcenter.php\">translation centre</a>.</p>";
    return htmlReply(htmlPage("Translate lyrics", body));
}

ServiceReply CommunityService::albumPage(const ServiceRequest&, const FormFields& fields) {
    const std::string kind = fields.text("t");
    const std::string artist = cleanText(fields.text("x"), kMaxNameLength);
    const std::string album = cleanText(fields.text("a"), kMaxNameLength);
    const std::string address = cleanText(fields.text("u"), kMaxAddressLength);
    // "t" selects cover, full or olga; any other value gives "Nothing to show".
    if (kind == "cover") {
        std::string body = "<p>" + htmlEscape(album) + "</p>";
        // The cover image is shown only for an http or https address, and it is escaped inside the
        // attribute.
        if (isWebAddress(address))
            body += "<p><img src=\"" + htmlEscape(address) + "\" alt=\"Album cover\"></p>";
        return htmlReply(htmlPage("Album cover", body));
    }
    if (kind == "full") {
        std::string body = "<p>" + htmlEscape(artist) + " - " + htmlEscape(album) + "</p><ol>";
        // "u" holds the track list separated by "|"; entries that are empty after CleanEnds are
        // skipped.
        for (const std::string& track : split(address, "|"))
            if (!CleanEnds(track).empty()) body += "<li>" + htmlEscape(track) + "</li>";
        return htmlReply(htmlPage("Album", body + "</ol>"));
    }
    if (kind == "olga")
        return htmlReply(htmlPage("Chords", "<p>Chords for " + htmlEscape(album) + ": " +
                                                webLink(address, address) + "</p>"));
    return htmlReply(htmlPage("Album", "<p>Nothing to show.</p>"));
}

ServiceReply CommunityService::faq(const ServiceRequest&, const FormFields& fields) {
    // A missing or non-numeric "faqnr" gives page 0.
    return htmlReply(faqPage(static_cast<int>(wholeNumber(fields.text("faqnr")).value_or(0))));
}

ServiceReply CommunityService::translationCentre(const ServiceRequest&, const FormFields&) {
    return htmlReply(htmlPage(
        "Translation centre",
        "<p>Cantabox speaks your language through its language files: each is a plain text "
        "file of numbered texts (LangEnglish.lng is the model). Translate the texts, keep the "
        "numbers and the %1 placeholders, and share the file in the "
        "<a href=\"/forum/index.php?board=1.0\">forum</a>.</p>"));
}

ServiceReply CommunityService::downloadPage(const ServiceRequest&, const FormFields&) {
    const std::string version = setting(kSettingVersion);
    const std::string build = setting(kSettingBuild);
    std::string body = "<p>Cantabox runs on Linux desktops beside any MPRIS media player.";
    if (!version.empty()) body += " The newest version is " + htmlEscape(version) + ".";
    if (!build.empty()) body += " The newest build is " + htmlEscape(build) + ".";
    body +=
        "</p><p>Build it from its source with <code>./run</code>, which installs what it "
        "needs on Debian 12 and starts the program. Your settings, lyrics cache and "
        "karaoke files stay in your program folder when you update.</p>";
    return htmlReply(htmlPage("Download Cantabox", body));
}

ServiceReply CommunityService::forumPage(const ServiceRequest&, const FormFields& fields) {
    // The board is cut to 20 bytes, and only "1.0" adds the report text.
    const std::string board = cleanText(fields.text("board"), 20);
    std::string body =
        "<p>Boards:</p><ul><li><a href=\"/forum/index.php?board=1.0\">Bugs and "
        "problems</a></li></ul>";
    if (board == "1.0")
        body +=
            "<p>Tell us what went wrong: what you did, what you expected and what "
            "happened. This community service keeps no forum software of its own; its "
            "operator names where reports go.</p>";
    return htmlReply(htmlPage("Forum", body));
}

// ---- The service as a search engine ------------------------------------------------------

ServiceReply CommunityService::engineSearch(const ServiceRequest&, const FormFields& fields) {
    const std::string query = cleanText(fields.text("q"), kMaxAddressLength);
    const std::vector<std::string> words = searchWords(query);
    std::size_t limit = static_cast<std::size_t>(
        std::clamp<long long>(wholeNumber(fields.text("num")).value_or(10), 1, 20));
    std::vector<LyricsEntry> found;
    if (!words.empty()) found = m_storage.findLyrics(words, limit);
    return htmlReply(searchResultsPage(query, found, publicRoot()));
}

ServiceReply CommunityService::luckySearch(const ServiceRequest&, const FormFields& fields) {
    const std::string query = cleanText(fields.text("q"), kMaxAddressLength);
    const std::vector<std::string> words = searchWords(query);
    std::vector<LyricsEntry> found;
    if (!words.empty()) found = m_storage.findLyrics(words, 1);
    if (found.empty()) return htmlReply(searchResultsPage(query, {}, publicRoot()));
    // The top hit redirects to its published page; no hit shows an empty results page.
    return redirectReply(publishedAddress(publicRoot(), found.front().id));
}

ServiceReply CommunityService::albumSearch(const ServiceRequest&, const FormFields& fields) {
    const std::string query = cleanText(fields.text("q"), kMaxAddressLength);
    const std::vector<std::string> words = searchWords(query);
    const std::string root = publicRoot();
    std::string page = "<html><head><title>" + htmlEscape(query) + "</title></head><body>\n";
    const std::vector<LyricsEntry> found =
        words.empty() ? std::vector<LyricsEntry>{} : m_storage.findLyrics(words, 1);
    if (found.empty()) return htmlReply(page + "<p>No results.</p></body></html>\n");
    // The link joins the public root directly to "music/lyric.nsf/" and the artist; prefixRoute
    // sends such paths to artistSongs.
    page += "<p><b>1</b><a href=\"" + htmlEscape(root) + "music/lyric.nsf/" +
            queryValue(found.front().artist) + "\">" + htmlEscape(found.front().artist) +
            " Lyrics</a></p>\n</body></html>\n";
    return htmlReply(page);
}

ServiceReply CommunityService::artistSongs(std::string_view rest) {
    const std::size_t slash = rest.find('/');
    // With a slash, only the number after it counts and the artist part is ignored: "Abba/17"
    // serves lyrics 17, and a non-number is a 404.
    if (slash != std::string_view::npos) {
        if (const auto id = wholeNumber(rest.substr(slash + 1))) return publishedLyrics(*id);
        return notFound();
    }
    // Without a slash, the name is percent-decoded, converted by legacyTextToUtf8 and cleaned; up
    // to 200 hits are kept only when the artist matches ignoring case.
    const std::string artist =
        cleanText(legacyTextToUtf8(percentDecodeBytes(rest, false)), kMaxNameLength);
    const std::vector<std::string> words = searchWords(artist);
    std::vector<LyricsEntry> songs;
    if (!words.empty())
        for (LyricsEntry& entry : m_storage.findLyrics(words, 200))
            if (equalsNoCase(entry.artist, artist)) songs.push_back(std::move(entry));
    return htmlReply(artistSongsPage(artist, songs));
}

ServiceReply CommunityService::resultRedirect(const ServiceRequest&, const FormFields& fields) {
    // Only to the service's own pages: never an open redirect.
    const std::string target = fields.text("q");
    const std::string root = publicRoot();
    // The raw "q" must begin with the public root string exactly; anything else gets the 404 page.
    if (!target.starts_with(root)) return notFound();
    return redirectReply(target);
}

// ---- The lyrics API ----------------------------------------------------------------------

std::optional<std::string> CommunityService::bestSyncedLyrics(const LyricsEntry& lyrics,
                                                              std::optional<long long> duration,
                                                              long long& karaokeSeconds) {
    // Writes karaokeSeconds only on success. Returns nullopt when there is no karaoke, the records
    // are unreadable or the synced text is empty.
    const std::vector<KaraokeEntry> list = m_storage.karaokeOfSong(lyrics.songHash);
    const KaraokeEntry* best = chooseKaraoke(list, duration);
    if (!best) return std::nullopt;
    const auto records = parseKaraokeRecords(best->records);
    if (!records) return std::nullopt;
    std::string lrc = syncedLyrics(lyrics.lyrics, *records);
    if (lrc.empty()) return std::nullopt;
    karaokeSeconds = best->seconds;
    return lrc;
}

ServiceReply CommunityService::apiGet(const ServiceRequest&, const FormFields& fields) {
    const std::string artist = cleanText(fields.text("artist_name"), kMaxNameLength);
    const std::string track = cleanText(fields.text("track_name"), kMaxNameLength);
    if (!hasIndexText(artist) || !hasIndexText(track))
        return jsonReply(
            apiErrorJson(400, "ValidationError", "artist_name and track_name are required"), 400);
    std::optional<long long> duration;
    if (fields.has("duration")) {
        const std::string text = fields.text("duration");
        // Only the part before any '.' is read: "215.7" gives 215, while "abc" gives nullopt, and
        // then the top-voted karaoke is used.
        duration = wholeNumber(text.substr(0, text.find('.')));
    }
    const std::vector<LyricsEntry> found = m_storage.lyricsOfSong(songHashOf(artist, track), 1);
    if (found.empty())
        return jsonReply(apiErrorJson(404, "TrackNotFound", "Failed to find specified track"), 404);
    // The duration stays 0 unless synced lyrics are found, and then it is the chosen karaoke's
    // length, not the requested one.
    ApiTrack result{found.front(), "", 0};
    if (auto lrc = bestSyncedLyrics(found.front(), duration, result.duration))
        result.syncedLyrics = std::move(*lrc);
    return jsonReply(apiTrackJson(result));
}

ServiceReply CommunityService::apiGetById(std::int64_t id) {
    const std::optional<LyricsEntry> lyrics = m_storage.lyrics(id);
    if (!lyrics)
        return jsonReply(apiErrorJson(404, "TrackNotFound", "Failed to find specified track"), 404);
    ApiTrack result{*lyrics, "", 0};
    // No duration is known here, so the top-voted karaoke of the song is used.
    if (auto lrc = bestSyncedLyrics(*lyrics, std::nullopt, result.duration))
        result.syncedLyrics = std::move(*lrc);
    return jsonReply(apiTrackJson(result));
}

ServiceReply CommunityService::apiSearch(const ServiceRequest&, const FormFields& fields) {
    std::string query = fields.text("q");
    // "q" is used first; otherwise artist and track are joined with a space before cleaning.
    if (query.empty()) query = fields.text("artist_name") + " " + fields.text("track_name");
    const std::vector<std::string> words = searchWords(cleanText(query, kMaxAddressLength));
    if (words.empty())
        return jsonReply(apiErrorJson(400, "ValidationError", "q or track_name is required"), 400);
    std::vector<ApiTrack> tracks;
    // Up to 20 results, each given synced lyrics from its top-voted karaoke when possible.
    for (LyricsEntry& entry : m_storage.findLyrics(words, 20)) {
        ApiTrack track{std::move(entry), "", 0};
        if (auto lrc = bestSyncedLyrics(track.lyrics, std::nullopt, track.duration))
            track.syncedLyrics = std::move(*lrc);
        tracks.push_back(std::move(track));
    }
    return jsonReply(apiTrackListJson(tracks));
}

}  // namespace cb
