/*
 * Tests the path that turns a fetched HTML page into lyric text: replacePREs first rewrites pre
 * blocks and line ends, then html2text2 produces the text, the link records, a verdict, and calls
 * to the follow and notFound hooks. Most cases run a small page through that path with a fixed
 * page address and song name, then compare the text, links, verdict or hook calls. Two randomized
 * tests compare the one-pass converters with chains of whole-text replacements. FollowState holds
 * the counter that html2text2 raises when it follows the song's link from an index page. The last
 * sections cover the address helpers that make links absolute.
 */
#include "retrieve/html_to_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "case_name.h"
#include "retrieve/address.h"

namespace cb {
namespace {

// Every relative link in these cases resolves against this page. Its folder is /q/quietharbour/,
// and a link to song.html points back at this page, which thePageItselfNotFollowed relies on.
constexpr const char* kPage = "http://lyrics.example/q/quietharbour/song.html";
// Song name that the follow cases match link texts against. "Paper Lan" is 9 of its 14 characters
// and is followed, while "Paper La" (8) is not.
constexpr const char* kSong = "Paper Lanterns";

// Takes the same two steps as a real page: replacePREs, then html2text2 with a fresh FollowState.
// It is called without hooks, so no case using it can see a follow or notFound call.
PageText convert(std::string_view html, std::string_view song = kSong) {
    FollowState follow;
    PageContext context{kPage, song, 0};
    return html2text2(replacePREs(html), context, follow);
}

// A failed read is reported as a test failure that names the file, and the test goes on with
// whatever content holds.
std::string fixture(const std::string& name) {
    std::string content;
    EXPECT_TRUE(readFile(std::string(CANTABOX_TEST_DATA_DIR) + "/html/" + name, content)) << name;
    return content;
}

// ---- replacePREs ----

struct PreCase {
    const char* name;
    const char* page;
    const char* expected;
};

// Each case gives a raw page and the exact string replacePREs must return.
class ReplacePresTest : public testing::TestWithParam<PreCase> {};

TEST_P(ReplacePresTest, MakesLineStructureExplicit) {
    const PreCase& c = GetParam();
    EXPECT_EQ(replacePREs(c.page), c.expected);
}

// Inside a pre block, LF, CR LF and lone CR each become <br>, and a <br> next to a line end
// absorbs it. The block's tags are renamed to per, and each block is followed by one <br>. Outside
// blocks, line ends are deleted, and <br /> and <hr> become <br>, but <hr/> does not. Normalising
// happens before the deletion, so "a<br\n />b" comes out as "a<br />b".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplacePresTest,
    testing::Values(
        PreCase{"lineBreaksInsidePreBecomeBreaks", "<pre>a\nb\r\nc\rd</pre>",
                "<per>a<br>b<br>c<br>d</per><br>"},
        PreCase{"breakNextToLineBreakMerges", "<pre>a<br>\nb\n<BR>c</pre>",
                "<per>a<br>b<br>c</per><br>"},
        PreCase{"twoLineBreaksAfterBreakKeepOne", "<pre>a<br>\n\nb</pre>",
                "<per>a<br><br>b</per><br>"},
        PreCase{"lineBreaksOutsidePreDisappear", "one\ntwo\r\nthree\r", "onetwothree"},
        PreCase{"upperCasePre", "x<PRE class=l>a\nb</PRE>y", "x<per class=l>a<br>b</per><br>y"},
        PreCase{"unclosedPreRunsToEnd", "<pre>a\nb", "<per>a<br>b<br>"},
        PreCase{"nestedPreRenamed", "<pre><pre>a\n</pre>\nb", "<per><per>a<br></per><br>b"},
        PreCase{"everyBlockConverted", "<pre>a\n</pre>\n<pre>a\n</pre>",
                "<per>a<br></per><br><per>a<br></per><br>"},
        PreCase{"blocksOfDifferentCaseKeepTheirOwnText", "<pre>A\n</pre><PRE>a\n</PRE>",
                "<per>A<br></per><br><per>a<br></per><br>"},
        PreCase{"breaksAndRulesNormalised", "a<br />b<BR />c<hr>d<HR>e<hr/>",
                "a<br>b<br>c<br>d<br>e<hr/>"},
        PreCase{"breakInsidePreNormalised", "<pre>a<br />b</pre>", "<per>a<br>b</per><br>"},
        PreCase{"lineBreakInsideTagDoesNotMakeABreak", "a<br\n />b", "a<br />b"},
        PreCase{"empty", "", ""}),
    test::CaseName());

// The conversion as a loop of whole-text replacements, block after block.
// A block whose text occurs again (inside a later unclosed block, say) would
// be replaced there too; such texts are left out of the comparison (nullopt).
std::optional<std::string> replacePresLoop(std::string text) {
    // Each pass takes the first remaining <pre, case-blind, and renames it to <per. The number of
    // <pre in the text therefore falls on every pass, which is what ends the loop.
    while (containsNoCase(text, "<pre")) {
        std::size_t p = findNoCase(text, "<pre");
        std::size_t close = findNoCase(text, "</pre>", p);
        // A closed block runs through its own </pre>, which is 6 bytes long, hence close + 6. An
        // unclosed block runs to the end of the text, as in unclosedPreRunsToEnd.
        std::string block = text.substr(p, close == npos ? npos : close + 6 - p);
        // All line ends are folded to a lone \r so the two <br> rules deal with one form. Example:
        // a<br>\n\nb becomes a<br>\r\rb; the first \r merges into the <br>, and the second becomes
        // <br>, giving a<br><br>b.
        std::string copy = replaceAll(block, "\r\n", "\r");
        copy = replaceAll(copy, "\n", "\r");
        copy = replaceAllNoCase(copy, "<br>\r", "<br>");
        copy = replaceAllNoCase(copy, "\r<br>", "<br>");
        copy = replaceAll(copy, "\r", "<br>");
        // This also renames nested <pre tags inside the block, matching nestedPreRenamed.
        copy = replaceAllNoCase(copy, "<pre", "<per");
        copy = replaceAllNoCase(copy, "</pre>", "</per>");
        // Searching from p + 1 finds any later copy of the block. No copy can start before p,
        // because p is the first <pre in the text.
        if (text.find(block, p + 1) != npos) return std::nullopt;
        // replaceAll swaps every copy at once; the check above leaves only this one. The block
        // gains one trailing <br>.
        text = replaceAll(text, block, copy + "<br>");
    }
    // This runs after all blocks are done and before line ends are deleted, so a tag split by a
    // line end is not normalised.
    text = replaceAllNoCase(text, "<br />", "<br>");
    text = replaceAllNoCase(text, "<hr>", "<br>");
    // Line ends that remain outside blocks are dropped, LF first and then any stray CR.
    text = replaceAll(text, "\n", "");
    return replaceAll(text, "\r", "");
}

TEST(ReplacePres, OnePassMatchesTheBlockLoop) {
    // Single characters such as "<", "pre", "/" and ">" let tags also form piece by piece. "<p"
    // gives near-misses of "<pre".
    const std::vector<std::string> pieces = {
        "<pre>", "<PRE>", "</pre>", "</Pre>", "\r\n", "\n", "\r", "<br>", "<BR>", "<br />",
        "<hr>",  "a",     " ",      "<",      "pre",  "/",  ">",  "br",   "<p"};
    // The fixed seed gives the same 20000 inputs on every run, so a failing input can be replayed;
    // the message prints it.
    std::mt19937 random(1234);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 16);
    int compared = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int k = length(random); k > 0; --k) text += pieces[pick(random)];
        std::optional<std::string> expected = replacePresLoop(text);
        if (!expected) continue;
        ++compared;
        ASSERT_EQ(replacePREs(text), *expected) << "input: " << testing::PrintToString(text);
    }
    // More than half of the rounds must survive the nullopt skip, so the comparison stays
    // meaningful.
    EXPECT_GT(compared, 10000);
}

