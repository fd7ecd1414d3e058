// The coin payout against a simulated dispenser agent on a loopback port, and the drawer pulse
// through the receipt printer.

#include "payment/untCoinOut.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "platform/SystemTestSupport.h"
#include "printing/untPrinter.h"
#include "sale/untPanme.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace {

constexpr int kPort = 7;
// What the cashier reads when the dispenser was asked and no answer could be read.
const QString kUnknown = QStringLiteral(
    "* 동전 500원 지급 여부를 알 수 없습니다 : 동전이 나왔는지 확인하고 나오지 않았으면 직접 지급하세요 !");

// The simulated dispenser as a started program, its port set for dispenser 7 in the settings.
class Dispenser {
public:
    explicit Dispenser(const QStringList& args) : peer_(QStringLiteral("coin_dispenser"), args)
    {
        if (peer_.ready())
            SaveSetting(KibPanme, QStringLiteral("Agents"), QStringLiteral("COIN%1").arg(kPort),
                        QString::number(peer_.port()));
    }
    bool ready() const { return peer_.ready(); }
    // The requests the dispenser reported ("out 660" ...).
    QStringList requests() { return peer_.lines(); }

private:
    platformtest::AgentPeer peer_;
};

class CoinOut : public ::testing::Test {
protected:
    void SetUp() override
    {
        giSetCoin = 2;
        giSetCoinPortNo = kPort;
        SelectCoinOnOff = 0;
        payment::coinReplyTimeoutMs = 500;
        gfnShowMessage = [this](const QString& text) { messages_ << text; };
    }
    void TearDown() override
    {
        gfnShowMessage = nullptr;
        payment::coinReplyTimeoutMs = 3000;
        giSetCoin = 0;
    }
    QStringList messages_;
};

TEST_F(CoinOut, PaysTheChangeBelow1000)
{
    Dispenser d({QStringLiteral("pay")});
    ASSERT_TRUE(d.ready());
    EXPECT_EQ(CoinOutExecute(0, Currency(660)), 0);
    EXPECT_EQ(d.requests(), QStringList{QStringLiteral("out 660")});
    EXPECT_TRUE(messages_.isEmpty());

    // Through the installed wait (an event loop, as the window layer's): the connection and the
    // answer each get the dispenser's time limit.
    std::vector<int> waits;
    payment::waitForDevice = [&waits](const std::function<bool()>& done, int timeoutMs) {
        waits.push_back(timeoutMs);
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    };
    EXPECT_EQ(CoinOutExecute(0, Currency(120)), 0);
    payment::waitForDevice = nullptr;
    EXPECT_EQ(waits, (std::vector<int>{500, 500}));
    EXPECT_EQ(d.requests().last(), QStringLiteral("out 120"));
}

TEST_F(CoinOut, AsksAgainWhileBusyAtMostTenTimes)
{
    {
        Dispenser d({QStringLiteral("busy"), QStringLiteral("3")});
        ASSERT_TRUE(d.ready());
        EXPECT_EQ(CoinOutExecute(1, Currency::fromRaw(3456789)), 0);  // 345.6789 won: 340 asked
        EXPECT_EQ(d.requests(), QStringList(4, QStringLiteral("out 340")));
    }
    Dispenser d({QStringLiteral("busy"), QStringLiteral("50")});
    ASSERT_TRUE(d.ready());
    EXPECT_EQ(CoinOutExecute(0, Currency(100)), -1);
    EXPECT_EQ(d.requests().size(), 10);
}

TEST_F(CoinOut, ShortCoinsAndADeadDeviceAreToldAndBounded)
{
    {
        Dispenser d({QStringLiteral("short"), QStringLiteral("40")});
        ASSERT_TRUE(d.ready());
        EXPECT_EQ(CoinOutExecute(0, Currency(990)), 40);
        EXPECT_EQ(messages_, QStringList{QStringLiteral("* 동전지급기 인출금액 부족 !")});
    }
    // Asked, and no answer read: the coins may have left. Told as an unknown outcome, never asked
    // again and never counted as paid.
    for (const char* mode : {"silent", "slow 1500", "garbage", "drop"}) {
        messages_.clear();
        Dispenser d(QString::fromLatin1(mode).split(u' '));
        ASSERT_TRUE(d.ready());
        QElapsedTimer clock;
        clock.start();
        const int answer = CoinOutExecute(0, Currency(500));
        EXPECT_EQ(answer, kCoinOutUnknown) << mode;
        EXPECT_EQ(CoinsPaidOut(Currency(500), answer), 0) << mode;
        EXPECT_LT(clock.elapsed(), 5000) << mode;  // bounded: one answer's wait, no endless retry
        EXPECT_EQ(d.requests(), QStringList{QStringLiteral("out 500")}) << mode;
        EXPECT_EQ(messages_, QStringList{kUnknown}) << mode;
    }
    // No agent behind the port, and no port set at all.
    quint16 unused = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        unused = probe.serverPort();
    }
    for (const QString& port : {QString::number(unused), QString()}) {
        messages_.clear();
        SaveSetting(KibPanme, QStringLiteral("Agents"), QStringLiteral("COIN%1").arg(kPort), port);
        EXPECT_EQ(CoinOutExecute(0, Currency(500)), -2);
        EXPECT_EQ(messages_, QStringList{QStringLiteral("* 동전지급기 포트 오픈에러 발생 [7] !")})
            << port.toStdString();
    }
}

