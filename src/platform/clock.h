#pragma once

#include <chrono>

namespace cb {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since local midnight, with fractions (the timer clock).
    virtual double secondsOfDay() const = 0;
    virtual std::chrono::system_clock::time_point now() const = 0;
    // Seconds from an arbitrary start that never jumps (not at midnight, not
    // when the wall clock is set): the karaoke clock runs on it.
    virtual double steadySeconds() const = 0;
    // A random number in [0, 1).
    virtual double random() = 0;
};

}  // namespace cb
