/*
 * Tests how a lyric line is shared out. splitForVisualiser breaks a line of more than 30 code
 * points at the first blank at or after its middle, dropping that blank. karaokeLineOutputs uses
 * its second and third arguments to decide whether the line is written out and whether a
 * visualiser message is built beside the window text.
 */
#include "karaoke/karaoke_line_output.h"

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"

namespace cb {
namespace {

struct SplitCase {
    const char* name;
    std::string text;
    std::string first;
    std::string second;
};

class VisualiserSplitTest : public testing::TestWithParam<SplitCase> {};

// Lengths and the middle are counted in code points. With 31 code points the middle is 15, and the
// blank at 10 comes before it, so the break is at 18. In MiddleInCodePoints, 32 code points give a
// middle of 16; the blank at 12 is too early and the one at 19 is used, so the first part ends
// after the six a's.
TEST_P(VisualiserSplitTest, SplitsLongLinesAtTheBlankAfterTheMiddle) {
    const VisualiserMessage message = splitForVisualiser(GetParam().text);
    EXPECT_EQ(message.first, GetParam().first);
    EXPECT_EQ(message.second, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Karaoke, VisualiserSplitTest,
    testing::Values(SplitCase{"ThirtyStaysWhole", " Somewhere someone sings along",
                              " Somewhere someone sings along", ""},
                    // 31 code points, middle 15: the blank at 18.
                    SplitCase{"ThirtyOneIsSplit", " Somewhere someone sings along!",
                              " Somewhere someone", "sings along!"},
                    SplitCase{"BlankRightAtTheMiddle", "aaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbb",
                              "aaaaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbbb"},
                    SplitCase{"NoBlankAfterTheMiddle", "a bcdefghijklmnopqrstuvwxyz12345678",
                              "a bcdefghijklmnopqrstuvwxyz12345678", ""},
                    // Code points, not bytes: "\xc3\xa9" takes two.
                    SplitCase{"ShortInCodePoints",
                              "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 "
                              "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
                              "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 "
                              "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
                              ""},
                    SplitCase{"MiddleInCodePoints",
                              "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3"
                              "\xa9\xc3\xa9\xc3\xa9\xc3\xa9 aaaaaa aaaaaaaaaaaa",
                              "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3"
                              "\xa9\xc3\xa9\xc3\xa9\xc3\xa9 aaaaaa",
                              "aaaaaaaaaaaa"}),
    test::CaseName());

// A second argument of 0 or 2 leaves writeCurrentLine off and 1 turns it on. The third argument
// alone decides whether a visualiser message exists, and for a short line its first part is the
// whole line.
TEST(KaraokeLineOutputs, EachConsumerGetsItsShare) {
    const KaraokeLineOutputs quiet = karaokeLineOutputs(" Gulls", 0, false);
    EXPECT_EQ(quiet.windowText, " Gulls");
    EXPECT_FALSE(quiet.writeCurrentLine);
    EXPECT_FALSE(quiet.visualiser);
    // SaveCurrent 2 saves on a button press only.
    EXPECT_FALSE(karaokeLineOutputs(" Gulls", 2, false).writeCurrentLine);
    const KaraokeLineOutputs all = karaokeLineOutputs(" Gulls", 1, true);
    EXPECT_TRUE(all.writeCurrentLine);
    ASSERT_TRUE(all.visualiser);
    EXPECT_EQ(all.visualiser->first, " Gulls");
}

}  // namespace
}  // namespace cb
