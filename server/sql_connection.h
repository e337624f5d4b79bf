#pragma once
// One database connection behind a small interface, so the storage speaks the
// same SQL to SQLite and PostgreSQL. Statements are always parameterised:
// SQL text is written with "?" placeholders and values travel separately.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cb {

// Bytes that are not text (karaoke records): a BLOB or a BYTEA.
struct SqlBytes {
    std::string bytes;
};
using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string, SqlBytes>;

// Rows of cells in text form (numbers as decimal text, bytes as they are);
// nullopt for NULL.
class SqlRows {
public:
    using Row = std::vector<std::optional<std::string>>;
    void add(Row row) { m_rows.push_back(std::move(row)); }
    std::size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    std::string text(std::size_t row, std::size_t column) const;
    std::int64_t integer(std::size_t row, std::size_t column) const;
    bool isNull(std::size_t row, std::size_t column) const;

private:
    std::vector<Row> m_rows;
};

enum class SqlEngine { Sqlite, Postgres };

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual SqlEngine engine() const = 0;
    // Runs one statement; rows (when given) receive what it returns. False on
    // any error, with the reason in lastError().
    virtual bool run(std::string_view sql, const std::vector<SqlValue>& params,
                     SqlRows* rows = nullptr) = 0;
    // Several statements without parameters (schema steps).
    virtual bool runScript(std::string_view sql) = 0;
    // Starts a transaction that will write: SQLite takes its write lock at once,
    // so two writers never deadlock upgrading from a read.
    virtual bool beginWrite() = 0;
    const std::string& lastError() const { return m_lastError; }

protected:
    std::string m_lastError;
};

// Commits on commit(), rolls back when left without it.
class SqlTransaction {
public:
    explicit SqlTransaction(SqlConnection& connection);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;
    bool active() const { return m_active; }
    bool commit();

private:
    SqlConnection& m_connection;
    bool m_active = false;
};

}  // namespace cb
