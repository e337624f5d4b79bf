#include "platform/qt/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <filesystem>

namespace cb {

namespace {
constexpr int kConnectTimeoutMs = 1000;
constexpr int kStartAttempts = 20;
constexpr int kStartWaitMs = 100;
// The running copy may itself still be starting before it reads the command.
constexpr int kAnswerTimeoutMs = 20000;
const char kRaiseRequest[] = "raise\n";
const char kCommandRequest[] = "command ";
constexpr qsizetype kCommandRequestLength = sizeof kCommandRequest - 1;
constexpr qsizetype kRequestLineCap = 64;
}  // namespace

SingleInstance::SingleInstance(const QString& serverName, std::string lockPath, QObject* parent)
    : QObject(parent), m_name(serverName), m_lockPath(std::move(lockPath)) {
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, this, [this, peer] {
                m_buffers.remove(peer);
                peer->deleteLater();
            });
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] { readRequests(peer); });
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

// A later copy's requests: "raise\n", or "command <length>\n" and that many
// bytes, answered with "ok\n" or "error <why>\n".
void SingleInstance::readRequests(QLocalSocket* peer) {
    const QPointer<QLocalSocket> alive(peer);
    m_buffers[peer] += peer->readAll();
    // Looked up afresh each round: what a command goes on to do may run a
    // dialog, and other copies' requests may arrive meanwhile.
    while (alive && m_buffers.contains(peer) && !m_buffers[peer].isEmpty()) {
        QByteArray& buffer = m_buffers[peer];
        const qsizetype end = buffer.indexOf('\n');
        if (end < 0) {
            if (buffer.size() > kRequestLineCap) peer->abort();
            return;
        }
        const QByteArray line = buffer.left(end);
        if (line == "raise") {
            buffer.remove(0, end + 1);
            if (m_onActivate) m_onActivate();
            continue;
        }
        bool numeric = false;
        const qsizetype length = line.startsWith(kCommandRequest)
                                     ? line.mid(kCommandRequestLength).toLongLong(&numeric)
                                     : -1;
        if (!numeric || length < 0 || length > kRequestCap) {
            peer->abort();
            return;
        }
        if (buffer.size() - end - 1 < length) return;  // the rest is still on its way
        const std::string command = buffer.mid(end + 1, length).toStdString();
        buffer.remove(0, end + 1 + length);
        CallAnswer answer{CallError::Busy, "this copy takes no commands", {}};
        if (m_onCommand) answer = m_onCommand(command);
        QByteArray reply = "ok\n";
        if (answer.error != CallError::None)
            reply = "error " + QByteArray::fromStdString(answer.message).replace('\n', ' ') + "\n";
        peer->write(reply);
        peer->flush();
        if (answer.then) answer.then();
    }
}

bool SingleInstance::askTheOtherCopy() {
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (!probe.waitForConnected(kConnectTimeoutMs)) return false;
    if (!m_command) {
        probe.write(kRaiseRequest);
        probe.waitForBytesWritten(kConnectTimeoutMs);
        probe.disconnectFromServer();
        return true;
    }
    const QByteArray command = QByteArray::fromStdString(*m_command);
    probe.write(kCommandRequest + QByteArray::number(command.size()) + "\n" + command);
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    while (probe.bytesToWrite() > 0 && !deadline.hasExpired())
        if (!probe.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) break;
    while (!probe.canReadLine() && !deadline.hasExpired())
        if (!probe.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) break;
    if (probe.canReadLine()) {
        const QByteArray line = probe.readLine().trimmed();
        m_answer = line == "ok" ? std::string() : line.mid(6).toStdString();
    }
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