// ---- html2text2: text ----

struct TextCase {
    const char* name;
    const char* page;
    const char* expected;
};

// Every case must come out with the Text verdict. None of these pages has a link, and the 404 rule
// and following both need links (see NotFoundTest and FollowTest).
class Html2TextTest : public testing::TestWithParam<TextCase> {};

TEST_P(Html2TextTest, ConvertsToPlainText) {
    const TextCase& c = GetParam();
    PageText result = convert(c.page);
    EXPECT_EQ(result.verdict, PageVerdict::Text);
    EXPECT_EQ(result.text, c.expected);
}

// Some expectations here are surprising. A stray --> before any comment makes every comment show
// its inner text. Script text stays, but braced parts are removed. &amp;amp; decodes all the way
// to &. imgsrc in text is split into "img src". Five <br> in a row, which is four blank lines,
// shrink to one blank line. An unterminated tag at the end stays as literal text.
INSTANTIATE_TEST_SUITE_P(
    Cases, Html2TextTest,
    testing::Values(
        TextCase{"breakAndParagraphTagsGiveLineEnds", "a<br>b<br/>c<BR />d<p>e</P>f",
                 "a\r\nb\r\nc\r\nd\r\ne\r\nf"},
        TextCase{"preLineBreakKept", "<pre>one\ntwo\r\nthree</pre>four",
                 "one\r\ntwo\r\nthree\r\nfour"},
        TextCase{"bareLineBreakOutsidePreDisappears", "one\ntwo\r\nthree", "onetwothree"},
        TextCase{"otherTagsGiveNothing", "<div><b>bold</b> <i>it</i></div><hr>x", "bold it\r\nx"},
        TextCase{"commentsRemoved", "a<!-- hidden <p> -->b<!--x-->c", "abc"},
        TextCase{"strayCommentEndKeepsAllComments", "a --> b<!-- c -->d<!--e-->", "a --> b c de"},
        TextCase{"unclosedCommentShowsItsText", "a<!-- b", "a b"},
        TextCase{"styleRemoved", "<STYLE type=text/css>p { color: red }</style>x", "x"},
        TextCase{"appletRemoved", "<applet code=a.class><param name=x></applet>x", "x"},
        TextCase{"scriptBracesRemoved", "<script>function f() { hide(); }</script>x",
                 "function f() x"},
        TextCase{"entitiesDecoded", "caf&eacute; &amp;amp; &#65;&#8217;s &lt;3",
                 "caf\u00e9 & A\u2019s <3"},
        TextCase{"fourBlankLinesBecomeOne", "a<br><br><br><br><br>b", "a\r\n\r\nb"},
        TextCase{"threeLineEndsBecomeTwo", "a<br><br><br>b", "a\r\n\r\nb"},
        TextCase{"blankRunsCollapse", "a      b  c\t\td", "a b c d"},
        TextCase{"nbspBecomesBlank", "a&nbsp;&nbsp;&nbsp;b\u00a0c", "a b c"},
        TextCase{"blankBeforeLineEndGoes", "line &nbsp;<br>next", "line\r\nnext"},
        TextCase{"blanksBetweenLineEndsJoinThem", "a<br> <br> <br> <br> <br>b", "a\r\n\r\nb"},
        TextCase{"imgsrcSplitEverywhere", "<imgsrc=x.gif>ximgsrcx", "ximg srcx"},
        TextCase{"declarationsIgnored", "<!DOCTYPE html><?xml x?><html>x</html>", "x"},
        TextCase{"unterminatedTagAtEndStays", "lyrics<br><font size=\"2",
                 "lyrics\r\n<font size=\"2"},
        TextCase{"lessThanInText", "I <3 you & me < 5", "I <3 you & me < 5"},
        TextCase{"tagWithBlanksAndTabs", "a<P \tclass = 'x' >b", "a\r\nb"},
        TextCase{"utf8Kept", "Gr\u00fc\u00dfe<br>\u041f\u0440\u0438\u0432\u0435\u0442 \u2603",
                 "Gr\u00fc\u00dfe\r\n\u041f\u0440\u0438\u0432\u0435\u0442 \u2603"},
        TextCase{"empty", "", ""}),
    test::CaseName());

