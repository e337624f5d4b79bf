#include <cstddef>
#include <cstdint>
#include <string_view>

#include "retrieve/http_parsing.h"

// A chunked body from the network: decoding never reads past its end, so the
// result is never longer than the body.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    if (cb::Dechunk(body).size() > body.size()) __builtin_trap();
    (void)cb::hexSize(body);
    return 0;
}
