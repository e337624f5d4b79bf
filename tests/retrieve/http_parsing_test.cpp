/*
 * Tests the HTTP helpers a page fetch relies on: removing chunked transfer coding, reading hex
 * sizes, looking up headers and the status code, parsing a response head, checking and splitting
 * addresses, resolving redirect targets, and the user-agent and thousands-grouping helpers. Most
 * groups are value-parameterised, so each case is one row in a Values list and test::CaseName()
 * turns its name field into the test's name. The helpers are pure functions and no test shares
 * state with another.
 */
#include "retrieve/http_parsing.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "case_name.h"

namespace cb {
namespace {

// --- Dechunk ---------------------------------------------------------------

struct DechunkCase {
    const char* name;
    std::string body;
    std::string expected;
};

// Each case feeds a whole body to Dechunk and compares the joined chunk data, so the rows below
// cover well-formed input, cut-off input and input that is not chunked at all.
class HttpDechunkTest : public testing::TestWithParam<DechunkCase> {};

TEST_P(HttpDechunkTest, RemovesTheChunkCoding) {
    EXPECT_EQ(Dechunk(GetParam().body), GetParam().expected);
}

// 26 bytes because 0x1A is 26, the first chunk size in the chunksOf1AAnd5 case.
const std::string k26(26, 'a');

// The size-past-the-end rows show Dechunk keeping whatever bytes remain instead of failing. In
// hugeSizeDoesNotWrap the size saturates, so "xy\r\n" is kept whole. In secondSizePastTheEnd "ab"
// is taken first, then 0x7FFFFFFF overruns and "cd" is kept. A first size line that reads as zero,
// or is not hex at all, returns the text after that line unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpDechunkTest,
    testing::Values(
        DechunkCase{"chunksOf1AAnd5", "1A\r\n" + k26 + "\r\n5\r\nbcdef\r\n0\r\n\r\n",
                    k26 + "bcdef"},
        DechunkCase{"extensionsAfterSemicolonIgnored",
                    "4;name=value\r\nWiki\r\n5;x\r\npedia\r\n0;last\r\n\r\n", "Wikipedia"},
        DechunkCase{"upperAndLowerCaseHex", "a\r\n0123456789\r\nB\r\nABCDEFGHIJK\r\n0\r\n\r\n",
                    "0123456789ABCDEFGHIJK"},
        DechunkCase{"trailersDropped", "3\r\nabc\r\n0\r\nExpires: never\r\n\r\n", "abc"},
        DechunkCase{"sizePastTheEndKeepsWhatIsThere", "FFFF\r\nshort", "short"},
        DechunkCase{"hugeSizeDoesNotWrap", "FFFFFFFFFFFFFFFFFFFFFFFF\r\nxy\r\n", "xy\r\n"},
        DechunkCase{"secondSizePastTheEnd", "2\r\nab\r\n7FFFFFFF\r\ncd", "abcd"},
        DechunkCase{"missingFinalChunkStopsAtEnd", "3\r\nabc\r\n", "abc"},
        DechunkCase{"zeroFirstGivesTextAfterLine", "0\r\nrest", "rest"},
        DechunkCase{"nonHexFirstLineGivesTextAfterLine", "zz\r\nplain page", "plain page"},
        DechunkCase{"noLineEndGivesNothing", "1A", ""}, DechunkCase{"empty", "", ""}),
    test::CaseName());

// hexSize reads only the leading hex digits, so "1a;ext=1" stops at ';' and gives 0x1A = 26, while
// a leading blank gives 0. Twenty F's exceed size_t and saturate to SIZE_MAX rather than wrapping.
TEST(HttpHexSize, ReadsLeadingHexDigitsUnsigned) {
    EXPECT_EQ(hexSize("8000"), 32768U);
    EXPECT_EQ(hexSize("1a;ext=1"), 26U);
    EXPECT_EQ(hexSize(" 1a"), 0U);
    EXPECT_EQ(hexSize("FFFFFFFFFFFFFFFFFFFF"), SIZE_MAX);
}

// --- Header lookups --------------------------------------------------------

const std::string kHeaders =
    "HTTP/1.1 301 Moved\r\nContent-Type: text/html; charset=utf-8\r\nLocation: /next\r\n"
    "transfer-encoding: chunked\r\n";

// ignoreCase selects whether the header name must match letter for letter; kHeaders spells
// transfer-encoding in lower case to tell the two apart.
struct HeaderCase {
    const char* name;
    std::string headerName;
    bool ignoreCase;
    std::string expected;
};

class HttpGetHeaderTest : public testing::TestWithParam<HeaderCase> {};

// GetHeader returns the text after "Name: " up to the line end, or an empty string when no line
// matches.
TEST_P(HttpGetHeaderTest, FindsTheValue) {
    const HeaderCase& c = GetParam();
    EXPECT_EQ(GetHeader(kHeaders, c.headerName, c.ignoreCase), c.expected);
}

// The status-line row checks that the first line is never taken as a header even when asked for by
// its full text.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpGetHeaderTest,
    testing::Values(HeaderCase{"exactName", "Location", false, "/next"},
                    HeaderCase{"valueToLineEnd", "Content-Type", false, "text/html; charset=utf-8"},
                    HeaderCase{"caseMattersByDefault", "Transfer-Encoding", false, ""},
                    HeaderCase{"caseIgnoredOnRequest", "Transfer-Encoding", true, "chunked"},
                    HeaderCase{"absent", "Content-Length", false, ""},
                    HeaderCase{"statusLineNeverMatches", "HTTP/1.1 301 Moved", false, ""}),
    test::CaseName());

