/*
 * Answers the two methods of the exported application object by passing them to the automation bus
 * and the core calls it holds.
 */
#include "platform/qt/dbus_application.h"

#include <QDBusMessage>

#include "platform/qt/dbus_automation_bus.h"
#include "platform/qt/dbus_call_answer.h"

namespace cb {

DBusApplication::DBusApplication(DBusAutomationBus& bus, QObject* parent)
    : QObject(parent), m_bus(bus) {}

QDBusObjectPath DBusApplication::CreateRequest() {
    // The caller's unique bus name identifies the client; a local call has none.
    const QString client = calledFromDBus() ? message().service() : QString();
    const QString path = m_bus.createRequest(client);
    if (path.isEmpty()) {
        sendErrorReply(dbusErrorName(CallError::LimitsExceeded),
                       QStringLiteral("this client holds as many request objects as it may"));
        // After sendErrorReply, Qt discards this return value.
        return {};
    }
    return QDBusObjectPath(path);
}

void DBusApplication::Execute(const QString& command) {
    AutomationCalls* calls = m_bus.calls();
    if (!calls) return;
    answerCall(*this, calls->execute(command.toStdString()));
}

}  // namespace cb
