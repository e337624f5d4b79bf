// The cantabox-service program as its operator runs it: started on a port,
// changed with admin commands while it runs, stopped with a signal.

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "base/strings.h"
#include "temp_folder.h"
#include "test_databases.h"

namespace cb::test {
namespace {

// Stops the program when a test ends early.
struct Running {
    // A pid of 0 or less is skipped, so a test sets pid to 0 once it has reaped the process
    // itself, which keeps the destructor from killing a pid that may have been reused.
    pid_t pid;
    ~Running() {
        if (pid > 0 && ::kill(pid, SIGKILL) == 0) ::waitpid(pid, nullptr, 0);
    }
};

// Forks and runs CANTABOX_SERVICE_EXECUTABLE with args. The child reads standard input from a pipe
// and writes standard output and standard error to log. The parent writes input, then closes its
// end so the child sees end of file. A failed pipe or fork returns -1; a failed exec exits with
// 127.
pid_t start(const std::vector<std::string>& args, const std::string& log,
            const std::string& input = "") {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid != 0) {
        ::close(pipeFds[0]);
        if (!input.empty()) (void)!::write(pipeFds[1], input.data(), input.size());
        ::close(pipeFds[1]);
        return pid;
    }
    ::dup2(pipeFds[0], 0);
    ::close(pipeFds[1]);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    std::vector<char*> argv;
    std::string program = CANTABOX_SERVICE_EXECUTABLE;
    argv.push_back(program.data());
    // execv needs mutable char pointers, so the arguments are copied into strings the child owns.
    std::vector<std::string> copy = args;
    for (std::string& arg : copy) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Returns the exit code, or -1 when the process ended by a signal.
int finish(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Asks until the answer holds `part`, for at most ten seconds.
std::string waitFor(httplib::Client& client, const std::string& target, const std::string& part) {
    std::string body;
    // 200 tries with 50 ms between them give the ten-second bound. If the text never appears, the
    // last body, possibly empty, is returned, so callers must check it themselves.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (auto reply = client.Get(target)) {
            body = reply->body;
            if (body.find(part) != std::string::npos) return body;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return body;
}

// --help exits with 0 and names each option, and an unknown option exits with 2.
TEST(ServiceProgram, HelpNamesTheOptions) {
    TempFolder folder;
    EXPECT_EQ(finish(start({"--help"}, folder.file("out"))), 0);
    const std::string help = readFile(folder.file("out"));
    for (const char* option : {"--listen", "--database", "--data-dir", "admin"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_EQ(finish(start({"--no-such-option"}, folder.file("bad"))), 2);
}

// A refresh of 1 lets a change made by the admin command reach the running service within the
// wait. URL encoding is switched off so the client sends the & in the mylyrics path exactly as
// written.
TEST(ServiceProgram, RunsTakesAdminChangesAndStopsOnASignal) {
    TempFolder folder;
    const int port = freeLoopbackPort();
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    const pid_t service = start({"--listen", listen, "--data-dir", folder.path(), "--refresh", "1"},
                                folder.file("log"));
    ASSERT_GT(service, 0);
    Running guard{service};
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false);
    ASSERT_NE(waitFor(client, "/cantabox/status3.txt", "fil[").find("fil["), std::string::npos)
        << readFile(folder.file("log"));

    // The operator changes the message while the service runs.
    ASSERT_EQ(
        finish(start({"--data-dir", folder.path(), "admin", "set-message", "Hello from the admin"},
                     folder.file("admin"))),
        0)
        << readFile(folder.file("admin"));
    EXPECT_NE(
        waitFor(client, "/cantabox/status3.txt", "msg[Hello").find("msg[Hello from the admin]"),
        std::string::npos);

    // Account data never reaches the log.
    ASSERT_TRUE(client.Get("/cantabox/testlogin.php?login=anonymous&password=lyricist"));
    ASSERT_TRUE(client.Get("/mylyrics/anonymous&password=lyricist"));

    ::kill(service, SIGTERM);
    EXPECT_EQ(finish(service), 0);
    guard.pid = 0;
    const std::string log = readFile(folder.file("log"));
    // The log records method, path and status but drops the query and the mylyrics path tail, so
    // neither the password nor login= ever appears in it.
    EXPECT_NE(log.find("GET /cantabox/testlogin.php 200"), std::string::npos) << log;
    EXPECT_NE(log.find("GET /mylyrics/ "), std::string::npos) << log;
    EXPECT_EQ(log.find("lyricist"), std::string::npos) << log;
    EXPECT_EQ(log.find("login="), std::string::npos) << log;
    // The database is one file in the data folder.
    EXPECT_TRUE(std::ifstream(folder.file("cantabox-service.db")).good());
}

// Port 0 lets the system pick a free port, which the first copy reports in its log as listening on
// followed by the address. A second copy on that port must exit with 1 and log cannot listen.
TEST(ServiceProgram, ABusyPortIsReportedNotShared) {
    TempFolder folder;
    const int first =
        start({"--listen", "127.0.0.1:0", "--data-dir", folder.path()}, folder.file("first"));
    ASSERT_GT(first, 0);
    Running guard{first};
    // The first copy says where it listens.
    std::string port;
    for (int attempt = 0; attempt < 200 && port.empty(); ++attempt) {
        port = Between(readFile(folder.file("first")), "listening on 127.0.0.1:", " ");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(port.empty());
    const pid_t second =
        start({"--listen", "127.0.0.1:" + port, "--data-dir", folder.path()}, folder.file("log"));
    Running secondGuard{second};
    EXPECT_EQ(finish(second), 1);
    secondGuard.pid = 0;
    EXPECT_NE(readFile(folder.file("log")).find("cannot listen"), std::string::npos);
}

}  // namespace
}  // namespace cb::test
