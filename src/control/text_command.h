#pragma once
// The text commands other programs hand over, through the desktop bus's
// Execute and `cantabox --command`: a song title, a karaoke for the song, or
// the user's account on the community service. This reads a command; what it
// then does is Automation's.
//
//   ";" title ";"                     the title replaces the one in the title box
//   ";" title ";" karaoke text        the karaoke is imported ("cxkas://" stands
//                                     for "karaoke:"); the title is taken only
//                                     when the title box is empty
//   karaoke text                      the karaoke alone, for the song shown
//   "register:login=" login "&password=" password "&"
//                                     the account, after the user agrees
// A final "/" is dropped: browsers add one to the links that carry commands.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace cb {

// The longest command taken: a song's karaoke or timed lyrics fit many times over.
inline constexpr std::size_t kTextCommandCap = 256 * 1024;
// The longest login or password an account hand-over may carry.
inline constexpr std::size_t kAccountFieldCap = 256;

struct AccountHandover {
    std::string login;
    std::string password;
};

struct TitleHandover {
    // Between the command's leading ";" and the next one; none when the
    // command does not start that way.
    std::optional<std::string> title;
    // Nothing follows the title part: the title box is emptied first.
    bool titleOnly = false;
    // Unless titleOnly: what follows the title part, with every "cxkas://"
    // made "karaoke:".
    std::string karaokeText;
};

struct CommandProblem {
    std::string reason;
};

using TextCommand = std::variant<CommandProblem, AccountHandover, TitleHandover>;

// Input cap: kTextCommandCap bytes; a longer command, one that is not UTF-8,
// or one whose title or account holds control characters is a problem.
TextCommand parseTextCommand(std::string_view command);

// Why a command can never be taken, judged on its bytes alone: too long, or
// not UTF-8. nullopt when it may be.
std::optional<std::string> commandTextProblem(std::string_view command);

}  // namespace cb