// The blank and line-end rules as chains of whole-text replacements.
std::string blankChain(std::string text) {
    // These replacements do not overlap, so runs shrink in steps. Example: twelve blanks become
    // three under the four-blank rule, then one under the three-blank rule.
    text = replaceAll(text, "    ", " ");
    text = replaceAll(text, "   ", " ");
    text = replaceAll(text, "  ", " ");
    text = replaceAll(text, "\t", " ");
    text = replaceAll(text, "\u00a0", " ");
    text = replaceAll(text, "   ", " ");
    text = replaceAll(text, "  ", " ");
    text = replaceAll(text, "  ", " ");
    // Only one blank before CR LF goes, and this runs after runs of blanks have shrunk. Five CR
    // LFs become two, and six become three: four become two, then three of the resulting four
    // become two.
    text = replaceAll(text, " \r\n", "\r\n");
    text = replaceAll(text, "\r\n\r\n\r\n\r\n", "\r\n\r\n");
    return replaceAll(text, "\r\n\r\n\r\n", "\r\n\r\n");
}

// replacePREs is skipped here, so bare \r and \n reach html2text2 and, as blankChain shows, stay
// in the text.
TEST(Html2Text, OnePassMatchesTheBlankReplaceChains) {
    const std::vector<std::string> pieces = {" ",    "  ", "    ", "\t",    "a",
                                             "\r\n", "\r", "\n",   "\u00a0"};
    std::mt19937 random(99);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 40);
    // One FollowState and one context serve all rounds. The inputs contain no '<', so they hold no
    // tags or links that could touch them.
    FollowState follow;
    PageContext context{kPage, kSong, 0};
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int k = length(random); k > 0; --k) text += pieces[pick(random)];
        ASSERT_EQ(html2text2(text, context, follow).text, blankChain(text))
            << "input: " << testing::PrintToString(text);
    }
}

