#pragma once
// The web tools around the lyrics: the album searches (the shop's profile
// page, the cover, the AllMusic entry, the full album's lyrics), the
// dictionary lookup of a word of the lyrics, the chords, poster and
// SongMeanings lookups, and opening pages in the browser. Every fetch is
// asynchronous; an answer that comes back after the song changed, or after
// the same lookup was started again, is dropped.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace cb {

class App;

// Pages the lookups read are cut here.
inline constexpr std::size_t kLookupPageLimit = 500000;

class WebExtras {
public:
    explicit WebExtras(App& app) : m_app(app) {}
    WebExtras(const WebExtras&) = delete;
    WebExtras& operator=(const WebExtras&) = delete;

    // Opens an address in the browser, naming its site in the status panel meanwhile.
    void browse(const std::string& address);
    // "amazon", "cover", "allmusic" or "full" for the current song.
    void AdvSearch(std::string_view kind);
    // The dictionary's definition of a word as a "dic" notice.
    void explain(const std::string& word);
    void ChordsSearch();
    void SearchPosters();
    void songMeanings();

private:
    enum Lookup { Album, Dictionary, Chords, Meanings, LookupCount };
    using PageDone = std::function<void(const std::string&)>;

    // Fetches for `lookup`; `done` runs only while the song and the lookup
    // are still the ones it was started for.
    void fetch(Lookup lookup, const std::string& address, PageDone done);
    void albumFound(std::string_view kind, const std::string& searchPage);
    void albumNotFound();
    bool songKnown() const;

    App& m_app;
    std::uint64_t m_requests[LookupCount] = {};
};

}  // namespace cb
