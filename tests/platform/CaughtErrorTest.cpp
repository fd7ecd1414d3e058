// A catch block that goes on after an error leaves a trace of what it caught.

#include "platform/CaughtError.h"

#include "platform/db/Connection.h"
#include "support/TestSupport.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

TEST(CaughtError, LogsWhatWasCaught)
{
    const struct {
        const char* kind;
        std::function<void()> raise;
        QString logged;
    } cases[] = {
        {"standard error", [] { throw std::runtime_error("disk full"); }, QStringLiteral("saving: disk full")},
        {"database error", [] { throw db::DbError(QStringLiteral("연결 실패")); }, QStringLiteral("saving: 연결 실패")},
        {"anything else", [] { throw 42; }, QStringLiteral("saving: an error of unknown kind")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        testsupport::LogCapture log;
        try {
            c.raise();
        } catch (...) {
            platform::logCaughtError("saving");
        }
        EXPECT_EQ(log.messages(), QStringList{c.logged});
    }
}

TEST(CaughtError, OutsideACatchBlockItSaysSoInsteadOfEnding)
{
    testsupport::LogCapture log;
    platform::logCaughtError("saving");
    EXPECT_TRUE(log.contains(QStringLiteral("outside a catch block")));
}

}  // namespace
