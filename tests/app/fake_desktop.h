#pragma once
// The fakes of every platform interface but the network, as one desktop a
// whole App runs on; each test brings the network it needs.

#include "app/app.h"
#include "app/fakes.h"

namespace cb::test {

struct FakeDesktop {
    FakeView view;
    FakeTimers timers;
    ManualClock clock;
    FakeHotKeys hotKeys;
    FakeRegistry registry;
    FakeInstance instance;
    FakeShell shell;
    FakePlayer player;

    Platform platformWith(Socket& socket, HttpClient& http) {
        return Platform{view.views(), timers, clock,  hotKeys, registry,
                        instance,     shell,  player, socket,  http};
    }
};

}  // namespace cb::test
