// Copies of the real program side by side on one program folder: windows
// started together, lookups beside them, and the session ending them with a
// signal. The settings file is never lost, emptied or rewritten by a lookup,
// and exactly one window stays.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

#include "qt_wait.h"
#include "temp_folder.h"

namespace cb {
namespace {

constexpr int kRounds = 50;
const std::string kSettings =
    "[ProxyServer] keep.test\r\n[SearchEngine] http://127.0.0.1:9/\r\n[ServiceRoot] "
    "http://127.0.0.1:9/\r\n[UseLyricsApi] 0\r\n";

struct Folder {
    test::TempFolder home;

    Folder() {
        home.write("settings.txt", kSettings);
        std::filesystem::create_directories(home.file("lyrics/S"));
        home.write("lyrics/S/Some Artist - Some Song.txt",
                   "First line\r\nSecond line\r\n----------------\r\n* Downloaded from: "
                   "http://a.test/x\r\n"
                   "* [a] filter used");
    }
    std::unique_ptr<QProcess> start(const QStringList& arguments) const {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CANTABOX_HOME"), QString::fromStdString(home.path()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(CANTABOX_EXECUTABLE), arguments);
        return process;
    }
    std::unique_ptr<QProcess> window() const { return start({}); }
    std::unique_ptr<QProcess> lookup() const {
        return start({QStringLiteral("--lookup"), QStringLiteral("Some Artist - Some Song")});
    }
    // Whole and with the user's own value.
    bool settingsIntact() const {
        const std::string text = home.read("settings.txt");
        return text.find("[ProxyServer] keep.test\r\n") != std::string::npos;
    }
};

// The file's inode: a write through a temporary file and a rename changes it.
std::uint64_t fileId(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_ino) : 0;
}

bool stopped(QProcess& process) { return process.state() == QProcess::NotRunning; }

void terminate(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

TEST(ConcurrentCopies, WindowsAndLookupsStartedTogetherKeepOneWindowAndTheSettings) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Folder folder;
        std::vector<std::unique_ptr<QProcess>> windows, lookups;
        for (int i = 0; i < 2; ++i) windows.push_back(folder.window());
        for (int i = 0; i < 8; ++i) lookups.push_back(folder.lookup());

        // Watch the file while they all run.
        int damaged = 0;
        auto allLookupsDone = [&] {
            for (auto& l : lookups)
                if (!stopped(*l)) return false;
            return true;
        };
        auto oneWindowLeft = [&] { return stopped(*windows[0]) != stopped(*windows[1]); };
        (void)QTest::qWaitFor(
            [&] {
                if (!folder.settingsIntact()) ++damaged;
                return allLookupsDone() && oneWindowLeft();
            },
            20000);
        EXPECT_EQ(damaged, 0) << "settings.txt was empty or lost its values";
        for (auto& l : lookups) {
            EXPECT_EQ(l->exitCode(), 0) << l->readAllStandardError().toStdString();
        }
        ASSERT_TRUE(oneWindowLeft())
            << "both windows " << (stopped(*windows[0]) ? "ended" : "stayed");
        // A third copy finds the one that stayed and ends: the survivor holds the folder.
        auto third = folder.window();
        ASSERT_TRUE(third->waitForFinished(10000));
        EXPECT_EQ(third->exitCode(), 0);
        ASSERT_TRUE(oneWindowLeft()) << "the staying window ended";

        QProcess& survivor = stopped(*windows[0]) ? *windows[1] : *windows[0];
        terminate(survivor);
        EXPECT_EQ(survivor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(survivor.exitCode(), 0);
        EXPECT_TRUE(folder.settingsIntact());
        if (testing::Test::HasFailure()) return;
    }
}

TEST(ConcurrentCopies, ALookupLeavesTheSettingsFileAsItWas) {
    Folder folder;
    folder.home.write("settings.txt", kSettings + "[Top] 1200\r\n[Left] 900\r\n[MsgCount] 2\r\n");
    const std::uint64_t inode = fileId(folder.home.file("settings.txt"));
    auto lookup = folder.lookup();
    ASSERT_TRUE(lookup->waitForFinished(20000));
    EXPECT_EQ(lookup->exitCode(), 0);
    EXPECT_EQ(lookup->readAllStandardOutput(), "First line\nSecond line\n");
    EXPECT_EQ(folder.home.read("settings.txt"),
              kSettings + "[Top] 1200\r\n[Left] 900\r\n[MsgCount] 2\r\n");
    EXPECT_EQ(fileId(folder.home.file("settings.txt")), inode);  // never replaced
}

// The session's end: the window saves its settings and ends cleanly.
TEST(ConcurrentCopies, SigtermSavesAndExitsCleanly) {
    Folder folder;
    auto window = folder.window();
    ASSERT_TRUE(window->waitForStarted(5000));
    // The first start writes the whole file; wait for it, then change it under the window.
    ASSERT_SOON(folder.home.read("settings.txt").find("[FontName]") != std::string::npos, 10000);
    folder.home.write("settings.txt", kSettings);
    terminate(*window);
    EXPECT_EQ(window->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(window->exitCode(), 0);
    const std::string saved = folder.home.read("settings.txt");
    EXPECT_NE(saved.find("[FontName]"), std::string::npos)
        << saved;  // written again on the way out
    EXPECT_NE(saved.find("[ProxyServer] keep.test\r\n"), std::string::npos);
}

}  // namespace
}  // namespace cb
