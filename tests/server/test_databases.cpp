/*
 * Makes one empty database per test: an SQLite file in the test's temporary folder, or a new
 * database on a single PostgreSQL server shared by the whole test program. The first Postgres
 * TestDatabase starts that server through ensureStarted. It runs initdb into a temporary folder,
 * then launches postgres on a free loopback port, trying up to three ports. A gtest global
 * environment publishes the server through g_postgres in SetUp, then stops it and deletes its
 * folder in TearDown. A failed start is remembered, so later tests get the same error without
 * trying again.
 */
#include "test_databases.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "server/postgres_connection.h"

namespace cb::test {
namespace {

constexpr const char* kPostgresBin = "/usr/lib/postgresql/15/bin";

// PostgreSQL refuses to run as root: then its programs run as "postgres".
bool runAsPostgresUser() { return ::geteuid() == 0; }

// For example, {"initdb", "-D", d} becomes {"runuser", "-u", "postgres", "--", "initdb", "-D", d}
// when the tests run as root.
std::vector<std::string> commandFor(const std::vector<std::string>& command) {
    if (!runAsPostgresUser()) return command;
    std::vector<std::string> wrapped = {"runuser", "-u", "postgres", "--"};
    wrapped.insert(wrapped.end(), command.begin(), command.end());
    return wrapped;
}

// Starts a program with its output into `log`; the child dies with us.
pid_t spawn(const std::vector<std::string>& command, const std::string& log) {
    // The parent returns the child's pid, or -1 when fork fails. The child appends its output, so
    // initdb and postgres share one log. If the log cannot be opened, output stays on the test's
    // own streams.
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    // execvp searches PATH, which finds runuser. _exit(127) ends a child whose exec failed without
    // running the parent's destructors or atexit handlers.
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

// m_port stays non-zero only while a server answers. m_pid is the spawned process, which is the
// runuser wrapper when running as root. m_error keeps the first start failure.
class PostgresServer {
public:
    ~PostgresServer() { stop(); }

    // Starts the server once; false with the reason when it cannot.
    bool ensureStarted(std::string& error) {
        // The lock lets tests in several threads ask at once while only one server is started.
        std::lock_guard lock(m_mutex);
        if (m_port != 0) return true;
        if (!m_error.empty()) {
            error = m_error;
            return false;
        }
        m_error = start();
        error = m_error;
        return m_error.empty();
    }

    // The atomic counter gives each call a new name: test_1, test_2 and so on. The call connects
    // as postgres to the maintenance database, which needs no password under trust authentication.
    // It must follow a successful ensureStarted, because it reads m_port. It returns an empty URL,
    // with the reason in `error`, on failure.
    std::string createDatabase(std::string& error) {
        const std::string name = "test_" + std::to_string(++m_databases);
        const std::string admin =
            "postgresql://postgres@127.0.0.1:" + std::to_string(m_port) + "/postgres";
        auto connection = PostgresConnection::open(admin, error);
        if (!connection) return {};
        if (!connection->runScript("CREATE DATABASE " + name)) {
            error = connection->lastError();
            return {};
        }
        return "postgresql://postgres@127.0.0.1:" + std::to_string(m_port) + "/" + name;
    }

    // Reads the postmaster's pid from the first value of postmaster.pid and sends SIGQUIT. It then
    // polls the spawned process up to 200 times at 25 ms, about 5 s, and kills it outright after
    // that. Clearing m_pid, m_folder and m_port lets TearDown and the destructor both call this.
    void stop() {
        std::lock_guard lock(m_mutex);
        if (m_pid > 0) {
            // The postmaster itself; the wrapper ends with it (told to end
            // first, runuser would wait two seconds for its child).
            std::ifstream pidFile(m_folder + "/data/postmaster.pid");
            pid_t postmaster = 0;
            if (pidFile >> postmaster && postmaster > 0) ::kill(postmaster, SIGQUIT);
            int status = 0;
            for (int wait = 0; wait < 200 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            if (::waitpid(m_pid, &status, WNOHANG) == 0) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
            }
            m_pid = -1;
        }
        if (!m_folder.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_folder, ec);
            m_folder.clear();
        }
        m_port = 0;
    }

private:
    // Returns an empty string on success, otherwise the reason. The folder is handed to the
    // postgres user, because initdb runs as that user under root and must write inside it.
    std::string start() {
        const std::string bin = kPostgresBin;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "cantabox-pg-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return "cannot make a folder for PostgreSQL";
        m_folder = pattern;
        if (runAsPostgresUser()) {
            const passwd* user = ::getpwnam("postgres");
            if (!user) return "there is no postgres user to run PostgreSQL as";
            if (::chown(m_folder.c_str(), user->pw_uid, user->pw_gid) != 0)
                return "cannot hand the folder to the postgres user";
        }
        const std::string log = m_folder + "/log";
        // Trust authentication lets every later connection skip a password. --no-sync makes initdb
        // faster. A nonzero exit status, or death by a signal, ends the start.
        const pid_t init =
            spawn(commandFor({bin + "/initdb", "-D", m_folder + "/data", "-A", "trust", "-U",
                              "postgres", "--no-sync", "-E", "UTF8", "--locale=C.UTF-8"}),
                  log);
        int status = 0;
        ::waitpid(init, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "initdb failed; see " + log;

        // A port found free may be taken before postgres binds it, so up to three ports are tried.
        // "-k ''" disables the Unix socket, leaving only TCP on 127.0.0.1. Durability is switched
        // off to make the tests faster, and 200 connections leave room for many pools.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int port = freeLoopbackPort();
            m_pid = spawn(commandFor({bin + "/postgres", "-D", m_folder + "/data", "-k", "", "-h",
                                      "127.0.0.1", "-p", std::to_string(port), "-c", "fsync=off",
                                      "-c", "synchronous_commit=off", "-c", "full_page_writes=off",
                                      "-c", "max_connections=200"}),
                          log);
            const std::string url =
                "postgresql://postgres@127.0.0.1:" + std::to_string(port) + "/postgres";
            // Polls up to 200 times with 50 ms pauses, plus each connect's two-second timeout. It
            // stops early when the child has already exited, for example because the port was
            // taken.
            for (int wait = 0; wait < 200; ++wait) {
                std::string ignored;
                if (PostgresConnection::open(url + "?connect_timeout=2", ignored)) {
                    m_port = port;
                    return {};
                }
                if (::waitpid(m_pid, &status, WNOHANG) == m_pid) break;  // it gave up
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
        return "PostgreSQL did not start; see " + log;
    }

    std::mutex m_mutex;
    std::string m_folder;
    std::string m_error;
    pid_t m_pid = -1;
    int m_port = 0;
    std::atomic<int> m_databases = 0;
};

// Non-null only between the environment's SetUp and TearDown. Outside that span, a Postgres
// TestDatabase reports an error instead of a server.
PostgresServer* g_postgres = nullptr;

// Owns the server for the whole test program: started by the first test that
// asks, stopped when the tests end.
class PostgresEnvironment : public testing::Environment {
public:
    void SetUp() override { g_postgres = &m_server; }
    void TearDown() override {
        m_server.stop();
        g_postgres = nullptr;
    }

private:
    PostgresServer m_server;
};

// Registered during static initialisation. gtest takes ownership of the environment and calls
// SetUp before the first test.
[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new PostgresEnvironment);

}  // namespace

std::string engineName(const testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

// m_folder is declared before m_url, so the temporary folder exists when the SQLite path is built
// here. For Postgres, a missing server binary is a skip reason, while a missing environment or
// failed start is an error.
TestDatabase::TestDatabase(Engine engine) {
    if (engine == Engine::Sqlite) {
        m_url = "sqlite:" + m_folder.file("service.db");
        return;
    }
    if (!std::filesystem::exists(std::string(kPostgresBin) + "/postgres")) {
        m_skipReason = std::string("PostgreSQL 15 is not installed (") + kPostgresBin +
                       "): `scripts/ensure-packages test` installs it";
        return;
    }
    if (!g_postgres) {
        m_error = "the PostgreSQL test environment is not set up";
        return;
    }
    if (!g_postgres->ensureStarted(m_error)) return;
    m_url = g_postgres->createDatabase(m_error);
}

// Binding to port 0 makes the kernel choose a free port, and getsockname reads which one it chose.
// The result is 0 if any step fails. Closing the socket frees the port again, so another process
// may take it first.
int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

}  // namespace cb::test
