#pragma once
// The service's command line: where to listen, which database, and the admin
// commands that work on the same database.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace cb {

struct CommandLine {
    std::string host = "127.0.0.1";
    int port = 8642;
    std::string databaseUrl;  // empty: SQLite in the data folder
    std::string dataDir;      // empty: the default folder
    std::string publicUrl;    // empty: http:// + the listen address
    std::size_t threads = 64;
    std::size_t connections = 8;
    int refreshSeconds = 5;
    std::vector<std::string> trustedProxies;
    bool quiet = false;
    bool help = false;
    std::vector<std::string> admin;  // the admin command and its arguments
};

// nullopt with the reason in `error` for an unknown option or a bad value.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

std::string usageText();

// $XDG_DATA_HOME/cantabox-service, else ~/.local/share/cantabox-service.
std::string defaultDataDir();

}  // namespace cb
