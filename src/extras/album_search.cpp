/*
 * Builds the addresses of the album searches and reads the pages they return: the search words and
 * the engine's query go in, the ASIN and album title come out of the result page, and the ASIN in
 * turn builds the product page, cover image and product data addresses. The product data's tracks
 * feed encodeTrackList, and the album title feeds the AllMusic search whose page findAllMusicEntry
 * reads. No function keeps state; each result is passed on by the caller.
 */
#include "extras/album_search.h"

#include <vector>

#include "base/strings.h"

namespace cb {

namespace {

std::string blanksAs(std::string_view text, std::string_view with) {
    return replaceAll(text, " ", with);
}

}  // namespace

std::string hostOf(std::string_view address) {
    std::size_t start = address.find("://");
    start = start == npos ? 0 : start + 3;
    // The port is cut here too (":" ends the host), unlike siteName.
    std::size_t end = address.find_first_of("/:?", start);
    if (end == npos) end = address.size();
    return std::string(address.substr(start, end - start));
}

std::string siteName(std::string_view address) {
    std::size_t start = address.find("://");
    start = start == npos ? 0 : start + 3;
    std::size_t end = address.find_first_of("/?", start);
    if (end == npos) end = address.size();
    std::string host(address.substr(start, end - start));
    if (startsWithNoCase(host, "www.")) host.erase(0, 4);
    return host;
}

std::string albumSearchWords(std::string_view artistQuery, std::string_view song) {
    std::string artist(artistQuery);
    while (artist.find("  ") != npos) artist = replaceAll(artist, "  ", " ");
    // "Some  Artist" with song "Some Song" becomes "Some +Artist %22Some Song%22" and then
    // "Some++Artist+%22Some+Song%22".
    const std::string words = replaceAll(artist, " ", " +") + " %22" + std::string(song) + "%22";
    return blanksAs(words, "+");
}

std::string albumSearchAddress(std::string_view engine, std::string_view words,
                               std::string_view shopHost) {
    return std::string(engine) + "palm?q=" + std::string(words) + "+site%3A" + hostOf(shopHost) +
           "+inurl%3Aglance+AND+intitle%3Amusic&hl=en&lr=";
}

std::string findAsin(std::string_view page) {
    std::string asin = "B" + Between(page, "/B", "?v");
    // "B" alone means the first pair of markers found nothing.
    if (asin == "B") asin = "B" + Between(page, "glance/B", "/qid");
    return asin.size() > 1 && asin.size() < 15 ? asin : std::string();
}

std::string findAlbumTitle(std::string_view page, std::string_view shopHost) {
    const std::string title = Between(page, siteName(shopHost) + ":", "</a>");
    return CleanEnds(replaceAllNoCase(withoutTags(title), "Music:", ""));
}

std::string productPageAddress(std::string_view shopHost, std::string_view partnerTag,
                               std::string_view asin) {
    return std::string(shopHost) + "exec/obidos/redirect?tag=" + std::string(partnerTag) +
           "&path=ASIN/" + std::string(asin);
}

std::string coverImageAddress(std::string_view imageHost, std::string_view asin) {
    return std::string(imageHost) + "images/P/" + std::string(asin) + ".01.LZZZZZZZ.jpg";
}

std::string productDataAddress(std::string_view shopHost, std::string_view developerToken,
                               std::string_view asin) {
    return std::string(shopHost) + "onca/xml2?t=amazon&dev-t=" + std::string(developerToken) +
           "&AsinSearch=" + std::string(asin) + "&type=heavy&f=xml&locale=us";
}

ProductData parseProductData(std::string_view xml) {
    return ProductData{Between(xml, "<artist>", "</artist>"),
                       Between(xml, "<ProductName>", "</ProductName>")};
}

std::string encodeTrackList(std::string_view xml) {
    std::string text(xml);
    std::string list;
    for (int number = 1;; ++number) {
        // The element is taken with its tags, so the inner Between below can take its text and
        // findNoCase can locate it; erasing it from the working copy lets the next call reach the
        // following track. An empty element ends the loop.
        const std::string element = Between(text, "<track>", "</track>", true);
        if (element.empty()) break;
        if (!list.empty()) list += "xvx";
        list += std::to_string(number) + ". " + Between(element, "<track>", "</track>");
        text.erase(findNoCase(text, element), element.size());
    }
    // These replacements come before the shift, so ";" and "&" never reach it as themselves.
    list = replaceAll(replaceAll(list, ";", "smk"), "&", "smq");
    // Replacing code 123 by 127, then 122 by 126 and so on down to 32 moves
    // each of these characters up by 4 exactly once.
    for (char& c : list)
        if (c >= 32 && c <= 123) c = static_cast<char>(c + 4);
    return list;
}

std::string allMusicSearchAddress(std::string_view host, std::string_view album) {
    return std::string(host) + "cg/amg.dll?OPT1=2&P=AMG&SQL=" + blanksAs(album, "+");
}

std::string allMusicFallbackAddress(std::string_view host, std::string_view album) {
    // The fallback writes the blanks in the album as "|" rather than "+".
    return std::string(host) + "cg/amg.dll?p=amg&opt1=2&sql=" + blanksAs(album, "|");
}

std::string allMusicArtistWord(std::string_view artist) {
    const std::vector<std::string> words = split(CleanEnds(artist), " ");
    // "The Beatles" gives "Beatles"; an artist of only "The" keeps "The".
    if (words.size() > 1 && equalsNoCase(words[0], "The")) return words[1];
    return words.empty() ? std::string() : words[0];
}

AllMusicResult findAllMusicEntry(std::string_view page, std::string_view host,
                                 std::string_view artist, std::string_view album) {
    // NoResults is checked before anything else; every other failure below leaves the default
    // NotFound.
    if (containsNoCase(page, "No Results Found For ")) return {AllMusicOutcome::NoResults, ""};
    const std::size_t genre = findNoCase(page, "Genre<img");
    if (genre == npos || album.empty()) return {};
    const std::string_view results = page.substr(genre);
    const std::size_t title = findNoCase(results, album);
    // The artist word may occur anywhere after "Genre<img", not only near the album title.
    if (title == npos || !containsNoCase(results, allMusicArtistWord(artist))) return {};
    const std::string path =
        Between(results.substr(title), "<a href=\"/cg/amg.dll", "\"", false, true);
    if (path.empty()) return {};
    // The page's link starts with "/cg/amg.dll", which Between leaves out, so it is put back after
    // the host.
    return {AllMusicOutcome::Entry, std::string(host) + "cg/amg.dll" + path};
}

}  // namespace cb
