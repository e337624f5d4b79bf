/*
 * Shell over Qt: desktop services open addresses, a detached QProcess starts programs, and the GUI
 * clipboard takes text.
 */
#pragma once

#include "platform/shell.h"

namespace cb {

class QtShell final : public Shell {
public:
    bool openUrl(const std::string& address) override;
    bool startProgram(const std::string& program, const std::vector<std::string>& args) override;
    void setClipboardText(const std::string& text) override;
};

}  // namespace cb
