#pragma once
// The engine for larger installations: a libpq connection to PostgreSQL.
// "?" placeholders become "$1", "$2" ...; bytes travel as binary BYTEA.

#include <memory>
#include <string>

#include "server/sql_connection.h"

struct pg_conn;

namespace cb {

class PostgresConnection : public SqlConnection {
public:
    // `url`: a postgresql:// connection address. nullptr when the server cannot
    // be reached; the reason in `error` (never the address, which may hold a
    // password).
    static std::unique_ptr<PostgresConnection> open(const std::string& url, std::string& error);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    SqlEngine engine() const override { return SqlEngine::Postgres; }
    bool run(std::string_view sql, const std::vector<SqlValue>& params,
             SqlRows* rows = nullptr) override;
    bool runScript(std::string_view sql) override;
    bool beginWrite() override;

private:
    explicit PostgresConnection(pg_conn* connection) : m_connection(connection) {}
    // A dropped connection (a restarted server) is opened again once.
    bool ensureConnected();

    pg_conn* m_connection = nullptr;
    bool m_inTransaction = false;
};

// "?" placeholders outside quoted literals become "$1", "$2" ...
std::string numberPlaceholders(std::string_view sql);
// BYTEA in text form ("\x" and hexadecimal digits) back to bytes.
std::string decodeByteaHex(std::string_view text);

}  // namespace cb
