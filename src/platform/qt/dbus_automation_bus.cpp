/*
 * Publishes the automation interface on a D-Bus connection: the application object, plus one
 * object per lyrics request under the application path's Requests branch. Requests are created
 * through the core's AutomationCalls, their clients' names are remembered, and when such a name
 * leaves the bus its requests are removed. The send methods emit signals, targeted at one client
 * for a request's status and lyrics or broadcast for line and lyrics changes. publish must come
 * first; withdraw, also run by the destructor, undoes it, and while m_calls is null every method
 * does nothing.
 */
#include "platform/qt/dbus_automation_bus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include "application_adaptor.h"
#include "lyrics_request_adaptor.h"
#include "platform/qt/dbus_application.h"
#include "platform/qt/dbus_lyrics_request.h"

namespace cb {

namespace {

QString text(const char* ascii) { return QString::fromLatin1(ascii); }

}  // namespace

DBusAutomationBus::DBusAutomationBus(QDBusConnection connection, QObject* parent)
    : QObject(parent), m_connection(std::move(connection)) {}

DBusAutomationBus::~DBusAutomationBus() { withdraw(); }

QString DBusAutomationBus::requestPath(RequestId request) {
    // Request 7 becomes the application path followed by /Requests/7.
    return text(kApplicationPath) + QStringLiteral("/Requests/") + QString::number(request);
}

bool DBusAutomationBus::publish(AutomationCalls& calls) {
    // A second publish, or one on a connection that is not connected, is refused.
    if (m_calls || !m_connection.isConnected()) return false;
    m_application = new DBusApplication(*this, this);
    new ApplicationAdaptor(m_application);
    // Clients are watched from before the first can make a request, so none
    // leaves unnoticed.
    m_connection.connect(QStringLiteral("org.freedesktop.DBus"),
                         QStringLiteral("/org/freedesktop/DBus"),
                         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"),
                         this, SLOT(onNameOwnerChanged(QString, QString, QString)));
    // Set before registration so the exported objects can answer as soon as they are registered.
    m_calls = &calls;
    if (!m_connection.registerObject(text(kApplicationPath), m_application,
                                     QDBusConnection::ExportAdaptors) ||
        !m_connection.registerService(text(kAutomationService))) {
        withdraw();
        return false;
    }
    // Set only once the name is taken, so a failed publish never releases a name it did not get.
    m_ownsName = true;
    return true;
}

void DBusAutomationBus::withdraw() {
    if (!m_application) return;
    // Cleared first so request creation and every signal stop while the rest is taken down.
    m_calls = nullptr;
    if (m_ownsName) m_connection.unregisterService(text(kAutomationService));
    m_ownsName = false;
    m_connection.disconnect(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
        SLOT(onNameOwnerChanged(QString, QString, QString)));
    while (!m_requests.empty()) removeRequest(m_requests.begin()->first);
    m_clients.clear();
    m_connection.unregisterObject(text(kApplicationPath));
    // A call being answered may still be on the stack.
    m_application->deleteLater();
    m_application = nullptr;
}

QString DBusAutomationBus::createRequest(const QString& client) {
    if (!m_calls) return {};
    const std::optional<RequestId> id = m_calls->createRequest(client.toStdString());
    if (!id) return {};
    // The bus object owns the request object, and it enters the map before registration so a
    // failed registration is cleaned up by removeRequest.
    auto* object = new DBusLyricsRequest(*m_calls, *id, this);
    new LyricsRequestAdaptor(object);
    QString path = requestPath(*id);
    m_requests.emplace(*id, object);
    // A client is remembered once however many requests it holds.
    m_clients.insert(client);
    if (!m_connection.registerObject(path, object, QDBusConnection::ExportAdaptors)) {
        removeRequest(*id);
        return {};
    }
    return path;
}

void DBusAutomationBus::removeRequest(RequestId request) {
    auto found = m_requests.find(request);
    if (found == m_requests.end()) return;
    m_connection.unregisterObject(requestPath(request));
    // Deleted later, since a call on this object may still be running.
    found->second->deleteLater();
    m_requests.erase(found);
}

void DBusAutomationBus::onNameOwnerChanged(const QString& name, const QString&,
                                           const QString& newOwner) {
    // An empty new owner means the name left the bus; names that never made a request, or were
    // already handled, fail the remove and are ignored.
    if (!newOwner.isEmpty() || !m_clients.remove(name) || !m_calls) return;
    // The core returns which requests belonged to the departed client.
    for (RequestId request : m_calls->clientLeft(name.toStdString())) removeRequest(request);
}

void DBusAutomationBus::sendLyricsStatus(const std::string& client, RequestId request, int status) {
    if (!m_calls) return;
    // A targeted signal goes only to the request's client, not to every listener.
    QDBusMessage signal =
        QDBusMessage::createTargetedSignal(QString::fromStdString(client), requestPath(request),
                                           text(kRequestInterface), QStringLiteral("LyricsStatus"));
    signal << status;
    m_connection.send(signal);
}

void DBusAutomationBus::sendLyricsReceived(const std::string& client, RequestId request,
                                           const std::string& lyrics, bool trustedSource) {
    if (!m_calls) return;
    QDBusMessage signal = QDBusMessage::createTargetedSignal(
        QString::fromStdString(client), requestPath(request), text(kRequestInterface),
        QStringLiteral("LyricsReceived"));
    signal << QString::fromStdString(lyrics) << trustedSource;
    m_connection.send(signal);
}

void DBusAutomationBus::sendLineChanged(const std::string& line, int index) {
    if (!m_calls) return;
    // Broadcast from the application object to every listener.
    QDBusMessage signal = QDBusMessage::createSignal(
        text(kApplicationPath), text(kApplicationInterface), QStringLiteral("LineChanged"));
    signal << QString::fromStdString(line) << index;
    m_connection.send(signal);
}

void DBusAutomationBus::sendLyricsChanged(const std::string& artist, const std::string& song,
                                          const std::string& lyrics, const std::string& source) {
    if (!m_calls) return;
    QDBusMessage signal = QDBusMessage::createSignal(
        text(kApplicationPath), text(kApplicationInterface), QStringLiteral("LyricsChanged"));
    signal << QString::fromStdString(artist) << QString::fromStdString(song)
           << QString::fromStdString(lyrics) << QString::fromStdString(source);
    m_connection.send(signal);
}

}  // namespace cb
