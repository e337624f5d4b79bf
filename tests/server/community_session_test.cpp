// One running service used the way a community uses it, request after
// request: people register and submit, the program finds the lyrics through
// the service's search paths and cuts them with the service's own filter,
// karaoke is shared and voted on, and other programs read it all through the
// lyrics API.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/filters_codec.h"
#include "base/karaoke_codes.h"
#include "base/strings.h"
#include "running_service.h"
#include "song_fixture.h"

namespace cb::test {
namespace {

using CommunitySession = ServiceOnEngine;

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// The program's filter cut: the filter whose domain occurs in the address,
// the text between its markers.
std::string cutWithFilters(const std::vector<std::string>& filters, const std::string& address,
                           const std::string& page) {
    for (std::size_t i = 0; i + 2 < filters.size(); i += 3) {
        const std::string domain = replaceAllNoCase(filters[i], "www.", "");
        if (!domain.empty() && containsNoCase(address, domain))
            return Between(page, filters[i + 1], filters[i + 2]);
    }
    return {};
}

TEST_P(CommunitySession, SubmittedLyricsAreFoundThroughTheSearchPathsAndCutByTheServicesFilter) {
    registerAccount("singer", "long enough secret");
    ASSERT_TRUE(contains(
        submitLyrics("singer", "long enough secret", kArtist, kSong, lyricsText(), 70).body,
        "inserted"));
    ASSERT_TRUE(contains(submitLyrics("singer", "long enough secret", kArtist, "Morning Song",
                                      "Morning comes and morning goes\r\nNobody knows\r\n", 40)
                             .body,
                         "inserted"));

    // The program's first query: allintitle, the words, the keyword.
    const Reply results =
        get("/pda/search?mrestrict=xhtml&q=allintitle%3ATest+Artist+Night+Road+"
            "lyrics&hl=en&lr=&num=5");
    ASSERT_EQ(results.status, 200);
    EXPECT_FALSE(contains(results.body, "did not match any documents"));
    const std::vector<std::string> addresses = resultAddresses(results.body);
    ASSERT_EQ(addresses.size(), 1u) << results.body;
    EXPECT_TRUE(addresses[0].starts_with(root() + "cantabox/lyrics/")) << addresses[0];

    // The service publishes a filter for its own pages once it has lyrics.
    const std::vector<std::string> filters =
        splitFilterList(descrambleFilters(get("/cantabox/filters2.txt?rand=0.5").body));
    const Reply page = get(addresses[0].substr(root().size() - 1));
    ASSERT_EQ(page.status, 200);
    const std::string cut = cutWithFilters(filters, addresses[0], page.body);
    ASSERT_FALSE(cut.empty()) << page.body;
    EXPECT_TRUE(contains(cut, "Walking down the empty road<br>"));
    EXPECT_TRUE(contains(cut, "Every star will guide me home"));
    EXPECT_FALSE(contains(cut, "Cantabox community"));  // no menus in the cut

    // The fallback query finds both songs of the artist, better scored first.
    const std::vector<std::string> both = resultAddresses(
        get("/pda/search?mrestrict=xhtml&q=Test+Artist+%2Bintitle:lyrics&hl=en&lr=&num=5").body);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], addresses[0]);

    // Nothing found reads as the engine's "no documents" page.
    EXPECT_TRUE(contains(get("/pda/search?mrestrict=xhtml&q=allintitle%3ANobody+Sings+This+lyrics&"
                             "hl=en&lr=&num=5")
                             .body,
                         "did not match any documents"));

    // I'm Feeling Lucky goes straight to the page.
    const Reply lucky = get("/search?q=test+artist+night+road&hl=en&btnI=I'm+Feeling+Lucky&lr=");
    EXPECT_EQ(lucky.status, 302);
    EXPECT_EQ(lucky.header("Location"), addresses[0]);

    // The album song list: the site-restricted query, then the artist page.
    const Reply album =
        get("/palm?q=site%3A127.0.0.1+Test+Artist+inurl%3Alyrics&hl=en&lr=&"
            "safe=off&c2coff=1&num=10");
    const std::string artistLink = Between(album.body, "href=\"" + root(), "\"");
    ASSERT_TRUE(contains(artistLink, "lyric.nsf")) << album.body;
    const Reply artistPage = get("/" + artistLink);
    EXPECT_TRUE(contains(artistPage.body, ">Night Road Lyrics<"));
    EXPECT_TRUE(contains(artistPage.body, ">Morning Song Lyrics<"));
}

TEST_P(CommunitySession, CharactersBeyondLatinOneArriveAsTheProgramEscapesThem) {
    registerAccount("singer", "long enough secret");
    ASSERT_TRUE(contains(submitLyrics("singer", "long enough secret", "Тест", "Пісня",
                                      "Перший рядок пісні тут\r\nДругий рядок пісні там\r\n")
                             .body,
                         "inserted"));
    // Code points above 255 travel as escaped character references "&#NNNN;".
    const std::string results =
        get("/pda/search?mrestrict=xhtml&q=allintitle%3A%26%231058%3B%26%231077%3B%26%231089%3B"
            "%26%231090%3B+lyrics&hl=en&lr=&num=5")
            .body;
    EXPECT_EQ(resultAddresses(results).size(), 1u) << results;
}

