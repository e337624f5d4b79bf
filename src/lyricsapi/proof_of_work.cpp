/*
 * Searches decimal nonces for one whose SHA-256 over prefix then nonce is at most a 256-bit
 * target. solveRange tries a block of nonces from a hash state already fed the prefix.
 * ProofOfWork::run calls it block by block on a worker thread, checks m_stop between blocks,
 * counts m_tries and stores the found nonce under m_mutex for answer() to take.
 */
#include "lyricsapi/proof_of_work.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace cb {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    return -1;
}

bool isTarget(std::string_view targetHex) {
    return targetHex.size() == 64 &&
           std::all_of(targetHex.begin(), targetHex.end(), [](char c) { return hexValue(c) >= 0; });
}

// Tries between two looks at the stop flag.
constexpr std::uint64_t kSlice = 4096;

}  // namespace

bool meetsTarget(const Sha256Digest& digest, std::string_view targetHex) {
    if (!isTarget(targetHex)) return false;
    for (std::size_t i = 0; i < digest.size(); ++i) {
        // Bytes are compared most significant first; the first differing byte decides, and a
        // digest equal throughout meets the target.
        const int target = hexValue(targetHex[i * 2]) * 16 + hexValue(targetHex[i * 2 + 1]);
        if (digest[i] != target) return digest[i] < target;
    }
    return true;
}

bool solvesChallenge(std::string_view prefix, std::string_view nonce, std::string_view targetHex) {
    Sha256 hash;
    hash.update(prefix);
    hash.update(nonce);
    return meetsTarget(hash.finish(), targetHex);
}

double expectedTries(std::string_view targetHex) {
    if (!isTarget(targetHex)) return 1;
    // The leading 13 digits carry all the precision a double has.
    double target = 0;
    // Example: a target starting "0000fffffffff" reads as 16^9 - 1, so the result is 16^13 / 16^9
    // = 65536 tries.
    for (std::size_t i = 0; i < 13; ++i) target = target * 16 + hexValue(targetHex[i]);
    const double space = std::pow(16.0, 13);
    // max keeps the estimate at one try or more for a target near all f's.
    return std::max(1.0, space / (target + 1));
}

std::optional<std::uint64_t> solveRange(std::string_view prefix, std::string_view targetHex,
                                        std::uint64_t first, std::uint64_t count) {
    if (!isTarget(targetHex)) return std::nullopt;
    Sha256 start;
    start.update(prefix);
    // Written as a difference, so the count stays right even if nonce wraps past the uint64
    // maximum.
    for (std::uint64_t nonce = first; nonce - first < count; ++nonce) {
        // Copying the prefix-fed state avoids hashing the prefix again for each nonce.
        Sha256 hash = start;
        hash.update(std::to_string(nonce));
        if (meetsTarget(hash.finish(), targetHex)) return nonce;
    }
    return std::nullopt;
}

void ProofOfWork::start(std::string prefix, std::string targetHex) {
    cancel();
    // Reset only after cancel() has joined the previous worker, so that worker cannot change them.
    m_stop = false;
    m_finished = false;
    m_tries = 0;
    m_expected = expectedTries(targetHex);
    {
        std::lock_guard lock(m_mutex);
        m_answer.reset();
    }
    m_thread = std::thread(
        [this, prefix = std::move(prefix), target = std::move(targetHex)] { run(prefix, target); });
}

void ProofOfWork::cancel() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard lock(m_mutex);
    m_answer.reset();
}

std::optional<std::string> ProofOfWork::answer() {
    std::lock_guard lock(m_mutex);
    return m_answer;
}

double ProofOfWork::progress() const {
    return std::min(0.99, static_cast<double>(m_tries.load()) / m_expected);
}

void ProofOfWork::run(const std::string& prefix, const std::string& target) {
    if (!isTarget(target)) {
        m_finished = true;
        return;
    }
    for (std::uint64_t first = 0; !m_stop.load(); first += kSlice) {
        const std::optional<std::uint64_t> nonce = solveRange(prefix, target, first, kSlice);
        // Counts the whole slice even when the answer came early in it.
        m_tries += kSlice;
        if (nonce) {
            std::lock_guard lock(m_mutex);
            m_answer = std::to_string(*nonce);
            break;
        }
    }
    m_finished = true;
}

}  // namespace cb
