#pragma once
// SecretStore over QtKeychain and the desktop's Secret Service on the session
// bus. The secrets the program keeps are read once, when the store is made
// (before the program's event loop runs); writes go out at once and the store
// waits for the ones still open only when it goes, so none is cut short at exit.

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <string>

#include "platform/secret_store.h"

namespace cb {

class KeychainSecretStore final : public QObject, public SecretStore {
public:
    // `service` names the program's entries in the keyring; `names` are read now.
    KeychainSecretStore(QString service, const QStringList& names);
    ~KeychainSecretStore() override;
    KeychainSecretStore(const KeychainSecretStore&) = delete;
    KeychainSecretStore& operator=(const KeychainSecretStore&) = delete;

    // The Secret Service runs on the session bus.
    static bool secretServiceOnBus();

    bool available() const override { return m_available; }
    std::optional<std::string> read(const std::string& name) const override;
    bool write(const std::string& name, const std::string& value) override;

private:
    QString m_service;
    bool m_available = false;
    std::map<std::string, std::string> m_values;
    int m_writing = 0;  // jobs still open
};

}  // namespace cb
