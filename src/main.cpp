// The composition root: builds the adapters, the window and the core, and
// wires them together.

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/headless_view.h"
#include "base/strings.h"
#include "control/text_command.h"
#include "platform/curl/curl_http_client.h"
#include "platform/linux/signal_watcher.h"
#include "platform/linux/x11_hot_keys.h"
#include "platform/qt/dbus_automation_bus.h"
#include "platform/qt/keychain_secret_store.h"
#include "platform/qt/mpris_player_source.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_registry.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_socket.h"
#include "platform/qt/qt_timers.h"
#include "platform/qt/single_instance.h"
#include "platform/taglib/taglib_tag_writer.h"
#include "platform/zlib/zlib_decoder.h"
#include "settings/program_folder.h"
#include "ui/main_window.h"

namespace {

// Printed unchanged on standard output by --help; the exit codes it lists are the ones runLookup
// and main return.
const char kUsage[] =
    "Usage: cantabox [options] [FROMWINAMP]\n"
    "Shows the lyrics of the song your music player is playing.\n"
    "\n"
    "Options:\n"
    "  --help       Show this help and exit.\n"
    "  --version    Show the version and exit.\n"
    "  --verbose    Tell on standard error how each song is found.\n"
    "  --lookup \"Artist - Song\"\n"
    "               Find the song's lyrics (cache, then the web) without a\n"
    "               window and print them; exit 0 found, 1 not found, 2 error.\n"
    "  --command STRING\n"
    "               Hand a text command to the running Cantabox, or start one\n"
    "               with it: \";Artist - Song;\" shows that song, \";Artist -\n"
    "               Song;cxkas://...\" imports a karaoke, \"register:login=NAME&\n"
    "               password=WORD&\" offers an account; exit 0 taken, 1 refused,\n"
    "               2 error.\n"
    "  FROMWINAMP   Started by a player plug-in; ends at once unless\n"
    "               \"Start with player\" is set.\n"
    "\n"
    "Files live in $CANTABOX_HOME, else $XDG_DATA_HOME/cantabox,\n"
    "else ~/.local/share/cantabox.\n";

// Returns up to two folders, installed one first: a lang folder in ../share/cantabox beside the
// executable's folder, when it exists, with its ".." resolved by canonicalPath, then the source
// tree's folder when the build defines CANTABOX_SOURCE_LANG_DIR. The list may be empty.
std::vector<std::string> languageFallbackFolders(const QString& executableDir) {
    std::vector<std::string> folders;
    const QString installed =
        QDir(executableDir).absoluteFilePath(QStringLiteral("../share/cantabox/lang"));
    if (QFileInfo(installed).isDir())
        folders.push_back(QDir(installed).canonicalPath().toStdString());
#ifdef CANTABOX_SOURCE_LANG_DIR
    folders.emplace_back(CANTABOX_SOURCE_LANG_DIR);
#endif
    return folders;
}

// No player: the lookup names its song itself.
class NoPlayer final : public cb::PlayerSource {
public:
    // A default-constructed status each time, and the change handler is dropped, so nothing but
    // the lookup's own title ever reaches the core.
    cb::PlayerStatus query() override { return {}; }
    void setChangeHandler(std::function<void()>) override {}
};

// A lookup runs beside a running copy; it never takes over its single-copy role.
class NoInstanceGuard final : public cb::InstanceGuard {
public:
    // False whatever copies are running.
    bool anotherCopyRunning() override { return false; }
};

// A lookup has no window and grabs no keys.
class NoHotKeys final : public cb::HotKeys {
public:
    // Every key fails to register, so unregistering has nothing to undo.
    bool registerHotKey(int, int, int) override { return false; }
    void unregisterHotKey(int) override {}
};

// Two minutes; after that runLookup's loop quits with nothing received and the program ends with
// 2.
constexpr int kLookupTimeoutMs = 120000;

// The adapters both ways of running share; built once the application object exists.
struct Adapters {
    cb::QtTimers timers;
    cb::QtClock clock;
    // Never null once the constructor has run: it owns either NoHotKeys or the X11 adapter.
    std::unique_ptr<cb::HotKeys> hotKeys;
    cb::QtRegistry registry;
    cb::QtShell shell;
    cb::QtSocket socket;
    cb::CurlHttpClient http;
    cb::ZlibDecoder decoder;
    cb::TagLibTagWriter tagWriter;
    // The same object as hotKeys when it is the X11 adapter, kept with its own type so wire can
    // give it a key handler; null without a window.
    cb::X11HotKeys* x11Keys = nullptr;

