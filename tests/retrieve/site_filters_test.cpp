/*
 * Tests SiteFilters and the filters file format. These cover choosing the tightest cut among a
 * site's filters, deriving a filter name from an address, descrambling and scrambling filters.txt,
 * reading records from filterstest.txt, and LoadFilters picking which file to read. Filter lists
 * are flat vectors of domain, start marker and end marker triples, joined with '|' in the file
 * data. The scrambler tests check that what scrambleFilters writes, descrambleFilters and
 * LoadFilters read back unchanged. They also check that anything the format cannot hold is
 * refused.
 */
#include "retrieve/site_filters.h"

#include <gtest/gtest.h>

#include <random>

#include "base/files.h"
#include "base/filters_codec.h"
#include "case_name.h"
#include "temp_folder.h"

namespace cb {
namespace {

using test::TempFolder;

// Made-up sites from scripts/gen-filter-fixture: filterstest.txt in plain
// text, filters.txt the same list scrambled by the script.
std::string fixture(const std::string& name) {
    // A failed read is reported as a non-fatal test failure, and the content stays empty.
    std::string content;
    EXPECT_TRUE(readFile(std::string(CANTABOX_TEST_DATA_DIR) + "/filters/" + name, content));
    return content;
}

std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Joins entries with '|', the same layout filterString returns and the scrambler stores.
std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? "|" : "") + list[i];
    return out;
}

// ---------------------------------------------------------------- filter cut

struct CutCase {
    // list is the flat filter list; expected is the cut, or empty when no filter applies.
    std::string name;
    std::vector<std::string> list;
    std::string address;
    std::string page;
    std::string expected;
};

class FilterCutTest : public testing::TestWithParam<CutCase> {};

// cut returns the text between the markers of the matching filter whose cut has the fewest
// characters, provided it has at least 21. On equal length the earlier filter wins.
TEST_P(FilterCutTest, CutsWithTheTightestMatchingFilter) {
    const CutCase& c = GetParam();
    EXPECT_EQ(SiteFilters(c.list).cut(c.address, c.page), c.expected);
}

