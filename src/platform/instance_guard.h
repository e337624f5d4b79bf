#pragma once

namespace cb {

class InstanceGuard {
public:
    virtual ~InstanceGuard() = default;
    // True when another copy runs for this user; it has then been asked to come
    // to the front. Otherwise this copy becomes the one that others find.
    virtual bool anotherCopyRunning() = 0;
};

}  // namespace cb
