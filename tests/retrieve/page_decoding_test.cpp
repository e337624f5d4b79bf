/*
 * Tests how page bytes become UTF-8 text and which encoding is chosen. decodePage ranks its
 * sources: a byte order mark first, then the Content-Type charset, then a meta tag within the
 * first kMetaScanBytes bytes, then valid UTF-8 as is, and last detection from the bytes. Each
 * result reports the text, the encoding and the source that decided it. The label and Content-Type
 * helpers that feed this choice are tested separately, and decodePageAs shows a code page the user
 * picks overriding every source.
 */
#include "retrieve/page_decoding.h"

#include <gtest/gtest.h>

#include <string>

#include "base/files.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "case_name.h"

namespace cb {
namespace {

// A failed read is reported under the fixture's name and the test goes on with whatever bytes were
// read.
std::string fixture(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(readFile(CANTABOX_TEST_DATA_DIR "/encodings/" + name, bytes)) << name;
    return bytes;
}

// A lyrics page in windows-1251, declared by its meta tag only.
TEST(PageDecodingFixtures, Windows1251PageDeclaredByMetaTag) {
    const DecodedPage page = decodePage(fixture("lyrics_cp1251_meta.html"), "text/html");
    EXPECT_EQ(page.encoding, TextEncoding::Windows1251);
    EXPECT_EQ(page.source, EncodingSource::MetaTag);
    EXPECT_EQ(page.text, fixture("lyrics_cp1251_meta.expected.html"));
}

// Without the meta tag the letters still give the page away.
TEST(PageDecodingFixtures, Windows1251PageWithoutDeclarationIsDetected) {
    // Removing the meta tag from the same fixture leaves only the letters to decide the encoding.
    const std::string bytes = replaceAll(fixture("lyrics_cp1251_meta.html"),
                                         "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                                         "charset=windows-1251\">",
                                         "");
    // An empty content type gives no header charset, so detection decides.
    const DecodedPage page = decodePage(bytes, "");
    EXPECT_EQ(page.encoding, TextEncoding::Windows1251);
    EXPECT_EQ(page.source, EncodingSource::Detected);
    EXPECT_NE(page.text.find("\xD0\xA2\xD0\xB8\xD1\x85\xD0\xB0\xD1\x8F"), npos);  // "Тихая"
}

struct Utf8FixtureCase {
    const char* name;
    const char* contentType;
    EncodingSource source;
};

class Utf8LyricsPageTest : public testing::TestWithParam<Utf8FixtureCase> {};

// Curly quotes stay themselves (no "â€™") and "&nbsp;" stays for the HTML converter.
TEST_P(Utf8LyricsPageTest, ComesOutUnchanged) {
    // The page is valid UTF-8 and must come out byte for byte the same, whether or not its header
    // names UTF-8.
    const std::string bytes = fixture("lyrics_utf8_curly.html");
    const DecodedPage page = decodePage(bytes, GetParam().contentType);
    EXPECT_EQ(page.encoding, TextEncoding::Utf8);
    EXPECT_EQ(page.source, GetParam().source);
    EXPECT_EQ(page.text, bytes);
    EXPECT_NE(page.text.find("I\xE2\x80\x99m walkin\xE2\x80\x99 home&nbsp;tonight"), npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8LyricsPageTest,
    testing::Values(Utf8FixtureCase{"undeclared", "text/html", EncodingSource::ValidUtf8},
                    Utf8FixtureCase{"noHeader", "", EncodingSource::ValidUtf8},
                    Utf8FixtureCase{"declaredInHeader", "text/html; charset=UTF-8",
                                    EncodingSource::ContentType}),
    test::CaseName());

// bytes is the raw page and expected the UTF-8 text after decoding; encoding and source record
// which rule won.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string contentType;
    std::string expected;
    TextEncoding encoding;
    EncodingSource source;
};

class DecodePageTest : public testing::TestWithParam<DecodeCase> {};

// Rows below are ordered by precedence: header over meta, an unknown header label falling through
// to meta, meta variants, then undeclared pages.
TEST_P(DecodePageTest, PicksTheEncodingByPrecedence) {
    const DecodeCase& c = GetParam();
    const DecodedPage page = decodePage(c.bytes, c.contentType);
    EXPECT_EQ(page.text, c.expected);
    EXPECT_EQ(page.encoding, c.encoding);
    EXPECT_EQ(page.source, c.source);
}

// "\xE9" is e-acute in windows-1252 and "й" in windows-1251; "\xC3\xA9" is
// e-acute in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodePageTest,
    testing::Values(
        DecodeCase{"headerBeatsMeta", "<meta charset=windows-1251>\xE9",
                   "text/html; charset=iso-8859-1", "<meta charset=windows-1251>\xC3\xA9",
                   TextEncoding::Windows1252, EncodingSource::ContentType},
        DecodeCase{"unknownHeaderLabelFallsToMeta", "<meta charset=windows-1251>\xE9",
                   "text/html; charset=koi8-r", "<meta charset=windows-1251>\xD0\xB9",
                   TextEncoding::Windows1251, EncodingSource::MetaTag},
        DecodeCase{"metaCharsetQuotedAnyCase", "<META Charset=\"CP1251\">\xE9", "text/html",
                   "<META Charset=\"CP1251\">\xD0\xB9", TextEncoding::Windows1251,
                   EncodingSource::MetaTag},
        DecodeCase{
            "metaHttpEquivAttributesReversed",
            "<meta content='text/html; charset=windows-1250' http-equiv='content-type'/>\xE8", "",
            "<meta content='text/html; charset=windows-1250' http-equiv='content-type'/>\xC4\x8D",
            TextEncoding::Windows1250, EncodingSource::MetaTag},
        DecodeCase{"metaContentWithoutHttpEquivIgnored",
                   "<meta name=x content=\"charset=windows-1251\">\xE9", "",
                   "<meta name=x content=\"charset=windows-1251\">\xC3\xA9",
                   TextEncoding::Windows1252, EncodingSource::Detected},
        DecodeCase{"unknownMetaLabelTriesNextTag",
                   "<meta charset=koi8-r><meta charset=utf-8>caf\xC3\xA9", "",
                   "<meta charset=koi8-r><meta charset=utf-8>caf\xC3\xA9", TextEncoding::Utf8,
                   EncodingSource::MetaTag},
        DecodeCase{"metaInCommentIgnored", "<!-- <meta charset=windows-1251> -->\xE9", "",
                   "<!-- <meta charset=windows-1251> -->\xC3\xA9", TextEncoding::Windows1252,
                   EncodingSource::Detected},
        DecodeCase{"metaAfterShortCommentCounts", "<!--><meta charset=windows-1251>\xE9", "",
                   "<!--><meta charset=windows-1251>\xD0\xB9", TextEncoding::Windows1251,
                   EncodingSource::MetaTag},
        DecodeCase{"otherTagStartingWithMetaIgnored", "<metadata charset=windows-1251>\xE9", "",
                   "<metadata charset=windows-1251>\xC3\xA9", TextEncoding::Windows1252,
                   EncodingSource::Detected},
        DecodeCase{"validUtf8Undeclared", "caf\xC3\xA9 \xE2\x80\x99", "text/html",
                   "caf\xC3\xA9 \xE2\x80\x99", TextEncoding::Utf8, EncodingSource::ValidUtf8},
        DecodeCase{"invalidUtf8Detected", "\xF2\xFB \xE7\xED\xE0\xE5\xF8\xFC", "text/html",
                   "\xD1\x82\xD1\x8B \xD0\xB7\xD0\xBD\xD0\xB0\xD0\xB5\xD1\x88\xD1\x8C",
                   TextEncoding::Windows1251, EncodingSource::Detected},
        DecodeCase{"declaredUtf8RepairsBrokenBytes", "caf\xE9!", "text/html; charset=utf-8",
                   "caf\xEF\xBF\xBD!", TextEncoding::Utf8, EncodingSource::ContentType},
        DecodeCase{"latin1ReadsAsWindows1252", "\x93hi\x94", "text/html; charset=ISO-8859-1",
                   "\xE2\x80\x9Chi\xE2\x80\x9D", TextEncoding::Windows1252,
                   EncodingSource::ContentType},
        DecodeCase{"byteOrderMarkBeatsHeader", "\xEF\xBB\xBF\xC3\xA9",
                   "text/html; charset=windows-1252", "\xC3\xA9", TextEncoding::Utf8,
                   EncodingSource::ByteOrderMark},
        DecodeCase{"emptyPage", "", "", "", TextEncoding::Utf8, EncodingSource::ValidUtf8}),
    test::CaseName());

// The padding puts the tag's start at byte kMetaScanBytes, beyond the scan, so detection decides.
// With 40 bytes left the 27-byte tag fits wholly inside the scan and is used.
TEST(DecodePage, MetaTagBeyondTheScanLimitIsNotSeen) {
    const std::string padding(kMetaScanBytes, ' ');
    const DecodedPage late = decodePage(padding + "<meta charset=windows-1251>\xE9", "");
    EXPECT_EQ(late.source, EncodingSource::Detected);
    EXPECT_EQ(late.encoding, TextEncoding::Windows1252);
    const std::string near(kMetaScanBytes - 40, ' ');
    EXPECT_EQ(decodePage(near + "<meta charset=windows-1251>\xE9", "").source,
              EncodingSource::MetaTag);
}

struct LabelCase {
    const char* name;
    const char* label;
    std::optional<TextEncoding> expected;
};

class EncodingLabelTest : public testing::TestWithParam<LabelCase> {};

// Labels are trimmed and compared case-insensitively; ISO-8859-1, latin1 and us-ascii read as
// windows-1252 and iso-8859-9 as windows-1254.
TEST_P(EncodingLabelTest, KnowsTheCommonLabels) {
    EXPECT_EQ(encodingFromLabel(GetParam().label), GetParam().expected);
}

// iso-8859-2 is deliberately not mapped to windows-1250, and unknown or empty labels give no
// encoding.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodingLabelTest,
    testing::Values(LabelCase{"utf8", "UTF-8", TextEncoding::Utf8},
                    LabelCase{"utf8NoDashWithBlanks", " utf8\t", TextEncoding::Utf8},
                    LabelCase{"latin1", "latin1", TextEncoding::Windows1252},
                    LabelCase{"iso88591", "ISO-8859-1", TextEncoding::Windows1252},
                    LabelCase{"ascii", "us-ascii", TextEncoding::Windows1252},
                    LabelCase{"cp1250", "cp1250", TextEncoding::Windows1250},
                    LabelCase{"windows1251", "Windows-1251", TextEncoding::Windows1251},
                    LabelCase{"windows1253", "windows-1253", TextEncoding::Windows1253},
                    LabelCase{"latin5", "iso-8859-9", TextEncoding::Windows1254},
                    LabelCase{"windows1255", "windows-1255", TextEncoding::Windows1255},
                    LabelCase{"cp1256", "x-cp1256", TextEncoding::Windows1256},
                    LabelCase{"latin2IsNotWindows1250", "iso-8859-2", std::nullopt},
                    LabelCase{"koi8", "koi8-r", std::nullopt},
                    LabelCase{"empty", "", std::nullopt}),
    test::CaseName());

