/*
 * Checks ZlibDecoder on bodies in each wrapping servers send, on bodies cut short, unknown or not
 * compressed, and on one that unpacks far past the size cap given as the third argument.
 */
#include "platform/zlib/zlib_decoder.h"

#include <gtest/gtest.h>

#include "case_name.h"
#include "platform/compress.h"

namespace cb {
namespace {

using test::compress;

const std::string kPage =
    "<html><body><div id=\"lyrics\">First line<br>Second line</div></body></html>";

struct CodingCase {
    std::string name;
    std::string coding;
    // Uses zlib's windowBits convention: 15 + 16 asks for a gzip wrapper, 15 for a zlib wrapper,
    // and -15 for raw deflate.
    int windowBits;
};

class ZlibDecoding : public testing::TestWithParam<CodingCase> {};

TEST_P(ZlibDecoding, UndoesWhatServersSend) {
    ZlibDecoder decoder;
    const std::string body = compress(kPage, GetParam().windowBits);
    EXPECT_EQ(decoder.decode(GetParam().coding, body, 150000), kPage);
    // Cut short or damaged: no page at all rather than part of one.
    EXPECT_EQ(decoder.decode(GetParam().coding, body.substr(0, body.size() / 2), 150000),
              std::nullopt);
}

// Both "deflate" cases share one coding name, so the decoder must accept the wrapped and the raw
// form under it.
INSTANTIATE_TEST_SUITE_P(Cases, ZlibDecoding,
                         testing::Values(CodingCase{"gzip", "gzip", 15 + 16},
                                         CodingCase{"xGzip", "x-gzip", 15 + 16},
                                         CodingCase{"deflateAsTheStandardSays", "deflate", 15},
                                         CodingCase{"rawDeflate", "deflate", -15}),
                         test::CaseName());

TEST(ZlibDecoder, StopsAtItsCapWhateverTheBodyUnpacksTo) {
    ZlibDecoder decoder;
    const std::string bomb = compress(std::string(50 * 1024 * 1024, 'a'), 15 + 16);
    ASSERT_LT(bomb.size(), 100000U);
    const std::optional<std::string> page = decoder.decode("gzip", bomb, 150000);
    ASSERT_TRUE(page.has_value());
    // 50 MiB of one letter packs to under 100000 bytes. Reaching the cap gives the first 150000
    // bytes, not nullopt.
    EXPECT_EQ(page->size(), 150000U);
}

TEST(ZlibDecoder, RefusesOtherCodingsAndGarbage) {
    ZlibDecoder decoder;
    EXPECT_EQ(decoder.decode("br", compress(kPage, 15 + 16), 150000), std::nullopt);
    EXPECT_EQ(decoder.decode("gzip", "not compressed at all", 150000), std::nullopt);
    EXPECT_EQ(decoder.decode("deflate", "", 150000), std::nullopt);
}

}  // namespace
}  // namespace cb
