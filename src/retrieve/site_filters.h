#pragma once
// Site filters: per lyrics site, a domain and two markers that enclose the
// lyrics in the site's HTML. The filter list is a flat list of strings read as
// triples (domain, start marker, end marker); the filter string joins every
// entry with "|" and lets the search ask "does this host have a filter?".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/filters_codec.h"

namespace cb {

// A cut must hold at least this many characters (code points) to count.
inline constexpr std::size_t kMinFilterCutLength = 21;
// Input cap of LoadFilters for either file; larger files are read up to it.
inline constexpr std::size_t kMaxFilterFileBytes = 4u << 20;

struct SiteFilter {
    std::string domain;
    std::string startMarker;
    std::string endMarker;
};

class SiteFilters {
public:
    SiteFilters() = default;
    explicit SiteFilters(std::vector<std::string> list);

    // Every entry, domains and markers alike, in file order. A list whose size
    // is no multiple of three ends in an incomplete filter that never cuts.
    const std::vector<std::string>& list() const { return m_list; }
    // The entries joined with "|".
    const std::string& filterString() const { return m_filterString; }
    bool empty() const { return m_list.empty(); }

    // The filter cut: among the filters whose domain (without "www.") occurs in
    // the address, ignoring case, the shortest text between a filter's markers
    // that still holds kMinFilterCutLength characters; the earliest filter wins
    // a tie. Empty when the address is empty or no filter gives such a cut.
    std::string cut(std::string_view address, std::string_view page) const;

    // The whole filters whose domain matches the address, in list order.
    std::vector<SiteFilter> filtersFor(std::string_view address) const;

private:
    struct Match {
        std::size_t first;        // index of the domain entry in m_list
        std::string lowerDomain;  // lower case, every "www." removed
        std::string lowerStart;
        std::string lowerEnd;
    };
    bool matches(const Match& match, std::string_view lowerAddress) const;

    std::vector<std::string> m_list;
    std::string m_filterString;
    std::vector<Match> m_matches;  // one per whole filter with a non-empty domain
};

// Reads "filterstest.txt" from the program folder when it exists, else
// "filters.txt"; neither gives an empty list. Backslashes in the folder path
// become "/". Text that is not valid UTF-8 is read as Windows-1252.
SiteFilters LoadFilters(std::string_view programFolder);

// The filter list of a "filterstest.txt": pieces separated by "#$#" form
// records of six, of which the first three are domain, start and end marker.
// A trailing record without its end marker is left out.
std::vector<std::string> readFiltersTest(std::string_view content);

// The name a filter goes by in footers and messages: the text between the
// first and the second "." of the page address ("site" for www.site.com/...).
std::string siteFilterName(std::string_view address);

}  // namespace cb