// ---- html2text2: links ----

struct LinkTextCase {
    const char* name;
    const char* page;
    const char* expected;
    std::vector<std::string> linkTexts;
};

// Each case lists the output text and, in order, the text of every link record.
class LinkTextTest : public testing::TestWithParam<LinkTextCase> {};

TEST_P(LinkTextTest, LinkTextsNeverReachTheOutput) {
    const LinkTextCase& c = GetParam();
    PageText result = convert(c.page);
    EXPECT_EQ(result.text, c.expected);
    std::vector<std::string> texts;
    for (const PageLink& link : result.links) texts.push_back(link.text);
    EXPECT_EQ(texts, c.linkTexts);
}

// A link's text goes only into its records. A link is ended by </a>, </td> or </tr>; when it stays
// open, later text is captured as well. Every separate text run gives its own record, and <br>
// inside a link still writes a line end. An anchor with no href, or an empty one, is no link. When
// a tag has two hrefs, the later one is used.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkTextTest,
    testing::Values(
        LinkTextCase{"endedByA", "a<a href=s.html>LINK</a>b", "ab", {"LINK"}},
        LinkTextCase{"endedByCell", "<td><a href=s.html>LINK</td><td>b</td>", "b", {"LINK"}},
        LinkTextCase{"endedByRow", "<tr><td><a href=s.html>LINK</tr>b", "b", {"LINK"}},
        LinkTextCase{"oneRecordPerTextRun", "<a href=s.html>LI<b>NK</b></a>b", "b", {"LI", "NK"}},
        LinkTextCase{"unclosedLinkSwallowsLaterText",
                     "<a href=s.html>LINK<br>more",
                     "\r\n",
                     {"LINK", "more"}},
        LinkTextCase{
            "entitiesDecodedInLinkText", "<a href=s.html>Caf&eacute;</a>", "", {"Caf\u00e9"}},
        LinkTextCase{"anchorWithoutHrefIsNoLink", "<a name=top>text</a>", "text", {}},
        LinkTextCase{"emptyHrefIsNoLink", "<a href=\"\">text</a>", "text", {}},
        LinkTextCase{"laterHrefWins", "<a href=a.html href=b.html>LINK</a>", "", {"LINK"}},
        LinkTextCase{
            "linkBreakStillBreaks", "<a href=s.html>LI<br>NK</a>x", "\r\nx", {"LI", "NK"}}),
    test::CaseName());

// The expected addresses show how a link is resolved. A root-relative link takes the page's host.
// A folder-relative link takes the page's folder, with &amp; decoded and inner blanks kept. An
// absolute link is unchanged, and blanks around the href are trimmed.
TEST(Html2Text, LinkAddressesAreResolvedAgainstThePage) {
    PageText result = convert(
        "<a href=\"/top.html\">t</a><a href='next page.php?a=1&amp;b=2'>n</a>"
        "<a href=http://other.example/x>o</a><a href=\" spaced.html \">s</a>");
    ASSERT_EQ(result.links.size(), 4u);
    EXPECT_EQ(result.links[0].address, "http://lyrics.example/top.html");
    EXPECT_EQ(result.links[1].address,
              "http://lyrics.example/q/quietharbour/next page.php?a=1&b=2");
    EXPECT_EQ(result.links[2].address, "http://other.example/x");
    EXPECT_EQ(result.links[3].address, "http://lyrics.example/q/quietharbour/spaced.html");
}

// ---- html2text2: following the song's link ----

struct FollowCase {
    const char* name;
    int otherLinks;        // links besides the song's
    const char* songHref;  // the song's link, last on the page
    const char* songText;
    // Starting FollowState counter; a follow raises it by one.
    std::uint16_t counter;
    // FollowState limit. counterAtMaximum shows that no follow happens once the counter has
    // reached it.
    std::uint16_t maximum;
    // Whether a follow hook is installed; without one, withoutHookNothingFollowed expects no
    // redirect.
    bool withHook;
    const char* followed;  // address handed to the hook; "" when none
};

