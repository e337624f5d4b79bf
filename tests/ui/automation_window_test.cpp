// The automation interface in the real window, on a bus of the test's own:
// what other programs' calls do to the window, its questions and the
// settings, and the signals karaoke playback and shown songs send.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QToolBar>

#include "base/files.h"
#include "base/karaoke_codes.h"
#include "base/lyrics_file.h"
#include "case_name.h"
#include "detect/title_normalisation.h"
#include "platform/automation_client.h"
#include "platform/qt/dbus_automation_bus.h"
#include "platform/real_player.h"
#include "qt_wait.h"
#include "real_window.h"
#include "ui/lyrics_view.h"

namespace cb {
namespace {

using test::AutomationClient;
using test::outcome;

constexpr int kWaitMs = 10000;
// Four lines separated by CR LF; clients are expected to receive them with plain LF line ends.
const std::string kLines =
    "Alpha line goes first\r\nBravo line comes next\r\nCharlie line is third\r\nDelta line ends it";

// Closes the named connection once nothing holds it any more.
struct ConnectionName {
    // Each fixture gets a connection name of its own, so parallel windows never share one.
    QString name = test::freshConnectionName();
    ~ConnectionName() { QDBusConnection::disconnectFromBus(name); }
};

struct AutomationWindow : RealWindow {
    test::PrivateBus bus;
    ConnectionName server;
    // Declared after bus and server, so the bus address and the name exist before connecting.
    // Members are destroyed in reverse order, so this goes first, then the name is disconnected,
    // and the bus goes last.
    DBusAutomationBus automationBus{QDBusConnection::connectToBus(bus.address(), server.name)};

    AutomationWindow() { app.automation().setBus(&automationBus); }
    // The destructor body runs before the members are destroyed, so the interface is withdrawn
    // while its connection still exists.
    ~AutomationWindow() override { app.automation().withdraw(); }

