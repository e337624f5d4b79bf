/*
 * Hashes and checks account passwords with libsodium's argon2id, and limits how many hashes run at
 * once across the process. Both hash and verify first make sure libsodium initialised once and
 * refuse over-long passwords. Only then do they take a GatePass, whose constructor blocks on the
 * one shared HashGate until fewer hashes are running than this hasher's limit, and whose
 * destructor frees the slot. Hashers with different limits share one running count, and each waits
 * against its own limit.
 */
#include "server/passwords.h"

#include <sodium.h>

#include <condition_variable>
#include <mutex>

namespace cb {
namespace {

// One gate for every hasher of the process: memory is the process's.
class HashGate {
public:
    // Blocks until the process-wide running count is below this caller's limit, then claims a
    // slot. With a limit of 2 and two hashes running, a third caller sleeps until one of them
    // leaves.
    void enter(std::size_t limit) {
        std::unique_lock lock(m_mutex);
        m_free.wait(lock, [&] { return m_running < limit; });
        ++m_running;
    }
    void leave() {
        {
            std::lock_guard lock(m_mutex);
            --m_running;
        }
        // Wakes one waiter after the lock is released; that waiter rechecks its own limit before
        // it claims the slot.
        m_free.notify_one();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_free;
    std::size_t m_running = 0;
};

HashGate& gate() {
    // A function-local static, constructed once on first use, so every hasher in the process
    // shares this gate.
    static HashGate instance;
    return instance;
}

struct GatePass {
    // Held only around the libsodium call, and released by the destructor on every return path,
    // including the failing one.
    explicit GatePass(std::size_t limit) { gate().enter(limit); }
    ~GatePass() { gate().leave(); }
    GatePass(const GatePass&) = delete;
    GatePass& operator=(const GatePass&) = delete;
};

bool sodiumReady() {
    // sodium_init runs once per process and its result is cached, so a failed init makes every
    // later hash and verify fail without a retry.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

// A limit of zero is raised to one, because the gate's wait could never succeed with a limit of
// zero.
PasswordHasher::PasswordHasher(HashCost cost, std::size_t concurrent)
    : m_cost(cost), m_concurrent(concurrent == 0 ? 1 : concurrent) {}

std::optional<std::string> PasswordHasher::hash(std::string_view password) const {
    if (!sodiumReady() || password.size() > kMaxPasswordLength) return std::nullopt;
    const bool minimal = m_cost == HashCost::Minimal;
    char out[crypto_pwhash_STRBYTES];
    // The gate is entered only after the cheap checks, so refused input never waits for a slot.
    GatePass pass(m_concurrent);
    if (crypto_pwhash_str_alg(
            out, password.data(), password.size(),
            minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
            minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE,
            crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    // libsodium NUL-terminates the hash text, so the string ends there rather than spanning the
    // whole buffer.
    return std::string(out);
}

bool PasswordHasher::verify(std::string_view password, std::string_view hash) const {
    if (!sodiumReady() || password.size() > kMaxPasswordLength ||
        hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    // The hash text must end in NUL for libsodium.
    char stored[crypto_pwhash_STRBYTES] = {};
    // copy writes no NUL, so the zero-filled buffer supplies the terminator; the size check above
    // leaves at least one zero byte after the text.
    hash.copy(stored, hash.size());
    GatePass pass(m_concurrent);
    return crypto_pwhash_str_verify(stored, password.data(), password.size()) == 0;
}

}  // namespace cb
