#pragma once
// The program's message boxes: standard captions by style, and the request a
// custom-captioned box with an optional check box turns into.

#include <array>
#include <string>
#include <vector>

#include "platform/view.h"

namespace cb {

// The buttons a style's low bits stand for, in order, with their standard captions.
std::vector<MessageBoxButton> standardButtons(int style);

// A box with the style's buttons; a non-empty custom caption replaces the
// standard one at its place, extra captions beyond the style's buttons are ignored.
MessageBoxRequest buildMessageBox(const std::string& text, int style, const std::string& title,
                                  const std::array<std::string, 3>& captions = {},
                                  const std::string& checkBoxText = {});

constexpr int messageStyle(MessageButtons buttons, MessageIcon icon) {
    return static_cast<int>(buttons) | static_cast<int>(icon);
}

}  // namespace cb
