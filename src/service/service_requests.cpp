/*
 * Builds the addresses and form bodies of the community service requests. Each address is the
 * caller's service root with a fixed path appended, so the root is expected to end in "/". Artist
 * and song names pass through cleanedSongName and then formValue, while other free text goes
 * through formValue alone. The posting and report requests return the address and the body
 * separately, and the body carries the login and password.
 */
#include "service/service_requests.h"

#include <cstdio>

#include "base/character_filter.h"

namespace cb {

namespace {

// The allowed set handed to filtername for artist and song names: lower-case letters, digits, "."
// and a blank.
constexpr std::string_view kRequestNameAllowed = "abcdefghijklmnopqrstuvwxyz1234567890. ";
// A vote names its karaoke by the start of the record string.
constexpr std::size_t kVoteKeyLength = 30;

// With "%.15g" the text has at most 15 significant digits and no trailing zeros: 0.25 gives "0.25"
// and 1e-20 gives "1e-20".
std::string shortestDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string songQuery(const KaraokeSong& song) {
    std::string query = "artist=" + formValue(cleanedSongName(song.artist)) +
                        "&song=" + formValue(cleanedSongName(song.song));
    // The len field appears only when a length is known: 215 seconds appends "&len=215".
    if (song.lengthSeconds) query += "&len=" + std::to_string(*song.lengthSeconds);
    return query;
}

// Pads only values below 10: 7 gives "07", 42 stays "42" and 125 stays "125".
std::string twoDigits(long long value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

std::string formValue(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            // The high four bits pick the first hex digit and the low four bits the second: byte
            // 0xE9 becomes "%E9" and a blank becomes "%20".
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

std::string cleanedSongName(std::string_view name) {
    return filtername(name, kRequestNameAllowed, false, false, 0);
}

std::string statusAddress(std::string_view serviceRoot) {
    return std::string(serviceRoot) + "cantabox/status3.txt";
}

std::string statusBody(double random) { return "rand=" + shortestDecimal(random); }

std::string filtersAddress(std::string_view serviceRoot, double random) {
    return std::string(serviceRoot) + "cantabox/filters2.txt?rand=" + shortestDecimal(random);
}

std::string karaokeIndexAddress(std::string_view serviceRoot) {
    return std::string(serviceRoot) + "cantabox/kl.dbx";
}

std::string karaokeFetchAddress(std::string_view serviceRoot, const KaraokeSong& song) {
    return std::string(serviceRoot) + "cantabox/gc2.php?" + songQuery(song);
}

std::string karaokePageAddress(std::string_view serviceRoot, const KaraokeSong& song) {
    return std::string(serviceRoot) + "cantabox/getkaraoke.php?" + songQuery(song);
}

std::string karaokeVoteAddress(std::string_view serviceRoot, std::string_view records, bool good,
                               std::string_view source) {
    // Only the first kVoteKeyLength bytes of the records are sent, and a shorter string is sent
    // whole. A good vote sends v=p and any other vote sends v=n.
    return std::string(serviceRoot) +
           "cantabox/karvote1.php?karaoke=" + formValue(records.substr(0, kVoteKeyLength)) +
           "&v=" + (good ? "p" : "n") + "&url=" + formValue(source);
}

std::string karaokePostAddress(std::string_view serviceRoot) {
    return std::string(serviceRoot) + "cantabox/postkar.php";
}

std::string karaokePostBody(const KaraokePost& post) {
    // The time is minutes and seconds taken from lengthSeconds: 185 gives "03:05".
    return "safe=" + std::string(post.checked ? "1" : "0") +
           "&song=" + formValue(cleanedSongName(post.song)) +
           "&artist=" + formValue(cleanedSongName(post.artist)) +
           "&karaoke=" + formValue(post.records) + "&login=" + formValue(post.login) +
           "&password=" + formValue(post.password) + "&time=" + twoDigits(post.lengthSeconds / 60) +
           ":" + twoDigits(post.lengthSeconds % 60) + "&url=" + formValue(post.source);
}

std::string filterReportReason(std::string_view reason) {
    // Runs before formValue in filterReportBody, so it is the "^" and "@" that get
    // percent-encoded.
    std::string message(reason);
    for (char& c : message) {
        if (c == '?') c = '^';
        if (c == '&') c = '@';
    }
    return message;
}

std::string filterReportAddress(std::string_view serviceRoot) {
    return std::string(serviceRoot) + "cantabox/filterfail.php";
}

std::string filterReportBody(const FilterReport& report) {
    return "site=" + formValue(report.filter) + "&url=" + formValue(report.source) +
           "&login=" + formValue(report.login) + "&password=" + formValue(report.password) +
           "&msg=" + formValue(filterReportReason(report.reason));
}

}  // namespace cb
