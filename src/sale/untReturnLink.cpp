#include "sale/untReturnLink.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untAttempt.h"
#include "journal/untDbCreate.h"
#include "journal/untReturnJournal.h"
#include "platform/CaughtError.h"
#include "platform/db/Recordset.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanWrite.h"

#include <QDebug>
#include <QRegularExpression>

#include <optional>
#include <vector>

namespace {

// The returned sale: its identity and the slip key the return knows it by.
struct ReturnedSale {
    int posNo = 0;
    QString wrtDate;
    QString wrtTime;
    QString date;
    int chtNo = 0;
};

// The identities of the sales whose returns this run began or resumed, by returned slip (the
// latest per slip; a few kept).
std::vector<ReturnedSale> kept;
constexpr std::size_t kKeptReturns = 16;

bool sameSlip(const ReturnedSale& r, const QString& date, int chtNo)
{
    return r.chtNo == chtNo && StrToLng(FullDate8(r.date)) == StrToLng(FullDate8(date));
}

void keep(const ReturnedSale& r)
{
    if (r.wrtTime.isEmpty())
        return;
    std::erase_if(kept, [&r](const ReturnedSale& k) { return sameSlip(k, r.date, r.chtNo); });
    if (kept.size() >= kKeptReturns)
        kept.erase(kept.begin());
    kept.push_back(r);
}

// The identity kept for the returned slip of that date and number; none when none is.
ReturnedSale keptFor(const QString& date, int chtNo)
{
    for (const ReturnedSale& k : kept)
        if (sameSlip(k, date, chtNo))
            return k;
    return {};
}

// The identity the intents of the return with that write date and time keep for the returned
// slip (its date YYYYMMDD and number); none for an intent of an older version.
ReturnedSale fromRecord(const QString& wrtDate, const QString& wrtTime, const QString& date, int chtNo)
{
    ReturnedSale r;
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT PctSss4, PctSss1, PctSss2 FROM PanChitCs WHERE PctYear = 0 AND PctMon = 0 AND "
                       "PctDay = 0 AND PctChtNo <= 0 AND PctJunsong = -1 AND PctWrtDate = ? AND PctWrtTime = ? AND "
                       "PctSss9 = ? AND PctOnLineChk = ? AND PctSss4 > 0 ORDER BY PctChtNo DESC"),
        {wrtDate, wrtTime, StrToLng(FullDate8(date)), chtNo});
    if (rs.rows().empty())
        return r;
    const QVariantList& row = rs.rows().front();
    r = {db::fieldInt(row.value(0)), QString::number(db::fieldInt(row.value(1))),
         QStringLiteral("%1").arg(db::fieldInt(row.value(2)), 6, 10, QChar(u'0')), date, chtNo};
    return r;
}

// An identity the record's columns hold as it is: a date of eight digits, a time of six.
bool recordable(const ReturnedSale& r)
{
    static const QRegularExpression date(QStringLiteral("^[1-9][0-9]{7}$"));
    static const QRegularExpression time(QStringLiteral("^[0-9]{6}$"));
    return r.posNo > 0 && date.match(r.wrtDate).hasMatch() && time.match(r.wrtTime).hasMatch();
}

bool onMain() { return giDbOnLine == 1 && !goMainConn.isAliasOf(goPosConn); }

// The main connection's journal of returns names the sale (counter, write date and time).
bool heldOnMain(int posNo, const QString& wrtDate, const QString& wrtTime)
{
    return db::fieldInt(goMainConn.scalar(
               QStringLiteral("SELECT COUNT(*) FROM PanBack WHERE PbkPosNo = ? AND PbkWrtDate = ? AND PbkWrtTime = ?"),
               {posNo, wrtDate, wrtTime})) > 0;
}

// This counter's own sale of that key in its journal (a return settled from its intent, whose
// returned sale's identity was not kept).
ReturnedSale fromJournal(const TPanChitCs& returned)
{
    ReturnedSale r;
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT PctPosNo, PctWrtDate, PctWrtTime FROM PanChitCs WHERE PctYear = ? AND PctMon = ? AND "
                       "PctDay = ? AND PctChtNo = ? AND PctHab >= 0"),
        {returned.GiPctYear, returned.GiPctMon, returned.GiPctDay, returned.GoPctChtNo});
    if (rs.rows().empty())
        return r;
    const QVariantList& row = rs.rows().front();
    r = {db::fieldInt(row.value(0)), db::fieldText(row.value(1)).trimmed(), db::fieldText(row.value(2)).trimmed(),
         returned.GsPctDate, returned.GoPctChtNo};
    return r;
}

