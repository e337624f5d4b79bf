/*
 * Fuzzes the page-to-text path. replacePREs prepares the page, then html2text2 converts it with
 * hooks that count follow and not-found calls. Those counts and the follow counter must match the
 * verdict returned.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "retrieve/html_to_text.h"

// The first byte sets the follow counter and the song name's length (taken
// from the input's start). Valid UTF-8 in gives valid UTF-8 out, and each
// verdict comes with exactly what it promises.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The low four bits give the song length (0 to 15). Bits 4 and 5 give the starting follow
    // counter (0 to 3). Bits 6 and 7, taken modulo 3, give the context's third field, so a value
    // of 3 becomes 0.
    const std::uint8_t control = data[0];
    std::string_view page(reinterpret_cast<const char*>(data + 1), size - 1);
    // substr clamps, so a page shorter than the length gives the whole page as the song.
    std::string_view song = page.substr(0, control & 0x0F);

    int follows = 0;
    int notFound = 0;
    cb::PageHooks hooks;
    hooks.follow = [&](const std::string&, std::uint16_t) { ++follows; };
    hooks.notFound = [&] { ++notFound; };
    cb::FollowState follow{static_cast<std::uint16_t>((control >> 4) & 3), 2};
    const std::uint16_t before = follow.counter;
    cb::PageContext context{"http://lyrics.example/a/song.html", song, (control >> 6) % 3};

    std::string prepared = cb::replacePREs(page);
    // The prepared page may hold no CR or LF.
    if (prepared.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    cb::PageText result = cb::html2text2(prepared, context, follow, hooks);

    switch (result.verdict) {
        case cb::PageVerdict::Text:
            // A text verdict runs no hook and leaves the counter alone.
            if (follows != 0 || notFound != 0 || follow.counter != before) __builtin_trap();
            break;
        case cb::PageVerdict::NotFound:
            if (follows != 0 || notFound != 1 || !result.text.empty()) __builtin_trap();
            break;
        case cb::PageVerdict::Redirected:
            // A redirect calls follow once and raises the counter by one. It also returns the text
            // "redirected", a nonzero bestLink and at least ten links.
            if (follows != 1 || notFound != 0 || follow.counter != before + 1 ||
                result.text != "redirected" || result.bestLink == 0 || result.links.size() < 10)
                __builtin_trap();
            break;
    }
    // bestLink never exceeds the number of links, whatever the verdict.
    if (result.bestLink > result.links.size()) __builtin_trap();
    if (cb::isValidUtf8(page)) {
        if (!cb::isValidUtf8(prepared) || !cb::isValidUtf8(result.text)) __builtin_trap();
        for (const cb::PageLink& link : result.links)
            if (!cb::isValidUtf8(link.text)) __builtin_trap();
    }
    return 0;
}
