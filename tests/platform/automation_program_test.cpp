// The real program driven by other programs on a session bus of the test's
// own: clients written with QtDBus and gdbus (a client nobody here wrote) ask
// for lyrics that Cantabox finds on a loopback web, hand over titles with
// `cantabox --command`, and misbehave.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QLocalSocket>
#include <QProcess>

#include <map>

#include "control/lyrics_requests.h"
#include "platform/automation_client.h"
#include "platform/loopback_web.h"
#include "platform/qt/single_instance.h"
#include "platform/real_player.h"
#include "qt_wait.h"
#include "temp_folder.h"

namespace cb {
namespace {

using test::AutomationClient;
using test::GdbusMonitor;
using test::LoopbackWeb;
using test::outcome;
using test::PrivateBus;

constexpr int kWaitMs = 20000;
constexpr auto npos = std::string::npos;
// The trailing dot lets a method name be appended directly; chopped(1) removes it to give the
// interface name for Properties.Set.
const QString kRequestCall = QStringLiteral("org.cantabox.Cantabox.LyricsRequest.");
const QString kExecute = QStringLiteral("org.cantabox.Cantabox.Application.Execute");

// The lyrics sit between a menu and a footer, so only a filter that cuts at the lyrics div yields
// the three lines that the tests expect, with each br and newline becoming one line break.
QByteArray lyricsPage(const QByteArray& title, const QByteArray& which) {
    return "<html><body><p>menu</p><div id=\"lyrics\">" + which + " line of " + title +
           "<br>\nIt's the second line of " + title + "<br>\nThird line of " + title +
           "</div><p>footer</p></body></html>";
}

// Gives the inode of the file, or 0 when stat fails; an unchanged inode together with unchanged
// content shows that the file was neither rewritten in place nor replaced.
std::uint64_t fileId(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_ino) : 0;
}

// Cantabox on the test's bus, its web on loopback: each song has a first
// result, and a spare one that the next result reaches.
struct AutomationProgram : testing::Test {
    // What the program asked of the web beside the service's status file,
    // which every start asks for.
    QList<QByteArray> lookups() const {
        // The status file request is left out because every start sends it, so an empty list means
        // that no song was looked up.
        QList<QByteArray> asked;
        for (const QByteArray& request : web.requested)
            if (!request.contains("/cantabox/status3.txt")) asked << request;
        return asked;
    }
    PrivateBus bus;
    LoopbackWeb web;
    test::TempFolder home;
    QProcess cantabox;

    // For each of the three songs, the search engine's results list a first page and a spare page,
    // and the engine's lucky link for the same query redirects to the spare page, so asking for
    // the next result lands there.
    AutomationProgram() {
        for (const QByteArray& song : {QByteArray("Amber+Harbour"), QByteArray("Birch+Lantern"),
                                       QByteArray("Cedar+Meadow")}) {
            // The title is the part after the plus: for Amber+Harbour the title is Harbour and the
            // site is harbour.lyrics.test.
            const QByteArray title = song.split('+').last();
            const QByteArray site = "http://" + title.toLower() + ".lyrics.test/";
            web.results[song] = {site + "song.html", site + "spare.html"};
            web.pages[site + "song.html"].body = lyricsPage(title, "First");
            web.pages[site + "spare.html"].body = lyricsPage(title, "Spare");
            // The next result after the first: the engine's "lucky" link leads to the spare.
            LoopbackWeb::Page lucky;
            lucky.status = "302 Found";
            lucky.headers = "Location: " + site + "spare.html\r\n";
            // The key must match the program's lucky query byte for byte, or the loopback web has
            // no page for it.
            web.pages["http://search.test/search?q=" + song + "&hl=en&btnI=I'm+Feeling+Lucky&lr="] =
                lucky;
        }
        // Gives the program a filter for the lyrics.test sites that cuts between the lyrics div
        // markers that lyricsPage writes.
        home.write("filterstest.txt",
                   "lyrics.test#$#<div id=\"lyrics\">#$#</div>#$#x#$#x#$#x#$#\r\n");
    }
    // The destructor ends any copy that owns the service name but that the fixture did not start,
    // such as one started by the example script.
    ~AutomationProgram() override {
        // A copy the test did not start itself (the example's) ends with the test too.
        const QString name = test::freshConnectionName();
        {
            // The probe lives in its own scope, so its handle is gone before disconnectFromBus
            // closes the named connection.
            QDBusConnection probe = QDBusConnection::connectToBus(bus.address(), name);
            const QDBusReply<uint> pid = probe.interface()->servicePid(test::kService);
            if (pid.isValid() && static_cast<qint64>(pid.value()) != cantabox.processId())
                ::kill(static_cast<pid_t>(pid.value()), SIGTERM);
        }
        QDBusConnection::disconnectFromBus(name);
        // Stopped last, so that its stderr is complete when a failure prints it.
        if (cantabox.state() != QProcess::NotRunning) test::stop(cantabox);
        // How the program saw it, for a test that failed.
        if (HasFailure()) std::fputs(cantabox.readAllStandardError().constData(), stderr);
    }

