/*
 * Parses LRC timed-lyrics bytes into line texts and time-sorted stamps that point at them.
 * decodedText first turns the bytes into UTF-8. parseLrc then splits the lines, peels leading
 * bracket tags with stampMilliseconds and offsetTag, and strips word stamps from each text with
 * lineText. Last, it applies the file's offset and sorts the stamps. Each stamp holds an index
 * into `texts`, so several stamps can share one text.
 */
#include "karaoke/lrc_reader.h"

#include <algorithm>
#include <optional>

#include "base/utf8.h"

namespace cb {

namespace {

// Bounds the offset tag's value before it is applied.
constexpr long long kDayMilliseconds = 24LL * 60 * 60 * 1000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
    // Only spaces and tabs are trimmed; an all-blank text gives an empty view.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Digits only, between minDigits and maxDigits of them.
std::optional<long long> number(std::string_view text, std::size_t minDigits,
                                std::size_t maxDigits) {
    // The digit limits also keep the value far from overflow; at most 9 digits are ever allowed.
    if (text.size() < minDigits || text.size() > maxDigits) return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A fraction of a second written with 1 to 3 digits, in milliseconds.
std::optional<long long> fraction(std::string_view text) {
    const std::optional<long long> digits = number(text, 1, 3);
    if (!digits) return std::nullopt;
    long long scale = 1;
    // The digits are scaled up to three places: "5" gives 500, "25" gives 250 and "250" gives 250.
    for (std::size_t i = text.size(); i < 3; ++i) scale *= 10;
    return *digits * scale;
}

std::optional<long long> seconds(std::string_view text) {
    const std::optional<long long> value = number(text, 1, 2);
    // A seconds field of 60 or more is rejected rather than carried into the minutes.
    if (!value || *value >= 60) return std::nullopt;
    return value;
}

// The content of a time stamp tag, in milliseconds.
std::optional<long long> stampMilliseconds(std::string_view tag) {
    tag = trimmed(tag);
    const std::size_t firstColon = tag.find(':');
    if (firstColon == std::string_view::npos) return std::nullopt;
    std::string_view head = tag.substr(0, firstColon);
    std::string_view rest = tag.substr(firstColon + 1);
    long long hours = 0;
    std::optional<long long> minutes;
    std::string_view secondsPart;
    std::string_view fractionPart;
    // The second colon and the dot both decide which of the three forms applies.
    const std::size_t secondColon = rest.find(':');
    const std::size_t dot = rest.find('.');
    // The hours form applies only when a second colon comes before a dot. For example,
    // "01:02:03.50" gives (62 * 60 + 3) * 1000 + 500 = 3 723 500 ms.
    if (secondColon != std::string_view::npos && dot != std::string_view::npos &&
        secondColon < dot) {
        // hh:mm:ss.xx
        const std::optional<long long> h = number(head, 1, 2);
        if (!h) return std::nullopt;
        hours = *h;
        // With hours present, the minutes must be exactly two digits, below 60.
        minutes = number(rest.substr(0, secondColon), 2, 2);
        if (minutes && *minutes >= 60) return std::nullopt;
        secondsPart = rest.substr(secondColon + 1, dot - secondColon - 1);
        fractionPart = rest.substr(dot + 1);
    } else if (secondColon != std::string_view::npos) {
        // mm:ss:xx
        minutes = number(head, 1, 3);
        secondsPart = rest.substr(0, secondColon);
        fractionPart = rest.substr(secondColon + 1);
        // A trailing colon with nothing after it is not a stamp.
        if (fractionPart.empty()) return std::nullopt;
    } else {
        // mm:ss or mm:ss.x..xxx
        minutes = number(head, 1, 3);
        // Without a dot, substr takes all of `rest`, so "03:07" gives 187 000 ms.
        secondsPart = rest.substr(0, dot);
        if (dot != std::string_view::npos) {
            fractionPart = rest.substr(dot + 1);
            // A dot with no digits after it, as in "03:07.", is rejected.
            if (fractionPart.empty()) return std::nullopt;
        }
    }
    const std::optional<long long> s = seconds(secondsPart);
    // Minutes of up to three digits are allowed here, so up to 999 minutes without hours.
    if (!minutes || !s) return std::nullopt;
    long long ms = ((hours * 60 + *minutes) * 60 + *s) * 1000;
    if (!fractionPart.empty()) {
        const std::optional<long long> f = fraction(fractionPart);
        if (!f) return std::nullopt;
        ms += *f;
    }
    return ms;
}

// "[offset:+250]" and its spellings; nullopt for any other tag.
std::optional<long long> offsetTag(std::string_view tag) {
    tag = trimmed(tag);
    constexpr std::string_view kName = "offset:";
    if (tag.size() < kName.size()) return std::nullopt;
    // OR-ing with 0x20 turns ASCII capitals into lower case, so "OFFSET:" and "Offset:" match too.
    for (std::size_t i = 0; i < kName.size(); ++i)
        if ((tag[i] | 0x20) != kName[i]) return std::nullopt;
    std::string_view value = trimmed(tag.substr(kName.size()));
    bool negative = false;
    // The sign is optional: "+250" gives 250 and "-250" gives -250.
    if (!value.empty() && (value[0] == '+' || value[0] == '-')) {
        negative = value[0] == '-';
        value.remove_prefix(1);
    }
    const std::optional<long long> ms = number(value, 1, 9);
    if (!ms) return std::nullopt;
    return negative ? -*ms : *ms;
}

// The text without word stamps such as "<00:12.30>", trimmed.
std::string lineText(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // A '<' that does not open a valid stamp stays in the text as an ordinary character.
        if (text[at] == '<') {
            const std::size_t close = text.find('>', at + 1);
            if (close != std::string_view::npos &&
                stampMilliseconds(text.substr(at + 1, close - at - 1))) {
                at = close + 1;
                continue;
            }
        }
        kept += text[at++];
    }
    return std::string(trimmed(kept));
}

// UTF-16 text (after its byte-order mark) as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string text;
    text.reserve(bytes.size());
    // Each UTF-16 unit is assembled from two bytes in the chosen order; the loop bounds keep `at +
    // 1` in range, and an odd trailing byte is never read.
    auto unit = [&](std::size_t at) {
        const auto a = static_cast<unsigned char>(bytes[at]);
        const auto b = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        char32_t code = unit(at);
        // A high surrogate followed by a low one is combined into a single code point. For
        // example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Any other unit is
        // passed on as it is.
        if (code >= 0xD800 && code <= 0xDBFF && at + 3 < bytes.size()) {
            const char32_t low = unit(at + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        appendUtf8(text, code);
    }
    return text;
}

std::string decodedText(std::string_view bytes) {
    // Input is capped at kLrcInputCap bytes before any decoding.
    bytes = bytes.substr(0, kLrcInputCap);
    // A UTF-8 byte-order mark is skipped; a UTF-16 mark then selects little- or big-endian
    // decoding.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (bytes.starts_with("\xFF\xFE")) return utf16ToUtf8(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return utf16ToUtf8(bytes.substr(2), true);
    // Text without a mark is kept when it is valid UTF-8 and converted by legacyTextToUtf8
    // otherwise.
    return isValidUtf8(bytes) ? std::string(bytes) : legacyTextToUtf8(bytes);
}

}  // namespace

LrcDocument parseLrc(std::string_view bytes) {
    LrcDocument lrc;
    const std::string text = decodedText(bytes);
    std::vector<long long> lineStamps;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string_view line = trimmed(std::string_view(text).substr(start, end - start));
        // A CR LF pair counts as one break, so no empty line appears between its two bytes. At the
        // end of the text, `start` moves past the size and the loop stops.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);

        lineStamps.clear();
        // Several stamps may lead a line and share its text: "[00:10.00][00:50.00]Chorus" gives
        // two stamps and one text.
        while (line.starts_with('[')) {
            const std::size_t close = line.find(']');
            if (close == std::string_view::npos) break;
            const std::string_view tag = line.substr(1, close - 1);
            if (const std::optional<long long> ms = stampMilliseconds(tag)) {
                lineStamps.push_back(*ms);
            } else if (lineStamps.empty()) {
                // A tag line ([ar:...], [offset:...]): nothing else on it counts.
                if (const std::optional<long long> offset = offsetTag(tag))
                    lrc.offsetMilliseconds = *offset;
                line = {};
                break;
            } else {
                break;  // "[00:10.00][Chorus]": the rest is the line's text
            }
            line = trimmed(line.substr(close + 1));
        }
        // Lines without a leading stamp, blank ones included, add no text.
        if (lineStamps.empty()) continue;
        // The index of the text about to be pushed, which each stamp of this line points at.
        const std::size_t index = lrc.texts.size();
        lrc.texts.push_back(lineText(line));
        for (const long long ms : lineStamps) {
            // Once the cap is reached, no further stamp is stored.
            if (lrc.stamps.size() >= kLrcStampCap) break;
            lrc.stamps.push_back({ms, index});
        }
    }
    const long long offset =
        std::clamp(lrc.offsetMilliseconds, -kDayMilliseconds, kDayMilliseconds);
    // The clamped offset is subtracted from every stamp: an offset of +250 turns 10 000 ms into 9
    // 750 ms, and a result below 0 is held at 0.
    for (LrcStamp& stamp : lrc.stamps)
        stamp.milliseconds = std::max(stamp.milliseconds - offset, 0LL);
    // The sort is stable, so stamps with equal times keep their file order; importLrc depends on
    // this time order to stop early.
    std::stable_sort(
        lrc.stamps.begin(), lrc.stamps.end(),
        [](const LrcStamp& a, const LrcStamp& b) { return a.milliseconds < b.milliseconds; });
    return lrc;
}

}  // namespace cb
