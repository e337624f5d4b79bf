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

struct RealWindow : testing::Test {
    test::TempFolder home;
    MainWindow window;
    QtTimers timers;
    QtClock clock;
    test::FakeHotKeys hotKeys;
    test::FakeRegistry registry;
    test::FakeInstance instance;
    test::FakeShell shell;
    test::FakePlayer player;
    test::FakeSocket socket;
    test::FakeHttpClient http;
    ModalAnswers modals;
    App app{Platform{window.views(), timers, clock, hotKeys, registry, instance, shell, player,
                     socket, http},
            Folders{home.path(), {CANTABOX_TEST_LANG_DIR}},
            {}};

    RealWindow() {
        window.setApp(&app);
        timers.setHandler([this](TimerId id) { app.onTimer(id); });
    }
};

}  // namespace cb
