#pragma once
// The service on HTTP (cpp-httplib): a pool of request threads, capped
// request sizes, a wide listen queue and one log line per request.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/community_service.h"

namespace cb {

struct HttpServerOptions {
    std::string host = "127.0.0.1";
    int port = 8642;  // 0 picks a free one
    std::size_t threads = 64;
    // Largest request body taken; the biggest lyrics fit many times over.
    std::size_t maxBodyBytes = 1 << 20;
    bool logRequests = true;
    // Reverse proxies in front (their addresses): a request through one of
    // them comes from the client its X-Forwarded-For names.
    std::vector<std::string> trustedProxies;
};

// The log line's path: no query, no account data (the program puts a
// password into the "mylyrics/" address), no control characters.
std::string loggedPath(std::string_view target);

// The client a request comes from: the connection's address, or behind a
// trusted proxy the right-most X-Forwarded-For entry that is no trusted proxy
// itself (entries further left are whatever the client claimed).
std::string clientAddress(const std::string& connectionAddress, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies);

class HttpServer {
public:
    HttpServer(CommunityService& service, HttpServerOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the address; false with the reason in `error`.
    bool bind(std::string& error);
    // The bound port.
    int port() const { return m_port; }
    // Serves on the calling thread until stop().
    bool serve();
    // Serves on a thread of its own; returns once requests are taken.
    bool serveInBackground();
    void stop();

private:
    class Server;

    CommunityService& m_service;
    HttpServerOptions m_options;
    std::unique_ptr<Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_finished = false;
    int m_port = -1;
    std::mutex m_logMutex;
};

}  // namespace cb
