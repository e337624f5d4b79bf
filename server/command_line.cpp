/*
 * Turns the service's arguments into a CommandLine. The arguments are read left to right: --help,
 * -h and --quiet stand alone, every other option takes its value either as --name=value or from
 * the next argument, and "admin" ends parsing, handing everything after it to the admin commands.
 * The first bad argument sets `error` and yields nullopt. A repeated option overwrites its earlier
 * value, except --trust-proxy, which adds to the list. usageText and defaultDataDir give the help
 * text and the default data folder.
 */
#include "server/command_line.h"

#include <charconv>
#include <cstdlib>

namespace cb {
namespace {

// The whole text must be a decimal number within [low, high]; "", "8x" and, for a port, "70000"
// are refused.
std::optional<long long> number(const std::string& text, long long low, long long high) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
        value > high)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Everything after "admin" belongs to the admin command, even arguments that look like
        // options; a bare "admin" becomes "admin help". Options given before it still apply.
        if (arg == "admin") {
            line.admin.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            if (line.admin.empty()) line.admin.emplace_back("help");
            return line;
        }
        if (arg == "--help" || arg == "-h") {
            line.help = true;
            continue;
        }
        if (arg == "--quiet") {
            line.quiet = true;
            continue;
        }
        std::string name = arg;
        std::string value;
        const std::size_t equals = arg.find('=');
        // "--threads=8" is split at the "="; "--threads 8" takes the next argument. An option with
        // no value left, or an argument not starting with "--", is refused.
        if (arg.starts_with("--") && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        } else if (arg.starts_with("--") && i + 1 < args.size()) {
            value = args[++i];
        } else {
            error = "unknown argument: " + arg;
            return std::nullopt;
        }
        if (name == "--listen") {
            // The last colon is used so that "[::1]:8642" splits into "[::1]" and 8642, and the
            // brackets are then stripped. A leading colon (no host) is refused; port 0 passes the
            // range check.
            const std::size_t colon = value.rfind(':');
            const auto port = colon == std::string::npos
                                  ? std::nullopt
                                  : number(value.substr(colon + 1), 0, 65535);
            if (!port || colon == 0) {
                error = "--listen takes HOST:PORT";
                return std::nullopt;
            }
            line.host = value.substr(0, colon);
            if (line.host.size() > 2 && line.host.front() == '[' && line.host.back() == ']')
                line.host = line.host.substr(1, line.host.size() - 2);
            line.port = static_cast<int>(*port);
        } else if (name == "--database") {
            line.databaseUrl = value;
        } else if (name == "--data-dir") {
            line.dataDir = value;
        } else if (name == "--public-url") {
            if (!value.starts_with("http://") && !value.starts_with("https://")) {
                error = "--public-url takes an http:// or https:// address";
                return std::nullopt;
            }
            line.publicUrl = value.ends_with("/") ? value : value + "/";
        } else if (name == "--trust-proxy") {
            // Splits at commas and skips empty pieces: "a,,b," gives a and b. Running while from
            // <= size handles the last piece, and an empty value adds nothing.
            for (std::size_t from = 0; from <= value.size();) {
                std::size_t comma = value.find(',', from);
                if (comma == std::string::npos) comma = value.size();
                if (comma > from) line.trustedProxies.push_back(value.substr(from, comma - from));
                from = comma + 1;
            }
        } else if (name == "--threads" || name == "--connections" || name == "--refresh") {
            // --refresh may be 0, while --threads and --connections need at least 1; all three are
            // capped at 4096.
            const auto n = number(value, name == "--refresh" ? 0 : 1, 4096);
            if (!n) {
                error = name + " takes a number";
                return std::nullopt;
            }
            if (name == "--threads") line.threads = static_cast<std::size_t>(*n);
            if (name == "--connections") line.connections = static_cast<std::size_t>(*n);
            if (name == "--refresh") line.refreshSeconds = static_cast<int>(*n);
        } else {
            error = "unknown option: " + name;
            return std::nullopt;
        }
    }
    return line;
}

std::string usageText() {
    return R"(Usage: cantabox-service [OPTIONS]
       cantabox-service [OPTIONS] admin COMMAND [ARGUMENTS]

The Cantabox community service: status and filter files, the karaoke index,
karaoke exchange, lyrics submissions and published lyrics pages, and the
LRCLIB-compatible lyrics API.

Options:
  --listen HOST:PORT    where to take requests (default 127.0.0.1:8642)
  --database URL        sqlite:FILE, or postgresql://USER@HOST:PORT/NAME
                        (default: sqlite: cantabox-service.db in the data folder)
  --data-dir DIR        the data folder (default $XDG_DATA_HOME/cantabox-service,
                        else ~/.local/share/cantabox-service)
  --public-url URL      the address people reach the service at, for the
                        published pages and their site filter
                        (default http:// + the listen address)
  --trust-proxy ADDRESS[,ADDRESS]
                        reverse proxies in front: requests through them count
                        as coming from the client their X-Forwarded-For names
  --threads N           request threads (default 64)
  --connections N       database connections (default 8)
  --refresh SECONDS     how often to pick up changes made by the admin
                        command or other service nodes (default 5; 0: never)
  --quiet               no request log
  --help                this text

Admin commands ("cantabox-service admin help" lists them) work on the same
database, also while the service runs.
)";
}

// XDG_DATA_HOME wins when set and non-empty, then HOME; with neither, the folder is relative to
// the current directory.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/cantabox-service";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/cantabox-service";
    return "cantabox-service-data";
}

}  // namespace cb
