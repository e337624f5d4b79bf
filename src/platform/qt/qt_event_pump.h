/*
 * EventPump that hands control to Qt's event loop on request.
 */
#pragma once

#include "platform/event_pump.h"

namespace cb {

class QtEventPump final : public EventPump {
public:
    void processEvents() override;
};

}  // namespace cb
