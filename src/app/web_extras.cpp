/*
 * Runs the web lookups on the current song: album pages, dictionary definitions, chords, posters
 * and song meanings. Most send a page fetch through SongRoad, parse the answer with the extras
 * helpers and open the found address through browse(); the album lookup chains up to three
 * fetches. fetch() tags each request with a per-lookup counter and the song serial. An answer is
 * dropped when a newer lookup of the same kind has started or the song has changed.
 */
#include "app/web_extras.h"

#include "app/app.h"
#include "base/strings.h"
#include "base/url_codec.h"
#include "detect/title_normalisation.h"
#include "extras/album_search.h"
#include "extras/reference_lookups.h"
#include "retrieve/entities.h"

namespace cb {

namespace {

constexpr int kTextLookingUp = 148;
constexpr int kTextNoDefinition = 149;
constexpr int kTextDone = 213;
constexpr int kTextNoAlbum = 214;
constexpr int kTextNoArtistForPosters = 218;
constexpr int kTextNoChords = 250;
constexpr int kTextSearching = 251;
constexpr int kTextOpening = 252;
constexpr int kTextNoSong = 227;
constexpr int kMessageInformation = 64;

// A value placed into a service address: entities decoded, then URL-encoded.
std::string serviceValue(std::string_view text) { return URLEncode(specchars(text), true); }

}  // namespace

void WebExtras::browse(const std::string& address) {
    const std::size_t dot = address.find('.');
    const std::string site = dot == std::string::npos
                                 ? address
                                 : address.substr(dot + 1, address.find('/', dot) - dot - 1);
    MainWindowView& window = m_app.window();
    window.setStatusText(StatusPanel::Status, m_app.LangText(kTextOpening, site));
    m_app.shell().openUrl(address);
    window.setStatusText(StatusPanel::Status, "");
}

bool WebExtras::songKnown() const {
    const SongState& song = m_app.pollLoop().state();
    return !song.song.empty();
}

void WebExtras::fetch(Lookup lookup, const std::string& address, PageDone done) {
    // operator[] creates a zero counter the first time a lookup kind is used; raising it makes any
    // older answer of that kind stale.
    const std::uint64_t request = ++m_requests[lookup];
    const std::uint64_t serial = m_app.pollLoop().state().serial;
    m_app.road().fetch(
        address, kLookupPageLimit, false,
        [this, lookup, request, serial, done = std::move(done)](const std::string& page) {
            // Both checks run when the answer arrives. A newer request of the same kind, or a new
            // song since the call, drops the page without calling done.
            if (request != m_requests[lookup] || serial != m_app.pollLoop().state().serial) return;
            done(page);
        });
}

void WebExtras::AdvSearch(std::string_view kind) {
    if (!songKnown()) {
        m_app.PopUp(m_app.LangText(kTextNoSong), "", "e");
        return;
    }
    const SongState& song = m_app.pollLoop().state();
    const Options& options = m_app.options();
    m_app.window().setStatusText(StatusPanel::Status, m_app.LangText(kTextSearching));
    const std::string words =
        albumSearchWords(CreateQuery(song.artist, "", options.Ignored), song.song);
    fetch(Album, albumSearchAddress(options.SearchEngine, words, options.ShopHost),
          [this, kind = std::string(kind)](const std::string& page) { albumFound(kind, page); });
}

void WebExtras::albumNotFound() {
    m_app.window().setStatusText(StatusPanel::Status, "");
    m_app.PopUp(m_app.LangText(kTextNoAlbum), "", "e");
}

void WebExtras::albumFound(std::string_view kind, const std::string& searchPage) {
    const Options& options = m_app.options();
    const std::string asin = findAsin(searchPage);
    // A search page without an ASIN ends the lookup with the no-album message.
    if (asin.empty()) return albumNotFound();
    auto done = [this] {
        m_app.window().setStatusText(StatusPanel::Status, m_app.LangText(kTextDone));
    };
    // Profile and cover open a page straight from the first answer; every other kind fetches the
    // product data next.
    if (kind == kAlbumProfile) {
        browse(productPageAddress(options.ShopHost, options.ShopPartnerTag, asin));
        return done();
    }
    if (kind == kAlbumCover) {
        const std::string album = findAlbumTitle(searchPage, options.ShopHost);
        browse(options.ServiceRoot + "cantabox/show1.php?t=cover&a=" + serviceValue(album) +
               "&u=" + serviceValue(coverImageAddress(options.ShopImageHost, asin)));
        return done();
    }
    const std::string kindText(kind);
    // The chained fetches reuse the Album counter, so a new album search started meanwhile drops
    // the rest of this chain.
    fetch(Album, productDataAddress(options.ShopHost, options.ShopDeveloperToken, asin),
          [this, kindText, done](const std::string& xml) {
              // Options are read again inside each callback rather than captured, so they hold the
              // values current when the answer arrives.
              const Options& current = m_app.options();
              const ProductData product = parseProductData(xml);
              if (product.album.empty()) return albumNotFound();
              if (kindText == kAlbumFull) {
                  browse(current.ServiceRoot + "cantabox/show1.php?t=full&x=" +
                         serviceValue(product.artist) + "&a=" + serviceValue(product.album) +
                         "&u=" + serviceValue(encodeTrackList(xml)));
                  return done();
              }
              fetch(Album, allMusicSearchAddress(current.AllMusicHost, product.album),
                    [this, product, done](const std::string& page) {
                        const std::string& host = m_app.options().AllMusicHost;
                        const AllMusicResult result =
                            findAllMusicEntry(page, host, product.artist, product.album);
                        // NoResults opens the fallback address and NotFound shows the no-album
                        // message; any other outcome opens result.address.
                        if (result.outcome == AllMusicOutcome::NoResults) {
                            browse(allMusicFallbackAddress(host, product.album));
                            return done();
                        }
                        if (result.outcome == AllMusicOutcome::NotFound) return albumNotFound();
                        browse(result.address);
                        done();
                    });
          });
}

void WebExtras::explain(const std::string& word) {
    const std::string trimmed = trimSpaces(word);
    // A blank word starts no lookup and sets no status text.
    if (trimmed.empty()) return;
    m_app.window().setStatusText(StatusPanel::Status, m_app.LangText(kTextLookingUp));
    fetch(Dictionary, dictionaryAddress(m_app.options().DictionaryHost, trimmed),
          [this, trimmed](const std::string& page) {
              m_app.window().setStatusText(StatusPanel::Status, "");
              const std::optional<std::string> definition = dictionaryDefinition(page);
              if (!definition) {
                  m_app.PopUp(m_app.LangText(kTextNoDefinition), "", "e");
                  return;
              }
              // The definition is shown under the trimmed word as "word=" on its own line, with
              // the "dic" pop-up kind.
              m_app.PopUp(trimmed + "=\n" + *definition, "", "dic");
          });
}

void WebExtras::ChordsSearch() {
    if (!songKnown()) {
        m_app.PopUp(m_app.LangText(kTextNoSong), "", "e");
        return;
    }
    const Options& options = m_app.options();
    // The song's query is read when the call is made, while the title in the opened address is
    // read from the window when the answer arrives.
    fetch(Chords,
          chordsSearchAddress(options.SearchEngine, m_app.pollLoop().state().query,
                              options.ChordsHost),
          [this](const std::string& page) {
              const Options& current = m_app.options();
              const std::optional<std::string> chords = findChordsAddress(page, current.ChordsHost);
              if (!chords) {
                  m_app.PopUp(m_app.LangText(kTextNoChords), "", "e");
                  return;
              }
              browse(current.ServiceRoot + "cantabox/show1.php?t=olga&a=" +
                     serviceValue(m_app.window().songTitle()) + "&u=" + *chords);
          });
}

void WebExtras::SearchPosters() {
    const SongState& song = m_app.pollLoop().state();
    // Posters need only the artist and open a search page directly, with no fetch.
    if (song.artist.empty()) {
        m_app.MsgBoxX(m_app.LangText(kTextNoArtistForPosters), kMessageInformation);
        return;
    }
    const Options& options = m_app.options();
    browse(posterSearchAddress(options.PosterHost, options.PosterPartnerId, song.artist));
}

void WebExtras::songMeanings() {
    const SongState& song = m_app.pollLoop().state();
    // Without both an artist and a song the call does nothing, not even a message.
    if (song.artist.empty() || song.song.empty()) return;
    m_app.window().setStatusText(StatusPanel::Status, m_app.LangText(kTextSearching));
    // The song name is copied so the callback matches against the title as it was when the search
    // started.
    const std::string songName = song.song;
    fetch(Meanings, songMeaningsSearchAddress(m_app.options().SongMeaningsHost, song.artist),
          [this, songName](const std::string& page) {
              m_app.window().setStatusText(StatusPanel::Status, "");
              const std::optional<std::string> found =
                  findSongMeaningsPage(page, m_app.options().SongMeaningsHost, songName);
              if (!found) {
                  m_app.MsgBoxX("SongMeanings song information not found", kMessageInformation);
                  return;
              }
              browse(*found);
          });
}

}  // namespace cb
