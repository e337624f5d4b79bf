#pragma once
// The event-driven TCP client of the page downloader: one connection at a time,
// plain or TLS. Events come from the event loop, never from inside connect(),
// send() or close(), so a listener may call back into the socket freely.

#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

class SocketListener {
public:
    virtual ~SocketListener() = default;
    virtual void onConnected() = 0;
    // Every byte that has arrived since the last call, in order.
    virtual void onDataArrived(std::string_view bytes) = 0;
    // The server closed the connection; data sent before it came first.
    virtual void onClosed() = 0;
    // The connection failed or broke (refused, unknown host, TLS failure...).
    // No onClosed follows.
    virtual void onError(int number, const std::string& description) = 0;
};

class Socket {
public:
    virtual ~Socket() = default;
    // Receives the events of every later connection; nullptr mutes them.
    virtual void setListener(SocketListener* listener) = 0;
    // Drops any current connection (without events) and connects from any free
    // local port; with `tls` the connection is encrypted and the server's
    // certificate checked against `host`.
    virtual void connect(const std::string& host, std::uint16_t port, bool tls) = 0;
    // Encrypts the current plain connection (a tunnel a proxy opened after
    // CONNECT), checking the server's certificate against `host`; onConnected
    // follows once it is encrypted, or onError.
    virtual void startTls(const std::string& host) = 0;
    // Queues bytes for the current connection; ignored when there is none.
    virtual void send(std::string_view bytes) = 0;
    // Drops the current connection. No event of it arrives afterwards.
    virtual void close() = 0;
};

}  // namespace cb
