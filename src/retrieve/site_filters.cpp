#include "retrieve/site_filters.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/files.h"
#include "base/strings.h"
#include "base/utf8.h"

namespace cb {

namespace {

std::string joinEntries(const std::vector<std::string>& list) {
    std::string joined;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) joined += '|';
        joined += list[i];
    }
    return joined;
}

std::string cleanTestDomain(std::string_view piece) {
    std::string domain = replaceAllNoCase(piece, "http://", "");
    // Also https:// and lone line ends: a filter file typed on Linux has LF
    // line ends, and a domain never holds a line break.
    domain = replaceAllNoCase(domain, "https://", "");
    domain = replaceAll(domain, "\r\n", "");
    std::erase_if(domain, [](char c) { return c == '\r' || c == '\n'; });
    return domain;
}

constexpr std::array<unsigned char, 256> kFoldAscii = [] {
    std::array<unsigned char, 256> fold{};
    for (int c = 0; c < 256; ++c)
        fold[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return fold;
}();

// findNoCase for a needle already in lower case: Horspool over a byte table,
// folding the page as it goes, so a page is neither copied nor hashed per step.
std::size_t findFolded(std::string_view haystack, std::string_view lowerNeedle) {
    const std::size_t m = lowerNeedle.size();
    if (m == 0) return 0;
    if (m > haystack.size()) return npos;
    std::array<std::size_t, 256> skip;
    skip.fill(m);
    for (std::size_t i = 0; i + 1 < m; ++i)
        skip[static_cast<unsigned char>(lowerNeedle[i])] = m - 1 - i;
    const auto last = static_cast<unsigned char>(lowerNeedle[m - 1]);
    for (std::size_t at = 0; at <= haystack.size() - m;) {
        const unsigned char c = kFoldAscii[static_cast<unsigned char>(haystack[at + m - 1])];
        if (c == last) {
            std::size_t j = 0;
            while (j + 1 < m && kFoldAscii[static_cast<unsigned char>(haystack[at + j])] ==
                                    static_cast<unsigned char>(lowerNeedle[j]))
                ++j;
            if (j + 1 >= m) return at;
        }
        at += skip[c];
    }
    return npos;
}

}  // namespace

SiteFilters::SiteFilters(std::vector<std::string> list)
    : m_list(std::move(list)), m_filterString(joinEntries(m_list)) {
    for (std::size_t first = 0; first + 2 < m_list.size(); first += 3) {
        // An empty domain never matches; one that is only "www." matches every
        // address, as the rule has it.
        if (m_list[first].empty()) continue;
        m_matches.push_back({first, toLower(replaceAllNoCase(m_list[first], "www.", "")),
                             toLower(m_list[first + 1]), toLower(m_list[first + 2])});
    }
}

bool SiteFilters::matches(const Match& match, std::string_view lowerAddress) const {
    return lowerAddress.find(match.lowerDomain) != npos;
}

std::string SiteFilters::cut(std::string_view address, std::string_view page) const {
    if (address.empty()) return {};
    const std::string lowerAddress = toLower(address);
    std::vector<const Match*> candidates;
    for (const Match& match : m_matches)
        if (matches(match, lowerAddress) && !match.lowerStart.empty() && !match.lowerEnd.empty())
            candidates.push_back(&match);
    if (candidates.empty()) return {};

    std::size_t bestAt = 0;
    std::size_t bestBytes = 0;
    std::size_t bestLength = 0;  // in code points; 0 while nothing is kept
    // Filters of one site often share a start marker: search each one once.
    std::vector<std::pair<const std::string*, std::size_t>> starts;
    for (const Match* match : candidates) {
        std::size_t startAt = npos;
        const auto seen = std::find_if(starts.begin(), starts.end(), [&](const auto& s) {
            return *s.first == match->lowerStart;
        });
        if (seen != starts.end()) {
            startAt = seen->second;
        } else {
            startAt = findFolded(page, match->lowerStart);
            starts.emplace_back(&match->lowerStart, startAt);
        }
        if (startAt == npos) continue;
        const std::size_t from = startAt + match->lowerStart.size();
        std::string_view rest = page.substr(from);
        // Only a cut shorter than the best can win, and a code point takes at
        // most 4 bytes: an end marker further on cannot change the result, so
        // several filters of one site do not each scan the rest of the page.
        if (bestLength > 0) rest = rest.substr(0, 4 * (bestLength - 1) + match->lowerEnd.size());
        const std::size_t endAt = findFolded(rest, match->lowerEnd);
        if (endAt == npos) continue;
        const std::size_t length = codePointCount(rest.substr(0, endAt));
        if (length < kMinFilterCutLength || (bestLength > 0 && length >= bestLength)) continue;
        bestAt = from;
        bestBytes = endAt;
        bestLength = length;
        if (bestLength == kMinFilterCutLength) break;  // nothing shorter can count
    }
    return std::string(page.substr(bestAt, bestBytes));
}

std::vector<SiteFilter> SiteFilters::filtersFor(std::string_view address) const {
    std::vector<SiteFilter> found;
    const std::string lowerAddress = toLower(address);
    for (const Match& match : m_matches)
        if (matches(match, lowerAddress))
            found.push_back(
                {m_list[match.first], m_list[match.first + 1], m_list[match.first + 2]});
    return found;
}

std::vector<std::string> readFiltersTest(std::string_view content) {
    std::vector<std::string> list;
    if (content.empty()) return list;
    const std::vector<std::string> pieces = split(content, "#$#");
    constexpr std::size_t kRecordPieces = 6;
    for (std::size_t first = 0; first + 2 < pieces.size(); first += kRecordPieces) {
        list.push_back(cleanTestDomain(pieces[first]));
        list.push_back(pieces[first + 1]);
        list.push_back(pieces[first + 2]);
    }
    return list;
}

SiteFilters LoadFilters(std::string_view programFolder) {
    const std::string folder = replaceAll(programFolder, "\\", "/");
    std::string content;
    // The plain test file wins so that a filter can be tried before it is
    // published; the distributed file is then not read at all.
    const std::string testPath = folder + "/filterstest.txt";
    if (fileExists(testPath)) {
        if (!readFile(testPath, content, kMaxFilterFileBytes)) return {};
        return SiteFilters(readFiltersTest(legacyTextToUtf8(content)));
    }
    if (!readFile(folder + "/filters.txt", content, kMaxFilterFileBytes)) return {};
    return SiteFilters(splitFilterList(legacyTextToUtf8(descrambleFilters(content))));
}

std::string siteFilterName(std::string_view address) { return Between(address, ".", "."); }

}  // namespace cb
