// cantabox-service: the community service, or one of its admin commands.

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "server/admin_commands.h"
#include "server/command_line.h"
#include "server/community_service.h"
#include "server/http_server.h"
#include "server/storage.h"

namespace {

// A thousand clients at once need a descriptor each.
void raiseDescriptorLimit() {
    // The soft limit is raised to the hard limit. A failure leaves the limit as it was and does
    // not stop startup.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// An explicit database URL wins. Otherwise a SQLite file in the data folder is used, and the
// folder is created when it is missing.
std::string databaseUrlFor(const cb::CommandLine& line, std::string& error) {
    if (!line.databaseUrl.empty()) return line.databaseUrl;
    const std::string folder = line.dataDir.empty() ? cb::defaultDataDir() : line.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the data folder " + folder + ": " + ec.message();
        return {};
    }
    // Sets the folder to owner-only access; ec is not checked again, so a failure here does not
    // stop startup.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
    return "sqlite:" + folder + "/cantabox-service.db";
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    // A command-line error prints the usage text and exits with 2.
    const std::optional<cb::CommandLine> line = cb::parseCommandLine(args, error);
    if (!line) {
        std::cerr << "cantabox-service: " << error << "\n\n" << cb::usageText();
        return 2;
    }
    if (line->help) {
        std::cout << cb::usageText();
        return 0;
    }
    const std::string databaseUrl = databaseUrlFor(*line, error);
    if (databaseUrl.empty()) {
        std::cerr << "cantabox-service: " << error << "\n";
        return 1;
    }
    // Admin commands run with a single database connection; the service uses the configured count.
    const bool admin = !line->admin.empty();
    std::unique_ptr<cb::Storage> storage =
        cb::Storage::open(databaseUrl, admin ? 1 : line->connections, error);
    if (!storage) {
        std::cerr << "cantabox-service: cannot open the database: " << error << "\n";
        return 1;
    }
    // Admin commands return before any signal setup or server start.
    if (admin) return cb::runAdminCommand(*storage, line->admin, std::cin, std::cout, std::cerr);

    raiseDescriptorLimit();
    // SIGINT and SIGTERM go to one waiting thread (below), not to whichever
    // thread runs: every thread made from here on inherits this mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before any thread starts, so every later thread inherits the mask.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a closed client connection then fails with an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    cb::ServiceSettings settings;
    settings.publicRoot = line->publicUrl;
    cb::CommunityService service(*storage, settings);
    if (!service.start(error)) {
        std::cerr << "cantabox-service: " << error << "\n";
        return 1;
    }
    cb::HttpServerOptions options;
    options.host = line->host;
    options.port = line->port;
    options.threads = line->threads;
    options.logRequests = !line->quiet;
    options.trustedProxies = line->trustedProxies;
    cb::HttpServer server(service, options);
    if (!server.bind(error)) {
        std::cerr << "cantabox-service: " << error << "\n";
        return 1;
    }
    if (line->publicUrl.empty()) {
        const bool v6 = line->host.find(':') != std::string::npos;
        service.setPublicRoot("http://" + (v6 ? "[" + line->host + "]" : line->host) + ":" +
                              std::to_string(server.port()) + "/");
    }
    service.refreshEvery(line->refreshSeconds);

    // sigwait returns when SIGINT or SIGTERM arrives; server.stop() then makes serve() return on
    // the main thread.
    std::thread stopper([&server, stopSignals] {
        int signalNumber = 0;
        sigwait(&stopSignals, &signalNumber);
        server.stop();
    });
    std::cerr << "cantabox-service: listening on " << line->host << ":" << server.port()
              << (storage->engine() == cb::SqlEngine::Postgres ? " (PostgreSQL)" : " (SQLite)")
              << "\n";
    // Blocks until stop(), or returns false if listening fails.
    const bool served = server.serve();
    // Served until a signal, or failed: either way the waiting thread ends
    // (SIGINT is one it waits for).
    pthread_kill(stopper.native_handle(), SIGINT);
    stopper.join();
    std::cerr << "cantabox-service: stopped\n";
    // Exits with 1 when serving failed.
    return served ? 0 : 1;
}
