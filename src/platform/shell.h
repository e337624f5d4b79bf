#pragma once

#include <string>
#include <vector>

namespace cb {

class Shell {
public:
    virtual ~Shell() = default;
    // Opens an address in the user's browser (or a file in its default program).
    virtual bool openUrl(const std::string& address) = 0;
    // Starts a program with an argument list, never through a shell.
    virtual bool startProgram(const std::string& program, const std::vector<std::string>& args) = 0;
    // Empties the clipboard, then puts `text` on it (nothing without a desktop).
    virtual void setClipboardText(const std::string& text) = 0;
};

}  // namespace cb
