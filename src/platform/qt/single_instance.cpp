#include "platform/qt/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>

#include <QLocalSocket>
#include <QThread>
#include <filesystem>

namespace cb {

namespace {
constexpr int kConnectTimeoutMs = 1000;
constexpr int kStartAttempts = 20;
constexpr int kStartWaitMs = 100;
const char kRaiseRequest[] = "raise\n";
}  // namespace

SingleInstance::SingleInstance(const QString& serverName, std::string lockPath, QObject* parent)
    : QObject(parent), m_name(serverName), m_lockPath(std::move(lockPath)) {
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().contains("raise") && m_onActivate) m_onActivate();
            });
        }
    });
}

QString SingleInstance::serverNameFor(const std::string& programFolder) {
    const QByteArray folderHash =
        QCryptographicHash::hash(QByteArray::fromStdString(programFolder), QCryptographicHash::Md5)
            .toHex()
            .left(12);
    return QStringLiteral("cantabox-%1-%2").arg(::getuid()).arg(QString::fromLatin1(folderHash));
}

SingleInstance::~SingleInstance() {
    m_server.close();
    if (m_lock >= 0) ::close(m_lock);  // releases the lock
}

bool SingleInstance::askTheOtherCopy() {
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (!probe.waitForConnected(kConnectTimeoutMs)) return false;
    probe.write(kRaiseRequest);
    probe.waitForBytesWritten(kConnectTimeoutMs);
    probe.disconnectFromServer();
    return true;
}

bool SingleInstance::anotherCopyRunning() {
    // The program folder may not exist yet at the very first start.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(m_lockPath).parent_path(), error);
    m_lock = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_lock >= 0 && ::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_lock);
        m_lock = -1;
        // The copy that holds the lock may still be starting: give it a moment to listen.
        for (int attempt = 0; attempt < kStartAttempts && !askTheOtherCopy(); ++attempt)
            QThread::msleep(kStartWaitMs);
        return true;
    }
    // This copy stays. A socket file left by a crashed copy may still be there.
    QLocalServer::removeServer(m_name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_name))
        qWarning("cantabox: later copies cannot reach this one: %s",
                 qPrintable(m_server.errorString()));
    return false;
}

}  // namespace cb
