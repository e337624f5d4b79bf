#pragma once
// The writing side of "filters.txt": what the service publishes and the loader
// reads back. The format has room for kMaxFilterDataLength characters; a list
// that does not fit is refused, never cut.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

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
