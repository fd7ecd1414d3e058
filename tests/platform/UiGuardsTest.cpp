// Re-entry flags, busy cursor, pending messages and the bounded wait.

#include "platform/ui/Guards.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace platform::ui;

namespace {
// Taking the cursors down yields the top one first, and prepending turns that round: a stack of A
// below B is read as B, A, listed as A, B and set again in that order. The depth is therefore the
// same after the call as before, and tests may call it while guards are alive.
int overrideDepth()
{
    // Counts the override cursors by taking them down, then puts them back.
    int n = 0;
    QList<Qt::CursorShape> shapes;
    while (const QCursor* c = QGuiApplication::overrideCursor()) {
        // Read before the restore, which removes the cursor that c points to.
        shapes.prepend(c->shape());
        QGuiApplication::restoreOverrideCursor();
        ++n;
    }
    for (Qt::CursorShape s : shapes)
        QGuiApplication::setOverrideCursor(s);
    return n;
}
}  // namespace

TEST(UiGuards, ReentryGuardSetsClearsAndRefuses)
{
    int flag = 0;
    {
        ReentryGuard outer(flag);
        ASSERT_TRUE(outer);
        EXPECT_EQ(flag, 1);
        // Refused because the flag is already 1. It ends before the outer guard and must leave the
        // flag to it.
        ReentryGuard inner(flag);
        EXPECT_FALSE(inner);
    }
    EXPECT_EQ(flag, 0) << "the refused guard must not keep or clear the flag early";

    // The guard works on a bool as well as on an int.
    bool busy = false;
    EXPECT_THROW(
        {
            ReentryGuard g(busy);
            ASSERT_TRUE(busy);
            throw std::runtime_error("boom");
        },
        std::runtime_error);
    EXPECT_FALSE(busy) << "an exception must never leave the flag set";

    flag = 1;  // already running elsewhere
    {
        ReentryGuard g(flag);
        EXPECT_FALSE(g);
    }
    EXPECT_EQ(flag, 1);
}

TEST(UiGuards, BusyCursorNestsAndSurvivesExceptionsAndResets)
{
    // The depths below are absolute, so a cursor left by an earlier test would spoil them.
    ASSERT_EQ(overrideDepth(), 0);
    {
        BusyCursor a;
        {
            BusyCursor b;
            EXPECT_TRUE(busyCursorShown());
            EXPECT_EQ(overrideDepth(), 2);
        }
        EXPECT_EQ(overrideDepth(), 1);
    }
    EXPECT_EQ(overrideDepth(), 0);

    try {
        BusyCursor c;
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {}
    EXPECT_FALSE(busyCursorShown());

    // After a reset, a guard of before must not take down a cursor set afterwards.
    {
        // The optional lets the test end this guard by hand while the newer one is still alive.
        std::optional<BusyCursor> old;
        old.emplace();
        resetBusyCursor();
        EXPECT_EQ(overrideDepth(), 0);
        BusyCursor fresh;
        // The old guard's cursor went with the reset. If it restored one now, it would take
        // fresh's and the depth would be 0.
        old.reset();
        EXPECT_EQ(overrideDepth(), 1);
    }
    EXPECT_EQ(overrideDepth(), 0);
}

TEST(UiGuards, PendingMessagesAreDelivered)
{
    int delivered = 0;
    QObject context;
    // Queued, so the call waits for the event loop; a direct one would run at once and prove
    // nothing.
    QMetaObject::invokeMethod(
        &context, [&] { ++delivered; }, Qt::QueuedConnection);
    processPendingMessages();
    EXPECT_EQ(delivered, 1);
    QMetaObject::invokeMethod(
        &context, [&] { ++delivered; }, Qt::QueuedConnection);
    {
        // Delivers at both ends of its scope: the call queued before it (2) and, when it is
        // destroyed, the one queued inside (3).
        PendingMessages guard;
        EXPECT_EQ(delivered, 2);
        QMetaObject::invokeMethod(
            &context, [&] { ++delivered; }, Qt::QueuedConnection);
    }
    EXPECT_EQ(delivered, 3);
}

TEST(UiGuards, WaitUntilEndsWhenDoneOrAtTheDeadline)
{
    bool ready = false;
    QTimer::singleShot(30, [&] { ready = true; });  // delivered only while the loop runs
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(waitUntil([&] { return ready; }, 5000, 5));
    // Well below the time-out of 5000, so the wait ended because the condition came true.
    EXPECT_LT(clock.elapsed(), 4000);

    clock.restart();
    EXPECT_FALSE(waitUntil([] { return false; }, 80, 10));
    // A little under 80, as a timer may fire slightly early.
    EXPECT_GE(clock.elapsed(), 75);
    EXPECT_LT(clock.elapsed(), 2000);

    // A poll longer than the time-out does not stretch the wait.
    clock.restart();
    // Sleeping for a whole poll would take a minute; the wait has to be cut to the 50 ms left.
    EXPECT_FALSE(waitUntil([] { return false; }, 50, 60000));
    EXPECT_LT(clock.elapsed(), 2000);

    // A negative time-out counts as already over. With 0 the condition is still tested once, so
    // one that holds already gives true.
    EXPECT_FALSE(waitUntil([] { return false; }, -5, 10));
    EXPECT_TRUE(waitUntil([] { return true; }, 0, 10));

    // Two polls return false and the third throws. The error must reach the caller, with no
    // further poll after it.
    int calls = 0;
    EXPECT_THROW(waitUntil(
                     [&] {
                         if (++calls == 3)
                             throw std::runtime_error("peer gone");
                         return false;
                     },
                     5000, 1),
                 std::runtime_error);
    EXPECT_EQ(calls, 3);
}
