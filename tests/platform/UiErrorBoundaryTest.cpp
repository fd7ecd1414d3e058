// The error boundary: an exception in a handler rolls back, resets flags and cursor, logs its
// text, shows the cashier what failed in Korean, and never crosses the event loop.

#include "platform/CaughtError.h"
#include "platform/db/FaultPoint.h"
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
    // The database's own text goes to the log; the cashier reads what failed and what to do.
    EXPECT_TRUE(log.contains(QStringLiteral("연결이 끊어졌습니다 『x』")));
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, platform::kDatabaseErrorText);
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
    EXPECT_EQ(script.messages()[0].text, platform::kProgramErrorText);
    EXPECT_EQ(script.messages()[1].text, platform::kProgramErrorText);

    // A key-down handler that fails is contained as well, and the key is not consumed.
    auto* button = new QPushButton(&window);
    onKeyDown(button, [](int&, Qt::KeyboardModifiers) { throw std::runtime_error("key"); });
    EXPECT_NO_THROW(QTest::keyClick(button, Qt::Key_F5));
    EXPECT_EQ(script.messageTexts().last(), platform::kProgramErrorText);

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
    EXPECT_EQ(script.messages()[0].text, platform::kDatabaseErrorText);
}

// A statement that fails inside a handler, refused by the driver or injected at the database
// layer's fault point: the cashier reads Korean without the driver's text or the statement; the
// log has both.
TEST_P(UiErrorBoundaryDb, FailingStatementShowsKoreanAndLogsTheDriverText)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    c.execute(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, v VARCHAR(10))"));
    ModalScript script;
    QWidget window;
    const struct {
        const char* name;
        bool injected;
        const char* logged;  // a part of the log line: the driver's or the fault point's text
    } cases[] = {{"missing table", false, "NoSuchTable"}, {"injected at the fault point", true, "injected failure"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        testsupport::LogCapture log;
        if (k.injected)
            db::fault::arm(QStringLiteral("handler"), 2, db::fault::Action::Fail);
        EXPECT_FALSE(guarded(&window, [&] {
            db::fault::Phase phase(QStringLiteral("handler"));
            c.execute(QStringLiteral("INSERT INTO t (k, v) VALUES (?, ?)"), {1, QStringLiteral("a")});
            c.execute(QStringLiteral("UPDATE NoSuchTable SET v = ? WHERE k = ?"), {QStringLiteral("b"), 1});
        }));
        db::fault::disarm();
        c.execute(QStringLiteral("DELETE FROM t"));
        const QString shown = script.messageTexts().last();
        EXPECT_EQ(shown, platform::kDatabaseErrorText);
        EXPECT_TRUE(platform::isCashierText(shown)) << shown.toStdString();
        EXPECT_TRUE(log.contains(QString::fromLatin1(k.logged))) << log.messages().join(u'\n').toStdString();
        if (!k.injected) {
            EXPECT_TRUE(log.contains(QStringLiteral("UPDATE NoSuchTable")));
        }
    }
}

KORVANE_INSTANTIATE_ENGINES(UiErrorBoundaryDb);
