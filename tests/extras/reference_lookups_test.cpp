/*
 * Tests the parsers and address builders for the dictionary, chords, poster and song-meanings
 * lookups. A definition is the first sense between the ahd4 markers with its tags stripped. A
 * chords link counts only within a length range. A song-meanings row is picked by the song's name
 * regardless of case.
 */
#include "extras/reference_lookups.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "case_name.h"

namespace cb {
namespace {

struct DefinitionCase {
    std::string name;
    std::string page;
    // nullopt marks pages where no definition may be returned.
    std::optional<std::string> definition;
};

class Dictionary : public testing::TestWithParam<DefinitionCase> {};

// The sense comes from the first LI of an OL or from a DD, with inner tags such as <i> dropped. A
// DD holding only a space counts as no definition.
TEST_P(Dictionary, ReadsTheFirstSense) {
    EXPECT_EQ(dictionaryDefinition(GetParam().page), GetParam().definition);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, Dictionary,
    testing::Values(
        DefinitionCase{"numberedSense",
                       "<!-- begin ahd4 --><OL><LI>A <i>sad</i> song.</LI><LI>Other</LI></OL>"
                       "<!-- end ahd4 -->",
                       "A sad song."},
        DefinitionCase{"singleSense",
                       "<!-- begin ahd4 --><DL><DD>To sing softly.</DD></DL><!-- end ahd4 -->",
                       "To sing softly."},
        DefinitionCase{"unknownWord", "No entry found for xyzzy.", std::nullopt},
        DefinitionCase{"emptyDefinition", "<!-- begin ahd4 --><DD> </DD><!-- end ahd4 -->",
                       std::nullopt},
        DefinitionCase{"noDefinitionBlock", "<html>elsewhere</html>", std::nullopt}),
    test::CaseName{});

constexpr const char* kChords = "http://127.0.0.1:8103/";

struct ChordsCase {
    std::string name;
    std::string path;  // after the chords site's address, up to the quote
    // Whether findChordsAddress must return an address for this path.
    bool found;
};

class Chords : public testing::TestWithParam<ChordsCase> {};

TEST_P(Chords, AddressNeedsItsLength) {
    const std::string page =
        "<a href=\"" + std::string(kChords) + GetParam().path + "\">chords</a>";
    const std::optional<std::string> address = findChordsAddress(page, kChords);
    ASSERT_EQ(address.has_value(), GetParam().found) << page;
    if (address) {
        // The returned address stops one character before the closing quote, so the expected path
        // loses its last character.
        std::string expected = kChords + GetParam().path;
        expected.pop_back();
        EXPECT_EQ(*address, expected);
    }
}

// The longest accepted path is 83 x's plus ".shtm", which is 88 characters.
INSTANTIATE_TEST_SUITE_P(
    Pages, Chords,
    // The site's address is 22 characters; with the last one dropped, a path
    // of 10 gives 31 (enough), of 9 gives 30 (too short), 88 gives 109, 89 gives 110.
    testing::Values(ChordsCase{"shortest", "a/b/c.shtm", true},
                    ChordsCase{"tooShort", "a/bc.shtm", false},
                    ChordsCase{"longest", std::string(83, 'x') + ".shtm", true},
                    ChordsCase{"tooLong", std::string(84, 'x') + ".shtm", false}),
    test::CaseName{});

TEST(ReferenceLookups, Addresses) {
    // The word goes into q, and r=67 is always appended.
    EXPECT_EQ(dictionaryAddress("http://127.0.0.1:8104/", "lullaby"),
              "http://127.0.0.1:8104/search?q=lullaby&r=67");
    EXPECT_EQ(chordsSearchAddress("http://127.0.0.1:8100/", "abba waterloo", kChords),
              "http://127.0.0.1:8100/palm?q=abba+waterloo+site%3A127.0.0.1:8103"
              "+inurl%3Ashtml&hl=en&num=2&lr=");
    // The whole thumbnail search address is percent-encoded into startat, with "." as %2E and the
    // inner "+" as %2B.
    EXPECT_EQ(posterSearchAddress("http://posters.example/", "partner", "The Who"),
              "http://posters.example/link/redirect.asp?AID=partner&PSTID=1&LTID=5&startat="
              "http%3A%2F%2Fposters%2Eexample%2FGetThumb%2Easp%3FtxtSearch%3DThe%2BWho");
    EXPECT_FALSE(findChordsAddress("no link", kChords).has_value());
}

TEST(ReferenceLookups, SongMeaningsLinkByTheSongsName) {
    const std::string host = "http://127.0.0.1:8105/";
    const std::string page =
        "<tr><td><a href=\"/songs/view/1/\">Help!</a></td></tr>"
        "<tr><td><a href=\"/songs/view/2/\">Yesterday</a></td></tr>";
    // "YESTERDAY" matches the row "Yesterday", and that row's relative href is joined to host. A
    // song with no row gives nullopt.
    EXPECT_EQ(findSongMeaningsPage(page, host, "YESTERDAY"), host + "songs/view/2/");
    EXPECT_EQ(findSongMeaningsPage(page, host, "Let It Be"), std::nullopt);
    // Spaces in the artist become "+".
    EXPECT_EQ(songMeaningsSearchAddress(host, "The Beatles"),
              host + "search.php?type=artists&query=The+Beatles");
}

}  // namespace
}  // namespace cb
