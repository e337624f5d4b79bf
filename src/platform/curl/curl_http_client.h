#pragma once

#include <string>

#include "platform/event_pump.h"
#include "platform/http_client.h"

typedef void CURLSH;

namespace cb {

// HttpClient over libcurl's multi interface: the transfer advances in short
// waits with the user-interface events run between them.
class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(EventPump& pump);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::string FetchUrl(const std::string& address, const HttpOptions& options) override;
    std::string post(const std::string& address, const std::string& body, const std::string& contentType,
                     const HttpOptions& options) override;

private:
    struct Call;
    std::string perform(Call& call, const HttpOptions& options);

    EventPump& m_pump;
    CURLSH* m_cookies = nullptr;  // the jar of calls with cookies on
};

}  // namespace cb
