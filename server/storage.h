#pragma once
// Everything the community service keeps: accounts, submitted lyrics,
// karaoke with its votes and the karaoke index, site filters and the reports
// of failing ones, and the service's settings. One class over either engine
// (the SQL is the same); each call leases a connection of its own, so request
// threads use it at once. Failures come back as nullopt, false or empty.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/connection_pool.h"

namespace cb {

struct Account {
    std::int64_t id = 0;
    std::string login;
    std::string passwordHash;
    bool blocked = false;
};

struct LyricsEntry {
    std::int64_t id = 0;
    std::int64_t accountId = 0;
    std::string login;
    std::string artist;
    std::string song;
    std::string songHash;
    std::string lyrics;
    std::int64_t score = 0;
    std::int64_t created = 0;
};

struct NewLyrics {
    std::int64_t accountId = 0;
    std::string artist;
    std::string song;
    std::string titleKey;  // lower-case words of artist and song, for the search
    std::string songHash;  // ties lyrics and karaoke of one song together
    std::string lyrics;
    std::int64_t score = 0;
};

struct KaraokeEntry {
    std::int64_t id = 0;
    std::int64_t accountId = 0;
    std::string artist;
    std::string song;
    std::string songHash;
    std::string records;  // bytes
    std::int64_t seconds = 0;
    std::string author;
    std::string source;
    bool safe = false;
    std::int64_t votesUp = 0;
    std::int64_t votesDown = 0;
    std::int64_t created = 0;
};

struct NewKaraoke {
    std::int64_t accountId = 0;
    std::string artist;
    std::string song;
    std::string songHash;
    std::string indexRecord;  // the song's karaoke index record, as 10 hexadecimal digits
    std::string records;      // bytes
    std::int64_t seconds = 0;
    std::string author;
    std::string source;
    bool safe = false;
};

// One song's entry in the karaoke index changed: present while it has
// karaoke, absent once the last one went.
struct IndexChange {
    std::string recordHex;
    bool present = false;
};

struct FilterEntry {
    std::int64_t id = 0;
    std::string domain;
    std::string startMarker;
    std::string endMarker;
    std::string pageUrl;
    std::string submittedBy;
    bool accepted = false;
    std::int64_t created = 0;
};

struct FilterReport {
    std::int64_t id = 0;
    std::string login;
    std::string site;
    std::string pageUrl;
    std::string message;
    std::int64_t created = 0;
};

enum class AddResult { Added, Double, Failed };
enum class VoteResult { Counted, Double, UnknownKaraoke, Failed };

class Storage {
public:
    // `databaseUrl`: "sqlite:" + a file path, or a postgresql:// (postgres://)
    // address. Opens `connections` connections and brings the schema up to
    // date. nullptr on failure, with the reason in `error`.
    static std::unique_ptr<Storage> open(const std::string& databaseUrl, std::size_t connections,
                                         std::string& error);

    SqlEngine engine() const { return m_pool.engine(); }

    // Accounts. Logins are unique without regard to ASCII case.
    std::optional<Account> account(std::string_view login);
    AddResult createAccount(std::string_view login, std::string_view passwordHash);
    bool setPasswordHash(std::string_view login, std::string_view passwordHash);
    bool setBlocked(std::string_view login, bool blocked);

    // Service settings (start message, newest version, posting switch ...).
    std::optional<std::map<std::string, std::string>> settings();
    bool setSetting(std::string_view name, std::string_view value);
    // How often the index, the filters and the settings have changed; a node
    // compares these to learn what another node or the admin command changed.
    std::optional<std::map<std::string, std::int64_t>> counters();

    // Lyrics: a second submission of the same song by the same account
    // replaces the first. Returns the entry's id.
    std::optional<std::int64_t> saveLyrics(const NewLyrics& lyrics);
    std::optional<LyricsEntry> lyrics(std::int64_t id);
    std::vector<LyricsEntry> lyricsOfAccount(std::int64_t accountId, std::size_t limit);
    // Entries whose title words hold every one of `words` (lower case), best first.
    std::vector<LyricsEntry> findLyrics(const std::vector<std::string>& words, std::size_t limit);
    std::vector<LyricsEntry> lyricsOfSong(std::string_view songHash, std::size_t limit);
    std::vector<LyricsEntry> recentLyrics(std::size_t limit);
    std::optional<bool> hasLyrics();
    bool removeLyrics(std::int64_t id);

    // Karaoke: the same records for the same song are a double. Adding the
    // first karaoke of a song puts it into the karaoke index.
    AddResult addKaraoke(const NewKaraoke& karaoke);
    // Many at once in one transaction (imports); doubles are skipped.
    bool addKaraokeBatch(const std::vector<NewKaraoke>& batch);
    std::optional<KaraokeEntry> karaoke(std::int64_t id);
    std::vector<KaraokeEntry> karaokeOfSong(std::string_view songHash);
    std::vector<KaraokeEntry> recentKaraoke(std::size_t limit);
    // Taking out the last karaoke of a song takes the song out of the index.
    bool removeKaraoke(std::int64_t id);
    // One vote per voter and karaoke; the karaoke is the one whose records
    // begin with `voteKey`, preferring one timed on `source`.
    VoteResult vote(std::string_view voteKey, std::string_view source, std::string_view voter,
                    bool up);

    // Index entries changed after `revision`; `latest` gets the newest revision.
    std::optional<std::vector<IndexChange>> indexChangesSince(std::int64_t revision,
                                                              std::int64_t& latest);

    // Site filters: proposals wait for review; accepted ones are published.
    std::optional<std::int64_t> addFilter(const FilterEntry& filter, bool accepted);
    bool setFilterAccepted(std::int64_t id, bool accepted);
    bool removeFilter(std::int64_t id);
    std::vector<FilterEntry> filters(std::optional<bool> accepted);
    bool addFilterReport(std::int64_t accountId, std::string_view site, std::string_view pageUrl,
                         std::string_view message);
    std::vector<FilterReport> filterReports(std::size_t limit);
    bool removeFilterReport(std::int64_t id);

private:
    explicit Storage(std::vector<std::unique_ptr<SqlConnection>> connections)
        : m_pool(std::move(connections)) {}

    ConnectionPool m_pool;
};

}  // namespace cb