struct StatusCase {
    const char* name;
    std::string headers;
    int expected;
};

class HttpStatusCodeTest : public testing::TestWithParam<StatusCase> {};

// The code is the three characters after the first space; fewer than three, a non-digit among
// them, or no space gives 0.
TEST_P(HttpStatusCodeTest, ReadsThreeDigitsAfterFirstSpace) {
    EXPECT_EQ(GetStatusCode(GetParam().headers), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpStatusCodeTest,
                         testing::Values(StatusCase{"ok", "HTTP/1.1 200 OK\r\n", 200},
                                         StatusCase{"noReason", "HTTP/1.0 404", 404},
                                         StatusCase{"notNumeric", "HTTP/1.1 2x0 OK\r\n", 0},
                                         StatusCase{"tooShort", "HTTP/1.1 30", 0},
                                         StatusCase{"noSpace", "garbage", 0},
                                         StatusCase{"empty", "", 0}),
                         test::CaseName());

// The head ends at the blank line: headers keeps the last header's CRLF but not the blank line's,
// so the body starts two bytes after headers.size().
TEST(HttpResponseHead, ReadsContentLengthAndLocationLines) {
    ResponseHead head = parseResponseHead(
        "HTTP/1.1 200 OK\r\nContent-Length: 1234\r\nContent-Location: http://b.test/x\r\n\r\nbody");
    ASSERT_TRUE(head.complete);
    EXPECT_EQ(head.headers,
              "HTTP/1.1 200 OK\r\nContent-Length: 1234\r\nContent-Location: http://b.test/x\r\n");
    EXPECT_EQ(head.bodyStart, head.headers.size() + 2);
    EXPECT_EQ(head.contentLength, 1234);
    EXPECT_TRUE(head.hasLocation);
    EXPECT_EQ(head.location, "http://b.test/x");
}

struct LocationCase {
    std::string name;
    std::string headerLine;
    bool moves;
    std::string location;
};

class HttpLocationHeader : public testing::TestWithParam<LocationCase> {};

// Only the Location and Content-Location headers, named whole, move the page.
TEST_P(HttpLocationHeader, NamesAreMatchedWhole) {
    // Each case puts one header line between a status line and the blank line, so only the name
    // matching decides hasLocation.
    ResponseHead head =
        parseResponseHead("HTTP/1.1 200 OK\r\n" + GetParam().headerLine + "\r\n\r\nbody");
    EXPECT_EQ(head.hasLocation, GetParam().moves);
    EXPECT_EQ(head.location, GetParam().location);
}

// Names match case-insensitively and the value is trimmed ("location:   /next  " gives "/next"),
// but a longer name such as X-Location, the word in another header's value, or a line without a
// colon does not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpLocationHeader,
    testing::Values(LocationCase{"location", "Location: /next", true, "/next"},
                    LocationCase{"lowerCase", "location:   /next  ", true, "/next"},
                    LocationCase{"contentLocation", "Content-Location: http://b.test/x", true,
                                 "http://b.test/x"},
                    LocationCase{"prefixed", "X-Location: file:///etc/passwd", false, ""},
                    LocationCase{"inAValue", "Link: <a>; rel=Location", false, ""},
                    LocationCase{"noColon", "Location /next", false, ""}),
    test::CaseName());

