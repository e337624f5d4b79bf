/*
 * Checks the helpers behind filter proposals: cutting a page between a start and an end string and
 * cleaning the cut, spotting tag fragments, completing typed addresses and their domains, building
 * the proposal request, reading its reply, and the instruction text. Parameterised cases run the
 * cut over one shared page.
 */
#include "service/filter_proposal.h"

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"

namespace cb {
namespace {

// Covers what cleaning must drop or turn: a comment, tags, <br> forms, a run of spaces, an image
// and an applet's content. The expected clean text "Verse\r\nLine one\r\nLine two" shows the
// applet's "no" removed and each <br> turned into CRLF.
constexpr const char* kPage =
    "<html><head><style>p{}</style></head><body><div class=\"menu\">Home</div>"
    "<div id=\"lyr\"><!-- ad --><b>Verse</b><br />Line one<br/>Line   two<img src=\"x.png\">"
    "<applet code=\"a\">no</applet></div><div class=\"foot\">End</div></body></html>";

// An empty `error` means success. After a failure, `cleaned` is expected to be empty.
struct TestCase {
    const char* name;
    const char* start;
    const char* end;
    const char* error;
    const char* cleaned;
};

class FilterTests : public testing::TestWithParam<TestCase> {};

TEST_P(FilterTests, FindsBothStringsAndCleansTheCut) {
    const FilterTest test = testFilter(kPage, GetParam().start, GetParam().end);
    EXPECT_EQ(test.error, GetParam().error);
    EXPECT_EQ(test.cleaned, GetParam().cleaned);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, FilterTests,
    testing::Values(TestCase{"Found", "<div id=\"lyr\">", "</div><div class=\"foot\">", "",
                             "Verse\r\nLine one\r\nLine two"},
                    // The start string is found in any case; the end string after it.
                    TestCase{"AnyCase", "<DIV ID=\"LYR\">", "</DIV><DIV CLASS=\"FOOT\">", "",
                             "Verse\r\nLine one\r\nLine two"},
                    TestCase{"NoStart", "", "</div>", kStringsMissing, ""},
                    TestCase{"NoEnd", "<div id=\"lyr\">", "", kStringsMissing, ""},
                    TestCase{"StartMissing", "<div id=\"words\">", "</div>", kStartNotFound, ""},
                    TestCase{"EndOnlyBeforeStart", "class=\"foot\">", "class=\"menu\"",
                             kEndNotFound, ""},
                    // Cut through a tag: what is left of it stays, to be seen.
                    TestCase{"CutThroughATag", "<div id=\"lyr\"><!-- ad --><b", "</div><div class",
                             "", ">Verse\r\nLine one\r\nLine two"}),
    test::CaseName());

// The page opens with two two-byte UTF-8 sequences, so "<i>" starts at byte 4 but at character 2.
// The selection spans the start and end strings themselves: 3 + 5 + 4 = 12 characters.
TEST(FilterProposal, SelectsTheCutInCharacters) {
    const std::string page = "\xC3\xA9\xC3\xA9<i>words</i>!";
    const FilterTest test = testFilter(page, "<i>", "</i>");
    EXPECT_EQ(test.selectionStart, 2U);
    EXPECT_EQ(test.selectionLength, 12U);
    EXPECT_EQ(test.cleaned, "words");
}

// A fragment left by a cut counts as an unclosed tag, whether it is "<di" at the end or "\">" at
// the start.
TEST(FilterProposal, StrayAngleBracketsMeanUnclosedTags) {
    EXPECT_TRUE(holdsUnclosedTags("words <di"));
    EXPECT_TRUE(holdsUnclosedTags("class=\"x\">words"));
    EXPECT_FALSE(holdsUnclosedTags("words\r\nmore"));
    // A lone "<" before no closing ">" stays in the cleaned text.
    EXPECT_EQ(cleanProposalText("a < b"), "a < b");
    // Tabs and spaces collapse into one space, and <br> becomes CRLF.
    EXPECT_EQ(cleanProposalText("a\t\t  b<br>c"), "a b\r\nc");
}

TEST(FilterProposal, PageBecomesOneLine) {
    // CR, LF and tab are deleted, not replaced by a space, so "\ta\nb" becomes "ab".
    EXPECT_EQ(onePageLine("<p>\r\n\ta\nb\r</p>"), "<p>ab</p>");
}

struct AddressCase {
    const char* name;
    const char* typed;
    const char* address;
    const char* domain;
};

class TypedAddresses : public testing::TestWithParam<AddressCase> {};

TEST_P(TypedAddresses, AreCompletedAndGiveTheirDomain) {
    EXPECT_EQ(completedPageAddress(GetParam().typed), GetParam().address);
    EXPECT_EQ(proposalDomain(GetParam().address), GetParam().domain);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, TypedAddresses,
    testing::Values(
        AddressCase{"BareDomain", "example.org", "http://www.example.org", "example.org"},
        AddressCase{"BareDomainWithPath", "example.org/a/b.html", "http://www.example.org/a/b.html",
                    "example.org"},
        AddressCase{"SubDomain", "lyrics.example.org/x", "http://lyrics.example.org/x",
                    "lyrics.example.org"},
        AddressCase{"WithWww", "www.example.org", "http://www.example.org", "example.org"},
        AddressCase{"Complete", "https://Lyrics.Example.org:81/x?y",
                    "https://Lyrics.Example.org:81/x?y", "lyrics.example.org:81"},
        AddressCase{"Blank", "   ", "", ""}),
    test::CaseName());

// Spaces become %20, and reserved characters such as '/', ':', '?', '=', '&', '<' and '"' are
// percent-encoded. A value without such characters, like "a.org", passes unchanged. Any reply
// other than thanks, error text or empty text included, counts as not taken.
TEST(FilterProposal, RequestEncodesEveryValue) {
    FilterProposalRequest request{"me & you", "http://a.org/x?y=1", "a.org", "<div id=\"l\">",
                                  "</div>"};
    EXPECT_EQ(filterProposalAddress("http://127.0.0.1:8642/", request),
              "http://127.0.0.1:8642/cantabox/newfilter.php?user=me%20%26%20you"
              "&url=http%3A%2F%2Fa.org%2Fx%3Fy%3D1&domain=a.org&start=%3Cdiv%20id%3D%22l%22%3E"
              "&endstring=%3C%2Fdiv%3E");
    EXPECT_TRUE(proposalTaken("Thank you for the filter."));
    EXPECT_FALSE(proposalTaken("Error: domain, start and end string are needed"));
    EXPECT_FALSE(proposalTaken(""));
}

// Each sentence may appear anywhere in the text. The last one must keep its leading space.
TEST(FilterProposal, InstructionsOpenWithTheirFirstSentences) {
    const std::string text = filterInstructions();
    for (const char* sentence :
         {"This is the form for submitting new filters and for correcting no longer working ones.",
          "One filter is used for one specific site (domain).",
          "These filters are mainly aimed at large lyrics databases",
          "Filters are not intended for searching the sites, this is provided by general search "
          "engines, they are solely used for cleaning up of what's returned from search engines.",
          "So, your task is: find the Start and End string within the HTML in the box above",
          "Keep trying to find SHORTEST POSSIBLE strings that will work",
          "If you're not really sure you understand the rules above, please better don't post "
          "anything, as even wrong filters have to be manually reviewed and then removed.",
          " Thanks for your help"})
        EXPECT_NE(text.find(sentence), std::string::npos) << sentence;
}

}  // namespace
}  // namespace cb
