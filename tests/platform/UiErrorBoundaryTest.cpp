// The error boundary: an exception in a handler rolls back, resets flags and cursor, shows
// its text, and never crosses the event loop.

#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Modal.h"
#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform::ui;

TEST(UiErrorBoundary, HandlerErrorRunsHooksResetsFlagAndCursorAndShowsText)
{
    ModalScript script;
    testsupport::LogCapture log;
    QStringList order;
    RollbackHook main([&] { order << QStringLiteral("main"); });
    RollbackHook failing([&] {
        order << QStringLiteral("failing");
        throw std::runtime_error("hook error");
    });
    RollbackHook pos([&] { order << QStringLiteral("pos"); });

    QWidget window;
    auto* button = new QPushButton(&window);
    int flag = 0;
    bool reached = false;
    QObject::connect(button, &QPushButton::clicked, &window, guard(&window, [&] {
                         ReentryGuard g(flag);
                         if (!g)
                             return;
                         BusyCursor busy;
                         BusyCursor nested;
                         throw db::DbError(QStringLiteral("연결이 끊어졌습니다 『x』"));
                     }));
    QObject::connect(button, &QPushButton::clicked, &window, [&] { reached = true; });

    EXPECT_NO_THROW(button->click());
    EXPECT_TRUE(reached) << "the click's other slots still run";
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(order, (QStringList{QStringLiteral("main"), QStringLiteral("failing"), QStringLiteral("pos")}));
    // The failing hook's own error is not shown, but it is not lost either.
    EXPECT_TRUE(log.contains(QStringLiteral("rollback after an error: hook error")))
        << log.messages().join(u'\n').toStdString();
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("연결이 끊어졌습니다 『x』"));
    EXPECT_EQ(script.messages()[0].kind, MessageKind::Error);

    // The flag is free again: the next click runs the handler anew.
    order.clear();
    button->click();
    EXPECT_EQ(order.size(), 3);
    EXPECT_EQ(script.messages().size(), 2u);
}

TEST(UiErrorBoundary, NothingCrossesTheEventLoop)
{
    ModalScript script;
    QWidget window;
    // A cursor set outside any guard (a handler that set it and then failed) goes too.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QTimer::singleShot(0, &window, guard(&window, [] { throw 42; }));
    QTimer::singleShot(0, &window, guard(&window, [] { throw std::out_of_range("range"); }));
    EXPECT_NO_THROW(QTest::qWait(20));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(script.messages().size(), 2u);
    EXPECT_FALSE(script.messages()[0].text.isEmpty());
    EXPECT_EQ(script.messages()[1].text, QStringLiteral("range"));

    // A key-down handler that fails is contained as well, and the key is not consumed.
    auto* button = new QPushButton(&window);
    onKeyDown(button, [](int&, Qt::KeyboardModifiers) { throw std::runtime_error("key"); });
    EXPECT_NO_THROW(QTest::keyClick(button, Qt::Key_F5));
    EXPECT_EQ(script.messageTexts().last(), QStringLiteral("key"));

    EXPECT_TRUE(guarded(&window, [] {}));
    EXPECT_FALSE(guarded(&window, [] { throw std::runtime_error("x"); }));
}

// The hook the connection layer registers: what a failed handler wrote is rolled back.
class UiErrorBoundaryDb : public EngineTest {};

TEST_P(UiErrorBoundaryDb, FailedHandlerLeavesNoOpenTransactionAndNoRows)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    c.execute(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, v VARCHAR(10))"));
    RollbackHook rollback([&] { c.rollbackTrans(); });
    ModalScript script;
    QWidget window;

    const bool ok = guarded(&window, [&] {
        c.beginTrans();
        c.beginTrans();
        c.execute(QStringLiteral("INSERT INTO t (k, v) VALUES (?, ?)"), {1, QStringLiteral("a")});
        c.execute(QStringLiteral("INSERT INTO t (k, v) VALUES (?, ?)"), {1, QStringLiteral("b")});  // duplicate key
        c.commitTrans();
        c.commitTrans();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(c.transDepth(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_FALSE(script.messages()[0].text.isEmpty());
}

KORVANE_INSTANTIATE_ENGINES(UiErrorBoundaryDb);
