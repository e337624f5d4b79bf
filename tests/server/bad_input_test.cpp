// Whatever arrives, every address answers with a clean reply, the service
// keeps running, and nothing is stored that should not be.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "base/strings.h"
#include "running_service.h"
#include "song_fixture.h"

namespace cb::test {
namespace {

using BadInput = ServiceOnEngine;

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// One endpoint: the query or form keys it reads, and whether the request goes as a POST body
// instead of a GET query.
struct Address {
    std::string path;
    std::vector<std::string> keys;
    bool post = false;
};

// Built once as a function-local static and shared by every test run.
const std::vector<Address>& addresses() {
    static const std::vector<Address> kAddresses = {
        {"/cantabox/status3.txt", {"rand"}, true},
        {"/cantabox/filters2.txt", {"rand"}},
        {"/cantabox/kl.dbx", {}},
        {"/cantabox/gc2.php", {"artist", "song", "len"}},
        {"/cantabox/karvote1.php", {"karaoke", "v", "url"}},
        {"/cantabox/postkar.php",
         {"safe", "song", "artist", "karaoke", "login", "password", "time", "url"}},
        {"/cantabox/filterfail.php", {"site", "url", "login", "password", "msg"}},
        {"/cantabox/newfilter.php", {"user", "url", "domain", "start", "endstring"}},
        {"/cantabox/testlogin.php", {"login", "password"}},
        {"/cantabox/addlyrics.php", {"artist", "song", "lyrics", "login", "password", "ln"}, true},
        {"/cantabox/getkaraoke.php", {"artist", "song", "len"}},
        {"/cantabox/checknew.php", {"vid"}},
        {"/cantabox/show.php", {"u"}},
        {"/cantabox/show1.php", {"t", "a", "x", "u"}},
        {"/cantabox/faq/faq1.php", {"faqnr"}},
        {"/cantabox/user/registration.php", {"login", "password", "again"}, true},
        {"/mylyrics/", {"login", "password"}},
        {"/pda/search", {"mrestrict", "q", "hl", "lr", "num"}},
        {"/search", {"q", "btnI"}},
        {"/palm", {"q"}},
        {"/api/get", {"artist_name", "track_name", "duration"}},
        {"/api/search", {"q", "track_name"}},
    };
    return kAddresses;
}

// Values that would fit each key, so that one bad key at a time is tried.
std::string goodValue(const std::string& key) {
    if (key == "login") return "anonymous";
    if (key == "password" || key == "again") return "lyricist";
    if (key == "safe") return "1";
    if (key == "v") return "p";
    if (key == "time") return kSongTime;
    if (key == "karaoke") return recordsFor(kLyricsLines, kLineTicks);
    if (key == "lyrics") return lyricsText();
    if (key == "len" || key == "ln" || key == "duration" || key == "faqnr" || key == "num")
        return "200";
    if (key == "url" || key == "u") return "http://lyrics.example/a.html";
    // Any other key (artist, song, q and so on) gets this plain title text.
    return "Night Road";
}

// encoded is already percent-encoded and is placed in the request as it is.
struct BadValue {
    std::string name;
    std::optional<std::string> encoded;  // nullopt: the key is left out
};

// Each value is tried on one key at a time, so each address gets as many requests as it has keys
// times these seven values.
const std::vector<BadValue>& badValues() {
    static const std::vector<BadValue> kValues = {
        {"missing", std::nullopt},
        {"empty", ""},
        {"100 KB long", std::string(100 * 1024, 'a')},
        {"SQL metacharacters", encode("x'); DROP TABLE accounts; --\"\\%_")},
        {"invalid UTF-8", "%FF%FE%C3%28%E2%82"},
        {"bad percent sequences", "%zz%4%%2"},
        {"NUL and control bytes", "a%00b%01%0D%0Ac"},
    };
    return kValues;
}

// For every address, every key in turn takes every bad value while the remaining keys keep their
// good values. For example, gc2.php with three keys gets 3 × 7 = 21 requests.
TEST_P(BadInput, EveryKeyOfEveryAddressGetsACleanReply) {
    for (const Address& address : addresses()) {
        for (const std::string& bad : address.keys) {
            for (const BadValue& value : badValues()) {
                std::string fields;
                for (const std::string& key : address.keys) {
                    std::string encoded = encode(goodValue(key));
                    if (key == bad) {
                        // A missing value skips the key entirely. Because '&' is added only before
                        // a field that is actually appended, no empty pair or stray separator
                        // appears.
                        if (!value.encoded) continue;
                        encoded = *value.encoded;
                    }
                    if (!fields.empty()) fields += '&';
                    fields += key + "=" + encoded;
                }
                const Reply reply =
                    address.post ? post(address.path, fields) : get(address.path + "?" + fields);
                const std::string what = address.path + " " + bad + " " + value.name;
                // A status of 0 means no HTTP reply arrived at all, so the loop stops instead of
                // piling up failures.
                ASSERT_NE(reply.status, 0) << what << ": no reply";
                EXPECT_LT(reply.status, 500) << what << ": " << reply.body;
                // An empty body is accepted only for 302 and 304 replies and from kl.dbx, whose
                // list may be empty.
                EXPECT_FALSE(reply.body.empty() && reply.status != 302 && reply.status != 304 &&
                             address.path != "/cantabox/kl.dbx")
                    << what;
            }
        }
    }
    // Bad input stored nothing but what the good values of the anonymous
    // account may store: checked karaoke and proposed filters.
    EXPECT_TRUE(storage().recentLyrics(10).empty());
    EXPECT_TRUE(storage().filterReports(10).empty());
    // The SQL text sent as a login value did not create an account under that name.
    EXPECT_FALSE(storage().account("x'); DROP TABLE accounts; --\"\\%_"));
    // The anonymous account still logs in with its password, so no bad value changed it.
    EXPECT_EQ(get("/cantabox/testlogin.php?login=anonymous&password=lyricist").body, "good");
    // Proposed filters with good values may be stored, but no stored domain may be empty or carry
    // a NUL or newline byte.
    for (const FilterEntry& filter : storage().filters(std::nullopt)) {
        EXPECT_FALSE(filter.domain.empty());
        EXPECT_EQ(filter.domain.find('\0'), std::string::npos);
        EXPECT_EQ(filter.domain.find('\n'), std::string::npos);
    }
    // Any karaoke stored came from good values, so its records must equal the good records
    // exactly.
    for (const KaraokeEntry& karaoke : storage().recentKaraoke(100))
        EXPECT_EQ(karaoke.records, recordsFor(kLyricsLines, kLineTicks));
}

TEST_P(BadInput, SqlMetacharactersAreStoredAsText) {
    registerAccount("singer", "long enough secret");
    const std::string artist = "Bobby'); DROP TABLE lyrics; --";
    const std::string song = "100% _wild_ \\ \"quoted\"";
    ASSERT_TRUE(contains(
        submitLyrics("singer", "long enough secret", artist, song, lyricsText()).body, "inserted"));
    const std::vector<LyricsEntry> stored = storage().recentLyrics(5);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].artist, artist);
    EXPECT_EQ(stored[0].song, song);
    // "%" and "_" in a search are letters, not wildcards.
    EXPECT_EQ(resultAddresses(get("/pda/search?q=allintitle%3A100%25+lyrics").body).size(), 1u);
    EXPECT_TRUE(resultAddresses(get("/pda/search?q=allintitle%3A1_0%25+lyrics").body).empty());
    const Reply page = get("/cantabox/lyrics/" + std::to_string(stored[0].id));
    // The lyrics page writes the apostrophe as &#39; and never shows the double quotes raw.
    EXPECT_TRUE(contains(page.body, "Bobby&#39;); DROP TABLE lyrics; --"));
    EXPECT_FALSE(contains(page.body, "\"quoted\""));
}

