#pragma once
// The service's web pages: plain HTML with one small style sheet, every
// outside text escaped, and links only to http and https addresses.

#include <string>
#include <string_view>
#include <vector>

#include "server/storage.h"

namespace cb {

std::string htmlEscape(std::string_view text);
// An anchor when the address is http(s), else the escaped text alone.
std::string webLink(std::string_view address, std::string_view text);
// Percent-encoding of a value put into a link's query.
std::string queryValue(std::string_view text);

// A whole page: title, the service's menu and the body (already HTML).
std::string htmlPage(std::string_view title, std::string_view body);

// The published lyrics page. Its lyrics block is what the service's own site
// filter cuts out, so the markers below must stay as they are.
inline constexpr std::string_view kLyricsStartMarker = "<div class=\"lyrics\">";
inline constexpr std::string_view kLyricsEndMarker = "</div><!-- end of lyrics -->";
std::string lyricsPage(const LyricsEntry& lyrics, bool hasKaraoke);

// The lyrics of a list, one link each.
std::string lyricsList(const std::vector<LyricsEntry>& entries);

// The help pages the program links to, by number; an unknown number shows
// the list of all entries.
std::string faqPage(int number);

// The registration form, with a message above it (HTML) when given.
std::string registrationPage(std::string_view message, std::string_view login);

}  // namespace cb
