#pragma once
// A whole App over fakes, in a temporary program folder.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/fake_desktop.h"
#include "temp_folder.h"

namespace cb::test {

struct AppFixture : testing::Test, FakeDesktop {
    TempFolder home;
    FakeSocket socket;
    FakeHttpClient http;
    std::vector<std::string> languageFolders{CANTABOX_TEST_LANG_DIR};
    std::unique_ptr<App> app;

    App& start(std::vector<std::string> args = {}) {
        app = std::make_unique<App>(platformWith(socket, http),
                                    Folders{home.path(), languageFolders}, std::move(args));
        return *app;
    }
    App::LoadOutcome load(std::vector<std::string> args = {}) {
        const App::LoadOutcome outcome = start(std::move(args)).load();
        http.answerStartUpStatus();
        return outcome;
    }
    // Closes as the user's close box would, then unloads when it goes ahead.
    bool userCloses() {
        if (!app->queryUnload(true)) return false;
        app->unload();
        return true;
    }
};

}  // namespace cb::test