    // Points the program at the private bus and the temporary home, and uses the offscreen
    // platform so that no display is needed.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        environment.insert(QStringLiteral("CANTABOX_HOME"), QString::fromStdString(home.path()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }
    // All web traffic goes through the loopback web as a proxy on its port, the search engine and
    // service roots are test hosts, and the lyrics API is switched off so that lookups go through
    // the search engine; extra settings are appended after these.
    void writeSettings(const std::string& extra) {
        home.write("settings.txt", "[UseProxy] 1\r\n[ProxyServer] 127.0.0.1\r\n[ProxyPort] " +
                                       std::to_string(web.port()) +
                                       "\r\n[SearchEngine] http://search.test/\r\n[ServiceRoot] "
                                       "http://service.test/\r\n[UseLyricsApi] 0\r\n" +
                                       extra);
    }
    // A fresh connection name each time, because reusing a name returns the earlier connection,
    // possibly one to another test's bus.
    bool nameOwned() {
        const QString name = test::freshConnectionName();
        bool owned = false;
        {
            QDBusConnection probe = QDBusConnection::connectToBus(bus.address(), name);
            owned = probe.interface()->isServiceRegistered(test::kService);
        }
        QDBusConnection::disconnectFromBus(name);
        return owned;
    }
    // Starts the program and waits until it offers its interface.
    void start(const std::string& extraSettings = "", const QStringList& arguments = {}) {
        writeSettings(extraSettings);
        cantabox.setProcessEnvironment(environment());
        // --verbose is appended after the caller's arguments.
        cantabox.start(QStringLiteral(CANTABOX_EXECUTABLE),
                       arguments + QStringList{QStringLiteral("--verbose")});
        ASSERT_TRUE(cantabox.waitForStarted(5000));
        // The program counts as started once it owns the service name on the bus.
        ASSERT_SOON(nameOwned(), kWaitMs);
    }
    std::unique_ptr<AutomationClient> client() {
        return std::make_unique<AutomationClient>(bus.address());
    }
    // A later copy of the program, as a user or a web page's link starts it.
    struct Run {
        int exitCode = -1;
        std::string err;
    };
    // Runs one more copy to its end; the exit code stays -1 when the copy fails to start or has to
    // be stopped after kWaitMs.
    Run later(const QStringList& arguments) {
        QProcess copy;
        copy.setProcessEnvironment(environment());
        copy.start(QStringLiteral(CANTABOX_EXECUTABLE), arguments);
        Run run;
        if (!copy.waitForStarted(5000)) return run;
        (void)QTest::qWaitFor([&] { return copy.state() == QProcess::NotRunning; }, kWaitMs);
        if (copy.state() != QProcess::NotRunning) {
            test::stop(copy);
            return run;
        }
        run.exitCode = copy.exitCode();
        run.err = copy.readAllStandardError().toStdString();
        return run;
    }
    test::GdbusRun gdbusCall(const QString& object, const QString& method,
                             const QStringList& arguments = {}) {
        return test::gdbusCall(bus.address(), object, method, arguments);
    }
};

TEST_F(AutomationProgram, FindLyricsEndsWithItsEventsInOrderAndTheNextResultAgain) {
    start();
    GdbusMonitor monitor(bus.address());
    ASSERT_TRUE(monitor.watching());
    auto amber = client();
    // ready makes, registers and names the request; any empty string means that step succeeded.
    ASSERT_EQ(amber->ready(QStringLiteral("Amber"), QStringLiteral("Harbour")), "");
    EXPECT_EQ(amber->get(QStringLiteral("Registered")), QVariant(true));
    ASSERT_EQ(outcome(amber->request->FindLyrics()), "");

    ASSERT_TRUE(amber->hears(3));
    const std::string first =
        "received \"First line of Harbour\nIt's the second line of Harbour\nThird line of "
        "Harbour\" trusted";
    // Order expected: status 1 while the page is fetched, status 3 when done, then the text marked
    // trusted.
    EXPECT_EQ(amber->heard, (std::vector<std::string>{"status 1", "status 3", first}));
    // Everyone hears the song's lyrics once shown, with where they came from.
    ASSERT_TRUE(monitor.waitFor("LyricsChanged"));
    EXPECT_EQ(monitor.signalLines().back(),
              "org.cantabox.Cantabox.Application.LyricsChanged ('Amber', 'Harbour', \"First "
              "line of Harbour\\nIt's the second line of Harbour\\nThird line of Harbour\", "
              "'http://harbour.lyrics.test/song.html')");

    // The next result follows the lucky link, whose 302 reply leads to the spare page.
    ASSERT_EQ(outcome(amber->request->GetNextResult()), "");
    const std::string spare =
        "received \"Spare line of Harbour\nIt's the second line of Harbour\nThird line of "
        "Harbour\" trusted";
    ASSERT_SOON(amber->heard.back() == spare, kWaitMs);
    // Each page asked for (the link, then where it leads) says so first.
    ASSERT_GE(amber->heard.size(), 6u);
    EXPECT_EQ(amber->heard[amber->heard.size() - 2], "status 3");
    // Every notice from index 3 up to the last two is expected to be status 1, one for each page
    // fetched on the way to the spare page.
    for (std::size_t i = 3; i + 2 < amber->heard.size(); ++i)
        EXPECT_EQ(amber->heard[i], "status 1");
}

TEST_F(AutomationProgram, OfTwoClientsAskingInTurnOnlyTheSecondHears) {
    start();
    auto first = client();
    auto second = client();
    ASSERT_EQ(first->ready(QStringLiteral("Birch"), QStringLiteral("Lantern")), "");
    ASSERT_EQ(second->ready(QStringLiteral("Birch"), QStringLiteral("Lantern")), "");
    // The second client's FindLyrics is made after the first's, so only the second should be
    // answered.
    ASSERT_EQ(outcome(first->request->FindLyrics()), "");
    ASSERT_EQ(outcome(second->request->FindLyrics()), "");

    (void)QTest::qWaitFor(
        [&] { return second->heard.size() >= 2 && second->heard.back().starts_with("received"); },
        kWaitMs);
    ASSERT_GE(second->heard.size(), 3u);
    EXPECT_EQ(second->heard.front(), "status 1");
    EXPECT_EQ(second->heard[second->heard.size() - 2], "status 3");
    EXPECT_TRUE(second->heard.back().starts_with("received \"First line of Lantern"));
    // Whatever Cantabox sent the first client went out before this reply.
    EXPECT_EQ(first->get(QStringLiteral("ArtistName")), QVariant(QStringLiteral("Birch")));
    EXPECT_TRUE(first->heard.empty());
    // The notices go to the one client, never to a bystander.
    GdbusMonitor monitor(bus.address(), true);
    ASSERT_TRUE(monitor.watching());
    ASSERT_EQ(outcome(second->request->GetNextResult()), "");
    // Three more notices: status 1 and status 3 and the spare text, at the least.
    ASSERT_TRUE(second->hears(second->heard.size() + 3));
    ASSERT_TRUE(monitor.waitFor("LyricsChanged ('Birch', 'Lantern', \"Spare"));
    for (const std::string& line : monitor.lines) EXPECT_EQ(line.find("LyricsStatus"), npos);
}

TEST_F(AutomationProgram, ForeignClientsGetErrorRepliesTheyCanRead) {
    start();
    auto owner = client();
    ASSERT_EQ(owner->makeRequest(), "");
    // The lowercase form of the accepted identifier, which registration must refuse because the
    // match is case-sensitive.
    const QString lower = test::kClientId.toLower();

    test::GdbusRun refused =
        gdbusCall(owner->path, kRequestCall + QStringLiteral("RegisterClient"), {lower});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("org.cantabox.Cantabox.Error.UnknownClient"), npos) << refused.err;
    EXPECT_NE(refused.err.find("case included"), npos) << refused.err;
    EXPECT_EQ(owner->get(QStringLiteral("Registered")), QVariant(false));
    EXPECT_EQ(
        gdbusCall(owner->path, kRequestCall + QStringLiteral("RegisterClient"), {test::kClientId})
            .exitCode,
        0);
    EXPECT_EQ(owner->get(QStringLiteral("Registered")), QVariant(true));
    // Registration comes from RegisterClient only.
    test::GdbusRun setRegistered = gdbusCall(
        owner->path, QStringLiteral("org.freedesktop.DBus.Properties.Set"),
        {kRequestCall.chopped(1), QStringLiteral("Registered"), QStringLiteral("<false>")});
    EXPECT_NE(setRegistered.exitCode, 0);
    EXPECT_EQ(owner->get(QStringLiteral("Registered")), QVariant(true));

