/*
 * Checks the name matching that picks lyrics records for a song: normaliseForMatch folds case,
 * drops bracketed parts, punctuation and a leading "the"; similarity, compared with
 * kMinSimilarity, decides whether two names are the same; and chooseMatches filters and orders
 * ApiTrack records against a SongQuery. The track helper builds records that differ only in id,
 * artist, title, duration and optional synced lyrics, so each test sets just what it checks.
 */
#include "lyricsapi/track_match.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace cb {
namespace {

// Every record gets the same plain lyrics, so whether synced text is set is the only difference in
// lyrics between records.
ApiTrack track(std::int64_t id, std::string artist, std::string title, double duration,
               std::string synced = {}) {
    ApiTrack t;
    t.id = id;
    t.artistName = std::move(artist);
    t.trackName = std::move(title);
    t.duration = duration;
    t.plainLyrics = "words";
    t.syncedLyrics = std::move(synced);
    return t;
}

TEST(TrackMatch, NormalisesCaseBracketsPunctuationAndTheLeadingThe) {
    EXPECT_EQ(normaliseForMatch("The Beatles"), "beatles");
    EXPECT_EQ(normaliseForMatch("  Hey,  Jude! (Remastered 2009) "), "hey jude");
    EXPECT_EQ(normaliseForMatch("AC/DC"), "ac dc");
    EXPECT_EQ(normaliseForMatch("Sigur Rós [Live]"), "sigur rós");
    // An unclosed bracket drops everything after it, which here is the whole name.
    EXPECT_EQ(normaliseForMatch("(((unclosed"), "");
}

struct SimilarCase {
    std::string name, a, b;
    bool same;
};
class TrackMatchSimilarity : public testing::TestWithParam<SimilarCase> {};

// On failure, the score is printed beside the comparison, so a row near kMinSimilarity can be read
// off.
TEST_P(TrackMatchSimilarity, TellsTheSameNameFromAnother) {
    const SimilarCase& c = GetParam();
    EXPECT_EQ(similarity(c.a, c.b) >= kMinSimilarity, c.same) << similarity(c.a, c.b);
}

// The dash-joined remaster tag stays in the name and lowers the score below the limit, while the
// bracketed tag is dropped; an empty name never matches a real one.
INSTANTIATE_TEST_SUITE_P(
    Names, TrackMatchSimilarity,
    testing::Values(SimilarCase{"equal", "Hey Jude", "Hey Jude", true},
                    SimilarCase{"caseAndThe", "the beatles", "The Beatles", true},
                    SimilarCase{"remasterTag", "Hey Jude - Remastered 2009", "Hey Jude", false},
                    SimilarCase{"bracketTag", "Hey Jude (Remastered 2009)", "Hey Jude", true},
                    SimilarCase{"oneTypo", "Bohemian Rapsody", "Bohemian Rhapsody", true},
                    SimilarCase{"anotherSong", "Let It Be", "Hey Jude", false},
                    SimilarCase{"accents", "Beyoncé", "Beyonce", true},
                    SimilarCase{"emptyAgainstName", "", "Hey Jude", false}),
    test::CaseName{});

// Against a length of 431: 425 is 6 seconds off and dropped, while 430 and 432 stay. The repeated
// record is kept once, the one with synced lyrics comes first, and a record of length 0 is kept
// but placed last.
TEST(TrackMatch, KeepsOnlyTheSongWithinTwoSecondsBestFirst) {
    const SongQuery query{"The Beatles", "Hey Jude", "", 431};
    std::vector<ApiTrack> found = {
        track(1, "Beatles", "Hey Jude", 425),                       // 6 s off: another cut
        track(2, "The Beatles", "Hey Jude", 432),                   // plain only
        track(3, "The Beatles", "Hey Jude", 430, "[00:01.00]Hey"),  // timed: first
        track(4, "The Beatles", "Let It Be", 431),                  // another song
        track(5, "Someone Else", "Hey Jude", 431),                  // another artist
        track(3, "The Beatles", "Hey Jude", 430, "[00:01.00]Hey"),  // the same record again
        track(6, "The Beatles", "Hey Jude", 0),                     // no length: kept, last
    };
    const std::vector<ApiTrack> chosen = chooseMatches(found, query);
    ASSERT_EQ(chosen.size(), 3U);
    EXPECT_EQ(chosen[0].id, 3);
    EXPECT_EQ(chosen[1].id, 2);
    EXPECT_EQ(chosen[2].id, 6);
}

// With no length in the query, a 999-second record still fits; an empty artist in the query does
// not rule out a record that names one.
TEST(TrackMatch, WithoutThePlayersLengthAnyLengthFits) {
    const SongQuery typed{"The Beatles", "Hey Jude", "", std::nullopt};
    EXPECT_EQ(chooseMatches({track(1, "The Beatles", "Hey Jude", 999)}, typed).size(), 1U);
    const SongQuery noArtist{"", "Hey Jude", "", std::nullopt};
    EXPECT_EQ(chooseMatches({track(1, "The Beatles", "Hey Jude", 1)}, noArtist).size(), 1U);
}

}  // namespace
}  // namespace cb
