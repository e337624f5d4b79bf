#pragma once
// Databases for the service's tests: a fresh SQLite file, or a fresh database
// on a throwaway PostgreSQL server that the first test needing one starts on
// 127.0.0.1 and the test program stops at its end.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "temp_folder.h"

namespace cb::test {

enum class Engine { Sqlite, Postgres };

// A port on 127.0.0.1 that was free a moment ago.
int freeLoopbackPort();

// "Sqlite" or "Postgres": parameter names of the tests run on both.
std::string engineName(const testing::TestParamInfo<Engine>& info);

// One empty database for one test.
class TestDatabase {
public:
    explicit TestDatabase(Engine engine);
    // The address to open it with; empty when it is not available.
    const std::string& url() const { return m_url; }
    // Why not: PostgreSQL is not installed (a skip) ...
    const std::string& skipReason() const { return m_skipReason; }
    // ... or it would not start (a failure).
    const std::string& error() const { return m_error; }

private:
    TempFolder m_folder;
    std::string m_url;
    std::string m_skipReason;
    std::string m_error;
};

// Skips the test when PostgreSQL is missing and fails it when the database
// could not be made; use in SetUp (or a test body) before the database.
#define CB_REQUIRE_DATABASE(database)                                                  \
    do {                                                                               \
        if (!(database).skipReason().empty()) GTEST_SKIP() << (database).skipReason(); \
        ASSERT_TRUE((database).error().empty()) << (database).error();                 \
    } while (false)

}  // namespace cb::test
