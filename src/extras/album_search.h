#pragma once
// Finding the album a song belongs to and the addresses of its pages: the
// product number (ASIN) from the search engine's result page, the album
// title, the product data, the AllMusic entry and the full album's track
// list as the service's album page takes it. Pure functions over the pages;
// the caller fetches and opens. Hosts are base addresses ending in "/".

#include <optional>
#include <string>
#include <string_view>

namespace cb {

// The four kinds of album search.
inline constexpr std::string_view kAlbumProfile = "amazon";
inline constexpr std::string_view kAlbumCover = "cover";
inline constexpr std::string_view kAlbumAllMusic = "allmusic";
inline constexpr std::string_view kAlbumFull = "full";

// "www.shop.example" of "http://www.shop.example:8080/"; the host of an address.
std::string hostOf(std::string_view address);
// The host (with its port, when the address names one) without a leading
// "www.": the shop's name in its page titles.
std::string siteName(std::string_view address);

// The artist's query words (double blanks made single, each blank " +") and
// the song as a quoted phrase ("%22" around it), every blank then "+".
std::string albumSearchWords(std::string_view artistQuery, std::string_view song);
// The engine's search for the shop's album pages.
std::string albumSearchAddress(std::string_view engine, std::string_view words,
                               std::string_view shopHost);

// "B" + the text between "/B" and "?v", or failing that between "glance/B"
// and "/qid"; "" when the result is not longer than 1 and shorter than 15.
std::string findAsin(std::string_view page);
// The text after "<site name>:" up to "</a>", tags and "Music:" removed, trimmed.
std::string findAlbumTitle(std::string_view page, std::string_view shopHost);

std::string productPageAddress(std::string_view shopHost, std::string_view partnerTag,
                               std::string_view asin);
std::string coverImageAddress(std::string_view imageHost, std::string_view asin);
std::string productDataAddress(std::string_view shopHost, std::string_view developerToken,
                               std::string_view asin);

struct ProductData {
    std::string artist;
    std::string album;
};
ProductData parseProductData(std::string_view xml);

// Every "<track>" element's text in turn, numbered from 1 ("1. name"), joined
// by "xvx"; then ";" as "smk", "&" as "smq", and each character from code 32
// to 123 moved 4 codes up, as the service's album page reads the list.
std::string encodeTrackList(std::string_view xml);

std::string allMusicSearchAddress(std::string_view host, std::string_view album);
std::string allMusicFallbackAddress(std::string_view host, std::string_view album);
// The artist's first word, or its second when the first is "The".
std::string allMusicArtistWord(std::string_view artist);

enum class AllMusicOutcome { Entry, NoResults, NotFound };
struct AllMusicResult {
    AllMusicOutcome outcome = AllMusicOutcome::NotFound;
    std::string address;  // Entry: the entry's address
};
// The AllMusic search page: "No Results Found For " means NoResults; else
// from "Genre<img" on, the artist word and the album title must both occur,
// and the first entry link after the album title is the entry.
AllMusicResult findAllMusicEntry(std::string_view page, std::string_view host,
                                 std::string_view artist, std::string_view album);

}  // namespace cb