    test::GdbusRun unknown =
        gdbusCall(test::kApplicationObject, kExecute, {QStringLiteral("hello")});
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_NE(unknown.err.find("InvalidArgs: not a command Cantabox knows"), npos) << unknown.err;

    // A request lives as long as its maker stays on the bus; gdbus leaves at once.
    test::GdbusRun made =
        gdbusCall(test::kApplicationObject,
                  QStringLiteral("org.cantabox.Cantabox.Application.CreateRequest"));
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The path is the text between the first two single quotes of gdbus's reply.
    const std::size_t quote = made.out.find('\'');
    ASSERT_NE(quote, npos) << made.out;
    const QString path = QString::fromStdString(
        made.out.substr(quote + 1, made.out.find('\'', quote + 1) - quote - 1));
    EXPECT_TRUE(path.startsWith(QStringLiteral("/org/cantabox/Cantabox/Requests/"))) << made.out;
    // gdbus leaves the bus right after its call, so the request it made must disappear; a call on
    // it then gives UnknownObject.
    ASSERT_SOON(
        gdbusCall(path, kRequestCall + QStringLiteral("ShowWindowE")).err.find("UnknownObject") !=
            npos,
        kWaitMs);
}

TEST_F(AutomationProgram, SetTrayModeSavesTheSettingsAndExitAppMinimisesWhenClosingShould) {
    // With MinimizeOnClose set, ExitApp must hide the window rather than end the program.
    start("[MinimizeOnClose] 1\r\n");
    auto tray = client();
    ASSERT_EQ(tray->makeRequest(), "");
    ASSERT_EQ(outcome(tray->request->SetTrayMode(true)), "");
    // SetTrayMode writes the settings file at once.
    ASSERT_SOON(home.read("settings.txt").find("[MinimizeToTray] 1\r\n") != npos, kWaitMs);

    ASSERT_EQ(outcome(tray->request->ExitApp()), "");
    // Minimised, not ended: the next call is answered.
    ASSERT_EQ(outcome(tray->request->SetTrayMode(false)), "");
    ASSERT_SOON(home.read("settings.txt").find("[MinimizeToTray] 0\r\n") != npos, kWaitMs);
    EXPECT_EQ(cantabox.state(), QProcess::Running);
}

