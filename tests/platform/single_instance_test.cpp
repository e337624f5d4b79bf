#include "platform/qt/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "qt_wait.h"

#include "temp_folder.h"

namespace cb {
namespace {

// The file's inode: a write through a temporary file and a rename changes it.
std::uint64_t fileId(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_ino) : 0;
}

TEST(SingleInstance, SecondGuardFindsTheFirstAndWakesIt) {
    test::TempFolder home;
    const QString name = SingleInstance::serverNameFor(home.path());
    SingleInstance first(name, home.file(".cantabox.lock"));
    int activations = 0;
    first.setActivationHandler([&] { ++activations; });
    ASSERT_FALSE(first.anotherCopyRunning());

    SingleInstance second(name, home.file(".cantabox.lock"));
    EXPECT_TRUE(second.anotherCopyRunning());
    ASSERT_SOON_EQ(activations, 1, 3000);
}

TEST(SingleInstance, NamesDifferPerProgramFolder) {
    EXPECT_NE(SingleInstance::serverNameFor("/a"), SingleInstance::serverNameFor("/b"));
    EXPECT_EQ(SingleInstance::serverNameFor("/a"), SingleInstance::serverNameFor("/a"));
}

// The real program: a second copy ends at once and leaves settings.txt alone.
TEST(SingleInstance, SecondProgramCopyExitsWithoutTouchingSettings) {
    test::TempFolder home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CANTABOX_HOME"), QString::fromStdString(home.path()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString settings = QString::fromStdString(home.file("settings.txt"));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(CANTABOX_EXECUTABLE), {});
    ASSERT_TRUE(first.waitForStarted(5000));
    // The start-up write is the only one before the exit, and it replaces the
    // file whole: once it is there, the file stays as it is.
    ASSERT_SOON(QFileInfo::exists(settings), 10000);
    const std::string before = home.read("settings.txt");
    const std::uint64_t inode = fileId(home.file("settings.txt"));

    QProcess second;
    second.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    second.start(QStringLiteral(CANTABOX_EXECUTABLE), {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(home.read("settings.txt"), before);
    EXPECT_EQ(fileId(home.file("settings.txt")), inode);  // not replaced by another write
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    if (!first.waitForFinished(5000)) first.kill();
}

TEST(CommandLine, HelpAndVersionPrintAndExit) {
    for (const char* flag : {"--help", "--version"}) {
        QProcess process;
        process.start(QStringLiteral(CANTABOX_EXECUTABLE), {QString::fromLatin1(flag)});
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_TRUE(process.readAllStandardOutput().contains("antabox")) << flag;
    }
}

}  // namespace
}  // namespace cb