// The lengths differ widely, so the tighter cut is plain in each case.
const std::string k500 = repeat("w", 500);
const std::string k80 = repeat("e", 80);
const std::string k50 = repeat("f", 50);
const std::string k30 = repeat("t", 30);
const std::string kLyrics = "Verse one, line one and two";  // 27 characters

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterCutTest,
    testing::Values(
        CutCase{"tighterOfTwoFiltersForOneSite",
                {"site.com", "<div a>", "</div>", "site.com", "<p b>", "</p>"},
                "http://www.site.com/song.html",
                "<div a>" + k500 + "</div><p b>" + k80 + "</p>",
                k80},
        CutCase{"tighterCutWinsWhenFoundSecond",
                {"site.com", "<p b>", "</p>", "site.com", "<div a>", "</div>"},
                "http://www.site.com/song.html",
                "<div a>" + k500 + "</div><p b>" + k80 + "</p>",
                k80},
        CutCase{"twentyCharactersAreTooFew",
                {"site.com", "<i>", "</i>", "site.com", "<b>", "</b>"},
                "http://site.com/x",
                "<i>" + repeat("x", 20) + "</i><b>" + k50 + "</b>",
                k50},
        CutCase{"twentyOneCharactersAreEnough",
                {"site.com", "<b>", "</b>", "site.com", "<i>", "</i>"},
                "http://site.com/x",
                "<i>" + repeat("x", 21) + "</i><b>" + k50 + "</b>",
                repeat("x", 21)},
        CutCase{"lengthCountsCharactersNotBytes",
                {"site.com", "<i>", "</i>", "site.com", "<b>", "</b>"},
                "http://site.com/x",
                "<i>" + repeat("é", 20) + "</i><b>" + repeat("ü", 21) + "</b>",
                repeat("ü", 21)},
        CutCase{"fewerCharactersWinOverFewerBytes",
                {"site.com", "<i>", "</i>", "site.com", "<b>", "</b>"},
                "http://site.com/x",
                "<i>" + k30 + "</i><b>" + repeat("é", 29) + "</b>",
                repeat("é", 29)},
        CutCase{"equalLengthKeepsTheEarlierFilter",
                {"site.com", "<i>", "</i>", "site.com", "<b>", "</b>"},
                "http://site.com/x",
                "<b>" + k30 + "</b><i>" + repeat("s", 30) + "</i>",
                repeat("s", 30)},
        CutCase{"wwwInDomainMatchesHostWithoutIt",
                {"www.site.com", "<p>", "</p>"},
                "http://site.com/lyrics/1.html",
                "<p>" + kLyrics + "</p>",
                kLyrics},
        CutCase{"wwwRemovedAnywhereIgnoringCase",
                {"lyrics.WWW.Site.COM", "<p>", "</p>"},
                "HTTP://LYRICS.site.com/a",
                "<p>" + kLyrics + "</p>",
                kLyrics},
        CutCase{"domainOfOnlyWwwMatchesEveryAddress",
                {"www.", "<p>", "</p>"},
                "http://other.org/a",
                "<p>" + kLyrics + "</p>",
                kLyrics},
        CutCase{"emptyDomainNeverMatches",
                {"", "<p>", "</p>"},
                "http://site.com/",
                "<p>" + kLyrics + "</p>",
                ""},
        CutCase{"otherSiteGetsNoCut",
                {"site.com", "<p>", "</p>"},
                "http://other.com/a",
                "<p>" + kLyrics + "</p>",
                ""},
        CutCase{
            "emptyAddressGetsNoCut", {"site.com", "<p>", "</p>"}, "", "<p>" + kLyrics + "</p>", ""},
        CutCase{"markersIgnoreCase",
                {"site.com", "<DIV Class=\"Lyrics\">", "</Div>"},
                "http://site.com/a",
                "<div class=\"lyrics\">" + kLyrics + "</DIV>",
                kLyrics},
        CutCase{"missingMarkersFallToTheNextFilter",
                {"site.com", "<p>", "</nowhere>", "site.com", "<p>", "</p>"},
                "http://site.com/a",
                "<p>" + kLyrics + "</p>",
                kLyrics},
        CutCase{"firstEndMarkerAfterFirstStart",
                {"site.com", "<p>", "</p>"},
                "http://site.com/a",
                "</p><p>" + kLyrics + "</p>" + k30 + "</p>",
                kLyrics},
        CutCase{"endMarkerOnlyBeforeStartGivesNoCut",
                {"site.com", "<p>", "</p>"},
                "http://site.com/a",
                "</p>" + kLyrics + "<p>",
                ""},
        CutCase{"incompleteLastFilterNeverCuts",
                {"site.com", "<p>"},
                "http://site.com/a",
                "<p>" + kLyrics + "</p>",
                ""},
        CutCase{"emptyListGivesNoCut", {}, "http://site.com/a", "<p>" + kLyrics + "</p>", ""}),
    test::CaseName());

// Two filters are too short: widths 20 and 15 fall under the 21-character minimum. Among the rest,
// 25 is the tightest, so it must win in either list order.
TEST(FilterCut, BoundedSearchKeepsTheResultOfManyFiltersForOneSite) {
    // Many filters of one site, each tighter than the one before, with one
    // whose end marker lies far beyond the current best: the winner is the
    // tightest cut of 21 or more characters, whatever the order.
    std::vector<std::string> list;
    std::string page;
    // Widths run from 200 down to 15 in steps of 5, which gives 38 nested filters. Each cut is
    // made of two-byte "é" characters.
    for (int width = 200; width >= 15; width -= 5) {
        const std::string tag = "t" + std::to_string(width);
        list.insert(list.end(), {"lyrics.example", "<" + tag + ">", "</" + tag + ">"});
        page += "<" + tag + ">" + repeat("é", static_cast<std::size_t>(width)) + "</" + tag + ">";
    }
    list.insert(list.end(), {"lyrics.example", "<far>", "</far>"});
    // The far filter's markers enclose the whole page, so its cut is the widest and must never be
    // chosen.
    page = "<far>" + page + "</far>";
    const SiteFilters filters(list);
    EXPECT_EQ(filters.cut("http://www.lyrics.example/a", page), repeat("é", 25));
    std::vector<std::string> reversed;
    // Copies the triples from last to first. With an unsigned index, i reaches 0 after the first
    // triple and the loop ends.
    for (std::size_t i = list.size(); i >= 3; i -= 3)
        reversed.insert(reversed.end(), list.begin() + static_cast<std::ptrdiff_t>(i - 3),
                        list.begin() + static_cast<std::ptrdiff_t>(i));
    EXPECT_EQ(SiteFilters(reversed).cut("http://www.lyrics.example/a", page), repeat("é", 25));
}

