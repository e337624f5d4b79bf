/*
 * Keeps the service's data in SQL tables through a pool of connections, one leased for each call.
 * Reads run one parameterized query and map the rows by column position into plain structs. A read
 * whose query fails returns the same empty vector as one that finds nothing. Writes spanning
 * several statements run inside an SqlTransaction that is committed only when every step
 * succeeded. Those writes also bump a named counter (index, filters or settings) in the same
 * transaction. Karaoke index rows carry the revision from the index counter, which is what
 * indexChangesSince reads.
 */
#include "server/storage.h"

#include <ctime>

#include "base/md5.h"
#include "base/strings.h"
#include "server/postgres_connection.h"
#include "server/schema.h"
#include "server/sqlite_connection.h"

namespace cb {
namespace {

// Seconds since the epoch; every created column and the filters_changed setting use it.
std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// LIMIT values are bound as 64-bit integer parameters.
std::int64_t asCount(std::size_t n) { return static_cast<std::int64_t>(n); }

// The next value of a change counter; inside the caller's transaction, whose
// row lock orders the revisions as the commits happen.
std::optional<std::int64_t> bump(SqlConnection& connection, std::string_view counter) {
    SqlRows rows;
    // RETURNING gives the new value: a counter at 41 becomes 42 and 42 is returned. A counter name
    // missing from the table yields no row and counts as a failure.
    if (!connection.run("UPDATE counters SET value = value + 1 WHERE name = ? RETURNING value",
                        {std::string(counter)}, &rows) ||
        rows.empty())
        return std::nullopt;
    return rows.integer(0, 0);
}

// The published filter list changed: its revision and the time, which the
// status file's filter day is made of.
bool markFiltersChanged(SqlConnection& connection) {
    // The && chain writes the setting only after the bump succeeded. Both land in the caller's
    // transaction, so a later failure there undoes both.
    return bump(connection, "filters") &&
           connection.run(
               "INSERT INTO settings (name, value) VALUES ('filters_changed', ?) "
               "ON CONFLICT (name) DO UPDATE SET value = excluded.value",
               {std::to_string(now())});
}

// LIKE pattern for "contains": the wildcard characters of the word match themselves.
std::string containsPattern(std::string_view word) {
    // Example: the word 50%_off gives %50\%\_off%, used with ESCAPE '\' in findLyrics. An empty
    // word gives %%, which matches every title.
    std::string pattern = "%";
    for (const char c : word) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

// Ends with a space so a WHERE clause can be appended directly. The column order must match the
// positions read in lyricsFrom.
constexpr std::string_view kLyricsColumns =
    "l.id, l.account_id, a.login, l.artist, l.song, l.song_hash, l.lyrics, l.score, l.created "
    "FROM lyrics l JOIN accounts a ON a.id = l.account_id ";

// Reads each row by position, following kLyricsColumns; an empty result gives an empty vector.
std::vector<LyricsEntry> lyricsFrom(const SqlRows& rows) {
    std::vector<LyricsEntry> entries;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        LyricsEntry e;
        e.id = rows.integer(r, 0);
        e.accountId = rows.integer(r, 1);
        e.login = rows.text(r, 2);
        e.artist = rows.text(r, 3);
        e.song = rows.text(r, 4);
        e.songHash = rows.text(r, 5);
        e.lyrics = rows.text(r, 6);
        e.score = rows.integer(r, 7);
        e.created = rows.integer(r, 8);
        entries.push_back(std::move(e));
    }
    return entries;
}

// Same layout rule as kLyricsColumns, with the positions read in karaokeFrom.
constexpr std::string_view kKaraokeColumns =
    "id, account_id, artist, song, song_hash, records, seconds, author, source, safe, votes_up, "
    "votes_down, created FROM karaoke ";

std::vector<KaraokeEntry> karaokeFrom(const SqlRows& rows) {
    std::vector<KaraokeEntry> entries;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        KaraokeEntry e;
        e.id = rows.integer(r, 0);
        e.accountId = rows.integer(r, 1);
        e.artist = rows.text(r, 2);
        e.song = rows.text(r, 3);
        e.songHash = rows.text(r, 4);
        e.records = rows.text(r, 5);
        e.seconds = rows.integer(r, 6);
        e.author = rows.text(r, 7);
        e.source = rows.text(r, 8);
        // safe is stored as 0 or 1.
        e.safe = rows.integer(r, 9) != 0;
        e.votesUp = rows.integer(r, 10);
        e.votesDown = rows.integer(r, 11);
        e.created = rows.integer(r, 12);
        entries.push_back(std::move(e));
    }
    return entries;
}

// The first 30 bytes of the records, or all of them when shorter. vote() finds karaoke by this
// prefix.
std::string voteKeyOf(std::string_view records) { return std::string(records.substr(0, 30)); }

// Inserts one karaoke; false with inserted == false for a double.
bool insertKaraoke(SqlConnection& c, const NewKaraoke& k, std::int64_t revision, bool& inserted) {
    // Returns false only when a statement fails; a double returns true with inserted left false. A
    // double is detected by song_hash together with the MD5 of the records.
    SqlRows rows;
    if (!c.run("INSERT INTO karaoke (account_id, artist, song, song_hash, index_record, records, "
               "records_hash, vote_key, seconds, author, source, safe, created) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
               "ON CONFLICT (song_hash, records_hash) DO NOTHING RETURNING id",
               {k.accountId, k.artist, k.song, k.songHash, k.indexRecord, SqlBytes{k.records},
                md5Hex(k.records), SqlBytes{voteKeyOf(k.records)}, k.seconds, k.author, k.source,
                std::int64_t{k.safe ? 1 : 0}, now()},
               &rows))
        return false;
    // DO NOTHING returns no row on a conflict, so an empty result means a double.
    inserted = !rows.empty();
    if (!inserted) return true;
    // The first karaoke with this index record creates its row with count 1, and later ones add 1.
    // In both cases the revision becomes the caller's bumped value, so indexChangesSince reports
    // the record.
    return c.run(
        "INSERT INTO karaoke_index (record, karaoke_count, revision) VALUES (?, 1, ?) "
        "ON CONFLICT (record) DO UPDATE SET "
        "karaoke_count = karaoke_index.karaoke_count + 1, revision = excluded.revision",
        {k.indexRecord, revision});
}

}  // namespace

