/*
 * Implements the SQL connection interface over libpq. open connects, then sets the session's
 * encoding and string-literal handling. run rewrites "?" placeholders as numbered ones and sends
 * values as separate parameters. It also tracks whether a transaction is open from the BEGIN,
 * COMMIT and ROLLBACK statements it runs, and copies results into SqlRows, decoding BYTEA columns
 * from their hex text. Before each statement, ensureConnected tries one reset of a dropped
 * connection, but not while a transaction is open. Errors land in lastError with libpq's trailing
 * line break removed.
 */
#include "server/postgres_connection.h"

#include <libpq-fe.h>

#include <type_traits>

namespace cb {
namespace {

// The type given to binary parameters, and compared with each result column's type to choose which
// cells to decode.
constexpr Oid kByteaOid = 17;

// Returns -1 for any non-hex character, which decodeByteaHex treats as the end of the data.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// libpq's messages end in a line break.
std::string trimmedMessage(const char* message) {
    // A null message becomes "error", and trailing spaces are dropped along with line breaks.
    std::string text = message ? message : "error";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

// Each single quote flips the quoted flag, so a doubled quote inside a literal flips it twice and
// leaves it quoted. For example, "a = ? AND b = '?'" becomes "a = $1 AND b = '?'".
std::string numberPlaceholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int number = 0;
    bool quoted = false;
    for (const char c : sql) {
        if (c == '\'') quoted = !quoted;
        if (c == '?' && !quoted) {
            out += '$';
            out += std::to_string(++number);
        } else {
            out += c;
        }
    }
    return out;
}

std::string decodeByteaHex(std::string_view text) {
    // Text without the "\x" prefix comes back unchanged. Otherwise digit pairs are decoded until
    // the first non-hex character, and a lone final digit is not decoded. For example, "\x4142"
    // gives "AB".
    if (text.size() < 2 || text[0] != '\\' || text[1] != 'x') return std::string(text);
    std::string bytes;
    bytes.reserve((text.size() - 2) / 2);
    for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) break;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

std::unique_ptr<PostgresConnection> PostgresConnection::open(const std::string& url,
                                                             std::string& error) {
    PGconn* connection = PQconnectdb(url.c_str());
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        error = connection ? trimmedMessage(PQerrorMessage(connection)) : "out of memory";
        PQfinish(connection);
        return nullptr;
    }
    std::unique_ptr<PostgresConnection> result(new PostgresConnection(connection));
    // Several statements need runScript. If it fails, the unique_ptr's destructor closes the
    // half-made connection.
    if (!result->runScript("SET client_encoding = 'UTF8'; SET standard_conforming_strings = on;")) {
        error = result->lastError();
        return nullptr;
    }
    return result;
}

PostgresConnection::~PostgresConnection() { PQfinish(m_connection); }

bool PostgresConnection::ensureConnected() {
    if (PQstatus(m_connection) == CONNECTION_OK) return true;
    if (m_inTransaction) return false;  // the transaction is lost; the caller sees the error
    // PQreset reopens the connection with its original parameters; the status is read again
    // because the reset itself may fail.
    PQreset(m_connection);
    return PQstatus(m_connection) == CONNECTION_OK;
}

bool PostgresConnection::run(std::string_view sql, const std::vector<SqlValue>& params,
                             SqlRows* rows) {
    if (!ensureConnected()) {
        m_lastError = trimmedMessage(PQerrorMessage(m_connection));
        return false;
    }
    const std::string statement = numberPlaceholders(sql);
    // texts owns the decimal form of integer parameters, so their pointers in values stay valid
    // until PQexecParams. Strings point into params, and null parameters keep a null pointer,
    // which libpq sends as SQL NULL.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    std::vector<int> lengths(params.size(), 0);
    // Format 0 means text and type 0 lets the server infer the type; only SqlBytes switch to
    // binary, with an explicit length and the BYTEA type.
    std::vector<int> formats(params.size(), 0);
    std::vector<Oid> types(params.size(), 0);
    for (std::size_t i = 0; i < params.size(); ++i) {
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::int64_t>) {
                    texts[i] = std::to_string(value);
                    values[i] = texts[i].c_str();
                } else if constexpr (std::is_same_v<T, std::string>) {
                    values[i] = value.c_str();
                } else if constexpr (std::is_same_v<T, SqlBytes>) {
                    values[i] = value.bytes.data();
                    lengths[i] = static_cast<int>(value.bytes.size());
                    formats[i] = 1;
                    types[i] = kByteaOid;
                }
            },
            params[i]);
    }
    // The final 0 asks for results in text form, which is why BYTEA cells arrive hex-encoded.
    PGresult* result =
        PQexecParams(m_connection, statement.c_str(), static_cast<int>(params.size()), types.data(),
                     values.data(), lengths.data(), formats.data(), 0);
    // Clears the result on every return path below.
    struct Clear {
        PGresult* r;
        ~Clear() { PQclear(r); }
    } clear{result};
    const ExecStatusType status = PQresultStatus(result);
    // A COMMIT that fails still ends the transaction.
    if (statement == "COMMIT" || statement == "ROLLBACK") m_inTransaction = false;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        m_lastError = trimmedMessage(PQerrorMessage(m_connection));
        return false;
    }
    // Set only after BEGIN succeeds, so a failed BEGIN leaves reconnects allowed.
    if (statement.starts_with("BEGIN")) m_inTransaction = true;
    if (!rows) return true;
    const int count = PQntuples(result);
    const int columns = PQnfields(result);
    for (int r = 0; r < count; ++r) {
        SqlRows::Row row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            // NULL cells become nullopt, which stays distinct from empty text.
            if (PQgetisnull(result, r, c)) {
                row.emplace_back(std::nullopt);
                continue;
            }
            const std::string_view cell(PQgetvalue(result, r, c),
                                        static_cast<std::size_t>(PQgetlength(result, r, c)));
            // Cells are copied by their reported length, not up to the first NUL.
            row.emplace_back(PQftype(result, c) == kByteaOid ? decodeByteaHex(cell)
                                                             : std::string(cell));
        }
        rows->add(std::move(row));
    }
    return true;
}

bool PostgresConnection::runScript(std::string_view sql) {
    if (!ensureConnected()) {
        m_lastError = trimmedMessage(PQerrorMessage(m_connection));
        return false;
    }
    const std::string text(sql);
    // PQexec accepts several semicolon-separated statements; this path never updates the
    // transaction flag.
    PGresult* result = PQexec(m_connection, text.c_str());
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        m_lastError = trimmedMessage(PQerrorMessage(m_connection));
        return false;
    }
    return true;
}

// Going through run lets BEGIN set the transaction flag.
bool PostgresConnection::beginWrite() { return run("BEGIN", {}); }

}  // namespace cb