// This counter's own return of the slip (its date and number as read) waits: an intent of a
// return names it as the slip it returns, and holds an approval or may be on the main database.
bool ownReturnWaits(const TPanChitCs& sale)
{
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT PctChtNo, PctCommit FROM PanChitCs WHERE PctYear = 0 AND PctMon = 0 AND PctDay = 0 AND "
                       "PctChtNo <= 0 AND PctJunsong = -1 AND PctSss9 = ? AND PctOnLineChk = ?"),
        {StrToLng(FullDate8(sale.GsPctDate)), sale.GoPctChtNo});
    for (const QVariantList& r : rs.rows()) {
        if (db::fieldInt(r.value(1)) >= kSaleOutcomeUnknown || IntentHoldsPayment(db::fieldInt(r.value(0))))
            return true;
    }
    return false;
}

}  // namespace

QString ReturnRefusal(const TPanChitCs& sale)
{
    try {
        if (ownReturnWaits(sale))
            return ReturnWaitingText;
    } catch (const std::exception&) {
        platform::logCaughtError("looking for this counter's own return of a sale");
        return ReturnWaitingText;
    }
    const bool identity = !sale.GsPctWrtTime.trimmed().isEmpty();
    if (!onMain()) {
        if (sale.GiPctPosNo != giSetPosNo)
            return ReturnNeedsMainText;
        // Returned on another counter before the last contact with the main database.
        return identity && ReturnedInPosJournal(sale.GiPctPosNo, sale.GsPctWrtDate, sale.GsPctWrtTime)
                   ? ReturnedAlreadyText
                   : QString();
    }
    if (!identity)
        return {};  // a slip without an identity (older data): the slip filter alone decides
    bool held = false;
    try {
        held = heldOnMain(sale.GiPctPosNo, sale.GsPctWrtDate, sale.GsPctWrtTime);
    } catch (const std::exception&) {
        platform::logCaughtError("looking for a return of a sale on the main database");
        return ReturnJournalUnreadableText;
    }
    // What the main database knows of this counter's sales returned elsewhere is kept for the
    // checks made offline.
    try {
        CopyReturnsOfOwnSales();
    } catch (const std::exception&) {
        platform::logCaughtError("copying the returns of this counter's sales from the main database");
    }
    return held ? ReturnedAlreadyText : QString();
}

bool SaleReturnedAnywhere(const TPanChitCs& sale)
{
    if (sale.GcPctHab >= Currency() && sale.GiPctSss6 != 0)
        return true;
    if (sale.GsPctWrtTime.trimmed().isEmpty())
        return false;
    if (onMain())
        return heldOnMain(sale.GiPctPosNo, sale.GsPctWrtDate, sale.GsPctWrtTime);
    return ReturnedInPosJournal(sale.GiPctPosNo, sale.GsPctWrtDate, sale.GsPctWrtTime);
}

std::optional<SaleReturnSeen> ReturnOfSaleAnywhere(const TPanChitCs& sale)
{
    const QString wrtTime = sale.GsPctWrtTime.trimmed();
    if (wrtTime.isEmpty())
        return std::nullopt;
    const bool main = onMain();
    db::Connection& journal = main ? goMainConn : goPosConn;
    const db::Recordset rs = journal.query(
        QStringLiteral("SELECT PbkRtnPosNo, PbkRtnWrtDate, PbkRtnWrtTime, PbkRtnDate FROM PanBack WHERE PbkPosNo = ? "
                       "AND PbkWrtDate = ? AND PbkWrtTime = ?"),
        {sale.GiPctPosNo, sale.GsPctWrtDate.trimmed(), wrtTime});
    if (rs.rows().empty())
        return std::nullopt;
    const QVariantList& row = rs.rows().front();
    SaleReturnSeen seen{db::fieldInt(row.value(0)), db::fieldText(row.value(3)).trimmed(), 0};
    const QVariantList identity{seen.posNo, db::fieldText(row.value(1)).trimmed(),
                                db::fieldText(row.value(2)).trimmed()};
    if (main && seen.date.size() == 8) {
        const QString table =
            QStringLiteral("PanChit") +
            MainTableSuffix(QStringLiteral("PanChit"), seen.date.left(4).toInt(), seen.date.mid(4, 2).toInt());
        seen.chtNo = db::fieldInt(goMainConn.scalar(
            QStringLiteral("SELECT MAX(PctChtNo) FROM %1 WHERE PctPosNo = ? AND PctWrtDate = ? AND PctWrtTime = ? AND "
                           "PctHab < 0")
                .arg(table),
            identity));
    } else if (seen.posNo == giSetPosNo) {
        seen.chtNo = db::fieldInt(goPosConn.scalar(
            QStringLiteral("SELECT MAX(PctChtNo) FROM PanChitCs WHERE PctPosNo = ? AND PctWrtDate = ? AND PctWrtTime = "
                           "? AND PctHab < 0 AND PctYear <> 0"),
            identity));
    }
    return seen;
}