std::unique_ptr<Storage> Storage::open(const std::string& databaseUrl, std::size_t connections,
                                       std::string& error) {
    // Zero connections is treated as one.
    if (connections == 0) connections = 1;
    std::vector<std::unique_ptr<SqlConnection>> opened;
    const bool postgres =
        databaseUrl.starts_with("postgresql://") || databaseUrl.starts_with("postgres://");
    if (!postgres && !databaseUrl.starts_with("sqlite:")) {
        error = "the database address must begin with sqlite: or postgresql://";
        return nullptr;
    }
    for (std::size_t i = 0; i < connections; ++i) {
        std::unique_ptr<SqlConnection> connection;
        if (postgres)
            connection = PostgresConnection::open(databaseUrl, error);
        else
            connection = SqliteConnection::open(databaseUrl.substr(7), error);
        // Connections already opened are freed with opened; error was set by the failed open.
        if (!connection) return nullptr;
        // The schema is migrated on the first connection, before any other is opened.
        if (i == 0 && !migrateSchema(*connection, error)) return nullptr;
        opened.push_back(std::move(connection));
    }
    return std::unique_ptr<Storage>(new Storage(std::move(opened)));
}

// Logins are looked up by their lower-case key, so Bob finds bob. A failed query and an unknown
// login both give nullopt.
std::optional<Account> Storage::account(std::string_view login) {
    auto c = m_pool.lease();
    SqlRows rows;
    if (!c->run("SELECT id, login, password_hash, blocked FROM accounts WHERE login_key = ?",
                {toLower(login)}, &rows) ||
        rows.empty())
        return std::nullopt;
    return Account{rows.integer(0, 0), rows.text(0, 1), rows.text(0, 2), rows.integer(0, 3) != 0};
}

AddResult Storage::createAccount(std::string_view login, std::string_view passwordHash) {
    auto c = m_pool.lease();
    SqlRows rows;
    // The login is stored as typed, beside its lower-case key; a conflict on the key is reported
    // as Double.
    if (!c->run("INSERT INTO accounts (login, login_key, password_hash, created) "
                "VALUES (?, ?, ?, ?) ON CONFLICT (login_key) DO NOTHING RETURNING id",
                {std::string(login), toLower(login), std::string(passwordHash), now()}, &rows))
        return AddResult::Failed;
    return rows.empty() ? AddResult::Double : AddResult::Added;
}

