#pragma once

namespace cb {

inline constexpr int kModControl = 2;
inline constexpr int kModShift = 4;

// System-wide hot keys. Where the platform has none, register returns false.
class HotKeys {
public:
    virtual ~HotKeys() = default;
    // keyCode is the upper-case letter or digit for letter keys.
    virtual bool registerHotKey(int id, int modifiers, int keyCode) = 0;
    virtual void unregisterHotKey(int id) = 0;
};

}  // namespace cb
