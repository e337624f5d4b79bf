#pragma once
// The embedded engine: one SQLite file in WAL mode, so readers on other
// connections go on while one writer commits.

#include <memory>
#include <string>

#include "server/sql_connection.h"

struct sqlite3;

namespace cb {

class SqliteConnection : public SqlConnection {
public:
    // nullptr when the file cannot be opened or set up; the reason in `error`.
    static std::unique_ptr<SqliteConnection> open(const std::string& path, std::string& error);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    SqlEngine engine() const override { return SqlEngine::Sqlite; }
    bool run(std::string_view sql, const std::vector<SqlValue>& params,
             SqlRows* rows = nullptr) override;
    bool runScript(std::string_view sql) override;
    bool beginWrite() override;

private:
    explicit SqliteConnection(sqlite3* db) : m_db(db) {}
    bool fail();

    sqlite3* m_db = nullptr;
};

}  // namespace cb
