#include "server/command_line.h"

#include <gtest/gtest.h>

#include "server/http_server.h"

namespace cb {
namespace {

// With no arguments the record holds the loopback host, port 8642, no database URL and no admin
// command.
TEST(CommandLine, DefaultsListenOnLoopback) {
    std::string error;
    const auto line = parseCommandLine({}, error);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->host, "127.0.0.1");
    EXPECT_EQ(line->port, 8642);
    EXPECT_TRUE(line->databaseUrl.empty());
    EXPECT_TRUE(line->admin.empty());
}

// The --database and --threads options use the "=" form, and the rest take the next argument. The
// public URL gains a trailing slash.
TEST(CommandLine, OptionsInBothSpellings) {
    std::string error;
    const auto line = parseCommandLine(
        {"--listen", "0.0.0.0:9000", "--database=postgresql://svc@db/cb", "--data-dir", "/srv/cb",
         "--public-url", "https://lyrics.example", "--threads=8", "--quiet"},
        error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->host, "0.0.0.0");
    EXPECT_EQ(line->port, 9000);
    EXPECT_EQ(line->databaseUrl, "postgresql://svc@db/cb");
    EXPECT_EQ(line->dataDir, "/srv/cb");
    EXPECT_EQ(line->publicUrl, "https://lyrics.example/");
    EXPECT_EQ(line->threads, 8u);
    EXPECT_TRUE(line->quiet);
}

// Everything after "admin" belongs to the command, so this "--quiet" is an argument of set-message
// and the quiet option stays false.
TEST(CommandLine, AdminTakesTheRest) {
    std::string error;
    const auto line =
        parseCommandLine({"--data-dir", "/d", "admin", "set-message", "--quiet"}, error);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->admin, (std::vector<std::string>{"set-message", "--quiet"}));
    EXPECT_FALSE(line->quiet);
}

// Refused cases: a listen value without a host, a port above 65535, zero threads, an ftp public
// URL, an unknown option, a stray word, and an option missing its value. Each one must also fill
// the error text, and args.front() names the case in a failure.
TEST(CommandLine, BadValuesAreRefused) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--listen", "8642"},
                                               {"--listen", "host:99999"},
                                               {"--threads", "0"},
                                               {"--public-url", "ftp://x"},
                                               {"--frobnicate"},
                                               {"stray"},
                                               {"--listen"}}) {
        std::string error;
        EXPECT_FALSE(parseCommandLine(args, error)) << args.front();
        EXPECT_FALSE(error.empty());
    }
}

TEST(CommandLine, TrustedProxiesAreAList) {
    std::string error;
    // The comma-separated value is split into separate entries, as is needed for the IPv6 address
    // ::1.
    const auto line = parseCommandLine({"--trust-proxy", "127.0.0.1,::1"}, error);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->trustedProxies, (std::vector<std::string>{"127.0.0.1", "::1"}));
}

// connection is the peer address of the socket, forwardedFor is the forwarded-for header value,
// and client is the address expected back.
struct ClientCase {
    std::string name;
    std::string connection;
    std::string forwardedFor;
    std::string client;
};

class ClientAddresses : public testing::TestWithParam<ClientCase> {};

TEST_P(ClientAddresses, TrustOnlyWhatTheProxiesAdded) {
    EXPECT_EQ(
        clientAddress(GetParam().connection, GetParam().forwardedFor, {"10.0.0.1", "10.0.0.2"}),
        GetParam().client);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClientAddresses,
    testing::Values(ClientCase{"Direct", "198.51.100.7", "", "198.51.100.7"},
                    ClientCase{"DirectClaimIgnored", "198.51.100.7", "203.0.113.9", "198.51.100.7"},
                    ClientCase{"ThroughTheProxy", "10.0.0.1", "203.0.113.9", "203.0.113.9"},
                    ClientCase{"ForgedEntryOnTheLeft", "10.0.0.1", "1.2.3.4, 203.0.113.9",
                               "203.0.113.9"},
                    ClientCase{"TwoProxies", "10.0.0.1", "203.0.113.9,10.0.0.2", "203.0.113.9"},
                    ClientCase{"ProxyWithoutHeader", "10.0.0.1", "", "10.0.0.1"}),
    [](const testing::TestParamInfo<ClientCase>& row) { return row.param.name; });

TEST(RequestLog, KeepsNoQueryNorAccountData) {
    // The query after '?' is dropped, and so is everything after /mylyrics/.
    EXPECT_EQ(loggedPath("/cantabox/testlogin.php?login=a&password=secret"),
              "/cantabox/testlogin.php");
    EXPECT_EQ(loggedPath("/mylyrics/singer&password=secret"), "/mylyrics/");
    // Carriage return and line feed become '?', so one request cannot forge a second log line.
    EXPECT_EQ(loggedPath("/a\r\nforged line"), "/a??forged line");
    // A 501-character path is cut to 200 characters, "/" plus 199 x's, and "..." is appended.
    EXPECT_EQ(loggedPath("/" + std::string(500, 'x')), "/" + std::string(199, 'x') + "...");
}

}  // namespace
}  // namespace cb
