#pragma once
// Undoes the content coding a web server applied to a page ("gzip",
// "deflate"), whether asked for or not.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cb {

class ContentDecoder {
public:
    virtual ~ContentDecoder() = default;
    // The decoded bytes, at most maxBytes of them; nothing when the coding is
    // unknown or the body is not valid in it.
    virtual std::optional<std::string> decode(std::string_view coding, std::string_view body,
                                              std::size_t maxBytes) = 0;
};

}  // namespace cb
