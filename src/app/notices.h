#pragma once
// The status line and the pop-up notice strip.

#include <functional>
#include <string>

#include "platform/main_window_view.h"
#include "platform/timers.h"
#include "settings/options.h"

namespace cb {

// Colour, time and extras of a pop-up kind ("e", "i", "d", "k", "dic", other).
PopupStyle popupStyleFor(const std::string& kind);

class Notices {
public:
    Notices(MainWindowView& view, Timers& timers, const Options& options);

    // Runs before every notice of kind "i" (the service's stop check).
    void setStopCheck(std::function<void()> check) { m_stopCheck = std::move(check); }

    void Say(const std::string& text);
    void SayTemp(const std::string& text);
    void PopUp(const std::string& text, const std::string& link, const std::string& kind);
    void KillSplash();

    // Timer expiries.
    void onPopupTimer();
    void onStatusTimer();

    const std::string& statusText() const { return m_statusText; }
    const std::string& popupLink() const { return m_popupLink; }

private:
    MainWindowView& m_view;
    Timers& m_timers;
    const Options& m_options;
    std::function<void()> m_stopCheck;
    std::string m_statusText;
    std::string m_popupLink;
};

}  // namespace cb
