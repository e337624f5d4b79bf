/*
 * Finds commands by place and key (ignoring case) with a linear scan that returns the first match.
 * A command runs only when it has a run action and its enabled rule, if it has one, allows it.
 */
#include "app/command_table.h"

#include "base/strings.h"

namespace cb {

const Command* CommandTable::find(CommandPlace place, std::string_view key) const {
    for (const Command& command : m_commands)
        if (command.place == place && equalsNoCase(command.key, key)) return &command;
    return nullptr;
}

bool CommandTable::run(CommandPlace place, std::string_view key) const {
    const Command* command = find(place, key);
    if (!command || !command->run || (command->enabled && !command->enabled())) return false;
    command->run();
    return true;
}

}  // namespace cb
