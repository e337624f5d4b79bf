#include "base/filters_codec.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <random>
#include <vector>

#include "base/strings.h"
#include "base/utf8.h"

namespace cb {

std::string descrambleFilters(std::string_view fileBytes) {
    const std::string text = replaceAll(fileBytes, "\r\n", "");
    const std::size_t length = text.size();
    constexpr std::size_t kStride = kFilterBlockLength + 1;  // key character + data

    // A file too short to reach every key position has a shorter key, which
    // cycles over the characters present (the scrambler writes short lists so).
    std::string key;
    for (std::size_t i = 0; i < kFilterKeyLength; ++i)
        if (kStride * i < length) key += text[kStride * i];

    std::string data;
    data.reserve(std::min(length, kMaxFilterDataLength));
    for (std::size_t i = 0; i < kFilterKeyLength; ++i) {
        const std::size_t from = kStride * i + 1;
        if (from < length) data.append(text, from, kFilterBlockLength);
    }
    for (std::size_t j = kFilterKeyLength; j < kFilterBlockCount; ++j) {
        const std::size_t from = kFilterBlockLength * j + kFilterKeyLength;
        if (from < length) data.append(text, from, kFilterBlockLength);
        if (kFilterBlockLength * j + kStride + 1 >= length) break;
    }

    for (std::size_t n = 0; n < data.size(); ++n) {
        int value = static_cast<unsigned char>(data[n]) -
                    static_cast<unsigned char>(key[n % key.size()]) + 'a';
        if (value < 0) value += 255;
        // Above 255 only in files the scrambler never writes: wrap the same way.
        if (value > 255) value -= 255;
        data[n] = static_cast<char>(value);
    }
    return data;
}

std::vector<std::string> splitFilterList(std::string_view text) {
    if (text.empty()) return {};
    return split(text, "|");
}

namespace {

constexpr int kCr = '\r';
constexpr int kLf = '\n';
// Lower-case letters above "a": every byte but 255 (never in UTF-8) encodes.
constexpr std::array<unsigned char, kFilterKeyLength> kPreferredKey = {'v', 'q', 'x',
                                                                       'k', 'z', 'j'};
constexpr int kKeyTries = 4096;

// The inverse of the descrambler's "code - key + 97, plus 255 when negative";
// -1 when no byte descrambles to plain under this key character.
int encode(int plain, int key) {
    int code = plain + key - 'a';
    if (code > 255) {
        code -= 255;
        // Only a negative difference wraps back, and plain 255 never does.
        if (code - key + 'a' >= 0) return -1;
    }
    return code < 0 ? -1 : code;
}

class KeySearch {
public:
    explicit KeySearch(std::string_view plain) : m_plain(plain) {
        // Key i stands before data block i once the data reaches that block.
        if (!plain.empty())
            m_keyLength = std::min(kFilterKeyLength, 1 + (plain.size() - 1) / kFilterBlockLength);
        m_pairs = std::make_unique<std::array<std::bitset<256 * 256>, kFilterKeyLength>>();
        for (std::size_t d = 0; d < plain.size(); ++d) {
            const std::size_t slot = d % m_keyLength;
            m_lowest[slot] = std::min(m_lowest[slot], byte(d));
            if (byte(d) == 255) m_has255[slot] = true;
            if (d + 1 == plain.size()) break;
            // A key character separates the last byte of a keyed block from
            // the next one: those two never stand side by side.
            const std::size_t next = d + 1;
            if (next % kFilterBlockLength == 0 && next / kFilterBlockLength < kFilterKeyLength)
                continue;
            (*m_pairs)[slot][byte(d) * 256 + byte(next)] = true;
        }
        for (std::size_t slot = 0; slot < m_keyLength; ++slot)
            for (int k = 0; k < 256; ++k)
                if (usable(slot, k)) m_candidates[slot].push_back(k);
    }