TEST(FilterList, FilterStringJoinsEveryEntryAndFiltersForListsTheSitesFilters) {
    const SiteFilters filters(
        {"www.one.com", "<a>", "</a>", "two.net", "<b>", "</b>", "one.com", "<c>", "</c>"});
    EXPECT_EQ(filters.filterString(), "www.one.com|<a>|</a>|two.net|<b>|</b>|one.com|<c>|</c>");
    const std::vector<SiteFilter> found = filters.filtersFor("http://ONE.com/x");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].domain, "www.one.com");
    EXPECT_EQ(found[1].startMarker, "<c>");
    EXPECT_EQ(found[1].endMarker, "</c>");
    EXPECT_TRUE(filters.filtersFor("http://three.org/").empty());
}

// --------------------------------------------------------------- filter name

struct NameCase {
    std::string name;
    std::string address;
    std::string expected;
};

class FilterNameTest : public testing::TestWithParam<NameCase> {};

// The name is the text between the first and second dot of the whole address. On a two-label host
// the second dot lies in the path, giving "com/a". With fewer than two dots the name is empty.
TEST_P(FilterNameTest, IsTheTextBetweenTheFirstTwoDots) {
    EXPECT_EQ(siteFilterName(GetParam().address), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterNameTest,
    testing::Values(NameCase{"wwwHost", "http://www.songsite.com/a/b.html", "songsite"},
                    NameCase{"subdomainGivesMiddleLabel", "http://lyrics.songsite.com/a",
                             "songsite"},
                    NameCase{"twoLabelHostRunsIntoThePath", "http://songsite.com/a.html", "com/a"},
                    NameCase{"singleDotGivesNothing", "http://localhost/a.html", ""},
                    NameCase{"noDots", "http://localhost/", ""}),
    test::CaseName());

// --------------------------------------------------------------- descrambler

struct DescrambleCase {
    std::string name;
    std::string file;
    std::string expected;
};

class DescrambleTest : public testing::TestWithParam<DescrambleCase> {};

// The first character is the key, and each data byte becomes byte − key + 'a', wrapped by 255.
// Examples: 5 − 122 + 97 = −20 + 255 = 235 (0xEB), and 255 − 0 + 97 = 352 − 255 = 97 ('a'). CR LF
// pairs are removed in a single pass before this, so "b\r\nc\r\nd" becomes "bcd" and then "bc".
TEST_P(DescrambleTest, SubtractsTheKeyAndAddsA) {
    EXPECT_EQ(descrambleFilters(GetParam().file), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DescrambleTest,
    testing::Values(DescrambleCase{"emptyFile", "", ""}, DescrambleCase{"keyWithoutData", "k", ""},
                    DescrambleCase{"keyCharacterGivesA", "bbbc", "aab"},
                    DescrambleCase{"negativeValueWrapsBy255", "z\x05", "\xEB"},
                    DescrambleCase{"valueAbove255WrapsBy255", std::string("\0\xFF", 2), "a"},
                    DescrambleCase{"crLfPairsGoFirst", "b\r\nc\r\nd", "bc"},
                    DescrambleCase{"loneLineEndsAreData", "a\n\r", "\n\r"},
                    // One pass: the CR LF left once the inner pair is gone is data.
                    DescrambleCase{"crLfDeletedInOnePass", "a\r\r\n\n", "\r\n"}),
    test::CaseName());

// The key positions are 652 apart, and six keys are read. Data character n is shifted by key n mod
// 6, so the keys cycle per character, not per block.
TEST(Descrambler, KeyCharactersStandAtTheStartOfTheFirstSixBlocks) {
    // Positions 1, 653, 1305, 1957, 2609 and 3261 hold the key; every other
    // character is data up to position 33207.
    std::string file(34000, 'k');
    const std::size_t keyAt[] = {1, 653, 1305, 1957, 2609, 3261};
    for (std::size_t i = 0; i < 6; ++i) file[keyAt[i] - 1] = static_cast<char>('b' + i);
    const std::string data = descrambleFilters(file);
    ASSERT_EQ(data.size(), kMaxFilterDataLength);
    for (std::size_t n = 0; n < data.size(); ++n)
        ASSERT_EQ(data[n], static_cast<char>('k' - ('b' + n % 6) + 'a')) << "at " << n;
}

// The scrambled file and the plain test file must load to the same list and string.
TEST(Descrambler, ReadsTheIndependentlyScrambledFixture) {
    TempFolder scrambled, plain;
    scrambled.write("filters.txt", fixture("filters.txt"));
    plain.write("filterstest.txt", fixture("filterstest.txt"));
    const SiteFilters fromScrambled = LoadFilters(scrambled.path());
    const SiteFilters fromPlain = LoadFilters(plain.path());

    EXPECT_EQ(fromScrambled.list(), fromPlain.list());
    EXPECT_EQ(fromScrambled.filterString(), fromPlain.filterString());
    // Near the format's limit, with UTF-8 markers and CR LF inside markers.
    EXPECT_GT(fromScrambled.filterString().size(), kMaxFilterDataLength - 300);
    ASSERT_GE(fromScrambled.list().size(), 6u);
    EXPECT_EQ(fromScrambled.list()[0], "stanza-city.net");
    EXPECT_EQ(fromScrambled.list()[1], "<!-- Текст песни -->");
    EXPECT_EQ(fromScrambled.list()[3], "lyrics.stanzapalace.ru");  // "http://" removed
    EXPECT_NE(fromScrambled.filterString().find("</p>\r\n</div>"), std::string::npos);
}

// Cutting the file at 20000 or 3400 characters must still decode to a non-empty prefix of the full
// data.
TEST(Descrambler, TruncatedFileGivesAPrefixOfTheList) {
    const std::string file = fixture("filters.txt");
    const std::string whole = descrambleFilters(file);
    for (std::size_t keep : {std::size_t{20000}, std::size_t{3400}}) {
        const std::string part = descrambleFilters(file.substr(0, keep));
        EXPECT_FALSE(part.empty());
        EXPECT_EQ(whole.compare(0, part.size(), part), 0) << "kept " << keep;
    }
}

// Random bytes seeded with 7 repeat on every run. The inputs are empty content, bare line ends,
// bare separators, garbage, a truncated scrambled file, and a plain test file stored as scrambled.
// Each must load, and the cut must run without failing.
TEST(Descrambler, BadFilesLoadWithoutHarm) {
    std::mt19937 random(7);
    std::string garbage(50000, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    for (const std::string& content :
         {std::string(), std::string("\r\n\r\n"), std::string("|||"), garbage,
          fixture("filters.txt").substr(0, 700), fixture("filterstest.txt")}) {
        TempFolder folder;
        folder.write("filters.txt", content);
        const SiteFilters filters = LoadFilters(folder.path());
        EXPECT_LE(filters.filterString().size(), 3 * kMaxFilterDataLength);  // 1252 read as UTF-8
        (void)filters.cut("http://www.site.com/", garbage);
    }
    TempFolder empty;
    empty.write("filters.txt", "");
    EXPECT_TRUE(LoadFilters(empty.path()).empty());
}

// ----------------------------------------------------------------- scrambler

TEST(Scrambler, FixtureListRoundTripsThroughTheFile) {
    // The scrambled file must contain no CR LF, since the descrambler would delete it. Its size is
    // the data plus the key characters, and from offset 1 it must differ from the plain text.
    const std::vector<std::string> list = readFiltersTest(fixture("filterstest.txt"));
    const std::optional<std::string> file = scrambleFilters(list);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->find("\r\n"), std::string::npos);
    EXPECT_EQ(file->size(), joined(list).size() + kFilterKeyLength);
    EXPECT_NE(joined(list).substr(0, 200), file->substr(1, 200));  // not plain text

    TempFolder folder;
    folder.write("filters.txt", *file + "\r\n");  // as the filter update saves it
    const SiteFilters loaded = LoadFilters(folder.path());
    EXPECT_EQ(loaded.list(), list);
    EXPECT_EQ(loaded.filterString(), joined(list));
}

// The last entry is padded so the joined list is exactly at the limit. One more character, or one
// more filter, must make scrambleFilters refuse.
TEST(Scrambler, FullListRoundTripsAndOneCharacterMoreIsRefused) {
    std::vector<std::string> list = readFiltersTest(fixture("filterstest.txt"));
    list.back() += repeat("x", kMaxFilterDataLength - joined(list).size());
    ASSERT_EQ(joined(list).size(), kMaxFilterDataLength);
    const std::optional<std::string> file = scrambleFilters(list);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(splitFilterList(descrambleFilters(*file)), list);
    // Whatever follows a full file is not data.
    EXPECT_EQ(splitFilterList(descrambleFilters(*file + "trailing bytes")), list);

    list.back() += "x";
    EXPECT_FALSE(scrambleFilters(list).has_value());
    list.insert(list.end(), {"one.more.com", "<p>", "</p>"});
    EXPECT_FALSE(scrambleFilters(list).has_value());
}

struct RefusalCase {
    std::string name;
    std::vector<std::string> list;
};

class ScramblerRefusalTest : public testing::TestWithParam<RefusalCase> {};

// The list is refused in four cases: it is not whole triples, an entry contains the '|' separator,
// an entry is not valid UTF-8, or the data is too long. That last marker alone is 11067 × 3 =
// 33201 characters.
TEST_P(ScramblerRefusalTest, RefusesWhatCannotComeBackUnchanged) {
    EXPECT_FALSE(scrambleFilters(GetParam().list).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScramblerRefusalTest,
    testing::Values(RefusalCase{"notWholeFilters", {"site.com", "<p>"}},
                    RefusalCase{"entryHoldsTheSeparator", {"site.com", "<p|>", "</p>"}},
                    RefusalCase{"entryIsNotUtf8", {"site.com", "<p>\xE9", "</p>"}},
                    RefusalCase{"longerThanTheFormatHolds",
                                {"site.com", repeat("<p>", 11067), "</p>"}}),
    test::CaseName());

struct TextCase {
    std::string name;
    std::string plain;
};

class ScrambleTextTest : public testing::TestWithParam<TextCase> {};

// Any text, even one full of CR LF, must scramble to a file with no CR LF pair and descramble to
// the same bytes.
TEST_P(ScrambleTextTest, DescramblesToTheSameBytes) {
    const std::string& plain = GetParam().plain;
    const std::optional<std::string> file = scrambleFilterText(plain);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->find("\r\n"), std::string::npos);
    EXPECT_EQ(descrambleFilters(*file), plain);
}

// Builds text of exactly the requested size, with CR LF inside markers. The sizes tested sit at
// the 651-character data blocks: 651 fills the first block, 652 reaches the second key, and 3906 =
// 6 × 651 fills every keyed block.
std::string sample(std::size_t size) {
    const std::string text = "site.com|<div class=\"lyrics\">\r\n|</div>\r\n|";
    std::string out;
    while (out.size() < size) out += text;
    return out.substr(0, size);
}

// Since 7 shares no factor with 255, each round covers all values from 0 to 254, and byte 255
// never occurs.
std::string everyByteBelow255() {
    std::string out;
    for (int round = 0; round < 40; ++round)
        for (int b = 0; b < 255; ++b) out += static_cast<char>((b * 7 + round) % 255);
    return out;
}

// Sizes around the block ends: a short file has only the key characters its
// data reaches, and the key cycles over those.
INSTANTIATE_TEST_SUITE_P(Cases, ScrambleTextTest,
                         testing::Values(TextCase{"empty", ""}, TextCase{"oneByte", "x"},
                                         TextCase{"firstBlockFull", sample(651)},
                                         TextCase{"secondKeyReached", sample(652)},
                                         TextCase{"secondBlockFull", sample(1302)},
                                         TextCase{"thirdKeyReached", sample(1303)},
                                         TextCase{"sixthKeyReached", sample(3256)},
                                         TextCase{"keyedBlocksFull", sample(3906)},
                                         TextCase{"firstBlockWithoutKey", sample(3907)},
                                         TextCase{"crLfEverywhere", repeat("\r\n", 6000)},
                                         TextCase{"everyByteValueBelow255", everyByteBelow255()}),
                         test::CaseName());

// --------------------------------------------------------- filterstest.txt

struct TestFileCase {
    std::string name;
    std::string content;
    std::vector<std::string> expected;
};

class FiltersTestFileTest : public testing::TestWithParam<TestFileCase> {};

TEST_P(FiltersTestFileTest, ReadsRecordsOfSixPieces) {
    EXPECT_EQ(readFiltersTest(GetParam().content), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FiltersTestFileTest,
    testing::Values(
        TestFileCase{"oneRecord",
                     "site.com#$#<p>#$#</p>#$#anna#$#2005-01-02#$#ok",
                     {"site.com", "<p>", "</p>"}},
        TestFileCase{"recordsInFileOrder",
                     "a.com#$#<a>#$#</a>#$#u#$#d#$#n#$#\r\nb.com#$#<b>#$#</b>#$#u#$#d#$#n#$#\r\n",
                     {"a.com", "<a>", "</a>", "b.com", "<b>", "</b>"}},
        TestFileCase{"httpRemovedIgnoringCase",
                     "HTTP://www.a.com#$#<a>#$#</a>",
                     {"www.a.com", "<a>", "</a>"}},
        TestFileCase{"httpsRemoved", "https://a.com#$#<a>#$#</a>", {"a.com", "<a>", "</a>"}},
        TestFileCase{"lineEndsLeaveDomainsButNotMarkers",
                     "\r\na.com\r\n#$#<a>\r\n#$#\r\n</a>",
                     {"a.com", "<a>\r\n", "\r\n</a>"}},
        TestFileCase{"lfLineEndsBetweenRecords",
                     "a.com#$#<a>#$#</a>#$#u#$#d#$#n#$#\nb.com#$#<b>#$#</b>#$#u#$#d#$#n#$#\n",
                     {"a.com", "<a>", "</a>", "b.com", "<b>", "</b>"}},
        TestFileCase{"crOnlyLineEnds",
                     "a.com#$#<a>#$#</a>#$#u#$#d#$#n#$#\rb.com#$#<b>#$#</b>",
                     {"a.com", "<a>", "</a>", "b.com", "<b>", "</b>"}},
        TestFileCase{"recordWithoutEndMarkerLeftOut",
                     "a.com#$#<a>#$#</a>#$#u#$#d#$#n#$#b.com#$#<b>",
                     {"a.com", "<a>", "</a>"}},
        TestFileCase{"emptyPiecesKept", "#$##$##$#u#$#d#$#n", {"", "", ""}},
        TestFileCase{"emptyFile", "", {}}, TestFileCase{"noSeparator", "just some text\r\n", {}}),
    test::CaseName());

// -------------------------------------------------------------- LoadFilters

TEST(LoadFilters, TestFileIsUsedInsteadOfTheDistributedFile) {
    // When filterstest.txt exists it is loaded in place of filters.txt, even when it is empty.
    TempFolder folder;
    folder.write("filters.txt", fixture("filters.txt"));
    folder.write("filterstest.txt", "trial.com#$#<p>#$#</p>#$#u#$#d#$#n#$#\r\n");
    EXPECT_EQ(LoadFilters(folder.path()).list(),
              (std::vector<std::string>{"trial.com", "<p>", "</p>"}));

    // Present but empty, it still wins: filters.txt is not read at all.
    folder.write("filterstest.txt", "");
    EXPECT_TRUE(LoadFilters(folder.path()).empty());
}

// With neither file present, the list and its string are empty and no cut is made.
TEST(LoadFilters, MissingFilesGiveAnEmptyList) {
    TempFolder folder;
    const SiteFilters filters = LoadFilters(folder.path());
    EXPECT_TRUE(filters.empty());
    EXPECT_EQ(filters.filterString(), "");
    EXPECT_EQ(filters.cut("http://www.site.com/", "<p>" + kLyrics + "</p>"), "");
}

// A folder path written with backslashes must still locate the test file.
TEST(LoadFilters, BackslashesInTheFolderPathBecomeSlashes) {
    TempFolder folder;
    folder.write("filterstest.txt", "a.com#$#<a>#$#</a>");
    std::string windowsStyle = folder.path();
    for (char& c : windowsStyle)
        if (c == '/') c = '\\';
    EXPECT_EQ(LoadFilters(windowsStyle).list().size(), 3u);
}

// The byte E9 in the test file is read as Windows-1252 and comes out as "é" in UTF-8.
TEST(LoadFilters, LegacyTestFileIsReadAsWindows1252) {
    TempFolder folder;
    folder.write("filterstest.txt", "a.com#$#<p class=\"\xE9t\xE9\">#$#</p>");
    EXPECT_EQ(LoadFilters(folder.path()).list()[1], "<p class=\"été\">");
}

}  // namespace
}  // namespace cb
