/*
 * Connects the community service to HTTP through cpp-httplib. The constructor configures the
 * library's server and registers GET and POST handlers for every path. Both handlers feed one
 * lambda that turns the request into a ServiceRequest, calls the service, and copies the
 * ServiceReply back. bind() must succeed before serve() or serveInBackground(). stop() ends
 * listening and joins the background thread, and the destructor calls it. The request handler and
 * the logger both use clientAddress(), so a log line names the same client the service saw.
 */
#include "server/http_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace cb {
namespace {

// Logged paths are cut to this many bytes and then get "..." appended.
constexpr std::size_t kMaxLoggedPath = 200;
// The backlog given to the second listen() in widenListenQueue().
constexpr int kListenQueue = 1024;
// Bodies up to this size are copied into the reply; larger ones are streamed
// from the shared copy.
constexpr std::size_t kCopyLimit = 64 * 1024;

// The plain-text body for refusals; any status not listed here gets the generic refusal text.
const char* reasonFor(int status) {
    switch (status) {
        case 400:
            return "Error: bad request";
        case 404:
            return "Error: not found";
        case 405:
            return "Error: method not allowed";
        case 413:
            return "Error: request too large";
        case 414:
            return "Error: address too long";
        case 431:
            return "Error: headers too large";
        case 503:
            return "Error: busy, please try again later";
        default:
            return "Error: request refused";
    }
}

}  // namespace

// The library's listen queue is five connections, built in; Linux lets a
// second listen() on the bound socket make it longer.
class HttpServer::Server : public httplib::Server {
public:
    // svr_sock_ is the library's listening socket; listening again on it only changes the backlog
    // length.
    bool widenListenQueue() { return ::listen(svr_sock_, kListenQueue) == 0; }
};

// The query is cut off first, so it never counts toward the limit. For example,
// "/mylyrics/a/b?x=1" logs as "/mylyrics/". A 250-byte path logs its first 200 bytes plus "...".
// Control bytes and DEL each become '?'.
std::string loggedPath(std::string_view target) {
    std::string_view path = target.substr(0, target.find('?'));
    if (path.starts_with("/mylyrics/")) path = "/mylyrics/";
    std::string out;
    for (const char c : path.substr(0, kMaxLoggedPath)) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
    if (path.size() > kMaxLoggedPath) out += "...";
    return out;
}

std::string clientAddress(const std::string& connectionAddress, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
    auto trusted = [&](std::string_view address) {
        return std::find(trustedProxies.begin(), trustedProxies.end(), address) !=
               trustedProxies.end();
    };
    if (!trusted(connectionAddress)) return connectionAddress;
    std::string_view rest = forwardedFor;
    while (!rest.empty()) {
        // rfind walks the list from its right end, one entry per pass.
        const std::size_t comma = rest.rfind(',');
        std::string_view entry = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
        while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
        while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
        // Empty entries, for example from ", ," or a header of spaces, are passed over.
        if (!entry.empty() && !trusted(entry)) return std::string(entry);
    }
    return connectionAddress;
}

