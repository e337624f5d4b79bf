#pragma once
// Random secrets and keyed digests (libsodium), for what the service must be
// able to recognise without keeping it: a voter's network address.

#include <cstddef>
#include <string>
#include <string_view>

namespace cb {

// `bytes` random bytes as lower-case hexadecimal digits.
std::string randomHex(std::size_t bytes);
// A keyed BLAKE2b digest of `text` as 32 hexadecimal digits; the same key and
// text always give the same digest, and without the key it reveals nothing.
std::string keyedDigestHex(std::string_view key, std::string_view text);

}  // namespace cb
