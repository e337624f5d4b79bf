/*
 * Checks RemoveBlocks, which deletes each region that runs from an open marker through its close
 * marker. A table of BlockCase rows runs through RemovesMarkedRegions and fixes case-insensitive
 * markers, balanced nesting and the places where removal stops. Two plain tests build tens of
 * thousands of blocks, so a pass that rescans the text would run far too long.
 */
#include "base/remove_blocks.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace cb {
namespace {

// One row holds the case name that test::CaseName shows, the input, both markers and the text left
// after removal.
struct BlockCase {
    const char* name;
    const char* text;
    const char* open;
    const char* close;
    const char* expected;
};

class RemoveBlocksTest : public testing::TestWithParam<BlockCase> {};

TEST_P(RemoveBlocksTest, RemovesMarkedRegions) {
    const BlockCase& c = GetParam();
    EXPECT_EQ(RemoveBlocks(c.text, c.open, c.close), c.expected);
}

// A close marker found before the next open stops all later removal, and a block without a close
// is kept. Once one block fails to balance, later blocks also end at their first close:
// "{a{b}x{c{d}e}" drops "{a{b}" and then "{c{d}", leaving "xe}". In "overlappingMarkers" the close
// "-->" starts inside "<!--", so "<!-->" goes whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveBlocksTest,
    testing::Values(
        BlockCase{"single", "a<!--x-->b", "<!--", "-->", "ab"},
        BlockCase{"several", "<!--1-->a<!--2-->b<!--3-->", "<!--", "-->", "ab"},
        BlockCase{"ignoresCase", "a<STYLE>p{}</Style>b", "<style", "</style>", "ab"},
        BlockCase{"closeBeforeFirstOpenKeepsAll", "a-->b<!--c-->d", "<!--", "-->",
                  "a-->b<!--c-->d"},
        BlockCase{"strayCloseStopsLaterRemoval", "<!--a-->x-->y<!--b-->", "<!--", "-->",
                  "x-->y<!--b-->"},
        BlockCase{"missingCloseKeepsRest", "a<!--b", "<!--", "-->", "a<!--b"},
        BlockCase{"nestedBracketsGoWhole", "Song (live (remix)) end", "(", ")", "Song  end"},
        BlockCase{"unbalancedNestingEndsAtFirstClose", "a{b{c}d", "{", "}", "ad"},
        BlockCase{"balancingStaysOffAfterAnUnbalancedBlock", "{a{b}x{c{d}e}", "{", "}", "xe}"},
        BlockCase{"overlappingMarkers", "a<!-->b", "<!--", "-->", "ab"},
        BlockCase{"noMarkers", "plain text", "(", ")", "plain text"},
        BlockCase{"utf8Kept", "Grüße [x] ☺", "[", "]", "Grüße  ☺"}),
    test::CaseName());

TEST(RemoveBlocks, StaysLinearOnManyBlocks) {
    // 20,000 comments: a quadratic pass would take minutes here.
    std::string page;
    // Each round adds "text <!-- comment N --> " and leaves the six characters "text  " once the
    // block is gone, which gives the size checked below.
    for (int i = 0; i < 20000; ++i) page += "text <!-- comment " + std::to_string(i) + " --> ";
    std::string out = RemoveBlocks(page, "<!--", "-->");
    EXPECT_EQ(out.find("comment"), std::string::npos);
    EXPECT_EQ(out.size(), 20000u * std::string("text  ").size());
}

TEST(RemoveBlocks, NestingThatNeverBalancesStaysLinear) {
    // Each "{{}" leaves one opening unclosed; balancing every block against the
    // rest of the text would rescan it 40,000 times.
    std::string text;
    // The nesting never balances, so each block ends at its first "}" and each "{{}" goes whole,
    // leaving "tail".
    for (int i = 0; i < 40000; ++i) text += "{{}";
    EXPECT_EQ(RemoveBlocks(text + "tail", "{", "}"), "tail");
    // "{a{b}" cannot balance and ends at its first "}". After that "{c}" also ends at its first
    // close, which leaves " (x) d".
    EXPECT_EQ(RemoveBlocks("{a{b} (x) {c}d", "{", "}"), " (x) d");
}

}  // namespace
}  // namespace cb