// The page has otherLinks + 1 links, with the song's link last. For example, 11 gives 12 links,
// and 9 gives the 10 that tenLinksAreEnough needs.
std::string indexPage(int otherLinks, const std::string& songHref, const std::string& songText) {
    std::string page = "<html><body><h2>The Quiet Harbour</h2><table>";
    for (int i = 1; i <= otherLinks; ++i)
        page += "<tr><td><a href=\"song" + std::to_string(i) + ".html\">Harbour Song " +
                std::to_string(i) + "</a></td></tr>\n";
    page +=
        "<tr><td><a href=\"" + songHref + "\">" + songText + "</a></td></tr></table></body></html>";
    return page;
}

class FollowTest : public testing::TestWithParam<FollowCase> {};

TEST_P(FollowTest, FollowsTheSongsLinkOnAnIndexPage) {
    const FollowCase& c = GetParam();
    // counter and maximum come straight from the case, so a case can start part way through a
    // chain of follows.
    FollowState follow{c.counter, c.maximum};
    std::vector<std::pair<std::string, std::uint16_t>> calls;
    int notFound = 0;
    PageHooks hooks;
    // The notFound hook is installed in every case to show that no index page here trips the 404
    // rule.
    hooks.notFound = [&] { ++notFound; };
    if (c.withHook)
        hooks.follow = [&](const std::string& address, std::uint16_t count) {
            calls.emplace_back(address, count);
        };
    PageContext context{kPage, kSong, 0};
    PageText result = html2text2(replacePREs(indexPage(c.otherLinks, c.songHref, c.songText)),
                                 context, follow, hooks);

    EXPECT_EQ(notFound, 0);
    if (std::string(c.followed).empty()) {
        EXPECT_EQ(result.verdict, PageVerdict::Text);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(follow.counter, c.counter);
        // Without a follow, the text is the page's own text and not the placeholder a redirect
        // leaves.
        EXPECT_NE(result.text, "redirected");
    } else {
        EXPECT_EQ(result.verdict, PageVerdict::Redirected);
        EXPECT_EQ(result.text, "redirected");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].first, c.followed);
        // The hook receives the raised counter, for example 1 for a first follow from 0, and
        // FollowState keeps that value.
        EXPECT_EQ(calls[0].second, c.counter + 1);
        EXPECT_EQ(follow.counter, c.counter + 1);
        // The song's link is last. bestLink counts from 1 and uses 0 for none, so it equals the
        // number of links.
        EXPECT_EQ(result.bestLink, result.links.size());
    }
}

// A link is followed only if all of these hold. The page has at least ten links. The link stays on
// the page's host and is not the page itself. Its text matches at least 60 percent of the song
// name, ignoring punctuation but not case. The counter is below the maximum, and a hook exists.
// Blanks in the address are sent as %20.
INSTANTIATE_TEST_SUITE_P(
    Cases, FollowTest,
    testing::Values(
        FollowCase{"twelveLinksSameHost", 11, "paper_lanterns.html", "Paper Lanterns", 0, 2, true,
                   "http://lyrics.example/q/quietharbour/paper_lanterns.html"},
        FollowCase{"tenLinksAreEnough", 9, "/p/paper.html", "Paper Lanterns (live)", 0, 2, true,
                   "http://lyrics.example/p/paper.html"},
        FollowCase{"nineLinksAreTooFew", 8, "paper.html", "Paper Lanterns", 0, 2, true, ""},
        FollowCase{"secondFollow", 11, "paper.html", "Paper Lanterns", 1, 2, true,
                   "http://lyrics.example/q/quietharbour/paper.html"},
        FollowCase{"counterAtMaximum", 11, "paper.html", "Paper Lanterns", 2, 2, true, ""},
        FollowCase{"blanksBecomePercent20", 11, "paper lanterns.html", "Paper Lanterns", 0, 2, true,
                   "http://lyrics.example/q/quietharbour/paper%20lanterns.html"},
        FollowCase{"sixtyPercentOfTheNameIsEnough", 11, "paper.html", "Paper Lan", 0, 2, true,
                   "http://lyrics.example/q/quietharbour/paper.html"},
        FollowCase{"lessThanSixtyPercentIsNot", 11, "paper.html", "Paper La", 0, 2, true, ""},
        FollowCase{"punctuationIgnored", 11, "paper.html", "Paper, Lanterns!", 0, 2, true,
                   "http://lyrics.example/q/quietharbour/paper.html"},
        FollowCase{"caseMatters", 11, "paper.html", "PAPER LANTERNS", 0, 2, true, ""},
        FollowCase{"otherHostNotFollowed", 11, "http://elsewhere.example/paper.html",
                   "Paper Lanterns", 0, 2, true, ""},
        FollowCase{"thePageItselfNotFollowed", 11, "song.html", "Paper Lanterns", 0, 2, true, ""},
        FollowCase{"otherSongNotFollowed", 11, "boats.html", "Paper Boats", 0, 2, true, ""},
        FollowCase{"withoutHookNothingFollowed", 11, "paper.html", "Paper Lanterns", 0, 2, false,
                   ""}),
    test::CaseName());

