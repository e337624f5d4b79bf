#pragma once
// A whole community service for a test: a fresh database of the engine under
// test, the service on it and its HTTP server on a free loopback port, with
// a plain HTTP client that talks to it as the program does.

#include <httplib.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/community_service.h"
#include "server/http_server.h"
#include "server/storage.h"
#include "test_databases.h"

namespace cb::test {

struct Reply {
    int status = 0;  // 0: no reply at all
    std::string body;
    std::string contentType;
    std::string header(const std::string& name) const;
    httplib::Headers headers;
};

// Percent-encodes every byte but ASCII letters and digits.
std::string encode(std::string_view bytes);

// Query text "a=1&b=2" from name/value pairs, values percent-encoded.
std::string query(const std::vector<std::pair<std::string, std::string>>& fields);

class ServiceOnEngine : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    // A test's own HTTP server settings.
    virtual void configure(HttpServerOptions&) {}
    void TearDown() override;

    Reply get(const std::string& target, const httplib::Headers& headers = {});
    Reply post(const std::string& path, const std::string& body,
               const std::string& contentType = "application/x-www-form-urlencoded");
    // As the program sends it: the target exactly as given, bytes unencoded.
    Reply getRaw(const std::string& target);

    // An account made through the registration page.
    void registerAccount(const std::string& login, const std::string& password);
    // Submits lyrics through the posting channel; returns the reply.
    Reply submitLyrics(const std::string& login, const std::string& password,
                       const std::string& artist, const std::string& song,
                       const std::string& lyrics, int score = 50);
    // Posts karaoke as the program does; returns the reply.
    Reply postKaraoke(const std::string& login, const std::string& password,
                      const std::string& artist, const std::string& song,
                      const std::string& records, const std::string& time, bool safe = true,
                      const std::string& source = "http://lyrics.example/song.html");

    int port() const { return m_server ? m_server->port() : 0; }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port()) + "/"; }
    Storage& storage() { return *m_storage; }
    CommunityService& service() { return *m_service; }
    const std::string& databaseUrl() const { return m_database->url(); }

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<CommunityService> m_service;
    std::unique_ptr<HttpServer> m_server;
};

// Records timing each line of `lines` that has a key, the n-th at ticks[n].
std::string recordsFor(const std::vector<std::string>& lines, const std::vector<int>& ticks);

// The addresses the program takes from a search result page: split at each
// result link, entities of the link undone, the address after "http://"
// behind the redirect wrapper's "sa=U&start", up to the quotation mark, and
// the tracking "&e=" cut off; the last link is never taken.
std::vector<std::string> resultAddresses(const std::string& page);

}  // namespace cb::test
