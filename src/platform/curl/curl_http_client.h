#pragma once
// HttpClient over libcurl's multi interface, driven by the Qt event loop:
// libcurl names the sockets it waits on and the next timeout, socket
// notifiers and a timer hand the readiness back, and finished transfers end
// in their completion on the event loop's thread. No thread, no wait.

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <string>

#include "platform/http_client.h"

typedef void CURL;
typedef void CURLM;
typedef void CURLSH;

namespace cb {

class CurlHttpClient final : public QObject, public HttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    FetchId get(const std::string& address, const HttpOptions& options, FetchDone done) override;
    FetchId post(const std::string& address, const std::string& body,
                 const std::string& contentType, const HttpOptions& options,
                 FetchDone done) override;
    void cancel(FetchId id) override;

    // Requests still waiting for their completion.
    std::size_t pending() const { return m_transfers.size(); }

private:
    struct Transfer;
    struct Watch;

    FetchId start(const std::string& address, const std::string* postBody,
                  const std::string& contentType, const HttpOptions& options, FetchDone done);
    void finishSoon(FetchId id);
    void finish(FetchId id);
    void drive(int socket, int events);
    void collectFinished();
    void watchSocket(int socket, int what);
    void scheduleTimeout(long milliseconds);

    static int onSocket(CURL* easy, int socket, int what, void* client, void* socketData);
    static int onTimeout(CURLM* multi, long milliseconds, void* client);

    CURLM* m_multi = nullptr;
    CURLSH* m_cookies = nullptr;  // the jar of calls with cookies on
    QTimer m_timeout;
    FetchId m_nextId = 1;
    std::map<FetchId, std::unique_ptr<Transfer>> m_transfers;
    std::map<int, std::unique_ptr<Watch>> m_watches;
};

}  // namespace cb
