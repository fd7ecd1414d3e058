// Setting the clock from the time service: the reply parser, and the request against a local
// HTTP stub (good stamp, garbled replies, HTTP error, no server, a server that never answers).

#include "foundation/untClockSync.h"

#include "platform/SystemClock.h"
#include "untClockSyncStub.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records the times the clock would be set to.
struct ClockRecorder {
    std::vector<QDateTime> set;
    bool accept = true;
    platform::ClockSetterScope scope{[this](const QDateTime& when) {
        set.push_back(when);
        return accept;
    }};
};

QDateTime at(int y, int mo, int d, int h, int mi, int s) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }

}  // namespace

TEST(untClockSyncReply, OnlyAWholeValidStampAfterTheMarkerCounts)
{
    struct Case {
        QString reply;
        std::optional<QDateTime> stamp;
    };
    const Case cases[] = {
        {QStringLiteral("ok ~> Date:2025-11-22 09:05:07"), at(2025, 11, 22, 9, 5, 7)},
        {QStringLiteral("x~> Date:2024-02-29 23:59:59</body>"), at(2024, 2, 29, 23, 59, 59)},
        {QStringLiteral("a~> Date:2025-01-01 00:00:00 b~> Date:2026-01-01 00:00:00"), at(2025, 1, 1, 0, 0, 0)},
        {QStringLiteral("~> Date:2025-11-22 09:05:07"), std::nullopt},  // the marker at the first character
        {QStringLiteral("2025-11-22 09:05:07"), std::nullopt},          // no marker
        {QStringLiteral("x~> Date:2019-01-02"), std::nullopt},          // the date only
        {QStringLiteral("x~> Date:2019-01-02 1"), std::nullopt},
        {QStringLiteral("x~> Date:abcd-ef-gh ij:kl:mn"), std::nullopt},
        {QStringLiteral("x~> Date: 2025-11-22 09:05:07"), std::nullopt},  // shifted by a blank
        {QStringLiteral("x~> Date:2025/11/22 09:05:07"), std::nullopt},
        {QStringLiteral("x~> Date:2025-13-01 09:05:07"), std::nullopt},
        {QStringLiteral("x~> Date:2025-02-30 09:05:07"), std::nullopt},
        {QStringLiteral("x~> Date:2025-11-22 25:05:07"), std::nullopt},
        {QStringLiteral("x~> Date:2025-11-22 09:60:07"), std::nullopt},
        {QStringLiteral("x~> Date:0000-11-22 09:05:07"), std::nullopt},
        {QStringLiteral("x~> Date:2025-11-22 09:05:０7"), std::nullopt},  // a full-width digit
        {QString(), std::nullopt},
    };
    ClockRecorder clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        EXPECT_EQ(ClockStampOfReply(c.reply), c.stamp);
        clock.set.clear();
        SetClockFromReply(c.reply);
        if (c.stamp) {
            ASSERT_EQ(clock.set.size(), 1u);
            EXPECT_EQ(clock.set[0], *c.stamp);
            EXPECT_EQ(clock.set[0].time().msec(), 0);
        } else {
            EXPECT_TRUE(clock.set.empty());
        }
    }
}

TEST(untClockSyncReply, RefusalIsSilent)
{
    ClockRecorder clock;
    clock.accept = false;
    EXPECT_NO_THROW(SetClockFromReply(QStringLiteral("x~> Date:2025-11-22 09:05:07")));
    EXPECT_EQ(clock.set.size(), 1u);
}

TEST(untClockSyncReply, Cp949Decoding)
{
    EXPECT_EQ(Cp949ToText(QByteArray::fromHex("c7f6c0e7bdc3b0a2208c63")), QStringLiteral("현재시각 똠"));
    EXPECT_EQ(Cp949ToText("plain"), QStringLiteral("plain"));
    // A cut-off double byte and an invalid byte do not stop the rest.
    EXPECT_EQ(Cp949ToText(QByteArray::fromHex("ff41c7")), QStringLiteral("\uFFFDA\uFFFD"));
    EXPECT_EQ(Cp949ToText(QByteArray()), QString());
}

