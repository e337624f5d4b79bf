/*
 * Checks parseTextCommand, which reads one command string as one of three alternatives. These are
 * a TitleHandover with an optional title, a title-only flag and rewritten karaoke text; an
 * AccountHandover with login and password; or a CommandProblem whose reason says what was wrong.
 * Each CommandCase names the input and the expected alternative, and the single parameterised test
 * chooses its checks by the case's kind. A second test covers commandTextProblem, which judges
 * encoding and length whether or not the text is a command at all.
 */
#include "control/text_command.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace cb {
namespace {

// What a command reads as: kind "title", "account" or "problem".
struct CommandCase {
    const char* name;
    std::string command;
    const char* kind;
    // nullopt means no title was found, which differs from the empty title that ";;" yields in
    // emptyTitle.
    std::optional<std::string> title = std::nullopt;
    // True only when nothing follows the second separator except, at most, the "/" a browser
    // appends.
    bool titleOnly = false;
    std::string karaoke = {};
    std::string login = {};
    std::string password = {};
    // Text that the problem's reason must contain; empty text matches any reason, since finding an
    // empty string succeeds at position 0.
    std::string problemMentions = {};
};

class TextCommandTest : public testing::TestWithParam<CommandCase> {};

TEST_P(TextCommandTest, ReadsTheCommand) {
    const CommandCase& c = GetParam();
    const TextCommand parsed = parseTextCommand(c.command);
    // The kind picks which alternative must be held; the ASSERT ends the case before a null
    // alternative is read.
    if (std::string(c.kind) == "problem") {
        const auto* problem = std::get_if<CommandProblem>(&parsed);
        ASSERT_NE(problem, nullptr);
        EXPECT_NE(problem->reason.find(c.problemMentions), std::string::npos) << problem->reason;
    } else if (std::string(c.kind) == "account") {
        const auto* account = std::get_if<AccountHandover>(&parsed);
        ASSERT_NE(account, nullptr);
        EXPECT_EQ(account->login, c.login);
        EXPECT_EQ(account->password, c.password);
    } else {
        const auto* handover = std::get_if<TitleHandover>(&parsed);
        ASSERT_NE(handover, nullptr);
        // Optionals compare emptiness too, so an expected nullopt fails if any title, even an
        // empty one, was produced.
        EXPECT_EQ(handover->title, c.title);
        EXPECT_EQ(handover->titleOnly, c.titleOnly);
        EXPECT_EQ(handover->karaokeText, c.karaoke);
    }
}

// Opaque text carried after the link marker; the cases only check that it passes through
// unchanged.
const std::string kRecords = "@A#AbC@Hfi";

// A title needs ";" as the very first byte and a second ";" after it, and what follows that second
// ";" is karaoke text. "register:" matches in exact case, and its fields may appear in any order
// among others. A password must end in "&", and an empty login, an over-long field or a line break
// is a problem. Limits count the whole command: "atTheCap" at kTextCommandCap bytes passes, and
// "aMegabyte" is reported as 1024 * 1024 plus its two separators, 1048578 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextCommandTest,
    testing::Values(
        CommandCase{"titleOnly", ";Amber - Harbour;", "title", "Amber - Harbour", true},
        CommandCase{"titleOnlyWithTheBrowsersSlash", ";Amber - Harbour;/", "title",
                    "Amber - Harbour", true},
        CommandCase{"titleAndKaraokeLink",
                    ";Amber - Harbour;cxkas://" + kRecords + ";245;ann;http://s.test/a.html/",
                    "title", "Amber - Harbour", false,
                    "karaoke:" + kRecords + ";245;ann;http://s.test/a.html"},
        // A karaoke whose last field is empty still ends in ";".
        CommandCase{"karaokeWithAnEmptySource", ";Amber - Harbour;cxkas://" + kRecords + ";245;;",
                    "title", "Amber - Harbour", false, "karaoke:" + kRecords + ";245;;"},
        CommandCase{"karaokeWithoutATitle", "cxkas://" + kRecords + ";245;;http://s.test/", "title",
                    std::nullopt, false, "karaoke:" + kRecords + ";245;;http://s.test"},
        CommandCase{"everyLinkMarker", ";T;cxkas://a cxkas://b", "title", "T", false,
                    "karaoke:a karaoke:b"},
        CommandCase{"linkMarkerIsExactCase", ";T;CXKAS://a", "title", "T", false, "CXKAS://a"},
        CommandCase{"emptyTitle", ";;cxkas://x;1;;", "title", "", false, "karaoke:x;1;;"},
        CommandCase{"noClosingSeparator", ";Amber - Harbour", "title", std::nullopt, false,
                    ";Amber - Harbour"},
        CommandCase{"titleNotAtTheStart", "x;Amber - Harbour;", "title", std::nullopt, false,
                    "x;Amber - Harbour;"},
        CommandCase{"nothingAtAll", "", "title", std::nullopt, false, ""},
        CommandCase{"account",
                    "register:login=ann&password=s3cret&",
                    "account",
                    {},
                    false,
                    {},
                    "ann",
                    "s3cret"},
        CommandCase{"accountFieldsInAnyOrder",
                    "register:login=ann&x=1&password=pw&",
                    "account",
                    {},
                    false,
                    {},
                    "ann",
                    "pw"},
        CommandCase{"accountMarkerIsExactCase", "REGISTER:LOGIN=ann&password=pw&", "title",
                    std::nullopt, false, "REGISTER:LOGIN=ann&password=pw&"},
        CommandCase{"accountWithoutPasswordEnd",
                    "register:login=ann&password=pw",
                    "problem",
                    {},
                    false,
                    {},
                    {},
                    {},
                    "password"},
        CommandCase{"accountWithoutLogin",
                    "register:login=&password=pw&",
                    "problem",
                    {},
                    false,
                    {},
                    {},
                    {},
                    "login"},
        // A line break would write a settings line of its own.
        CommandCase{"accountLineBreak",
                    "register:login=ann\r\n[ServiceRoot] http://evil.test/&password=pw&",
                    "problem",
                    {},
                    false,
                    {},
                    {},
                    {},
                    "control characters"},
        CommandCase{"accountLongLogin",
                    "register:login=" + std::string(kAccountFieldCap + 1, 'a') + "&password=pw&",
                    "problem",
                    {},
                    false,
                    {},
                    {},
                    {},
                    "longer than"},
        CommandCase{"titleLineBreak",
                    ";Amber\n- Harbour;",
                    "problem",
                    {},
                    false,
                    {},
                    {},
                    {},
                    "control characters"},
        CommandCase{"notUtf8", ";Amber \xff- Harbour;", "problem", {}, false, {}, {}, {}, "UTF-8"},
        CommandCase{"cutUtf8", ";Amber - Harbo\xc3;", "problem", {}, false, {}, {}, {}, "UTF-8"},
        CommandCase{"aMegabyte",
                    ";" + std::string(1024 * 1024, 'a') + ";",
                    "problem",
                    {},
                    false,
                    {},
                    {},
                    {},
                    "1048578 bytes long"},
        CommandCase{"atTheCap", ";" + std::string(kTextCommandCap - 2, 'a') + ";", "title",
                    std::string(kTextCommandCap - 2, 'a'), true}),
    test::CaseName());

// An empty result means no problem. Any well-formed text passes, including multi-byte letters,
// while malformed UTF-8 or one byte past kTextCommandCap fails, even though neither is a command.
TEST(CommandTextProblem, JudgesTheBytesAlone) {
    EXPECT_FALSE(commandTextProblem("hello, anything at all"));
    EXPECT_FALSE(commandTextProblem(";Bj\xc3\xb6rk - J\xc3\xb3ga;"));
    EXPECT_TRUE(commandTextProblem("\xc0\xaf"));  // an overlong "/"
    EXPECT_TRUE(commandTextProblem(std::string(kTextCommandCap + 1, ' ')));
}

}  // namespace
}  // namespace cb
