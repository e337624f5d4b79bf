/*
 * Answers the Clock queries from Qt's local time, std::chrono's clocks and Qt's global random
 * generator.
 */
#include "platform/qt/qt_clock.h"

#include <QRandomGenerator>
#include <QTime>

namespace cb {

// Milliseconds since local midnight over 1000, so 13:00:00.500 gives 46800.5.
double QtClock::secondsOfDay() const {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

std::chrono::system_clock::time_point QtClock::now() const {
    return std::chrono::system_clock::now();
}

double QtClock::steadySeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double QtClock::random() { return QRandomGenerator::global()->generateDouble(); }

}  // namespace cb
