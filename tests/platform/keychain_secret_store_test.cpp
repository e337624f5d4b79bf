// The keyring adapter on the test's own session bus: with no keyring running
// it says so and keeps nothing, so the passwords stay in settings.txt; with a
// real Secret Service (gnome-keyring, its login keyring unlocked, in a
// throwaway home) what one start writes, the next one reads.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>

#include "platform/qt/keychain_secret_store.h"
#include "qt_wait.h"
#include "temp_folder.h"

namespace cb {
namespace {

constexpr int kKeyringWaitMs = 10000;
const QStringList kNames{QStringLiteral("Password"), QStringLiteral("ProxyPassword")};

TEST(KeychainSecretStore, WithoutAKeyringOnTheBusNothingIsKept) {
    ASSERT_FALSE(KeychainSecretStore::secretServiceOnBus());
    KeychainSecretStore store(QStringLiteral("Cantabox (test)"), kNames);
    EXPECT_FALSE(store.available());
    EXPECT_FALSE(store.write("Password", "s3cret"));
    EXPECT_FALSE(store.read("Password").has_value());
}

// gnome-keyring's Secret Service on the test's bus, in a home of its own.
class RealKeyring {
public:
    ~RealKeyring() {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
        // The next test finds the bus without a keyring again.
        (void)QTest::qWaitFor([] { return !KeychainSecretStore::secretServiceOnBus(); },
                              kKeyringWaitMs);
    }
    bool start() {
        const QString home = QString::fromStdString(m_home.path());
        QDir(home).mkpath(QStringLiteral("run"));
        QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner |
                                                                 QFileDevice::WriteOwner |
                                                                 QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        m_daemon.setProcessEnvironment(environment);
        m_daemon.start(QStringLiteral("gnome-keyring-daemon"),
                       {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"),
                        QStringLiteral("--unlock")});
        if (!m_daemon.waitForStarted(kKeyringWaitMs)) return false;
        // The login keyring's password, on standard input.
        m_daemon.write("throwaway-keyring-pw");
        m_daemon.closeWriteChannel();
        return QTest::qWaitFor([] { return KeychainSecretStore::secretServiceOnBus(); },
                               kKeyringWaitMs);
    }

private:
    test::TempFolder m_home;
    QProcess m_daemon;
};

TEST(KeychainSecretStore, WhatOneStartWritesTheNextReads) {
    RealKeyring keyring;
    ASSERT_TRUE(keyring.start());
    const QString service = QStringLiteral("Cantabox (/tmp/test-home)");
    {
        KeychainSecretStore first(service, kNames);
        ASSERT_TRUE(first.available());
        EXPECT_FALSE(first.read("Password").has_value());
        EXPECT_TRUE(first.write("Password", "s3cret & more"));
        EXPECT_TRUE(first.write("ProxyPassword", "proxy-pw"));
        EXPECT_EQ(first.read("Password"), "s3cret & more");
    }  // waits for its writes
    {
        KeychainSecretStore second(service, kNames);
        ASSERT_TRUE(second.available());
        EXPECT_EQ(second.read("Password"), "s3cret & more");
        EXPECT_EQ(second.read("ProxyPassword"), "proxy-pw");
        // An empty password removes the entry.
        EXPECT_TRUE(second.write("ProxyPassword", ""));
    }
    KeychainSecretStore third(service, kNames);
    EXPECT_EQ(third.read("Password"), "s3cret & more");
    EXPECT_FALSE(third.read("ProxyPassword").has_value());
    // Another program folder has entries of its own.
    KeychainSecretStore other(QStringLiteral("Cantabox (/tmp/other-home)"), kNames);
    EXPECT_FALSE(other.read("Password").has_value());
}

}  // namespace
}  // namespace cb
