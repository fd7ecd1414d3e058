/*
 * Stores coin payouts of unknown outcome in CoinOweCs, with their cashier in CoinChkCs, and serves
 * them to the day closing. CoinsToCheckOf and CoinsToCheckBeyondShown read the list and the
 * remainder, and CoinsToCheckNotice turns both into text. TakeCheckedCoins must then get the same
 * vector that was shown, so that rows added in the meantime stay. The two tables are tied by write
 * date and time alone, so their rows are written and removed together in one transaction on
 * goPosConn.
 */
#include "sale/untCoinsToCheck.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "platform/CaughtError.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Record.h"

#include <QDateTime>

#include <algorithm>

namespace {

// The mark of a typed payout's row in CowWrtTime, before its time.
constexpr char16_t kTypedMark = u'I';

// The rows of the cashier (or of none known) waiting to be checked by hand, oldest first.
const QString kCashiersRows = QStringLiteral(
    "FROM CoinOweCs A LEFT OUTER JOIN CoinChkCs B ON A.CowWrtDate = B.CchWrtDate AND A.CowWrtTime = B.CchWrtTime "
    "WHERE A.CowAsked = ? AND (B.CchPsnKey IS NULL OR B.CchPsnKey = ?)");

// Deletes before inserting, so that noting a cashier again replaces the first note; two notes for
// one key would make the join list the payout twice. It opens no transaction itself: the caller
// must hold one, or a failed insert would lose the old note.
void noteCashier(const QString& wrtDate, const QString& wrtTime, Currency psnKey)
{
    goPosConn.execute(QStringLiteral("DELETE FROM CoinChkCs WHERE CchWrtDate = ? AND CchWrtTime = ?"),
                      {wrtDate, wrtTime});
    goPosConn.execute(QStringLiteral("INSERT INTO CoinChkCs (CchWrtDate, CchWrtTime, CchPsnKey) VALUES (?, ?, ?)"),
                      {wrtDate, wrtTime, db::toDb(psnKey)});
}

}  // namespace

void KeepTypedCoinsToCheck(int amount) noexcept
{
    try {
        // The clock is read once, so the key and CowTime agree even when midnight passes during
        // the call.
        const QDateTime now = platform::currentDateTime();
        const QString date = now.toString(QStringLiteral("yyyyMMdd"));
        const QString time = kTypedMark + now.toString(QStringLiteral("HHmmss"));
        db::Transaction pos(goPosConn);
        // Two payouts typed in one second: the next free digit after the time.
        QString key = time;
        // At 13:05:07 the key is "I130507"; if that is taken, "I1305070" is tried, then
        // "I1305071", and so on.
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
        noteCashier(date, key, gcLogPsnKey);
        pos.commit();
    } catch (...) {
        platform::logCaughtError("keeping a typed coin payout of unknown outcome to be checked by hand");
    }
}

void NoteCoinsToCheckCashier(const QString& wrtDate, const QString& wrtTime, Currency psnKey)
{
    db::Transaction pos(goPosConn);
    noteCashier(wrtDate, wrtTime, psnKey);
    pos.commit();
}

std::vector<CoinsToCheck> CoinsToCheckOf(Currency psnKey)
{
    std::vector<CoinsToCheck> out;
    // The bound values follow the question marks in kCashiersRows: the mark first, then the
    // cashier. A payout without a note comes out of the outer join with a NULL cashier and is
    // shown to every cashier.
    const db::Recordset rs =
        goPosConn.query(QStringLiteral("SELECT A.CowWrtDate, A.CowWrtTime, A.CowAmount ") + kCashiersRows +
                            QStringLiteral(" ORDER BY A.CowTime, A.CowWrtDate, A.CowWrtTime"),
                        {kCoinsCheckByHand, db::toDb(psnKey)});
    for (const QVariantList& r : rs.rows()) {
        // The query itself has no limit. CoinsToCheckBeyondShown counts with the same condition,
        // so 13 waiting rows give 10 here and 3 there.
        if (static_cast<int>(out.size()) == kCoinsShownMax)
            break;
        const QString date = db::fieldText(r.value(0)).trimmed();
        const QString time = db::fieldText(r.value(1)).trimmed();
        const bool typed = time.startsWith(kTypedMark);
        // The key is kept whole for the later delete; only the display text is cut. From
        // "I1305070", mid(1, 6) takes "130507", dropping the mark and the extra digit.
        out.push_back({date, time,
                       (typed ? QStringLiteral("입력 ") : QStringLiteral("판매 ")) + Date8To10(date) + u' ' +
                           Time6To8(typed ? time.mid(1, 6) : time),
                       db::fieldInt(r.value(2))});
    }
    return out;
}

int CoinsToCheckBeyondShown(Currency psnKey)
{
    const int all = db::fieldInt(
        goPosConn.scalar(QStringLiteral("SELECT COUNT(*) ") + kCashiersRows, {kCoinsCheckByHand, db::toDb(psnKey)}));
    // With 4 rows waiting the difference is -6, which becomes 0.
    return std::max(0, all - kCoinsShownMax);
}

QString CoinsToCheckNotice(const std::vector<CoinsToCheck>& rows, int more)
{
    if (rows.empty())
        return {};
    QString text = QStringLiteral("* 지급 여부를 알 수 없는 동전이 있습니다 !");
    for (const CoinsToCheck& c : rows)
        text += u'\n' + c.what + QStringLiteral(" 동전 %1원").arg(c.amount);
    text += QStringLiteral("\n동전이 나왔는지 확인하고 나오지 않았으면 직접 지급하세요.");
    if (more > 0)
        text += QStringLiteral("\n* 나머지 %1건은 다음 마감정산때 보입니다 !").arg(more);
    return text;
}

void TakeCheckedCoins(const std::vector<CoinsToCheck>& rows)
{
    if (rows.empty())
        return;
    db::Transaction pos(goPosConn);
    for (const CoinsToCheck& c : rows) {
        // The test on CowAsked spares a payout whose mark has changed since it was shown.
        goPosConn.execute(
            QStringLiteral("DELETE FROM CoinOweCs WHERE CowWrtDate = ? AND CowWrtTime = ? AND CowAsked = ?"),
            {c.wrtDate, c.wrtTime, kCoinsCheckByHand});
        goPosConn.execute(QStringLiteral("DELETE FROM CoinChkCs WHERE CchWrtDate = ? AND CchWrtTime = ?"),
                          {c.wrtDate, c.wrtTime});
    }
    pos.commit();
}
