// The composition root: builds the adapters, the window and the core, and
// wires them together.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/program_folder.h"
#include "platform/linux/x11_hot_keys.h"
#include "platform/curl/curl_http_client.h"
#include "platform/qt/mpris_player_source.h"
#include "platform/qt/qt_event_pump.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_registry.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_socket.h"
#include "platform/qt/qt_timers.h"
#include "platform/qt/single_instance.h"
#include "ui/main_window.h"

namespace {

const char kUsage[] =
    "Usage: cantabox [options] [FROMWINAMP]\n"
    "Shows the lyrics of the song your music player is playing.\n"
    "\n"
    "Options:\n"
    "  --help       Show this help and exit.\n"
    "  --version    Show the version and exit.\n"
    "  --verbose    Tell on standard error how each song is found.\n"
    "  FROMWINAMP   Started by a player plug-in; ends at once unless\n"
    "               \"Start with player\" is set.\n"
    "\n"
    "Files live in $CANTABOX_HOME, else $XDG_DATA_HOME/cantabox,\n"
    "else ~/.local/share/cantabox.\n";

std::vector<std::string> languageFallbackFolders(const QString& executableDir) {
    std::vector<std::string> folders;
    const QString installed = QDir(executableDir).absoluteFilePath(QStringLiteral("../share/cantabox/lang"));
    if (QFileInfo(installed).isDir()) folders.push_back(QDir(installed).canonicalPath().toStdString());
#ifdef CANTABOX_SOURCE_LANG_DIR
    folders.emplace_back(CANTABOX_SOURCE_LANG_DIR);
#endif
    return folders;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verbose") == 0) {
            verbose = true;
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

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cantabox"));
    QApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    // Tray mode hides the only window; the program ends through its own unload.
    QApplication::setQuitOnLastWindowClosed(false);

    cb::Folders folders{cb::resolveProgramFolder(),
                        languageFallbackFolders(QCoreApplication::applicationDirPath())};

    cb::MainWindow window;
    cb::QtTimers timers;
    cb::QtClock clock;
    cb::X11HotKeys hotKeys;
    cb::QtRegistry registry;
    cb::QtShell shell;
    cb::SingleInstance instance(cb::SingleInstance::serverNameFor(folders.program));
    cb::MprisPlayerSource player;
    cb::QtSocket socket;
    cb::QtEventPump pump;
    cb::CurlHttpClient http(pump);

    cb::App app(cb::Platform{window, timers, clock, hotKeys, registry, instance, shell, player, socket, http},
                folders, arguments);
    if (verbose)
        app.setVerboseSink([](const std::string& line) { std::fprintf(stderr, "cantabox: %s\n", line.c_str()); });
    window.setApp(&app);
    timers.setHandler([&app](cb::TimerId id) { app.onTimer(id); });
    hotKeys.setHandler([&app](int id) { app.onHotKey(id); });
    instance.setActivationHandler([&window] { window.restoreWindow(); });

    if (app.load() != cb::App::LoadOutcome::Running) return 0;
    return QApplication::exec();
}
