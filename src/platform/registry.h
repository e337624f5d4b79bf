#pragma once

#include <string>

namespace cb {

// The user's settings store, addressed by classic registry paths such as
// "HKEY_CURRENT_USER\Software\Winamp\" (a final "\" reads the key's default value).
class Registry {
public:
    virtual ~Registry() = default;
    // Empty on any error or when absent.
    virtual std::string readKey(const std::string& path) = 0;
    // Stores a text value; false when the path names no place of the store.
    virtual bool writeKey(const std::string& path, const std::string& value) = 0;
};

}  // namespace cb
