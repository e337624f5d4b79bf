/*
 * Tests PostingChannel against a recording HTTP client that stores each post with its completion
 * callback, so a test can answer a post by calling that callback itself. Connect accepts only a
 * bare host, with an optional scheme and port, and PostRequest joins that host with a path to form
 * the address it posts to. The tests check that a post carries a form content type, the options
 * given to Connect and the given timeout, and that busy() holds until the callback runs. They also
 * check that only one post is in flight: a new post, a reconnect, Disconnect and destruction each
 * cancel the pending one by its id.
 */
#include "service/posting_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"

namespace cb {
namespace {

// Keeps the posts; the test answers them.
class RecordingHttp : public HttpClient {
public:
    // One recorded call to post, kept with the id it was given so later cancellations can be
    // matched against it.
    struct Post {
        FetchId id;
        std::string address;
        std::string body;
        std::string contentType;
        HttpOptions options;
        FetchDone done;
    };
    std::vector<Post> posts;
    std::vector<FetchId> cancelled;

    // GET is not exercised here; it records nothing and returns id 0, which never equals a post id
    // because those start at 1.
    FetchId get(const std::string&, const HttpOptions&, FetchDone) override { return 0; }
    FetchId post(const std::string& address, const std::string& body,
                 const std::string& contentType, const HttpOptions& options,
                 FetchDone done) override {
        posts.push_back(Post{m_next, address, body, contentType, options, std::move(done)});
        // Ids are handed out 1, 2, 3 in post order, so posts[i].id equals i + 1.
        return m_next++;
    }
    void cancel(FetchId id) override { cancelled.push_back(id); }

private:
    FetchId m_next = 1;
};

struct HostCase {
    const char* name;
    const char* host;
    bool usable;
    const char* address;  // where a post to "/p" goes
};

class PostingChannelHosts : public testing::TestWithParam<HostCase> {};

TEST_P(PostingChannelHosts, ConnectTakesAHostOnly) {
    RecordingHttp http;
    PostingChannel channel(http);
    EXPECT_EQ(channel.Connect(GetParam().host, HttpOptions{}), GetParam().usable);
    EXPECT_EQ(channel.connected(), GetParam().usable);
    // A refused host also blocks posting, so PostRequest returns false and nothing is recorded.
    EXPECT_EQ(channel.PostRequest("a=1", "/p", 60, [](std::string) {}), GetParam().usable);
    if (GetParam().usable) {
        EXPECT_EQ(http.posts.at(0).address, GetParam().address);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, PostingChannelHosts,
    testing::Values(HostCase{"WithPort", "http://127.0.0.1:8642", true, "http://127.0.0.1:8642/p"},
                    HostCase{"Https", "https://blog.example", true, "https://blog.example/p"},
                    HostCase{"WithoutScheme", "blog.example", true, "http://blog.example/p"},
                    HostCase{"Empty", "", false, ""}, HostCase{"SchemeOnly", "http://", false, ""},
                    HostCase{"WithPath", "http://blog.example/post", false, ""},
                    HostCase{"WithQuery", "http://blog.example?x", false, ""},
                    HostCase{"WithBlank", "http://blog example", false, ""}),
    test::CaseName());

TEST(PostingChannel, PostsAFormWithItsOptionsAndTimeout) {
    RecordingHttp http;
    PostingChannel channel(http);
    HttpOptions options;
    options.useProxy = true;
    options.proxyServer = "127.0.0.1";
    options.proxyPort = 3128;
    options.proxyUserName = "me";
    options.proxyPassword = "pw";
    ASSERT_TRUE(channel.Connect("http://127.0.0.1:8642", options));
    std::string reply = "none";
    ASSERT_TRUE(channel.PostRequest("artist=A", "/cantabox/addlyrics.php", 60,
                                    [&](std::string body) { reply = std::move(body); }));
    ASSERT_EQ(http.posts.size(), 1U);
    const RecordingHttp::Post& post = http.posts[0];
    EXPECT_EQ(post.address, "http://127.0.0.1:8642/cantabox/addlyrics.php");
    EXPECT_EQ(post.body, "artist=A");
    EXPECT_EQ(post.contentType, "application/x-www-form-urlencoded");
    // The 60 passed to PostRequest lands in timeoutSeconds, while the proxy fields pass through
    // exactly as given to Connect.
    EXPECT_EQ(post.options.timeoutSeconds, 60);
    EXPECT_EQ(post.options.proxyServer, "127.0.0.1");
    EXPECT_EQ(post.options.proxyPassword, "pw");
    EXPECT_TRUE(channel.busy());
    // Running the stored callback delivers the body to the caller and clears busy; a post that
    // completes is never cancelled.
    post.done("inserted");
    EXPECT_EQ(reply, "inserted");
    EXPECT_FALSE(channel.busy());
    EXPECT_TRUE(http.cancelled.empty());
}

TEST(PostingChannel, SwitchedOffItSendsNothing) {
    RecordingHttp http;
    PostingChannel channel(http);
    // Disabled posting still lets Connect succeed, but PostRequest returns false without reaching
    // the client or calling back; switching it on again restores posting.
    channel.setPostingDisabled(true);
    ASSERT_TRUE(channel.Connect("http://127.0.0.1:8642", HttpOptions{}));
    bool called = false;
    EXPECT_FALSE(channel.PostRequest("a=1", "/p", 60, [&](std::string) { called = true; }));
    EXPECT_TRUE(http.posts.empty());
    EXPECT_FALSE(called);
    channel.setPostingDisabled(false);
    EXPECT_TRUE(channel.PostRequest("a=1", "/p", 60, [&](std::string) { called = true; }));
}

TEST(PostingChannel, OnePostAtATimeAndNoneAfterDisconnect) {
    RecordingHttp http;
    {
        PostingChannel channel(http);
        ASSERT_TRUE(channel.Connect("http://127.0.0.1:8642", HttpOptions{}));
        ASSERT_TRUE(channel.PostRequest("first", "/p", 60, [](std::string) {}));
        // The next post replaces the one still on its way.
        ASSERT_TRUE(channel.PostRequest("second", "/p", 60, [](std::string) {}));
        // posts[0].id is 1, so the second request cancelled exactly the first one before posting
        // its own.
        EXPECT_EQ(http.cancelled, (std::vector<FetchId>{http.posts[0].id}));
        // Connecting again, or going, drops the post on its way.
        ASSERT_TRUE(channel.Connect("http://127.0.0.1:9000", HttpOptions{}));
        EXPECT_EQ(http.cancelled.back(), http.posts[1].id);
        ASSERT_TRUE(channel.PostRequest("third", "/p", 60, [](std::string) {}));
        channel.Disconnect();
        EXPECT_FALSE(channel.connected());
        EXPECT_EQ(http.cancelled.back(), http.posts[2].id);
        // After Disconnect, PostRequest fails until Connect is called again.
        EXPECT_FALSE(channel.PostRequest("fourth", "/p", 60, [](std::string) {}));
        ASSERT_TRUE(channel.Connect("http://127.0.0.1:9000", HttpOptions{}));
        ASSERT_TRUE(channel.PostRequest("fifth", "/p", 60, [](std::string) {}));
    }
    // Destroying the channel cancels the fifth post, which is posts[3] with id 4, because the
    // fourth never reached the client.
    EXPECT_EQ(http.cancelled.back(), http.posts[3].id);
    // hostOfAddress keeps the scheme, host and port and drops the path and query; an address
    // without a scheme yields an empty string.
    EXPECT_EQ(hostOfAddress("https://a.org:81/x?y"), "https://a.org:81");
    EXPECT_EQ(hostOfAddress("a.org/x"), "");
}

}  // namespace
}  // namespace cb