std::optional<SaleReturnSeen> ReturnOfJournalSale(const QString& date, int chtNo)
{
    const QString date8 = FullDate8(date.trimmed());
    if (date8.size() != 8 || chtNo == 0)
        return std::nullopt;
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT PctPosNo, PctWrtDate, PctWrtTime, PctSss6, PctSss7 FROM PanChitCs WHERE PctYear = ? AND "
                       "PctMon = ? AND PctDay = ? AND PctChtNo = ? AND PctHab >= 0"),
        {date8.left(4).toInt(), date8.mid(4, 2).toInt(), date8.mid(6, 2).toInt(), chtNo});
    if (rs.rows().empty())
        return std::nullopt;
    const QVariantList& row = rs.rows().front();
    TPanChitCs sale;
    sale.GiPctPosNo = db::fieldInt(row.value(0));
    sale.GsPctWrtDate = db::fieldText(row.value(1)).trimmed();
    sale.GsPctWrtTime = db::fieldText(row.value(2)).trimmed();
    if (const int linked = db::fieldInt(row.value(3)); linked != 0)
        return SaleReturnSeen{sale.GiPctPosNo, QStringLiteral("%1").arg(db::fieldInt(row.value(4)), 8, 10, QChar(u'0')),
                              linked};
    return ReturnOfSaleAnywhere(sale);
}

bool OwnReturnOfSaleWaits(const TPanChitCs& sale)
{
    try {
        return ownReturnWaits(sale);
    } catch (const std::exception&) {
        platform::logCaughtError("looking for this counter's own return of a sale");
        return true;
    }
}

QString ReturnedSaleRefusal(const TPanChitCs& sale)
{
    if (OwnReturnOfSaleWaits(sale))
        return ReturnWaitingText;
    try {
        return SaleReturnedAnywhere(sale) ? ReturnedAlreadyText : QString();
    } catch (const std::exception&) {
        platform::logCaughtError("looking for a return of a stored sale");
        return ReturnJournalUnreadableText;
    }
}

namespace {

// The main database's row of the sale (its month's table) by its identity: its number there, its
// customer and its receipt mark (PctSss5 1 while a receipt stands). None when main does not hold it.
struct MainSale {
    int chtNo = 0;
    Currency cstKey;
    int receipt = 0;
};

std::optional<MainSale> mainSaleOf(const TPanChitCs& sale)
{
    if (!onMain() || sale.GsPctWrtTime.trimmed().isEmpty())
        return std::nullopt;
    const QString table =
        QStringLiteral("PanChit") + MainTableSuffix(QStringLiteral("PanChit"), sale.GiPctYear, sale.GiPctMon);
    const db::Recordset rs = goMainConn.query(
        QStringLiteral("SELECT PctChtNo, PctCstKey, PctSss5 FROM %1 WHERE PctYear = ? AND PctMon = ? AND PctDay = ? "
                       "AND PctPosNo = ? AND PctWrtDate = ? AND PctWrtTime = ? AND PctHab = ?")
            .arg(table),
        {sale.GiPctYear, sale.GiPctMon, sale.GiPctDay, sale.GiPctPosNo, sale.GsPctWrtDate, sale.GsPctWrtTime,
         db::toDb(sale.GcPctHab)});
    if (rs.rows().size() != 1)
        return std::nullopt;
    const QVariantList& r = rs.rows().front();
    return MainSale{db::fieldInt(r.value(0)), db::fieldMoney(r.value(1)), db::fieldInt(r.value(2))};
}

// The standing receipt of the other counter's sale last taken for a return (its counter, slip date
// and number).
struct StandingReceipt {
    int posNo = 0;
    QString date;
    int chtNo = 0;
    std::optional<TPanMoneyCs> receipt;
};
StandingReceipt standing;

std::optional<TPanMoneyCs> standingReceiptOnMain(const TPanChitCs& sale, const MainSale& m);

}  // namespace

