#pragma once

#include "platform/registry.h"

namespace cb {

// Registry paths over QSettings: "HKEY_CURRENT_USER\Software\<Org>\<App>\<value>"
// reads <value> of the settings of organisation <Org>, application <App>
// (the organisation again when the path names no application). A final "\"
// reads the value "Default". A list value reads as its items joined with ",".
class QtRegistry final : public Registry {
public:
    std::string readKey(const std::string& path) override;
    bool writeKey(const std::string& path, const std::string& value) override;
};

}  // namespace cb
