/*
 * Turns a command's bytes into a problem with its reason, an account hand-over, or a title
 * hand-over with optional karaoke text. Size and UTF-8 are checked before anything is read. The
 * account marker found anywhere in the text sends the command to the account reader. Every other
 * command is read as a title command, whose fields are checked for control bytes before it is
 * returned.
 */
#include "control/text_command.h"

#include <algorithm>

#include "base/strings.h"
#include "base/utf8.h"

namespace cb {

namespace {

constexpr std::string_view kAccountMarker = "register:login=";

bool hasControlCharacters(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Every byte of a multi-byte UTF-8 sequence is 0x80 or above, so only ASCII controls and
        // DEL are caught here.
        return byte < 0x20 || byte == 0x7F;
    });
}

// The account's fields go into the settings file line by line: a line break
// in them would write settings of its own.
std::optional<std::string> accountFieldProblem(std::string_view name, std::string_view value) {
    if (value.empty()) return "the account hand-over names no " + std::string(name);
    if (value.size() > kAccountFieldCap)
        return "the account hand-over's " + std::string(name) + " is longer than " +
               std::to_string(kAccountFieldCap) + " bytes";
    if (hasControlCharacters(value))
        return "the account hand-over's " + std::string(name) + " holds control characters";
    return std::nullopt;
}

TextCommand parseAccount(std::string_view command) {
    AccountHandover account;
    account.login = Between(command, "login=", "&", false, true);
    account.password = Between(command, "password=", "&", false, true);
    if (auto problem = accountFieldProblem("login", account.login)) return CommandProblem{*problem};
    if (auto problem = accountFieldProblem("password", account.password))
        return CommandProblem{*problem};
    return account;
}

TextCommand parseTitle(std::string_view command) {
    // The slash is dropped before the title is looked for, so ";Song;/" gives the title "Song"
    // with nothing left over, which makes it title only.
    if (command.ends_with('/')) command.remove_suffix(1);
    TitleHandover handover;
    std::string_view rest = command;
    if (command.starts_with(';')) {
        const std::size_t close = command.find(';', 1);
        // Without a second ";" there is no title, and the whole command, its leading ";" included,
        // becomes karaoke text.
        if (close != std::string_view::npos) {
            handover.title = std::string(command.substr(1, close - 1));
            rest = command.substr(close + 1);
        }
    }
    if (handover.title && hasControlCharacters(*handover.title))
        return CommandProblem{"the title holds control characters"};
    // Only what follows a title makes a karaoke: a karaoke's own last field
    // may be empty, so its text can end in ";" too.
    handover.titleOnly = handover.title && rest.empty();
    // A karaoke-only command also lands here, with no title and the whole text rewritten.
    if (!handover.titleOnly) handover.karaokeText = replaceAll(rest, "cxkas://", "karaoke:");
    return handover;
}

}  // namespace

// This runs before any parsing, so the cap also bounds the search for the account marker and every
// later scan.
std::optional<std::string> commandTextProblem(std::string_view command) {
    if (command.size() > kTextCommandCap)
        return "the command is " + std::to_string(command.size()) + " bytes long; at most " +
               std::to_string(kTextCommandCap) + " are taken";
    if (!isValidUtf8(command)) return "the command is not UTF-8 text";
    return std::nullopt;
}

TextCommand parseTextCommand(std::string_view command) {
    if (auto problem = commandTextProblem(command)) return CommandProblem{*problem};
    if (command.find(kAccountMarker) != std::string_view::npos) return parseAccount(command);
    return parseTitle(command);
}

}  // namespace cb
