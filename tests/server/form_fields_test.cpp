/*
 * Checks the form decoder: parseFormFields turns query or body text into ordered name/value pairs
 * of raw bytes, and FormFields answers lookups as bytes or as UTF-8 text. A table of encoded
 * inputs pins down the splitting and unescaping rules, and the separate tests cover repeated
 * names, legacy encodings, the size caps and queryOfTarget.
 */
#include "server/form_fields.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace cb {
namespace {

// One row of the table: the encoded input and every pair expected from it, in order.
struct ParseCase {
    std::string name;
    std::string encoded;
    std::vector<std::pair<std::string, std::string>> fields;
};

class FormParsing : public testing::TestWithParam<ParseCase> {};

TEST_P(FormParsing, GivesTheFieldsAsBytes) {
    // Comparing with a vector checks order and duplicates as well as content.
    EXPECT_EQ(parseFormFields(GetParam().encoded).all(), GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormParsing,
    testing::Values(ParseCase{"Plain", "a=1&b=two", {{"a", "1"}, {"b", "two"}}},
                    ParseCase{"LeadingQuestionMark", "?a=1", {{"a", "1"}}},
                    ParseCase{"PlusIsABlank", "q=night+road", {{"q", "night road"}}},
                    ParseCase{"EscapedPlusStays", "q=a%2Bb", {{"q", "a+b"}}},
                    ParseCase{"EitherCaseOfHex", "x=%c3%A9", {{"x", "\xC3\xA9"}}},
                    ParseCase{"BrokenEscapesStayAsTheyAre", "x=%zz%4%", {{"x", "%zz%4%"}}},
                    ParseCase{
                        "OnlyTheFirstEqualsSplits", "start=<a href=x>", {{"start", "<a href=x>"}}},
                    ParseCase{"NameWithoutValue", "flag&b=", {{"flag", ""}, {"b", ""}}},
                    ParseCase{"EmptyPiecesSkipped", "&&a=1&&", {{"a", "1"}}},
                    ParseCase{"RawHighBytesKept", "k=\xC8@Wa\xFF", {{"k", "\xC8@Wa\xFF"}}},
                    ParseCase{"NulByteKept", "k=a%00b", {{"k", std::string("a\0b", 3)}}},
                    ParseCase{"EscapedSeparatorsAreData", "msg=a%26b%3Dc", {{"msg", "a&b=c"}}},
                    ParseCase{"Empty", "", {}}),
    test::CaseName());

// A repeated name keeps only its first value, and lookup is case-sensitive, so "V" finds nothing.
TEST(FormFields, TheFirstOfARepeatedNameCounts) {
    const FormFields fields = parseFormFields("v=p&v=n");
    EXPECT_EQ(fields.bytes("v"), "p");
    EXPECT_FALSE(fields.bytes("V"));
}

// The lone byte %E9 is not valid UTF-8 and is read as Windows-1252, while valid UTF-8 passes
// through; bytes that fit neither still give some text, and a missing name gives "".
TEST(FormFields, TextIsAlwaysUtf8) {
    const FormFields fields = parseFormFields("a=Caf%E9&b=Caf%C3%A9&c=%FF%FE");
    EXPECT_EQ(fields.text("a"), "Café");  // a legacy client's Windows-1252
    EXPECT_EQ(fields.text("b"), "Café");
    EXPECT_FALSE(fields.text("c").empty());
    EXPECT_EQ(fields.text("missing"), "");
}

// The 1000 fields are cut to the first kMaxFormFields.
TEST(FormFields, CapsBoundWhatOneRequestMakesUsHold) {
    std::string many;
    for (int i = 0; i < 1000; ++i) many += "k" + std::to_string(i) + "=v&";
    EXPECT_EQ(parseFormFields(many).size(), kMaxFormFields);

    const std::string huge = "a=" + std::string(kMaxFormTextLength + 100, 'x');
    const FormFields fields = parseFormFields(huge);
    // The value ends up kMaxFormTextLength - 2 long, which matches the cap applying to the whole
    // text, of which "a=" takes two bytes.
    EXPECT_EQ(fields.bytes("a")->size(), kMaxFormTextLength - 2);
}

// A fragment after '#' is dropped, and only the first '?' ends the path, so "a=?b" stays whole.
TEST(FormFields, QueryOfATarget) {
    EXPECT_EQ(queryOfTarget("/x?a=1&b=2"), "a=1&b=2");
    EXPECT_EQ(queryOfTarget("/x?a=1#part"), "a=1");
    EXPECT_EQ(queryOfTarget("/x"), "");
    EXPECT_EQ(queryOfTarget("/x?a=?b"), "a=?b");
}

}  // namespace
}  // namespace cb