struct ContentTypeCase {
    const char* name;
    const char* value;
    std::optional<TextEncoding> expected;
};

class ContentTypeCharsetTest : public testing::TestWithParam<ContentTypeCase> {};

// Only a parameter named exactly "charset", in any case, counts; blanks around '=' and single or
// double quotes are allowed.
TEST_P(ContentTypeCharsetTest, ReadsTheCharsetParameter) {
    EXPECT_EQ(charsetFromContentType(GetParam().value), GetParam().expected);
}

// A longer name such as charsetx is skipped and the search goes on to later parameters; an empty
// value or an unclosed quote gives no encoding.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentTypeCharsetTest,
    testing::Values(ContentTypeCase{"plain", "text/html; charset=utf-8", TextEncoding::Utf8},
                    ContentTypeCase{"noBlankQuoted", "text/html;charset=\"windows-1251\"",
                                    TextEncoding::Windows1251},
                    ContentTypeCase{"blanksAroundEquals", "text/html; Charset = 'cp1250'",
                                    TextEncoding::Windows1250},
                    ContentTypeCase{"followedByParameter",
                                    "text/html; charset=windows-1255; format=flowed",
                                    TextEncoding::Windows1255},
                    ContentTypeCase{"longerNameSkipped", "text/html; charsetx=utf-8", std::nullopt},
                    ContentTypeCase{"laterParameterFound", "text/html; charsetx; charset=cp1253",
                                    TextEncoding::Windows1253},
                    ContentTypeCase{"noCharset", "text/html", std::nullopt},
                    ContentTypeCase{"emptyValue", "text/html; charset=", std::nullopt},
                    ContentTypeCase{"unclosedQuote", "text/html; charset=\"utf-8", std::nullopt}),
    test::CaseName());

