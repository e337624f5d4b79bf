/*
 * Implements the test harness. SetUp builds the database, storage, service and HTTP server in that
 * order, and TearDown stops the server and releases them in reverse. get, getRaw and post each
 * open a new loopback client for a single request. The helpers send registration, lyrics and
 * karaoke requests shaped as the program sends them, and parse search result pages back into
 * addresses.
 */
#include "running_service.h"

#include "base/karaoke_codes.h"
#include "base/strings.h"

namespace cb::test {

// A header that is absent reads as an empty string.
std::string Reply::header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

// Only ASCII letters and digits pass; every other byte becomes '%' plus two uppercase hex digits,
// high nibble first. For example, a space becomes "%20" (never '+'), and byte 0xE9 becomes "%E9".
std::string encode(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
            (byte >= 'A' && byte <= 'Z')) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

// Names go in as given and only values are encoded; pairs keep their order, and an empty list
// gives "".
std::string query(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string text;
    for (const auto& [name, value] : fields) {
        if (!text.empty()) text += '&';
        text += name + "=" + encode(value);
    }
    return text;
}

namespace {

// A failed request leaves status 0, which tests read as no reply at all.
Reply toReply(const httplib::Result& result) {
    Reply reply;
    if (!result) return reply;
    reply.status = result->status;
    reply.body = result->body;
    reply.contentType = result->get_header_value("Content-Type");
    reply.headers = result->headers;
    return reply;
}

}  // namespace

// The members depend on each other in this order: storage on the database, the service on storage,
// and the server on the service.
void ServiceOnEngine::SetUp() {
    m_database = std::make_unique<TestDatabase>(GetParam());
    CB_REQUIRE_DATABASE(*m_database);
    std::string error;
    m_storage = Storage::open(m_database->url(), 4, error);
    ASSERT_TRUE(m_storage) << error;
    ServiceSettings settings;
    settings.hashCost = HashCost::Minimal;
    m_service = std::make_unique<CommunityService>(*m_storage, settings);
    ASSERT_TRUE(m_service->start(error)) << error;
    HttpServerOptions options;
    // Port 0 lets the server pick a free port, known only after bind, so root() and setPublicRoot
    // must come after it.
    options.port = 0;
    options.threads = 16;
    options.logRequests = false;
    // configure runs before the server is built, so a test's overrides reach it.
    configure(options);
    m_server = std::make_unique<HttpServer>(*m_service, options);
    ASSERT_TRUE(m_server->bind(error)) << error;
    m_service->setPublicRoot(root());
    ASSERT_TRUE(m_server->serveInBackground());
}

// The server stops first, so no request still runs against a service that is being destroyed; the
// null check covers a SetUp that failed before the server existed.
void ServiceOnEngine::TearDown() {
    if (m_server) m_server->stop();
    m_server.reset();
    m_service.reset();
    m_storage.reset();
    m_database.reset();
}

// With URL encoding off, the target goes out byte for byte as given; a read timeout of 10 seconds
// keeps a stuck request from hanging the test.
Reply ServiceOnEngine::get(const std::string& target, const httplib::Headers& headers) {
    httplib::Client client("127.0.0.1", port());
    client.set_url_encode(false);  // targets come encoded as the program encodes them
    client.set_read_timeout(10);
    return toReply(client.Get(target, headers));
}

Reply ServiceOnEngine::getRaw(const std::string& target) {
    httplib::Client client("127.0.0.1", port());
    client.set_url_encode(false);
    client.set_read_timeout(10);
    return toReply(client.Get(target));
}

// Unlike get, post keeps the client's default URL encoding of the path.
Reply ServiceOnEngine::post(const std::string& path, const std::string& body,
                            const std::string& contentType) {
    httplib::Client client("127.0.0.1", port());
    client.set_read_timeout(10);
    return toReply(client.Post(path, body, contentType));
}

// The ASSERTs end only this helper, though they still mark the test as failed.
void ServiceOnEngine::registerAccount(const std::string& login, const std::string& password) {
    const Reply reply =
        post("/cantabox/user/registration.php",
             query({{"login", login}, {"password", password}, {"again", password}}));
    ASSERT_EQ(reply.status, 200) << reply.body;
    ASSERT_NE(reply.body.find("is ready"), std::string::npos) << reply.body;
}

Reply ServiceOnEngine::submitLyrics(const std::string& login, const std::string& password,
                                    const std::string& artist, const std::string& song,
                                    const std::string& lyrics, int score) {
    // The score goes in as "ln", appended after query() as a plain number.
    return post("/cantabox/addlyrics.php", query({{"artist", artist},
                                                  {"song", song},
                                                  {"lyrics", lyrics},
                                                  {"login", login},
                                                  {"password", password}}) +
                                               "&ln=" + std::to_string(score));
}

Reply ServiceOnEngine::postKaraoke(const std::string& login, const std::string& password,
                                   const std::string& artist, const std::string& song,
                                   const std::string& records, const std::string& time, bool safe,
                                   const std::string& source) {
    // time is sent as given, unencoded, while every other value is encoded.
    return get("/cantabox/postkar.php?safe=" + std::string(safe ? "1" : "0") +
               "&song=" + encode(song) + "&artist=" + encode(artist) +
               "&karaoke=" + encode(records) + "&login=" + encode(login) +
               "&password=" + encode(password) + "&time=" + time + "&url=" + encode(source));
}

// A line whose key is empty takes no tick, so the next keyed line gets it; keyed lines beyond the
// last tick are dropped.
std::string recordsFor(const std::vector<std::string>& lines, const std::vector<int>& ticks) {
    std::string records;
    std::size_t next = 0;
    for (const std::string& line : lines) {
        const std::string key = karaokeLineKey(line, 0);
        if (key.empty() || next >= ticks.size()) continue;
        records += encodeTimeCode(ticks[next++]) + key;
    }
    return records;
}

std::vector<std::string> resultAddresses(const std::string& page) {
    // Pieces are cut at each result link, so piece 0 is the text before the first link.
    const std::vector<std::string> pieces = split(replaceAll(page, "&amp;", "&"), "</b><a ");
    std::vector<std::string> addresses;
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        // The search starts after the redirect marker when there is one; otherwise it starts at
        // the beginning of the piece.
        std::size_t from = piece.find("sa=U&start");
        if (from == std::string::npos) from = 0;
        const std::size_t at = piece.find("http://", from);
        if (at == std::string::npos) continue;
        // Without a closing quotation mark, find gives npos, and the address runs to the end of
        // the piece.
        std::string address = piece.substr(at, piece.find('"', at) - at);
        const std::size_t tail = address.size() > 7 ? address.size() - 7 : 0;
        if (address.find("&e=", tail) != std::string::npos) address.erase(address.rfind("&e="));
        addresses.push_back(address);
    }
    return addresses;
}

}  // namespace cb::test
