#pragma once
// `cantabox-service admin ...`: the operator's commands on the service's
// database. A running service picks the changes up at its next refresh.

#include <iosfwd>
#include <string>
#include <vector>

#include "server/passwords.h"
#include "server/storage.h"

namespace cb {

// Runs one command; `in` gives passwords (never taken from the command line,
// where other users could read them). Returns the exit status.
int runAdminCommand(Storage& storage, const std::vector<std::string>& args, std::istream& in,
                    std::ostream& out, std::ostream& err, HashCost cost = HashCost::Interactive);

std::string adminUsageText();

}  // namespace cb
