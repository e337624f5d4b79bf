#pragma once
// The desktop's keyring, for the account passwords. Reading answers from what
// the keyring held when the program started, so nothing waits; writing hands
// the secret over without waiting for the keyring's answer.

#include <optional>
#include <string>

namespace cb {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // A keyring answers on this desktop; without one the passwords stay in
    // settings.txt, which is owner-only.
    virtual bool available() const = 0;
    // The secret stored under `name`; nothing when there is none.
    virtual std::optional<std::string> read(const std::string& name) const = 0;
    // Stores the secret under `name` (an empty one is removed); false when
    // the keyring is not there.
    virtual bool write(const std::string& name, const std::string& value) = 0;
};

}  // namespace cb
