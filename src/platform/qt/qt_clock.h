/*
 * The Clock interface served by Qt and std::chrono; only random() is non-const.
 */
#pragma once

#include "platform/clock.h"

namespace cb {

class QtClock final : public Clock {
public:
    double secondsOfDay() const override;
    std::chrono::system_clock::time_point now() const override;
    double steadySeconds() const override;
    double random() override;
};

}  // namespace cb