TEST_F(AutomationProgram, ExitAppEndsTheProgramThroughItsCloseRequest) {
    start();
    // The settings file is removed first, so finding it after exit shows that exit wrote it.
    std::filesystem::remove(home.file("settings.txt"));
    auto ending = client();
    ASSERT_EQ(ending->makeRequest(), "");
    ASSERT_EQ(outcome(ending->request->ExitApp()), "");
    ASSERT_SOON(cantabox.state() == QProcess::NotRunning, kWaitMs);
    EXPECT_EQ(cantabox.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cantabox.exitCode(), 0);
    // The way out saved the settings, as the Exit command's does.
    EXPECT_TRUE(std::filesystem::exists(home.file("settings.txt")));
}

TEST_F(AutomationProgram, AClientLeavingMidSearchTakesItsRequestAlongAndTheSearchEnds) {
    // The engine's answer for Cedar Meadow is held back 2000 ms, so the client leaves while the
    // search is still running.
    web.delays["http://search.test/pda/search?mrestrict=xhtml&q=allintitle%3ACedar+Meadow"] = 2000;
    start();
    auto watcher = client();
    ASSERT_EQ(watcher->makeRequest(), "");
    auto leaving = client();
    ASSERT_EQ(leaving->ready(QStringLiteral("Cedar"), QStringLiteral("Meadow")), "");
    const QString path = leaving->path;
    ASSERT_EQ(outcome(leaving->request->FindLyrics()), "");
    leaving->leave();

    // Its object goes while the engine has still not answered.
    ASSERT_SOON(
        gdbusCall(path, kRequestCall + QStringLiteral("ShowWindowE")).err.find("UnknownObject") !=
            npos,
        kWaitMs);
    // The search still finishes after its client has gone, and its lyrics are broadcast to
    // everyone, which the watcher hears.
    ASSERT_SOON(!watcher->broadcasts.empty(), kWaitMs);
    EXPECT_TRUE(
        watcher->broadcasts.back().starts_with("lyrics of Cedar - Meadow: \"First line of Meadow"))
        << watcher->broadcasts.back();
    // The program goes on answering, and the next client hears its own search.
    ASSERT_EQ(watcher->set(QStringLiteral("ArtistName"), QStringLiteral("Amber")), "");
    ASSERT_EQ(watcher->set(QStringLiteral("SongName"), QStringLiteral("Harbour")), "");
    // The watcher registers only now, after setting the names, to show that the order of these
    // calls does not matter.
    ASSERT_EQ(outcome(watcher->request->RegisterClient(test::kClientId)), "");
    ASSERT_EQ(outcome(watcher->request->FindLyrics()), "");
    ASSERT_TRUE(watcher->hears(3));
    EXPECT_TRUE(watcher->heard.back().starts_with("received \"First line of Harbour"));
}

