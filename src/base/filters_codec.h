#pragma once
// The "filters.txt" file format: a keyed byte substitution over the
// "|"-joined filter list. The program reads it; the community service writes
// it. The format has room for kMaxFilterDataLength characters; a list that
// does not fit is refused, never cut.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// Layout of "filters.txt" once its CR LF pairs are deleted: six blocks of one
// key character and 651 data characters, then up to 45 blocks of data alone.
inline constexpr std::size_t kFilterBlockLength = 651;
inline constexpr std::size_t kFilterKeyLength = 6;
inline constexpr std::size_t kFilterBlockCount = 51;
// So the file holds at most this many data characters; the descrambler ignores
// anything further on.
inline constexpr std::size_t kMaxFilterDataLength = kFilterBlockCount * kFilterBlockLength;
// Undoes the keyed substitution of "filters.txt", byte by byte: the plain text
// whose "|"-separated pieces are the filter list. CR LF pairs are deleted
// first; the key characters stand at positions 1, 653, ... 3261, and a file too
// short to hold all six uses those it has, in turn. Reads at most
// kMaxFilterDataLength data characters; any bytes are accepted.
std::string descrambleFilters(std::string_view fileBytes);

// The filter list of a descrambled text: its "|"-separated pieces, none for "".
std::vector<std::string> splitFilterList(std::string_view text);

// The file content whose descrambling (descrambleFilters) gives `plain` back
// byte for byte. Refused (nullopt) when plain is longer than
// kMaxFilterDataLength or when no key keeps the file free of CR LF pairs (the
// reader deletes those), which takes contrived input.
std::optional<std::string> scrambleFilterText(std::string_view plain);

// "filters.txt" for a filter list that LoadFilters reads back unchanged.
// Refused (nullopt) when the list is not whole triples, an entry holds "|" or
// is not valid UTF-8, or the joined list is longer than kMaxFilterDataLength.
std::optional<std::string> scrambleFilters(const std::vector<std::string>& list);

}  // namespace cb