bool Storage::setPasswordHash(std::string_view login, std::string_view passwordHash) {
    auto c = m_pool.lease();
    SqlRows rows;
    // RETURNING tells whether any row matched, so an unknown login gives false.
    return c->run("UPDATE accounts SET password_hash = ? WHERE login_key = ? RETURNING id",
                  {std::string(passwordHash), toLower(login)}, &rows) &&
           !rows.empty();
}

bool Storage::setBlocked(std::string_view login, bool blocked) {
    auto c = m_pool.lease();
    SqlRows rows;
    return c->run("UPDATE accounts SET blocked = ? WHERE login_key = ? RETURNING id",
                  {std::int64_t{blocked ? 1 : 0}, toLower(login)}, &rows) &&
           !rows.empty();
}

std::optional<std::map<std::string, std::string>> Storage::settings() {
    auto c = m_pool.lease();
    SqlRows rows;
    // nullopt only when the query fails; with no settings the map is empty.
    if (!c->run("SELECT name, value FROM settings", {}, &rows)) return std::nullopt;
    std::map<std::string, std::string> values;
    for (std::size_t r = 0; r < rows.size(); ++r) values[rows.text(r, 0)] = rows.text(r, 1);
    return values;
}

bool Storage::setSetting(std::string_view name, std::string_view value) {
    auto c = m_pool.lease();
    SqlTransaction transaction(*c);
    // The upsert and the settings bump commit together. Any false leaves the transaction
    // uncommitted, and it rolls back as in addKaraoke.
    return transaction.active() &&
           c->run(
               "INSERT INTO settings (name, value) VALUES (?, ?) "
               "ON CONFLICT (name) DO UPDATE SET value = excluded.value",
               {std::string(name), std::string(value)}) &&
           bump(*c, "settings") && transaction.commit();
}

std::optional<std::map<std::string, std::int64_t>> Storage::counters() {
    auto c = m_pool.lease();
    SqlRows rows;
    if (!c->run("SELECT name, value FROM counters", {}, &rows)) return std::nullopt;
    std::map<std::string, std::int64_t> values;
    for (std::size_t r = 0; r < rows.size(); ++r) values[rows.text(r, 0)] = rows.integer(r, 1);
    return values;
}

std::optional<std::int64_t> Storage::saveLyrics(const NewLyrics& l) {
    auto c = m_pool.lease();
    SqlTransaction transaction(*c);
    SqlRows rows;
    // Looks for a live entry by the same account for the same song; the transaction keeps the
    // lookup and the write together.
    if (!transaction.active() ||
        !c->run("SELECT id FROM lyrics WHERE account_id = ? AND song_hash = ? AND removed = 0",
                {l.accountId, l.songHash}, &rows))
        return std::nullopt;
    std::int64_t id = 0;
    if (!rows.empty()) {
        id = rows.integer(0, 0);
        // Replaces the content in place, keeping id, account and song hash, and sets created to
        // now.
        if (!c->run("UPDATE lyrics SET artist = ?, song = ?, title_key = ?, lyrics = ?, "
                    "score = ?, created = ? WHERE id = ?",
                    {l.artist, l.song, l.titleKey, l.lyrics, l.score, now(), id}))
            return std::nullopt;
    } else {
        SqlRows inserted;
        if (!c->run(
                "INSERT INTO lyrics (account_id, artist, song, title_key, song_hash, lyrics, "
                "score, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
                {l.accountId, l.artist, l.song, l.titleKey, l.songHash, l.lyrics, l.score, now()},
                &inserted) ||
            inserted.empty())
            return std::nullopt;
        id = inserted.integer(0, 0);
    }
    // The id is returned only once the commit has succeeded.
    if (!transaction.commit()) return std::nullopt;
    return id;
}

std::optional<LyricsEntry> Storage::lyrics(std::int64_t id) {
    auto c = m_pool.lease();
    SqlRows rows;
    // Removed entries stay in the table but are never returned.
    if (!c->run("SELECT " + std::string(kLyricsColumns) + "WHERE l.id = ? AND l.removed = 0", {id},
                &rows) ||
        rows.empty())
        return std::nullopt;
    return lyricsFrom(rows).front();
}

