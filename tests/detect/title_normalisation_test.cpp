/*
 * Tests the three steps that turn a player caption into a search. CleanWinampTitle strips track
 * number, extension, brackets and player name. DivideTitle splits at the first " - " into a
 * filtered artist and song, plus copies fit for file names. CreateQuery takes artist words and
 * ignored words out of the song and shortens the result to a word budget. The last suite chains
 * all three with default Options, so it also checks that each step's output suits the next.
 */
#include "detect/title_normalisation.h"

#include <gtest/gtest.h>

#include "base/character_filter.h"
#include "case_name.h"
#include "settings/options.h"

namespace cb {
namespace {

// Only RemoveBrackets, FilterDigits and Ignored are read from the result.
Options defaults() {
    Options o;
    SetDefaults(o, "/nowhere");
    return o;
}

// ---------------------------------------------------------------- CleanWinampTitle

struct CleanCase {
    const char* name;
    std::string title;
    bool removeBrackets;
    std::string expected;
};

class CleanWinampTitleTest : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanWinampTitleTest, CleansPlayerTitle) {
    const CleanCase& c = GetParam();
    EXPECT_EQ(CleanWinampTitle(c.title, c.removeBrackets), c.expected);
}

// The player name goes in any case and even inside a word, leaving "ish" in
// playerNameInsideWordRemoved. Blanks at the ends are trimmed, so an all-blank title ends empty.
// With brackets kept the extension still goes, as bracketKeptWhenOff shows.
INSTANTIATE_TEST_SUITE_P(
    PlayerCaptions, CleanWinampTitleTest,
    testing::Values(
        CleanCase{"numberedMp3Caption", "12. Some Artist - Some Song.mp3 - Winamp", true,
                  "Some Artist - Some Song"},
        CleanCase{"bracketBeforeExtension", "12. Some Artist - Some Song [Live].mp3 - Winamp", true,
                  "Some Artist - Some Song"},
        CleanCase{"bracketKeptWhenOff", "12. Some Artist - Some Song [Live].mp3 - Winamp", false,
                  "Some Artist - Some Song [Live]"},
        CleanCase{"playerNameIgnoresCase", "Artist - Song - WINAMP", true, "Artist - Song"},
        CleanCase{"playerNameInsideWordRemoved", "Artist - Song Winampish", true,
                  "Artist - Song ish"},
        CleanCase{"pausedCaptionTrailingBlank", "Artist - Song ", true, "Artist - Song"},
        CleanCase{"emptyTitle", "", true, ""}, CleanCase{"allBlankTitle", "     ", true, ""}),
    test::CaseName());

// A hyphen inside a word becomes a blank, and a separator with wide blanks narrows to " - ". "--"
// is no separator: it goes, and the blanks around it close up to one.
INSTANTIATE_TEST_SUITE_P(
    Hyphens, CleanWinampTitleTest,
    testing::Values(
        CleanCase{"hyphenInArtist", "AC-DC - Back in Black", true, "AC DC - Back in Black"},
        CleanCase{"hyphensOnBothSides", "Jay-Z - Hard-Knock Life", true, "Jay Z - Hard Knock Life"},
        CleanCase{"wideSeparatorNarrowed", "Artist  -  Song", true, "Artist - Song"},
        CleanCase{"doubleHyphenIsNoSeparator", "Artist -- Song", true, "Artist Song"}),
    test::CaseName());

// Round, square and curly groups go with the blank before them, wherever they stand and however
// nested; an unclosed group stays.
INSTANTIATE_TEST_SUITE_P(
    Brackets, CleanWinampTitleTest,
    testing::Values(CleanCase{"roundAndSquare", "Artist - Song (Live) [Remix]", true,
                              "Artist - Song"},
                    CleanCase{"curly", "Artist - Song {Demo}", true, "Artist - Song"},
                    CleanCase{"insideTitle", "Artist (UK) - Song", true, "Artist - Song"},
                    CleanCase{"nested", "Artist - Song (Live (1999))", true, "Artist - Song"},
                    CleanCase{"unclosedKept", "Artist - Song (Live", true, "Artist - Song (Live"},
                    CleanCase{"allKeptWhenOff", "Artist - Song (Live) [Remix] {Demo}", false,
                              "Artist - Song (Live) [Remix] {Demo}"}),
    test::CaseName());

// A tail after the last dot is dropped as an extension only when it is three or four characters
// long. One-character tails such as "v.2" and the five characters of "Dolly" stay, while
// "Song.mp3.txt" loses both tails.
INSTANTIATE_TEST_SUITE_P(
    Extensions, CleanWinampTitleTest,
    testing::Values(
        CleanCase{"fourLetters", "Artist - Song.flac", true, "Artist - Song"},
        CleanCase{"threeLetters", "Artist - Song.ogg", true, "Artist - Song"},
        CleanCase{"wmaAnyCase", "Artist - Song.WMA", true, "Artist - Song"},
        CleanCase{"mp3InsideRemoved", "Artist - Song.mp3.txt", true, "Artist - Song"},
        CleanCase{"versionNumberKept", "Artist - Song v.2", true, "Artist - Song v.2"},
        CleanCase{"fiveLettersKept", "Artist - Hello.Dolly", true, "Artist - Hello.Dolly"},
        CleanCase{"dotInTailKept", "Artist - T.N.T", true, "Artist - T.N.T"},
        // Counted in characters: ".日本語" is three characters (nine bytes) and
        // ".éé" only two, however many bytes they take.
        CleanCase{"nonAsciiTailCountsCharacters", "Artist - Song.日本語", true, "Artist - Song"},
        CleanCase{"multiByteTailNotMistakenForExtension", "Artist - Ab.éé", true, "Artist - Ab.éé"},
        CleanCase{"utf8TitleWithExtension", "Мумий Тролль - Утекай.ogg", true,
                  "Мумий Тролль - Утекай"}),
    test::CaseName());

// Only one or two digits followed by ". " at the very start form a track number, and only the
// first one is removed.
INSTANTIATE_TEST_SUITE_P(
    TrackNumbers, CleanWinampTitleTest,
    testing::Values(CleanCase{"twoDigits", "07. Artist - Song", true, "Artist - Song"},
                    CleanCase{"oneDigit", "7. Artist - Song", true, "Artist - Song"},
                    CleanCase{"wordBeforeDotKept", "Mr. Big - Song", true, "Mr. Big - Song"},
                    CleanCase{"laterNumberKept", "Artist - 2. Song", true, "Artist - 2. Song"},
                    CleanCase{"nothingBeforeDotKept", ". Artist - Song", true, ". Artist - Song"},
                    CleanCase{"onlyFirstNumberGoes", "1. 2. Artist - Song", true,
                              "2. Artist - Song"}),
    test::CaseName());

// ---------------------------------------------------------------- DivideTitle

struct DivideCase {
    const char* name;
    std::string title;
    // 0 keeps digits. 1 drops digits standing alone ("Song 2" gives "Song") but keeps those inside
    // a word ("2Pac"). 2 drops every digit the cases show.
    int filterDigits;
    std::string artist;
    std::string song;
    // File-name copy of the artist: each character dropped from artist leaves "_" here, so "AC/DC"
    // gives "ACDC" and "AC_DC", and "Sum 41" with 2 gives "Sum __".
    std::string fileArtist;
    std::string fileSong;
    // The song part after the first " - " as it stood, untrimmed and unfiltered, or the whole
    // title when there is no separator; "Artist   -  Song " leaves " Song ".
    std::string rest;
};

class DivideTitleTest : public testing::TestWithParam<DivideCase> {};

TEST_P(DivideTitleTest, SplitsAndFilters) {
    const DivideCase& c = GetParam();
    DividedTitle d = DivideTitle(c.title, c.filterDigits);
    EXPECT_EQ(d.artist, c.artist);
    EXPECT_EQ(d.song, c.song);
    EXPECT_EQ(d.fileArtist, c.fileArtist);
    EXPECT_EQ(d.fileSong, c.fileSong);
    EXPECT_EQ(d.rest, c.rest);
    // allowed names the character set used: the one with digits only when filterDigits is 0.
    EXPECT_EQ(d.allowed, c.filterDigits == 0 ? kAllowedWithDigits : kAllowedLetters);
}

// Only the first " - " divides, so "A - B - C" gives song "B  C": the later hyphen is dropped by
// the filter and becomes "_" in "B _ C". Letters outside ASCII and the apostrophe pass the filter.
INSTANTIATE_TEST_SUITE_P(
    Titles, DivideTitleTest,
    testing::Values(DivideCase{"artistAndSong", "Some Artist - Some Song", 0, "Some Artist",
                               "Some Song", "Some Artist", "Some Song", "Some Song"},
                    DivideCase{"noSeparator", "Just A Song", 0, "", "Just A Song", "",
                               "Just A Song", "Just A Song"},
                    DivideCase{"onlyFirstSeparatorDivides", "A - B - C", 0, "A", "B  C", "A",
                               "B _ C", "B - C"},
                    DivideCase{"separatorFirst", " - Song", 0, "", "Song", "", "Song", "Song"},
                    DivideCase{"blanksAroundPartsTrimmed", "Artist   -  Song ", 0, "Artist", "Song",
                               "Artist", "Song", " Song "},
                    DivideCase{"unsafeCharactersUnderscoredForFiles", "AC/DC - What?", 0, "ACDC",
                               "What", "AC_DC", "What_", "What?"},
                    DivideCase{"apostropheKept", "Guns N' Roses - Don't Cry", 0, "Guns N' Roses",
                               "Don't Cry", "Guns N' Roses", "Don't Cry", "Don't Cry"},
                    DivideCase{"accentedLettersKept", "Björk - Jóga", 0, "Björk", "Jóga", "Björk",
                               "Jóga", "Jóga"},
                    DivideCase{"cyrillicKept", "Мумий Тролль - Утекай", 1, "Мумий Тролль", "Утекай",
                               "Мумий Тролль", "Утекай", "Утекай"},
                    DivideCase{"digitsKeptWhenFilterOff", "Blur - Song 2", 0, "Blur", "Song 2",
                               "Blur", "Song 2", "Song 2"},
                    DivideCase{"standAloneDigitDropped", "Blur - Song 2", 1, "Blur", "Song", "Blur",
                               "Song _", "Song 2"},
                    DivideCase{"attachedDigitsKept", "2Pac - Changes", 1, "2Pac", "Changes", "2Pac",
                               "Changes", "Changes"},
                    DivideCase{"everyDigitDropped", "Sum 41 - Deep 2", 2, "Sum", "Deep", "Sum __",
                               "Deep _", "Deep 2"},
                    DivideCase{"emptyTitle", "", 0, "", "", "", "", ""},
                    DivideCase{"allBlankTitle", "   ", 1, "", "", "", "", "   "}),
    test::CaseName());

// ---------------------------------------------------------------- CreateQuery

struct QueryCase {
    const char* name;
    std::string artist;
    std::string song;
    std::string ignored;
    std::string expected;
};

class CreateQueryTest : public testing::TestWithParam<QueryCase> {};

TEST_P(CreateQueryTest, BuildsQueryWords) {
    const QueryCase& c = GetParam();
    EXPECT_EQ(CreateQuery(c.artist, c.song, c.ignored), c.expected);
}

// Built once at static start-up from the defaults. As the cases show, it holds at least "the",
// "I", "in" and "Artist", matches whole words only, and splits its entries at ";".
const std::string kDefaultIgnored = defaults().Ignored;

// The query is the artist's words followed by the song's, with the artist's words taken out of the
// song as whole words in any case. Ignored entries go from both parts; they match in any case and
// may span two words, and an empty entry from ";" closes a double blank.
INSTANTIATE_TEST_SUITE_P(
    Words, CreateQueryTest,
    testing::Values(
        QueryCase{"artistAndIgnoredWordsGo", "The Band", "The Band Song", kDefaultIgnored,
                  "Band Song"},
        QueryCase{"ignoredMatchesWholeWordsOnly", "Enya", "I Walk Into the Light", kDefaultIgnored,
                  "Enya Walk Into Light"},
        QueryCase{"artistWordsIgnoreCase", "queen", "QUEEN Of Hearts", "", "queen Of Hearts"},
        QueryCase{"artistWordOnlyAsWholeWord", "Pink", "Pinky Pink", "", "Pink Pinky"},
        // One replacement pass per artist word: a repeat right after a removed
        // word stays, as its leading blank went with the match.
        QueryCase{"repeatedWordRemovedEveryOtherTime", "La", "La La La Land", "", "La La Land"},
        QueryCase{"repeatedArtistWordNeedsNoSecondPass", "The The", "Beat The The Beat", "",
                  "The The Beat Beat"},
        QueryCase{"ignoredEntryOfTwoWords", "Various Artists", "Song", "various artists", "Song"},
        QueryCase{"emptyIgnoredEntryJoinsDoubleBlanks", "X", "a  b", ";", "X a b"},
        QueryCase{"emptyArtist", "", "Song Title", kDefaultIgnored, "Song Title"},
        QueryCase{"everythingEmpty", "", "", kDefaultIgnored, ""},
        QueryCase{"everythingBlank", "   ", "    ", kDefaultIgnored, ""},
        QueryCase{"cyrillicKept", "Мумий Тролль", "Утекай", kDefaultIgnored, "Мумий Тролль Утекай"},
        QueryCase{"accentedArtistWordRemoved", "Björk", "Björk Jóga", kDefaultIgnored,
                  "Björk Jóga"}),
    test::CaseName());

// Beyond eight words, the artist keeps at most four and the song gets a budget of nine minus two
// per artist word. One artist word leaves 7, two leave 5, three leave 3, four leave 1 and five
// leave none. Alone, an artist is cut to four words and a song to seven, and ignored words go
// before the count.
INSTANTIATE_TEST_SUITE_P(
    Shortening, CreateQueryTest,
    testing::Values(
        QueryCase{"oneWordArtistKeepsSevenSongWords", "A1", "s1 s2 s3 s4 s5 s6 s7 s8 s9 s10", "",
                  "A1 s1 s2 s3 s4 s5 s6 s7"},
        QueryCase{"twoWordArtistKeepsFive", "A1 A2", "s1 s2 s3 s4 s5 s6 s7 s8 s9 s10", "",
                  "A1 A2 s1 s2 s3 s4 s5"},
        QueryCase{"threeWordArtistKeepsThree", "A1 A2 A3", "s1 s2 s3 s4 s5 s6 s7 s8 s9 s10", "",
                  "A1 A2 A3 s1 s2 s3"},
        QueryCase{"fourWordArtistKeepsOne", "A1 A2 A3 A4", "s1 s2 s3 s4 s5 s6 s7 s8 s9 s10", "",
                  "A1 A2 A3 A4 s1"},
        QueryCase{"fiveWordArtistKeepsFourAndNoSong", "A1 A2 A3 A4 A5",
                  "s1 s2 s3 s4 s5 s6 s7 s8 s9 s10", "", "A1 A2 A3 A4"},
        QueryCase{"longArtistAloneCutToFour", "A1 A2 A3 A4 A5 A6 A7 A8 A9 A10", "", "",
                  "A1 A2 A3 A4"},
        QueryCase{"longSongAloneCutToSeven", "", "s1 s2 s3 s4 s5 s6 s7 s8 s9 s10", "",
                  "s1 s2 s3 s4 s5 s6 s7"},
        // The joint between artist and song stays a double blank in the
        // count, so eight words are the most that pass unshortened.
        QueryCase{"eightWordsKept", "A1", "s1 s2 s3 s4 s5 s6 s7", "", "A1 s1 s2 s3 s4 s5 s6 s7"},
        QueryCase{"nineWordsShortened", "A1", "s1 s2 s3 s4 s5 s6 s7 s8", "",
                  "A1 s1 s2 s3 s4 s5 s6 s7"},
        QueryCase{"ignoredWordsGoBeforeCounting", "A1", "s1 the s2 the s3 the s4 the s5",
                  kDefaultIgnored, "A1 s1 s2 s3 s4 s5"}),
    test::CaseName());

// ---------------------------------------------------------------- the whole road

struct RoadCase {
    const char* name;
    std::string caption;
    std::string artist;
    std::string song;
    std::string query;
};

class TitleRoadTest : public testing::TestWithParam<RoadCase> {};

TEST_P(TitleRoadTest, CaptionToSongKeyAndQuery) {
    const RoadCase& c = GetParam();
    const Options o = defaults();
    // Cleaning comes first, so DivideTitle sees no track number, extension or player name, and the
    // query is built from the divided parts with the same options.
    DividedTitle d = DivideTitle(CleanWinampTitle(c.caption, o.RemoveBrackets), o.FilterDigits);
    EXPECT_EQ(d.artist, c.artist);
    EXPECT_EQ(d.song, c.song);
    EXPECT_EQ(CreateQuery(d.artist, d.song, o.Ignored), c.query);
}

// With the defaults, brackets and extensions go, "in" is dropped from the query as an ignored
// word, and the comma in the accented title is filtered out by DivideTitle.
INSTANTIATE_TEST_SUITE_P(
    DefaultSettings, TitleRoadTest,
    testing::Values(
        // "Artist" is an ignored word and "Some" an artist word.
        RoadCase{"playerCaption", "12. Some Artist - Some Song [Live].mp3 - Winamp", "Some Artist",
                 "Some Song", "Some Song"},
        RoadCase{"hyphenatedArtistWithExtension", "07. AC-DC - Back in Black.flac", "AC DC",
                 "Back in Black", "AC DC Back Black"},
        RoadCase{"artistRepeatedInSong", "The Band - The Band Song", "The Band", "The Band Song",
                 "Band Song"},
        RoadCase{"accentsAndPunctuation", "Édith Piaf - Non, je ne regrette rien.mp3", "Édith Piaf",
                 "Non je ne regrette rien", "Édith Piaf Non je ne regrette rien"},
        RoadCase{"blankCaption", "    ", "", "", ""}),
    test::CaseName());

}  // namespace
}  // namespace cb
