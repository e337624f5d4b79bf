#include "platform/qt/keychain_secret_store.h"

#include <qt6keychain/keychain.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QTimer>

namespace cb {

namespace {

// A keyring that does not answer within this is taken as away.
constexpr int kKeyringWaitMs = 5000;
const QString kSecretService = QStringLiteral("org.freedesktop.secrets");

// Runs a job to its end; only before or after the program's own event loop.
bool runToEnd(QKeychain::Job& job) {
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kKeyringWaitMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished) loop.exec();
    return finished;
}

}  // namespace

bool KeychainSecretStore::secretServiceOnBus() {
    // Only a keyring that runs: one the bus could start may ask to be set up
    // or unlocked where nobody answers (a private bus, a remote session).
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(kSecretService).value();
}

KeychainSecretStore::KeychainSecretStore(QString service, const QStringList& names)
    : m_service(std::move(service)) {
    if (!secretServiceOnBus()) return;
    m_available = true;
    for (const QString& name : names) {
        QKeychain::ReadPasswordJob job(m_service);
        job.setAutoDelete(false);
        job.setKey(name);
        if (!runToEnd(job)) {
            // No answer: the keyring is taken as away, and the file keeps the secrets.
            m_available = false;
            return;
        }
        if (job.error() == QKeychain::NoError)
            m_values[name.toStdString()] = job.textData().toStdString();
        else if (job.error() != QKeychain::EntryNotFound)
            m_available = false;
    }
}

KeychainSecretStore::~KeychainSecretStore() {
    if (m_writing == 0) return;
    // The program's loop has ended: wait for the writes still open.
    QEventLoop loop;
    QTimer::singleShot(kKeyringWaitMs, &loop, &QEventLoop::quit);
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (m_writing == 0) loop.quit();
    });
    check.start(10);
    loop.exec();
}

std::optional<std::string> KeychainSecretStore::read(const std::string& name) const {
    const auto found = m_values.find(name);
    if (found == m_values.end()) return std::nullopt;
    return found->second;
}

bool KeychainSecretStore::write(const std::string& name, const std::string& value) {
    if (!m_available) return false;
    const auto found = m_values.find(name);
    if (found != m_values.end() ? found->second == value : value.empty()) return true;
    QKeychain::Job* job = nullptr;
    if (value.empty()) {
        job = new QKeychain::DeletePasswordJob(m_service);
        m_values.erase(name);
    } else {
        auto* writing = new QKeychain::WritePasswordJob(m_service);
        writing->setTextData(QString::fromStdString(value));
        job = writing;
        m_values[name] = value;
    }
    job->setKey(QString::fromStdString(name));
    job->setAutoDelete(true);
    ++m_writing;
    QObject::connect(job, &QKeychain::Job::finished, this, [this] { --m_writing; });
    job->start();
    return true;
}

}  // namespace cb
