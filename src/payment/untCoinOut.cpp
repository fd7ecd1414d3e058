#include "payment/untCoinOut.h"

#include "counter/untPanme.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSerial.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "platform/CaughtError.h"
#include "printing/untPrinter.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <poll.h>

namespace payment {

namespace {
// Waits on the descriptor until done() or the time runs out.
bool pollUntil(int fd, const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (done())
            return true;
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(qMin<qint64>(left, 50)));
    }
}
}  // namespace

void SerialCoinDispenser::open(int portNo)
{
    close();
    handle_ = ComOpen(QStringLiteral("COM%1").arg(portNo));
    if (handle_ == 0)
        throw CoinDispenserError("coin dispenser port does not open");
}

int SerialCoinDispenser::out(int amount)
{
    if (handle_ == 0)
        throw CoinDispenserError("coin dispenser port not open");
    const QByteArray request =
        QJsonDocument(QJsonObject{{QStringLiteral("op"), QStringLiteral("out")}, {QStringLiteral("amount"), amount}})
            .toJson(QJsonDocument::Compact) +
        '\n';
    if (ComWrite(handle_, request) != request.size())
        throw CoinDispenserError("coin dispenser write failed");
    // Takes what has arrived; true once a whole line is there.
    const auto lineArrived = [this] {
        char buffer[256];
        for (int n = ComRead(handle_, buffer, sizeof buffer); n > 0; n = ComRead(handle_, buffer, sizeof buffer))
            pending_.append(buffer, n);
        return pending_.contains('\n');
    };
    const bool arrived = waitForDevice ? waitForDevice(lineArrived, coinReplyTimeoutMs)
                                       : pollUntil(handle_, lineArrived, coinReplyTimeoutMs);
    if (!arrived)
        throw CoinDispenserError("coin dispenser does not answer");
    const qsizetype eol = pending_.indexOf('\n');
    const QByteArray line = pending_.left(eol).trimmed();
    pending_.remove(0, eol + 1);
    const QJsonObject reply = QJsonDocument::fromJson(line).object();
    if (!reply.contains(QStringLiteral("result")))
        throw CoinDispenserError("coin dispenser answered garbage");
    return reply.value(QStringLiteral("result")).toInt();
}

void SerialCoinDispenser::close()
{
    if (handle_ != 0)
        ComClose(handle_);
    handle_ = 0;
    pending_.clear();
}

}  // namespace payment

namespace {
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
    if (force != 1 && SelectDrawOnOff == 1)
        return false;
    OpenDrawer();
    return true;
}

int CoinOutExecute(int force, Currency amount)
{
    if (giSetCoin != 2 || (force != 1 && SelectCoinOnOff == 1))
        return -2;
    const int coins = CurToInt(amount) / 10 * 10;
    if (coins < 10 || coins > 990) {
        tell(QStringLiteral("* 동전지급기 인출금액 오류(") + QString::number(coins) + QStringLiteral(") !"));
        return -2;
    }
    int answer = -2;
    try {
        const std::unique_ptr<payment::CoinDispenser> device = payment::makeCoinDispenser();
        struct Closer {
            payment::CoinDispenser& d;
            ~Closer() { d.close(); }
        };
        device->open(giSetCoinPortNo);
        const Closer closer{*device};
        for (int i = 0; i < 10; ++i) {
            answer = device->out(coins);
            if (answer != -1)
                break;
        }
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
