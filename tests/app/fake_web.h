#pragma once
// A small web for whole-program tests of the core: a search engine and lyrics
// sites behind both network interfaces (the fetches and the page downloader's
// socket). Nothing answers from inside a call: answers wait in a queue of
// events until the test delivers them, in order or shuffled, and an address
// can be held back until released, as a slow server would.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/strings.h"
#include "platform/http_client.h"
#include "platform/socket.h"

namespace cb::test {

class FakeWeb : public HttpClient, public Socket {
public:
    struct Reply {
        std::string status = "200 OK";
        std::string headers = "Content-Type: text/html\r\n";
        std::string body;
    };

    // The engine's results for a query, keyed by its words joined with "+".
    std::map<std::string, std::vector<std::string>> results;
    // Pages by their whole address ("http://host/path").
    std::map<std::string, Reply> pages;
    // Every address asked for, engine queries and page downloads, in order.
    std::vector<std::string> requested;
    // Engine queries and downloads that got an answer (not cancelled or closed first).
    std::vector<std::string> answered;
    // Answers of requests whose address starts with one of these wait for release().
    std::vector<std::string> heldPrefixes;
    // Filled when a rule of the interfaces is broken; tests expect it empty.
    std::vector<std::string> violations;

    // --- HttpClient
    FetchId get(const std::string& address, const HttpOptions& options, FetchDone done) override {
        if (!m_fetches.empty())
            violations.push_back("a second fetch while one is in flight: " + address);
        requested.push_back(address);
        const FetchId id = m_nextId++;
        m_fetches[id] = Fetch{address, options, std::move(done)};
        queue(Event{Event::Fetch, id, 0, address});
        return id;
    }
    // What was posted, with the request's own headers.
    struct Posted {
        std::string address, body;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    std::vector<Posted> posted;
    FetchId post(const std::string& address, const std::string& body, const std::string&,
                 const HttpOptions& options, FetchDone done) override {
        posted.push_back(Posted{address, body, options.headers});
        return get(address, options, std::move(done));
    }
    void cancel(FetchId id) override {
        m_fetches.erase(id);
        std::erase_if(m_events,
                      [id](const Event& e) { return e.kind == Event::Fetch && e.fetch == id; });
        std::erase_if(m_parked,
                      [id](const Event& e) { return e.kind == Event::Fetch && e.fetch == id; });
    }

    // --- Socket
    void setListener(SocketListener* listener) override { m_listener = listener; }
    void connect(const std::string& host, std::uint16_t port, bool) override {
        if (m_open) violations.push_back("a second download while one is open: " + host);
        dropConnection();
        ++m_connection;
        m_host = host + (port == 80 ? "" : ":" + std::to_string(port));
        m_open = true;
        queue(Event{Event::Connected, 0, m_connection, {}});
    }
    void send(std::string_view bytes) override {
        if (!m_open) return;
        m_request.append(bytes);
        if (m_request.find("\r\n\r\n") == npos) return;
        const std::string path = Between(m_request, "GET ", " HTTP/1.1");
        m_request.clear();
        const std::string address = path.starts_with("http") ? path : "http://" + m_host + path;
        requested.push_back(address);
        queue(Event{Event::Data, 0, m_connection, address});
    }
    void close() override { dropConnection(); }
    // No proxy here: a tunnel is never asked for.
    void startTls(const std::string& host) override {
        violations.push_back("TLS over a plain line to " + host);
    }

    // --- Delivery
    bool idle() const { return m_events.empty(); }
    std::size_t waiting() const { return m_events.size(); }
    std::size_t parked() const { return m_parked.size(); }
    bool connectionOpen() const { return m_open; }
    std::size_t fetchesInFlight() const { return m_fetches.size(); }

    // Delivers the oldest event; false when none waits.
    bool deliverOne() {
        if (m_events.empty()) return false;
        Event event = m_events.front();
        m_events.pop_front();
        run(event, false);
        return true;
    }
    // Delivers every event, and the events they cause.
    int deliver() {
        int count = 0;
        while (deliverOne()) ++count;
        return count;
    }
    // Delivers one waiting event chosen at random, failing it with the given
    // chance; a connection's own events keep their order.
    bool deliverRandom(std::mt19937& random, double failChance) {
        std::vector<std::size_t> ready;
        std::map<int, bool> seen;
        for (std::size_t i = 0; i < m_events.size(); ++i) {
            const Event& e = m_events[i];
            if (e.kind == Event::Fetch)
                ready.push_back(i);
            else if (!seen[e.connection]) {
                seen[e.connection] = true;
                ready.push_back(i);
            }
        }
        if (ready.empty()) return false;
        const std::size_t at =
            ready[std::uniform_int_distribution<std::size_t>(0, ready.size() - 1)(random)];
        Event event = m_events[at];
        m_events.erase(m_events.begin() + static_cast<std::ptrdiff_t>(at));
        run(event, std::uniform_real_distribution<double>(0, 1)(random) < failChance);
        return true;
    }
    // Lets the held answers of addresses starting with `prefix` go.
    void release(const std::string& prefix) {
        std::erase(heldPrefixes, prefix);
        for (auto it = m_parked.begin(); it != m_parked.end();) {
            if (it->address.starts_with(prefix)) {
                m_events.push_back(*it);
                it = m_parked.erase(it);
            } else {
                ++it;
            }
        }
    }

