/*
 * Checks the notice strip and the status pane through a fake view and fake timers, with no window.
 * PopUp styles the strip by its kind, shows it and starts Timer2, and onPopupTimer hides it again.
 * Say and SayTemp write the status pane, and the status timer hands the pane back after a
 * temporary text. Each test calls Notices and then reads what the fakes recorded.
 */
#include "app/notices.h"

#include <gtest/gtest.h>

#include "app/fakes.h"

namespace cb {
namespace {

struct NoticesFixture : testing::Test {
    test::FakeView view;
    test::FakeTimers timers;
    Options options;
    // Declared last because members are built in declaration order, so the constructor receives
    // fakes and options that already exist.
    Notices notices{view, timers, options};
};

// One row per kind string, giving the style and strip duration PopUp must pick for it.
struct KindCase {
    const char* kind;
    std::uint32_t colour;
    int timeMs;
    bool linkOpaque;
    double pointSize;
};

TEST_F(NoticesFixture, EachKindHasItsColourAndTime) {
    // "other" and the empty string share one style, so an unknown or missing kind falls back to
    // it. "d"/"D" and "dic"/"DIC" each give the same result in either case.
    const KindCase cases[] = {
        {"e", 0x7C79FD, 4500, false, 8.0},   {"i", 0xC0FFC0, 3000, false, 8.0},
        {"d", 0xCCFFFF, 35000, false, 8.0},  {"D", 0xCCFFFF, 35000, false, 8.0},
        {"k", 0xFF9900, 4000, true, 8.0},    {"dic", 0x58ABE9, 6000, false, 7.5},
        {"DIC", 0x58ABE9, 6000, false, 7.5}, {"other", 0xFFFFC0, 5000, false, 8.0},
        {"", 0xFFFFC0, 5000, false, 8.0},
    };
    // All rows run on one fixture, so each row also shows that a new PopUp replaces the previous
    // style and restarts Timer2 with its own time.
    for (const KindCase& c : cases) {
        notices.PopUp("text", "", c.kind);
        EXPECT_EQ(view.popupStyle.colour, c.colour) << c.kind;
        EXPECT_EQ(timers.running.at(TimerId::Timer2), c.timeMs) << c.kind;
        EXPECT_EQ(view.popupStyle.linkOpaque, c.linkOpaque) << c.kind;
        EXPECT_EQ(view.popupStyle.pointSize, c.pointSize) << c.kind;
    }
    // No row carries the link colour, so it is read from popupStyleFor directly.
    EXPECT_EQ(popupStyleFor("k").linkColour, 0xC0E0FFu);
}

TEST_F(NoticesFixture, PopupTimerHidesTheStrip) {
    notices.PopUp("hello", "http://127.0.0.1/x", "e");
    EXPECT_TRUE(view.popupShown);
    EXPECT_EQ(notices.popupLink(), "http://127.0.0.1/x");
    notices.onPopupTimer();
    EXPECT_FALSE(view.popupShown);
    EXPECT_FALSE(timers.isRunning(TimerId::Timer2));
}

// An empty link clears the view's link, but popupLink() still returns the last non-empty one.
TEST_F(NoticesFixture, EmptyLinkKeepsTheRememberedOne) {
    notices.PopUp("a", "http://127.0.0.1/first", "i");
    notices.PopUp("b", "", "i");
    EXPECT_EQ(view.popupLink, "");
    EXPECT_EQ(notices.popupLink(), "http://127.0.0.1/first");
}

// With ShowPopups off, PopUp shows nothing, remembers no link, skips the stop check and starts no
// timer.
TEST_F(NoticesFixture, ShowPopupsOffChangesNothing) {
    options.ShowPopups = false;
    int stopChecks = 0;
    notices.setStopCheck([&] { ++stopChecks; });
    notices.PopUp("text", "http://127.0.0.1/link", "i");
    EXPECT_EQ(view.popupCount, 0);
    EXPECT_EQ(notices.popupLink(), "");
    EXPECT_EQ(stopChecks, 0);
    EXPECT_FALSE(timers.isRunning(TimerId::Timer2));
}

// Only "i" runs the stop check. "I" does not, so this kind comparison is case-sensitive.
TEST_F(NoticesFixture, OnlyInformationNoticesRunTheStopCheck) {
    int stopChecks = 0;
    notices.setStopCheck([&] { ++stopChecks; });
    notices.PopUp("x", "", "e");
    notices.PopUp("x", "", "d");
    notices.PopUp("x", "", "I");
    EXPECT_EQ(stopChecks, 1);
}

// SayTemp holds the pane for 2000 ms. Its timer then shows the latest Say text, "later" rather
// than "first", and clears the tool tip and picture set before.
TEST_F(NoticesFixture, SayTempGivesWayToTheCurrentStatus) {
    notices.Say("first");
    view.statusToolTip["status"] = "old tip";
    view.statusPicture["status"] = "save";
    notices.SayTemp("temporary");
    EXPECT_EQ(view.statusText["status"], "temporary");
    EXPECT_EQ(timers.running.at(TimerId::timStatusbar), 2000);
    notices.Say("later");
    notices.onStatusTimer();
    EXPECT_EQ(view.statusText["status"], "later");
    EXPECT_EQ(view.statusToolTip["status"], "");
    EXPECT_EQ(view.statusPicture["status"], "");
    EXPECT_FALSE(timers.isRunning(TimerId::timStatusbar));
}

// KillSplash hides the strip and stops Timer2 at once, even for the long "d" kind.
TEST_F(NoticesFixture, KillSplashHidesAtOnce) {
    notices.PopUp("x", "", "d");
    notices.KillSplash();
    EXPECT_FALSE(view.popupShown);
    EXPECT_FALSE(timers.isRunning(TimerId::Timer2));
}

}  // namespace
}  // namespace cb
