#pragma once
// The fields of a query string or an "application/x-www-form-urlencoded" body,
// as the program and browsers send them. Outside input: every value is kept
// as bytes, and the caps below bound what one request can make us hold.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cb {

// Input cap of parseFormFields: a longer text is read up to here only.
inline constexpr std::size_t kMaxFormTextLength = 1 << 20;
// Fields beyond this many are ignored; the program never sends more than ten.
inline constexpr std::size_t kMaxFormFields = 64;

// "%XX" (either case) becomes its byte and, with plusIsSpace, "+" a blank; a
// "%" without two hexadecimal digits stays as it is. Bytes are kept exactly:
// karaoke records are not text.
std::string percentDecodeBytes(std::string_view text, bool plusIsSpace);

class FormFields {
public:
    FormFields() = default;
    explicit FormFields(std::vector<std::pair<std::string, std::string>> fields)
        : m_fields(std::move(fields)) {}

    // The first field of that name (names match exactly); nullopt when absent.
    std::optional<std::string_view> bytes(std::string_view name) const;
    // The value as UTF-8 text: valid UTF-8 stays, anything else is read as the
    // legacy code page of older clients. "" when absent.
    std::string text(std::string_view name) const;
    bool has(std::string_view name) const { return bytes(name).has_value(); }
    std::size_t size() const { return m_fields.size(); }
    const std::vector<std::pair<std::string, std::string>>& all() const { return m_fields; }

private:
    std::vector<std::pair<std::string, std::string>> m_fields;
};

// Splits at "&", then each piece at its first "=" (a piece without one is a
// name with an empty value; an empty piece is skipped), and percent-decodes
// names and values with "+" as a blank. A leading "?" is skipped.
FormFields parseFormFields(std::string_view encoded);

// The query part of a request target (after the first "?", before any "#").
std::string_view queryOfTarget(std::string_view target);

}  // namespace cb
