// The program and the community service together: the real `cantabox-service`
// runs as its own process on a free loopback port with a throwaway data
// folder, and the program talks to it through its libcurl client. One
// service sees a week of the program's starts (the start message, the filter
// download, the version question, the update notice, the stop word); one
// running program trades karaoke with it; and a program whose service is
// missing, slow or answers garbage starts at once and says so.

#include <gtest/gtest.h>
#include <QByteArray>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/fake_desktop.h"
#include "base/files.h"
#include "base/karaoke_codes.h"
#include "base/lyrics_file.h"
#include "base/strings.h"
#include "case_name.h"
#include "detect/title_normalisation.h"
#include "karaoke/kas_file.h"
#include "platform/curl/curl_http_client.h"
#include "qt_wait.h"
#include "temp_folder.h"

namespace cb {
namespace {

constexpr int kStartWaitMs = 10000;
// The status check gives up after 2 s; a start ends well within this.
constexpr int kStatusWaitMs = 8000;
constexpr int kReplyWaitMs = 10000;
constexpr const char* kFourLines =
    "Alpha line goes first\r\nBravo line comes next\r\nCharlie line is third\r\nDelta line "
    "ends it";

quint16 freeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

// `cantabox-service` on its own data folder; admin commands work on the same
// folder while it runs, and it reads their changes every second.
class ServiceProcess {
public:
    explicit ServiceProcess(std::string dataFolder) : m_data(std::move(dataFolder)) {}
    ~ServiceProcess() { stop(); }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    bool start() {
        m_port = freeLoopbackPort();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(
            QStringLiteral(CANTABOX_SERVICE_EXECUTABLE),
            {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(m_port),
             QStringLiteral("--data-dir"), QString::fromStdString(m_data),
             QStringLiteral("--refresh"), QStringLiteral("1"), QStringLiteral("--quiet")});
        if (!m_process.waitForStarted(kStartWaitMs)) return false;
        return QTest::qWaitFor(
            [this] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, m_port);
                return probe.waitForConnected(100);
            },
            kStartWaitMs);
    }
    void stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) m_process.kill();
        m_process.waitForFinished(5000);
    }
    // An admin command on the service's data; its output.
    std::string admin(const QStringList& command) const {
        QProcess admin;
        admin.setProcessChannelMode(QProcess::MergedChannels);
        admin.start(QStringLiteral(CANTABOX_SERVICE_EXECUTABLE),
                    QStringList{QStringLiteral("--data-dir"), QString::fromStdString(m_data),
                                QStringLiteral("admin")} +
                        command);
        admin.waitForFinished(kStartWaitMs);
        return admin.readAll().toStdString();
    }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    std::string m_data;
    quint16 m_port = 0;
    QProcess m_process;
};

// The program over fake windows, player and timers, with the real HTTP client.
struct CommunityProgram : test::FakeDesktop {
    test::TempFolder home;
    test::FakeSocket socket;
    CurlHttpClient http;
    std::unique_ptr<App> app;

    void writeSettings(const std::string& serviceRoot, const std::string& more = {}) {
        home.write("settings.txt", "[ServiceRoot] " + serviceRoot +
                                       "\r\n[AutoReSave] 0\r\n[UseLyricsApi] 0\r\n" + more);
    }
    // A start of the program; the status check runs on after load() returned.
    void startProgram() {
        if (app) app->unload();
        app = std::make_unique<App>(platformWith(socket, http),
                                    Folders{home.path(), {CANTABOX_TEST_LANG_DIR}},
                                    std::vector<std::string>{});
        ASSERT_EQ(app->load(), App::LoadOutcome::Running);
    }
    void waitForStatus() { ASSERT_SOON(app->community().statusChecked(), kStatusWaitMs); }

