#pragma once
// `cantabox-service` as its own process on a free loopback port with a
// throwaway data folder, for the tests of the program beside the service.

#include <QByteArray>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <string>

namespace cb::test {

inline constexpr int kStartWaitMs = 10000;

inline quint16 freeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

// `cantabox-service` on its own data folder; admin commands work on the same
// folder while it runs, and it reads their changes every second.
class ServiceProcess {
public:
    explicit ServiceProcess(std::string dataFolder) : m_data(std::move(dataFolder)) {}
    ~ServiceProcess() { stop(); }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    bool start() {
        m_port = freeLoopbackPort();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(
            QStringLiteral(CANTABOX_SERVICE_EXECUTABLE),
            {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(m_port),
             QStringLiteral("--data-dir"), QString::fromStdString(m_data),
             QStringLiteral("--refresh"), QStringLiteral("1"), QStringLiteral("--quiet")});
        if (!m_process.waitForStarted(kStartWaitMs)) return false;
        return QTest::qWaitFor(
            [this] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, m_port);
                return probe.waitForConnected(100);
            },
            kStartWaitMs);
    }
    void stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) m_process.kill();
        m_process.waitForFinished(5000);
    }
    // An admin command on the service's data; its output.
    std::string admin(const QStringList& command) const {
        QProcess admin;
        admin.setProcessChannelMode(QProcess::MergedChannels);
        admin.start(QStringLiteral(CANTABOX_SERVICE_EXECUTABLE),
                    QStringList{QStringLiteral("--data-dir"), QString::fromStdString(m_data),
                                QStringLiteral("admin")} +
                        command);
        admin.waitForFinished(kStartWaitMs);
        return admin.readAll().toStdString();
    }
    // An admin command that reads a line (a password) from its standard input.
    std::string admin(const QStringList& command, const std::string& input) const {
        QProcess admin;
        admin.setProcessChannelMode(QProcess::MergedChannels);
        admin.start(QStringLiteral(CANTABOX_SERVICE_EXECUTABLE),
                    QStringList{QStringLiteral("--data-dir"), QString::fromStdString(m_data),
                                QStringLiteral("admin")} +
                        command);
        admin.write(QByteArray::fromStdString(input));
        admin.closeWriteChannel();
        admin.waitForFinished(kStartWaitMs);
        return admin.readAll().toStdString();
    }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    std::string m_data;
    quint16 m_port = 0;
    QProcess m_process;
};

}  // namespace cb::test