void TakeSaleAsMainHoldsIt(TPanChitCs& sale)
{
    // What an earlier read found never stands in for this one.
    standing = {};
    const std::optional<MainSale> m = mainSaleOf(sale);
    if (!m)
        return;
    // Points added to the slip since it was read (at any counter): the return takes them back.
    if (sale.GcPctCstKey.isZero() && !m->cstKey.isZero())
        sale.GcPctCstKey = m->cstKey;
    if (sale.GiPctPosNo == giSetPosNo)
        return;  // this counter's journal holds its own receipts as they stand
    standing = {sale.GiPctPosNo, FullDate8(sale.GsPctDate), sale.GoPctChtNo, standingReceiptOnMain(sale, *m)};
    if (standing.receipt) {
        sale.GsPctMoneyBillDate = standing.receipt->GsPmoDate;
        sale.GoPctMoneyBillNo = standing.receipt->GoPmoNo;
        sale.GsPctDanNo3 = standing.receipt->GsPmoCardNo.left(15);
    } else {
        sale.GsPctMoneyBillDate.clear();
        sale.GoPctMoneyBillNo = 0;
    }
}

bool StandingReceiptOfReturnedSale(const TPanChitCs& sale, TPanMoneyCs& receipt)
{
    if (!standing.receipt || standing.posNo != sale.GiPctPosNo || standing.chtNo != sale.GoPctChtNo ||
        standing.date != FullDate8(sale.GsPctDate))
        return false;
    receipt = *standing.receipt;
    return true;
}

namespace {

std::optional<TPanMoneyCs> standingReceiptOnMain(const TPanChitCs& sale, const MainSale& m)
{
    if (m.receipt != 1)
        return std::nullopt;
    // The slip's receipts are the selling counter's under the slip's number on main: the sale's own
    // and those of its day, and those issued on a later day, which their attempt's row names the slip
    // by (the same number on a later day is another sale). The last one issued stands (a withdrawal
    // clears the slip's mark).
    const QString table =
        QStringLiteral("PanMoney") + MainTableSuffix(QStringLiteral("PanMoney"), sale.GiPctYear, sale.GiPctMon);
    const db::Recordset rs = goMainConn.query(
        QStringLiteral("SELECT PmoDate, PmoNo, PmoHab, PmoGum, PmoBuga, PmoNtx, PmoCardNo, PmoCmitNo, PmoCmitDate "
                       "FROM %1 M WHERE PmoPosNo = ? AND PmoChtNo = ? AND PmoHab > 0 AND (PmoDate = ? OR (PmoDate > ? "
                       "AND EXISTS (SELECT 1 FROM PanAttempt WHERE PatPosNo = M.PmoPosNo AND PatKind = ? AND PatYear = "
                       "? AND PatMon = ? AND PatDay = ? AND PatChtNo = M.PmoChtNo AND PatWrtDate = M.PmoWrtDate AND "
                       "PatWrtTime = M.PmoWrtTime))) ORDER BY PmoDate DESC, PmoNo DESC")
            .arg(table),
        {sale.GiPctPosNo, m.chtNo, FullDate8(sale.GsPctDate), FullDate8(sale.GsPctDate),
         static_cast<int>(AttemptKind::SlipReceipt), sale.GiPctYear, sale.GiPctMon, sale.GiPctDay});
    if (rs.rows().empty())
        return std::nullopt;
    const QVariantList& r = rs.rows().front();
    TPanMoneyCs receipt;
    receipt.GsPmoDate = db::fieldText(r.value(0)).trimmed();
    receipt.GoPmoNo = db::fieldInt(r.value(1));
    receipt.GcPmoMoney = db::fieldMoney(r.value(2));
    receipt.GcPmoGum = db::fieldMoney(r.value(3));
    receipt.GcPmoBuga = db::fieldMoney(r.value(4));
    receipt.GcPmoNTax = db::fieldMoney(r.value(5));
    receipt.GsPmoCardNo = db::fieldText(r.value(6)).trimmed();
    receipt.GsPmoCmitNo = db::fieldText(r.value(7)).trimmed();
    receipt.GsPmoCmitDate = db::fieldText(r.value(8)).trimmed();
    return receipt;
}

}  // namespace

