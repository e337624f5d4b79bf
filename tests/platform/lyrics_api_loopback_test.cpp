// The lyrics API's client over the real HTTP client against a loopback fake of
// the API: lookups through its misses, slow and oversized answers, and the
// publish, whose proof of work the fake checks with its own SHA-256.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "lyricsapi/api_json.h"
#include "lyricsapi/lyrics_api_lookup.h"
#include "lyricsapi/proof_of_work.h"
#include "platform/curl/curl_http_client.h"
#include "platform/fake_lyrics_api.h"

namespace cb {
namespace {

using test::FakeLyricsApi;

// The one song every test asks for; the records below differ from it in their duration.
const SongQuery kSong{"Some Artist", "Some Song", "", 200};

QByteArray pathOf(const std::string& address, const std::string& base) {
    return QByteArray::fromStdString("/" + address.substr(base.size()));
}

// One track object as the API sends it; plain goes in unescaped, so it must hold no quote or
// backslash.
QByteArray record(int id, int duration, const QByteArray& plain) {
    return R"({"id":)" + QByteArray::number(id) +
           R"(,"trackName":"Some Song","artistName":"Some Artist","albumName":"","duration":)" +
           QByteArray::number(duration) + R"(,"instrumental":false,"plainLyrics":")" + plain +
           R"(","syncedLyrics":null})";
}

struct LyricsApiLoopback : testing::Test {
    FakeLyricsApi api;
    CurlHttpClient http;
    LyricsApiLookup lookup{http};
    std::optional<std::vector<ApiTrack>> found;

    // The fake's answers are keyed by path with query, so each lookup address built for kSong
    // finds its body.
    void serveGet(QByteArray body, QByteArray status = "200 OK") {
        api.answers[pathOf(apiGetAddress(api.base(), kSong), api.base())] = {status, body};
    }
    void serveSearch(QByteArray body) {
        api.answers[pathOf(apiSearchAddress(api.base(), kSong), api.base())] = {"200 OK", body};
    }
    // Starts lookup number 1 and waits up to 20 s; found is reset first, so an answer left over
    // from an earlier call is not taken for this one's. A timeout fails the check and returns no
    // tracks.
    std::vector<ApiTrack> look() {
        found.reset();
        HttpOptions options;
        options.userAgent = apiUserAgent("1.08", "http://127.0.0.1:8642/");
        lookup.start(api.base(), kSong, options, 1, false,
                     [this](std::uint64_t, std::vector<ApiTrack> matches, bool) {
                         found = std::move(matches);
                     });
        EXPECT_TRUE(QTest::qWaitFor([&] { return found.has_value(); }, 20000));
        return found.value_or(std::vector<ApiTrack>{});
    }
};

TEST_F(LyricsApiLoopback, AGetHitIsOneRequestWithTheProgramsUserAgent) {
    serveGet(record(5, 201, "words"));
    const std::vector<ApiTrack> matches = look();
    ASSERT_EQ(matches.size(), 1U);
    EXPECT_EQ(matches[0].id, 5);
    EXPECT_EQ(api.requested.size(), 1);
    // The user agent is made of the version and address given to apiUserAgent.
    EXPECT_EQ(api.userAgents["/api/get"], "Cantabox 1.08 (http://127.0.0.1:8642/)");
}

TEST_F(LyricsApiLoopback, MissesGoOnToTheSearchWhateverTheyLookLike) {
    const QByteArray search = "[" + record(9, 199, "found by search") + "]";
    // Each miss is a different failure of the get: a 404, a track whose length of 240 s is far
    // from the query's 200, cut-off JSON, a 502 page, and an answer of over five megabytes.
    const std::pair<const char*, std::pair<QByteArray, QByteArray>> misses[] = {
        {"404", {FakeLyricsApi::notFound(), "404 Not Found"}},
        {"lengthOff", {record(5, 240, "a longer cut"), "200 OK"}},
        {"malformed", {"{\"id\":5,\"plainLyrics\":", "200 OK"}},
        {"serverError", {"<html>502</html>", "502 Bad Gateway"}},
        {"fiveMegabytes", {"[" + record(5, 200, QByteArray(5 * 1024 * 1024, 'x')) + "]", "200 OK"}},
    };
    serveSearch(search);
    for (const auto& [name, answer] : misses) {
        SCOPED_TRACE(name);
        // Cleared for each case, so 2 means exactly one get followed by one search.
        api.requested.clear();
        serveGet(answer.first, answer.second);
        const std::vector<ApiTrack> matches = look();
        ASSERT_EQ(matches.size(), 1U);
        // The search's track, 199 s long, is the one taken each time.
        EXPECT_EQ(matches[0].plainLyrics, "found by search");
        EXPECT_EQ(api.requested.size(), 2);
    }
}

