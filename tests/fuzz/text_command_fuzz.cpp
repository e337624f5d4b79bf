#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "base/utf8.h"
#include "control/automation.h"
#include "control/text_command.h"

// Input: one flag byte (bit 0: the title box holds a title; bit 1: an
// account is stored; bit 2: the user agrees to replace it), then a text
// command as another program hands it over. Checks: no crash; what is read
// out of a command is valid UTF-8, taken from the command, and free of
// control characters where it would reach a title box or the settings file;
// an accepted command does only what its form allows: an account is stored
// only after the question, a title command never stores one.

namespace {

bool hasControlCharacter(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

class CountingHost final : public cb::AutomationHost {
public:
    bool titleShown = false;
    bool account = false;
    bool agree = false;
    int questions = 0, stored = 0, titles = 0, imports = 0, tips = 0;
    std::string box;

    std::string clientId() const override { return "{id}"; }
    bool waitingForAnswer() const override { return false; }
    void hideWindow() override {}
    void showWindow() override {}
    void minimizeWindow() override {}
    void restoreWindow() override {}
    void bringToFront() override {}
    void showInvalidCall() override {}
    void requestClose() override {}
    bool nextResultAvailable() const override { return true; }
    void nextResult() override {}
    void setTrayMode(bool) override {}
    std::string songTitleBox() const override { return box; }
    void setSongTitleBox(const std::string& text) override { box = text; }
    void findTitle(const std::string&) override {}
    void takeHandedTitle(const std::string& title) override {
        if (hasControlCharacter(title) || !cb::isValidUtf8(title)) __builtin_trap();
        box = title;
        ++titles;
    }
    bool isKaraokeText(std::string_view text) const override {
        return text.find(";1;") != std::string_view::npos;
    }
    void importKaraoke(const std::string& text, bool) override {
        if (text.find("cxkas://") != std::string::npos) __builtin_trap();
        ++imports;
    }
    bool accountStored() const override { return account; }
    bool confirmAccountReplacement() override {
        ++questions;
        return agree;
    }
    void storeAccount(const std::string& login, const std::string& password) override {
        if (login.empty() || password.empty() || hasControlCharacter(login) ||
            hasControlCharacter(password) || login.size() > cb::kAccountFieldCap ||
            password.size() > cb::kAccountFieldCap)
            __builtin_trap();
        ++stored;
    }
    void showPostingAccount(const std::string&) override { ++tips; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    const std::string command(reinterpret_cast<const char*>(data + 1), size - 1);

    const cb::TextCommand parsed = cb::parseTextCommand(command);
    const bool readable = command.size() <= cb::kTextCommandCap && cb::isValidUtf8(command);
    if (std::holds_alternative<cb::CommandProblem>(parsed) == false && !readable) __builtin_trap();
    if (const auto* account = std::get_if<cb::AccountHandover>(&parsed)) {
        if (command.find(account->login) == std::string::npos ||
            command.find(account->password) == std::string::npos)
            __builtin_trap();
    }
    if (const auto* handover = std::get_if<cb::TitleHandover>(&parsed)) {
        if (handover->title &&
            (hasControlCharacter(*handover->title) || !cb::isValidUtf8(*handover->title) ||
             command.find(";" + *handover->title + ";") != 0))
            __builtin_trap();
        if (!cb::isValidUtf8(handover->karaokeText)) __builtin_trap();
        if (handover->titleOnly && !handover->karaokeText.empty()) __builtin_trap();
    }

    CountingHost host;
    host.box = (flags & 1) ? "Shown - Song" : "";
    host.account = flags & 2;
    host.agree = flags & 4;
    cb::Automation automation(host);
    cb::CallAnswer answer = automation.execute(command);
    if ((answer.error == cb::CallError::None) != static_cast<bool>(answer.then)) __builtin_trap();
    if (answer.then) answer.then();
    const bool accountForm = std::holds_alternative<cb::AccountHandover>(parsed);
    if (host.stored > (host.account && host.agree ? 1 : 0)) __builtin_trap();
    if (host.stored > host.questions) __builtin_trap();
    if (!accountForm && (host.stored || host.questions || host.tips)) __builtin_trap();
    if (accountForm && answer.then && (host.titles || host.imports || host.tips != 1))
        __builtin_trap();
    return 0;
}
