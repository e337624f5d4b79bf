#pragma once
// The service as a search engine over its own lyrics: it answers the result
// page requests the program sends to its search engine, in the markup the
// program reads, so a user who points the search engine setting at the
// service finds what the community submitted.

#include <string>
#include <string_view>
#include <vector>

#include "server/storage.h"

namespace cb {

// The words to look for in a search query as the program writes it
// ("allintitle:" and "intitle:" operators, the lyrics keywords, "site:"
// restrictions and numeric character references undone), lower case, at
// most eight.
std::vector<std::string> searchWords(std::string_view query);

// The "site:" restriction of a query, or "".
std::string searchSite(std::string_view query);

// A result page: one numbered link per entry to its published page under
// `publicRoot` (ending in "/"), the result count, and a closing link (the
// program never takes the last link of a page). No entries: the engine's
// "did not match any documents" page.
std::string searchResultsPage(std::string_view query, const std::vector<LyricsEntry>& entries,
                              std::string_view publicRoot);

// The address of an entry's published page.
std::string publishedAddress(std::string_view publicRoot, std::int64_t id);

// The artist page of the album song list: one link per song, "<song> Lyrics".
std::string artistSongsPage(std::string_view artist, const std::vector<LyricsEntry>& entries);

}  // namespace cb