    std::string songFile(const std::string& title, const char* extension) {
        const DividedTitle d = DivideTitle(title, 0);
        return app->cache().SongFileName(SongKey{d.fileArtist, d.fileSong}, extension);
    }
    // The song's lyrics come from the cache, so only the service is asked.
    void play(const std::string& title) {
        putPhile(songFile(title, "txt"),
                 buildCachedLyrics(kFourLines, "http://lyrics.example.org/song.html", "site"));
        player.play(title);
        app->onTimer(TimerId::Timer1);
    }
    bool run(CommandPlace place, const char* key) { return app->commands().run(place, key); }
    // Runs a command and waits for the pop-up that answers it.
    void runAndWait(CommandPlace place, const char* key) {
        const int popups = view.popupCount;
        ASSERT_TRUE(run(place, key)) << key;
        ASSERT_SOON(view.popupCount != popups, kReplyWaitMs);
    }
    // A request of the test's own to the service, through the same client.
    std::string ask(const std::string& address, const std::string* formBody = nullptr) {
        bool done = false;
        std::string reply;
        auto finished = [&](std::string body) {
            reply = std::move(body);
            done = true;
        };
        if (formBody)
            http.post(address, *formBody, "application/x-www-form-urlencoded", HttpOptions{},
                      finished);
        else
            http.get(address, HttpOptions{}, finished);
        (void)QTest::qWaitFor([&] { return done; }, kReplyWaitMs);
        return reply;
    }
};

struct ProgramBesideService : testing::Test, CommunityProgram {
    test::TempFolder data;
    ServiceProcess service{data.path()};

    void waitForStatusHolding(const std::string& part) {
        const std::string address = service.root() + "cantabox/status3.txt";
        ASSERT_SOON(ask(address).find(part) != std::string::npos, kReplyWaitMs);
    }
};

TEST_F(ProgramBesideService, AWeekOfStartsFollowsTheServicesStatus) {
    service.admin({QStringLiteral("set-message"),
                   QStringLiteral("Sing along tonight|Karaoke night {http://127.0.0.1:9/k}")});
    service.admin({QStringLiteral("set-version"), QStringLiteral("019")});
    service.admin({QStringLiteral("set-build"), QStringLiteral("142")});
    service.admin({QStringLiteral("add-filter"), QStringLiteral("lyrics.example.org"),
                   QStringLiteral("<div id=\"lyrics\">"), QStringLiteral("</div>")});
    ASSERT_TRUE(service.start());
    writeSettings(service.root());

    // The first start: no filter file yet, so the service's filters are
    // fetched, kept and loaded; a newer version is offered and taken.
    ASSERT_FALSE(fileExists(home.file("filters.txt")));
    startProgram();
    EXPECT_EQ(view.popupText, app->LangText(171));
    waitForStatus();
    const std::string filters = home.read("filters.txt");
    EXPECT_GT(filters.size(), 5000U);
    EXPECT_TRUE(filters.ends_with("\r\n"));
    EXPECT_EQ(filters, ask(service.root() + "cantabox/filters2.txt?rand=0") + "\r\n");
    EXPECT_EQ(view.statusText["status"], "Filters updated");
    EXPECT_EQ(view.messages, (std::vector<std::string>{app->LangText(173)}));
    EXPECT_EQ(shell.opened, (std::vector<std::string>{service.root() + "cantabox/download.php"}));
    EXPECT_TRUE(view.popupShown);
    EXPECT_EQ(view.popupText, "Sing along tonight");
    EXPECT_EQ(app->notices().popupLink(), service.root() + "cantabox/");
    EXPECT_EQ(app->options().StartMsg, "Sing along tonight|Karaoke night {http://127.0.0.1:9/k}");
    EXPECT_EQ(app->options().MsgCount, 0);

    // The same message on the next three starts; the other alternative brings its link.
    clock.nextRandom = 0.75;
    for (int start = 2; start <= 4; ++start) {
        startProgram();
        waitForStatus();
        EXPECT_TRUE(view.popupShown) << start;
        EXPECT_EQ(view.popupText, "Karaoke night ") << start;
        EXPECT_EQ(app->notices().popupLink(), "http://127.0.0.1:9/k");
        EXPECT_EQ(app->options().MsgCount, start - 1);
    }
    // The fifth start shows it no more.
    startProgram();
    waitForStatus();
    EXPECT_EQ(app->options().MsgCount, 4);
    EXPECT_FALSE(view.popupShown);

    // A newer build is announced even to those who saw the message; the
    // program's own version asks nothing.
    service.admin({QStringLiteral("set-build"), QStringLiteral("143")});
    service.admin({QStringLiteral("set-version"), QStringLiteral("018")});
    waitForStatusHolding("build[143]");
    const std::size_t questions = view.messages.size();
    startProgram();
    waitForStatus();
    EXPECT_TRUE(view.popupShown);
    EXPECT_EQ(view.popupText, "Karaoke night \r\nUpdate 143 available");
    EXPECT_EQ(view.messages.size(), questions);

    // The stop word ends the program at its first information notice.
    service.admin({QStringLiteral("desist"), QStringLiteral("on")});
    waitForStatusHolding("desist");
    view.closeRequested = false;
    startProgram();
    waitForStatus();
    EXPECT_TRUE(app->exitFlag());
    EXPECT_TRUE(view.closeRequested);
}

