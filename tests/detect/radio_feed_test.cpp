/*
 * Checks radioFeedTitle, which takes the interpret and skladba fields of a form-encoded page and
 * joins them as "artist - song". Pluses become blanks and percent escapes are decoded; a lone
 * non-UTF-8 byte such as %F6 is read as Latin-1 and re-encoded as UTF-8. A field without its
 * closing "&" reads as empty, and a page where both fields are empty or missing gives nullopt.
 */
#include "detect/radio_feed.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "case_name.h"

namespace cb {
namespace {

struct FeedCase {
    std::string name;
    std::string page;
    std::optional<std::string> title;
};

class RadioFeedTitle : public testing::TestWithParam<FeedCase> {};

TEST_P(RadioFeedTitle, ReadsArtistAndSong) {
    EXPECT_EQ(radioFeedTitle(GetParam().page), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RadioFeedTitle,
    testing::Values(FeedCase{"plusesAreBlanks",
                             "x=1&interpret=Queen&skladba=Bohemian+Rhapsody&len=354",
                             "Queen - Bohemian Rhapsody"},
                    FeedCase{"escapesDecoded", "interpret=Mot%C3%B6rhead&skladba=Ace+of+Spades&",
                             "Mot\xC3\xB6rhead - Ace of Spades"},
                    FeedCase{"singleByteEscapes", "interpret=Mot%F6rhead&skladba=Ace&",
                             "Mot\xC3\xB6rhead - Ace"},
                    FeedCase{"fieldsInAnyOrder", "skladba=Song&interpret=Band&", "Band - Song"},
                    FeedCase{"fieldWithoutItsEnd", "interpret=Band&skladba=Song", "Band - "},
                    FeedCase{"nothingOnAir", "interpret=&skladba=&", std::nullopt},
                    FeedCase{"notAFeed", "<html>Service unavailable</html>", std::nullopt},
                    FeedCase{"empty", "", std::nullopt}),
    test::CaseName{});

}  // namespace
}  // namespace cb
