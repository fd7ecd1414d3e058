#include "sale/untReturnLink.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untReturnJournal.h"
#include "platform/CaughtError.h"
#include "platform/db/Recordset.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanWrite.h"

#include <QDebug>
#include <QRegularExpression>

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
