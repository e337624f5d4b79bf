#pragma once

namespace cb {

// Lets pending user-interface events run inside a long loop or a blocking wait.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void processEvents() = 0;
};

}  // namespace cb
