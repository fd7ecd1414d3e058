#include "sale/untCoinsToCheck.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "platform/CaughtError.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Record.h"

#include <QDateTime>

namespace {

// The mark of a typed payout's row in CowWrtTime, before its time.
constexpr char16_t kTypedMark = u'I';

}  // namespace

void KeepTypedCoinsToCheck(int amount) noexcept
{
    try {
        const QDateTime now = platform::currentDateTime();
        const QString date = now.toString(QStringLiteral("yyyyMMdd"));
        const QString time = kTypedMark + now.toString(QStringLiteral("HHmmss"));
        db::Transaction pos(goPosConn);
        // Two payouts typed in one second: the next free digit after the time.
        QString key = time;
        for (int n = 0;
             n < 10 &&
             db::fieldInt(goPosConn.scalar(QStringLiteral("SELECT COUNT(*) FROM CoinOweCs WHERE CowWrtDate = ? AND "
                                                          "CowWrtTime = ?"),
                                           {date, key})) > 0;
             ++n)
            key = time + QString::number(n);
        goPosConn.execute(QStringLiteral("INSERT INTO CoinOweCs (CowWrtDate, CowWrtTime, CowAmount, CowAsked, CowTime) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {date, key, amount, kCoinsCheckByHand, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        pos.commit();
    } catch (...) {
        platform::logCaughtError("keeping a typed coin payout of unknown outcome to be checked by hand");
    }
}

std::vector<CoinsToCheck> CoinsToCheckByHand()
{
    std::vector<CoinsToCheck> out;
    const db::Recordset rs = goPosConn.query(QStringLiteral("SELECT CowWrtDate, CowWrtTime, CowAmount FROM CoinOweCs "
                                                            "WHERE CowAsked = ? ORDER BY CowTime, CowWrtDate, "
                                                            "CowWrtTime"),
                                             {kCoinsCheckByHand});
    for (const QVariantList& r : rs.rows()) {
        const QString date = db::fieldText(r.value(0)).trimmed();
        const QString time = db::fieldText(r.value(1)).trimmed();
        const bool typed = time.startsWith(kTypedMark);
        out.push_back({(typed ? QStringLiteral("입력 ") : QStringLiteral("판매 ")) + Date8To10(date) + u' ' +
                           Time6To8(typed ? time.mid(1, 6) : time),
                       db::fieldInt(r.value(2))});
    }
    return out;
}

QString CoinsToCheckNotice() noexcept
{
    try {
        const std::vector<CoinsToCheck> rows = CoinsToCheckByHand();
        if (rows.empty())
            return {};
        QString text = QStringLiteral("* 지급 여부를 알 수 없는 동전이 있습니다 !");
        for (const CoinsToCheck& c : rows)
            text += u'\n' + c.what + QStringLiteral(" 동전 %1원").arg(c.amount);
        return text + QStringLiteral("\n동전이 나왔는지 확인하고 나오지 않았으면 직접 지급하세요.");
    } catch (...) {
        platform::logCaughtError("looking for coin payouts to be checked by hand");
        return {};
    }
}
