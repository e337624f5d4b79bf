// The global hot key on a real X server: the suite runs this under xvfb-run,
// and xdotool presses keys the way a keyboard does (XTest), which is what a
// passive key grab answers to.
#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <vector>

#include "platform/hot_keys.h"
#include "platform/linux/x11_hot_keys.h"

namespace cb {
namespace {

void press(const char* keys) {
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QLatin1String(keys)}),
        0)
        << keys;
}

struct X11HotKeysTest : testing::Test {
    X11HotKeys keys;
    std::vector<int> fired;
    void SetUp() override {
        keys.setHandler([this](int id) { fired.push_back(id); });
    }
    bool firedSoon(std::size_t count) {
        return QTest::qWaitFor([&] { return fired.size() >= count; }, 5000);
    }
};

TEST_F(X11HotKeysTest, GrabbedKeyFiresItsIdAlsoWithCapsLockOn) {
    ASSERT_TRUE(keys.registerHotKey(7, kModControl | kModShift, 'L'));
    press("ctrl+shift+l");
    ASSERT_TRUE(firedSoon(1));
    EXPECT_EQ(fired, std::vector<int>{7});

    press("Caps_Lock");
    press("ctrl+shift+l");
    press("Caps_Lock");
    ASSERT_TRUE(firedSoon(2));
    EXPECT_EQ(fired, (std::vector<int>{7, 7}));
}

TEST_F(X11HotKeysTest, OtherModifiersAndReleasedGrabsDoNotFire) {
    ASSERT_TRUE(keys.registerHotKey(7, kModControl | kModShift, 'L'));
    ASSERT_TRUE(keys.registerHotKey(8, kModControl | kModShift, 'K'));
    // Control alone is another key; the K press after it is the barrier that
    // shows the first press has been handled.
    press("ctrl+l");
    press("ctrl+shift+k");
    ASSERT_TRUE(firedSoon(1));
    EXPECT_EQ(fired, std::vector<int>{8});

    keys.unregisterHotKey(7);
    press("ctrl+shift+l");
    press("ctrl+shift+k");
    ASSERT_TRUE(firedSoon(2));
    EXPECT_EQ(fired, (std::vector<int>{8, 8}));
}

}  // namespace
}  // namespace cb

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    testing::InitGoogleTest(&argc, argv);
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