// The same three bytes read as Hebrew under choice 2 and as Cyrillic under choice 3; choice 7 and
// -1 read them as windows-1252, and the source is always the user's choice.
TEST(DecodePageAs, ReadsTheKeptBytesInTheChosenCodePage) {
    const std::string bytes = "\xE0\xEC\xE9";
    const DecodedPage hebrew = decodePageAs(bytes, 2);
    EXPECT_EQ(hebrew.text, "\xD7\x90\xD7\x9C\xD7\x99");
    EXPECT_EQ(hebrew.encoding, TextEncoding::Windows1255);
    EXPECT_EQ(hebrew.source, EncodingSource::UserChoice);
    EXPECT_EQ(decodePageAs(bytes, 3).text, "\xD0\xB0\xD0\xBC\xD0\xB9");  // Cyrillic
    EXPECT_EQ(decodePageAs(bytes, 7).encoding, TextEncoding::Windows1252);
    EXPECT_EQ(decodePageAs(bytes, -1).text, "\xC3\xA0\xC3\xAC\xC3\xA9");
    // The user's choice holds even over valid UTF-8.
    EXPECT_EQ(decodePageAs("\xE2\x80\x99", 0).text, "\xC3\xA2\xE2\x82\xAC\xE2\x84\xA2");
}

}  // namespace
}  // namespace cb
