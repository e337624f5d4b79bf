// The storage on both engines: the schema steps, bytes kept exactly, and
// writers at once.

#include "server/storage.h"

#include <gtest/gtest.h>

#include <thread>

#include "server/postgres_connection.h"
#include "server/schema.h"
#include "server/sqlite_connection.h"
#include "test_databases.h"

namespace cb::test {
namespace {

// Runs every test once per engine. SetUp makes a fresh database and skips or fails the test before
// its body when that database is unavailable, so each test starts from an empty one.
class StorageOnEngine : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        m_database = std::make_unique<TestDatabase>(GetParam());
        CB_REQUIRE_DATABASE(*m_database);
    }
    // Opens the Storage under test from the same URL the service uses, with a pool of
    // `connections`. A failed open records the error but still returns null, so callers assert on
    // the result before using it.
    std::unique_ptr<Storage> open(std::size_t connections = 2) {
        std::string error;
        auto storage = Storage::open(m_database->url(), connections, error);
        EXPECT_TRUE(storage) << error;
        return storage;
    }
    // A raw connection that goes around Storage, for reading or altering the schema table
    // directly. A SQLite URL is "sqlite:" followed by a path, so substr(7) drops those seven
    // characters and leaves the file path.
    std::unique_ptr<SqlConnection> connect() {
        std::string error;
        std::unique_ptr<SqlConnection> connection;
        if (GetParam() == Engine::Sqlite)
            connection = SqliteConnection::open(m_database->url().substr(7), error);
        else
            connection = PostgresConnection::open(m_database->url(), error);
        EXPECT_TRUE(connection) << error;
        return connection;
    }
    std::unique_ptr<TestDatabase> m_database;
};

// The song hash and index record both follow from the song name. The index record ends with two
// copies of the name's last character, so "song0" to "song3" give four distinct records, and two
// karaoke of one song share a record.
NewKaraoke karaokeOf(std::int64_t account, const std::string& song, const std::string& records) {
    NewKaraoke k;
    k.accountId = account;
    k.artist = "artist";
    k.song = song;
    k.songHash = "hash-" + song;
    k.indexRecord = "00000000" + std::string(2, song.back());
    k.records = records;
    k.seconds = 200;
    k.author = "anonymous";
    k.safe = true;
    return k;
}

// A second open must not reapply any step. COUNT equal to MAX shows one row for each version up to
// the latest, with none repeated. A row one past the latest then makes the database look newer
// than this code, and opening must fail with "newer" in the error.
TEST_P(StorageOnEngine, SchemaStepsRunOnceAndANewerDatabaseIsRefused) {
    ASSERT_TRUE(open());
    ASSERT_TRUE(open());  // a second opening finds the steps done
    auto connection = connect();
    SqlRows rows;
    ASSERT_TRUE(connection->run("SELECT COUNT(*), MAX(version) FROM schema_version", {}, &rows));
    EXPECT_EQ(rows.integer(0, 0), latestSchemaVersion());
    EXPECT_EQ(rows.integer(0, 1), latestSchemaVersion());

    ASSERT_TRUE(connection->run("INSERT INTO schema_version (version) VALUES (?)",
                                {std::int64_t{latestSchemaVersion() + 1}}));
    std::string error;
    EXPECT_FALSE(Storage::open(m_database->url(), 1, error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

// Four threads open the same fresh database at once. Each thread overwrites its own error slot
// with "opened" on success, so the vector comparison shows that every open succeeded. The row
// count then shows the schema steps were not applied twice.
TEST_P(StorageOnEngine, SeveralProcessesOpeningAtOnceMakeTheSchemaOnce) {
    std::vector<std::thread> openers;
    std::vector<std::string> errors(4);
    for (std::size_t i = 0; i < errors.size(); ++i)
        openers.emplace_back([&, i] {
            if (Storage::open(m_database->url(), 1, errors[i])) errors[i] = "opened";
        });
    for (std::thread& t : openers) t.join();
    EXPECT_EQ(errors, std::vector<std::string>(4, "opened"));
    SqlRows rows;
    ASSERT_TRUE(connect()->run("SELECT COUNT(*) FROM schema_version", {}, &rows));
    EXPECT_EQ(rows.integer(0, 0), latestSchemaVersion());
}

// Lookup folds only ASCII letters. "ÜNïCODE" differs from the stored login only in N and C, so it
// matches. "ünïcode" differs in a non-ASCII letter and is not found. The records then hold all 256
// byte values, NUL included, and must come back byte for byte.
TEST_P(StorageOnEngine, BytesAndTextComeBackExactly) {
    auto storage = open();
    ASSERT_EQ(storage->createAccount("Ünïcode", "hash"), AddResult::Added);
    // Logins match without regard to ASCII case only.
    const auto account = storage->account("ÜNïCODE");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->login, "Ünïcode");
    EXPECT_FALSE(storage->account("ünïcode"));

    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    ASSERT_EQ(storage->addKaraoke(karaokeOf(account->id, "s1", everyByte)), AddResult::Added);
    const std::vector<KaraokeEntry> stored = storage->karaokeOfSong("hash-s1");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].records, everyByte);
    // Votes find it by its first 30 bytes.
    EXPECT_EQ(storage->vote(everyByte.substr(0, 30), "", "v1", true), VoteResult::Counted);
}

