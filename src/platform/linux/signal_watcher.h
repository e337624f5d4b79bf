#pragma once
// SIGTERM and SIGINT as events of the Qt event loop: the handler only writes
// the signal's number into a socket pair, and the loop reads it, so the
// program ends through its own close request and saves as usual.

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace cb {

class SignalWatcher final : public QObject {
public:
    // One watcher per process: a later one takes the signals over.
    explicit SignalWatcher(std::function<void(int signal)> onSignal);
    ~SignalWatcher() override;
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

private:
    std::function<void(int)> m_onSignal;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace cb
