/*
 * Produces random hexadecimal secrets and keyed BLAKE2b digests with libsodium; each function
 * calls sodium_init first and returns an empty string if it fails.
 */
#include "server/secrets.h"

#include <sodium.h>

#include <algorithm>
#include <vector>

namespace cb {
namespace {

std::string toHex(const unsigned char* data, std::size_t size) {
    // One extra byte holds the NUL that sodium_bin2hex writes, and it is removed afterwards, so 16
    // bytes give 32 digits.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), data, size);
    hex.pop_back();
    return hex;
}

}  // namespace

std::string randomHex(std::size_t bytes) {
    if (sodium_init() < 0) return {};
    std::vector<unsigned char> buffer(bytes);
    randombytes_buf(buffer.data(), buffer.size());
    return toHex(buffer.data(), buffer.size());
}

std::string keyedDigestHex(std::string_view key, std::string_view text) {
    if (sodium_init() < 0) return {};
    unsigned char digest[16];
    std::size_t keyLength = std::min<std::size_t>(key.size(), crypto_generichash_KEYBYTES_MAX);
    // A key longer than libsodium's maximum is cut to that maximum, while one shorter than the
    // minimum is not used at all and the digest is unkeyed.
    if (keyLength < crypto_generichash_KEYBYTES_MIN) keyLength = 0;  // too short to be a key
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), reinterpret_cast<const unsigned char*>(key.data()), keyLength);
    return toHex(digest, sizeof digest);
}

}  // namespace cb