TEST(HttpAddress, OnlyWebAddressesAreOpened) {
    for (const char* good : {"http://a.test/x", "HTTPS://a.test:8443/x?y"})
        EXPECT_TRUE(isWebAddress(good)) << good;
    for (const char* bad :
         {"file:///etc/passwd", "someapp://open", "javascript:alert(1)", "http://", "a.test/x", ""})
        EXPECT_FALSE(isWebAddress(bad)) << bad;
}

// Without the blank line the head is not complete, and Content-Length stays 0 even though its line
// is already there.
TEST(HttpResponseHead, IncompleteUntilTheBlankLine) {
    ResponseHead head = parseResponseHead("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n");
    EXPECT_FALSE(head.complete);
    EXPECT_EQ(head.contentLength, 0);
}

// A later Content-Length line replaces an earlier one, and a value too long for an int must not
// overflow into a negative or small number.
TEST(HttpResponseHead, GarbageNumbersDoNotOverflow) {
    ResponseHead head = parseResponseHead(
        "X 1\r\nContent-Length: 99999999999999999999999999\r\nContent-Length:\r\n\r\n");
    EXPECT_EQ(head.contentLength, 0);  // the last line wins; it has no value
    head = parseResponseHead("X 1\r\nContent-Length: 99999999999999999999999999\r\n\r\n");
    // The overlong value still yields a large length; the test only bounds it from below.
    EXPECT_GT(head.contentLength, 150000);
}

// --- Addresses -------------------------------------------------------------

struct SplitCase {
    const char* name;
    std::string address;
    bool valid;
    bool tls;
    std::string host;
    int port;
    std::string authority;
    std::string path;
};

// When a case expects an invalid address, only valid is compared, since the other fields then
// carry no meaning.
class HttpSplitAddressTest : public testing::TestWithParam<SplitCase> {};

TEST_P(HttpSplitAddressTest, FindsHostPortAndPath) {
    const SplitCase& c = GetParam();
    AddressParts parts = splitAddress(c.address);
    EXPECT_EQ(parts.valid, c.valid);
    if (!c.valid) return;
    EXPECT_EQ(parts.tls, c.tls);
    EXPECT_EQ(parts.host, c.host);
    EXPECT_EQ(parts.port, c.port);
    EXPECT_EQ(parts.authority, c.authority);
    EXPECT_EQ(parts.path, c.path);
}

