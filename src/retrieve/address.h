#pragma once
// Small address helpers shared by the page downloader and the HTML converter.

#include <string>
#include <string_view>

namespace cb {

// The host of an address: the text after "http://" (the first one, ignoring
// case) or after a leading "https://", up to the next "/", "?" or "#" or the
// end. An address without either scheme, or with an empty host, comes back
// whole. A port stays with the host ("127.0.0.1:8642").
std::string GetDomain(std::string_view address);

// A link found on the page at `pageAddress`, made absolute:
// - a link that contains "http" anywhere is taken as it is;
// - "//host/x" takes the page's scheme;
// - "/x" is put after the page's scheme and host;
// - anything else is put after the page address up to its last "/" (its
//   folder), then every "//" becomes "/" and the scheme's "//" is restored.
std::string resolveLink(std::string_view pageAddress, std::string_view link);

// An absolute address from a base and a relative one (RFC 3986); empty when
// either is empty.
std::string CombineUrl(std::string_view base, std::string_view relative);

}  // namespace cb
