/*
 * Tests how resolveProgramFolder chooses the data folder from three environment variables. Each
 * case sets or removes each variable for its duration and restores the earlier value afterwards.
 * The cases cover each step of the fallback, an empty variable counting as absent, trailing
 * slashes being dropped, and a /tmp home when HOME is unset.
 */
#include "settings/program_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "case_name.h"

namespace cb {
namespace {

// Sets or unsets an environment variable for one scope.
class ScopedVariable {
public:
    // The old value is copied into a string before setenv, because the pointer returned by getenv
    // may not survive a later change to the environment.
    ScopedVariable(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // Copying is deleted so that two objects never both restore the same variable.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the caller's pointer is kept, so the name must outlive the object; the string literals
    // used here do.
    const char* m_name;
    std::optional<std::string> m_old;
};

struct FolderCase {
    std::string name;
    std::optional<std::string> cantaboxHome, dataHome, home;
    std::string folder;
};

class ProgramFolder : public testing::TestWithParam<FolderCase> {};

// $CANTABOX_HOME, else $XDG_DATA_HOME/cantabox, else ~/.local/share/cantabox.
TEST_P(ProgramFolder, FollowsTheFallbackOrder) {
    const FolderCase& c = GetParam();
    ScopedVariable cantabox("CANTABOX_HOME", c.cantaboxHome);
    ScopedVariable data("XDG_DATA_HOME", c.dataHome);
    ScopedVariable home("HOME", c.home);
    EXPECT_EQ(resolveProgramFolder(), c.folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFolder,
    testing::Values(FolderCase{"ownFolderFirst", "/srv/cb/", "/data", "/home/u", "/srv/cb"},
                    FolderCase{"emptyOwnFolderIsNone", "", "/data/", "/home/u", "/data/cantabox"},
                    FolderCase{"dataHomeNext", std::nullopt, "/data", "/home/u", "/data/cantabox"},
                    FolderCase{"homeLast", std::nullopt, std::nullopt, "/home/u/",
                               "/home/u/.local/share/cantabox"},
                    FolderCase{"noHomeAtAll", std::nullopt, std::nullopt, std::nullopt,
                               "/tmp/.local/share/cantabox"}),
    test::CaseName());

}  // namespace
}  // namespace cb
