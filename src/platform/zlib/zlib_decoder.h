#pragma once
// ContentDecoder over zlib: "gzip" (and "x-gzip") and "deflate", the latter
// both as the zlib stream the standard names and as the raw stream some
// servers send.

#include "platform/content_decoder.h"

namespace cb {

class ZlibDecoder final : public ContentDecoder {
public:
    std::optional<std::string> decode(std::string_view coding, std::string_view body,
                                      std::size_t maxBytes) override;
};

}  // namespace cb
