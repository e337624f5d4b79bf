#pragma once
// A program that drives Cantabox's automation interface, for the tests: a
// connection of its own to the test's bus (so it has its own unique name and
// can leave the bus), the proxies generated from the interface XML, and a
// log of the signals it receives. Every call is asynchronous and waited for
// with the event loop running, so the Cantabox it talks to may live in the
// same process.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "application_proxy.h"
#include "lyrics_request_proxy.h"

namespace cb::test {

inline const QString kService = QStringLiteral("org.cantabox.Cantabox");
inline const QString kApplicationObject = QStringLiteral("/org/cantabox/Cantabox");
inline const QString kRequestInterfaceName = QStringLiteral("org.cantabox.Cantabox.LyricsRequest");
// The client identifier Cantabox accepts unless the settings say otherwise.
inline const QString kClientId = QStringLiteral("{7C1B3E52-9A4D-4F6E-8B21-3D5A9C0E4F17}");
constexpr int kCallWaitMs = 20000;

// How a call ended: "" when it succeeded, else the error name and message.
inline std::string outcome(const QDBusPendingCall& call) {
    QDBusPendingCall copy = call;
    (void)QTest::qWaitFor([&] { return copy.isFinished(); }, kCallWaitMs);
    if (!copy.isFinished()) return "no answer";
    // Signals sent before the reply are delivered through the event loop.
    QCoreApplication::processEvents();
    if (!copy.isError()) return "";
    return copy.error().name().toStdString() + ": " + copy.error().message().toStdString();
}

// A connection name no other connection of this process had: a name in use
// gives back that connection, even one to a bus of an earlier test.
inline QString freshConnectionName() {
    static int made = 0;
    return QStringLiteral("cantabox-automation-test-%1").arg(++made);
}

class AutomationClient {
    // First: the proxies below are made on it.
    QString m_name;
    QDBusConnection m_connection;

public:
    explicit AutomationClient(const QString& busAddress)
        : m_name(freshConnectionName()),
          m_connection(QDBusConnection::connectToBus(busAddress, m_name)),
          application(std::make_unique<OrgCantaboxCantaboxApplicationInterface>(
              kService, kApplicationObject, m_connection)) {
        QObject::connect(application.get(), &OrgCantaboxCantaboxApplicationInterface::LyricsChanged,
                         [this](const QString& artist, const QString& song, const QString& text,
                                const QString& source) {
                             broadcasts.push_back("lyrics of " + artist.toStdString() + " - " +
                                                  song.toStdString() + ": \"" + text.toStdString() +
                                                  "\" from " + source.toStdString());
                         });
        QObject::connect(
            application.get(), &OrgCantaboxCantaboxApplicationInterface::LineChanged,
            [this](const QString& text, int index) {
                broadcasts.push_back("line " + std::to_string(index) + ": " + text.toStdString());
            });
    }
    ~AutomationClient() { leave(); }
    AutomationClient(const AutomationClient&) = delete;
    AutomationClient& operator=(const AutomationClient&) = delete;

    bool connected() const { return m_connection.isConnected(); }
    QString uniqueName() const { return m_connection.baseService(); }

