#pragma once

#include <string>

namespace cb {

// The writable program folder: $CANTABOX_HOME when set, else
// $XDG_DATA_HOME/cantabox, else ~/.local/share/cantabox. No final "/".
std::string resolveProgramFolder();

}  // namespace cb