QString ReturnNotFoundText(const QString& date, int chtNo)
{
    // This counter's own slip of that number: returned already, or no sale (a return slip).
    if (ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::All) == 1 || PanChitCsCount == 1)
        return PanChitCsBuf.GcPctHab >= Currency() && PanChitCsBuf.GiPctSss6 != 0 ? ReturnedAlreadyText : QString();
    if (!onMain())
        return ReturnNeedsMainText;
    // Another counter's sale that the filter kept out: returned (here or as the journal knows).
    if (ReadPanSlip(date, chtNo, PanSlipSnapshot, PanChitCsFilter::All) == 1 && PanChitCsBuf.GcPctHab >= Currency())
        return ReturnedAlreadyText;
    return {};
}

void KeepReturnedSale(const TPanChitCs& sale)
{
    keep({sale.GiPctPosNo, sale.GsPctWrtDate, sale.GsPctWrtTime, sale.GsPctDate, sale.GoPctChtNo});
}

void ForgetReturnedSales() { kept.clear(); }

void KeepReturnedSaleOfRecord(const TPanChitCs& ret, const TPanChitCs& returned)
{
    keep(fromRecord(ret.GsPctWrtDate, ret.GsPctWrtTime, returned.GsPctDate, returned.GoPctChtNo));
}

void PutReturnedSaleInIntent(TPanChitCs& intent)
{
    const ReturnedSale r = keptFor(QString::number(intent.GiPctSss9), intent.GiPctOnLineChk);
    if (r.wrtTime.isEmpty())
        return;
    if (!recordable(r)) {
        qWarning().noquote() << QStringLiteral("the return %1 %2: the returned sale's identity %3 %4 does not fit its "
                                               "intent; the write looks it up in the journal")
                                    .arg(intent.GsPctWrtDate, intent.GsPctWrtTime, r.wrtDate, r.wrtTime);
        return;
    }
    intent.GiPctSss4 = r.posNo;
    intent.GiPctSss1 = StrToLng(r.wrtDate);
    intent.GiPctSss2 = StrToLng(r.wrtTime);
}

void TakeReturnedSaleFromIntent(const TPanChitCs& intent)
{
    if (intent.GiPctSss4 <= 0)
        return;
    keep({intent.GiPctSss4, QString::number(intent.GiPctSss1),
          QStringLiteral("%1").arg(intent.GiPctSss2, 6, 10, QChar(u'0')), QString::number(intent.GiPctSss9),
          intent.GiPctOnLineChk});
}

void WriteReturnLink(const TPanChitCs& ret, const TPanChitCs& returned)
{
    ReturnedSale r = fromRecord(ret.GsPctWrtDate, ret.GsPctWrtTime, returned.GsPctDate, returned.GoPctChtNo);
    if (r.wrtTime.isEmpty())
        r = keptFor(returned.GsPctDate, returned.GoPctChtNo);
    if (r.wrtTime.isEmpty())
        r = fromJournal(returned);
    if (r.wrtTime.isEmpty()) {
        qWarning().noquote() << QStringLiteral("the return %1 of slip %2-%3: the sale's identity is unknown, no row in "
                                               "the journal of returns")
                                    .arg(ret.GsPctWrtTime, returned.GsPctDate)
                                    .arg(returned.GoPctChtNo);
        return;
    }
    // Returned since the check (another counter's return won the race): told as what it is.
    if (heldOnMain(r.posNo, r.wrtDate, r.wrtTime))
        throw db::DbError(ReturnTakenText);
    try {
        goMainConn.execute(QStringLiteral("INSERT INTO PanBack (PbkPosNo, PbkWrtDate, PbkWrtTime, PbkDate, PbkChtNo, "
                                          "PbkRtnPosNo, PbkRtnWrtDate, PbkRtnWrtTime, PbkRtnDate) VALUES "
                                          "(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {r.posNo, r.wrtDate, r.wrtTime, r.date, r.chtNo, ret.GiPctPosNo, ret.GsPctWrtDate,
                            ret.GsPctWrtTime, ret.GsPctDate});
    } catch (const db::DbError& e) {
        if (!e.isUniqueViolation())
            throw;
        platform::logCaughtError("writing the row of a return to the journal of returns");
        throw db::DbError(ReturnTakenText);
    }
}