TEST_F(AutomationProgram, TitlesHandedOverReplaceTheSongShownFromAnyDoor) {
    start();
    GdbusMonitor monitor(bus.address());
    ASSERT_TRUE(monitor.watching());
    // The text between semicolons is taken as artist - song.
    EXPECT_EQ(gdbusCall(test::kApplicationObject, kExecute, {QStringLiteral(";Amber - Harbour;")})
                  .exitCode,
              0);
    ASSERT_TRUE(monitor.waitFor("LyricsChanged ('Amber', 'Harbour'"));

    const std::string settings = home.read("settings.txt");
    const std::uint64_t inode = fileId(home.file("settings.txt"));
    // A later copy hands the title to the running one; a trailing slash after the last semicolon
    // still parses.
    const Run handed = later({QStringLiteral("--command"), QStringLiteral(";Birch - Lantern;/")});
    EXPECT_EQ(handed.exitCode, 0) << handed.err;
    ASSERT_TRUE(monitor.waitFor("LyricsChanged ('Birch', 'Lantern'"));
    // The copy that handed it over read and wrote no file.
    EXPECT_EQ(home.read("settings.txt"), settings);
    EXPECT_EQ(fileId(home.file("settings.txt")), inode);

    // The song already shown, asked for again, is shown again.
    const std::size_t before = monitor.signalLines().size();
    EXPECT_EQ(later({QStringLiteral("--command"), QStringLiteral(";Birch - Lantern;")}).exitCode,
              0);
    ASSERT_SOON(monitor.signalLines().size() > before, kWaitMs);
    EXPECT_NE(monitor.signalLines().back().find("LyricsChanged ('Birch', 'Lantern'"), npos);
}

