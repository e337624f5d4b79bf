#pragma once
// The radio station's now-playing feed: a page whose query-style fields
// "interpret=" (the artist) and "skladba=" (the song) name what is on air.

#include <optional>
#include <string>
#include <string_view>

namespace cb {

// Pages longer than this are not a now-playing answer; only this much is read.
inline constexpr std::size_t kRadioFeedLimit = 16 * 1024;

// "artist - song" from the feed's fields (each up to its next "&"), every "+"
// a blank and %XX escapes decoded; nullopt when both fields are empty or
// missing.
std::optional<std::string> radioFeedTitle(std::string_view page);

}  // namespace cb
