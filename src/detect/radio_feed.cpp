#include "detect/radio_feed.h"

#include "base/strings.h"
#include "base/url_codec.h"

namespace cb {

std::optional<std::string> radioFeedTitle(std::string_view page) {
    const std::string artist = Between(page, "interpret=", "&");
    const std::string song = Between(page, "skladba=", "&");
    if (trimSpaces(artist).empty() && trimSpaces(song).empty()) return std::nullopt;
    // URLDecode reads bytes that are not UTF-8 in the station's code page.
    return URLDecode(replaceAll(artist + " - " + song, "+", " "));
}

}  // namespace cb
