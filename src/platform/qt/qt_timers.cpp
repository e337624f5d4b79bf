#include "platform/qt/qt_timers.h"

namespace cb {

QtTimers::QtTimers(QObject* parent) : QObject(parent) {
    // The karaoke clock wakes at a line's due time: a coarse timer may be 5 % late.
    m_timers[static_cast<std::size_t>(TimerId::Timer3)].setTimerType(Qt::PreciseTimer);
    for (int i = 0; i < kTimerCount; ++i) {
        connect(&m_timers[i], &QTimer::timeout, this, [this, i] {
            if (m_handler) m_handler(static_cast<TimerId>(i));
        });
    }
}

void QtTimers::start(TimerId id, int intervalMs) {
    m_timers[static_cast<std::size_t>(id)].start(intervalMs);
}

void QtTimers::stop(TimerId id) { m_timers[static_cast<std::size_t>(id)].stop(); }

bool QtTimers::isRunning(TimerId id) const {
    return m_timers[static_cast<std::size_t>(id)].isActive();
}

}  // namespace cb
