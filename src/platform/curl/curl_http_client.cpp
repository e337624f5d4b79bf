/*
 * Runs HTTP GET and POST requests without blocking the event loop. start turns the options into a
 * libcurl easy handle owned by a Transfer, keyed by FetchId in m_transfers, and adds it to the
 * multi handle. libcurl's socket callback keeps a Watch of notifiers per socket and its timer
 * callback arms m_timeout; both feed drive, which lets libcurl work and then hands each done
 * transfer to finish. finish drops the transfer and then calls its completion with whatever body
 * arrived. Requests that never reach the network finish through a queued call, and cancel removes
 * a transfer so its completion never runs.
 */
#include "platform/curl/curl_http_client.h"

#include <curl/curl.h>

#include <QSocketNotifier>

#include <algorithm>
#include <mutex>
#include <vector>

namespace cb {

namespace {

// curl_global_init is not thread-safe and must come before any other libcurl call; call_once lets
// every client share one initialisation.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Collects the response body up to maxLength bytes.
struct Sink {
    std::string text;
    std::size_t maxLength = 0;
};

// room cannot underflow: with maxLength 10, 8 bytes held and a block of 5, room is 2, so 2 bytes
// are appended; the size then reaches 10, the error return makes libcurl abort, and finish still
// delivers the 10 bytes, since it ignores the transfer's result.
std::size_t writeBlock(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t bytes = size * count;
    const std::size_t room = sink->maxLength - std::min(sink->maxLength, sink->text.size());
    sink->text.append(data, std::min(bytes, room));
    // Enough: ends the transfer, and what arrived is the answer.
    if (sink->text.size() >= sink->maxLength) return CURL_WRITEFUNC_ERROR;
    return bytes;
}

}  // namespace

// The strings stay with the transfer because the easy handle's options point into them; libcurl
// does not copy CURLOPT_POSTFIELDS. The destructor expects easy to have been taken off the multi
// handle already, as cancel, finish and the client's destructor do.
struct CurlHttpClient::Transfer {
    FetchId id = 0;
    CURL* easy = nullptr;  // none when the answer is known without the network
    curl_slist* headers = nullptr;
    Sink sink;
    std::string address, proxy, proxyUser, proxyPassword, userAgent, postBody, contentTypeHeader;
    FetchDone done;

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

// The notifiers of one socket libcurl waits on.
struct CurlHttpClient::Watch {
    std::unique_ptr<QSocketNotifier> read, write;
    // Disabling the notifiers first means no further activation reaches drive for a socket libcurl
    // has dropped.
    ~Watch() {
        // A notifier may be the one whose signal is running: it goes later.
        for (auto* notifier : {read.release(), write.release()}) {
            if (!notifier) continue;
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
};

// The callbacks get this as their user data, so the client must not move; the single-shot timer
// reports a libcurl timeout to drive as CURL_SOCKET_TIMEOUT.
CurlHttpClient::CurlHttpClient() {
    initialiseCurlOnce();
    m_cookies = curl_share_init();
    curl_share_setopt(m_cookies, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlHttpClient::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlHttpClient::onTimeout);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timeout.setSingleShot(true);
    QObject::connect(&m_timeout, &QTimer::timeout, this, [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
}

// Easy handles come off the multi handle before their Transfers free them, and the share handle
// goes last, once no handle uses it. Completions of pending requests never run.
CurlHttpClient::~CurlHttpClient() {
    for (auto& [id, transfer] : m_transfers)
        if (transfer->easy) curl_multi_remove_handle(m_multi, transfer->easy);
    m_transfers.clear();
    m_watches.clear();
    curl_multi_cleanup(m_multi);
    curl_share_cleanup(m_cookies);
}

FetchId CurlHttpClient::get(const std::string& address, const HttpOptions& options,
                            FetchDone done) {
    return start(address, nullptr, {}, options, std::move(done));
}

FetchId CurlHttpClient::post(const std::string& address, const std::string& body,
                             const std::string& contentType, const HttpOptions& options,
                             FetchDone done) {
    return start(address, &body, contentType, options, std::move(done));
}

FetchId CurlHttpClient::start(const std::string& address, const std::string* postBody,
                              const std::string& contentType, const HttpOptions& options,
                              FetchDone done) {
    // Ids start at 1 and only grow. The transfer is registered before any early return so that
    // finishSoon can find it.
    const FetchId id = m_nextId++;
    auto transfer = std::make_unique<Transfer>();
    transfer->done = std::move(done);
    Transfer& t = *transfer;
    t.id = id;
    m_transfers.emplace(id, std::move(transfer));

    // Network use switched off: not even a name lookup, and still no answer
    // from inside this call.
    if (!options.isNetwork || options.maxLength == 0 || !(t.easy = curl_easy_init())) {
        finishSoon(id);
        return id;
    }
    CURL* easy = t.easy;
    t.sink.maxLength = options.maxLength;
    t.address = address;
    curl_easy_setopt(easy, CURLOPT_URL, t.address.c_str());
    // Lets collectFinished map a finished handle back to its id; the Transfer's address stays
    // fixed because the map holds it through unique_ptr.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // An empty value makes libcurl offer every coding it supports and decode the body itself.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // At least one second: 0 or a negative value becomes 1, because 0 would mean no limit to
    // libcurl.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(std::max(1, options.timeoutSeconds)));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBlock);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t.sink);
    if (!options.userAgent.empty()) {
        t.userAgent = options.userAgent;
        curl_easy_setopt(easy, CURLOPT_USERAGENT, t.userAgent.c_str());
    }
    if (options.useProxy && !options.proxyServer.empty()) {
        t.proxy = options.proxyServer + ":" +
                  std::to_string(static_cast<std::uint16_t>(options.proxyPort));
        curl_easy_setopt(easy, CURLOPT_PROXY, t.proxy.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
        // Proxy credentials are used only when both the name and the password are non-empty.
        if (!options.proxyUserName.empty() && !options.proxyPassword.empty()) {
            t.proxyUser = options.proxyUserName;
            t.proxyPassword = options.proxyPassword;
            curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, t.proxyUser.c_str());
            curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, t.proxyPassword.c_str());
        }
    } else {
        // The environment's proxy serves as the system's configured access,
        // but the loopback services never go through it.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    }
    // Cookies set by one cookie-enabled request are sent by later ones through the shared handle;
    // they live only in memory, for the client's lifetime.
    if (options.withCookies) {
        curl_easy_setopt(easy, CURLOPT_SHARE, m_cookies);
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // cookie engine on, nothing read from disk
    }

    // Always from the server, never from a cache on the way.
    t.headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    t.headers = curl_slist_append(t.headers, "Pragma: no-cache");
    if (postBody) {
        t.postBody = *postBody;
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.postBody.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(t.postBody.size()));
        if (!contentType.empty()) {
            t.contentTypeHeader = "Content-Type: " + contentType;
            t.headers = curl_slist_append(t.headers, t.contentTypeHeader.c_str());
        }
    }
    for (const auto& [name, value] : options.headers) {
        // A line break in a value would start a header of the sender's choosing.
        std::string line = name;
        line += ": ";
        line += value;
        // "a\r\nX: y" becomes "aX: y", one header line.
        std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
        t.headers = curl_slist_append(t.headers, line.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
    // If the handle cannot be added, the completion still comes later with an empty body.
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK) finishSoon(id);
    return id;
}

// Unknown or finished ids are ignored. A queued finishSoon for a cancelled id finds nothing, so
// its completion never runs.
void CurlHttpClient::cancel(FetchId id) {
    auto found = m_transfers.find(id);
    if (found == m_transfers.end()) return;
    if (found->second->easy) curl_multi_remove_handle(m_multi, found->second->easy);
    m_transfers.erase(found);
}

// Queued, so the caller holds the returned id before its completion can run.
void CurlHttpClient::finishSoon(FetchId id) {
    QMetaObject::invokeMethod(
        this, [this, id] { finish(id); }, Qt::QueuedConnection);
}

// The entry leaves the map before done runs, so a cancel(id) from inside the completion does
// nothing. The body is whatever arrived, whatever the result: a failed or timed-out transfer gives
// a partial or empty body.
void CurlHttpClient::finish(FetchId id) {
    auto found = m_transfers.find(id);
    if (found == m_transfers.end()) return;  // cancelled meanwhile
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    m_transfers.erase(found);
    if (transfer->easy) curl_multi_remove_handle(m_multi, transfer->easy);
    FetchDone done = std::move(transfer->done);
    std::string body = std::move(transfer->sink.text);
    transfer.reset();
    // Last: the completion may start or cancel other requests.
    if (done) done(std::move(body));
}

void CurlHttpClient::drive(int socket, int events) {
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    collectFinished();
}

// Ids are gathered first, because finish takes handles off the multi handle while its message
// queue would still be being read.
void CurlHttpClient::collectFinished() {
    std::vector<FetchId> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        void* data = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &data);
        finished.push_back(static_cast<const Transfer*>(data)->id);
    }
    // Completions run after libcurl's bookkeeping: they may start new requests.
    for (FetchId id : finished) finish(id);
}

// Static entry points for libcurl: client is the this given as SOCKETDATA or TIMERDATA, and 0
// tells libcurl the call worked.
int CurlHttpClient::onSocket(CURL*, int socket, int what, void* client, void*) {
    static_cast<CurlHttpClient*>(client)->watchSocket(socket, what);
    return 0;
}

int CurlHttpClient::onTimeout(CURLM*, long milliseconds, void* client) {
    static_cast<CurlHttpClient*>(client)->scheduleTimeout(milliseconds);
    return 0;
}

// Keeps one Watch per socket and makes its notifiers lazily, then reuses them. IN, OUT and INOUT
// enable the matching notifiers and disable the other; for example, POLL_IN after INOUT leaves
// read enabled and turns write off.
void CurlHttpClient::watchSocket(int socket, int what) {
    if (what == CURL_POLL_REMOVE) {
        m_watches.erase(socket);
        return;
    }
    std::unique_ptr<Watch>& watch = m_watches[socket];
    if (!watch) watch = std::make_unique<Watch>();
    auto want = [this, socket](std::unique_ptr<QSocketNotifier>& notifier,
                               QSocketNotifier::Type type, bool wanted, int event) {
        if (!wanted) {
            if (notifier) notifier->setEnabled(false);
            return;
        }
        if (!notifier) {
            notifier = std::make_unique<QSocketNotifier>(socket, type);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, this,
                             [this, socket, event] { drive(socket, event); });
        }
        notifier->setEnabled(true);
    };
    want(watch->read, QSocketNotifier::Read, what == CURL_POLL_IN || what == CURL_POLL_INOUT,
         CURL_CSELECT_IN);
    want(watch->write, QSocketNotifier::Write, what == CURL_POLL_OUT || what == CURL_POLL_INOUT,
         CURL_CSELECT_OUT);
}

// A negative value means libcurl wants no timeout. The cap of 86,400,000 ms, one day, keeps the
// int cast from overflowing.
void CurlHttpClient::scheduleTimeout(long milliseconds) {
    if (milliseconds < 0) {
        m_timeout.stop();
        return;
    }
    // Zero means "act now"; the timer still runs it from the event loop, not
    // from inside libcurl's own call.
    m_timeout.start(static_cast<int>(std::min<long>(milliseconds, 24L * 3600 * 1000)));
}

}  // namespace cb
