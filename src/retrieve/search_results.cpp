/*
 * Turns a search engine's mobile result page into a queue of candidate lyrics addresses, and reads
 * result counts and album song lists from such pages. splitCandidates expects a page already
 * passed through cleanResultPage: it splits the page at kResultSeparator, and resultAddress
 * reduces each piece after the first to its target address. preferFilteredSites then reorders that
 * queue against the joined site filter list. The functions share no state.
 */
#include "retrieve/search_results.h"

#include <algorithm>
#include <limits>

#include "base/strings.h"
#include "retrieve/entities.h"

namespace cb {

namespace {

// The 9 characters after the scheme of a result address once every `www`
// is removed; the reorder compares these with the filter string.
std::string siteKey(std::string_view address, std::string_view www) {
    const std::string stripped = replaceAllNoCase(address, www, "");
    std::size_t from = stripped.find("://");
    from = from == std::string::npos ? 7 : from + 3;
    if (from >= stripped.size()) return {};
    return stripped.substr(from, 9);
}

bool inFilterString(std::string_view key, std::string_view filterString) {
    // An empty key would match every filter string.
    return !key.empty() && containsNoCase(filterString, key);
}

}  // namespace

std::int16_t resultCount(std::string_view page, int weight, std::int16_t current) {
    const std::string count = Between(page, "of about ", ".");
    std::string digits;
    // After trimming, any character other than a digit or comma leaves `current` as it was, so "of
    // about many." changes nothing.
    for (char c : trimSpaces(count)) {
        if (c == ',') continue;
        if (c < '0' || c > '9') return current;
        digits += c;
    }
    if (digits.empty()) return current;
    long long value = 0;
    // Digits accumulate capped at the 32-bit maximum, so the weight multiply cannot overflow long
    // long. Example: "of about 1,234." with weight 3 gives 3702, and "of about 50,000." with
    // weight 1 saturates at 32767.
    for (char c : digits) {
        value =
            std::min<long long>(value * 10 + (c - '0'), std::numeric_limits<std::int32_t>::max());
    }
    value *= weight;
    value = std::clamp<long long>(value, std::numeric_limits<std::int16_t>::min(),
                                  std::numeric_limits<std::int16_t>::max());
    return static_cast<std::int16_t>(value);
}

std::string cleanResultPage(std::string_view page) {
    std::string text = replaceAllNoCase(page, "href=\"/pda", "hrex");
    text = replaceAllNoCase(text, " target=nw", "");
    return specchars(text);
}

bool isRefusalPage(std::string_view page) {
    return containsNoCase(page, "computer virus or spyware application");
}

std::string resultAddress(std::string_view piece) {
    std::size_t from = findNoCase(piece, "sa=U&start");
    if (from == npos) from = 0;
    std::string scheme = "http://";
    std::size_t at = npos;
    for (std::size_t pos = findNoCase(piece, "http", from); pos != npos;
         pos = findNoCase(piece, "http", pos + 4)) {
        std::string_view rest = piece.substr(pos + 4);
        if (rest.starts_with("://")) {
            at = pos + 7;
            break;
        }
        if (rest.size() > 4 && (rest[0] == 's' || rest[0] == 'S') &&
            rest.substr(1).starts_with("://")) {
            scheme = "https://";
            at = pos + 8;
            break;
        }
    }
    if (at == npos) return scheme;
    std::string text = replaceAllNoCase(piece.substr(at), " target=nw", "");
    text = text.substr(0, text.find('"'));
    std::string address = scheme + text;
    // Only an "&e=" within the last 7 characters counts, so one earlier in the address is kept.
    // Example: ".../song.html&e=123" loses "&e=123".
    const std::size_t tail = address.size() > 7 ? address.size() - 7 : 0;
    if (address.find("&e=", tail) != std::string::npos) address.erase(address.rfind("&e="));
    return address;
}

std::vector<std::string> splitCandidates(std::string_view cleanedPage) {
    // A refusal page yields no addresses: the queue holds just the page as element 0.
    if (isRefusalPage(cleanedPage)) return {std::string(cleanedPage)};
    std::vector<std::string> queue = split(cleanedPage, kResultSeparator);
    for (std::size_t i = 1; i < queue.size(); ++i) queue[i] = resultAddress(queue[i]);
    return queue;
}

void preferFilteredSites(std::vector<std::string>& queue, std::string_view filterString) {
    if (queue.size() < 3) return;
    const std::size_t n = queue.size() - 1;
    // A swap only moves a filtered site ahead of an unfiltered neighbour, so order within each
    // group is kept. Since j starts at 2, element 0 never moves.
    for (std::size_t i = 1; i + 1 <= n; ++i) {
        for (std::size_t j = 2; j + i <= n; ++j) {
            // "www" without its dot for the earlier element, as the reorder always did.
            const std::string a = siteKey(queue[j], "www.");
            const std::string b = siteKey(queue[j - 1], "www");
            if (inFilterString(a, filterString) && !inFilterString(b, filterString))
                std::swap(queue[j - 1], queue[j]);
        }
    }
}

std::string firstSiteLink(std::string_view resultPage, std::string_view siteDomain) {
    if (siteDomain.empty()) return {};
    // http is tried before https whichever comes first in the page. `start` skips the 6 characters
    // of href=" so the link begins at its scheme.
    for (std::string_view scheme : {"http://", "https://"}) {
        const std::string prefix = "href=\"" + std::string(scheme) + std::string(siteDomain);
        const std::size_t at = findNoCase(resultPage, prefix);
        if (at == npos) continue;
        const std::size_t start = at + 6;
        const std::size_t end = resultPage.find('"', start);
        if (end == npos) continue;
        return std::string(resultPage.substr(start, end - start));
    }
    return {};
}

std::string albumSongEntries(std::string_view artistPage, std::string_view siteDomain,
                             std::string_view artist) {
    std::string page(artistPage);
    // Absolute links to the site become relative, so the split below catches both forms.
    if (!siteDomain.empty()) {
        for (std::string_view scheme : {"http://", "https://"})
            page = replaceAllNoCase(page, "href=\"" + std::string(scheme) + std::string(siteDomain),
                                    "href=\"");
    }
    const std::vector<std::string> pieces = split(page, "href=\"/music/lyric.nsf");
    std::string entries;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        // Only link texts containing " Lyrics" are songs. Example: "Night Song Lyrics" gives
        // "Artist - Night Song".
        const std::string text = Between(pieces[i], "\">", "<");
        const std::size_t at = text.find(" Lyrics");
        if (at == std::string::npos) continue;
        if (!entries.empty()) entries += '|';
        entries += std::string(artist) + " - " + CleanEnds(text.substr(0, at));
    }
    return entries;
}

}  // namespace cb
