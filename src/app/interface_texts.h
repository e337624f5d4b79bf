#pragma once

#include "settings/language.h"
#include "platform/view.h"

namespace cb {

// Puts the language's captions and tool tips on the main window's toolbar,
// drop-down items, status bar panels and menu entries.
void applyInterfaceTexts(const Language& language, View& view);

}  // namespace cb
