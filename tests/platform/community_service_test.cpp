// The program and the community service together: the real `cantabox-service`
// runs as its own process on a free loopback port with a throwaway data
// folder, and the program talks to it through its libcurl client. One
// service sees a week of the program's starts (the start message, the filter
// download, the version question, the update notice, the stop word); one
// running program trades karaoke with it; and a program whose service is
// missing, slow or answers garbage starts at once and says so.

#include <gtest/gtest.h>
#include <QByteArray>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/drop_parser.h"
#include "app/fake_desktop.h"
#include "base/files.h"
#include "base/karaoke_codes.h"
#include "base/lyrics_file.h"
#include "base/strings.h"
#include "case_name.h"
#include "detect/title_normalisation.h"
#include "karaoke/kas_file.h"
#include "platform/curl/curl_http_client.h"
#include "platform/filter_submission_view.h"
#include "qt_wait.h"
#include "service_process.h"
#include "temp_folder.h"

namespace cb {
namespace {

using test::freeLoopbackPort;
using test::kStartWaitMs;
using test::ServiceProcess;

// The status check gives up after 2 s; a start ends well within this.
constexpr int kStatusWaitMs = 8000;
constexpr int kReplyWaitMs = 10000;
constexpr const char* kFourLines =
    "Alpha line goes first\r\nBravo line comes next\r\nCharlie line is third\r\nDelta line "
    "ends it";

// What the status bar says when submitted lyrics found no service, or one that did not take them.
constexpr const char* kUnanswered =
    "The Cantabox service did not answer: the lyrics were not submitted";
constexpr const char* kNotTaken =
    "The Cantabox service did not take the lyrics: please try again later";

// A web of the user's own on loopback (a blog, a lyrics site): it serves
// pages by their path and keeps every request it got, with its form body.
class OwnWeb {
public:
    struct Request {
        std::string method;
        std::string target;
        std::string body;
    };
    std::vector<Request> requests;
    std::map<std::string, std::string> pages;  // by path and query; others get "ok"

    OwnWeb() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection()) {
                QObject::connect(client, &QTcpSocket::readyRead, client,
                                 [this, client] { read(client); });
                QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            }
        });
    }
    std::string root() const {
        return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + "/";
    }

private:
    void read(QTcpSocket* client) {
        QByteArray& buffer = m_buffers[client];
        buffer += client->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) return;
        const QByteArray head = buffer.left(headerEnd);
        qsizetype length = 0;
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (buffer.size() < headerEnd + 4 + length) return;
        const QList<QByteArray> first = head.left(head.indexOf("\r\n")).split(' ');
        Request request{first.value(0).toStdString(), first.value(1).toStdString(),
                        buffer.mid(headerEnd + 4, length).toStdString()};
        m_buffers.remove(client);
        const auto page = pages.find(request.target);
        const std::string body = page == pages.end() ? "ok" : page->second;
        requests.push_back(std::move(request));
        client->write(QByteArray::fromStdString(
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
            "Content-Length: " +
            std::to_string(body.size()) + "\r\n\r\n" + body));
        client->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// The filter submission window as the core sees it: its boxes, and what the user does.
class FakeSubmissionWindow : public FilterSubmissionView {
public:
    FilterSubmissionEvents* events = nullptr;
    int openings = 0;
    std::string instructions, address, source, start, end, cleanedText, errorText, author, label;
    std::size_t selectionStart = 0, selectionLength = 0;
    int scrollCount = -1, scrollIndex = -1;

    void openSubmission(FilterSubmissionEvents& e) override {
        events = &e;
        ++openings;
    }
    void closeSubmission() override { events = nullptr; }
    bool submissionOpen() const override { return events != nullptr; }
    void setInstructions(const std::string& t) override { instructions = t; }
    void setPageAddress(const std::string& t) override { address = t; }
    std::string pageAddress() const override { return address; }
    void setSource(const std::string& t) override { source = t; }
    void selectSource(std::size_t from, std::size_t length) override {
        selectionStart = from;
        selectionLength = length;
    }
    void setStartString(const std::string& t) override { start = t; }
    std::string startString() const override { return start; }
    void setEndString(const std::string& t) override { end = t; }
    std::string endString() const override { return end; }
    void setCleaned(const std::string& t) override { cleanedText = t; }
    std::string cleaned() const override { return cleanedText; }
    void setErrors(const std::string& t) override { errorText = t; }
    std::string errors() const override { return errorText; }
    void setAuthor(const std::string& t) override { author = t; }
    void setLabel(const std::string& t) override { label = t; }
    void setFilterScroll(int count, int index) override {
        scrollCount = count;
        scrollIndex = index;
    }
    // The user types new strings.
    void type(const std::string& newStart, const std::string& newEnd) {
        start = newStart;
        end = newEnd;
        events->onStringsEdited();
    }
};

