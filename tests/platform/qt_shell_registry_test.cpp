// The shell and registry adapters: programs start with an argument list (no
// shell ever reads them), and registry paths map onto QSettings' places both ways.

#include <gtest/gtest.h>
#include <QSettings>
#include <QStandardPaths>

#include "base/files.h"
#include "platform/qt/qt_registry.h"
#include "platform/qt/qt_shell.h"
#include "qt_wait.h"
#include "temp_folder.h"

namespace cb {
namespace {

TEST(QtShellAdapter, ProgramArgumentsReachTheProgramAsTheyAre) {
    test::TempFolder folder;
    // Blanks, quotes and a command separator: one argument each, never a command.
    const std::string odd = folder.file("a b \"c\" ; touch injected");
    QtShell shell;
    ASSERT_TRUE(shell.startProgram("/usr/bin/touch", {odd}));
    ASSERT_SOON(fileExists(odd), 5000);
    EXPECT_FALSE(fileExists(folder.file("injected")));
    EXPECT_FALSE(fileExists("injected"));
}

TEST(QtRegistryAdapter, RegistryPathsNameQSettingsValues) {
    test::TempFolder folder;
    // The settings path is the process's; the other tests get theirs back.
    struct RestorePath {
        QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        ~RestorePath() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path); }
    } restore;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(folder.path()));
    {
        QSettings winamp(QStringLiteral("Winamp"), QStringLiteral("Winamp"));
        winamp.setValue(QStringLiteral("Default"), QStringLiteral("/opt/winamp"));
        QSettings ours(QStringLiteral("Tarnwick"), QStringLiteral("Cantabox"));
        ours.setValue(QStringLiteral("DefaultUser/Toolbar1"), QStringLiteral("layout"));
        // An older version kept an arrangement as a list.
        ours.setValue(QStringLiteral("DefaultUser/Toolbar2"),
                      QStringList{QStringLiteral("next"), QStringLiteral("stop")});
    }
    QtRegistry registry;
    EXPECT_EQ(registry.readKey("HKEY_CURRENT_USER\\Software\\Winamp\\"), "/opt/winamp");
    EXPECT_EQ(
        registry.readKey("HKEY_CURRENT_USER\\Software\\Tarnwick\\Cantabox\\DefaultUser\\Toolbar1"),
        "layout");
    EXPECT_EQ(
        registry.readKey("HKEY_CURRENT_USER\\Software\\Tarnwick\\Cantabox\\DefaultUser\\Toolbar2"),
        "next,stop");
    EXPECT_EQ(registry.readKey("hkey_current_user\\software\\Winamp\\"), "/opt/winamp");
    for (const char* elsewhere :
         {"HKEY_LOCAL_MACHINE\\Software\\Winamp\\", "HKEY_CURRENT_USER\\Winamp\\", "",
          "HKEY_CURRENT_USER\\Software\\"})
        EXPECT_EQ(registry.readKey(elsewhere), "") << elsewhere;

    // A written value lands where QSettings and the next reading find it; a
    // path outside the user's store is refused.
    const std::string path =
        "HKEY_CURRENT_USER\\Software\\Tarnwick\\Cantabox\\DefaultUser\\Toolbar1";
    EXPECT_TRUE(registry.writeKey(path, "stop,next"));
    EXPECT_EQ(registry.readKey(path), "stop,next");
    EXPECT_EQ(QSettings(QStringLiteral("Tarnwick"), QStringLiteral("Cantabox"))
                  .value(QStringLiteral("DefaultUser/Toolbar1"))
                  .toString(),
              QStringLiteral("stop,next"));
    EXPECT_FALSE(registry.writeKey("HKEY_LOCAL_MACHINE\\Software\\Winamp\\", "x"));
}

}  // namespace
}  // namespace cb