    // A key whose scrambled data holds no CR LF pair; empty when none is found.
    std::string find() const {
        std::array<int, kFilterKeyLength> key{};
        for (std::size_t slot = 0; slot < m_keyLength; ++slot) key[slot] = kPreferredKey[slot];
        if (fits(key)) return toText(key);
        std::minstd_rand random(1);  // fixed: the same list always gives the same file
        for (std::size_t slot = 0; slot < m_keyLength; ++slot)
            if (m_candidates[slot].empty()) return {};
        for (int attempt = 0; attempt < kKeyTries; ++attempt) {
            for (std::size_t slot = 0; slot < m_keyLength; ++slot)
                key[slot] = m_candidates[slot][random() % m_candidates[slot].size()];
            if (fits(key)) return toText(key);
        }
        return {};
    }

private:
    int byte(std::size_t d) const { return static_cast<unsigned char>(m_plain[d]); }

    // A key character is never CR or LF itself, and encodes every byte of its
    // slot: one above "a" cannot encode 255, one below cannot encode the lowest.
    bool usable(std::size_t slot, int key) const {
        if (key == kCr || key == kLf) return false;
        if (key > 'a') return !m_has255[slot];
        return encode(m_lowest[slot], key) >= 0;
    }

    static int plainFor(int code, int key) {
        int plain = code - key + 'a';
        if (plain < 0) plain += 255;
        return plain <= 255 && encode(plain, key) == code ? plain : -1;
    }

    bool fits(const std::array<int, kFilterKeyLength>& key) const {
        for (std::size_t slot = 0; slot < m_keyLength; ++slot) {
            if (!usable(slot, key[slot])) return false;
            const int cr = plainFor(kCr, key[slot]);
            const int lf = plainFor(kLf, key[(slot + 1) % m_keyLength]);
            if (cr >= 0 && lf >= 0 &&
                (*m_pairs)[slot][static_cast<std::size_t>(cr) * 256 + static_cast<std::size_t>(lf)])
                return false;
        }
        return true;
    }

    std::string toText(const std::array<int, kFilterKeyLength>& key) const {
        std::string text;
        for (std::size_t slot = 0; slot < m_keyLength; ++slot) text += static_cast<char>(key[slot]);
        return text;
    }

    std::string_view m_plain;
    std::size_t m_keyLength = 1;
    std::array<int, kFilterKeyLength> m_lowest{255, 255, 255, 255, 255, 255};
    std::array<bool, kFilterKeyLength> m_has255{};
    // Adjacent plain byte pairs (first * 256 + second) by the slot of the first.
    std::unique_ptr<std::array<std::bitset<256 * 256>, kFilterKeyLength>> m_pairs;
    std::array<std::vector<int>, kFilterKeyLength> m_candidates;
};

}  // namespace

std::optional<std::string> scrambleFilterText(std::string_view plain) {
    if (plain.size() > kMaxFilterDataLength) return std::nullopt;
    if (plain.empty()) return std::string();
    const KeySearch search(plain);
    const std::string key = search.find();
    if (key.empty()) return std::nullopt;

    std::string file;
    file.reserve(plain.size() + key.size());
    for (std::size_t d = 0; d < plain.size(); ++d) {
        if (d % kFilterBlockLength == 0 && d / kFilterBlockLength < key.size())
            file += key[d / kFilterBlockLength];
        const int code = encode(static_cast<unsigned char>(plain[d]),
                                static_cast<unsigned char>(key[d % key.size()]));
        file += static_cast<char>(code);
    }
    // The reader is the judge: what it would not give back is never published.
    if (descrambleFilters(file) != plain) return std::nullopt;
    return file;
}

std::optional<std::string> scrambleFilters(const std::vector<std::string>& list) {
    if (list.size() % 3 != 0) return std::nullopt;
    std::string joined;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].find('|') != std::string::npos || !isValidUtf8(list[i])) return std::nullopt;
        if (i > 0) joined += '|';
        joined += list[i];
        if (joined.size() > kMaxFilterDataLength) return std::nullopt;
    }
    return scrambleFilterText(joined);
}

}  // namespace cb