    // Search and service addresses point at the loopback address and the lyrics API is off. The
    // caller's settings are appended after these three lines.
    void load(const std::string& settings = "") {
        home.write("settings.txt",
                   "[SearchEngine] http://127.0.0.1:9/\r\n[ServiceRoot] "
                   "http://127.0.0.1:9/\r\n[UseLyricsApi] 0\r\n" +
                       settings);
        ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    }
    // Splits "Artist - Song" the way the app does and asks the cache for its file name, so tests
    // touch the same path the app reads.
    std::string songFile(const std::string& title, const char* extension) {
        DividedTitle d = DivideTitle(title, 0);
        return app.cache().SongFileName(SongKey{d.fileArtist, d.fileSong}, extension);
    }
    void cache(const std::string& title, const std::string& lyrics) {
        putPhile(songFile(title, "txt"), buildCachedLyrics(lyrics, "http://cache.test/l", "site"));
    }
    std::string shown() const { return window.text1()->lyricsText(); }
    std::string titleBox() const { return window.txtSongtitle()->text().toStdString(); }
    // An empty makeRequest result means the request succeeded. EXPECT rather than ASSERT still
    // hands the client back after a failure.
    std::unique_ptr<AutomationClient> client() {
        auto made = std::make_unique<AutomationClient>(bus.address());
        EXPECT_EQ(made->makeRequest(), "");
        return made;
    }
};

TEST_F(AutomationWindow, AnInvalidCallIsAnsweredWhileItsBoxIsOpenAndTheBoxesNeverPileUp) {
    load();
    window.txtSongtitle()->setText(QStringLiteral("Birch - Lantern"));
    auto unregistered = client();
    ASSERT_EQ(unregistered->set(QStringLiteral("ArtistName"), QStringLiteral("Amber")), "");
    ASSERT_EQ(unregistered->set(QStringLiteral("SongName"), QStringLiteral("Harbour")), "");

    // No RegisterClient came first, so this call must be refused and a message box opened.
    QDBusPendingReply<> refused = unregistered->request->FindLyrics();
    QString boxText;
    std::string answerWhileOpen;
    std::map<std::string, int> whileOpen;
    int boxesOpen = 0;
    // The handler gets the box the refusal opened and does all its checks before clicking it shut.
    modals.next([&](QWidget* open) {
        auto* box = qobject_cast<QMessageBox*>(open);
        ASSERT_NE(box, nullptr);
        boxText = box->text();
        // The refusal is on its way before the box waits for the user; it
        // reaches this client's own connection while the box stays open.
        answerWhileOpen = outcome(refused);
        // Calls keep coming while the box waits for the user.
        std::vector<QDBusPendingCall> more;
        // A thousand more calls are made while the box is still open.
        for (int i = 0; i < 1000; ++i) more.push_back(unregistered->request->FindLyrics());
        for (const QDBusPendingCall& call : more) {
            const std::string result = outcome(call);
            // Only the error name before the first colon is kept, so 1000 identical Busy refusals
            // collapse into one entry with a count of 1000. A success would give an empty string
            // and be counted under "".
            ++whileOpen[result.substr(0, result.find(':'))];
        }
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(widget) && widget->isVisible()) ++boxesOpen;
        // Clicking the first button closes the box and lets the outer test go on.
        box->buttons().first()->click();
    });
    const std::string result = outcome(refused);
    EXPECT_EQ(result,
              "org.cantabox.Cantabox.Error.InvalidCall: invalid call: call RegisterClient with the "
              "client identifier first");
    ASSERT_SOON(!boxText.isEmpty(), kWaitMs);
    EXPECT_EQ(boxText, QStringLiteral("invalid call"));
    EXPECT_EQ(answerWhileOpen, result);
    EXPECT_EQ(whileOpen, (std::map<std::string, int>{{"org.cantabox.Cantabox.Error.Busy", 1000}}));
    EXPECT_EQ(boxesOpen, 1);
    // Nothing was searched for.
    EXPECT_EQ(titleBox(), "Birch - Lantern");
    // An empty current title shows the poll loop took up no song.
    EXPECT_EQ(app.pollLoop().state().currentTitle, "");
}

// The same ExitApp call minimises while MinimizeOnClose is 1. After the option is cleared in
// memory, it ends the program instead.
TEST_F(AutomationWindow, ExitAppMinimisesWithMinimiseOnCloseAndEndsTheProgramWithout) {
    load("[MinimizeOnClose] 1\r\n");
    auto caller = client();
    ASSERT_EQ(outcome(caller->request->ExitApp()), "");
    ASSERT_SOON(window.isMinimized(), kWaitMs);
    EXPECT_FALSE(app.ended());

    app.options().MinimizeOnClose = false;
    ASSERT_EQ(outcome(caller->request->ExitApp()), "");
    ASSERT_SOON(app.ended(), kWaitMs);
    // Once ended, the interface is gone from the bus.
    EXPECT_NE(outcome(caller->request->ShowWindowE()), "");
}

TEST_F(AutomationWindow, TheWindowCommandsMoveTheWindow) {
    load();
    auto caller = client();
    ASSERT_EQ(outcome(caller->request->HideWindow()), "");
    // Hiding and showing are checked at once, but minimising and restoring are waited for with
    // ASSERT_SOON.
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(outcome(caller->request->ShowWindowE()), "");
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(outcome(caller->request->MinimizeWindow()), "");
    ASSERT_SOON(window.isMinimized(), kWaitMs);
    ASSERT_EQ(outcome(caller->request->RestoreWindow()), "");
    ASSERT_SOON(!window.isMinimized() && window.isVisible(), kWaitMs);
}

struct AccountCase {
    const char* name;
    const char* stored;             // settings lines
    std::optional<QString> answer;  // the button clicked; none: no question may come
    // The login expected once the handover is done: "anonymous", the kept stored login, or the
    // handed-over one.
    const char* loginAfter;
};

class AccountHandover : public AutomationWindow, public testing::WithParamInterface<AccountCase> {};

TEST_P(AccountHandover, AsksBeforeReplacingAndNamesItOnThePostingButton) {
    const AccountCase& c = GetParam();
    load(c.stored);
    bool asked = false;
    // A handler is set only when a stored account makes a question expected. With none set, a box
    // that still appeared would not be handled.
    if (c.answer)
        modals.next([&](QWidget* open) {
            auto* box = qobject_cast<QMessageBox*>(open);
            ASSERT_NE(box, nullptr);
            asked = true;
            EXPECT_TRUE(box->text().startsWith(QStringLiteral("A web page has sent a login")));
            for (QAbstractButton* button : box->buttons())
                if (button->text().remove(QLatin1Char('&')) == *c.answer) button->click();
        });
    auto page = client();
    // The page hands over the login "ann" and password "s3cret" through Execute.
    ASSERT_EQ(
        outcome(page->application->Execute(QStringLiteral("register:login=ann&password=s3cret&"))),
        "");
    QAction* posting = window.toolbar2()->findChild<QAction*>(QStringLiteral("postone"));
    ASSERT_NE(posting, nullptr);
    // In all three cases, including when bob is kept, the posting button's tooltip names ann.
    ASSERT_SOON(posting->toolTip() == QStringLiteral("Submit these lyrics to the service [ann]"),
                kWaitMs);
    EXPECT_EQ(asked, c.answer.has_value());
    EXPECT_EQ(app.options().Login, c.loginAfter);
    const std::string settings = home.read("settings.txt");
    if (std::string(c.loginAfter) == "ann") {
        EXPECT_NE(settings.find("[Login] ann\r\n"), std::string::npos);
        EXPECT_NE(settings.find("[Password] s3cret\r\n"), std::string::npos);
        // When ann is stored, the settings file must be readable and writable by its owner only
        // (0600).
        struct stat info {};
        ASSERT_EQ(::stat(home.file("settings.txt").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(window.lblSplash()->text(), QStringLiteral("Changes saved"));
    } else {
        // When ann is refused, no trace of her login reaches the settings file.
        EXPECT_EQ(settings.find("ann"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AccountHandover,
    testing::Values(AccountCase{"noAccountStoresNothing", "", std::nullopt, "anonymous"},
                    AccountCase{"storedAccountKeptOnNo", "[Login] bob\r\n[Password] pw\r\n",
                                QStringLiteral("No"), "bob"},
                    AccountCase{"storedAccountReplacedOnYes", "[Login] bob\r\n[Password] pw\r\n",
                                QStringLiteral("Yes"), "ann"}),
    test::CaseName());

// Records for the four lines at 1, 2, 3 and 4 seconds.
std::string fourRecords() {
    // Each record is a time code followed by the first two letters of the line it marks.
    return encodeTimeCode(5) + "Al" + encodeTimeCode(10) + "Br" + encodeTimeCode(15) + "Ch" +
           encodeTimeCode(20) + "De";
}

TEST_F(AutomationWindow, AKaraokeHandedOverGoesToTheSongItBelongsTo) {
    load("[SongLengthNag] 1\r\n[OriginalLyricsNag] 0\r\n");
    cache("Birch - Lantern", kLines);
    cache("Cedar - Meadow", kLines);
    auto page = client();
    // A leading and trailing ';' around the title makes the window show that cached song.
    ASSERT_EQ(outcome(page->application->Execute(QStringLiteral(";Birch - Lantern;"))), "");
    ASSERT_SOON(shown() == kLines, kWaitMs);

    // The title box holds a title: it stays, and the karaoke is the shown song's.
    const QString karaoke = QStringLiteral("cxkas://") + QString::fromStdString(fourRecords()) +
                            QStringLiteral(";30;;");
    // The call names Amber - Harbour, but the title box already holds Birch - Lantern, so the
    // karaoke is stored for Birch.
    ASSERT_EQ(outcome(page->application->Execute(QStringLiteral(";Amber - Harbour;") + karaoke)),
              "");
    ASSERT_SOON(fileExists(songFile("Birch - Lantern", "kas")), kWaitMs);
    EXPECT_EQ(getPhile(songFile("Birch - Lantern", "kas")), fourRecords() + ";30;;");
    EXPECT_EQ(titleBox(), "Birch - Lantern");
    EXPECT_FALSE(fileExists(songFile("Amber - Harbour", "kas")));

    // An empty title box takes the title, and the karaoke waits for that song.
    window.txtSongtitle()->clear();
    ASSERT_EQ(outcome(page->application->Execute(QStringLiteral(";Cedar - Meadow;") + karaoke)),
              "");
    ASSERT_SOON(fileExists(songFile("Cedar - Meadow", "kas")), kWaitMs);
    EXPECT_EQ(titleBox(), "Cedar - Meadow");
    // Loaded for that song, ready to play against its lines.
    ASSERT_SOON(app.karaoke().player().karaokeLoaded(), kWaitMs);
    EXPECT_EQ(app.karaoke().player().songFiles().karaoke, songFile("Cedar - Meadow", "kas"));
}

TEST_F(AutomationWindow, FindLyricsForTheSongShownIsAnsweredFromTheCache) {
    load();
    cache("Amber - Harbour", kLines);
    player.play("Amber - Harbour");
    ASSERT_SOON(shown() == kLines, kWaitMs);
    auto asker = client();
    // Registers the client with the artist and song of the song already shown.
    ASSERT_EQ(asker->ready(QStringLiteral("Amber"), QStringLiteral("Harbour")), "");
    ASSERT_EQ(outcome(asker->request->FindLyrics()), "");
    // Waits for two callbacks: a status, then the lyrics with LF line ends marked trusted.
    ASSERT_TRUE(asker->hears(2));
    EXPECT_EQ(asker->heard,
              (std::vector<std::string>{
                  "status 3",
                  "received \"Alpha line goes first\nBravo line comes next\nCharlie line is "
                  "third\nDelta line ends it\" trusted"}));
}

TEST_F(AutomationWindow, SungLinesAndShownSongsReachEveryListenerAndTheBarScript) {
    load();
    cache("Amber - Harbour", kLines);
    putPhile(songFile("Amber - Harbour", "kas"), fourRecords() + ";30;;");
    auto listener = client();

    // The bar script is an example program run against this test's private bus, by pointing its
    // session bus address there.
    QProcess follow;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    follow.setProcessEnvironment(environment);
    follow.start(QStringLiteral(CANTABOX_EXAMPLES_DIR "/follow-sung-line"), QStringList{});
    ASSERT_TRUE(follow.waitForStarted(5000));
    QByteArray printed;
    QObject::connect(&follow, &QProcess::readyReadStandardOutput,
                     [&] { printed += follow.readAllStandardOutput(); });

    // A player that plays on: its position follows the clock.
    QElapsedTimer played;
    QTimer position;
    QObject::connect(&position, &QTimer::timeout,
                     [&] { player.status.positionMs = played.elapsed(); });
    player.play("Amber - Harbour");
    played.start();
    position.start(20);

    // Five broadcasts: the lyrics with their source, then one per line as its time code passes.
    ASSERT_SOON(listener->broadcasts.size() >= 5, kWaitMs);
    EXPECT_EQ(
        listener->broadcasts,
        (std::vector<std::string>{"lyrics of Amber - Harbour: \"Alpha line goes first\nBravo "
                                  "line comes next\nCharlie line is third\nDelta line ends "
                                  "it\" from http://cache.test/l",
                                  "line 0: Alpha line goes first", "line 1: Bravo line comes next",
                                  "line 2: Charlie line is third", "line 3: Delta line ends it"}));
    // The script prints each line it hears, in order, and at least the last.
    ASSERT_SOON(printed.contains("Delta line ends it\n"), kWaitMs);
    // The script may join after the first lines were sent, so its output only has to be a tail of
    // the four lines.
    const QByteArray lines = printed.trimmed();
    EXPECT_TRUE(QByteArray("Alpha line goes first\nBravo line comes next\nCharlie line is "
                           "third\nDelta line ends it")
                    .endsWith(lines))
        << printed.toStdString();
    // Stops the script so it does not outlive the test.
    test::stop(follow);
}

}  // namespace
}  // namespace cb
