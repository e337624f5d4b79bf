#pragma once

namespace cb {

// The main window's timers.
enum class TimerId {
    Timer1,           // poll loop
    Timer2,           // hides the pop-up
    Timer3,           // karaoke clock
    timHide,          // hides the bars in compact mode
    timSave,          // autosave of edited lyrics
    timRadio,         // radio now-playing feed
    timMilkdrop,      // delayed visualiser push
    timStatusbar,     // ends a temporary status text
    timStatusBarDbl,  // single-click delay of the karaoke panel
    timCacheScan,     // the next slice of a cache scan (interval 0: when idle)
};
inline constexpr int kTimerCount = 10;

// Start/stop named timers; the adapter calls the owner's onTimer(id) on expiry.
class Timers {
public:
    virtual ~Timers() = default;
    virtual void start(TimerId id, int intervalMs) = 0;
    virtual void stop(TimerId id) = 0;
    virtual bool isRunning(TimerId id) const = 0;
};

}  // namespace cb