// Two links name the song, and the later one is chosen even though it lies outside the table.
TEST(Html2Text, LastLinkNamingTheSongWins) {
    std::string page = indexPage(10, "first.html", "Paper Lanterns");
    page += "<a href=\"second.html\">Paper Lanterns (acoustic)</a>";
    FollowState follow;
    std::string followed;
    PageHooks hooks;
    hooks.follow = [&](const std::string& address, std::uint16_t) { followed = address; };
    PageContext context{kPage, kSong, 0};
    PageText result = html2text2(page, context, follow, hooks);
    EXPECT_EQ(result.verdict, PageVerdict::Redirected);
    // 12 is the 11 table links plus the extra one, which is the last link.
    EXPECT_EQ(result.bestLink, 12u);
    EXPECT_EQ(followed, "http://lyrics.example/q/quietharbour/second.html");
}

// With an empty song name, no link qualifies and bestLink stays 0, even though a link is titled
// with the song.
TEST(Html2Text, EmptySongNameNamesNoLink) {
    PageText result = convert(indexPage(11, "paper.html", "Paper Lanterns"), "");
    EXPECT_EQ(result.bestLink, 0u);
}

// A root-relative link on an https page keeps both the https scheme and the page's host.
TEST(Html2Text, LinksOnAnHttpsPageStayOnItsHost) {
    FollowState follow;
    std::string followed;
    PageHooks hooks;
    hooks.follow = [&](const std::string& address, std::uint16_t) { followed = address; };
    PageContext context{"https://secure.example/a/index.html", kSong, 0};
    PageText result =
        html2text2(indexPage(11, "/lyrics/paper.html", "Paper Lanterns"), context, follow, hooks);
    EXPECT_EQ(result.verdict, PageVerdict::Redirected);
    EXPECT_EQ(followed, "https://secure.example/lyrics/paper.html");
}

// ---- html2text2: "not found" pages ----

struct NotFoundCase {
    const char* name;
    const char* page;
    PageVerdict expected;
};

class NotFoundTest : public testing::TestWithParam<NotFoundCase> {};

// A page counts as not found only if its text contains 404 and it has at least one link. In that
// case notFound is called once, nothing is followed, the text is empty and the counter stays 0.
TEST_P(NotFoundTest, RejectsPagesSaying404WhenTheyHaveLinks) {
    const NotFoundCase& c = GetParam();
    int notFound = 0;
    int followed = 0;
    PageHooks hooks;
    hooks.notFound = [&] { ++notFound; };
    hooks.follow = [&](const std::string&, std::uint16_t) { ++followed; };
    FollowState follow;
    PageContext context{kPage, kSong, 0};
    PageText result = html2text2(c.page, context, follow, hooks);
    EXPECT_EQ(result.verdict, c.expected);
    EXPECT_EQ(notFound, c.expected == PageVerdict::NotFound ? 1 : 0);
    EXPECT_EQ(followed, 0);
    if (c.expected == PageVerdict::NotFound) {
        EXPECT_TRUE(result.text.empty());
        EXPECT_EQ(follow.counter, 0);
    }
}