TEST(untClockSyncService, RepliesFromTheService)
{
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        std::optional<QDateTime> set;
    };
    const QByteArray korean = QByteArray::fromHex("c7f6c0e7bdc3b0a220");  // "현재시각 " in code page 949
    const Case cases[] = {
        {"good stamp", 200, "\r\n  " + korean + "~> Date:2025-11-22 09:05:07\r\n", at(2025, 11, 22, 9, 5, 7)},
        {"marker first after trimming", 200, "  \r\n~> Date:2025-11-22 09:05:07", std::nullopt},
        {"date only", 200, korean + "~> Date:2025-11-22", std::nullopt},
        {"letters", 200, korean + "~> Date:YYYY-MM-DD HH:MM:SS", std::nullopt},
        {"HTTP error", 500, korean + "~> Date:2025-11-22 09:05:07", std::nullopt},
        {"empty body", 200, QByteArray(), std::nullopt},
    };
    HttpStub stub;
    EnvScope env("KORVANE_TIME_SERVICE", stub.address());
    ClockRecorder clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stub.status = c.status;
        stub.body = c.body;
        stub.lastRequest.clear();
        clock.set.clear();
        SyncClockFromWeb();
        ASSERT_FALSE(stub.lastRequest.isEmpty()) << "the service was asked";
        if (c.set) {
            ASSERT_EQ(clock.set.size(), 1u);
            EXPECT_EQ(clock.set[0], *c.set);
        } else {
            EXPECT_TRUE(clock.set.empty());
        }
    }
    const QByteArray head = stub.lastRequest.toLower();
    EXPECT_TRUE(head.startsWith("get /kibmydatetime.php http/1.1\r\n")) << stub.lastRequest.constData();
    EXPECT_TRUE(head.contains("\r\nuser-agent: kib\r\n"));
    EXPECT_TRUE(head.contains("\r\ncontent-type: text/html; charset=euc-kr\r\n"));
}

// A request sent ahead (at the program's start) is the one the sync waits for: the service is
// asked once and the clock set from that answer; a second start while it is pending asks nothing
// more; once taken, the next sync asks anew.
TEST(untClockSyncService, ARequestSentAheadIsTheOneTaken)
{
    HttpStub stub;
    EnvScope env("KORVANE_TIME_SERVICE", stub.address());
    ClockRecorder clock;
    stub.body = "x~> Date:2025-11-22 09:05:07";
    StartClockRequest();
    StartClockRequest();
    SyncClockFromWeb();
    EXPECT_EQ(stub.requests, 1);
    ASSERT_EQ(clock.set.size(), 1u);
    EXPECT_EQ(clock.set[0], at(2025, 11, 22, 9, 5, 7));

    stub.body = "x~> Date:2026-01-02 03:04:05";
    SyncClockFromWeb();
    EXPECT_EQ(stub.requests, 2);
    ASSERT_EQ(clock.set.size(), 2u);
    EXPECT_EQ(clock.set[1], at(2026, 1, 2, 3, 4, 5));
}

TEST(untClockSyncService, NoServiceAndASilentServiceCostLittle)
{
    ClockRecorder clock;
    {
        // Nothing listens on the port: refused at once.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        EnvScope env("KORVANE_TIME_SERVICE", QStringLiteral("http://127.0.0.1:%1").arg(port));
        QElapsedTimer t;
        t.start();
        SyncClockFromWeb();
        EXPECT_LT(t.elapsed(), kTimeServiceTimeoutMs);
    }
    {
        // A service that takes the request and never answers: the time-out ends the wait.
        HttpStub stub;
        stub.silent = true;
        EnvScope env("KORVANE_TIME_SERVICE", stub.address());
        QElapsedTimer t;
        t.start();
        SyncClockFromWeb();
        // The wait ends (bounded by the time-out, with room for a loaded machine).
        EXPECT_LT(t.elapsed(), kTimeServiceTimeoutMs + 3000);
    }
    {
        // An address that is no address.
        EnvScope env("KORVANE_TIME_SERVICE", QStringLiteral("::not a url::"));
        SyncClockFromWeb();
    }
    EXPECT_TRUE(clock.set.empty());
}
