#pragma once
// The tag writer over TagLib. The tags are written into a private copy of
// the file beside it, which then replaces the original by a rename, so a
// player reading the file, a crash or a full disk never sees half a file.

#include "platform/tag_writer.h"

namespace cb {

class TagLibTagWriter final : public TagWriter {
public:
    bool handles(std::string_view path) const override;
    TagWriteResult writeLyrics(const std::string& path, const LyricsTags& tags) override;
};

}  // namespace cb