TEST_F(AutomationProgram, BadCommandsAreRefusedWithReasonsAndTheProgramStays) {
    start();
    // An unknown command makes the later copy exit with code 1 and a reason on stderr.
    const Run unknown = later({QStringLiteral("--command"), QStringLiteral("FROMWINAMP")});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("not a command Cantabox knows"), npos) << unknown.err;

    // Bytes that are no UTF-8 never leave the later copy.
    QProcess shell;
    shell.setProcessEnvironment(environment());
    // The shell puts an 0377 byte into the argument, so the program receives bytes that are not
    // UTF-8 and must exit with code 2; the executable is passed in as $0.
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("exec \"$0\" --command \"$(printf ';Amber \\377;')\""),
                 QStringLiteral(CANTABOX_EXECUTABLE)});
    ASSERT_TRUE(shell.waitForFinished(kWaitMs));
    EXPECT_EQ(shell.exitCode(), 2);
    EXPECT_TRUE(shell.readAllStandardError().contains("not UTF-8"));

    // Another program on the single-copy socket gets the same reasons.
    auto ask = [this](const QByteArray& request) {
        QLocalSocket socket;
        // Talks to the running copy directly on its single-instance socket, whose name comes from
        // the home folder.
        socket.connectToServer(SingleInstance::serverNameFor(home.path()));
        if (!socket.waitForConnected(5000)) return QByteArray("no connection");
        socket.write(request);
        (void)QTest::qWaitFor([&] { return socket.canReadLine(); }, kWaitMs);
        return socket.readLine();
    };
    const QByteArray megabyte(1024 * 1024, ';');
    // The header gives the length, then a newline, then the payload; 1048576 bytes are refused
    // against a limit of 262144.
    EXPECT_EQ(ask("command " + QByteArray::number(megabyte.size()) + "\n" + megabyte),
              "error the command is 1048576 bytes long; at most 262144 are taken\n");
    // The 8 bytes announced include 0xFF and 0xFE, which cannot occur in UTF-8.
    EXPECT_EQ(ask("command 8\n;Amb\xff\xfe;;"), "error the command is not UTF-8 text\n");

    auto checker = client();
    QDBusPendingReply<> huge =
        checker->application->Execute(QString(1024 * 1024, QLatin1Char('a')));
    EXPECT_NE(outcome(huge).find("InvalidArgs: the command is 1048576 bytes long"), npos);
    // A name no song has is refused before anything else is looked at.
    ASSERT_EQ(checker->makeRequest(), "");
    // The oversized name is stored when it is set; the length check happens only at FindLyrics.
    ASSERT_EQ(checker->set(QStringLiteral("ArtistName"), QString(1024 * 1024, QLatin1Char('b'))),
              "");
    ASSERT_EQ(checker->set(QStringLiteral("SongName"), QStringLiteral("Harbour")), "");
    EXPECT_EQ(outcome(checker->request->FindLyrics()),
              "org.freedesktop.DBus.Error.InvalidArgs: ArtistName is 1048576 bytes long; at most "
              "1024 are taken");
    EXPECT_EQ(cantabox.state(), QProcess::Running);
    // No lookup reached the web for any refused input.
    EXPECT_TRUE(lookups().isEmpty());
}

