/*
 * Formats whole seconds as minutes and zero-padded seconds for the "m:ss" parameters of karaoke
 * messages.
 */
#include "karaoke/karaoke_text.h"

#include <algorithm>

namespace cb {

std::string minutesSeconds(long long seconds) {
    const long long whole = std::max(seconds, 0LL);
    const long long rest = whole % 60;
    return std::to_string(whole / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

}  // namespace cb
