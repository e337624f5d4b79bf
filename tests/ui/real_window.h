#pragma once
// The real main window over a core whose outside world is faked, in a
// temporary program folder; Qt's own timers drive it.

#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

#include "../app/fakes.h"
#include "app/app.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_timers.h"
#include "temp_folder.h"
#include "ui/main_window.h"

namespace cb {

// Answers the modal dialogs and popup menus a test opens, in the order they
// open, each answer once. The test owns it, so its timer never outlives it.
class ModalAnswers {
public:
    ModalAnswers() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    }
    void next(std::function<void(QWidget*)> answer) {
        m_queue.push_back(std::move(answer));
        m_timer.start();
    }

private:
    void poll() {
        QWidget* open = QApplication::activeModalWidget();
        if (!open) open = QApplication::activePopupWidget();
        if (!open || m_queue.empty()) return;
        std::function<void(QWidget*)> answer = std::move(m_queue.front());
        m_queue.pop_front();
        if (m_queue.empty()) m_timer.stop();
        answer(open);  // may queue the answer to the dialog this one opens
    }

    QTimer m_timer;
    std::deque<std::function<void(QWidget*)>> m_queue;
};

// The real window on Qt's timers and clock, in a temporary program folder,
// with the rest of the desktop faked; each test brings its player and network.
struct WindowDesktop {
    test::TempFolder home;
    MainWindow window;
    QtTimers timers;
    QtClock clock;
    test::FakeHotKeys hotKeys;
    test::FakeRegistry registry;
    test::FakeInstance instance;
    test::FakeShell shell;
    test::FakeSocket socket;
    ModalAnswers modals;

    Platform platformWith(PlayerSource& player, HttpClient& http) {
        return Platform{window.views(), timers, clock,  hotKeys, registry,
                        instance,       shell,  player, socket,  http};
    }
    // The window and the timers serve `app`.
    void connect(App& app) {
        window.setApp(&app);
        timers.setHandler([&app](TimerId id) { app.onTimer(id); });
    }
};

struct RealWindow : testing::Test, WindowDesktop {
    test::FakePlayer player;
    test::FakeHttpClient http;
    App app{platformWith(player, http), Folders{home.path(), {CANTABOX_TEST_LANG_DIR}}, {}};

    RealWindow() { connect(app); }
};

}  // namespace cb
