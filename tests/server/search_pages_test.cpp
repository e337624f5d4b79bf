/*
 * Checks the two search-page helpers: searchWords, which turns a query the program sends into the
 * words to look up, and searchResultsPage, which renders matching lyrics entries as an HTML
 * results page. The word cases form a parameterized table named through test::CaseName, and the
 * page checks read the result links back with test::resultAddresses.
 */
#include "server/search_pages.h"

#include <gtest/gtest.h>

#include "case_name.h"
#include "running_service.h"

namespace cb {
namespace {

// One table row: the query as the program sends it and the exact word list expected, in order;
// name only labels the generated test.
struct WordsCase {
    std::string name;
    std::string query;
    std::vector<std::string> words;
};

class SearchWords : public testing::TestWithParam<WordsCase> {};

TEST_P(SearchWords, ComeOutOfTheProgramsQueries) {
    EXPECT_EQ(searchWords(GetParam().query), GetParam().words);
}

// Taken together, the rows say that operators such as allintitle:, intitle:, site: and inurl: are
// dropped, keywords like lyrics, letras and paroles are dropped, ASCII letters are lowercased,
// numeric character references become characters while a malformed one stays as typed, and at most
// eight words survive, so a to j yields a to h.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchWords,
    testing::Values(
        WordsCase{"FirstQuery",
                  "allintitle:Some Artist Some Song lyrics",
                  {"some", "artist", "some", "song"}},
        WordsCase{"FallbackQuery", "some artist +intitle:lyrics", {"some", "artist"}},
        WordsCase{"OtherKeyword", "allintitle:la bamba letras", {"la", "bamba"}},
        WordsCase{"AlbumQuery", "site:127.0.0.1:8642 some artist inurl:lyrics", {"some", "artist"}},
        WordsCase{"PhraseQuotes", "allintitle:\"Lyrics\" some artist", {"some", "artist"}},
        WordsCase{"CharacterReferences", "&#1058;&#1077;&#1089;&#1090; lyrics", {"\u0422ест"}},
        WordsCase{"BrokenReference", "&#xyz; a", {"&#xyz;", "a"}},
        WordsCase{"AtMostEight", "a b c d e f g h i j", {"a", "b", "c", "d", "e", "f", "g", "h"}},
        WordsCase{"OnlyKeywords", "lyrics paroles", {}}),
    test::CaseName());

// Each link is the given root plus cantabox/lyrics/ and the entry id, so ids 10, 11 and 12 give
// three links, and the count of 3 appears in the summary; the raw < in the artist must not appear
// unescaped.
TEST(SearchResults, TheProgramReadsEveryEntrysAddress) {
    std::vector<LyricsEntry> entries(3);
    for (int i = 0; i < 3; ++i) {
        entries[i].id = 10 + i;
        entries[i].artist = "A<rtist";
        entries[i].song = "Song \"" + std::to_string(i) + "\"";
    }
    const std::string page = searchResultsPage("q", entries, "http://127.0.0.1:8642/");
    EXPECT_EQ(test::resultAddresses(page),
              (std::vector<std::string>{"http://127.0.0.1:8642/cantabox/lyrics/10",
                                        "http://127.0.0.1:8642/cantabox/lyrics/11",
                                        "http://127.0.0.1:8642/cantabox/lyrics/12"}));
    EXPECT_NE(page.find("of about 3."), std::string::npos);
    EXPECT_EQ(page.find("A<rtist"), std::string::npos);
}

TEST(SearchResults, NoEntriesReadAsNoDocuments) {
    // With no entries the page reports no match, and the query, which holds markup, must not be
    // echoed verbatim.
    const std::string page = searchResultsPage("<q>", {}, "http://127.0.0.1:8642/");
    EXPECT_NE(page.find("did not match any documents"), std::string::npos);
    EXPECT_EQ(page.find("<q>"), std::string::npos);
}

}  // namespace
}  // namespace cb
