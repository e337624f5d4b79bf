#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>
#include <map>

#include "platform/hot_keys.h"

namespace cb {

// Global hot keys as X11 key grabs on the root window. Without an X11 display
// (Wayland, offscreen) registering fails quietly and nothing else happens.
class X11HotKeys final : public HotKeys, public QAbstractNativeEventFilter {
public:
    X11HotKeys();
    ~X11HotKeys() override;

    void setHandler(std::function<void(int)> handler) { m_handler = std::move(handler); }
    bool registerHotKey(int id, int modifiers, int keyCode) override;
    void unregisterHotKey(int id) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        unsigned keycode;
        unsigned modifiers;
    };
    void* m_connection = nullptr;  // xcb_connection_t
    unsigned m_root = 0;
    void* m_display = nullptr;  // Display
    std::map<int, Grab> m_grabs;
    std::function<void(int)> m_handler;
};

}  // namespace cb
