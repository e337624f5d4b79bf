#pragma once
// The small web tools around the lyrics: the dictionary lookup of a word, the
// chords search, the poster search and the SongMeanings lookup. Pure
// functions building the addresses and reading the pages; the caller fetches
// and opens. Hosts are base addresses ending in "/".

#include <optional>
#include <string>
#include <string_view>

namespace cb {

std::string dictionaryAddress(std::string_view host, std::string_view word);
// The definition: within "<!-- begin ahd4 -->" .. "<!-- end ahd4 -->", the
// first numbered sense ("<OL>" .. "</LI>") or else "<DD>" .. "</DD>", tags
// removed; nullopt for "No entry found for " or an empty definition.
std::optional<std::string> dictionaryDefinition(std::string_view page);

// The engine's search for the chords site's pages of the song.
std::string chordsSearchAddress(std::string_view engine, std::string_view queryWords,
                                std::string_view chordsHost);
// The chords page: the chords site's address and what follows it up to the
// next double quote, less its last character, every ">" removed; nullopt
// when absent or not at least 31 and below 110 characters long.
std::optional<std::string> findChordsAddress(std::string_view page, std::string_view chordsHost);

// The poster shop's partner redirect to its thumbnail search for the artist.
std::string posterSearchAddress(std::string_view posterHost, std::string_view partnerId,
                                std::string_view artist);

std::string songMeaningsSearchAddress(std::string_view host, std::string_view artist);
// The song's page on the SongMeanings site: the link whose text is the song
// (ignoring case) in the artist search page; nullopt when there is none.
std::optional<std::string> findSongMeaningsPage(std::string_view page, std::string_view host,
                                                std::string_view song);

}  // namespace cb
