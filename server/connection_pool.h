#pragma once
// A fixed set of connections shared by the request threads: a thread leases
// one, uses it alone, and gives it back when the lease ends.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "server/sql_connection.h"

namespace cb {

class ConnectionPool {
public:
    explicit ConnectionPool(std::vector<std::unique_ptr<SqlConnection>> connections);
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> connection)
            : m_pool(pool), m_connection(std::move(connection)) {}
        ~Lease() { m_pool.giveBack(std::move(m_connection)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        SqlConnection& operator*() const { return *m_connection; }
        SqlConnection* operator->() const { return m_connection.get(); }

    private:
        ConnectionPool& m_pool;
        std::unique_ptr<SqlConnection> m_connection;
    };

    // Waits until a connection is free; waiting threads are served in the
    // order they came, so none waits behind a stream of later ones.
    Lease lease();
    SqlEngine engine() const { return m_engine; }

private:
    void giveBack(std::unique_ptr<SqlConnection> connection);

    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::vector<std::unique_ptr<SqlConnection>> m_free;
    std::uint64_t m_nextTicket = 0;
    std::uint64_t m_serving = 0;
    SqlEngine m_engine;
};

}  // namespace cb
