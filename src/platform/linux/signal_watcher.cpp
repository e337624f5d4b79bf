/*
 * Turns SIGTERM and SIGINT into calls of a function on the Qt event loop: the handler only writes
 * the signal number as one byte into a process-wide socket pair, and a socket notifier on the read
 * end drains those bytes and passes each number on.
 */
#include "platform/linux/signal_watcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace cb {

namespace {

// Written by the handler, read by the event loop.
int g_pipe[2] = {-1, -1};

void onSignal(int number) {
    // errno is saved and restored because write may change it while the interrupted code still
    // reads it.
    const int saved = errno;
    const char byte = static_cast<char>(number);
    // Async-signal-safe; a full pipe only drops a repeat of the same request.
    [[maybe_unused]] ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

SignalWatcher::SignalWatcher(std::function<void(int)> onSignalFn)
    : m_onSignal(std::move(onSignalFn)) {
    // The pair is made once per process; a later watcher reuses it and installs its own notifier
    // and handler.
    if (g_pipe[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // The non-blocking read drains every queued number in one activation, and the unsigned
        // char cast keeps numbers above 127 positive.
        while (::read(g_pipe[0], &byte, 1) == 1)
            if (m_onSignal) m_onSignal(static_cast<unsigned char>(byte));
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT}) ::sigaction(number, &action, nullptr);
}

SignalWatcher::~SignalWatcher() {
    // With the default actions back, a later SIGTERM or SIGINT ends the process directly.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGTERM, SIGINT}) ::sigaction(number, &action, nullptr);
}

}  // namespace cb