std::vector<LyricsEntry> Storage::lyricsOfAccount(std::int64_t accountId, std::size_t limit) {
    auto c = m_pool.lease();
    SqlRows rows;
    // The result of run is ignored, so a failure shows as an empty list.
    c->run("SELECT " + std::string(kLyricsColumns) +
               "WHERE l.account_id = ? AND l.removed = 0 ORDER BY l.artist, l.song LIMIT ?",
           {accountId, asCount(limit)}, &rows);
    return lyricsFrom(rows);
}

std::vector<LyricsEntry> Storage::findLyrics(const std::vector<std::string>& words,
                                             std::size_t limit) {
    std::string sql = "SELECT " + std::string(kLyricsColumns) + "WHERE l.removed = 0";
    std::vector<SqlValue> params;
    for (const std::string& word : words) {
        // Each word adds one more condition, so a title must contain all of them. The words a and
        // b give two LIKE conditions with %a% and %b%; with no words, all entries are listed by
        // score.
        sql += " AND l.title_key LIKE ? ESCAPE '\\'";
        params.emplace_back(containsPattern(word));
    }
    sql += " ORDER BY l.score DESC, l.id DESC LIMIT ?";
    // The limit is bound last to match its placeholder, which comes after the word patterns.
    params.emplace_back(asCount(limit));
    auto c = m_pool.lease();
    SqlRows rows;
    c->run(sql, params, &rows);
    return lyricsFrom(rows);
}

std::vector<LyricsEntry> Storage::lyricsOfSong(std::string_view songHash, std::size_t limit) {
    auto c = m_pool.lease();
    SqlRows rows;
    c->run("SELECT " + std::string(kLyricsColumns) +
               "WHERE l.song_hash = ? AND l.removed = 0 ORDER BY l.score DESC, l.id DESC LIMIT ?",
           {std::string(songHash), asCount(limit)}, &rows);
    return lyricsFrom(rows);
}

std::vector<LyricsEntry> Storage::recentLyrics(std::size_t limit) {
    auto c = m_pool.lease();
    SqlRows rows;
    c->run(
        "SELECT " + std::string(kLyricsColumns) + "WHERE l.removed = 0 ORDER BY l.id DESC LIMIT ?",
        {asCount(limit)}, &rows);
    return lyricsFrom(rows);
}

// Tells a failed query (nullopt) apart from an empty table (false).
std::optional<bool> Storage::hasLyrics() {
    auto c = m_pool.lease();
    SqlRows rows;
    if (!c->run("SELECT id FROM lyrics WHERE removed = 0 LIMIT 1", {}, &rows)) return std::nullopt;
    return !rows.empty();
}

bool Storage::removeLyrics(std::int64_t id) {
    auto c = m_pool.lease();
    SqlRows rows;
    // A soft delete; removing the same id again returns false because of the removed = 0
    // condition.
    return c->run("UPDATE lyrics SET removed = 1 WHERE id = ? AND removed = 0 RETURNING id", {id},
                  &rows) &&
           !rows.empty();
}

AddResult Storage::addKaraoke(const NewKaraoke& karaoke) {
    auto c = m_pool.lease();
    SqlTransaction transaction(*c);
    if (!transaction.active()) return AddResult::Failed;
    // The bump comes first so the index row can carry the revision. Each added karaoke uses a new
    // revision.
    const std::optional<std::int64_t> revision = bump(*c, "index");
    bool inserted = false;
    if (!revision || !insertKaraoke(*c, karaoke, *revision, inserted)) return AddResult::Failed;
    if (!inserted) return AddResult::Double;  // the transaction rolls the counter back
    return transaction.commit() ? AddResult::Added : AddResult::Failed;
}

// One revision covers the whole batch, and doubles are skipped through the ignored inserted flag.
// The counter advances even when every entry is a double, and any failure rolls back the whole
// batch.
bool Storage::addKaraokeBatch(const std::vector<NewKaraoke>& batch) {
    auto c = m_pool.lease();
    SqlTransaction transaction(*c);
    if (!transaction.active()) return false;
    const std::optional<std::int64_t> revision = bump(*c, "index");
    if (!revision) return false;
    for (const NewKaraoke& karaoke : batch) {
        bool inserted = false;
        if (!insertKaraoke(*c, karaoke, *revision, inserted)) return false;
    }
    return transaction.commit();
}

std::optional<KaraokeEntry> Storage::karaoke(std::int64_t id) {
    auto c = m_pool.lease();
    SqlRows rows;
    if (!c->run("SELECT " + std::string(kKaraokeColumns) + "WHERE id = ? AND removed = 0", {id},
                &rows) ||
        rows.empty())
        return std::nullopt;
    return karaokeFrom(rows).front();
}

