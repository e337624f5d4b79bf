/*
 * Registers global hot keys as key grabs on the X11 root window and reports their presses through
 * a native event filter. Each id maps to one keycode and modifier mask; every grab is repeated for
 * the four Caps Lock and Num Lock combinations, and a press is matched after those lock bits are
 * stripped. Without an X11 connection nothing is grabbed and registering returns false.
 */
#include "platform/linux/x11_hot_keys.h"

#include <QCoreApplication>
#include <QGuiApplication>

// Xlib defines macros (Bool, Status...) that clash with Qt: it comes last.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace cb {

namespace {
// Caps Lock and Num Lock must not defeat the hot key, so each grab is made
// with every combination of them.
constexpr unsigned kLockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                   XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// Bit 1 of the caller's modifiers is Alt, mapped to Mod1; for example Control plus Shift (2 | 4 =
// 6) gives the Control and Shift masks.
unsigned toX11Modifiers(int modifiers) {
    unsigned mask = 0;
    if (modifiers & kModControl) mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & kModShift) mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & 1) mask |= XCB_MOD_MASK_1;  // Alt
    return mask;
}
}  // namespace

X11HotKeys::X11HotKeys() {
    // Without a GUI application (a QCoreApplication) there is no display to grab keys on.
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Under another platform plugin the X11 interface is null and m_connection stays null, so the
    // object stays inert.
    auto* x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11) return;
    m_display = x11->display();
    m_connection = x11->connection();
    if (!m_display || !m_connection) {
        m_display = m_connection = nullptr;
        return;
    }
    m_root = static_cast<unsigned>(DefaultRootWindow(static_cast<Display*>(m_display)));
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeys::~X11HotKeys() {
    while (!m_grabs.empty()) unregisterHotKey(m_grabs.begin()->first);
    if (m_connection && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11HotKeys::registerHotKey(int id, int modifiers, int keyCode) {
    if (!m_connection) return false;
    auto* connection = static_cast<xcb_connection_t*>(m_connection);
    // X keysyms for letters are the lower-case Latin-1 codes, so 'L' (0x4C) is looked up as 'l'
    // (0x6C); digits keep their code.
    KeySym symbol =
        static_cast<KeySym>(keyCode >= 'A' && keyCode <= 'Z' ? keyCode + ('a' - 'A') : keyCode);
    unsigned keycode = XKeysymToKeycode(static_cast<Display*>(m_display), symbol);
    // A keysym with no key on the current keyboard map gives keycode 0.
    if (keycode == 0) return false;
    unsigned mask = toX11Modifiers(modifiers);
    bool ok = true;
    for (unsigned lock : kLockMasks) {
        xcb_void_cookie_t cookie = xcb_grab_key_checked(
            connection, 1, m_root, static_cast<uint16_t>(mask | lock),
            static_cast<xcb_keycode_t>(keycode), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // Another program may hold the same grab: that is a failure, not a crash.
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            free(error);
            ok = false;
        }
    }
    // The grab is recorded even when some of the four requests failed, so unregisterHotKey later
    // releases whichever did succeed.
    m_grabs[id] = Grab{keycode, mask};
    return ok;
}

void X11HotKeys::unregisterHotKey(int id) {
    auto found = m_grabs.find(id);
    if (found == m_grabs.end()) return;
    auto* connection = static_cast<xcb_connection_t*>(m_connection);
    for (unsigned lock : kLockMasks)
        xcb_ungrab_key(connection, static_cast<xcb_keycode_t>(found->second.keycode), m_root,
                       static_cast<uint16_t>(found->second.modifiers | lock));
    // The ungrab requests are unchecked, so the flush sends them at once.
    xcb_flush(connection);
    m_grabs.erase(found);
}

bool X11HotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || m_grabs.empty()) return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The high bit marks events sent by other clients; masking it lets those match too.
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS) return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    // Stripping the lock bits mirrors the four grabs, so a press with Num Lock on still equals the
    // registered mask.
    const unsigned state = press->state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
    for (const auto& [id, grab] : m_grabs) {
        if (grab.keycode == press->detail && grab.modifiers == state) {
            if (m_handler) m_handler(id);
            // Returning true consumes the press so Qt does not deliver it further.
            return true;
        }
    }
    return false;
}

}  // namespace cb