    // --- Building the web
    // A lyrics page that the site filter "<div id="lyrics">" ... "</div>" cuts.
    static Reply lyricsPage(const std::string& lyrics) {
        Reply reply;
        std::string body =
            "<html><head><title>Lyrics</title></head><body><p>Site menu</p><div id=\"lyrics\">";
        body += replaceAll(lyrics, "\n", "<br>\n");
        reply.body = body + "</div><p>Site footer</p></body></html>";
        return reply;
    }
    static Reply redirect(const std::string& location) {
        Reply reply;
        reply.status = "302 Found";
        reply.headers = "Location: " + location + "\r\n";
        reply.body = "moved";
        return reply;
    }
    // The engine's result page for `candidates`: a page head, one result
    // each, and the link to the next result page as the tail.
    static std::string resultPage(const std::vector<std::string>& candidates) {
        if (candidates.empty())
            return "<html><body><p>Your search - did not match any documents.</p></body></html>";
        std::string page =
            "<!DOCTYPE html PUBLIC \"-//WAP//DTD XHTML Mobile 1.0//EN\" "
            "\"http://www.w3.org/TR/xhtml-basic/xhtml-basic10.dtd\"><html><body><p>Results 1 - " +
            std::to_string(candidates.size()) + " of about " + std::to_string(candidates.size()) +
            ". </p>";
        for (std::size_t i = 0; i < candidates.size(); ++i)
            page += "<p><b>" + std::to_string(i + 1) +
                    "</b><a href=\"/pda/url?sa=U&amp;start=" + std::to_string(i + 1) +
                    "&amp;q=" + candidates[i] + "&amp;e=4" + std::to_string(i) +
                    "\" target=nw>Song Lyrics</a></p>";
        return page +
               "<p><b>more</b><a href=\"/pda/search?start=9\">Next page</a></p></body></html>";
    }

private:
    struct Event {
        enum Kind { Fetch, Connected, Data } kind;
        FetchId fetch = 0;
        int connection = 0;
        std::string address;
    };
    struct Fetch {
        std::string address;
        HttpOptions options;
        FetchDone done;
    };

    void queue(Event event) {
        for (const std::string& prefix : heldPrefixes) {
            if (!event.address.empty() && event.address.starts_with(prefix)) {
                m_parked.push_back(std::move(event));
                return;
            }
        }
        m_events.push_back(std::move(event));
    }

    void dropConnection() {
        const int dropped = m_connection;
        std::erase_if(m_events, [dropped](const Event& e) {
            return e.kind != Event::Fetch && e.connection == dropped;
        });
        std::erase_if(m_parked, [dropped](const Event& e) {
            return e.kind != Event::Fetch && e.connection == dropped;
        });
        m_open = false;
        m_request.clear();
    }

    std::string engineAnswer(const std::string& address) const {
        for (const auto& [words, candidates] : results) {
            if (address.find("%3A" + words + "+") != npos ||
                address.find("q=" + words + "+") != npos)
                return resultPage(candidates);
        }
        return resultPage({});
    }

    void run(const Event& event, bool fail) {
        if (event.kind == Event::Fetch) {
            auto found = m_fetches.find(event.fetch);
            if (found == m_fetches.end()) {
                violations.push_back("a cancelled fetch was answered: " + event.address);
                return;
            }
            Fetch fetch = std::move(found->second);
            m_fetches.erase(found);
            std::string body;
            if (!fail && fetch.options.isNetwork) {
                answered.push_back(fetch.address);
                auto page = pages.find(fetch.address);
                body = page != pages.end() ? page->second.body : engineAnswer(fetch.address);
                body = body.substr(0, fetch.options.maxLength);
            }
            fetch.done(std::move(body));
            return;
        }
        if (!m_open || event.connection != m_connection || !m_listener) {
            violations.push_back("an event of a closed connection arrived");
            return;
        }
        if (event.kind == Event::Connected) {
            if (fail) {
                m_open = false;
                m_listener->onError(10061, "Connection refused");
                return;
            }
            m_listener->onConnected();
            return;
        }
        if (fail) {
            m_open = false;
            m_listener->onError(10054, "Connection reset by peer");
            return;
        }
        answered.push_back(event.address);
        auto page = pages.find(event.address);
        Reply reply;
        if (page != pages.end()) {
            reply = page->second;
        } else {
            reply.status = "404 Not Found";
            reply.body = "<html><body><h1>Not Found</h1><p>page not found</p></body></html>";
        }
        const std::string response = "HTTP/1.1 " + reply.status + "\r\n" + reply.headers +
                                     "Content-Length: " + std::to_string(reply.body.size()) +
                                     "\r\nConnection: close\r\n\r\n" + reply.body;
        SocketListener* listener = m_listener;
        const int connection = m_connection;
        listener->onDataArrived(response);
        // The listener may have closed or replaced the connection meanwhile.
        if (m_open && m_connection == connection) {
            m_open = false;
            listener->onClosed();
        }
    }

    SocketListener* m_listener = nullptr;
    std::map<FetchId, Fetch> m_fetches;
    std::deque<Event> m_events;
    std::deque<Event> m_parked;
    FetchId m_nextId = 1;
    int m_connection = 0;
    bool m_open = false;
    std::string m_host;
    std::string m_request;
};

}  // namespace cb::test
