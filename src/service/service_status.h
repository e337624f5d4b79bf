#pragma once
// What the service's status file said at start-up, and the start message.

#include <string>

#include "settings/options.h"

namespace cb {

struct StartMessage {
    std::string text;  // the chosen alternative without its "{link}", plus any update notice
    std::string link;
    bool show = false;
};

class ServiceStatus {
public:
    // The whole status reply; empty when the service gave none.
    void setStatusText(std::string text) { m_statusText = std::move(text); }
    const std::string& statusText() const { return m_statusText; }
    void setUpdateNotice(std::string notice) { m_updateNotice = std::move(notice); }
    const std::string& updateNotice() const { return m_updateNotice; }

    // The "msg[" field of the status text.
    std::string messageField() const;
    // The stop check: the status text holds "desist" in exactly that case.
    bool desist() const;

    // Counts MsgCount, adopts a message from the service, picks one alternative
    // with `random` in [0, 1) and decides whether it is shown.
    StartMessage chooseStartMessage(Options& options, double random) const;

private:
    std::string m_statusText;
    std::string m_updateNotice;
};

}  // namespace cb