// Records timing the four lines at these seconds (the keys of kFourLines).
std::string fourRecords(int a, int b, int c, int d) {
    return encodeTimeCode(a * kTicksPerSecond) + "Al" + encodeTimeCode(b * kTicksPerSecond) + "Br" +
           encodeTimeCode(c * kTicksPerSecond) + "Ch" + encodeTimeCode(d * kTicksPerSecond) + "De";
}

// The service answers the lyrics API too: pointed at it, the program finds a
// song's lyrics there before any search engine.
TEST_F(ProgramBesideService, LyricsComeFromTheServiceAsTheLyricsApi) {
    ASSERT_TRUE(service.start());
    const std::string registration =
        "login=singer&password=long+enough+secret&again=long+enough+secret";
    ASSERT_NE(
        ask(service.root() + "cantabox/user/registration.php", &registration).find("is ready"),
        std::string::npos);
    const std::string lyrics = "artist=Amber&song=Harbour&lyrics=" +
                               replaceAll(replaceAll(kFourLines, " ", "+"), "\r\n", "%0D%0A") +
                               "&login=singer&password=long+enough+secret&ln=50";
    ASSERT_NE(ask(service.root() + "cantabox/addlyrics.php", &lyrics).find("inserted"),
              std::string::npos);
    // The engine's address refuses at once: any lyrics found came from the API.
    writeSettings(service.root(), "[UseLyricsApi] 1\r\n[LyricsApi] " + service.root() +
                                      "\r\n[SearchEngine] http://127.0.0.1:9/\r\n");
    startProgram();
    waitForStatus();

    player.play("Amber - Harbour");
    app->onTimer(TimerId::Timer1);
    ASSERT_SOON(fileExists(songFile("Amber - Harbour", "txt")), kReplyWaitMs);
    const std::string text = getPhile(songFile("Amber - Harbour", "txt"));
    EXPECT_EQ(lyricsBody(text), kFourLines);
    EXPECT_TRUE(GetLyricsSource(text).starts_with(service.root() + "api/get/")) << text;
    EXPECT_NE(text.find("* [lrclib] filter used"), std::string::npos);
    EXPECT_EQ(view.lyrics, lyricsBody(text));
}

