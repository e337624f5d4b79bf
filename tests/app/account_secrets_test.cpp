// The account passwords live in the desktop's keyring when there is one and
// stay out of settings.txt; without one they stay in settings.txt, which only
// its owner may read.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <optional>
#include <string>

#include "app/app_fixture.h"
#include "case_name.h"
#include "platform/secret_store.h"

namespace cb::test {
namespace {

class FakeKeyring : public SecretStore {
public:
    bool present = true;
    bool refuses = false;  // present, but writes fail
    std::map<std::string, std::string> entries;

    bool available() const override { return present; }
    std::optional<std::string> read(const std::string& name) const override {
        const auto found = entries.find(name);
        // An absent keyring reads nothing even if entries still hold values, so a switched-off
        // store cannot serve leftovers.
        if (!present || found == entries.end()) return std::nullopt;
        return found->second;
    }
    bool write(const std::string& name, const std::string& value) override {
        if (!present || refuses) return false;
        if (value.empty())
            entries.erase(name);
        else
            entries[name] = value;
        return true;
    }
};

// Starts the App over a given settings text, attaches the fake keyring, loads, then answers the
// start-up status request.
struct AccountSecrets : AppFixture {
    FakeKeyring keyring;

    void startWith(const std::string& settings) {
        home.write("settings.txt", settings);
        start();
        // The store is attached after start() builds the App but before load(), so it is in place
        // when the passwords are read.
        app->setSecretStore(&keyring);
        ASSERT_EQ(app->load(), App::LoadOutcome::Running);
        http.answerStartUpStatus();
    }
    std::string settingsFile() { return home.read("settings.txt"); }
    // Keeps only the permission bits of settings.txt, or returns 0 if stat fails; a mode of
    // 0100600 gives 0600.
    unsigned permissions() {
        struct stat info {};
        if (stat(home.file("settings.txt").c_str(), &info) != 0) return 0;
        return info.st_mode & 0777U;
    }
};

TEST_F(AccountSecrets, WithAKeyringThePasswordsLeaveTheFile) {
    // A file from before the keyring: its passwords move over at the first save.
    startWith("[Login] singer\r\n[Password] s3cret\r\n[ProxyPassword] proxy-pw\r\n");
    EXPECT_EQ(app->options().Password, "s3cret");
    EXPECT_EQ(app->options().ProxyPassword, "proxy-pw");
    // Checked straight after load, so the passwords reach the keyring during start-up without any
    // explicit save call.
    EXPECT_EQ(keyring.entries["Password"], "s3cret");
    EXPECT_EQ(keyring.entries["ProxyPassword"], "proxy-pw");
    EXPECT_EQ(settingsFile().find("s3cret"), std::string::npos);
    EXPECT_EQ(settingsFile().find("proxy-pw"), std::string::npos);
    EXPECT_EQ(settingsFile().find("[Password]"), std::string::npos);
    // The login is not a secret and stays in the file.
    EXPECT_NE(settingsFile().find("[Login] singer"), std::string::npos);

    // The next start takes them from the keyring; a change goes there too.
    app->unload();
    // The same FakeKeyring is reattached. Its entries survive the restart because the fixture owns
    // it, not the App.
    start();
    app->setSecretStore(&keyring);
    ASSERT_EQ(app->load(), App::LoadOutcome::Running);
    EXPECT_EQ(app->options().Password, "s3cret");
    EXPECT_EQ(app->options().ProxyPassword, "proxy-pw");
    app->options().Password = "n3w";
    app->SaveOptions();
    EXPECT_EQ(keyring.entries["Password"], "n3w");
    EXPECT_EQ(settingsFile().find("n3w"), std::string::npos);
}

// An empty settings file gives the anonymous login. Its password is stored in the keyring, while
// the empty proxy password leaves no entry.
TEST_F(AccountSecrets, AFirstStartKeepsTheSharedAccountsPassword) {
    startWith("");
    EXPECT_EQ(app->options().Login, "anonymous");
    EXPECT_EQ(app->options().Password, kAnonymousPassword);
    EXPECT_EQ(keyring.entries["Password"], kAnonymousPassword);
    // count is used because operator[] would insert an empty entry and hide the difference.
    EXPECT_EQ(keyring.entries.count("ProxyPassword"), 0U);
}

// One fallback scenario: name labels the case, and the two flags set up the keyring.
struct Fallback {
    const char* name;
    bool present;
    bool refuses;
};

class AccountSecretsFallback : public AccountSecrets,
                               public testing::WithParamInterface<Fallback> {};

// A missing keyring and one that refuses writes must both keep the passwords in the file, with the
// file readable and writable by its owner only.
TEST_P(AccountSecretsFallback, WithoutAKeyringTheyStayInTheOwnersFile) {
    keyring.present = GetParam().present;
    keyring.refuses = GetParam().refuses;
    startWith("[Login] singer\r\n[Password] s3cret\r\n[ProxyPassword] proxy-pw\r\n");
    EXPECT_EQ(app->options().Password, "s3cret");
    EXPECT_NE(settingsFile().find("[Password] s3cret"), std::string::npos);
    EXPECT_NE(settingsFile().find("[ProxyPassword] proxy-pw"), std::string::npos);
    EXPECT_EQ(permissions(), 0600U);
    // The next start reads them from the file again.
    app->unload();
    start();
    app->setSecretStore(&keyring);
    ASSERT_EQ(app->load(), App::LoadOutcome::Running);
    EXPECT_EQ(app->options().Password, "s3cret");
    EXPECT_EQ(app->options().ProxyPassword, "proxy-pw");
}

// Missing has no keyring at all; RefusesWrites has a keyring present whose write always returns
// false.
INSTANTIATE_TEST_SUITE_P(Keyring, AccountSecretsFallback,
                         testing::Values(Fallback{"Missing", false, false},
                                         Fallback{"RefusesWrites", true, true}),
                         CaseName());

}  // namespace
}  // namespace cb::test
