/*
 * Carries out the operator's admin commands on the service database. runAdminCommand looks up the
 * command name in a fixed table, drops the name from the arguments and hands a Context holding the
 * storage, the remaining arguments, the streams and the hash cost to the matching handler.
 * Handlers check their arguments, make one Storage call and report through done or fail: success
 * prints to `out` and returns 0, failure prints to `err` and returns 1. No command or an unknown
 * one returns 2. Listings print one tab-separated line per entry, and cell keeps each value on
 * that line.
 */
#include "server/admin_commands.h"

#include <charconv>
#include <functional>
#include <istream>
#include <map>
#include <ostream>

#include "base/strings.h"
#include "server/community_service.h"
#include "server/published_files.h"

namespace cb {
namespace {

// Holds only references, so it must not outlive the runAdminCommand call that builds it.
struct Context {
    Storage& storage;
    const std::vector<std::string>& args;  // after the command's name
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    HashCost cost;
};

// The argument at `at` must be a whole positive decimal number: "12" gives 12, while "12a", "0",
// "-3" or a missing argument give nullopt.
std::optional<std::int64_t> idArgument(const Context& c, std::size_t at = 0) {
    if (at >= c.args.size()) return std::nullopt;
    const std::string& text = c.args[at];
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

// An absent or unreadable count falls back rather than failing, so "reports 0" and "reports x"
// both list 50.
std::size_t limitArgument(const Context& c, std::size_t fallback) {
    const auto n = idArgument(c);
    return n ? static_cast<std::size_t>(*n) : fallback;
}

// One line of a listing: tabs and line breaks inside a value would break it.
std::string cell(std::string_view text, std::size_t width = 80) {
    // Keeps at most `width` characters, turns tab, CR and LF into spaces and adds "..." when cut:
    // 100 characters at width 80 become 80 characters plus "...".
    std::string out;
    for (const char c : text.substr(0, width))
        out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    if (text.size() > width) out += "...";
    return out;
}

int fail(const Context& c, std::string_view message) {
    c.err << message << "\n";
    return 1;
}

// `what` serves as the success line and, after "failed: ", as the error line.
int done(const Context& c, bool ok, std::string_view what) {
    if (!ok) return fail(c, std::string("failed: ") + std::string(what));
    c.out << what << "\n";
    return 0;
}

// Exactly one argument is taken, an empty one included; anything statusValueProblem objects to is
// refused with its reason before storage is touched.
int setStatusValue(const Context& c, std::string_view name) {
    if (c.args.size() != 1) return fail(c, "one value, please (\"\" clears it)");
    if (const auto problem = statusValueProblem(c.args[0]))
        return fail(c, "not taken: " + *problem);
    return done(c, c.storage.setSetting(name, c.args[0]), std::string(name) + " set");
}

// Only the literal words on and off are taken; the stored value is onValue or offValue, which both
// callers pass as "on" and "off".
int setSwitch(const Context& c, std::string_view name, std::string_view onValue,
              std::string_view offValue) {
    if (c.args.size() != 1 || (c.args[0] != "on" && c.args[0] != "off"))
        return fail(c, "on or off, please");
    return done(c, c.storage.setSetting(name, c.args[0] == "on" ? onValue : offValue),
                std::string(name) + " " + c.args[0]);
}

// Reads one line of standard input and drops a trailing CR so that CRLF input works. An empty
// password, or one longer than kMaxPasswordLength, is refused.
std::optional<std::string> readPassword(const Context& c) {
    std::string password;
    if (!std::getline(c.in, password)) return std::nullopt;
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (password.empty() || password.size() > kMaxPasswordLength) return std::nullopt;
    return password;
}

int status(const Context& c) {
    const auto settings = c.storage.settings();
    if (!settings) return fail(c, "cannot read the settings");
    c.out << statusFileText(*settings);
    return 0;
}

int listFilters(const Context& c) {
    // By default only pending filters (false) are listed; "accepted" selects true, "all" lifts the
    // filter with nullopt, and any other word keeps the default.
    std::optional<bool> accepted = false;
    if (!c.args.empty() && c.args[0] == "accepted") accepted = true;
    if (!c.args.empty() && c.args[0] == "all") accepted = std::nullopt;
    for (const FilterEntry& f : c.storage.filters(accepted))
        c.out << f.id << '\t' << (f.accepted ? "accepted" : "pending") << '\t' << cell(f.domain)
              << '\t' << cell(f.startMarker) << '\t' << cell(f.endMarker) << '\t'
              << cell(f.submittedBy) << '\t' << cell(f.pageUrl) << '\n';
    return 0;
}

int addFilter(const Context& c) {
    if (c.args.size() != 3) return fail(c, "add-filter DOMAIN START END");
    // Each of DOMAIN, START and END must be non-empty and free of "|".
    for (const std::string& entry : c.args)
        if (entry.empty() || entry.find('|') != std::string::npos)
            return fail(c, "filter parts must not be empty nor hold \"|\"");
    FilterEntry filter{0, c.args[0], c.args[1], c.args[2], "", "admin", true, 0};
    const auto id = c.storage.addFilter(filter, true);
    // When storage gives no id, done prints "failed: filter 0 added".
    return done(c, id.has_value(), "filter " + std::to_string(id.value_or(0)) + " added");
}

int acceptFilter(const Context& c, bool accept) {
    const auto id = idArgument(c);
    if (!id) return fail(c, "which filter (its number)?");
    // Without accept the filter is removed, not just set back to pending.
    if (accept) return done(c, c.storage.setFilterAccepted(*id, true), "filter accepted");
    return done(c, c.storage.removeFilter(*id), "filter removed");
}

int listReports(const Context& c) {
    for (const FilterReport& r : c.storage.filterReports(limitArgument(c, 50)))
        c.out << r.id << '\t' << cell(r.login) << '\t' << cell(r.site) << '\t' << cell(r.pageUrl)
              << '\t' << cell(r.message) << '\n';
    return 0;
}

int listLyrics(const Context& c) {
    for (const LyricsEntry& l : c.storage.recentLyrics(limitArgument(c, 50)))
        c.out << l.id << '\t' << cell(l.login) << '\t' << cell(l.artist) << '\t' << cell(l.song)
              << '\t' << cell(l.lyrics, 60) << '\n';
    return 0;
}

int listKaraoke(const Context& c) {
    // Votes are shown as +up/-down, and safe entries as "checked", the others as "manual".
    for (const KaraokeEntry& k : c.storage.recentKaraoke(limitArgument(c, 50)))
        c.out << k.id << '\t' << cell(k.author) << '\t' << cell(k.artist) << '\t' << cell(k.song)
              << '\t' << k.seconds << "s\t+" << k.votesUp << "/-" << k.votesDown << '\t'
              << (k.safe ? "checked" : "manual") << '\t' << cell(k.source) << '\n';
    return 0;
}

int removeEntry(const Context& c, bool lyrics) {
    const auto id = idArgument(c);
    if (!id) return fail(c, "which one (its number)?");
    if (lyrics) return done(c, c.storage.removeLyrics(*id), "lyrics removed");
    return done(c, c.storage.removeKaraoke(*id), "karaoke removed");
}

// The login comes from the arguments and the password only from `in`. create adds an account and
// reports a taken login apart from other failures; otherwise the existing account's hash is
// replaced.
int setPassword(const Context& c, bool create) {
    if (c.args.size() != 1)
        return fail(c, "one login, please; the password comes on standard input");
    const std::optional<std::string> password = readPassword(c);
    if (!password) return fail(c, "no password on standard input");
    const std::optional<std::string> hash = PasswordHasher(c.cost).hash(*password);
    if (!hash) return fail(c, "cannot hash the password");
    if (create) {
        const AddResult added = c.storage.createAccount(c.args[0], *hash);
        if (added == AddResult::Double) return fail(c, "that login is taken");
        return done(c, added == AddResult::Added, "account added");
    }
    return done(c, c.storage.setPasswordHash(c.args[0], *hash), "password set");
}

int block(const Context& c, bool blocked) {
    if (c.args.size() != 1) return fail(c, "one login, please");
    return done(c, c.storage.setBlocked(c.args[0], blocked), blocked ? "blocked" : "unblocked");
}

}  // namespace

std::string adminUsageText() {
    return R"(Admin commands (cantabox-service [--database URL] admin COMMAND ...):
  status                      the status file as the programs read it
  set-message TEXT            the start message: alternatives separated by "|",
                              each with an optional link in {}; "" clears it
  set-version CODE            the newest version code (for 1.09: 019)
  set-build NUMBER            the newest build number
  posting on|off              switch submissions on or off
  desist on|off               tell running programs to stop (emergencies only)
  filters [pending|accepted|all]   list filters (default: pending review)
  add-filter DOMAIN START END an accepted filter
  accept-filter ID            publish a proposed filter
  remove-filter ID            reject or withdraw a filter
  reports [N]                 the newest reports of failing filters
  remove-report ID
  lyrics [N]                  the newest lyrics submissions
  remove-lyrics ID            take abusive lyrics off
  karaoke [N]                 the newest karaoke
  remove-karaoke ID           take abusive karaoke off (and out of the index)
  add-account LOGIN           the password is read from standard input
  set-password LOGIN          the password is read from standard input
                              (also for the shared "anonymous" account)
  block LOGIN / unblock LOGIN
)";
}

int runAdminCommand(Storage& storage, const std::vector<std::string>& args, std::istream& in,
                    std::ostream& out, std::ostream& err, HashCost cost) {
    using Command = std::function<int(const Context&)>;
    // Built once on the first call. std::less<> lets find take the argument string as it is.
    static const std::map<std::string, Command, std::less<>> kCommands = {
        {"status", status},
        {"set-message", [](const Context& c) { return setStatusValue(c, kSettingMessage); }},
        {"set-version", [](const Context& c) { return setStatusValue(c, kSettingVersion); }},
        {"set-build", [](const Context& c) { return setStatusValue(c, kSettingBuild); }},
        {"posting", [](const Context& c) { return setSwitch(c, kSettingPosting, "on", "off"); }},
        {"desist", [](const Context& c) { return setSwitch(c, kSettingDesist, "on", "off"); }},
        {"filters", listFilters},
        {"add-filter", addFilter},
        {"accept-filter", [](const Context& c) { return acceptFilter(c, true); }},
        {"remove-filter", [](const Context& c) { return acceptFilter(c, false); }},
        {"reports", listReports},
        {"remove-report",
         [](const Context& c) {
             const auto id = idArgument(c);
             if (!id) return fail(c, "which report (its number)?");
             return done(c, c.storage.removeFilterReport(*id), "report removed");
         }},
        {"lyrics", listLyrics},
        {"remove-lyrics", [](const Context& c) { return removeEntry(c, true); }},
        {"karaoke", listKaraoke},
        {"remove-karaoke", [](const Context& c) { return removeEntry(c, false); }},
        {"add-account", [](const Context& c) { return setPassword(c, true); }},
        {"set-password", [](const Context& c) { return setPassword(c, false); }},
        {"block", [](const Context& c) { return block(c, true); }},
        {"unblock", [](const Context& c) { return block(c, false); }},
    };
    // A bare "admin" is a usage error (2), while an explicit "help" succeeds (0).
    if (args.empty() || args[0] == "help") {
        out << adminUsageText();
        return args.empty() ? 2 : 0;
    }
    const auto command = kCommands.find(args[0]);
    if (command == kCommands.end()) {
        err << "unknown admin command: " << args[0] << "\n" << adminUsageText();
        return 2;
    }
    // Handlers see only the arguments after the command name, so index 0 is their first argument.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    return command->second(Context{storage, rest, in, out, err, cost});
}

}  // namespace cb