TEST_F(AutomationProgram, ACommandWithNoCopyRunningStartsOne) {
    writeSettings("");
    GdbusMonitor monitor(bus.address());
    // The monitor reports that the name has no owner before the program starts, which proves no
    // earlier copy is running.
    ASSERT_TRUE(monitor.waitFor("does not have an owner"));
    cantabox.setProcessEnvironment(environment());
    // With no copy to hand the command to, this copy runs on and shows the song itself.
    cantabox.start(QStringLiteral(CANTABOX_EXECUTABLE),
                   {QStringLiteral("--command"), QStringLiteral(";Cedar - Meadow;")});
    ASSERT_TRUE(monitor.waitFor("LyricsChanged ('Cedar', 'Meadow', \"First line of Meadow"));
    EXPECT_EQ(cantabox.state(), QProcess::Running);
}

TEST_F(AutomationProgram, FromWinampInLowerCaseStillEndsTheProgramWhenNotWanted) {
    writeSettings("[StartWithWinamp] 0\r\n");
    cantabox.setProcessEnvironment(environment());
    // The lowercase /fromwinamp must still be recognised; with StartWithWinamp 0, the program
    // exits with code 0 before taking the command.
    cantabox.start(QStringLiteral(CANTABOX_EXECUTABLE),
                   {QStringLiteral("/fromwinamp"), QStringLiteral("--command"),
                    QStringLiteral(";Amber - Harbour;")});
    ASSERT_TRUE(cantabox.waitForStarted(5000));
    ASSERT_SOON(cantabox.state() == QProcess::NotRunning, kWaitMs);
    EXPECT_EQ(cantabox.exitCode(), 0);
    // It ended before taking the command up: the web never heard of the song.
    EXPECT_TRUE(lookups().isEmpty());
}

TEST_F(AutomationProgram, AFloodOfCallsIsAnsweredCallByCallAndWritesNothing) {
    start();
    auto flood = client();
    ASSERT_EQ(flood->makeRequest(), "");
    const std::string settings = home.read("settings.txt");
    const std::uint64_t inode = fileId(home.file("settings.txt"));

    // 10000 calls split evenly over four kinds, 2500 each, all sent before any answer is read.
    constexpr int kCalls = 10000;
    std::vector<QDBusPendingCall> calls;
    calls.reserve(kCalls);
    const QString lower = test::kClientId.toLower();
    for (int i = 0; i < kCalls; ++i) {
        switch (i % 4) {
            case 0:
                // Not a command: InvalidArgs.
                calls.push_back(flood->application->Execute(QStringLiteral("nonsense %1").arg(i)));
                break;
            case 1:
                // The client already has one request from makeRequest, so kPerClient - 1 of these
                // succeed and the rest get LimitsExceeded.
                calls.push_back(flood->application->CreateRequest());
                break;
            case 2:
                // The lowercase identifier is refused with UnknownClient every time.
                calls.push_back(flood->request->RegisterClient(lower));
                break;
            default:
                calls.push_back(
                    flood->application->Execute(QStringLiteral("register:login=a\nb&password=c&")));
                break;
        }
    }
    std::map<std::string, int> answers;
    for (const QDBusPendingCall& call : calls) {
        const std::string result = outcome(call);
        // The key is the error name before the first colon; a success gives "" and stays "", and
        // "no answer" would become a key of its own.
        ++answers[result.substr(0, result.find(':'))];
    }
    // Every call answered: the requests up to the client's share, the rest refused with why.
    EXPECT_EQ(answers[""], static_cast<int>(LyricsRequests::kPerClient) - 1);
    EXPECT_EQ(answers["org.freedesktop.DBus.Error.LimitsExceeded"],
              kCalls / 4 - static_cast<int>(LyricsRequests::kPerClient) + 1);
    // Expected tally: 2500 UnknownClient, 5000 InvalidArgs from the two Execute kinds, and 2500
    // CreateRequest calls split between successes and LimitsExceeded.
    EXPECT_EQ(answers["org.cantabox.Cantabox.Error.UnknownClient"], kCalls / 4);
    EXPECT_EQ(answers["org.freedesktop.DBus.Error.InvalidArgs"], kCalls / 2);
    // Only four kinds of outcome appear, so no call went unanswered.
    EXPECT_EQ(answers.size(), 4u);

    // Still the program it was: a search asked for now is found.
    auto after = client();
    ASSERT_EQ(after->ready(QStringLiteral("Amber"), QStringLiteral("Harbour")), "");
    ASSERT_EQ(outcome(after->request->FindLyrics()), "");
    ASSERT_TRUE(after->hears(3));
    EXPECT_TRUE(after->heard.back().starts_with("received \"First line of Harbour"));
    // Same content and same inode: the flood wrote nothing to the settings file.
    EXPECT_EQ(home.read("settings.txt"), settings);
    EXPECT_EQ(fileId(home.file("settings.txt")), inode);
}

