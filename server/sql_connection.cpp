/*
 * Reads cells out of SqlRows and ties a write transaction to a scope. Out-of-range and NULL cells
 * both read as empty text, 0 and null.
 */
#include "server/sql_connection.h"

#include <charconv>

namespace cb {

std::string SqlRows::text(std::size_t row, std::size_t column) const {
    if (row >= m_rows.size() || column >= m_rows[row].size() || !m_rows[row][column]) return {};
    return *m_rows[row][column];
}

std::int64_t SqlRows::integer(std::size_t row, std::size_t column) const {
    const std::string value = text(row, column);
    std::int64_t number = 0;
    // Text that does not start with a number reads as 0, and parsing stops at the first non-digit.
    std::from_chars(value.data(), value.data() + value.size(), number);
    return number;
}

bool SqlRows::isNull(std::size_t row, std::size_t column) const {
    return row >= m_rows.size() || column >= m_rows[row].size() || !m_rows[row][column];
}

SqlTransaction::SqlTransaction(SqlConnection& connection) : m_connection(connection) {
    // m_active records whether BEGIN succeeded, so a failed start never commits or rolls back.
    m_active = m_connection.beginWrite();
}

SqlTransaction::~SqlTransaction() {
    if (m_active) m_connection.run("ROLLBACK", {});
}

bool SqlTransaction::commit() {
    if (!m_active) return false;
    // Cleared before COMMIT runs, so the destructor sends no ROLLBACK even if COMMIT fails.
    m_active = false;
    return m_connection.run("COMMIT", {});
}

}  // namespace cb
