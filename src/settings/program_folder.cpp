/*
 * Picks the writable program folder from environment variables in a fixed order, trimming final
 * slashes from each.
 */
#include "settings/program_folder.h"

#include <cstdlib>

namespace cb {

namespace {
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The loop stops at one character so "/" stays "/", while "/data//" gives "/data".
std::string withoutFinalSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}
}  // namespace

std::string resolveProgramFolder() {
    std::string home = environment("CANTABOX_HOME");
    if (!home.empty()) return withoutFinalSlash(home);
    std::string data = environment("XDG_DATA_HOME");
    if (!data.empty()) return withoutFinalSlash(data) + "/cantabox";
    std::string user = environment("HOME");
    // Without HOME, the folder lands under /tmp.
    if (user.empty()) user = "/tmp";
    return withoutFinalSlash(user) + "/.local/share/cantabox";
}

}  // namespace cb