TEST_F(ProgramBesideService, KaraokeTradedThroughOneRunningProgram) {
    ASSERT_TRUE(service.start());
    const std::string registration = "login=singer&password=s3cret%26pw&again=s3cret%26pw";
    ASSERT_NE(
        ask(service.root() + "cantabox/user/registration.php", &registration).find("is ready"),
        std::string::npos);
    writeSettings(service.root(), "[KarAlerts] 1\r\n");
    home.write("kl.dbx", "the old index");
    startProgram();
    waitForStatus();

    // A timing that starts at half of its 60-second song.
    const std::string amber = "Amber - Harbour";
    const std::string halfSong = fourRecords(30, 40, 50, 55);
    const std::string local = halfSong + ";60;;http://lyrics.example.org/amber.html";
    play(amber);
    putPhile(songFile(amber, "kas"), local);
    app->karaoke().reload();
    ASSERT_EQ(app->karaoke().player().fields().records, halfSong);

    // Posted at the end of the song, the coverage check refuses it before
    // anything is sent.
    const int popups = view.popupCount;
    app->community().postPlayedKaraoke(local, songFile(amber, "kas"), "Amber", "Harbour");
    EXPECT_EQ(view.popupCount, popups + 1);
    EXPECT_EQ(view.popupText, app->LangText(187));
    EXPECT_EQ(app->notices().popupLink(), service.root() + "cantabox/faq/faq1.php?faqnr=7");

    // Submitted by hand, without the check: the shared account may not.
    runAndWait(CommandPlace::DropdownItem, "subkar");
    ASSERT_SOON(!view.messages.empty() && view.messages.back() == app->LangText(185), kReplyWaitMs);
    EXPECT_EQ(view.popupText, app->LangText(185));
    EXPECT_EQ(getPhile(songFile(amber, "kas")), local);

    // A registered singer may: the file then names its author.
    app->options().Login = "singer";
    app->options().Password = "s3cret&pw";
    runAndWait(CommandPlace::DropdownItem, "subkar");
    EXPECT_EQ(view.popupText, app->LangText(213));
    const std::string authored = halfSong + ";60;singer;http://lyrics.example.org/amber.html";
    EXPECT_EQ(getPhile(songFile(amber, "kas")), authored);
    EXPECT_EQ(app->karaoke().player().fields().author, "singer");
    // Now it is the service's timing and is not submitted again.
    const std::size_t messages = view.messages.size();
    ASSERT_TRUE(run(CommandPlace::DropdownItem, "subkar"));
    ASSERT_EQ(view.messages.size(), messages + 1);
    EXPECT_EQ(view.messages.back(), app->LangText(217));

    // Votes: the first counts, the second is a double.
    runAndWait(CommandPlace::MenuEntry, "kGood");
    EXPECT_EQ(view.popupText, app->LangText(153));
    runAndWait(CommandPlace::MenuEntry, "kBad");
    EXPECT_EQ(view.popupText, app->LangText(152));

    // The service's index of one karaoke is far below 500 bytes: refused,
    // and the old index stays.
    runAndWait(CommandPlace::MenuEntry, "updateindex");
    EXPECT_EQ(view.popupText, app->LangText(151));
    EXPECT_EQ(home.read("kl.dbx"), "the old index");

    // The local file lost, Ctrl+K brings the service's timing back.
    ASSERT_TRUE(removeFile(songFile(amber, "kas")));
    app->karaoke().reload();
    ASSERT_TRUE(run(CommandPlace::MenuEntry, "karfetch"));
    EXPECT_EQ(view.statusText["status"], app->LangText(194));
    ASSERT_SOON(fileExists(songFile(amber, "kas")), kReplyWaitMs);
    const KaraokeFields fetched = splitKaraokeFields(getPhile(songFile(amber, "kas")));
    EXPECT_EQ(fetched.records, halfSong);
    EXPECT_EQ(fetched.length, "60");
    EXPECT_EQ(fetched.author, "singer");
    EXPECT_EQ(app->karaoke().player().fields().records, halfSong);

    // A song the service has no timing for: said, and no file is made.
    const std::string birch = "Birch - Dawn";
    play(birch);
    runAndWait(CommandPlace::DropdownItem, "fetchkar");
    EXPECT_EQ(view.popupText, app->LangText(160));
    EXPECT_FALSE(fileExists(songFile(birch, "kas")));

    // The karaoke page opens in the browser.
    ASSERT_TRUE(run(CommandPlace::MenuEntry, "karlist"));
    EXPECT_EQ(shell.opened.back(),
              service.root() + "cantabox/getkaraoke.php?artist=Birch&song=Dawn");
    const std::string page = ask(shell.opened.back());
    EXPECT_FALSE(page.empty());
}

TEST_F(ProgramBesideService, AFailedFilterIsReportedWithItsReason) {
    ASSERT_TRUE(service.start());
    const std::string registration = "login=singer&password=reporter-pw&again=reporter-pw";
    ASSERT_NE(
        ask(service.root() + "cantabox/user/registration.php", &registration).find("is ready"),
        std::string::npos);
    writeSettings(service.root());
    startProgram();
    waitForStatus();
    play("Amber - Harbour");
    ASSERT_NE(app->lyricsText().find("Downloaded from: http://lyrics.example.org/song.html"),
              std::string::npos);

    // The shared account may not report; cancelling the question sends nothing.
    view.inputAnswer = "half the verse is missing";
    const int popups = view.popupCount;
    ASSERT_TRUE(run(CommandPlace::MenuEntry, "mFailed"));
    EXPECT_EQ(view.popupCount, popups + 1);
    EXPECT_EQ(view.popupText, app->LangText(159));
    view.inputAnswer = std::nullopt;
    ASSERT_TRUE(run(CommandPlace::MenuEntry, "mFailed"));
    EXPECT_EQ(view.popupCount, popups + 1);

    // A wrong password is refused by the service.
    app->options().Login = "singer";
    app->options().Password = "not it";
    view.inputAnswer = "half the verse is missing";
    runAndWait(CommandPlace::MenuEntry, "mFailed");
    EXPECT_EQ(view.popupText, app->LangText(157));

    // The right one is reported, "?" and "&" of the reason rewritten.
    app->options().Password = "reporter-pw";
    view.inputAnswer = "verse? & chorus";
    runAndWait(CommandPlace::MenuEntry, "mFailed");
    EXPECT_EQ(view.popupText, app->LangText(158));
    const std::string reports = service.admin({QStringLiteral("reports")});
    EXPECT_NE(reports.find("verse^ @ chorus"), std::string::npos) << reports;
    EXPECT_NE(reports.find("site"), std::string::npos) << reports;
}

