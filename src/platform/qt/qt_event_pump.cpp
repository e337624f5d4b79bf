/*
 * Lets Qt handle pending events for up to 20 ms per call.
 */
#include "platform/qt/qt_event_pump.h"

#include <QCoreApplication>

namespace cb {

void QtEventPump::processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); }

}  // namespace cb
