#include "payment/untCoinsOwed.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "payment/untCash.h"
#include "payment/untCoinOut.h"
#include "platform/CaughtError.h"
#include "platform/db/Connection.h"
#include "platform/db/Record.h"
#include "sale/untCoinsToCheck.h"
#include "sale/untPanme.h"

#include <QDateTime>
#include <QDebug>

#include <algorithm>
#include <optional>

namespace {

// CowAsked: what became of the row's coins.
enum Asked : int {
    Owed = 0,                        // not asked yet, or asked and answered that they were not paid
    Asking = 1,                      // marked before the dispenser is asked; found so, the answer never came back
    CheckByHand = kCoinsCheckByHand  // asked without a readable answer: left to the cashier (the
                                     // closing shows it), never asked again
};

struct OwedCoins {
    SaleIdentity identity;
    int amount = 0;
    int asked = Owed;
};

std::optional<OwedCoins> readOwed(const SaleIdentity& id)
{
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT CowAmount, CowAsked FROM CoinOweCs WHERE CowWrtDate = ? AND CowWrtTime = ?"),
        {id.date, id.time});
    if (rs.Eof())
        return std::nullopt;
    const QVariantList& r = rs.rows().front();
    return OwedCoins{id, db::fieldInt(r.value(0)), db::fieldInt(r.value(1))};
}

void deleteOwed(const SaleIdentity& id)
{
    goPosConn.execute(QStringLiteral("DELETE FROM CoinOweCs WHERE CowWrtDate = ? AND CowWrtTime = ?"),
                      {id.date, id.time});
}

void setOwed(const SaleIdentity& id, int amount, int asked)
{
    goPosConn.execute(
        QStringLiteral("UPDATE CoinOweCs SET CowAmount = ?, CowAsked = ? WHERE CowWrtDate = ? AND CowWrtTime = ?"),
        {amount, asked, id.date, id.time});
}

// "2026-12-12 13:00:00": the sale as the cashier reads it.
QString saleText(const SaleIdentity& id) { return Date8To10(id.date) + u' ' + Time6To8(id.time); }

void tellOwed(const QString& text)
{
    qWarning().noquote() << text;
    if (gfnShowMessage)
        gfnShowMessage(text);
}

// The coins the sale with that identity owes as the journal holds it written (the coin part of
// its change), or nothing while it is not written.
std::optional<int> writtenCoins(const SaleIdentity& id)
{
    const db::Recordset rs = goPosConn.query(QStringLiteral("SELECT PctCGum FROM PanChitCs WHERE PctWrtDate = ? AND "
                                                            "PctWrtTime = ? AND PctYear <> 0 AND PctPosNo = ?"),
                                             {id.date, id.time, giSetPosNo});
    if (rs.Eof())
        return std::nullopt;
    return std::max(0, PaymentSplit::coinsOf(db::fieldMoney(rs.rows().front().value(0))));
}

// The sale's cashier: who wrote it, as the journal holds it (else the cashier logged on).
Currency saleCashier(const SaleIdentity& id)
{
    const db::Recordset rs = goPosConn.query(QStringLiteral("SELECT PctPsnKey FROM PanChitCs WHERE PctWrtDate = ? AND "
                                                            "PctWrtTime = ? AND PctYear <> 0 AND PctPosNo = ?"),
                                             {id.date, id.time, giSetPosNo});
    return rs.Eof() ? gcLogPsnKey : db::fieldMoney(rs.rows().front().value(0));
}

// Left to the cashier who wrote the sale: the row marked, then its cashier noted (a row whose
// note failed is shown to every cashier).
void leaveToCashier(const SaleIdentity& id, int amount)
{
    setOwed(id, amount, CheckByHand);
    try {
        NoteCoinsToCheckCashier(id.date, id.time, saleCashier(id));
    } catch (const std::exception&) {
        platform::logCaughtError("noting the cashier of coins to be checked by hand");
    }
}

