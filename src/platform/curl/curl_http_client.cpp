#include "platform/curl/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace cb {

namespace {

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    std::string text;
    std::size_t maxLength = 0;
    bool full = false;
};

std::size_t writeBlock(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    std::size_t bytes = size * count;
    std::size_t room = sink->maxLength - std::min(sink->maxLength, sink->text.size());
    sink->text.append(data, std::min(bytes, room));
    if (sink->text.size() >= sink->maxLength) {
        sink->full = true;
        return CURL_WRITEFUNC_ERROR;  // enough: ends the transfer
    }
    return bytes;
}

}  // namespace

struct CurlHttpClient::Call {
    std::string address;
    const std::string* postBody = nullptr;
    std::string contentType;
};

CurlHttpClient::CurlHttpClient(EventPump& pump) : m_pump(pump) {
    initialiseCurlOnce();
    m_cookies = curl_share_init();
    curl_share_setopt(m_cookies, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

CurlHttpClient::~CurlHttpClient() { curl_share_cleanup(m_cookies); }

std::string CurlHttpClient::FetchUrl(const std::string& address, const HttpOptions& options) {
    Call call{address, nullptr, {}};
    return perform(call, options);
}

std::string CurlHttpClient::post(const std::string& address, const std::string& body,
                                 const std::string& contentType, const HttpOptions& options) {
    Call call{address, &body, contentType};
    return perform(call, options);
}

std::string CurlHttpClient::perform(Call& call, const HttpOptions& options) {
    // Network use switched off: not even a name lookup.
    if (!options.isNetwork || options.maxLength == 0) return {};

    CURL* easy = curl_easy_init();
    if (!easy) return {};
    Sink sink;
    sink.maxLength = options.maxLength;

    curl_easy_setopt(easy, CURLOPT_URL, call.address.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(std::max(1, options.timeoutSeconds)));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBlock);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    if (!options.userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, options.userAgent.c_str());

    std::string proxy;
    if (options.useProxy && !options.proxyServer.empty()) {
        proxy = options.proxyServer + ":" + std::to_string(static_cast<std::uint16_t>(options.proxyPort));
        curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
        if (!options.proxyUserName.empty() && !options.proxyPassword.empty()) {
            curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, options.proxyUserName.c_str());
            curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, options.proxyPassword.c_str());
        }
    } else {
        // The environment's proxy serves as the system's configured access,
        // but the loopback services never go through it.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    }
    if (options.withCookies) {
        curl_easy_setopt(easy, CURLOPT_SHARE, m_cookies);
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // cookie engine on, nothing read from disk
    }

    // Always from the server, never from a cache on the way.
    curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    std::string contentType;
    if (call.postBody) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, call.postBody->data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.postBody->size()));
        if (!call.contentType.empty()) {
            contentType = "Content-Type: " + call.contentType;
            headers = curl_slist_append(headers, contentType.c_str());
        }
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    CURLM* multi = curl_multi_init();
    curl_multi_add_handle(multi, easy);
    int running = 1;
    while (running > 0) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) break;
        if (running == 0 || sink.full) break;
        curl_multi_poll(multi, nullptr, 0, 20, nullptr);
        // Between reads the window stays alive; re-entry is the caller's to guard.
        m_pump.processEvents();
    }
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    return std::move(sink.text);
}

}  // namespace cb