// The index revision is read before any writer starts. Each writer posts songs i % 4, so all four
// songs get posts. Records differ for every writer and i, so no add is refused as Double, and
// exactly 100 adds are expected.
TEST_P(StorageOnEngine, WritersAtOnceAllLandAndTheIndexCountsThem) {
    auto storage = open(4);
    const auto anonymous = storage->createAccount("anonymous", "hash");
    ASSERT_EQ(anonymous, AddResult::Added);
    const std::int64_t account = storage->account("anonymous")->id;
    std::int64_t revision = 0;
    ASSERT_TRUE(storage->indexChangesSince(0, revision));

    constexpr int kWriters = 4;
    constexpr int kEach = 25;
    std::vector<std::thread> writers;
    std::atomic<int> added = 0;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i) {
                // Four songs, each posted by every writer with its own records.
                const std::string song = "song" + std::to_string(i % 4);
                // For example, writer 1 at i = 7 posts "@BWa7" for "song3".
                const std::string records =
                    "@" + std::string(1, static_cast<char>('A' + w)) + "Wa" + std::to_string(i);
                if (storage->addKaraoke(karaokeOf(account, song, records)) == AddResult::Added)
                    ++added;
            }
        });
    for (std::thread& t : writers) t.join();
    EXPECT_EQ(added, kWriters * kEach);

    std::int64_t latest = 0;
    const auto changes = storage->indexChangesSince(revision, latest);
    ASSERT_TRUE(changes);
    // Expects each added karaoke to move the index revision forward by exactly one: 4 writers × 25
    // = 100.
    EXPECT_EQ(latest, revision + kWriters * kEach);
    std::set<std::string> present;
    for (const IndexChange& change : *changes)
        if (change.present) present.insert(change.recordHex);
    EXPECT_EQ(present.size(), 4u);
    // Nothing changed since: nothing comes back.
    std::int64_t again = 0;
    // Asking from the latest revision returns an empty list and leaves the reported revision
    // unchanged.
    EXPECT_TRUE(storage->indexChangesSince(latest, again)->empty());
    EXPECT_EQ(again, latest);
}

// Two distinct karaoke of "s1" share one index record, and a repeat of "@BWa" is refused as
// Double. The record stays present while one karaoke remains. It is reported absent once the last
// one goes, and each time the changes since 0 hold one entry for it.
TEST_P(StorageOnEngine, ASongLeavesTheIndexWithItsLastKaraoke) {
    auto storage = open();
    ASSERT_EQ(storage->createAccount("anonymous", "hash"), AddResult::Added);
    const std::int64_t account = storage->account("anonymous")->id;
    ASSERT_EQ(storage->addKaraoke(karaokeOf(account, "s1", "@AWa")), AddResult::Added);
    ASSERT_EQ(storage->addKaraoke(karaokeOf(account, "s1", "@BWa")), AddResult::Added);
    EXPECT_EQ(storage->addKaraoke(karaokeOf(account, "s1", "@BWa")), AddResult::Double);
    std::int64_t revision = 0;
    const auto ids = storage->karaokeOfSong("hash-s1");
    ASSERT_EQ(ids.size(), 2u);

    ASSERT_TRUE(storage->removeKaraoke(ids[0].id));
    // Removing an id that is already removed reports false rather than succeeding.
    EXPECT_FALSE(storage->removeKaraoke(ids[0].id));  // gone already
    auto changes = storage->indexChangesSince(0, revision);
    ASSERT_EQ(changes->size(), 1u);
    EXPECT_TRUE((*changes)[0].present);

    ASSERT_TRUE(storage->removeKaraoke(ids[1].id));
    changes = storage->indexChangesSince(0, revision);
    ASSERT_EQ(changes->size(), 1u);
    EXPECT_FALSE((*changes)[0].present);
}

}  // namespace

// engineName adds "/Sqlite" or "/Postgres" to each instantiated test's name.
INSTANTIATE_TEST_SUITE_P(Engines, StorageOnEngine,
                         testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace cb::test