    // Makes a request object of this client's own and listens to it; the
    // outcome of CreateRequest.
    std::string makeRequest() {
        QDBusPendingReply<QDBusObjectPath> reply = application->CreateRequest();
        const std::string result = outcome(reply);
        if (!result.empty()) return result;
        path = reply.value().path();
        request = std::make_unique<OrgCantaboxCantaboxLyricsRequestInterface>(kService, path,
                                                                              m_connection);
        QObject::connect(
            request.get(), &OrgCantaboxCantaboxLyricsRequestInterface::LyricsStatus,
            [this](int status) { heard.push_back("status " + std::to_string(status)); });
        QObject::connect(request.get(), &OrgCantaboxCantaboxLyricsRequestInterface::LyricsReceived,
                         [this](const QString& text, bool trusted) {
                             heard.push_back("received \"" + text.toStdString() + "\" " +
                                             (trusted ? "trusted" : "untrusted"));
                         });
        return result;
    }
    // A property of the request object, set or read through the properties
    // interface without blocking.
    std::string set(const QString& property, const QVariant& value) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            kService, path, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Set"));
        call << kRequestInterfaceName << property << QVariant::fromValue(QDBusVariant(value));
        return outcome(m_connection.asyncCall(call));
    }
    QVariant get(const QString& property) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            kService, path, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        call << kRequestInterfaceName << property;
        QDBusPendingReply<QDBusVariant> reply = m_connection.asyncCall(call);
        if (!outcome(reply).empty()) return {};
        return reply.value().variant();
    }
    // Registered, with artist and song set: ready for FindLyrics.
    std::string ready(const QString& artist, const QString& song) {
        std::string result = makeRequest();
        if (result.empty()) result = outcome(request->RegisterClient(kClientId));
        if (result.empty()) result = set(QStringLiteral("ArtistName"), artist);
        if (result.empty()) result = set(QStringLiteral("SongName"), song);
        return result;
    }
    // Waits until this client has heard `count` notices in all.
    bool hears(std::size_t count, int timeoutMs = kCallWaitMs) {
        (void)QTest::qWaitFor([&] { return heard.size() >= count; }, timeoutMs);
        return heard.size() >= count;
    }
    // Leaves the bus as a closing program does: the connection closes once
    // its last handle is gone.
    void leave() {
        request.reset();
        application.reset();
        m_connection = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(m_name);
    }

    std::unique_ptr<OrgCantaboxCantaboxApplicationInterface> application;
    std::unique_ptr<OrgCantaboxCantaboxLyricsRequestInterface> request;
    QString path;
    std::vector<std::string> heard;       // the request's notices, in order
    std::vector<std::string> broadcasts;  // the application's signals, in order
};

// `gdbus` against the test's bus; the event loop runs while it works.
struct GdbusRun {
    int exitCode = -1;
    std::string out, err;
};

inline GdbusRun gdbus(const QString& busAddress, const QStringList& arguments) {
    QProcess process;
    process.start(
        QStringLiteral("gdbus"),
        QStringList{arguments.first(), QStringLiteral("--address"), busAddress} + arguments.mid(1));
    GdbusRun run;
    if (!process.waitForStarted(5000)) return run;
    (void)QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kCallWaitMs);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// `gdbus call` of a method on one of Cantabox's objects.
inline GdbusRun gdbusCall(const QString& busAddress, const QString& object, const QString& method,
                          const QStringList& arguments = {}) {
    return gdbus(busAddress, QStringList{QStringLiteral("call"), QStringLiteral("--dest"), kService,
                                         QStringLiteral("--object-path"), object,
                                         QStringLiteral("--method"), method} +
                                 arguments);
}

// `gdbus monitor` on Cantabox's application object (or on all its objects),
// ready once it watches.
class GdbusMonitor {
public:
    explicit GdbusMonitor(const QString& busAddress, bool everyObject = false) {
        QStringList arguments{QStringLiteral("monitor"), QStringLiteral("--address"), busAddress,
                              QStringLiteral("--dest"), kService};
        if (!everyObject) arguments << QStringLiteral("--object-path") << kApplicationObject;
        m_process.start(QStringLiteral("gdbus"), arguments);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine())
                lines.push_back(m_process.readLine().trimmed().toStdString());
        });
    }
    ~GdbusMonitor() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    GdbusMonitor(const GdbusMonitor&) = delete;
    GdbusMonitor& operator=(const GdbusMonitor&) = delete;

    // Its signal subscription stands once it has found Cantabox's owner.
    bool watching(int timeoutMs = kCallWaitMs) { return waitFor("is owned by", timeoutMs); }
    // Waits for a line holding `text`.
    bool waitFor(const std::string& text, int timeoutMs = kCallWaitMs) {
        auto seen = [&] {
            for (const std::string& line : lines)
                if (line.find(text) != std::string::npos) return true;
            return false;
        };
        (void)QTest::qWaitFor(seen, timeoutMs);
        return seen();
    }
    // The signals seen, without the object's path.
    std::vector<std::string> signalLines() const {
        std::vector<std::string> seen;
        for (const std::string& line : lines)
            if (line.rfind(kApplicationObject.toStdString() + ": ", 0) == 0)
                seen.push_back(line.substr(kApplicationObject.size() + 2));
        return seen;
    }

    std::vector<std::string> lines;

private:
    QProcess m_process;
};

}  // namespace cb::test
