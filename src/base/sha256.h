#pragma once
// SHA-256 (FIPS 180-4), for the lyrics API's proof of work. The state can be
// copied, so a fixed prefix is hashed once and each try only adds its nonce.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
public:
    Sha256();
    void update(std::string_view data);
    // The digest of everything added; the object is not to be used afterwards.
    Sha256Digest finish();

private:
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> m_state;
    std::array<std::uint8_t, 64> m_buffer{};
    std::size_t m_buffered = 0;
    std::uint64_t m_length = 0;  // bytes added
};

Sha256Digest sha256Digest(std::string_view data);
// The digest as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view data);
std::string hexOf(const Sha256Digest& digest);

}  // namespace cb
