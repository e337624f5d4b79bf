#pragma once
// Account passwords are kept only as argon2id hashes (libsodium's
// crypto_pwhash_str, salt and cost inside the hash text) and checked with
// crypto_pwhash_str_verify, which compares in constant time.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cb {

enum class HashCost {
    Interactive,  // libsodium's cost for online logins: the service's default
    Minimal,      // the lowest cost libsodium allows: tests and benchmarks only
};

class PasswordHasher {
public:
    // `concurrent`: how many hashes may run at once; each takes the cost's
    // memory (64 MiB for Interactive), so this bounds the service's memory.
    explicit PasswordHasher(HashCost cost = HashCost::Interactive, std::size_t concurrent = 2);

    // nullopt when libsodium fails (out of memory).
    std::optional<std::string> hash(std::string_view password) const;
    // A hash of any cost verifies, so a cost change needs no rehash of old accounts.
    bool verify(std::string_view password, std::string_view hash) const;

private:
    HashCost m_cost;
    std::size_t m_concurrent;
};

// Passwords longer than this are refused before hashing.
inline constexpr std::size_t kMaxPasswordLength = 256;

}  // namespace cb
