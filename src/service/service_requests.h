#pragma once
// The addresses and form bodies the program sends to the community service
// (the karaoke exchange and the status and filter files), each built from
// `ServiceRoot`. Every value is percent-encoded, so an artist, a password or
// karaoke records holding "&", "=" or "#" can never add or change a field.

#include <optional>
#include <string>
#include <string_view>

namespace cb {

// Every byte but ASCII letters, digits, "-", ".", "_" and "~" becomes "%XX".
std::string formValue(std::string_view bytes);

// An artist or song name as the karaoke requests send it: ASCII letters,
// digits, "." and blanks kept, other characters below 129 dropped.
std::string cleanedSongName(std::string_view name);

// The status file of the posting channel, and its body.
std::string statusAddress(std::string_view serviceRoot);
std::string statusBody(double random);
// The site filter file; `random` keeps caches from answering.
std::string filtersAddress(std::string_view serviceRoot, double random);
// The karaoke index.
std::string karaokeIndexAddress(std::string_view serviceRoot);

// The song a karaoke request is about; `lengthSeconds` only for a player
// whose length the service may use to pick among several timings.
struct KaraokeSong {
    std::string artist;
    std::string song;
    std::optional<long long> lengthSeconds;
};
std::string karaokeFetchAddress(std::string_view serviceRoot, const KaraokeSong& song);
std::string karaokePageAddress(std::string_view serviceRoot, const KaraokeSong& song);
std::string karaokeVoteAddress(std::string_view serviceRoot, std::string_view records, bool good,
                               std::string_view source);

struct KaraokePost {
    bool checked = true;  // the service is asked to check the coverage too ("safe")
    std::string artist;
    std::string song;
    std::string records;
    long long lengthSeconds = 0;
    std::string login;
    std::string password;
    std::string source;
};
// Karaoke goes out as a form body, so the password never stands in an
// address that proxies and servers log.
std::string karaokePostAddress(std::string_view serviceRoot);
std::string karaokePostBody(const KaraokePost& post);

// A report that the filter of the lyrics on screen failed. The reason's
// "?" and "&" become "^" and "@", as the service has always stored them.
struct FilterReport {
    std::string filter;
    std::string source;
    std::string login;
    std::string password;
    std::string reason;
};
std::string filterReportReason(std::string_view reason);
// Sent as a form body, so the password never stands in an address.
std::string filterReportAddress(std::string_view serviceRoot);
std::string filterReportBody(const FilterReport& report);

}  // namespace cb
