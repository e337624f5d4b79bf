#pragma once
// Numbers written as text the classic way: settings values, language file
// headers, title digits. Never fail: a text that is no number gives 0.

#include <string_view>

namespace cb {

// Lenient number: the floor of a whole numeric text, else the part before the
// first "," (or ".") when that is a number, else 0. Never fails.
double Numerize(std::string_view text);

// A number in the classic sense: blanks, sign, digits with at most one
// decimal separator ("." or, when allowComma, ","), optional exponent.
bool isNumericText(std::string_view text, bool allowComma = false);
// The number read from the start of the text, "." the only separator.
double leadingNumber(std::string_view text);

}  // namespace cb
