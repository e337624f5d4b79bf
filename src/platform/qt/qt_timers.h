/*
 * Timers over a fixed array of QTimers, one per TimerId and indexed by it; each expiry goes to a
 * single handler along with its id.
 */
#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <functional>

#include "platform/timers.h"

namespace cb {

class QtTimers final : public QObject, public Timers {
    Q_OBJECT
public:
    explicit QtTimers(QObject* parent = nullptr);
    // Receives every expiry.
    void setHandler(std::function<void(TimerId)> handler) { m_handler = std::move(handler); }

    void start(TimerId id, int intervalMs) override;
    void stop(TimerId id) override;
    bool isRunning(TimerId id) const override;

private:
    std::array<QTimer, kTimerCount> m_timers;
    // Empty until setHandler() is called; expiries before then are dropped.
    std::function<void(TimerId)> m_handler;
};

}  // namespace cb
