#pragma once
// The real main window over a core whose outside world is faked, in a
// temporary program folder; Qt's own timers drive it.

#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "../app/fakes.h"
#include "app/app.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_timers.h"
#include "temp_folder.h"
#include "ui/main_window.h"

namespace cb {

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
    App app{
        Platform{window, timers, clock, hotKeys, registry, instance, shell, player, socket, http},
        Folders{home.path(), {CANTABOX_TEST_LANG_DIR}},
        {}};

    RealWindow() {
        window.setApp(&app);
        timers.setHandler([this](TimerId id) { app.onTimer(id); });
    }
};

// Runs `answer` on the next modal dialog or popup menu that opens, once.
inline void onNextModal(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        QWidget* open = QApplication::activeModalWidget();
        if (!open) open = QApplication::activePopupWidget();
        if (!open) return;
        timer->stop();
        timer->deleteLater();
        answer(open);
    });
    timer->start();
}

}  // namespace cb
