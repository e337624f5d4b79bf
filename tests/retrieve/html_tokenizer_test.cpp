/*
 * Tests HtmlTokenizer, which walks an HTML string and fills a reused HtmlToken with text, tag,
 * comment or declaration tokens. Every table case also joins the tokens' source slices and
 * requires them to rebuild the input byte for byte, so malformed markup must come out as text and
 * not vanish. Further tests cover reset, attribute lookup and a long run of unclosed quotes.
 */
#include "retrieve/html_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"

namespace cb {
namespace {

// One line per token: "text:..", "tag:name[attr=value]..", "comment:..", "decl:..".
std::string describe(const HtmlToken& token) {
    switch (token.kind) {
        case HtmlTokenKind::Text:
            return "text:" + std::string(token.text);
        case HtmlTokenKind::Comment:
            return "comment:" + std::string(token.text);
        case HtmlTokenKind::Declaration:
            return "decl:" + std::string(token.text);
        case HtmlTokenKind::Tag: {
            // Tag names arrive lower-cased with a leading / for end tags. A self-closing break
            // shows as br/, while other self-closing tags lose the slash (see the cases).
            std::string line = "tag:" + token.name;
            for (const HtmlAttribute& a : token.attributes())
                line += "[" + a.name + "=" + std::string(a.value) + "]";
            return line;
        }
    }
    return {};
}

struct Tokenized {
    std::vector<std::string> tokens;
    std::string sources;  // every token's source, in order
};

// The same HtmlToken is passed to every next call until it returns false, which is also how
// html2text-style callers would reuse it.
Tokenized tokenize(std::string_view html) {
    Tokenized out;
    HtmlTokenizer tokenizer(html);
    HtmlToken token;
    while (tokenizer.next(token)) {
        out.tokens.push_back(describe(token));
        out.sources += token.source;
    }
    return out;
}

struct TokenCase {
    const char* name;
    const char* html;
    std::vector<std::string> expected;
};

class HtmlTokenizerTest : public testing::TestWithParam<TokenCase> {};

// Checking the joined sources as well as the tokens proves that no byte is dropped or repeated.
TEST_P(HtmlTokenizerTest, YieldsTokensAndLosesNoByte) {
    const TokenCase& c = GetParam();
    Tokenized got = tokenize(c.html);
    EXPECT_EQ(got.tokens, c.expected);
    EXPECT_EQ(got.sources, c.html);
}

// Several rules show in these expectations. Attribute values keep entities and case as written. A
// quoted value may contain >, and an unclosed quote ends at the tag's >. Script and style contents
// form one text token up to their end tag. A < not followed by a letter, /letter, ! or ? stays
// text, and an unterminated tag or declaration at the end becomes text.
INSTANTIATE_TEST_SUITE_P(
    Markup, HtmlTokenizerTest,
    testing::Values(
        TokenCase{"textAndTags",
                  "Hi <B>there</b>!",
                  {"text:Hi ", "tag:b", "text:there", "tag:/b", "text:!"}},
        TokenCase{"namesLowerValuesAsWritten",
                  "<A HREF=\"Song.HTML?a=1&amp;b=2\" Class=x>",
                  {"tag:a[href=Song.HTML?a=1&amp;b=2][class=x]"}},
        TokenCase{"quoteStyles",
                  "<img src='a b.gif' alt=\"1>2\" width=10 border>",
                  {"tag:img[src=a b.gif][alt=1>2][width=10][border=]"}},
        TokenCase{"spacesAroundEquals", "<a href = \"x.html\" >", {"tag:a[href=x.html]"}},
        TokenCase{"bareValueKeepsSlash", "<a href=/lyrics/x.html>", {"tag:a[href=/lyrics/x.html]"}},
        TokenCase{"selfClosingBreak",
                  "a<br/>b<BR />c<br>",
                  {"text:a", "tag:br/", "text:b", "tag:br/", "text:c", "tag:br"}},
        TokenCase{"otherSelfClosingKeepsName", "<img src=x.gif />", {"tag:img[src=x.gif]"}},
        TokenCase{"endTags", "</P></td ></TR>", {"tag:/p", "tag:/td", "tag:/tr"}},
        TokenCase{
            "newlinesInsideTag", "<a\nhref=x\r\n>y</a>", {"tag:a[href=x]", "text:y", "tag:/a"}},
        TokenCase{"comment", "a<!-- note -->b", {"text:a", "comment: note ", "text:b"}},
        TokenCase{"commentHoldsTags", "<!--<p>x</p>-->", {"comment:<p>x</p>"}},
        TokenCase{"emptyComments",
                  "<!---->x<!-->y<!--->z",
                  {"comment:", "text:x", "comment:", "text:y", "comment:", "text:z"}},
        TokenCase{"unterminatedCommentRunsToEnd", "a<!-- b <p> c", {"text:a", "comment: b <p> c"}},
        TokenCase{"doctype", "<!DOCTYPE html>\n<p>", {"decl:DOCTYPE html", "text:\n", "tag:p"}},
        TokenCase{"processingInstruction",
                  "<?xml version=\"1.0\"?><p>",
                  {"decl:xml version=\"1.0\"?", "tag:p"}},
        TokenCase{"lessThanInText", "a < b and I <3 you <", {"text:a < b and I <3 you <"}},
        TokenCase{"slashWithoutLetterIsText", "1 </ 2 <//>", {"text:1 </ 2 <//>"}},
        TokenCase{"unterminatedTagAtEndIsText",
                  "line<br><a href=\"x",
                  {"text:line", "tag:br", "text:<a href=\"x"}},
        TokenCase{"unterminatedDeclarationIsText", "a<!DOCTYPE", {"text:a", "text:<!DOCTYPE"}},
        TokenCase{"unclosedQuoteEndsAtTagEnd",
                  "<a href=\"x.html>Song</a>",
                  {"tag:a[href=x.html]", "text:Song", "tag:/a"}},
        TokenCase{"scriptIsText",
                  "<script>if (a<b && c>d) x('<p>');</SCRIPT>z",
                  {"tag:script", "text:if (a<b && c>d) x('<p>');", "tag:/script", "text:z"}},
        TokenCase{
            "unterminatedStyleRunsToEnd", "<style>p { x: 1 }", {"tag:style", "text:p { x: 1 }"}},
        TokenCase{"emptyScript", "<script></script>", {"tag:script", "tag:/script"}},
        TokenCase{"selfClosingScriptHasNoText",
                  "<script src=a.js /><b>",
                  {"tag:script[src=a.js]", "tag:b"}},
        TokenCase{"utf8Untouched", "Grüße<p>☺</p>", {"text:Grüße", "tag:p", "text:☺", "tag:/p"}},
        TokenCase{"empty", "", {}}),
    test::CaseName());

// Reading the same input twice through one token checks that reset rewinds and that nothing from
// the first pass leaks into the second.
TEST(HtmlTokenizer, ResetStartsAgainAndTokensReuseTheirBuffers) {
    const std::string html = "<a href=x title=y>one</a><p class=z>two";
    HtmlTokenizer tokenizer(html);
    HtmlToken token;
    std::vector<std::string> first;
    while (tokenizer.next(token)) first.push_back(describe(token));
    EXPECT_TRUE(tokenizer.atEnd());
    EXPECT_FALSE(tokenizer.next(token));

    tokenizer.reset();
    EXPECT_FALSE(tokenizer.atEnd());
    std::vector<std::string> second;
    while (tokenizer.next(token)) second.push_back(describe(token));
    EXPECT_EQ(first, second);
    // The <p> token must not show the <a> token's two attributes.
    EXPECT_EQ(second.at(3), "tag:p[class=z]");
}

// Lookup goes by lower-cased name, and the first matching attribute wins, unlike html2text2's
// links where the later href is used (laterHrefWins). A missing name gives nullopt.
TEST(HtmlTokenizer, FindsAttributeByName) {
    HtmlTokenizer tokenizer("<A Title=t HREF='song.html' href=second>");
    HtmlToken token;
    ASSERT_TRUE(tokenizer.next(token));
    ASSERT_TRUE(token.isTag());
    EXPECT_EQ(token.attribute("href"), "song.html");
    EXPECT_EQ(token.attribute("title"), "t");
    EXPECT_EQ(token.attribute("alt"), std::nullopt);
}

TEST(HtmlTokenizer, UnclosedQuotesThroughoutStillCoverTheInput) {
    // Every quote is unclosed and no tag ends: the rest after the first
    // attempt is text, and nothing is lost.
    std::string html = "lyrics ";
    // The input is 7 bytes of text followed by 2000 copies of a 12-byte fragment, 24007 bytes in
    // all.
    for (int i = 0; i < 2000; ++i) html += "<a title=\"x ";
    Tokenized got = tokenize(html);
    EXPECT_EQ(got.sources, html);
    // Exactly two tokens come back, so the whole rest after the text forms a single text token.
    ASSERT_EQ(got.tokens.size(), 2u);
    EXPECT_EQ(got.tokens[0], "text:lyrics ");
}

}  // namespace
}  // namespace cb