// Only a whole number from -1 to the amount asked is an answer: a fraction, a number past the
// amount or below -1 says nothing of what left the dispenser: an unknown outcome, told to the
// cashier and never counted as paid.
TEST_F(CoinOut, AnswersOutsideTheProtocolAreUnknownOutcomesNeverPaid)
{
    for (const char* result : {"0.5", "1e12", "-7", "-1.5", "501", "0.0001"}) {
        messages_.clear();
        Dispenser d({QStringLiteral("result"), QString::fromLatin1(result)});
        ASSERT_TRUE(d.ready());
        const int answer = CoinOutExecute(0, Currency(500));
        EXPECT_EQ(answer, kCoinOutUnknown) << result;
        EXPECT_EQ(CoinsPaidOut(Currency(500), answer), 0) << result;
        EXPECT_EQ(d.requests(), QStringList{QStringLiteral("out 500")}) << result;
        EXPECT_EQ(messages_, QStringList{kUnknown}) << result;
    }
    // The edges of the range are answers.
    for (const auto& [result, answer] : {std::pair{"500", 500}, std::pair{"0", 0}, std::pair{"1", 1}}) {
        Dispenser d({QStringLiteral("result"), QString::fromLatin1(result)});
        ASSERT_TRUE(d.ready());
        EXPECT_EQ(CoinOutExecute(0, Currency(500)), answer) << result;
    }
}

TEST_F(CoinOut, AmountsOutsideTheDispensersRangeAndSwitchedOff)
{
    Dispenser d({QStringLiteral("pay")});
    ASSERT_TRUE(d.ready());
    EXPECT_EQ(CoinOutExecute(0, Currency(5)), -2);
    EXPECT_EQ(CoinOutExecute(0, Currency(1000)), -2);
    EXPECT_EQ(messages_, (QStringList{QStringLiteral("* 동전지급기 인출금액 오류(0) !"),
                                      QStringLiteral("* 동전지급기 인출금액 오류(1000) !")}));
    SelectCoinOnOff = 1;
    EXPECT_EQ(CoinOutExecute(0, Currency(500)), -2);  // switched off at the counter
    EXPECT_EQ(CoinOutExecute(1, Currency(500)), 0);   // the cashier's own payout ignores the switch
    giSetCoin = 0;
    EXPECT_EQ(CoinOutExecute(1, Currency(500)), -2);  // no dispenser configured
    EXPECT_EQ(d.requests(), QStringList{QStringLiteral("out 500")});
}

TEST(CashDrawer, PulseOnlyThroughAReceiptPrinterThatTakesIt)
{
    QTemporaryDir dir;
    const QString capture = dir.filePath(QStringLiteral("receipt.prn"));
    QFile(capture).open(QIODevice::WriteOnly);
    SaveSetting(KibPanme, QStringLiteral("Devices"), QStringLiteral("LPT1"), capture);
    PrnCodesInit();
    gsSetPrnPort = QStringLiteral("LPT1");
    const struct {
        int draw, print, select, force;
        bool opens;
    } cases[] = {{2, 4, 0, 0, true},  {2, 5, 0, 0, true},  {1, 4, 0, 0, false},
                 {2, 0, 0, 1, false}, {2, 4, 1, 0, false}, {2, 4, 1, 1, true}};
    for (const auto& k : cases) {
        giSetDraw = k.draw;
        giSetPrint = k.print;
        SelectDrawOnOff = k.select;
        QFile::resize(capture, 0);
        EXPECT_EQ(CashDrawOpen(k.force), k.opens);
        QFile f(capture);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().endsWith(QByteArray::fromHex("1b70004050")), k.opens)
            << k.draw << k.print << k.select << k.force;
    }
    giSetDraw = giSetPrint = SelectDrawOnOff = 0;
}

}  // namespace