HttpServer::HttpServer(CommunityService& service, HttpServerOptions options)
    : m_service(service), m_options(std::move(options)), m_server(std::make_unique<Server>()) {
    // A thread count of 0 becomes 1, so the pool always has a worker.
    const std::size_t threads = m_options.threads == 0 ? 1 : m_options.threads;
    m_server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Larger bodies make the POST reader fail, and the request is refused.
    m_server->set_payload_max_length(m_options.maxBodyBytes);
    // A connection serves up to 1000 requests and closes after 5 idle seconds; reads and writes
    // each time out after 10 seconds.
    m_server->set_keep_alive_max_count(1000);
    m_server->set_keep_alive_timeout(5);
    m_server->set_read_timeout(10);
    m_server->set_write_timeout(10);
    m_server->set_tcp_nodelay(true);
    // The library would also share the port with any other process that asks
    // (SO_REUSEPORT), so a second service on a busy port would take half its
    // connections: only a quick restart may reuse the address.
    m_server->set_socket_options([](int socket) {
        const int on = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });

    // GET passes an empty body; POST passes the body it has already read whole.
    auto answer = [this](const httplib::Request& req, httplib::Response& res, std::string body) {
        ServiceRequest request;
        request.method = req.method;
        // The target is split at its first '?': "/a?b=1" gives path "/a" and query "b=1", without
        // the '?'. With no '?', the query stays empty.
        const std::size_t question = req.target.find('?');
        request.rawPath = req.target.substr(0, question);
        if (question != std::string::npos) request.query = req.target.substr(question + 1);
        request.body = std::move(body);
        request.remoteAddress = clientAddress(
            req.remote_addr, req.get_header_value("X-Forwarded-For"), m_options.trustedProxies);
        request.ifNoneMatch = req.get_header_value("If-None-Match");
        ServiceReply reply = m_service.handle(request);

        res.status = reply.status;
        for (auto& [name, value] : reply.headers) res.set_header(name, value);
        // Every reply produced through this lambda carries nosniff. The Content-Security-Policy is
        // added to HTML replies only: it allows no scripts, inline styles only, images from any
        // http or https address, and form posts to the same origin only.
        res.set_header("X-Content-Type-Options", "nosniff");
        if (reply.contentType.starts_with("text/html"))
            res.set_header("Content-Security-Policy",
                           "default-src 'none'; style-src 'unsafe-inline'; img-src http: https:; "
                           "form-action 'self'");
        // Redirects and not-modified replies keep the headers set above but get no body.
        if (reply.status == 304 || reply.status == 302) return;
        // A large shared body is not copied. The provider lambda holds its own shared_ptr, so the
        // string stays alive until the reply is sent, even if the owner publishes a newer one.
        // Each chunk is written from the requested offset.
        if (reply.sharedBody && reply.sharedBody->size() > kCopyLimit) {
            std::shared_ptr<const std::string> shared = std::move(reply.sharedBody);
            const std::size_t size = shared->size();
            res.set_content_provider(
                size, reply.contentType,
                [shared](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    return sink.write(shared->data() + offset, length);
                });
        } else if (reply.sharedBody) {
            res.set_content(*reply.sharedBody, reply.contentType);
        } else {
            // An owned body is moved in, so its Content-Type is set directly.
            res.body = std::move(reply.body);
            res.set_header("Content-Type", reply.contentType);
        }
    };

    // ".*" matches every path; all routing is left to the service.
    m_server->Get(".*", [answer](const httplib::Request& req, httplib::Response& res) {
        answer(req, res, {});
    });
    m_server->Post(".*", [answer](const httplib::Request& req, httplib::Response& res,
                                  const httplib::ContentReader& reader) {
        // Read here, not by the library, whose own form parsing refuses
        // bodies over 8 KB: longer lyrics are normal.
        std::string body;
        const bool whole = reader([&](const char* data, std::size_t length) {
            body.append(data, length);
            return true;
        });
        if (!whole) {
            // Over the cap or cut off: nothing of it is used.
            if (res.status < 400) res.status = 400;
            res.set_content(reasonFor(res.status), "text/plain; charset=utf-8");
            return;
        }
        answer(req, res, std::move(body));
    });
    // Refusals made by the library itself (too long, malformed) get a reply
    // word too; the service's own replies keep theirs.
    m_server->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            // A non-empty body means a handler already wrote one, so it is left as it is.
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            res.set_content(reasonFor(res.status), "text/plain; charset=utf-8");
            return httplib::Server::HandlerResponse::Handled;
        }));
    if (m_options.logRequests)
        m_server->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            char stamp[32];
            const std::time_t now = std::time(nullptr);
            std::tm utc{};
            // gmtime_r is used because pool threads log at the same time and need their own
            // std::tm.
            gmtime_r(&now, &utc);
            std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
            const std::string client = clientAddress(
                req.remote_addr, req.get_header_value("X-Forwarded-For"), m_options.trustedProxies);
            // Fields, separated by spaces: UTC time, client, method, cleaned path, status.
            const std::string line = std::string(stamp) + " " + client + " " + req.method + " " +
                                     loggedPath(req.target) + " " + std::to_string(res.status) +
                                     "\n";
            // The mutex stops lines from different pool threads from interleaving on stderr.
            std::lock_guard lock(m_logMutex);
            std::fputs(line.c_str(), stderr);
        });
}

HttpServer::~HttpServer() { stop(); }

// With port 0, the library picks a free port and returns it. With a fixed port, m_port is set only
// when binding succeeds. m_port starts at -1, so a failure leaves it at 0 or below.
bool HttpServer::bind(std::string& error) {
    if (m_options.port == 0) {
        m_port = m_server->bind_to_any_port(m_options.host);
    } else if (m_server->bind_to_port(m_options.host, m_options.port)) {
        m_port = m_options.port;
    }
    if (m_port <= 0) {
        error = "cannot listen on " + m_options.host + ":" + std::to_string(m_options.port);
        return false;
    }
    // This runs after the library's own listen() on the bound socket, so it only lengthens the
    // queue.
    m_server->widenListenQueue();
    return true;
}

bool HttpServer::serve() { return m_server->listen_after_bind(); }

// Refuses when not bound or when a background thread already exists.
bool HttpServer::serveInBackground() {
    if (m_port <= 0 || m_thread.joinable()) return false;
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_finished = true;
    });
    // Polls every millisecond until the library reports it is running, or until the thread has
    // ended because listening failed; the return value tells which happened.
    while (!m_server->is_running() && !m_finished)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_server->is_running();
}

// Stopping makes listen_after_bind() return, so the background thread, if any, can be joined.
void HttpServer::stop() {
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace cb