TEST_P(BadInput, InvalidUtf8IsReadAsLegacyText) {
    registerAccount("singer", "long enough secret");
    // Windows-1252 from an older client: "Café" and "Señor".
    const Reply reply = post("/cantabox/addlyrics.php",
                             "artist=Caf%E9&song=Se%F1or&lyrics=" + encode(lyricsText()) +
                                 "&login=singer&password=long+enough+secret&ln=5");
    ASSERT_TRUE(contains(reply.body, "inserted")) << reply.body;
    const std::vector<LyricsEntry> stored = storage().recentLyrics(1);
    ASSERT_EQ(stored.size(), 1u);
    // The legacy bytes come back from storage as UTF-8 text equal to the expected names.
    EXPECT_EQ(stored[0].artist, "Café");
    EXPECT_EQ(stored[0].song, "Señor");
}

TEST_P(BadInput, OversizedRequestsAreRefusedWithAReplyWord) {
    registerAccount("singer", "long enough secret");
    // Longer than any lyrics, shorter than the body cap: refused by the service.
    const Reply tooLong =
        submitLyrics("singer", "long enough secret", kArtist, kSong, std::string(100 * 1024, 'a'));
    EXPECT_FALSE(Between(tooLong.body, "[", "]").empty()) << tooLong.body;
    // Beyond the body cap: refused before anything is read into memory.
    const Reply huge = post("/cantabox/addlyrics.php", "lyrics=" + std::string(2 << 20, 'a'));
    EXPECT_EQ(huge.status, 413);
    EXPECT_TRUE(contains(huge.body, "Error"));
    // An address longer than the HTTP library takes.
    const Reply address =
        get("/cantabox/gc2.php?artist=" + std::string(100 * 1024, 'a') + "&song=x");
    EXPECT_GE(address.status, 400);
    EXPECT_TRUE(contains(address.body, "Error"));
    EXPECT_FALSE(contains(address.body, "karaoke:"));
    // None of the three refused requests stored lyrics.
    EXPECT_TRUE(storage().recentLyrics(5).empty());
    // Still serving.
    EXPECT_EQ(get("/cantabox/testlogin.php?login=singer&password=long+enough+secret").body, "good");
}

