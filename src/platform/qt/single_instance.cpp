#include "platform/qt/single_instance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QLocalSocket>

namespace cb {

namespace {
constexpr int kConnectTimeoutMs = 1000;
const char kRaiseRequest[] = "raise\n";
}  // namespace

SingleInstance::SingleInstance(const QString& serverName, QObject* parent)
    : QObject(parent), m_name(serverName) {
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

bool SingleInstance::anotherCopyRunning() {
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(kConnectTimeoutMs)) {
        probe.write(kRaiseRequest);
        probe.waitForBytesWritten(kConnectTimeoutMs);
        probe.disconnectFromServer();
        return true;
    }
    // Nobody answers: a socket file left by a crashed copy may still be there.
    QLocalServer::removeServer(m_name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.listen(m_name);
    return false;
}

}  // namespace cb
