/*
 * Builds the addresses of the dictionary, chords, poster and SongMeanings lookups and reads the
 * answer pages. Each lookup is an address function and, where a page must be read, a finder that
 * returns nullopt when the page has no usable answer. escapeAll serves only the poster redirect.
 */
#include "extras/reference_lookups.h"

#include <cstdio>

#include "base/strings.h"
#include "base/url_codec.h"

namespace cb {

namespace {

// Every byte but letters and digits as "%XX": the shop's redirect takes its
// target address escaped this way ("." as "%2E").
std::string escapeAll(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
            (byte >= 'A' && byte <= 'Z')) {
            out += c;
            continue;
        }
        // Three characters for "%XX" and one for the terminating zero.
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
        out += escaped;
    }
    return out;
}

}  // namespace

std::string dictionaryAddress(std::string_view host, std::string_view word) {
    return std::string(host) + "search?q=" + URLEncode(word, true) + "&r=67";
}

std::optional<std::string> dictionaryDefinition(std::string_view page) {
    // The no-entry notice is checked before the definition block is looked for.
    if (containsNoCase(page, "No entry found for ")) return std::nullopt;
    const std::string block = Between(page, "<!-- begin ahd4 -->", "<!-- end ahd4 -->");
    std::string sense = Between(block, "<OL>", "</LI>");
    // A word with a single sense has no numbered list, so the "<DD>" form is the fallback.
    if (sense.empty()) sense = Between(block, "<DD>", "</DD>");
    std::string definition = CleanEnds(withoutTags(sense));
    if (trimSpaces(definition).empty()) return std::nullopt;
    return definition;
}

std::string chordsSearchAddress(std::string_view engine, std::string_view queryWords,
                                std::string_view chordsHost) {
    std::string host(chordsHost);
    const std::size_t scheme = host.find("://");
    if (scheme != npos) host.erase(0, scheme + 3);
    while (!host.empty() && host.back() == '/') host.pop_back();
    return std::string(engine) + "palm?q=" + replaceAll(CleanEnds(queryWords), " ", "+") +
           "+site%3A" + host + "+inurl%3Ashtml&hl=en&num=2&lr=";
}

std::optional<std::string> findChordsAddress(std::string_view page, std::string_view chordsHost) {
    const std::size_t at = findNoCase(page, chordsHost);
    // An empty host is refused even though findNoCase may find it at the start of the page.
    if (at == npos || chordsHost.empty()) return std::nullopt;
    const std::size_t quote = page.find('"', at);
    if (quote == npos) return std::nullopt;
    std::string address(page.substr(at, quote - at));
    // The last character before the quote is dropped.
    address.pop_back();
    if (address.size() < 31 || address.size() >= 110) return std::nullopt;
    return replaceAll(address, ">", "");
}

std::string posterSearchAddress(std::string_view posterHost, std::string_view partnerId,
                                std::string_view artist) {
    const std::string thumbnails = std::string(posterHost) + "GetThumb.asp?txtSearch=";
    return std::string(posterHost) + "link/redirect.asp?AID=" + std::string(partnerId) +
           "&PSTID=1&LTID=5&startat=" + escapeAll(thumbnails) +
           replaceAll(escapeAll(artist), "%20", "%2B");
}

std::string songMeaningsSearchAddress(std::string_view host, std::string_view artist) {
    return std::string(host) + "search.php?type=artists&query=" + URLEncode(artist, true);
}

std::optional<std::string> findSongMeaningsPage(std::string_view page, std::string_view host,
                                                std::string_view song) {
    if (song.empty()) return std::nullopt;
    // A lowercased copy lets the link text match the song ignoring case.
    const std::string lower = toLower(page);
    const std::size_t link = lower.find("\">" + toLower(song) + "</a>");
    if (link == npos) return std::nullopt;
    // The link's own address: the last "href=" within the 80 characters
    // before its text (the first one there may belong to the link before).
    const std::size_t from = link >= 80 ? link - 80 : 0;
    const std::size_t href = lower.rfind("href=\"", link);
    if (href == npos || href < from) return std::nullopt;
    const std::size_t start = href + 6;
    const std::size_t end = page.find('"', start);
    // The href's closing quote must come before the link text, so the address belongs to this
    // link's own tag.
    if (end == npos || end > link) return std::nullopt;
    std::string path(page.substr(start, end - start));
    if (path.empty()) return std::nullopt;
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    return std::string(host) + path;
}

}  // namespace cb
