#include "cache/autosave_tracker.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

TEST(CacheAutosaveTracker, SavesEditsOfTheSameSongOnly) {
    AutosaveTracker tracker;
    EXPECT_FALSE(tracker.viewChanged(true, "A - B"));  // locked view: no timer

    ASSERT_TRUE(tracker.viewChanged(false, "A - B"));
    EXPECT_FALSE(tracker.timerFired("A - B"));  // changed by the program, not typed

    ASSERT_TRUE(tracker.viewChanged(false, "A - B"));
    tracker.keyReleased();
    EXPECT_TRUE(tracker.timerFired("A - B"));
    EXPECT_FALSE(tracker.edited());
    EXPECT_FALSE(tracker.timerFired("A - B"));  // one save per edit

    ASSERT_TRUE(tracker.viewChanged(false, "A - B"));
    tracker.keyReleased();
    EXPECT_FALSE(tracker.timerFired("C - D"));  // the song changed meanwhile
    EXPECT_FALSE(tracker.edited());
}

}  // namespace
}  // namespace cb
