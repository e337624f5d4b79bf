#include "server/sqlite_connection.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>
#include <type_traits>

namespace cb {

std::unique_ptr<SqliteConnection> SqliteConnection::open(const std::string& path,
                                                         std::string& error) {
    sqlite3* db = nullptr;
    // CREATE makes the file when it is missing. NOMUTEX drops SQLite's own locking of the handle,
    // so two threads must never use one connection at the same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still returns a handle carrying the message; it is null only when
        // even that allocation failed.
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    // Wrapped before any setup, so each failure return below closes the handle through the
    // destructor.
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db));
    // Writers wait for each other instead of failing at once.
    sqlite3_busy_timeout(db, 10000);
    // WAL is kept in the file. Turning it on needs the file to itself, and
    // SQLite does not wait for that: a second process opening a new file at
    // the same moment tries again.
    bool wal = false;
    // Up to 200 tries with a 25 ms pause after each failure, about 5 seconds in all.
    for (int attempt = 0; attempt < 200 && !wal; ++attempt) {
        SqlRows mode;
        wal = connection->run("PRAGMA journal_mode=WAL", {}, &mode) && mode.text(0, 0) == "wal";
        if (!wal) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (!wal) {
        error = "the database cannot use write-ahead logging here: " + path;
        return nullptr;
    }
    // NORMAL is safe with WAL: a power cut may lose the last commits, never the file.
    if (!connection->runScript("PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;")) {
        error = connection->lastError();
        return nullptr;
    }
    return connection;
}

// close_v2 closes at once when no statement is left open.
SqliteConnection::~SqliteConnection() { sqlite3_close_v2(m_db); }

bool SqliteConnection::fail() {
    m_lastError = sqlite3_errmsg(m_db);
    return false;
}

bool SqliteConnection::run(std::string_view sql, const std::vector<SqlValue>& params,
                           SqlRows* rows) {
    sqlite3_stmt* statement = nullptr;
    // Only the first statement in sql is prepared, since the tail pointer is unused; several
    // statements go through runScript.
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK)
        return fail();
    // Finalizes the statement on every return path once prepare has succeeded.
    struct Finalizer {
        sqlite3_stmt* s;
        ~Finalizer() { sqlite3_finalize(s); }
    } finalizer{statement};

    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite counts parameters from 1, so params[0] fills the first ?.
        const int slot = static_cast<int>(i + 1);
        const int status = std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::nullptr_t>) {
                    return sqlite3_bind_null(statement, slot);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    return sqlite3_bind_int64(statement, slot, value);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns.
                    return sqlite3_bind_text64(statement, slot, value.data(), value.size(),
                                               SQLITE_TRANSIENT, SQLITE_UTF8);
                } else {
                    return sqlite3_bind_blob64(statement, slot, value.bytes.data(),
                                               value.bytes.size(), SQLITE_TRANSIENT);
                }
            },
            params[i]);
        if (status != SQLITE_OK) return fail();
    }

    for (;;) {
        const int step = sqlite3_step(statement);
        // Any other code, such as BUSY after the timeout or a constraint error, ends the call as a
        // failure.
        if (step == SQLITE_DONE) return true;
        if (step != SQLITE_ROW) return fail();
        // Without rows the statement is still stepped to the end, so writes with RETURNING
        // complete.
        if (!rows) continue;
        const int columns = sqlite3_column_count(statement);
        SqlRows::Row row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                row.emplace_back(std::nullopt);
                continue;
            }
            // Blob first, then its size, as SQLite asks: the size call may convert.
            const void* data = sqlite3_column_blob(statement, c);
            const int size = sqlite3_column_bytes(statement, c);
            // Non-null cells are all kept as bytes: an integer arrives as its decimal text, 42 as
            // "42". An empty blob may give a null pointer, hence the guard.
            row.emplace_back(std::string(static_cast<const char*>(data), data ? size : 0));
        }
        rows->add(std::move(row));
    }
}

bool SqliteConnection::runScript(std::string_view sql) {
    // sqlite3_exec needs a NUL-terminated string, which a string_view does not promise. It runs
    // each statement in turn and stops at the first error.
    const std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        m_lastError = message ? message : "error";
        sqlite3_free(message);
        return false;
    }
    return true;
}

// IMMEDIATE takes the write lock at the start, so a second writer waits on the busy timeout here
// instead of failing at its first write.
bool SqliteConnection::beginWrite() { return run("BEGIN IMMEDIATE", {}); }

}  // namespace cb