TEST_P(CommunitySession, KaraokeIsSharedVotedAndReadThroughTheLyricsApi) {
    registerAccount("singer", "long enough secret");
    registerAccount("listener", "another long secret");
    ASSERT_TRUE(
        contains(submitLyrics("singer", "long enough secret", kArtist, kSong, lyricsText()).body,
                 "inserted"));

    // The index has no song yet; one recording later it has.
    EXPECT_TRUE(get("/cantabox/kl.dbx").body.empty());
    const std::string records = recordsFor(kLyricsLines, kLineTicks);
    ASSERT_EQ(postKaraoke("singer", "long enough secret", kArtist, kSong, records, kSongTime).body,
              "posted");
    const auto record = karaokeIndexRecord(karaokeIndexKey("Test Artist", "Night Road", 0));
    EXPECT_TRUE(karaokeIndexContains(get("/cantabox/kl.dbx").body, record));

    // Another listener fetches it and votes for it.
    const std::string fetched =
        get("/cantabox/gc2.php?artist=Test+Artist&song=Night+Road&len=200").body;
    ASSERT_TRUE(fetched.starts_with("karaoke:")) << fetched;
    const std::string voteKey = Between(fetched, "karaoke:", ";").substr(0, 30);
    EXPECT_EQ(get("/cantabox/karvote1.php?karaoke=" + encode(voteKey) +
                  "&v=p&url=" + encode("http://lyrics.example/song.html") +
                  "&login=listener&password=" + encode("another long secret"))
                  .body,
              "thanks");

    // The lyrics API gives the plain lyrics and, from the karaoke, timed ones.
    const Reply api = get("/api/get?artist_name=Test+Artist&track_name=Night+Road&duration=200");
    ASSERT_EQ(api.status, 200) << api.body;
    EXPECT_EQ(api.contentType, "application/json");
    const nlohmann::json track = nlohmann::json::parse(api.body);
    EXPECT_EQ(track["artistName"], "Test Artist");
    EXPECT_EQ(track["trackName"], "Night Road");
    EXPECT_EQ(track["duration"], 200);
    EXPECT_EQ(track["plainLyrics"], replaceAll(lyricsText(), "\r\n", "\n"));
    const std::string synced = track["syncedLyrics"];
    EXPECT_TRUE(contains(synced, "[00:10.00]Walking down the empty road\n"));
    EXPECT_TRUE(contains(synced, "[00:24.00]Carrying a heavy load\n"));
    EXPECT_TRUE(contains(synced, "[01:52.00]Oh, oh!\n"));
    EXPECT_TRUE(contains(synced, "[02:30.00]Every star will guide me home\n"));

    const Reply byId = get("/api/get/" + std::to_string(track["id"].get<long long>()));
    EXPECT_EQ(nlohmann::json::parse(byId.body)["syncedLyrics"], synced);

    const nlohmann::json found = nlohmann::json::parse(get("/api/search?q=night+road").body);
    ASSERT_TRUE(found.is_array());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["id"], track["id"]);

    const Reply missing = get("/api/get?artist_name=Nobody&track_name=Nothing");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(nlohmann::json::parse(missing.body)["name"], "TrackNotFound");
    EXPECT_EQ(get("/api/get?track_name=Night+Road").status, 400);
    EXPECT_EQ(get("/api/get/999999").status, 404);

    // Abusive karaoke goes: out of the index, and the API loses its timing.
    ASSERT_TRUE(storage().removeKaraoke(storage().recentKaraoke(1).at(0).id));
    service().refresh();
    EXPECT_FALSE(karaokeIndexContains(get("/cantabox/kl.dbx").body, record));
    EXPECT_TRUE(
        nlohmann::json::parse(
            get("/api/get/" + std::to_string(track["id"].get<long long>())).body)["syncedLyrics"]
            .is_null());
}

TEST_P(CommunitySession, ManyRequestsInARowKeepTheIndexRight) {
    // Songs come and go in one run; the index follows every step.
    std::vector<std::string> songs;
    for (int n = 0; n < 40; ++n) {
        songs.push_back("Song Number " + std::to_string(n));
        ASSERT_EQ(postKaraoke("anonymous", "lyricist", kArtist, songs.back(),
                              recordsFor(kLyricsLines, kLineTicks), kSongTime)
                      .body,
                  "posted");
    }
    const std::vector<KaraokeEntry> all = storage().recentKaraoke(100);
    for (const KaraokeEntry& k : all)
        if (k.song.ends_with("0")) {
            ASSERT_TRUE(storage().removeKaraoke(k.id));
        }
    service().refresh();
    const std::string index = get("/cantabox/kl.dbx").body;
    EXPECT_EQ(index.size(), 36u * 5);
    for (const std::string& song : songs) {
        const bool kept = !song.ends_with("0");
        EXPECT_EQ(
            karaokeIndexContains(index, karaokeIndexRecord(karaokeIndexKey(kArtist, song, 0))),
            kept)
            << song;
    }
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, CommunitySession,
                         testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace cb::test
