/*
 * Turns query strings and form bodies into ordered name/value byte pairs. parseFormFields splits
 * the text and runs every name and value through percentDecodeBytes, and FormFields keeps the
 * pairs in that order, so bytes() and text() find the first match. Conversion to UTF-8 happens
 * only when text() reads a value.
 */
#include "server/form_fields.h"

#include "base/utf8.h"

namespace cb {
namespace {

// Returns -1 for a character that is not a hexadecimal digit, so the caller keeps the "%"
// literally.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string percentDecodeBytes(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both digits must lie inside the text: "%4" at the end stays as it is, while "a%41"
        // decodes to "aA" (4 * 16 + 1 = 65).
        if (c == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        // A "+" that comes out of decoding "%2B" never becomes a blank, because decoded bytes do
        // not reach this line.
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

std::optional<std::string_view> FormFields::bytes(std::string_view name) const {
    for (const auto& [key, value] : m_fields)
        if (key == name) return std::string_view(value);
    return std::nullopt;
}

std::string FormFields::text(std::string_view name) const {
    const std::optional<std::string_view> value = bytes(name);
    if (!value) return {};
    if (isValidUtf8(*value)) return std::string(*value);
    return legacyTextToUtf8(*value);
}

FormFields parseFormFields(std::string_view encoded) {
    // The cap is applied before splitting, so a field that crosses the limit is cut short rather
    // than dropped.
    if (encoded.size() > kMaxFormTextLength) encoded = encoded.substr(0, kMaxFormTextLength);
    if (!encoded.empty() && encoded.front() == '?') encoded.remove_prefix(1);
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    // Using "<=" lets a trailing "&" reach one more piece, which is empty and skipped. The field
    // cap stops parsing early.
    while (start <= encoded.size() && fields.size() < kMaxFormFields) {
        std::size_t end = encoded.find('&', start);
        if (end == std::string_view::npos) end = encoded.size();
        const std::string_view piece = encoded.substr(start, end - start);
        if (!piece.empty()) {
            const std::size_t equals = piece.find('=');
            if (equals == std::string_view::npos)
                fields.emplace_back(percentDecodeBytes(piece, true), std::string());
            else
                fields.emplace_back(percentDecodeBytes(piece.substr(0, equals), true),
                                    percentDecodeBytes(piece.substr(equals + 1), true));
        }
        if (end == encoded.size()) break;
        start = end + 1;
    }
    return FormFields(std::move(fields));
}

// No "?" gives an empty query, and "/x?b=1#top" gives "b=1".
std::string_view queryOfTarget(std::string_view target) {
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos) return {};
    std::string_view query = target.substr(question + 1);
    const std::size_t hash = query.find('#');
    if (hash != std::string_view::npos) query = query.substr(0, hash);
    return query;
}

}  // namespace cb