// 404 counts even inside a longer number such as 14040, and the search runs on text after
// references are decoded. Text inside link text or comments does not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotFoundTest,
    testing::Values(
        NotFoundCase{"errorWithLinks", "<h1>Error 404</h1><a href=/>Home</a>",
                     PageVerdict::NotFound},
        NotFoundCase{"errorWithoutLinks", "<h1>Error 404</h1>", PageVerdict::Text},
        NotFoundCase{"numberInsideWord", "Track 14040 <a href=/>Home</a>", PageVerdict::NotFound},
        NotFoundCase{"onlyInLinkText", "Lyrics <a href=/404.html>404</a>", PageVerdict::Text},
        NotFoundCase{"onlyInComment", "Lyrics <!-- 404 --><a href=/>Home</a>", PageVerdict::Text},
        NotFoundCase{"fromAReference", "Error &#52;04 <a href=/>Home</a>", PageVerdict::NotFound}),
    test::CaseName());

// This index page would otherwise be followed, but the 404 in its text decides first, and no
// follow call happens.
TEST(Html2Text, NotFoundBeatsFollowing) {
    std::string page = indexPage(11, "paper.html", "Paper Lanterns") + "Error 404";
    int followed = 0;
    int notFound = 0;
    PageHooks hooks;
    hooks.notFound = [&] { ++notFound; };
    hooks.follow = [&](const std::string&, std::uint16_t) { ++followed; };
    FollowState follow;
    PageContext context{kPage, kSong, 0};
    EXPECT_EQ(html2text2(page, context, follow, hooks).verdict, PageVerdict::NotFound);
    EXPECT_EQ(notFound, 1);
    EXPECT_EQ(followed, 0);
}

// ---- whole pages ----

// Expected texts are stored with LF line ends; the converter writes CR LF.
std::string withCrLf(const std::string& text) { return replaceAll(text, "\n", "\r\n"); }

TEST(Html2TextPages, LyricsPageBecomesItsText) {
    FollowState follow;
    PageText result =
        html2text2(replacePREs(fixture("lyrics_page.html")),
                   {"http://lyrics.example/q/quietharbour/paperlanterns.html", kSong, 0}, follow);
    EXPECT_EQ(result.verdict, PageVerdict::Text);
    std::string expected = withCrLf(fixture("lyrics_page.txt"));
    // The file ends with a line end, which the converter does not write, so the two bytes of CR LF
    // are dropped.
    expected.resize(expected.size() - 2);  // the file's last line end
    EXPECT_EQ(result.text, expected);
    // The fixture's links are only counted here; their addresses are checked in other tests.
    EXPECT_EQ(result.links.size(), 4u);
    EXPECT_TRUE(isValidUtf8(result.text));
}

// Every CR LF comes from the pre block or from break tags, so the expected text spells them all
// out.
TEST(Html2TextPages, PreBlockPageKeepsItsLines) {
    PageText result = convert(fixture("pre_page.html"));
    EXPECT_EQ(
        result.text,
        "Winter FerryWinter Ferry\r\nThe ferry leaves at seven,\r\nthe deck is white with "
        "frost,\r\nI count the lights behind us\r\nand every one is lost.\r\n\r\nSo row me, row "
        "me over,\r\nwhere the grey gulls go & cry,\r\n\r\nSubmitted by a reader\r\n");
}

// The fixture is an index page. Its twelve links meet the ten-link rule, and the counter goes from
// 0 to 1.
TEST(Html2TextPages, IndexPageLeadsToTheSong) {
    FollowState follow;
    std::string followed;
    PageHooks hooks;
    hooks.follow = [&](const std::string& address, std::uint16_t) { followed = address; };
    PageText result =
        html2text2(replacePREs(fixture("index_page.html")),
                   {"http://lyrics.example/q/quietharbour/index.html", kSong, 0}, follow, hooks);
    EXPECT_EQ(result.verdict, PageVerdict::Redirected);
    EXPECT_EQ(result.links.size(), 12u);
    EXPECT_EQ(followed, "http://lyrics.example/q/quietharbour/paper_lanterns.html");
    EXPECT_EQ(follow.counter, 1);
}

// Only the verdict and the hook call are checked; the text and links are not.
TEST(Html2TextPages, ErrorPageIsNotFound) {
    int notFound = 0;
    PageHooks hooks;
    hooks.notFound = [&] { ++notFound; };
    FollowState follow;
    PageText result =
        html2text2(replacePREs(fixture("not_found.html")), {kPage, kSong, 0}, follow, hooks);
    EXPECT_EQ(result.verdict, PageVerdict::NotFound);
    EXPECT_EQ(notFound, 1);
}

// ---- addresses ----

struct DomainCase {
    const char* name;
    const char* address;
    const char* expected;
};

class GetDomainTest : public testing::TestWithParam<DomainCase> {};

