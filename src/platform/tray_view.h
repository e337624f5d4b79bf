#pragma once
// The notification-area icon.

namespace cb {

class TrayView {
public:
    virtual ~TrayView() = default;
    virtual bool trayAvailable() const = 0;
    // Icon on or off; the task-bar entry follows.
    virtual void setTrayIcon(bool on) = 0;
    virtual void showTrayMenu() = 0;
};

}  // namespace cb