std::vector<KaraokeEntry> Storage::karaokeOfSong(std::string_view songHash) {
    auto c = m_pool.lease();
    SqlRows rows;
    // At most 50, best net score (up minus down) first, newest first on ties.
    c->run("SELECT " + std::string(kKaraokeColumns) +
               "WHERE song_hash = ? AND removed = 0 "
               "ORDER BY votes_up - votes_down DESC, id DESC LIMIT 50",
           {std::string(songHash)}, &rows);
    return karaokeFrom(rows);
}

std::vector<KaraokeEntry> Storage::recentKaraoke(std::size_t limit) {
    auto c = m_pool.lease();
    SqlRows rows;
    c->run("SELECT " + std::string(kKaraokeColumns) + "WHERE removed = 0 ORDER BY id DESC LIMIT ?",
           {asCount(limit)}, &rows);
    return karaokeFrom(rows);
}

bool Storage::removeKaraoke(std::int64_t id) {
    auto c = m_pool.lease();
    SqlTransaction transaction(*c);
    SqlRows rows;
    if (!transaction.active() ||
        !c->run("UPDATE karaoke SET removed = 1 WHERE id = ? AND removed = 0 "
                "RETURNING index_record",
                {id}, &rows) ||
        rows.empty())
        return false;
    const std::optional<std::int64_t> revision = bump(*c, "index");
    // The index row stays with a count that can reach 0, which indexChangesSince reports as
    // absent. A later add raises it from 0 to 1 through the upsert in insertKaraoke.
    return revision &&
           c->run(
               "UPDATE karaoke_index SET karaoke_count = karaoke_count - 1, revision = ? "
               "WHERE record = ?",
               {*revision, rows.text(0, 0)}) &&
           transaction.commit();
}

VoteResult Storage::vote(std::string_view voteKey, std::string_view source, std::string_view voter,
                         bool up) {
    auto c = m_pool.lease();
    SqlTransaction transaction(*c);
    SqlRows candidates;
    if (!transaction.active() ||
        !c->run("SELECT id, source FROM karaoke WHERE vote_key = ? AND removed = 0 ORDER BY id",
                {SqlBytes{std::string(voteKey)}}, &candidates))
        return VoteResult::Failed;
    if (candidates.empty()) return VoteResult::UnknownKaraoke;
    std::int64_t id = candidates.integer(0, 0);
    // Prefers the first candidate timed on the given source. With ids 7 on source A and 9 on B,
    // source B picks 9, and source C falls back to 7.
    for (std::size_t r = 0; r < candidates.size(); ++r)
        if (candidates.text(r, 1) == source) {
            id = candidates.integer(r, 0);
            break;
        }
    SqlRows inserted;
    // The key on karaoke and voter rejects a second vote by the same voter as Double.
    if (!c->run("INSERT INTO votes (karaoke_id, voter, up, created) VALUES (?, ?, ?, ?) "
                "ON CONFLICT (karaoke_id, voter) DO NOTHING RETURNING karaoke_id",
                {id, std::string(voter), std::int64_t{up ? 1 : 0}, now()}, &inserted))
        return VoteResult::Failed;
    if (inserted.empty()) return VoteResult::Double;
    const char* update = up ? "UPDATE karaoke SET votes_up = votes_up + 1 WHERE id = ?"
                            : "UPDATE karaoke SET votes_down = votes_down + 1 WHERE id = ?";
    // The tally is raised in the same transaction as the vote row, so the two always commit
    // together.
    if (!c->run(update, {id}) || !transaction.commit()) return VoteResult::Failed;
    return VoteResult::Counted;
}

std::optional<std::vector<IndexChange>> Storage::indexChangesSince(std::int64_t revision,
                                                                   std::int64_t& latest) {
    auto c = m_pool.lease();
    // The counter first: a change committed between the two reads is then
    // read now or next time, never skipped.
    SqlRows counter;
    if (!c->run("SELECT value FROM counters WHERE name = 'index'", {}, &counter) || counter.empty())
        return std::nullopt;
    SqlRows rows;
    // Reports each record's current state, not a log, so a record changed twice since revision
    // appears once. A caller passes latest back as revision next time.
    if (!c->run("SELECT record, karaoke_count FROM karaoke_index WHERE revision > ?", {revision},
                &rows))
        return std::nullopt;
    latest = counter.integer(0, 0);
    std::vector<IndexChange> changes;
    changes.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        changes.push_back({rows.text(r, 0), rows.integer(r, 1) > 0});
    return changes;
}

