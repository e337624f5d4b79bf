/*
 * Lends connections from a fixed free list in the order callers arrive, and takes each one back
 * when its Lease is destroyed.
 */
#include "server/connection_pool.h"

namespace cb {

ConnectionPool::ConnectionPool(std::vector<std::unique_ptr<SqlConnection>> connections)
    : m_free(std::move(connections)),
      m_engine(m_free.empty() ? SqlEngine::Sqlite : m_free.front()->engine()) {}

ConnectionPool::Lease ConnectionPool::lease() {
    std::unique_lock lock(m_mutex);
    const std::uint64_t ticket = m_nextTicket++;
    // Each caller draws a ticket. notify_all wakes every waiter, but only the one whose ticket
    // equals m_serving goes on, and only once a connection is free.
    m_returned.wait(lock, [&] { return ticket == m_serving && !m_free.empty(); });
    ++m_serving;
    std::unique_ptr<SqlConnection> connection = std::move(m_free.back());
    m_free.pop_back();
    const bool more = !m_free.empty();
    lock.unlock();
    // The next in line may take another free connection at once.
    if (more) m_returned.notify_all();
    return Lease(*this, std::move(connection));
}

void ConnectionPool::giveBack(std::unique_ptr<SqlConnection> connection) {
    {
        std::lock_guard lock(m_mutex);
        m_free.push_back(std::move(connection));
    }
    m_returned.notify_all();
}

}  // namespace cb