// The program over fake windows, player and timers, with the real HTTP client.
struct CommunityProgram : test::FakeDesktop {
    test::TempFolder home;
    test::FakeSocket socket;
    CurlHttpClient http;
    FakeSubmissionWindow submission;  // outlives the program that shows it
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
        app->setFilterSubmissionView(&submission);
        ASSERT_EQ(app->load(), App::LoadOutcome::Running);
    }
    void waitForStatus() { ASSERT_SOON(app->community().statusChecked(), kStatusWaitMs); }

    std::string songFile(const std::string& title, const char* extension) {
        const DividedTitle d = DivideTitle(title, 0);
        return app->cache().SongFileName(SongKey{d.fileArtist, d.fileSong}, extension);
    }
    // The song's lyrics come from the cache, so only the service is asked.
    void play(const std::string& title, const std::string& lyrics = kFourLines) {
        putPhile(songFile(title, "txt"),
                 buildCachedLyrics(lyrics, "http://lyrics.example.org/song.html", "site"));
        player.play(title);
        app->onTimer(TimerId::Timer1);
    }
    // Runs a command and waits for the status bar to say something else.
    void runAndWaitForStatus(CommandPlace place, const char* key) {
        const std::string before = view.statusText["status"];
        ASSERT_TRUE(run(place, key)) << key;
        ASSERT_SOON(view.statusText["status"] != before, kReplyWaitMs);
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

// Registers an account on the service, as its web page does.
void registerSinger(CommunityProgram& program, const ServiceProcess& service,
                    const std::string& login, const std::string& password) {
    const std::string form = "login=" + login + "&password=" + password + "&again=" + password;
    ASSERT_NE(
        program.ask(service.root() + "cantabox/user/registration.php", &form).find("is ready"),
        std::string::npos);
}

TEST_F(ProgramBesideService, LyricsSubmittedAndPublishedThroughOneRunningProgram) {
    OwnWeb blog;
    ASSERT_TRUE(service.start());
    registerSinger(*this, service, "singer", "singer-pw1");
    const std::string nowPlaying = home.file("nowplaying.html");
    home.write("nowplaying.html", "<h1><SONGTITLE></h1>\r\n<pre><LYRICS></pre>");
    writeSettings(service.root(), "[SaveCurrent] 1\r\n[PostURL] " + blog.root() +
                                      "blog/post.php?title=%SONGTITLE&text=%LYRICS\r\n"
                                      "[WriteFile] " +
                                      nowPlaying + "\r\n");
    startProgram();
    waitForStatus();

    // Every song shown, from the cache too, is published to the address and the file.
    play("Amber - Harbour");
    EXPECT_EQ(home.read("nowplaying.html"),
              "<h1><SONGTITLE>Amber - Harbour<SONGTITLE END></h1>\r\n<pre><LYRICS>" +
                  std::string(kFourLines) + "\r\n\r\n<LYRICS END></pre>");
    ASSERT_SOON(blog.requests.size() == 1, kReplyWaitMs);
    EXPECT_EQ(blog.requests[0].method, "POST");
    EXPECT_EQ(blog.requests[0].target, "/blog/post.php?");
    EXPECT_TRUE(blog.requests[0].body.starts_with("title=Amber%20-%20Harbour&text=Alpha%20line"))
        << blog.requests[0].body;
    EXPECT_TRUE(blog.requests[0].body.ends_with(
        "&url=http%3A%2F%2Flyrics.example.org%2Fsong.html&filtered=1"));

    // The shared account may not submit; the service's registration page is offered.
    runAndWait(CommandPlace::Button, "postone");
    EXPECT_EQ(view.popupText, app->LangText(270));
    EXPECT_EQ(app->notices().popupLink(), service.root() + "cantabox/user/registration.php");

    // A registered singer may.
    app->options().Login = "singer";
    app->options().Password = "singer-pw1";
    runAndWait(CommandPlace::Button, "postone");
    EXPECT_EQ(view.popupText, app->LangText(213));
    const std::string stored = service.admin({QStringLiteral("lyrics")});
    EXPECT_NE(stored.find("Harbour"), std::string::npos) << stored;

    // The next song replaces the file's blocks; 30 characters are refused
    // before sending, 31 are sent.
    const std::string thirty = "Short words\r\nbut not enough!!!";
    ASSERT_EQ(thirty.size(), 30U);
    play("Birch - Dawn", thirty);
    EXPECT_EQ(home.read("nowplaying.html"),
              "<h1><SONGTITLE>Birch - Dawn<SONGTITLE END></h1>\r\n<pre><LYRICS>" + thirty +
                  "\r\n\r\n<LYRICS END></pre>");
    const int popups = view.popupCount;
    ASSERT_TRUE(run(CommandPlace::Button, "postone"));
    EXPECT_EQ(view.popupCount, popups + 1);
    EXPECT_EQ(view.popupText, app->LangText(269));
    // (A song's publishing still on its way when the next comes is replaced by it.)
    ASSERT_SOON(blog.requests.size() == 2, kReplyWaitMs);
    play("Cedar - Noon", thirty + "!");
    runAndWait(CommandPlace::Button, "postone");
    EXPECT_EQ(view.popupText, app->LangText(213));
    ASSERT_SOON(blog.requests.size() == 3, kReplyWaitMs);
    EXPECT_TRUE(blog.requests[1].body.starts_with("title=Birch%20-%20Dawn&"));
    EXPECT_TRUE(blog.requests[2].body.starts_with("title=Cedar%20-%20Noon&"));

    // A reason in brackets is shown as it came: the service refuses a wrong password.
    app->options().Password = "not it";
    runAndWait(CommandPlace::Button, "postone");
    EXPECT_EQ(view.popupText, "wrong login or password");

    // "mylyrics" names the login; its page asks for the password itself.
    ASSERT_TRUE(run(CommandPlace::Button, "mylyrics"));
    EXPECT_EQ(shell.opened.back(), service.root() + "mylyrics/singer");
    EXPECT_NE(ask(shell.opened.back()).find("type=\"password\""), std::string::npos);

    // "blogger" and "postit" publish on demand; a template address without
    // "?" goes whole as the body.
    app->options().PostURL = blog.root() + "blog/%SONGTITLE";
    ASSERT_TRUE(run(CommandPlace::Button, "blogger"));
    ASSERT_SOON(blog.requests.size() == 4, kReplyWaitMs);
    EXPECT_EQ(blog.requests[3].target, "/blog/Cedar%20-%20Noon");
    EXPECT_EQ(blog.requests[3].body, blog.root() + "blog/Cedar%20-%20Noon");
    ASSERT_TRUE(run(CommandPlace::MenuEntry, "postit"));
    ASSERT_SOON(blog.requests.size() == 5, kReplyWaitMs);

    // The service switches posting off: the next start sends nothing, says nothing.
    const std::string storedBefore = service.admin({QStringLiteral("lyrics")});
    service.admin({QStringLiteral("posting"), QStringLiteral("off")});
    waitForStatusHolding("noposting");
    app->options().Password = "singer-pw1";
    app->SaveOptions();
    startProgram();
    waitForStatus();
    play("Amber - Harbour");
    const int before = view.popupCount;
    ASSERT_TRUE(run(CommandPlace::Button, "postone"));
    ASSERT_TRUE(run(CommandPlace::Button, "blogger"));
    // A request that must be answered comes back after anything these sent.
    runAndWait(CommandPlace::MenuEntry, "karfetch");
    EXPECT_EQ(view.popupCount, before + 1);
    EXPECT_EQ(view.popupText, app->LangText(160));
    EXPECT_EQ(blog.requests.size(), 5U);
    EXPECT_EQ(service.admin({QStringLiteral("lyrics")}), storedBefore);
}

TEST_F(ProgramBesideService, HelpLinksOpenTheServicesPagesAndTheSwitchGoesOffline) {
    ASSERT_TRUE(service.start());
    writeSettings(service.root());
    startProgram();
    waitForStatus();
    struct Link {
        CommandPlace place;
        const char* key;
        const char* path;
    };
    for (const Link& link :
         {Link{CommandPlace::Button, "help", "cantabox/faq/faq.php"},
          Link{CommandPlace::DropdownItem, "tarnwick", "cantabox"},
          Link{CommandPlace::DropdownItem, "bug", "forum/index.php?board=1.0"},
          Link{CommandPlace::DropdownItem, "karinstructions", "cantabox/faq/faq1.php?faqnr=4"},
          Link{CommandPlace::MenuEntry, "mcantfind", "cantabox/faq/faq1.php?faqnr=70"},
          Link{CommandPlace::MenuEntry, "statusbarhelp", "cantabox/faq/faq1.php?faqnr=21"}}) {
        ASSERT_TRUE(run(link.place, link.key)) << link.key;
        EXPECT_EQ(shell.opened.back(), service.root() + link.path);
        // Each is a page of the service's own.
        EXPECT_NE(ask(shell.opened.back()).find("<html"), std::string::npos) << link.key;
    }

    // Offline after question 163: lyrics are not sent, and the status says so.
    play("Amber - Harbour");
    view.answers.push_back(MessageAnswer::Ok);
    app->onConnectionPanelClicked();
    EXPECT_EQ(view.messages.back(), app->LangText(163));
    EXPECT_EQ(view.statusPicture["connection"], "offline");
    EXPECT_NE(home.read("settings.txt").find("[IsNetwork] 0"), std::string::npos);
    app->options().Login = "singer";
    runAndWaitForStatus(CommandPlace::Button, "postone");
    ASSERT_SOON(view.statusText["status"] != app->LangText(208), kReplyWaitMs);
    EXPECT_EQ(view.statusText["status"], kUnanswered);
    EXPECT_EQ(service.admin({QStringLiteral("lyrics")}).find("Harbour"), std::string::npos);
}

constexpr const char* kLyricsPage =
    "<html>\r\n<head><title>Amber</title></head>\r\n<body>\r\n\t<div class=\"menu\">Home</div>"
    "\r\n\t<div id=\"words\"><!-- the words -->Alpha line<br />Bravo line</div>\r\n"
    "\t<div class=\"foot\">(c) lyrics</div>\r\n</body></html>";

TEST_F(ProgramBesideService, FiltersProposedFromTheSubmissionWindow) {
    OwnWeb site;
    const std::string host = site.root().substr(7, site.root().size() - 8);  // "127.0.0.1:port"
    const std::string pageAddress = site.root() + "lyrics/amber.html";
    site.pages["/lyrics/amber.html"] = kLyricsPage;
    site.pages["/lyrics/birch.html"] = "<p>Charlie line<br>Delta line</p>";
    // The site has two filters already, which the window steps through.
    service.admin({QStringLiteral("add-filter"), QString::fromStdString(host),
                   QStringLiteral("<div id=\"old\">"), QStringLiteral("</div>")});
    service.admin({QStringLiteral("add-filter"), QString::fromStdString(host),
                   QStringLiteral("<td class=\"lyr\">"), QStringLiteral("</td>")});
    ASSERT_TRUE(service.start());
    registerSinger(*this, service, "finder", "finder-pw1");
    writeSettings(service.root(), "[Login] finder\r\n[Password] finder-pw1\r\n");
    FakeSubmissionWindow& window = submission;
    startProgram();
    waitForStatus();
    ASSERT_EQ(app->siteFilters().filtersFor(pageAddress).size(), 2U);
    putPhile(songFile("Amber - Harbour", "txt"), buildCachedLyrics(kFourLines, pageAddress, ""));
    player.play("Amber - Harbour");
    app->onTimer(TimerId::Timer1);

    // The clean-up suggestion opens the window on the lyrics' page: first the
    // advice to try the site's filters, then the page as one line.
    const std::size_t messages = view.messages.size();
    ASSERT_TRUE(run(CommandPlace::MenuEntry, "mnucleanup"));
    ASSERT_TRUE(window.submissionOpen());
    ASSERT_EQ(view.messages.size(), messages + 1);
    EXPECT_EQ(view.messages.back(),
              "Before you start, test if any of the original filters work!\r\n"
              "If any of them does, please don't send us new one");
    EXPECT_EQ(window.address, pageAddress);
    EXPECT_EQ(window.author, "finder");
    EXPECT_NE(window.instructions.find(" Thanks for your help"), std::string::npos);
    EXPECT_EQ(window.source, "Loading ... please wait");
    EXPECT_EQ(window.scrollCount, 2);
    EXPECT_EQ(window.start, "<div id=\"old\">");
    window.events->onFilterScrolled(1);
    EXPECT_EQ(window.start, "<td class=\"lyr\">");
    EXPECT_EQ(window.end, "</td>");
    ASSERT_SOON(window.source.starts_with("<html>"), kReplyWaitMs);
    EXPECT_EQ(window.source.find_first_of("\r\n\t"), std::string::npos);

    // The site's filter does not fit this page.
    window.events->onTest();
    EXPECT_EQ(window.errorText, "Start string not found");
    window.type("<div id=\"words\">", "");
    window.events->onTest();
    EXPECT_EQ(window.errorText, "Start or End string missing! Read instructions above!");

    // A cut through a tag shows in the cleaned text and cannot be posted.
    window.type("<div id=\"words\"><!-- the words --", "</div>");
    window.events->onPost();
    EXPECT_EQ(view.messages.back(), "Test filters first!");
    window.events->onTest();
    EXPECT_EQ(window.errorText, "");
    EXPECT_EQ(window.cleanedText, ">Alpha line\r\nBravo line");
    window.events->onPost();
    EXPECT_EQ(window.errorText,
              "\r\n-----\r\nCleaned text contains unclosed tags, fix the filters");

    // Whole strings: tested, the cut selected, a click in the result finds its line.
    window.type("<div id=\"words\">", "</div>");
    window.events->onPost();
    EXPECT_EQ(view.messages.back(), "Test filters first!");
    window.events->onTest();
    EXPECT_EQ(window.errorText, "");
    EXPECT_EQ(window.cleanedText, "Alpha line\r\nBravo line");
    EXPECT_NE(window.label.find(" only html TAGS. If lyrics are complete, click POST."),
              std::string::npos);
    const std::size_t cut = window.source.find("<div id=\"words\">");
    EXPECT_EQ(window.selectionStart, cut);
    EXPECT_EQ(
        window.selectionLength,
        std::string("<div id=\"words\"><!-- the words -->Alpha line<br />Bravo line</div>").size());
    window.events->onCleanedClicked(15);
    EXPECT_EQ(window.selectionStart, window.source.find("Bravo line"));
    EXPECT_EQ(window.selectionLength, 10U);
    const std::string before = service.admin({QStringLiteral("filters")});
    window.events->onPost();
    ASSERT_SOON(view.messages.back() == "Thank you for posting. Filter will be evaluated.",
                kReplyWaitMs);
    const std::string filters = service.admin({QStringLiteral("filters")});
    EXPECT_NE(filters, before);
    EXPECT_NE(filters.find("<div id=\"words\">"), std::string::npos) << filters;
    EXPECT_NE(filters.find("finder"), std::string::npos) << filters;

    // Another page typed in the address box, without its scheme.
    window.address = host + "/lyrics/birch.html";
    window.events->onAddressEntered();
    EXPECT_EQ(window.address, site.root() + "lyrics/birch.html");
    ASSERT_SOON(window.source == "<p>Charlie line<br>Delta line</p>", kReplyWaitMs);
    // A page that is not there keeps the window and what was typed.
    window.address = "http://127.0.0.1:" + std::to_string(freeLoopbackPort()) + "/missing.html";
    window.type("<p>", "</p>");
    window.events->onAddressEntered();
    ASSERT_SOON(!window.errorText.empty(), kReplyWaitMs);
    EXPECT_TRUE(window.submissionOpen());
    EXPECT_EQ(window.start, "<p>");

    // A filter link dropped on the lyrics brings its page and strings.
    const std::string link = pageAddress + "@$<div class=\"foot\">@$</div>@$//filt";
    handleDrop(DropInput{true, link, ""}, *app);
    EXPECT_EQ(window.openings, 2);
    EXPECT_EQ(window.start, "<div class=\"foot\">");
    EXPECT_EQ(window.end, "</div>");
    ASSERT_SOON(window.source.starts_with("<html>"), kReplyWaitMs);
    window.events->onTest();
    EXPECT_EQ(window.cleanedText, "(c) lyrics");

    // Closed by the user, a page still on its way is dropped.
    window.events->onClosed();
    window.closeSubmission();
    EXPECT_FALSE(window.submissionOpen());
}

TEST_F(ProgramBesideService, ASubmissionPageThatCannotBeHadClosesTheWindow) {
    ASSERT_TRUE(service.start());
    writeSettings(service.root());
    FakeSubmissionWindow& window = submission;
    startProgram();
    waitForStatus();
    const std::string gone = "http://127.0.0.1:" + std::to_string(freeLoopbackPort()) + "/x.html";
    putPhile(songFile("Amber - Harbour", "txt"), buildCachedLyrics(kFourLines, gone, ""));
    player.play("Amber - Harbour");
    app->onTimer(TimerId::Timer1);
    ASSERT_TRUE(run(CommandPlace::MenuEntry, "mnucleanup"));
    EXPECT_TRUE(window.submissionOpen());
    ASSERT_SOON(!window.submissionOpen(), kReplyWaitMs);
    EXPECT_EQ(view.statusText["status"], "The page could not be downloaded: " + gone);

    // Without lyrics from the web there is no page to load.
    putPhile(songFile("Birch - Dawn", "txt"), "Typed by hand and nothing else");
    player.play("Birch - Dawn");
    app->onTimer(TimerId::Timer1);
    ASSERT_TRUE(run(CommandPlace::MenuEntry, "mnucleanup"));
    EXPECT_TRUE(window.submissionOpen());
    EXPECT_EQ(window.address, "No url detected.");
    EXPECT_EQ(window.source, "");
}

// What a service that is not there, or not well, does to a start.
enum class Away { NoService, Slow, Garbage, ErrorPage };

struct AwayCase {
    const char* name;
    Away away;
    bool saysOffline;
    const char* submissionStatus;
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

    // Lyrics sent to it are not taken, and say so; they stay in the cache.
    const std::string cached = getPhile(songFile("Amber - Harbour", "txt"));
    app->options().Login = "singer";
    runAndWaitForStatus(CommandPlace::Button, "postone");
    EXPECT_EQ(view.statusText["status"], app->LangText(208));
    ASSERT_SOON(view.statusText["status"] != app->LangText(208), kReplyWaitMs);
    EXPECT_EQ(view.statusText["status"], GetParam().submissionStatus);
    EXPECT_EQ(getPhile(songFile("Amber - Harbour", "txt")), cached);

    // A filter proposal is not lost either: the window keeps it, with the reason.
    OwnWeb site;
    site.pages["/a.html"] = "<p id=\"l\">Alpha line</p>";
    FakeSubmissionWindow& window = submission;
    handleDrop(DropInput{true, site.root() + "a.html@$<p id=\"l\">@$</p>@$//filt", ""}, *app);
    ASSERT_SOON(window.source == "<p id=\"l\">Alpha line</p>", kReplyWaitMs);
    window.events->onTest();
    ASSERT_EQ(window.cleanedText, "Alpha line");
    window.events->onPost();
    ASSERT_SOON(!window.errorText.empty(), kReplyWaitMs);
    EXPECT_NE(window.errorText.find("The service did not take the filter: "), std::string::npos);
    EXPECT_TRUE(window.submissionOpen());
    EXPECT_EQ(window.start, "<p id=\"l\">");
}

INSTANTIATE_TEST_SUITE_P(Start, ServiceAway,
                         testing::Values(AwayCase{"NoService", Away::NoService, true, kUnanswered},
                                         AwayCase{"Slow", Away::Slow, true, kUnanswered},
                                         AwayCase{"Garbage", Away::Garbage, true, kUnanswered},
                                         AwayCase{"ErrorPage", Away::ErrorPage, false, kNotTaken}),
                         test::CaseName());

}  // namespace
}  // namespace cb
