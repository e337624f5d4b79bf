/*
 * Checks the JSON side of the lyrics service client. readTrack and readTrackList turn answers into
 * ApiTrack values, readChallenge reads a prefix and hexadecimal target, and publishRequestJson
 * builds a publish body. A track needs a numeric id and, unless it is marked instrumental, lyrics
 * given as text. Any answer that fails a check gives no track rather than a partial one.
 */
#include "lyricsapi/api_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "case_name.h"

namespace cb {
namespace {

// A full one-track answer with plain and synced lyrics; the list test also uses it as an object
// where a list is expected.
constexpr const char* kRecord =
    R"({"id":3396226,"name":"I Want to Live","trackName":"I Want to Live",)"
    R"("artistName":"Borislav Slavov","albumName":"Baldur's Gate 3","duration":233.0,)"
    R"("instrumental":false,"plainLyrics":"I feel your breath\nUpon my neck",)"
    R"("syncedLyrics":"[00:17.12] I feel your breath\n[00:20.41] Upon my neck"})";

TEST(ApiJson, ReadsATrackRecord) {
    const std::optional<ApiTrack> track = readTrack(kRecord);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->id, 3396226);
    EXPECT_EQ(track->trackName, "I Want to Live");
    EXPECT_EQ(track->artistName, "Borislav Slavov");
    EXPECT_EQ(track->albumName, "Baldur's Gate 3");
    EXPECT_DOUBLE_EQ(track->duration, 233.0);
    EXPECT_FALSE(track->instrumental);
    EXPECT_EQ(track->plainLyrics, "I feel your breath\nUpon my neck");
    EXPECT_EQ(track->syncedLyrics, "[00:17.12] I feel your breath\n[00:20.41] Upon my neck");
}

struct NotATrack {
    std::string name;
    std::string json;
};

class ApiJsonRefuses : public testing::TestWithParam<NotATrack> {};

// Each refused answer is also tried as the only element of a list, so the list reader must apply
// the same checks to each element.
TEST_P(ApiJsonRefuses, ReadsNoTrack) {
    EXPECT_FALSE(readTrack(GetParam().json));
    EXPECT_TRUE(readTrackList("[" + GetParam().json + "]").empty());
}

// The cases are an error object from the service, an id missing or given as text, lyrics that are
// null or of another type, JSON cut short, an HTML page, an empty body, invalid UTF-8 inside a
// string, and 40 levels of nested arrays.
INSTANTIATE_TEST_SUITE_P(
    Answers, ApiJsonRefuses,
    testing::Values(
        NotATrack{
            "notFound",
            R"({"code":404,"name":"TrackNotFound","message":"Failed to find specified track"})"},
        NotATrack{"noId", R"({"trackName":"x","plainLyrics":"words"})"},
        NotATrack{"idAsText", R"({"id":"12","plainLyrics":"words"})"},
        NotATrack{"noLyricsAtAll",
                  R"({"id":1,"instrumental":false,"plainLyrics":null,"syncedLyrics":null})"},
        NotATrack{"lyricsOfTheWrongType", R"({"id":1,"plainLyrics":42,"syncedLyrics":[1]})"},
        NotATrack{"cutShort", R"({"id":1,"plainLyrics":"words)"},
        NotATrack{"htmlErrorPage", "<html><body>502 Bad Gateway</body></html>"},
        NotATrack{"empty", ""}, NotATrack{"badUtf8", "{\"id\":1,\"plainLyrics\":\"\xff\xfe\"}"},
        NotATrack{"tooDeep", std::string(40, '[') + std::string(40, ']')}),
    test::CaseName{});

// The instrumental flag makes null lyrics acceptable, and null reads as an empty string.
TEST(ApiJson, AnInstrumentalRecordHasNoLyricsButIsATrack) {
    const auto track = readTrack(
        R"({"id":7,"trackName":"Intro","artistName":"Band","instrumental":true,"plainLyrics":null,"syncedLyrics":null,"duration":61})");
    ASSERT_TRUE(track);
    EXPECT_TRUE(track->instrumental);
    EXPECT_EQ(track->plainLyrics, "");
}

// Elements that are not tracks, such as an object with a text id or a bare number, are skipped,
// and the rest keep their order.
TEST(ApiJson, ASearchAnswerKeepsItsTracksInOrderAndSkipsTheRest) {
    const auto tracks = readTrackList(R"([{"id":2,"trackName":"A","plainLyrics":"a"},{"id":"x"},7,)"
                                      R"({"id":3,"trackName":"B","syncedLyrics":"[00:01.00]b"}])");
    ASSERT_EQ(tracks.size(), 2U);
    EXPECT_EQ(tracks[0].id, 2);
    EXPECT_EQ(tracks[1].id, 3);
    EXPECT_TRUE(readTrackList(kRecord).empty());  // an object is no list
}

// One string makes the answer longer than kApiAnswerCap, so the whole list is refused rather than
// cut.
TEST(ApiJson, AnAnswerAboveTheCapIsNotRead) {
    std::string big = R"([{"id":1,"trackName":"A","plainLyrics":")";
    big += std::string(kApiAnswerCap, 'x');
    big += R"("}])";
    EXPECT_TRUE(readTrackList(big).empty());
}

// The target must be 64 hexadecimal characters: four digits are too short, "g" is not hex, and an
// answer without a prefix is refused too.
TEST(ApiJson, ReadsTheChallengeAndRefusesABadTarget) {
    const std::string target(64, 'f');
    const auto challenge = readChallenge(R"({"prefix":"abc","target":")" + target + "\"}");
    ASSERT_TRUE(challenge);
    EXPECT_EQ(challenge->prefix, "abc");
    EXPECT_EQ(challenge->target, target);
    EXPECT_FALSE(readChallenge(R"({"prefix":"abc","target":"00ff"})"));
    EXPECT_FALSE(readChallenge(R"({"prefix":"abc","target":")" + std::string(64, 'g') + "\"}"));
    EXPECT_FALSE(readChallenge(R"({"target":")" + target + "\"}"));
}

// Parsing the body back with nlohmann::json shows it is valid JSON. The quotes in the name are
// escaped, the empty album and the numeric duration are kept, and the stray 0xFF byte becomes the
// Unicode replacement character.
TEST(ApiJson, ThePublishBodyCarriesEveryFieldEvenWithBrokenText) {
    const PublishRecord record{"Song \"quoted\"",   "Artist", "", 200, "line\nline",
                               "[00:01.00]line\xff"};
    const nlohmann::json body = nlohmann::json::parse(publishRequestJson(record));
    EXPECT_EQ(body["trackName"], "Song \"quoted\"");
    EXPECT_EQ(body["artistName"], "Artist");
    EXPECT_EQ(body["albumName"], "");
    EXPECT_EQ(body["duration"], 200);
    EXPECT_EQ(body["plainLyrics"], "line\nline");
    EXPECT_EQ(body["syncedLyrics"], "[00:01.00]line\xEF\xBF\xBD");
}

}  // namespace
}  // namespace cb