// What a service that is not there, or not well, does to a start.
enum class Away { NoService, Slow, Garbage, ErrorPage };

struct AwayCase {
    const char* name;
    Away away;
    bool saysOffline;
};

class ServiceAway : public testing::TestWithParam<AwayCase>, public CommunityProgram {};

TEST_P(ServiceAway, TheProgramStartsAtOnceAndKeepsEverything) {
    QTcpServer server;
    std::vector<std::unique_ptr<QTcpSocket>> held;
    quint16 port = freeLoopbackPort();
    if (GetParam().away != Away::NoService) {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        port = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* connection = server.nextPendingConnection()) {
                held.emplace_back(connection);
                if (GetParam().away == Away::Slow) continue;  // reads, never answers
                QObject::connect(connection, &QTcpSocket::readyRead, connection, [&, connection] {
                    connection->readAll();
                    if (GetParam().away == Away::Garbage)
                        connection->write(QByteArray("\x00\xff\x13garbage]]fil[", 13));
                    else
                        connection->write(
                            "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html\r\n"
                            "Connection: close\r\n\r\n<html><h1>Internal Server Error</h1>"
                            "<p>desist</p></html>");
                    connection->disconnectFromHost();
                });
            }
        });
    }
    const std::string root = "http://127.0.0.1:" + std::to_string(port) + "/";
    writeSettings(root, "[MsgCount] 2\r\n");
    const std::string ownFilters = std::string(6000, 'f');
    home.write("filters.txt", ownFilters);

    startProgram();
    EXPECT_EQ(view.popupText, app->LangText(171));
    EXPECT_FALSE(app->community().statusChecked());
    waitForStatus();
    // The start message of the settings, and nothing of the reply.
    EXPECT_TRUE(view.popupShown);
    EXPECT_EQ(view.popupText, "Welcome to Cantabox. Visit our homepage ");
    EXPECT_EQ(app->options().MsgCount, 3);
    EXPECT_FALSE(app->exitFlag());
    EXPECT_EQ(home.read("filters.txt"), ownFilters);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(app->community().offline(), GetParam().saysOffline);
    EXPECT_EQ(
        view.statusText["status"] == "The Cantabox service cannot be reached: working offline",
        GetParam().saysOffline);

    // A karaoke fetch fails with its own words; a recorded timing stays.
    if (GetParam().away == Away::Slow) return;  // a command waits for its own 20 s
    play("Amber - Harbour");
    const std::string local = fourRecords(1, 2, 3, 4) + ";60;;http://lyrics.example.org/a.html";
    putPhile(songFile("Amber - Harbour", "kas"), local);
    app->karaoke().reload();
    runAndWait(CommandPlace::MenuEntry, "karfetch");
    EXPECT_EQ(view.popupText, app->LangText(160));
    runAndWait(CommandPlace::DropdownItem, "subkar");
    EXPECT_EQ(view.popupText, app->LangText(186));
    EXPECT_EQ(getPhile(songFile("Amber - Harbour", "kas")), local);
}

INSTANTIATE_TEST_SUITE_P(Start, ServiceAway,
                         testing::Values(AwayCase{"NoService", Away::NoService, true},
                                         AwayCase{"Slow", Away::Slow, true},
                                         AwayCase{"Garbage", Away::Garbage, true},
                                         AwayCase{"ErrorPage", Away::ErrorPage, false}),
                         test::CaseName());

}  // namespace
}  // namespace cb
