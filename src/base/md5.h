#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

// MD5 digest (RFC 1321) of the bytes of `data`.
std::array<std::uint8_t, 16> md5Digest(std::string_view data);
// The digest as 32 lower-case hexadecimal digits.
std::string md5Hex(std::string_view data);

}  // namespace cb
