/*
 * Shows status-line text and timed pop-up notices through the main window view. Say sets the
 * lasting status text, and SayTemp shows text for two seconds while keeping it. PopUp styles a
 * notice by its kind, and Timer2 hides it when that kind's time runs out.
 */
#include "app/notices.h"

#include "base/strings.h"

namespace cb {

namespace {
constexpr int kStatusTimerMs = 2000;
}

// Kinds compare ignoring case, so "E" gets the same style as "e"; an unknown kind, the empty
// string included, keeps the default PopupStyle.
PopupStyle popupStyleFor(const std::string& kind) {
    PopupStyle style;
    std::string k = toLower(kind);
    if (k == "e") {
        style.colour = 0x7C79FD;
        style.timeMs = 4500;
    } else if (k == "i") {
        style.colour = 0xC0FFC0;
        style.timeMs = 3000;
    } else if (k == "d") {
        style.colour = 0xCCFFFF;
        style.timeMs = 35000;
    } else if (k == "k") {
        style.colour = 0xFF9900;
        style.timeMs = 4000;
        style.linkOpaque = true;
        style.linkColour = 0xC0E0FF;
    } else if (k == "dic") {
        style.colour = 0x58ABE9;
        style.timeMs = 6000;
        style.pointSize = 7.5;
    }
    return style;
}

Notices::Notices(MainWindowView& view, Timers& timers, const Options& options)
    : m_view(view), m_timers(timers), m_options(options) {}

void Notices::Say(const std::string& text) {
    m_view.setStatusText(StatusPanel::Status, text);
    m_view.setStatusToolTip(StatusPanel::Status, "");
    m_statusText = text;
}

// m_statusText is left unchanged here, so onStatusTimer puts back the text of the last Say once
// the two seconds end.
void Notices::SayTemp(const std::string& text) {
    m_view.setStatusText(StatusPanel::Status, text);
    m_timers.stop(TimerId::timStatusbar);
    m_timers.start(TimerId::timStatusbar, kStatusTimerMs);
}

void Notices::PopUp(const std::string& text, const std::string& link, const std::string& kind) {
    if (!m_options.ShowPopups) return;
    if (equalsNoCase(kind, "i") && m_stopCheck) m_stopCheck();
    // An empty link keeps the earlier link in popupLink.
    if (!link.empty()) m_popupLink = link;
    PopupStyle style = popupStyleFor(kind);
    m_view.showPopup(text, link, style);
    // A new notice replaces the shown one and restarts its time.
    m_timers.stop(TimerId::Timer2);
    m_timers.start(TimerId::Timer2, style.timeMs);
}

void Notices::KillSplash() {
    m_timers.stop(TimerId::Timer2);
    m_view.hidePopup();
}

void Notices::onPopupTimer() { KillSplash(); }

void Notices::onStatusTimer() {
    m_timers.stop(TimerId::timStatusbar);
    Say(m_statusText);
    m_view.setStatusPicture(StatusPanel::Status, "");
}

}  // namespace cb
