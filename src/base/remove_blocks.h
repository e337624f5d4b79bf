#pragma once

#include <string>
#include <string_view>

namespace cb {

// Deletes every region from an opening marker through its closing marker,
// ignoring case, walking left to right. A closing marker that stands before
// the next opening marker ends all removal (the rest stays as it is), and an
// opening marker without a closing one after it leaves the rest in place.
// Nested openings are balanced: "(a (b) c)" goes whole. When the nesting never
// balances, the block ends at the first closing marker. One linear pass.
std::string RemoveBlocks(std::string_view text, std::string_view open, std::string_view close);

}  // namespace cb
