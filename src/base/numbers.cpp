/*
 * Reads numbers from text in a lenient syntax: scanNumber finds where a leading number ends,
 * isNumericText accepts it when only blanks follow, leadingNumber converts that part with
 * from_chars, and Numerize combines them into a whole number, or 0.
 */
#include "base/numbers.h"

#include <charconv>
#include <cmath>
#include <string>

#include "base/strings.h"

namespace cb {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Parses the classic number syntax; returns the end of the number part, or
// npos when the text does not start with a number.
std::size_t scanNumber(std::string_view t, bool allowComma) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    // Blanks may stand before and after the sign, so " - 12" is a number.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    while (i < t.size() && t[i] == ' ') ++i;
    std::size_t digits = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    if (i < t.size() && (t[i] == '.' || (allowComma && t[i] == ','))) {
        ++i;
        while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    }
    // digits counts both sides of the point, so ".5" and "5." pass but "." alone does not.
    if (digits == 0) return npos;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        std::size_t expDigits = 0;
        while (j < t.size() && isDigit(t[j])) ++j, ++expDigits;
        // An exponent counts only with a digit after it, so "3e" ends after the 3.
        if (expDigits > 0) i = j;
    }
    return i;
}

}  // namespace

bool isNumericText(std::string_view text, bool allowComma) {
    std::size_t end = scanNumber(text, allowComma);
    if (end == npos) return false;
    while (end < text.size() && text[end] == ' ') ++end;
    return end == text.size();
}

double leadingNumber(std::string_view text) {
    std::size_t end = scanNumber(text, false);
    if (end == npos) return 0.0;
    std::string compact;
    for (char c : text.substr(0, end))
        if (c != ' ' && c != '+') compact.push_back(c);
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(compact.data(), compact.data() + compact.size(), value);
    if (ec == std::errc::result_out_of_range)
        return compact.starts_with('-') ? -HUGE_VAL : HUGE_VAL;
    return ec == std::errc() ? value : 0.0;
}

double Numerize(std::string_view text) {
    if (isNumericText(text, true)) {
        // The whole text may use a comma, but leadingNumber stops at it: "3,7" gives 3, and "-3.7"
        // floors to -4.
        double value = std::floor(leadingNumber(text));
        return std::isfinite(value) ? value : 0.0;
    }
    std::size_t cut = text.find(',');
    // Otherwise the part before the first comma, or failing that the first point, is read: "7,x"
    // gives 7.
    if (cut == npos) cut = text.find('.');
    if (cut != npos) {
        std::string_view part = text.substr(0, cut);
        if (isNumericText(part)) {
            double value = leadingNumber(part);
            return std::isfinite(value) ? value : 0.0;
        }
    }
    return 0.0;
}

}  // namespace cb