TEST_F(LyricsApiLoopback, ASlowAnswerStillArrivesAndACancelledOneNever) {
    serveGet(record(5, 200, "slow words"));
    api.latencyMs = 300;
    EXPECT_EQ(look().size(), 1U);

    bool called = false;
    // A second lookup, numbered 2, whose callback only records that it was called.
    lookup.start(api.base(), kSong, HttpOptions{}, 2, false,
                 [&](std::uint64_t, std::vector<ApiTrack>, bool) { called = true; });
    // The fake has then seen the first lookup's request and this one's, so cancel comes while the
    // answer is still delayed by the 300 ms latency.
    ASSERT_TRUE(QTest::qWaitFor([&] { return api.requested.size() == 2; }, 5000));
    lookup.cancel();
    // A later lookup's answer comes; the cancelled one's never does.
    EXPECT_EQ(look().size(), 1U);
    // The later lookup's answer has arrived, and the cancelled one's callback still was never
    // called.
    EXPECT_FALSE(called);
}

TEST_F(LyricsApiLoopback, APublishWithTheSolvedChallengeIsAcceptedAndAWrongOneRefused) {
    std::optional<std::string> challengeBody;
    // The challenge is asked for by a POST with an empty body; its answer gives the prefix and
    // target the proof of work needs.
    http.post(api.base() + "api/request-challenge", "", "application/json", HttpOptions{},
              [&](std::string body) { challengeBody = std::move(body); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return challengeBody.has_value(); }, 10000));
    const std::optional<PublishChallenge> challenge = readChallenge(*challengeBody);
    ASSERT_TRUE(challenge);

    ProofOfWork work;
    work.start(challenge->prefix, challenge->target);
    // Stops waiting either when a nonce is found or when the work has ended without one, which the
    // next check then fails.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return work.answer().has_value() || !work.running(); }, 20000));
    const std::optional<std::string> nonce = work.answer();
    ASSERT_TRUE(nonce);

    const PublishRecord record{"Some Song", "Some Artist", "", 200, "a\nb", "[00:01.00]a\n"};
    auto publish = [&](const std::string& token) {
        HttpOptions options;
        options.headers.emplace_back("X-Publish-Token", token);
        std::optional<std::string> answer;
        http.post(api.base() + "api/publish", publishRequestJson(record), "application/json",
                  options, [&](std::string body) { answer = std::move(body); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
        return answer.value_or("?");
    };
    // The first nonce that fails the target is refused.
    std::uint64_t wrong = 0;
    while (solvesChallenge(challenge->prefix, std::to_string(wrong), challenge->target)) ++wrong;
    // The token is the prefix and the nonce joined by a colon; the search above picks the smallest
    // whole number that fails the target.
    publish(challenge->prefix + ":" + std::to_string(wrong));
    EXPECT_EQ(api.refusedPublishes, 1);
    EXPECT_TRUE(api.published.isEmpty());

    // A publish the fake accepts gets an empty body; the "?" from a timeout tells the two apart.
    EXPECT_EQ(publish(challenge->prefix + ":" + *nonce), "");
    ASSERT_EQ(api.published.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(api.published[0]).object();
    EXPECT_EQ(body.value(QStringLiteral("trackName")).toString(), QStringLiteral("Some Song"));
    EXPECT_EQ(body.value(QStringLiteral("syncedLyrics")).toString(),
              QStringLiteral("[00:01.00]a\n"));
    EXPECT_EQ(body.value(QStringLiteral("duration")).toInt(), 200);
}

}  // namespace
}  // namespace cb
