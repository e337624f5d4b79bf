/*
 * Fuzzes the HTTP response-head parsers over raw bytes, then feeds the same bytes to the page
 * downloader through a fake socket. FeedSocket keeps the listener the downloader installs and
 * tracks whether it is open. StillClock returns fixed times and a fixed random value. CountingHost
 * counts finished downloads. The test calls the listener's callbacks directly, in the order a real
 * connection would.
 */
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "retrieve/http_parsing.h"
#include "retrieve/page_downloader.h"
#include "settings/options.h"

namespace {

// Server bytes straight into the downloader, as the socket would hand them over.
class FeedSocket : public cb::Socket {
public:
    // Set by the downloader through setListener; the feeding loop relies on it being set once
    // StartDownload has run.
    cb::SocketListener* listener = nullptr;
    bool open = false;
    void setListener(cb::SocketListener* l) override { listener = l; }
    // Only marks the socket open; the loop then delivers onConnected itself.
    void connect(const std::string&, std::uint16_t, bool) override { open = true; }
    void send(std::string_view) override {}
    // When the downloader closes the socket, feeding of the current response stops.
    void close() override { open = false; }
    void startTls(const std::string&) override {}
};

class StillClock : public cb::Clock {
public:
    double secondsOfDay() const override { return 0; }
    std::chrono::system_clock::time_point now() const override { return {}; }
    double steadySeconds() const override { return 0; }
    // A fixed value keeps every run with the same bytes identical.
    double random() override { return 0.3; }
};

class CountingHost : public cb::DownloadHost {
public:
    int finished = 0;
    std::string LangText(int, std::string_view, std::string_view, std::string_view) const override {
        return {};
    }
    void Say(const std::string&) override {}
    void setDownloadProgress(double) override {}
    void showEmptyLyrics() override {}
    void downloadConnected() override {}
    void progressDot() override {}
    void downloadFinished(const cb::DownloadResult&) override { ++finished; }
};

}  // namespace

// The response head parsers over any bytes, then the whole response through
// the page downloader in pieces: redirects to wherever the bytes point, and
// every download ends exactly once.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    cb::ResponseHead head = cb::parseResponseHead(input);
    if (head.complete &&
        (head.bodyStart > input.size() || head.headers.size() + 2 != head.bodyStart)) {
        __builtin_trap();
    }
    int status = cb::GetStatusCode(input);
    // The status code must stay within 0 to 999.
    if (status < 0 || status > 999) __builtin_trap();
    (void)cb::GetHeader(input, "Location", true);
    cb::AddressParts parts = cb::splitAddress(input);
    // An address parsed as valid must have a host.
    if (parts.valid && parts.host.empty()) __builtin_trap();
    (void)cb::resolveRedirect("http://a.test/d/x", head.location);

    FeedSocket socket;
    StillClock clock;
    CountingHost host;
    cb::Options options;
    {
        cb::PageDownloader downloader(socket, clock, host, options);
        downloader.StartDownload("http://a.test/d/x");
        // Each response: connect, the bytes in pieces of 1..64, close.
        for (int round = 0; round < 12 && socket.open; ++round) {
            socket.listener->onConnected();
            std::size_t at = 0;
            while (at < input.size() && socket.open) {
                // The piece length comes from the byte at its start: byte 0 gives 1, byte 63 gives
                // 64 and byte 64 gives 1 again.
                std::size_t piece = 1 + static_cast<unsigned char>(input[at]) % 64;
                socket.listener->onDataArrived(input.substr(at, piece));
                at += piece;
            }
            // If the downloader has not closed the connection itself, the server side closes it.
            if (socket.open) {
                socket.open = false;
                socket.listener->onClosed();
            }
        }
        // Whatever the bytes, downloadFinished must have been called exactly once by the end.
        if (host.finished != 1) __builtin_trap();
    }
    return 0;
}
