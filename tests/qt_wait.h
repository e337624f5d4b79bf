#pragma once
// Waiting for the event loop inside GoogleTest. QtTest's QTRY_* macros report
// to QtTest's own log, which GoogleTest never reads, so a failed wait would pass.

#include <gtest/gtest.h>
#include <QTest>

#define ASSERT_SOON_EQ(actual, expected, timeoutMs)                                 \
    do {                                                                            \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, (timeoutMs)); \
        ASSERT_EQ(actual, expected);                                                \
    } while (false)

#define ASSERT_SOON(condition, timeoutMs)                                                 \
    do {                                                                                  \
        (void)QTest::qWaitFor([&] { return static_cast<bool>(condition); }, (timeoutMs)); \
        ASSERT_TRUE(condition);                                                           \
    } while (false)