// The dispenser asked once for what the row owes, at most the coins of the sale as it was
// written (an earlier attempt of the same sale may have given other change); the row marked
// first, in a commit of its own.
void pay(const OwedCoins& owed, int written)
{
    const SaleIdentity& id = owed.identity;
    if (owed.asked == CheckByHand)
        return;
    if (owed.asked == Asking) {
        // Asked before, and its answer never came back: the coins may have left.
        leaveToCashier(id, owed.amount);
        JournalCoinsUnknown(owed.amount, QStringLiteral("판매 ") + saleText(id));
        tellOwed(CoinsUnknownText(owed.amount, QStringLiteral("판매 ") + saleText(id)));
        return;
    }
    const int amount = std::min(owed.amount, written);
    if (amount <= 0) {
        qInfo().noquote() << QStringLiteral("the sale written at %1 %2 gave no coins in its change: none are owed")
                                 .arg(id.date, id.time);
        deleteOwed(id);
        return;
    }
    setOwed(id, amount, Asking);
    const int answer = CoinOutExecute(1, Currency(amount), QStringLiteral("판매 ") + saleText(id));
    if (answer == 0) {
        deleteOwed(id);
        return;
    }
    if (answer == kCoinOutUnknown) {
        // Told by the payout; the cashier settles it by hand.
        leaveToCashier(id, amount);
        return;
    }
    // Short: what was not paid stays owed; busy throughout or never reached: nothing left it.
    const int left = answer > 0 ? amount - CoinsPaidOut(Currency(amount), answer) : amount;
    setOwed(id, left, Owed);
    tellOwed(QStringLiteral("* 동전 %1원이 지급되지 않았습니다 (판매 %2) : 다음 시작때 다시 지급합니다 !")
                 .arg(left)
                 .arg(saleText(id)));
}

}  // namespace

void RecordOwedCoins(const SaleIdentity& identity, Currency change)
{
    if (identity.empty())
        return;
    const int coins = PaymentSplit::coinsOf(change);
    const bool owes = coins > 0 && giSetCoin == 2 && SelectCoinOnOff != 1;
    // A sale without coins costs no commit: only an earlier attempt's row is removed.
    if (!owes) {
        if (readOwed(identity))
            deleteOwed(identity);
        return;
    }
    db::Transaction pos(goPosConn);
    deleteOwed(identity);
    goPosConn.execute(QStringLiteral("INSERT INTO CoinOweCs (CowWrtDate, CowWrtTime, CowAmount, CowAsked, CowTime) "
                                     "VALUES (?, ?, ?, 0, ?)"),
                      {identity.date, identity.time, coins,
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    pos.commit();
}

void PayOwedCoins(const SaleIdentity& identity) noexcept
{
    try {
        const std::optional<OwedCoins> owed = readOwed(identity);
        if (!owed)
            return;
        // Not written yet: the settle pays it once it is.
        if (const std::optional<int> written = writtenCoins(identity))
            pay(*owed, *written);
    } catch (...) {
        platform::logCaughtError("paying the coins a sale owes");
    }
}

void PayOwedCoins(const SaleIdentity& identity, Currency writtenChange) noexcept
{
    try {
        if (const std::optional<OwedCoins> owed = readOwed(identity))
            pay(*owed, std::max(0, PaymentSplit::coinsOf(writtenChange)));
    } catch (...) {
        platform::logCaughtError("paying the coins a sale owes");
    }
}

void SettleOwedCoins() noexcept
{
    try {
        const db::Recordset rs = goPosConn.query(QStringLiteral("SELECT CowWrtDate, CowWrtTime FROM CoinOweCs "
                                                                "WHERE CowAsked <> ? ORDER BY CowWrtDate, CowWrtTime"),
                                                 {int{CheckByHand}});
        for (const QVariantList& r : rs.rows()) {
            const SaleIdentity id{db::fieldText(r.value(0)).trimmed(), db::fieldText(r.value(1)).trimmed()};
            if (writtenCoins(id)) {
                PayOwedCoins(id);
            } else if (SaleIntentCommit(id) < 0) {
                qInfo().noquote() << QStringLiteral("the sale written at %1 %2 came to nothing: its coins are not owed")
                                         .arg(id.date, id.time);
                deleteOwed(id);
            }
        }
    } catch (...) {
        platform::logCaughtError("settling the coins sales owe");
    }
}
