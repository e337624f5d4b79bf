// The album searches and reference lookups through the whole program, each
// host a loopback address from the "Web addresses" settings: what is fetched,
// what is opened in the browser, the notices, and answers that arrive after
// the song changed.
#include <gtest/gtest.h>

#include <string>

#include "app/app_fixture.h"
#include "base/files.h"
#include "base/lyrics_file.h"

namespace cb {
namespace {

using namespace test;

// Each web service is mapped to its own loopback port through the settings written in SetUp, so
// every fetched or opened address shows which host was used.
constexpr const char* kEngine = "http://127.0.0.1:8100/";
constexpr const char* kShop = "http://127.0.0.1:8101/";
constexpr const char* kImages = "http://127.0.0.1:8106/";
constexpr const char* kAllMusic = "http://127.0.0.1:8102/";
constexpr const char* kChords = "http://127.0.0.1:8103/";
constexpr const char* kDictionary = "http://127.0.0.1:8104/";
constexpr const char* kMeanings = "http://127.0.0.1:8105/";
// Not written to the settings, yet the expected opened addresses start with it.
constexpr const char* kService = "http://127.0.0.1:8642/";

// A single search result that links to the shop's product page. The product id in the link is what
// later addresses are built from.
const std::string kSearchPage =
    "<a href=\"http://127.0.0.1:8101/exec/obidos/B000002UAX?v=glance\">127.0.0.1:8101: Music: "
    "<b>Abbey Road</b></a>";
// Product data giving the album name, the artist and two tracks in order.
const std::string kProductXml =
    "<ProductName>Abbey Road</ProductName><artist>The Beatles</artist>"
    "<track>Come Together</track><track>Something</track>";

struct WebExtras : AppFixture {
    // Each pair becomes a "[Key] value" line ending in "\r\n". The settings file is written before
    // load() so the app reads these hosts at start.
    void SetUp() override {
        std::string settings;
        for (auto [key, value] : {std::pair{"SearchEngine", kEngine},
                                  {"ShopHost", kShop},
                                  {"ShopImageHost", kImages},
                                  {"AllMusicHost", kAllMusic},
                                  {"ChordsHost", kChords},
                                  {"DictionaryHost", kDictionary},
                                  {"SongMeaningsHost", kMeanings}})
            settings += std::string("[") + key + "] " + value + "\r\n";
        home.write("settings.txt", settings);
        ASSERT_EQ(load(), App::LoadOutcome::Running);
        playSong("The Beatles - Come Together");
    }
    // The Timer1 tick lets the poll loop take up the song. Delivery answers its lyrics search with
    // nothing. Clearing `fetched` afterwards means a test sees only its own requests.
    void playSong(const std::string& title) {
        player.play(title);
        app->onTimer(TimerId::Timer1);
        http.deliver();  // the lyrics search finds nothing
        http.fetched.clear();
    }
    // The expected engine query keeps only "Beatles" of the artist, quotes the song title, and
    // restricts results to the shop host (without its port) and product pages.
    std::string albumSearch() const {
        return std::string(kEngine) +
               "palm?q=Beatles+%22Come+Together%22+site%3A127.0.0.1+inurl%3Aglance+AND+"
               "intitle%3Amusic&hl=en&lr=";
    }
};

// The status notice appears before any answer. The browser opens only after delivery, at a
// redirect built from the product id found in the search page.
TEST_F(WebExtras, AlbumProfileAndCoverOpenTheShopsPages) {
    http.pages[albumSearch()] = kSearchPage;
    ASSERT_TRUE(app->commands().run(CommandPlace::DropdownItem, "amazon"));
    EXPECT_EQ(view.statusText["status"], app->LangText(251));
    EXPECT_TRUE(shell.opened.empty());  // nothing before the answer
    http.deliver();
    EXPECT_EQ(http.fetched, std::vector<std::string>{albumSearch()});
    EXPECT_EQ(shell.opened.back(),
              std::string(kShop) + "exec/obidos/redirect?tag=cantabox-20&path=ASIN/B000002UAX");
    EXPECT_EQ(view.statusText["status"], app->LangText(213));

    // The cover address carries the album name and the percent-encoded image address on the image
    // host for the same product id.
    ASSERT_TRUE(app->commands().run(CommandPlace::MenuEntry, "cover"));
    http.deliver();
    EXPECT_EQ(shell.opened.back(),
              std::string(kService) + "cantabox/show1.php?t=cover&a=Abbey+Road&u=http%3A%2F%2F" +
                  "127.0.0.1%3A8106%2Fimages%2FP%2FB000002UAX.01.LZZZZZZZ.jpg");
}

// Two fetches must happen in order: first the engine search, then the product data for the id it
// found. Only one page is then opened, carrying the artist, the album and the encoded track list.
TEST_F(WebExtras, FullAlbumSendsTheEncodedTrackList) {
    http.pages[albumSearch()] = kSearchPage;
    const std::string product = std::string(kShop) +
                                "onca/xml2?t=amazon&dev-t=Q7XK2M4TZP9RW3&AsinSearch=B000002UAX"
                                "&type=heavy&f=xml&locale=us";
    http.pages[product] = kProductXml;
    ASSERT_TRUE(app->commands().run(CommandPlace::Button, "album"));
    http.deliver();
    EXPECT_EQ(http.fetched, (std::vector<std::string>{albumSearch(), product}));
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_TRUE(shell.opened[0].starts_with(
        std::string(kService) + "cantabox/show1.php?t=full&x=The+Beatles&a=Abbey+Road&u="))
        << shell.opened[0];
    // "1. Come Together" shifted by 4 begins "52$Gsqi".
    EXPECT_NE(shell.opened[0].find("&u=52%24Gsqi"), std::string::npos) << shell.opened[0];
}

TEST_F(WebExtras, AllMusicEntryOrItsFallbackSearch) {
    http.pages[albumSearch()] = kSearchPage;
    // The fallback answers every address without its own page, here the product request, so the
    // album lookup has its name.
    http.fallback = kProductXml;  // the product data
    const std::string search = std::string(kAllMusic) + "cg/amg.dll?OPT1=2&P=AMG&SQL=Abbey+Road";
    // A result page that names the artist's word and holds a link, which the app opens as an
    // absolute address on the same host.
    http.pages[search] =
        "Genre<img> Beatles Abbey Road <a href=\"/cg/amg.dll?p=amg&sql=10:abbey\">Abbey</a>";
    ASSERT_TRUE(app->commands().run(CommandPlace::MenuEntry, "AMG"));
    http.deliver();
    EXPECT_EQ(shell.opened.back(), std::string(kAllMusic) + "cg/amg.dll?p=amg&sql=10:abbey");

    // With no results, the app opens a search address whose words are joined by "|" instead of a
    // result link.
    http.pages[search] = "No Results Found For abbey road";
    app->webExtras().AdvSearch("allmusic");
    http.deliver();
    EXPECT_EQ(shell.opened.back(),
              std::string(kAllMusic) + "cg/amg.dll?p=amg&opt1=2&sql=Abbey|Road");

    // A result for another artist is not taken: nothing is opened and the notice shows instead.
    http.pages[search] = "Genre<img> Rolling Stones Abbey Road";
    const std::size_t opened = shell.opened.size();
    app->webExtras().AdvSearch("allmusic");
    http.deliver();
    EXPECT_EQ(shell.opened.size(), opened);
    EXPECT_EQ(view.popupText, app->LangText(214));
}

TEST_F(WebExtras, NoAlbumFoundIsANoticeAndALateAnswerIsDropped) {
    // No page is set for the search, so the delivered answer is empty and yields only the notice.
    app->webExtras().AdvSearch("amazon");
    http.deliver();  // an empty page
    EXPECT_EQ(view.popupText, app->LangText(214));
    EXPECT_TRUE(shell.opened.empty());

    http.pages[albumSearch()] = kSearchPage;
    // The song change between the request and its answer makes the answer stale; it must open
    // nothing.
    app->webExtras().AdvSearch("amazon");
    // The song changes before the engine answers.
    player.play("Abba - Waterloo");
    app->onTimer(TimerId::Timer1);
    http.deliver();
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(WebExtras, DictionaryChordsPostersAndSongMeanings) {
    // The word is sent without its surrounding spaces, as the padded call to explain() below
    // shows.
    const std::string word = std::string(kDictionary) + "search?q=together&r=67";
    // Only the text between the begin and end markers is shown, with its tags stripped, under the
    // word followed by "=".
    http.pages[word] = "<!-- begin ahd4 --><DD>With each other.</DD><!-- end ahd4 -->";
    app->explain(" together ");
    EXPECT_EQ(view.statusText["status"], app->LangText(148));
    http.deliver();
    EXPECT_EQ(view.popupText, "together=\nWith each other.");
    // A page saying there is no entry gives the notice instead of a definition.
    http.pages[word] = "No entry found for together";
    app->explain("together");
    http.deliver();
    EXPECT_EQ(view.popupText, app->LangText(149));

    http.fallback = "<a href=\"http://127.0.0.1:8103/b/beatles/come_together.shtml\">x";
    // The chords search reads the song from the view's title box, which is set here directly.
    view.title = "The Beatles - Come Together";
    ASSERT_TRUE(app->commands().run(CommandPlace::MenuEntry, "mnuChords"));
    http.deliver();
    EXPECT_EQ(shell.opened.back(),
              std::string(kService) + "cantabox/show1.php?t=olga&a=The+Beatles+-+Come+Together&u=" +
                  "http://127.0.0.1:8103/b/beatles/come_together.shtm");
    // A link that does not lead to the song's page gives the notice and opens nothing.
    http.fallback = "<a href=\"http://127.0.0.1:8103/b/x.shtml\">";
    app->webExtras().ChordsSearch();
    http.deliver();
    EXPECT_EQ(view.popupText, app->LangText(250));

    // No delivery happens here: the posters page opens at once, with the artist encoded inside its
    // address.
    ASSERT_TRUE(app->commands().run(CommandPlace::MenuEntry, "mnuposter"));
    EXPECT_TRUE(shell.opened.back().find("txtSearch%3DThe%2BBeatles") != std::string::npos);

    http.fallback = "<a href=\"/songs/view/7/\">Come Together</a>";
    ASSERT_TRUE(app->commands().run(CommandPlace::DropdownItem, "songfacts"));
    http.deliver();
    // The artist search is fetched first, and the relative song link it returns is opened on the
    // same host.
    EXPECT_EQ(http.fetched.back(),
              std::string(kMeanings) + "search.php?type=artists&query=The+Beatles");
    EXPECT_EQ(shell.opened.back(), std::string(kMeanings) + "songs/view/7/");
}

TEST_F(WebExtras, PostersNeedAnArtist) {
    // A title without " - " has no artist, so the posters search only shows a message.
    playSong("Instrumental");
    app->webExtras().SearchPosters();
    EXPECT_EQ(view.messages.back(), app->LangText(218));
    EXPECT_TRUE(shell.opened.empty());
}

}  // namespace
}  // namespace cb
