/*
 * Checks the command table alone and as the program fills it. Commands are found by place and key,
 * regardless of the key's letter case. A command runs only while its enabled check passes, and run
 * reports whether it ran. In the program's table, locking greys the navigation buttons and menu
 * entries and refuses their commands, while F5 still runs.
 */
#include "app/command_table.h"

#include <gtest/gtest.h>

#include "app/app_fixture.h"

namespace cb {
namespace {

using namespace test;

// "NEXT" finds "next", so keys are matched without regard to case. Each false result leaves the
// action unrun, which is why runs ends at 1.
TEST(CommandTable, RunsByPlaceAndKeyOnlyWhileEnabled) {
    CommandTable table;
    int runs = 0;
    bool enabled = true;
    table.add({CommandPlace::Button, "next", [&] { return enabled; }, [&] { ++runs; }});
    EXPECT_TRUE(table.run(CommandPlace::Button, "NEXT"));
    EXPECT_FALSE(table.run(CommandPlace::MenuEntry, "next"));  // another place
    EXPECT_FALSE(table.run(CommandPlace::Button, "stop"));     // no such command
    enabled = false;
    EXPECT_FALSE(table.run(CommandPlace::Button, "next"));
    EXPECT_EQ(runs, 1);
}

// The program's table: the navigation commands follow the lock, F5 does not,
// and each command reaches its action.
TEST_F(AppFixture, CommandsFollowTheLockAndReachTheirActions) {
    ASSERT_EQ(load(), App::LoadOutcome::Running);
    const CommandTable& commands = app->commands();
    for (const char* key : {"next", "reload", "stop", "open", "print", "help"})
        EXPECT_NE(commands.find(CommandPlace::Button, key), nullptr) << key;
    for (const char* key :
         {"mnunext", "mnureload", "mnuclean", "mnuexit", "ontopm", "compact", "statusbarhelp"})
        EXPECT_NE(commands.find(CommandPlace::MenuEntry, key), nullptr) << key;

    // Locking greys the view's controls and also makes the enabled checks refuse the matching
    // commands.
    app->onLockClicked(true);
    EXPECT_FALSE(view.buttonEnabled["next"]);
    EXPECT_FALSE(view.buttonEnabled["reload"]);
    EXPECT_FALSE(view.menuEnabled["mnuclean"]);
    EXPECT_FALSE(commands.run(CommandPlace::MenuEntry, "mnureload"));
    app->pollLoop().state().handledTitle = "A - Song";
    // F5 runs even under the lock and replaces the handled title with kSearchMarker.
    EXPECT_TRUE(commands.run(CommandPlace::Key, "F5"));  // asks even while the button is greyed
    EXPECT_EQ(app->pollLoop().state().handledTitle, kSearchMarker);
    app->onLockClicked(false);
    EXPECT_TRUE(view.buttonEnabled["reload"]);
    EXPECT_TRUE(view.menuEnabled["mnuclean"]);

    EXPECT_TRUE(commands.run(CommandPlace::MenuEntry, "ontopm"));
    EXPECT_TRUE(app->options().AlwaysOnTop);
    EXPECT_TRUE(commands.run(CommandPlace::DropdownItem, "bug"));
    // The bug dropdown item opens the forum board under the configured ServiceRoot.
    EXPECT_EQ(shell.opened.back(), app->options().ServiceRoot + "forum/index.php?board=1.0");
    EXPECT_TRUE(commands.run(CommandPlace::MenuEntry, "mnuexit"));
    EXPECT_TRUE(view.closeRequested);
}

}  // namespace
}  // namespace cb
