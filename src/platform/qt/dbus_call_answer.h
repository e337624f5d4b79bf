#pragma once
// The answer of a call from the desktop bus: sent before whatever the call
// goes on to do, so a caller never waits for a question the user has yet to
// answer.

#include <QDBusContext>
#include <QString>

#include "platform/automation_bus.h"

namespace cb {

// The bus error name of a refusal ("" for None).
QString dbusErrorName(CallError error);

// Replies to the call `context` is handling (when there is one), then runs
// the answer's `then`.
void answerCall(const QDBusContext& context, const CallAnswer& answer);

}  // namespace cb
