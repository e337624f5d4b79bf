#pragma once
// The program's commands in one table: the window builds its toolbar, menus
// and keys' actions from it, and the automation interface will run them by
// key. A command is found by where its control lives and the control's key.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// Where a command's control lives in the main window.
enum class CommandPlace { Button, MenuEntry, DropdownItem, Key };

struct Command {
    CommandPlace place = CommandPlace::Button;
    // The control's key as the window and the settings name it ("next",
    // "mnureload"); for a Key command, its key sequence ("F5").
    std::string key;
    // Empty: the command is always enabled. Otherwise the window's control
    // follows this rule whenever the toolbar is refreshed.
    std::function<bool()> enabled;
    std::function<void()> run;
};

class CommandTable {
public:
    void add(Command command) { m_commands.push_back(std::move(command)); }
    // The command at `place` with `key` (without regard to case); nullptr when none.
    const Command* find(CommandPlace place, std::string_view key) const;
    // Runs the command when it exists and is enabled; false otherwise.
    bool run(CommandPlace place, std::string_view key) const;
    const std::vector<Command>& all() const { return m_commands; }

private:
    std::vector<Command> m_commands;
};

}  // namespace cb