// Defaults are port 80 for http and 443 for https; authority shows the port only when the address
// spells it out. A query without a path gets "/" prepended, the fragment is dropped, and an IPv6
// host loses its brackets in host but keeps them in authority. Blanks, CR and LF in the path come
// out percent-escaped. A port above 65535, a non-numeric port, an empty host or a control byte in
// the host makes the address invalid.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpSplitAddressTest,
    testing::Values(
        SplitCase{"plain", "http://a.test/x/y.html?q=1", true, false, "a.test", 80, "a.test",
                  "/x/y.html?q=1"},
        SplitCase{"schemeCaseIgnored", "HTTP://a.test/", true, false, "a.test", 80, "a.test", "/"},
        SplitCase{"explicitPort", "http://127.0.0.1:8642/s", true, false, "127.0.0.1", 8642,
                  "127.0.0.1:8642", "/s"},
        SplitCase{"https", "https://a.test/p", true, true, "a.test", 443, "a.test", "/p"},
        SplitCase{"httpsWithPort", "https://a.test:8443", true, true, "a.test", 8443, "a.test:8443",
                  "/"},
        SplitCase{"noScheme", "a.test/p", true, false, "a.test", 80, "a.test", "/p"},
        SplitCase{"queryWithoutPath", "http://a.test?q=1#top", true, false, "a.test", 80, "a.test",
                  "/?q=1"},
        SplitCase{"ipv6", "http://[::1]:81/", true, false, "::1", 81, "[::1]:81", "/"},
        SplitCase{"blanksEscapedInPath", "http://a.test/a b\r\nX: y", true, false, "a.test", 80,
                  "a.test", "/a%20b%0D%0AX:%20y"},
        SplitCase{"portOutOfRange", "http://a.test:70000/", false, false, "", 0, "", ""},
        SplitCase{"portNotNumeric", "http://a.test:http/", false, false, "", 0, "", ""},
        SplitCase{"noHost", "http:///x", false, false, "", 0, "", ""},
        SplitCase{"controlInHost", std::string("http://a\x01.test/"), false, false, "", 0, "", ""}),
    test::CaseName());

struct ResolveCase {
    const char* name;
    std::string base;
    std::string target;
    std::string expected;
};

class HttpResolveRedirectTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(HttpResolveRedirectTest, CombinesByStandardRules) {
    const ResolveCase& c = GetParam();
    EXPECT_EQ(resolveRedirect(c.base, c.target), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpResolveRedirectTest,
    testing::Values(
        ResolveCase{"absoluteStays", "http://a.test/x", "https://b.test/y", "https://b.test/y"},
        ResolveCase{"rooted", "http://a.test:81/d/x?q", "/path", "http://a.test:81/path"},
        ResolveCase{"relativeToFolder", "http://a.test/d/x.html", "y.html",
                    "http://a.test/d/y.html"},
        ResolveCase{"dotSegments", "http://a.test/d/e/x", "../y/./z", "http://a.test/d/y/z"},
        ResolveCase{"queryOnly", "http://a.test/d/x?old", "?new", "http://a.test/d/x?new"},
        ResolveCase{"schemeRelative", "https://a.test/x", "//c.test/z", "https://c.test/z"},
        ResolveCase{"baseWithoutScheme", "a.test/d/x", "y", "http://a.test/d/y"},
        ResolveCase{"baseWithoutPath", "http://a.test", "y", "http://a.test/y"},
        ResolveCase{"httpInQueryIsStillRelative", "http://a.test/d/x", "/go?to=http://b.test",
                    "http://a.test/go?to=http://b.test"},
        ResolveCase{"nothingEscaped", "http://a.test/", "/a b", "http://a.test/a b"}),
    test::CaseName());

// (i + 0.5) / 5 gives 0.1, 0.3, 0.5, 0.7 and 0.9, the middle of each fifth of [0, 1), so five
// distinct agents mean each fifth maps to its own string. Values at 1.0 or above, and below 0,
// clamp to the last and first agent.
TEST(HttpUserAgent, PicksEachOfTheFiveEvenly) {
    std::set<std::string> seen;
    for (int i = 0; i < 5; ++i) seen.insert(RndUserAgent((i + 0.5) / 5.0));
    EXPECT_EQ(seen.size(), 5U);
    EXPECT_EQ(RndUserAgent(0.0), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)");
    EXPECT_EQ(RndUserAgent(0.9999), "Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)");
    EXPECT_EQ(RndUserAgent(1.0), RndUserAgent(0.9999));
    EXPECT_EQ(RndUserAgent(-3.0), RndUserAgent(0.0));
}

// The minus sign goes before the grouped digits and is not counted in the groups of three.
TEST(HttpThousands, GroupsByThree) {
    EXPECT_EQ(withThousands(0), "0");
    EXPECT_EQ(withThousands(999), "999");
    EXPECT_EQ(withThousands(1000), "1,000");
    EXPECT_EQ(withThousands(150001), "150,001");
    EXPECT_EQ(withThousands(-1234567), "-1,234,567");
}

}  // namespace
}  // namespace cb
