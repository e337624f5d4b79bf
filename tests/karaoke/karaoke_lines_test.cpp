/*
 * Tests KaraokeLines, which splits a lyrics view into list rows and derives a search key for each
 * row, and findKaraokeRow, which looks for a key near the current row. rowsOf reads every row back
 * through count() and line(), so a whole split can be compared in one assertion.
 */
#include "karaoke/karaoke_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"

namespace cb {
namespace {

std::vector<std::string> rowsOf(const KaraokeLines& lines) {
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(lines.count()));
    for (int row = 0; row < lines.count(); ++row) rows.push_back(lines.line(row));
    return rows;
}

struct SplitCase {
    const char* name;
    std::string view;
    std::vector<std::string> rows;
};

class KaraokeListRowsTest : public testing::TestWithParam<SplitCase> {};

// The view's text split at its line ends, always with an empty row appended.
TEST_P(KaraokeListRowsTest, FollowTheViewsLines) {
    const KaraokeLines lines(GetParam().view, 0);
    EXPECT_EQ(rowsOf(lines), GetParam().rows);
    EXPECT_EQ(lines.lyricsRows(), lines.count() - 1);
}

// Only a carriage return plus line feed, or a lone line feed, ends a row. A trailing line end
// yields its own empty row before the appended one, so "Sing\r\n" gives three rows and an empty
// view gives two.
INSTANTIATE_TEST_SUITE_P(
    Karaoke, KaraokeListRowsTest,
    testing::Values(SplitCase{"CrLf", "Oh, oh!\r\nSing", {"Oh, oh!", "Sing", ""}},
                    SplitCase{"LineFeedOnly", "Oh, oh!\nSing", {"Oh, oh!", "Sing", ""}},
                    SplitCase{"EndsWithALineEnd", "Sing\r\n", {"Sing", "", ""}},
                    SplitCase{"EmptyView", "", {"", ""}},
                    SplitCase{"CarriageReturnInsideStays", "a\rb\r\nc", {"a\rb", "c", ""}}),
    test::CaseName());

// A key is the first two letters of a row, skipping blanks and punctuation, with their case kept.
// A row with fewer than two letters, such as "I" or an empty row, has no key, and neither does the
// appended last row.
TEST(KaraokeListKeys, OnlyRowsWithTwoLettersHaveAKey) {
    const KaraokeLines lines("Oh, oh!\r\nI\r\n\r\n  a  b c\r\n1, 2, go", 2);
    EXPECT_EQ(lines.key(0), "Oh");
    EXPECT_EQ(lines.key(1), "");
    EXPECT_EQ(lines.key(2), "");
    EXPECT_EQ(lines.key(3), "ab");
    EXPECT_EQ(lines.key(4), "go");  // the digit filter drops the numbers
    EXPECT_EQ(lines.key(5), "");
}

// current is the row searched from, -1 before any row; topRow is the row to scroll to the top when
// a match reports one.
struct SearchCase {
    const char* name;
    int current;
    const char* key;
    std::optional<int> row;
    bool ahead;
    std::optional<int> topRow;
};

class KaraokeRowSearchTest : public testing::TestWithParam<SearchCase> {};

// Rows: 0 Aa 1 Bb 2 Cc 3 Aa 4 Dd 5 Ee 6 Ff 7 Gg 8 Bb 9 (empty)
TEST_P(KaraokeRowSearchTest, LooksFiveAheadThenThreeBack) {
    const KaraokeLines lines("Aa\r\nBb\r\nCc\r\nAa\r\nDd\r\nEe\r\nFf\r\nGg\r\nBb", 0);
    const SearchCase& row = GetParam();
    const std::optional<RowMatch> match = findKaraokeRow(lines, row.current, row.key);
    ASSERT_EQ(match.has_value(), row.row.has_value());
    if (!match) return;
    EXPECT_EQ(match->row, *row.row);
    EXPECT_EQ(match->ahead, row.ahead);
    EXPECT_EQ(match->topRow, row.topRow);
}

// Ahead means rows current+1 to current+5, matched regardless of case; behind means current back
// to current-3. From row 2, Bb at row 8 is six ahead, so row 1 behind is the match. A row found
// ahead gets a top row three above it, so row 3 gives 0 and row 8 gives 5, while row 0 gets none.
// From row 8, Aa at row 3 is five back and out of reach.
INSTANTIATE_TEST_SUITE_P(
    Karaoke, KaraokeRowSearchTest,
    testing::Values(SearchCase{"FirstRowBeforeAnything", -1, "Aa", 0, true, std::nullopt},
                    SearchCase{"NearestAheadWins", 0, "aA", 3, true, 0},
                    SearchCase{"FiveAheadIsInReach", 3, "Bb", 8, true, 5},
                    SearchCase{"SixAheadIsNot", 2, "Bb", 1, false, std::nullopt},
                    SearchCase{"TheCurrentRowCountsBehind", 4, "Dd", 4, false, std::nullopt},
                    SearchCase{"ThreeBackIsInReach", 7, "Dd", 4, false, std::nullopt},
                    SearchCase{"FourBackIsNot", 8, "Aa", std::nullopt, false, std::nullopt},
                    SearchCase{"NoKeyNoRow", 0, "", std::nullopt, false, std::nullopt},
                    SearchCase{"PastTheLastRow", 20, "Bb", std::nullopt, false, std::nullopt}),
    test::CaseName());

}  // namespace
}  // namespace cb