TEST_P(GetDomainTest, GivesTheHost) {
    // The host is taken after the first http scheme found anywhere, case-blind, and any port is
    // kept. Without a scheme, or when the host is empty, the whole input comes back.
    EXPECT_EQ(GetDomain(GetParam().address), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetDomainTest,
    testing::Values(DomainCase{"plain", "http://www.lyrics.example/a/b.html", "www.lyrics.example"},
                    DomainCase{"schemeIgnoresCase", "HTTP://Host.Example/x", "Host.Example"},
                    DomainCase{"https", "https://secure.example/x", "secure.example"},
                    DomainCase{"withPort", "http://127.0.0.1:8642/cantabox/", "127.0.0.1:8642"},
                    DomainCase{"noPath", "http://host.example", "host.example"},
                    DomainCase{"queryWithoutPath", "http://host.example?u=/x", "host.example"},
                    DomainCase{"firstHttpAnywhere", "go.php?u=http://embedded.example/x",
                               "embedded.example"},
                    DomainCase{"noSchemeGivesAll", "www.example.com/x", "www.example.com/x"},
                    DomainCase{"emptyHostGivesAll", "http:///x", "http:///x"},
                    DomainCase{"empty", "", ""}),
    test::CaseName());

struct ResolveCase {
    const char* name;
    const char* page;
    const char* link;
    const char* expected;
};

class ResolveLinkTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveLinkTest, MakesLinksAbsolute) {
    const ResolveCase& c = GetParam();
    EXPECT_EQ(resolveLink(c.page, c.link), c.expected);
}

constexpr const char* kIndex = "http://lyrics.example/q/artist/index.html";

// Anything that contains http is returned unchanged. "../" is kept, not resolved, while double
// slashes in the link are folded. A scheme-relative link takes http from this page. With no page
// address, the link comes back as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveLinkTest,
    testing::Values(
        ResolveCase{"absoluteUnchanged", kIndex, "HTTP://Other.example/x.html",
                    "HTTP://Other.example/x.html"},
        ResolveCase{"containsHttpUnchanged", kIndex, "go.php?u=http://x", "go.php?u=http://x"},
        ResolveCase{"rootRelative", kIndex, "/song.html", "http://lyrics.example/song.html"},
        ResolveCase{"folderRelative", kIndex, "song.html",
                    "http://lyrics.example/q/artist/song.html"},
        ResolveCase{"dotsKept", kIndex, "../song.html",
                    "http://lyrics.example/q/artist/../song.html"},
        ResolveCase{"doubleSlashesFolded", kIndex, "sub//song.html",
                    "http://lyrics.example/q/artist/sub/song.html"},
        ResolveCase{"schemeRelative", kIndex, "//cdn.example/x.html", "http://cdn.example/x.html"},
        ResolveCase{"httpsRootRelative", "https://secure.example/a/b.html", "/c.html",
                    "https://secure.example/c.html"},
        ResolveCase{"httpsFolderRelative", "https://secure.example/a/b.html", "c.html",
                    "https://secure.example/a/c.html"},
        ResolveCase{"pageWithoutPathFolder", "http://lyrics.example", "song.html",
                    "http://lyrics.example/song.html"},
        ResolveCase{"pageWithoutPathRoot", "http://lyrics.example", "/song.html",
                    "http://lyrics.example/song.html"},
        ResolveCase{"portKept", "http://127.0.0.1:8642/a/b.html", "/x.html",
                    "http://127.0.0.1:8642/x.html"},
        ResolveCase{"noPageAddress", "", "song.html", "song.html"}),
    test::CaseName());

// Unlike resolveLink, CombineUrl resolves "../" into the parent folder. It returns an empty string
// when either part is empty.
TEST(CombineUrl, ResolvesRelativeAddressesAndRefusesEmptyOnes) {
    EXPECT_EQ(CombineUrl("http://site.test/a/b.html", "c.html"), "http://site.test/a/c.html");
    EXPECT_EQ(CombineUrl("http://site.test/a/b.html", "/root.html"), "http://site.test/root.html");
    EXPECT_EQ(CombineUrl("http://site.test/a/b.html", "../up.html"), "http://site.test/up.html");
    EXPECT_EQ(CombineUrl("http://site.test/a/", "http://other.test/x"), "http://other.test/x");
    EXPECT_EQ(CombineUrl("http://site.test/a/", ""), "");
    EXPECT_EQ(CombineUrl("", "x.html"), "");
}

}  // namespace
}  // namespace cb
