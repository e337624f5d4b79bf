/*
 * Tests the pure helpers behind an album lookup. They build the search words and search-engine
 * address, pull an ASIN, album title and product fields out of shop pages, and build the product
 * and cover addresses. They also encode a track list and pick an entry from an AllMusic results
 * page. Every address is on a local host, so no test needs the network.
 */
#include "extras/album_search.h"

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"

namespace cb {
namespace {

constexpr const char* kShop = "http://127.0.0.1:8101/";

TEST(AlbumSearch, SearchWordsRequireTheArtistAndQuoteTheSong) {
    // Spaces become "+", so the double space gives "++". The song is wrapped in %22 quotes and the
    // artist is not.
    EXPECT_EQ(albumSearchWords("the  beatles", "let it be"), "the++beatles+%22let+it+be%22");
    EXPECT_EQ(albumSearchAddress("http://127.0.0.1:8100/", "abba+%22waterloo%22",
                                 "http://www.shop.example:8101/"),
              "http://127.0.0.1:8100/palm?q=abba+%22waterloo%22+site%3Awww.shop.example"
              "+inurl%3Aglance+AND+intitle%3Amusic&hl=en&lr=");
    EXPECT_EQ(siteName("http://www.shop.example:8101/"), "shop.example:8101");
    EXPECT_EQ(siteName("http://www.shop.example/"), "shop.example");
}

// name labels the instantiated case through test::CaseName. asin is empty where the page holds no
// product code.
struct AsinCase {
    std::string name;
    std::string page;
    std::string asin;
};

class Asin : public testing::TestWithParam<AsinCase> {};

// Both a "/exec/<code>?v=glance" link and a "/glance/<code>/" link give the ten-character code.
// The 15 characters between "/" and "?v" in tooLong give nothing.
TEST_P(Asin, IsFoundByEitherMarkerPair) { EXPECT_EQ(findAsin(GetParam().page), GetParam().asin); }

INSTANTIATE_TEST_SUITE_P(
    Pages, Asin,
    testing::Values(AsinCase{"productLink", "<a href=\"http://shop/exec/B000002UAX?v=glance\">",
                             "B000002UAX"},
                    AsinCase{"glanceLinkOnly", "<a href=\"http://shop/glance/B00004W5UL/qid=1\">",
                             "B00004W5UL"},
                    AsinCase{"none", "<html>no products</html>", ""},
                    AsinCase{"tooLong", "/B12345678901234?v", ""}),
    test::CaseName{});

TEST(AlbumSearch, AlbumTitleAndProductData) {
    // The title is the bold text after the "Shop.example: Music: " prefix. A page without that
    // prefix gives an empty title.
    EXPECT_EQ(
        findAlbumTitle("<a>Shop.example: Music: <b>Abbey Road</b></a>", "http://www.shop.example/"),
        "Abbey Road");
    EXPECT_EQ(findAlbumTitle("nothing here", kShop), "");
    // The album comes from ProductName and the artist from the artist element inside Artists.
    const ProductData data = parseProductData(
        "<ProductName>Abbey Road</ProductName><Artists><artist>The Beatles</artist></Artists>");
    EXPECT_EQ(data.artist, "The Beatles");
    EXPECT_EQ(data.album, "Abbey Road");
    EXPECT_EQ(productPageAddress(kShop, "tag-20", "B000002UAX"),
              "http://127.0.0.1:8101/exec/obidos/redirect?tag=tag-20&path=ASIN/B000002UAX");
    EXPECT_EQ(coverImageAddress(kShop, "B000002UAX"),
              "http://127.0.0.1:8101/images/P/B000002UAX.01.LZZZZZZZ.jpg");
}

// Each track is numbered "N. " and the tracks are joined by "xvx". "&" becomes "smq" and ";"
// becomes "smk". The whole result is then shifted per character.
TEST(AlbumSearch, TrackListIsNumberedJoinedAndShifted) {
    const std::string xml =
        "<Tracks><track>Come Together</track><track>Rock & Roll; Again</track></Tracks>";
    // "1. Come Together" + "xvx" + "2. Rock smq Roll smk Again", each character
    // from code 32 to 123 moved up by 4.
    std::string expected = "1. Come Togetherxvx2. Rock smq Rollsmk Again";
    // All characters here lie between 32 and 123, so every one of them moves up by 4.
    for (char& c : expected) c = static_cast<char>(c + 4);
    EXPECT_EQ(encodeTrackList(xml), expected);
    // A list without tracks gives an empty string. In the next check, "1. " shifted gives "52$":
    // '1' becomes '5', '.' becomes '2' and the space becomes '$'.
    EXPECT_EQ(encodeTrackList("<Tracks/>"), "");
    // "|" (124) and "~" (126) are past 123: they stay.
    EXPECT_EQ(encodeTrackList("<track>|~</track>"), std::string("52$|~"));
}

// Of the two amg.dll links, only the second follows both the artist word "Beatles" and the album
// text. Its relative href is joined to host with no doubled slash.
TEST(AlbumSearch, AllMusicEntryNeedsTheArtistWordAndTheAlbum) {
    const std::string host = "http://127.0.0.1:8102/";
    const std::string page =
        "<a href=\"/cg/amg.dll?p=amg&sql=10:early\">Early</a> Genre<img src=x> Beatles "
        "Abbey Road <a href=\"/cg/amg.dll?p=amg&sql=10:abbey\">Abbey Road</a>";
    const AllMusicResult found = findAllMusicEntry(page, host, "The Beatles", "Abbey Road");
    EXPECT_EQ(found.outcome, AllMusicOutcome::Entry);
    EXPECT_EQ(found.address, host + "cg/amg.dll?p=amg&sql=10:abbey");
    // Only a whole leading "The" is dropped, so "Theatre" stays as the first word.
    EXPECT_EQ(allMusicArtistWord("The Beatles"), "Beatles");
    EXPECT_EQ(allMusicArtistWord("Theatre of Tragedy"), "Theatre");
    // "Rolling" never appears on the page, so no entry qualifies.
    EXPECT_EQ(findAllMusicEntry(page, host, "Rolling Stones", "Abbey Road").outcome,
              AllMusicOutcome::NotFound);
    // The "No Results Found For" marker gives NoResults whatever the artist and album are.
    EXPECT_EQ(findAllMusicEntry("No Results Found For abbey", host, "x", "y").outcome,
              AllMusicOutcome::NoResults);
    EXPECT_EQ(allMusicSearchAddress(host, "Abbey Road"),
              host + "cg/amg.dll?OPT1=2&P=AMG&SQL=Abbey+Road");
    // The search address uses upper-case parameters with "+" between words. The fallback uses
    // lower-case ones with "|".
    EXPECT_EQ(allMusicFallbackAddress(host, "Abbey Road"),
              host + "cg/amg.dll?p=amg&opt1=2&sql=Abbey|Road");
}

}  // namespace
}  // namespace cb