std::optional<std::int64_t> Storage::addFilter(const FilterEntry& f, bool accepted) {
    auto c = m_pool.lease();
    SqlTransaction transaction(*c);
    SqlRows rows;
    if (!transaction.active() ||
        !c->run("INSERT INTO filters (domain, start_marker, end_marker, page_url, submitted_by, "
                "accepted, created) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id",
                {f.domain, f.startMarker, f.endMarker, f.pageUrl, f.submittedBy,
                 std::int64_t{accepted ? 1 : 0}, now()},
                &rows) ||
        rows.empty() || (accepted && !markFiltersChanged(*c)) || !transaction.commit())
        return std::nullopt;
    return rows.integer(0, 0);
}

bool Storage::setFilterAccepted(std::int64_t id, bool accepted) {
    auto c = m_pool.lease();
    SqlTransaction transaction(*c);
    SqlRows rows;
    return transaction.active() &&
           c->run("UPDATE filters SET accepted = ? WHERE id = ? RETURNING id",
                  {std::int64_t{accepted ? 1 : 0}, id}, &rows) &&
           !rows.empty() && markFiltersChanged(*c) && transaction.commit();
}

bool Storage::removeFilter(std::int64_t id) {
    auto c = m_pool.lease();
    SqlTransaction transaction(*c);
    SqlRows rows;
    return transaction.active() &&
           c->run("DELETE FROM filters WHERE id = ? RETURNING id", {id}, &rows) && !rows.empty() &&
           markFiltersChanged(*c) && transaction.commit();
}

std::vector<FilterEntry> Storage::filters(std::optional<bool> accepted) {
    auto c = m_pool.lease();
    SqlRows rows;
    std::string sql =
        "SELECT id, domain, start_marker, end_marker, page_url, submitted_by, accepted, created "
        "FROM filters";
    std::vector<SqlValue> params;
    // With no value, filters are listed whatever their state.
    if (accepted) {
        sql += " WHERE accepted = ?";
        params.emplace_back(std::int64_t{*accepted ? 1 : 0});
    }
    // Ordered by id; a failed query gives an empty list.
    c->run(sql + " ORDER BY id", params, &rows);
    std::vector<FilterEntry> entries;
    for (std::size_t r = 0; r < rows.size(); ++r)
        entries.push_back({rows.integer(r, 0), rows.text(r, 1), rows.text(r, 2), rows.text(r, 3),
                           rows.text(r, 4), rows.text(r, 5), rows.integer(r, 6) != 0,
                           rows.integer(r, 7)});
    return entries;
}

bool Storage::addFilterReport(std::int64_t accountId, std::string_view site,
                              std::string_view pageUrl, std::string_view message) {
    auto c = m_pool.lease();
    // A single insert, so it needs no transaction.
    return c->run(
        "INSERT INTO filter_reports (account_id, site, page_url, message, created) "
        "VALUES (?, ?, ?, ?, ?)",
        {accountId, std::string(site), std::string(pageUrl), std::string(message), now()});
}

std::vector<FilterReport> Storage::filterReports(std::size_t limit) {
    auto c = m_pool.lease();
    SqlRows rows;
    // The join with accounts supplies the login, newest reports first.
    c->run(
        "SELECT r.id, a.login, r.site, r.page_url, r.message, r.created "
        "FROM filter_reports r JOIN accounts a ON a.id = r.account_id "
        "ORDER BY r.id DESC LIMIT ?",
        {asCount(limit)}, &rows);
    std::vector<FilterReport> reports;
    for (std::size_t r = 0; r < rows.size(); ++r)
        reports.push_back({rows.integer(r, 0), rows.text(r, 1), rows.text(r, 2), rows.text(r, 3),
                           rows.text(r, 4), rows.integer(r, 5)});
    return reports;
}

bool Storage::removeFilterReport(std::int64_t id) {
    auto c = m_pool.lease();
    SqlRows rows;
    // A hard delete; an unknown id gives false.
    return c->run("DELETE FROM filter_reports WHERE id = ? RETURNING id", {id}, &rows) &&
           !rows.empty();
}

}  // namespace cb
