#pragma once

#include "platform/main_window_view.h"
#include "settings/language.h"

namespace cb {

// Puts the language's captions and tool tips on the main window's toolbar,
// drop-down items, status bar panels and menu entries.
void applyInterfaceTexts(const Language& language, MainWindowView& view);

}  // namespace cb