// The example that prints a song's lyrics, run as a user runs it.
struct PrintLyricsRun {
    int exitCode = -1;
    std::string out, err;
};

// The CANTABOX variable tells the script which program to run; the same timeout and stop handling
// as later applies.
PrintLyricsRun printLyrics(const QProcessEnvironment& environment, const QString& title) {
    QProcess script;
    QProcessEnvironment withProgram = environment;
    withProgram.insert(QStringLiteral("CANTABOX"), QStringLiteral(CANTABOX_EXECUTABLE));
    script.setProcessEnvironment(withProgram);
    script.start(QStringLiteral(CANTABOX_EXAMPLES_DIR "/print-lyrics"), {title});
    PrintLyricsRun run;
    if (!script.waitForStarted(5000)) return run;
    (void)QTest::qWaitFor([&] { return script.state() == QProcess::NotRunning; }, kWaitMs);
    if (script.state() != QProcess::NotRunning) {
        test::stop(script);
        return run;
    }
    run.exitCode = script.exitCode();
    run.out = script.readAllStandardOutput().toStdString();
    run.err = script.readAllStandardError().toStdString();
    return run;
}

TEST_F(AutomationProgram, ThePrintLyricsExamplePrintsWhatCantaboxFinds) {
    web.candidates = {"http://nothing.lyrics.test/gone.html"};
    // No Cantabox yet: the script starts one.
    writeSettings("");
    // No copy is running yet, so the script must start one and still print the first page's three
    // lines.
    const PrintLyricsRun first = printLyrics(environment(), QStringLiteral("Amber - Harbour"));
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out,
              "First line of Harbour\nIt's the second line of Harbour\nThird line of Harbour\n");
    // The copy the script started stays on the bus after the script ends.
    ASSERT_TRUE(nameOwned());

    // The one it started answers the next run.
    const PrintLyricsRun second = printLyrics(environment(), QStringLiteral("Birch - Lantern"));
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out,
              "First line of Lantern\nIt's the second line of Lantern\nThird line of Lantern\n");
    const PrintLyricsRun missing = printLyrics(environment(), QStringLiteral("Nobody - Nothing"));
    // A song with no lyrics gives exit code 1, nothing on stdout and a reason on stderr.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.empty());
    EXPECT_NE(missing.err.find("no lyrics found for Nobody - Nothing"), npos) << missing.err;

    // That copy ends through the interface too.
    auto closer = client();
    ASSERT_EQ(closer->makeRequest(), "");
    ASSERT_EQ(outcome(closer->request->ExitApp()), "");
    // The service name is released once the copy the script started has ended.
    ASSERT_SOON(!nameOwned(), kWaitMs);
}

}  // namespace
}  // namespace cb
