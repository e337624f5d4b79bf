#pragma once
// The publish challenge's proof of work: a nonce whose SHA-256 of prefix +
// nonce, read as a big-endian number, is at most the target. The search runs
// on a worker thread; the program asks it how far it got from its own timer
// and takes the answer when it is there, so nothing waits for it.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/sha256.h"

namespace cb {

// The digest is at most the target (64 hexadecimal digits); false for a target
// that is not 64 hexadecimal digits.
bool meetsTarget(const Sha256Digest& digest, std::string_view targetHex);
// The nonce as the API takes it back ("prefix:nonce" in the publish token).
bool solvesChallenge(std::string_view prefix, std::string_view nonce, std::string_view targetHex);
// The expected number of tries for a target: 2^256 / (target + 1), capped.
double expectedTries(std::string_view targetHex);

// Tries nonces from `first` on, `count` of them; the first that solves, or nullopt.
std::optional<std::uint64_t> solveRange(std::string_view prefix, std::string_view targetHex,
                                        std::uint64_t first, std::uint64_t count);

class ProofOfWork {
public:
    ProofOfWork() = default;
    ProofOfWork(const ProofOfWork&) = delete;
    ProofOfWork& operator=(const ProofOfWork&) = delete;
    // Stops and joins the worker.
    ~ProofOfWork() { cancel(); }

    // Starts the search on a worker thread, ending one still running.
    void start(std::string prefix, std::string targetHex);
    // Ends the search; no answer comes from it afterwards.
    void cancel();
    bool running() const { return m_thread.joinable() && !m_finished.load(); }
    // The nonce once found (the worker has then ended); nullopt before.
    std::optional<std::string> answer();
    std::uint64_t tries() const { return m_tries.load(); }
    // Tries made against those expected, 0..0.99 (the search may take longer
    // than expected: it never shows done before it is).
    double progress() const;

private:
    void run(const std::string& prefix, const std::string& target);

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<std::uint64_t> m_tries{0};
    double m_expected = 1;
    std::mutex m_mutex;
    std::optional<std::string> m_answer;
};

}  // namespace cb
