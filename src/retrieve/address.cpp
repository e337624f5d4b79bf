#include "retrieve/address.h"

#include "base/strings.h"
#include "retrieve/http_parsing.h"

namespace cb {

namespace {

// Where the host starts: after a leading "https://", else after the first
// "http://"; npos without either.
std::size_t hostStart(std::string_view address) {
    if (startsWithNoCase(address, "https://")) return 8;
    std::size_t p = findNoCase(address, "http://");
    return p == npos ? npos : p + 7;
}

}  // namespace

std::string GetDomain(std::string_view address) {
    std::size_t start = hostStart(address);
    if (start == npos) return std::string(address);
    std::size_t end = address.find_first_of("/?#", start);
    if (end == npos) end = address.size();
    if (end == start) return std::string(address);
    return std::string(address.substr(start, end - start));
}

std::string resolveLink(std::string_view pageAddress, std::string_view link) {
    if (containsNoCase(link, "http")) return std::string(link);

    std::size_t schemeEnd = pageAddress.find("://");
    if (link.starts_with("//")) {
        std::string_view scheme =
            schemeEnd == npos ? "http:" : pageAddress.substr(0, schemeEnd + 1);
        return std::string(scheme) + std::string(link);
    }

    if (link.starts_with("/")) {
        // The classic rule looks for the first "/" from the eighth character,
        // which is inside "https://"; starting after the "//" serves both schemes.
        std::size_t from = schemeEnd == npos ? 7 : schemeEnd + 3;
        std::size_t slash = pageAddress.find('/', from);
        std::string_view root = slash == npos ? pageAddress : pageAddress.substr(0, slash);
        return std::string(root) + std::string(link);
    }

    std::size_t last = pageAddress.rfind('/');
    std::string joined;
    if (last == npos) {
        joined = std::string(link);
    } else if (schemeEnd != npos && last == schemeEnd + 2) {
        // "http://host" has no folder of its own: its root is the folder.
        joined = std::string(pageAddress) + "/" + std::string(link);
    } else {
        joined = std::string(pageAddress.substr(0, last + 1)) + std::string(link);
    }
    joined = replaceAll(joined, "//", "/");
    joined = replaceAllNoCase(joined, "https:/", "https://");
    return replaceAllNoCase(joined, "http:/", "http://");
}

std::string CombineUrl(std::string_view base, std::string_view relative) {
    if (base.empty() || relative.empty()) return {};
    return resolveRedirect(base, relative);
}

}  // namespace cb
