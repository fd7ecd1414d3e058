/*
 * Pays coins through the dispenser's agent and opens the cash drawer, both behind checks of the
 * machine settings and the cashier's switches. A payout cuts the amount to tens, opens a dispenser
 * for that one call, asks again while it is busy, and closes it on the way out. Failures before
 * and after the request went out are kept apart by exception type, since the second kind leaves
 * open whether coins came out. CoinsPaidOut cuts the amount the same way, so it has to be given
 * the amount the payout was given.
 */
#include "payment/untCoinOut.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "platform/CaughtError.h"
#include "printing/untPrinter.h"
#include "sale/untEventLog.h"
#include "sale/untPanme.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <optional>
#include <string>

namespace payment {

QString coinAgentName(int portNo) { return QStringLiteral("COIN%1").arg(portNo); }

void AgentCoinDispenser::open(int portNo)
{
    close();
    try {
        link_ = std::make_unique<platform::AgentLink>(waitForDevice);
        link_->open(platform::agentPort(coinAgentName(portNo)), coinReplyTimeoutMs);
    } catch (const platform::AgentError& e) {
        // out tells an opened dispenser by link_ alone, so a link that failed to open must not
        // stay behind.
        link_.reset();
        throw CoinDispenserError(e.what());
    }
}

int AgentCoinDispenser::out(int amount)
{
    if (!link_)
        throw CoinDispenserError("coin dispenser not open");
    try {
        link_->send(QJsonObject{{QStringLiteral("op"), QStringLiteral("out")}, {QStringLiteral("amount"), amount}});
    } catch (const platform::AgentError& e) {
        throw CoinDispenserError(e.what());
    }
    // From here the request is out: a failure says nothing of what left the dispenser.
    QJsonObject reply;
    try {
        reply = link_->receive(coinReplyTimeoutMs);
    } catch (const platform::AgentError& e) {
        throw CoinOutcomeUnknown(std::string(e.what()) + " after out " + std::to_string(amount));
    }
    // Busy, paid, or short by at most what was asked: any other answer (a fraction, a number out
    // of that range, a text) says nothing either.
    const QJsonValue result = reply.value(QStringLiteral("result"));
    // With 660 asked, -1, 0 and 660 pass; 661 gives no value and ends as the unknown outcome.
    const std::optional<int> answer = platform::agentInt(result, -1, amount);
    if (!answer)
        throw CoinOutcomeUnknown("coin dispenser answered garbage: result " +
                                 QJsonDocument(QJsonArray{result}).toJson(QJsonDocument::Compact).toStdString() +
                                 " to " + std::to_string(amount));
    return *answer;
}

void AgentCoinDispenser::close() { link_.reset(); }

}  // namespace payment

namespace {
// The amount the dispenser is asked: whole won cut to tens.
int coinsAsked(Currency amount) { return CurToInt(amount) / 10 * 10; }

void tell(const QString& text)
{
    if (gfnShowMessage)
        gfnShowMessage(text);
    else
        qWarning("%s", qPrintable(text));
}
}  // namespace

bool CashDrawOpen(int force)
{
    if (giSetDraw != 2 || (giSetPrint != 4 && giSetPrint != 5))
        return false;
    // force passes over the cashier's switch but not over the settings tested above.
    if (force != 1 && SelectDrawOnOff == 1)
        return false;
    OpenDrawer();
    return true;
}

QString CoinsUnknownText(int coins, const QString& what)
{
    return QStringLiteral("* 동전 %1원 지급 여부를 알 수 없습니다%2 : 동전이 나왔는지 확인하고 나오지 않았으면 직접 "
                          "지급하세요 !")
        .arg(coins)
        .arg(what.isEmpty() ? QString() : QStringLiteral(" (") + what + u')');
}

void JournalCoinsUnknown(int coins, const QString& what) noexcept
{
    // Called from a catch handler of CoinOutExecute that still has to tell the cashier, so a
    // failing log must not get out of here.
    try {
        WritePosLog(6, CoinsUnknownTitle,
                    QStringLiteral("금액:%1 ").arg(coins) + (what.isEmpty() ? QStringLiteral("입력") : what) +
                        QStringLiteral(" 확인 필요"));
    } catch (...) {
        platform::logCaughtError("journalling a coin payout of unknown outcome");
    }
}

int CoinOutExecute(int force, Currency amount, const QString& what)
{
    if (giSetCoin != 2 || (force != 1 && SelectCoinOnOff == 1))
        return -2;
    const int coins = coinsAsked(amount);
    // An amount of 667 asks for 660; 9 is cut to 0 and refused, as is 1000.
    if (coins < 10 || coins > 990) {
        tell(QStringLiteral("* 동전지급기 인출금액 오류(") + QString::number(coins) + QStringLiteral(") !"));
        return -2;
    }
    // What a failure returns: -2 if open threw, or -1 if a later request failed after a busy
    // answer. CoinsPaidOut counts both as nothing paid.
    int answer = -2;
    try {
        const std::unique_ptr<payment::CoinDispenser> device = payment::makeCoinDispenser();
        struct Closer {
            payment::CoinDispenser& d;
            ~Closer() { d.close(); }
        };
        device->open(giSetCoinPortNo);
        // Made after open, so a failed open skips it, and destroyed before device, so close still
        // has its object.
        const Closer closer{*device};
        for (int i = 0; i < 10; ++i) {
            answer = device->out(coins);
            if (answer != -1)
                break;
        }
    } catch (const payment::CoinOutcomeUnknown&) {
        // This handler must stand before the general one: CoinOutcomeUnknown is a std::exception
        // too and would be told as a port error.
        platform::logCaughtError("coin payout");
        JournalCoinsUnknown(coins, what);
        tell(CoinsUnknownText(coins, what));
        return kCoinOutUnknown;
    } catch (const std::exception&) {
        platform::logCaughtError("coin payout");
        tell(QStringLiteral("* 동전지급기 포트 오픈에러 발생 [") + QString::number(giSetCoinPortNo) +
             QStringLiteral("] !"));
        return answer;
    }
    if (answer > 0)
        tell(QStringLiteral("* 동전지급기 인출금액 부족 !"));
    return answer;
}

int CoinsPaidOut(Currency amount, int answer)
{
    const int coins = coinsAsked(amount);
    if (answer == 0)
        return coins;
    // For 667 won, 660 were asked; an answer of 160 short means 500 left the dispenser.
    if (answer > 0)
        return std::max(0, coins - answer);
    return 0;
}
