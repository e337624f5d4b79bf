#pragma once
// Reading the search engine's mobile result pages: pure functions from the
// reply text to the candidate queue. Element 0 of a queue is the part of the
// page before the first result; elements 1 and up are absolute addresses.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// What separates the results of a result page.
inline constexpr std::string_view kResultSeparator = "</b><a ";
// Put in front of the reply to the fallback query: a last-chance result page.
inline constexpr std::string_view kLastChancePrefix = "tarnwicklastchance";

// The number between "of about " and the next "." times `weight`, when that
// text is a number (thousands separators allowed); otherwise `current`.
// Saturates at the 16-bit limits.
std::int16_t resultCount(std::string_view page, int weight, std::int16_t current);

// Links back into the search engine stop looking like result links
// (href="/pda becomes "hrex"), " target=nw" goes, entities are decoded.
std::string cleanResultPage(std::string_view page);

// The search engine's automated-traffic refusal page.
bool isRefusalPage(std::string_view page);

// The target address of one result piece: the "http://" (or "https://")
// address after the redirect wrapper's "sa=U&start", up to the first quotation
// mark, without a trailing "&e=" parameter. "http://" alone when none is there.
std::string resultAddress(std::string_view piece);

// The candidate queue of a cleaned result page: element 0 as it is, the others
// as result addresses. A refusal page gives element 0 alone.
std::vector<std::string> splitCandidates(std::string_view cleanedPage);

// Bubble passes that move results on sites with a filter to the front, keeping
// element 0 in place. `filterString` is the filter list joined with "|".
void preferFilteredSites(std::vector<std::string>& queue, std::string_view filterString);

// Album song lists of the site whose artist pages are "lyric.nsf" documents:
// the entries "artist - song" of an artist page, joined by "|".
std::string albumSongEntries(std::string_view artistPage, std::string_view siteDomain,
                             std::string_view artist);
// The first result link on `siteDomain` in a result page; "" when none.
std::string firstSiteLink(std::string_view resultPage, std::string_view siteDomain);

}  // namespace cb
