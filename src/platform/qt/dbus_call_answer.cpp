/*
 * Turns a CallAnswer from the program's automation calls into a bus reply, then runs its
 * follow-up. The reply is plain when the error is None; otherwise it is an error reply named by
 * dbusErrorName and carrying the answer's message as its text.
 */
#include "platform/qt/dbus_call_answer.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace cb {

// Names under org.freedesktop.DBus.Error are the standard bus errors; the others belong to the
// program's own namespace.
QString dbusErrorName(CallError error) {
    switch (error) {
        case CallError::None:
            return {};
        case CallError::InvalidCall:
            return QStringLiteral("org.cantabox.Cantabox.Error.InvalidCall");
        case CallError::UnknownClient:
            return QStringLiteral("org.cantabox.Cantabox.Error.UnknownClient");
        case CallError::InvalidArgs:
            return QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
        case CallError::LimitsExceeded:
            return QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded");
        case CallError::NoMoreResults:
            return QStringLiteral("org.cantabox.Cantabox.Error.NoMoreResults");
        case CallError::Busy:
            return QStringLiteral("org.cantabox.Cantabox.Error.Busy");
        case CallError::UnknownObject:
            return QStringLiteral("org.freedesktop.DBus.Error.UnknownObject");
    }
    // Reached only for a value outside the listed enumerators, so an error reply is never sent
    // with an empty name.
    return QStringLiteral("org.freedesktop.DBus.Error.Failed");
}

void answerCall(const QDBusContext& context, const CallAnswer& answer) {
    if (context.calledFromDBus()) {
        const QDBusMessage& call = context.message();
        // Marking the reply delayed stops QtDBus from sending its own automatic reply when the
        // slot returns, so the one sent here is the only reply.
        context.setDelayedReply(true);
        context.connection().send(
            answer.error == CallError::None
                ? call.createReply()
                : call.createErrorReply(dbusErrorName(answer.error),
                                        QString::fromStdString(answer.message)));
    }
    // Runs whether or not a bus call is being handled, and only after the reply has been handed to
    // the connection.
    if (answer.then) answer.then();
}

}  // namespace cb