// A client socket that sends one request and reads its whole reply.
class RawClient {
public:
    // Connects to the loopback address on the given port. A failed socket call leaves m_fd at -1,
    // the connect on it then fails, and connected() reports false.
    explicit RawClient(int port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() {
        if (m_fd >= 0) ::close(m_fd);
    }
    // Copying is deleted so that each descriptor is closed once, by its own destructor.
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    bool connected() const { return m_connected; }
    int fd() const { return m_fd; }
    // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE in the
    // test process. A partial send counts as failure.
    bool send(const std::string& request) {
        return ::send(m_fd, request.data(), request.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(request.size());
    }
    // False once the server has closed the connection.
    bool readSome() {
        char buffer[4096];
        // recv returns 0 when the peer has closed and a negative value on error, and both end
        // reading.
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) m_reply.append(buffer, static_cast<std::size_t>(n));
        return n > 0;
    }
    const std::string& reply() const { return m_reply; }

private:
    int m_fd = -1;
    bool m_connected = false;
    std::string m_reply;
};

TEST_P(BadInput, AThousandConnectionsAtOnceAreAllAnswered) {
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    // When the soft limit is below 2200 and the hard limit allows it, the soft limit is raised to
    // the smaller of the hard limit and 4096.
    if (limit.rlim_cur < 2200 && limit.rlim_max >= 2200) {
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 4096);
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    if (limit.rlim_cur < 2200)
        GTEST_SKIP() << "needs 2200 open files; the limit is " << limit.rlim_cur;

    constexpr int kClients = 1000;
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<RawClient>(port()));
        ASSERT_TRUE(clients.back()->connected()) << "connection " << i;
    }
    // Every client has connected before any asks: all are open at once.
    for (auto& client : clients)
        ASSERT_TRUE(
            client->send("GET /cantabox/status3.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                         "Connection: close\r\n\r\n"));
    // open marks the clients still waiting, and left counts them down to 0 within a 60 second
    // deadline.
    std::vector<bool> open(kClients, true);
    int left = kClients;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (left > 0 && std::chrono::steady_clock::now() < deadline) {
        // The poll set is rebuilt each pass from the open clients only, and which maps each poll
        // slot back to its client index.
        std::vector<pollfd> fds;
        std::vector<int> which;
        for (int i = 0; i < kClients; ++i)
            if (open[i]) {
                fds.push_back({clients[i]->fd(), POLLIN, 0});
                which.push_back(i);
            }
        // The one-second timeout lets the loop recheck the deadline even when no socket is ready.
        ASSERT_GE(::poll(fds.data(), fds.size(), 1000), 0);
        for (std::size_t f = 0; f < fds.size(); ++f)
            if (fds[f].revents != 0 && !clients[which[f]]->readSome()) {
                open[which[f]] = false;
                --left;
            }
    }
    ASSERT_EQ(left, 0) << "connections still waiting for their reply";
    for (int i = 0; i < kClients; ++i) {
        // Every one of the 1000 replies must be complete: a 200 status line and a status body
        // containing fil[.
        EXPECT_TRUE(clients[i]->reply().starts_with("HTTP/1.1 200")) << i;
        EXPECT_TRUE(contains(clients[i]->reply(), "fil[")) << i;
    }
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, BadInput, testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);

}  // namespace cb::test