    explicit Adapters(bool withWindow) {
        if (!withWindow) {
            hotKeys = std::make_unique<NoHotKeys>();
            return;
        }
        auto x11 = std::make_unique<cb::X11HotKeys>();
        x11Keys = x11.get();
        hotKeys = std::move(x11);
    }
    // Gathers the shared adapters together with the caller's view, instance guard and player;
    // *hotKeys is always set here.
    cb::Platform platform(cb::Views views, cb::InstanceGuard& instance, cb::PlayerSource& player) {
        return cb::Platform{views,    timers, clock,  *hotKeys, registry,
                            instance, shell,  player, socket,   http};
    }
    // Call once the App exists: timer firings and hot-key presses go to it, and with --verbose
    // every line the core reports goes to standard error as "cantabox: <line>".
    void wire(cb::App& app, bool verbose) {
        app.setContentDecoder(&decoder);
        app.tagTools().setTagWriter(&tagWriter);
        timers.setHandler([&app](cb::TimerId id) { app.onTimer(id); });
        if (x11Keys) x11Keys->setHandler([&app](int id) { app.onHotKey(id); });
        if (verbose)
            app.setVerboseSink([](const std::string& line) {
                std::fprintf(stderr, "cantabox: %s\n", line.c_str());
            });
    }
};

// Runs one lookup without a window: a headless view, no player, no instance guard and no hot keys.
// After load the title is given to the poll loop and the event loop runs until the lyrics
// listener, the timeout or a signal quits it. The results are 2 when loading fails or no answer
// came, 1 for empty lyrics, and 0 once the lyrics are printed.
int runLookup(int argc, char** argv, const std::string& title, bool verbose) {
    QCoreApplication application(argc, argv);
    cb::Folders folders{cb::resolveProgramFolder(),
                        languageFallbackFolders(QCoreApplication::applicationDirPath())};
    cb::HeadlessView view;
    NoInstanceGuard instance;
    NoPlayer player;
    Adapters adapters(false);
    // No command-line arguments reach this App, so FROMWINAMP plays no part in a lookup.
    cb::App app(adapters.platform(view.views(), instance, player), folders, {});
    adapters.wire(app, verbose);
    // A lookup reads the user's settings and leaves settings.txt as it was.
    app.setSettingsReadOnly(true);
    app.setServiceStatusCheck(false);
    // A signal only quits the loop; finished stays false, so the run reports "no answer in time"
    // and returns 2.
    cb::SignalWatcher endOnSignal([](int) { QCoreApplication::quit(); });
    bool finished = false;
    std::string lyrics;
    // Only the first answer counts: quit() ends the loop later, so further calls may still arrive
    // and are ignored. An empty string means not found.
    app.setLyricsListener([&](const std::string& found) {
        if (finished) return;
        finished = true;
        lyrics = found;
        QCoreApplication::quit();
    });
    if (app.load() != cb::App::LoadOutcome::Running) {
        std::fprintf(stderr, "cantabox: could not start%s%s\n",
                     app.startError().empty() ? "" : ": ", app.startError().c_str());
        return 2;
    }
    // Set only after load() has returned Running.
    app.pollLoop().state().pendingTitle = title + "|";
    // Parented to the application, so the pending timer goes with it when runLookup returns.
    QTimer::singleShot(kLookupTimeoutMs, &application, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    // Runs after each of the three ways the loop can end, before the outcome is reported.
    app.unload();
    if (!finished) {
        std::fprintf(stderr, "cantabox: no answer in time (%s)\n", view.status().c_str());
        return 2;
    }
    if (lyrics.empty()) {
        std::fprintf(stderr, "cantabox: not found (%s)\n", view.status().c_str());
        return 1;
    }
    // Lyrics keep CR LF inside the program; a terminal wants plain line feeds.
    const std::string text = cb::replaceAll(lyrics, "\r\n", "\n");
    std::fwrite(text.data(), 1, text.size(), stdout);
    // text cannot be empty here: lyrics is not empty, and turning "\r\n" into "\n" keeps at least
    // one character. For example "a\r\nb" becomes "a\nb", and then a final newline is added.
    if (text.back() != '\n') std::fputc('\n', stdout);
    return 0;
}

}  // namespace

// Options may come in any order. Arguments it does not know, such as FROMWINAMP, are passed on to
// the App. --help and --version end at once, even after other options.
int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    bool verbose = false;
    std::string lookup;
    std::optional<std::string> command;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verbose") == 0) {
            verbose = true;
            continue;
        }
        if (std::strcmp(argv[i], "--lookup") == 0) {
            // "--lookup" as the last argument, or followed by "", ends with 2. The next argument
            // is taken as the title even if it starts with "--".
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fputs("cantabox: --lookup needs a title such as \"Artist - Song\"\n", stderr);
                return 2;
            }
            // A second --lookup replaces the first.
            lookup = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--command") == 0) {
            if (i + 1 >= argc) {
                std::fputs("cantabox: --command needs the command text\n", stderr);
                return 2;
            }
            command = argv[++i];
            // Judged before anything is read or started: a later copy only hands it over.
            if (auto problem = cb::commandTextProblem(*command)) {
                std::fprintf(stderr, "cantabox: %s\n", problem->c_str());
                return 2;
            }
            continue;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Cantabox %s (build %d)\n", CANTABOX_VERSION_TEXT, CANTABOX_BUILD_NUMBER);
            return 0;
        }
        arguments.emplace_back(argv[i]);
    }

    // Both options given means exit 2, before any application object is built.
    if (!lookup.empty() && command) {
        std::fputs("cantabox: --lookup and --command do not go together\n", stderr);
        return 2;
    }
    // The lookup builds its own QCoreApplication, so no QApplication is ever created on this path.
    if (!lookup.empty()) return runLookup(argc, argv, lookup, verbose);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cantabox"));
    QApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    // Tray mode hides the only window; the program ends through its own unload.
    QApplication::setQuitOnLastWindowClosed(false);

    cb::Folders folders{cb::resolveProgramFolder(),
                        languageFallbackFolders(QCoreApplication::applicationDirPath())};

    cb::MainWindow window;
    // The server name and the lock file both come from the program folder, so copies with
    // different program folders, for example through CANTABOX_HOME, do not meet.
    cb::SingleInstance instance(cb::SingleInstance::serverNameFor(folders.program),
                                folders.program + "/.cantabox.lock");
    cb::MprisPlayerSource player;
    cb::DBusAutomationBus automationBus(QDBusConnection::sessionBus());
    // With a window: the X11 hot keys are built and wired.
    Adapters adapters(true);
    // The account passwords, when the desktop has a keyring; one set per program folder.
    cb::KeychainSecretStore secrets(
        QStringLiteral("Cantabox (%1)").arg(QString::fromStdString(folders.program)),
        {QString::fromLatin1(cb::kPasswordSecret), QString::fromLatin1(cb::kProxyPasswordSecret)});
    cb::App app(adapters.platform(window.views(), instance, player), folders, arguments);
    adapters.wire(app, verbose);
    app.setSecretStore(&secrets);
    app.automation().setBus(&automationBus);
    // The session's end or a terminal's Ctrl+C: the Exit command, so the settings are saved.
    cb::SignalWatcher endOnSignal([&app](int) { app.exitProgram(); });
    window.setApp(&app);
    instance.setActivationHandler([&window] { window.restoreWindow(); });
    // Later copies hand their commands over the single-copy socket: it is there
    // without a session bus, and it reaches the copy that owns this program folder.
    instance.setCommandHandler(
        [&app](const std::string& text) { return app.automation().execute(text); });
    // Must be set before load(): handOverAnswer is read right after load() returns SecondCopy.
    if (command) instance.setCommandToHandOver(*command);

    const cb::App::LoadOutcome outcome = app.load();
    // The running copy's reply decides the exit code: no reply gives 1, a non-empty reply is the
    // reason for refusing and gives 1, and an empty reply means taken and gives 0.
    if (outcome == cb::App::LoadOutcome::SecondCopy && command) {
        const std::optional<std::string>& answer = instance.handOverAnswer();
        if (!answer) {
            std::fputs("cantabox: the running Cantabox did not answer\n", stderr);
            return 1;
        }
        if (!answer->empty()) {
            std::fprintf(stderr, "cantabox: %s\n", answer->c_str());
            return 1;
        }
        return 0;
    }
    // Any outcome other than Running ends quietly with 0, including a second copy that had no
    // command to hand over.
    if (outcome != cb::App::LoadOutcome::Running) return 0;
    if (command) {
        // Run from the event loop, once the window is up: it may ask a question.
        QTimer::singleShot(0, &application, [&app, text = *command] {
            cb::CallAnswer answer = app.automation().execute(text);
            if (answer.error != cb::CallError::None)
                std::fprintf(stderr, "cantabox: %s\n", answer.message.c_str());
            else if (answer.then)
                answer.then();
        });
    }
    return QApplication::exec();
}
