#pragma once

#include "platform/registry.h"

namespace cb {

// Registry paths over QSettings: "HKEY_CURRENT_USER\Software\<Org>\<App>\<value>"
// reads <value> of the settings of organisation <Org>, application <App>
// (the organisation again when the path names no application). A final "\"
// reads the value "Default".
class QtRegistry final : public Registry {
public:
    std::string readKey(const std::string& path) override;
};

}  // namespace cb
