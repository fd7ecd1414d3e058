#include "sale/untPanWrite.h"

#include "foundation/untDbConnect.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/CaughtError.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Record.h"
#include "records/untCdeType_Customer.h"
#include "records/untChtType.h"
#include "sale/untEventLog.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanme.h"
#include "sale/untReturnLink.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleTotals.h"

#include <QDebug>
#include <QTime>

#include <vector>

namespace {

const QString kTwoCards = QStringLiteral("*카드2건승인*");
const QString kNewCustomer = QStringLiteral("*신규*");
constexpr int kNumberTries = 50;

// The two transactions of one write, each held by an alias of the session it began on (the
// online probe may re-point goMainConn while the write runs): whatever happens, the
// transactions begun are the ones ended, main first.
class BothTransactions {
public:
    BothTransactions()
    {
        main_.aliasOf(goMainConn);
        pos_.aliasOf(goPosConn);
        main_.beginTrans();
        try {
            pos_.beginTrans();
        } catch (...) {
            main_.rollbackTrans();
            throw;
        }
        open_ = true;
    }
    ~BothTransactions() { rollback(); }
    BothTransactions(const BothTransactions&) = delete;
    BothTransactions& operator=(const BothTransactions&) = delete;
    void rollback() noexcept
    {
        if (!open_)
            return;
        open_ = false;
        main_.rollbackTrans();
        pos_.rollbackTrans();
    }
    // Main, then POS. A main commit that fails (outcome unknown included) rolls the POS side back.
    void commit()
    {
        open_ = false;
        try {
            main_.commitTrans();
        } catch (...) {
            pos_.rollbackTrans();
            throw;
        }
        pos_.commitTrans();
    }

private:
    db::Connection main_;
    db::Connection pos_;
    bool open_ = false;
};

QString monthSuffix(int year, int mon) { return MonthTableSuffix(0, year, mon); }

int sentFlag() { return giDbOnLine == 1 ? 1 : 0; }

// The journal holds a sale slip with that key.
bool journalHolds(int year, int mon, int day, int chtNo)
{
    const QVariant v = goPosConn.scalar(
        QStringLiteral(
            "SELECT COUNT(*) FROM PanChitCs WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND PctChtNo = ?"),
        {year, mon, day, chtNo});
    return db::fieldInt(v) > 0;
}

// The cash-receipt row completed from the slip header.
void completeMoneyRow()
{
    const TPanChitCs& h = PanChitCsBuf;
    TPanMoneyCs& m = PanMoneyCsBuf;
    m.GcPmoHab = h.GcPctHab;
    m.GiPmoYear = h.GiPctYear;
    m.GiPmoMon = h.GiPctMon;
    m.GiPmoDay = h.GiPctDay;
    m.GsPmoDate = h.GsPctDate;
    m.GoPmoNo = 0;
    m.GoPmoChtNo = h.GoPctChtNo;
    m.GsPmoChtDate = h.GsPctDate;
    m.GiPmoPosNo = h.GiPctPosNo;
    m.GcPmoPsnKey = h.GcPctPsnKey;
    m.GcPmoCstKey = h.GcPctCstKey;
    m.GcPmoTrsKey = h.GcPctTrsKey;
    m.GsPmoWrtDate = h.GsPctWrtDate;
    m.GsPmoWrtTime = h.GsPctWrtTime;
}

}  // namespace

void FillPanMoneyWr(int slipNoOnMain)
{
    const TPanMoneyCs& m = PanMoneyCsBuf;
    ClearPanMoneyWr();
    TPanMoney& w = PanMoneyWrBuf;
    if (!m.GcPmoMoney.isZero()) {
        w.GiPmoYear = m.GiPmoYear;
        w.GiPmoMon = m.GiPmoMon;
        w.GiPmoDay = m.GiPmoDay;
        w.GsPmoDate = m.GsPmoDate;
        w.GoPmoChtNo = slipNoOnMain;
        w.GiPmoPosNo = m.GiPmoPosNo;
        w.GcPmoPsnKey = m.GcPmoPsnKey;
        w.GcPmoHab = m.GcPmoMoney;
        w.GcPmoTax = m.GcPmoTax + m.GcPmoZTax;
        w.GcPmoGum = m.GcPmoGum + m.GcPmoZTax;
        w.GcPmoBuga = m.GcPmoBuga;
        w.GcPmoNtx = m.GcPmoNTax;
        w.GsPmoCardNo = StrLeftH(m.GsPmoCardNo, 40);
        w.GsPmoCmitNo = StrLeftH(m.GsPmoCmitNo, 10);
        w.GsPmoCmitDate = StrLeftH(m.GsPmoCmitDate, 10);
        w.GsPmoWrtDate = m.GsPmoWrtDate;
        w.GsPmoWrtTime = m.GsPmoWrtTime;
        w.GiPmoJunsong = sentFlag();
    }
    w.GoPmoNo = 0;
}

namespace {

// The shop's cash-receipt row of PanMoneyCsBuf (numbered by the insert), pointing at its slip
// under the number the main connection holds it by (the journal's may differ: the send
// renumbers a sale where another counter took its number).
void writePanMoneyMain(int slipNoOnMain)
{
    FillPanMoneyWr(slipNoOnMain);
    InsertPanMoney(0);
}

// The sent value of an update of a stored slip (the main connection's number of it): 0
// offline; online 10 when the stored row was marked 2, else 1.
int updateSentValue(int chtNoOnMain)
{
    if (giDbOnLine != 1)
        return 0;
    const TPanChitCs& h = PanChitCsBuf;
    PanChitRdBuf.GiPctJunsong = 0;
    ReadPanChit(0, h.GiPctYear, h.GiPctMon, h.GiPctDay, chtNoOnMain);
    return PanChitRdBuf.GiPctJunsong == 2 ? 10 : 1;
}

// Every statement on the main connection about a stored slip addresses it by the number the
// main connection holds it under (found by the sale's identity), never by the journal's.
void markPanChitMoneyBill(int flag, int chtNoOnMain)
{
    const int sent = updateSentValue(chtNoOnMain);
    const TPanChitCs& h = PanChitCsBuf;
    PanChitWrBuf.GiPctYear = h.GiPctYear;
    PanChitWrBuf.GiPctMon = h.GiPctMon;
    PanChitWrBuf.GiPctDay = h.GiPctDay;
    PanChitWrBuf.GoPctChtNo = chtNoOnMain;
    PanChitWrBuf.GiPctJunsong = sent;
    PanChitWrBuf.GiPctSss5 = flag;
    SetPanChitJunsong(sent, flag);
}

void updatePanChitMain(int cashReceipt, int chtNoOnMain)
{
    const int sent = updateSentValue(chtNoOnMain);
    ClearPanChitWr();
    ClearPanListWr();
    ClearPanCardWr();
    FillPanChitWr(cashReceipt);
    PanChitWrBuf.GoPctChtNo = chtNoOnMain;  // the breakdown and card rows follow it
    PanChitWrBuf.GiPctJunsong = sent;
    UpdatePanChit();
    FillPanListCardWr();
    ReplacePanList();
    AddCstSaleTotals(0);
    ReplacePanCard();
}

// The shop's rows of a new sale or return. The header goes first: when another counter holds
// its number there it moves to the next free one, and that number must also be free in the
// journal, where the sale takes it next.
void writePanChitMain(int cashReceipt)
{
    TPanChitCs& h = PanChitCsBuf;
    for (int tries = 0;; ++tries) {
        NextFreePanChtNo();
        ClearPanChitWr();
        ClearPanGodsWr();
        ClearPanListWr();
        ClearPanCardWr();
        FillPanChitWr(cashReceipt);
        InsertPanChit(0);
        const int landed = PanChitWrBuf.GoPctChtNo;
        if (landed == h.GoPctChtNo || !journalHolds(h.GiPctYear, h.GiPctMon, h.GiPctDay, landed)) {
            h.GoPctChtNo = landed;
            break;
        }
        // The number it moved to is taken in the journal (rare): take the header back out of
        // this transaction and try above that number.
        goMainConn.execute(QStringLiteral("DELETE FROM PanChit%1 WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND "
                                          "PctDate = ? AND PctChtNo = ?")
                               .arg(monthSuffix(h.GiPctYear, h.GiPctMon)),
                           {h.GiPctYear, h.GiPctMon, h.GiPctDay, h.GsPctDate, landed});
        if (tries >= kNumberTries)
            throw db::DbError(QStringLiteral("no chit number free on both databases near %1").arg(landed));
        h.GoPctChtNo = landed + 1;
    }
    FillPanListCardWr();
    // Nothing here needs an answer before the commit: on a server the rows go without waiting,
    // and their answers come with the next statement that needs one (the receipt's number, or
    // the commit). A row refused fails the write there, as it would have failed here.
    const db::Pipeline queued(goMainConn);
    InsertPanList(0);
    AddCstSaleTotals(0);
    InsertPanCard(0);
    FillPanGodsWr();
    InsertPanGods(0);
}

// An intent row on the POS database: its table, marker column and key (with its values). The
// sale's intent is the pending row of the current intent scope; a cash receipt issued for a
// stored slip has a zero-key PanMoneyCs row of its own (number 1 and up: number 0 is the pending
// sale's receipt, negative numbers parked sales' receipts).
struct Intent {
    QString table;
    QString marker;
    QString key;
    QVariantList values;
};
Intent saleIntent()
{
    return {QStringLiteral("PanChitCs"),
            QStringLiteral("PctCommit"),
            QStringLiteral("PctYear = 0 AND PctMon = 0 AND PctDay = 0 AND PctChtNo = ?"),
            {CurrentIntentNo()}};
}
Intent receiptIntent(int no)
{
    return {QStringLiteral("PanMoneyCs"),
            QStringLiteral("PmoCommit"),
            QStringLiteral("PmoYear = 0 AND PmoMon = 0 AND PmoDay = 0 AND PmoNo = ?"),
            {no}};
}

// The intent's marker, or -1 when there is none.
int markerOf(const Intent& intent)
{
    const QVariant v = goPosConn.scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(intent.marker, intent.table, intent.key), intent.values);
    return v.isValid() ? db::fieldInt(v) : -1;
}

void deleteIntent(const Intent& intent)
{
    goPosConn.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(intent.table, intent.key), intent.values);
}

// The marker of the next attempt: an unknown outcome stays marked until the write is done. An
// attempt made online may reach the main database's commit, and a process that dies after that
// commit leaves only this marker behind: it is marked unknown from the start, so that a restart
// offline never queues the sale a second time. A failure before the main commit takes the mark
// back (IntentDowngrade).
int nextMarker(int before)
{
    return before >= kSaleOutcomeUnknown || giDbOnLine == 1 ? kSaleOutcomeUnknown : kSaleWriteBegun;
}

// While armed, the write has not reached the main database's commit and the main database holds
// nothing of this attempt: leaving (an error, a rollback) sets the intent's marker back to
// "begun", so that the retry may be made offline. Disarmed just before the commit. Best effort:
// a marker left unknown only makes the retry wait until the main database answers.
class IntentDowngrade {
public:
    IntentDowngrade(Intent intent, bool armed) : intent_(std::move(intent)), armed_(armed) {}
    ~IntentDowngrade()
    {
        if (!armed_)
            return;
        try {
            goPosConn.execute(QStringLiteral("UPDATE %1 SET %2 = ? + %2 % ? WHERE %3")
                                  .arg(intent_.table, intent_.marker, intent_.key),
                              QVariantList{kSaleWriteBegun, kSaleWriteBegun} + intent_.values);
        } catch (...) {
            platform::logCaughtError("taking back the mark of a write that never reached the main database");
        }
    }
    IntentDowngrade(const IntentDowngrade&) = delete;
    IntentDowngrade& operator=(const IntentDowngrade&) = delete;
    void disarm() { armed_ = false; }

private:
    Intent intent_;
    bool armed_;
};

// The intent: the sale under its intent key with the write marker, in one POS commit; a sale
// paid from the screen also has the payment's held copy of the screen removed. Returns the
// marker this sale's intent had before (-1: none).
int commitIntent(bool fromPayment)
{
    db::Transaction pos(goPosConn);
    const int before = SaleIntentCommit(IdentityOf(PanChitCsBuf));
    const int cards = before < 0 ? 0 : before % kSaleWriteBegun;
    StorePendingSale(nextMarker(before) + cards, true);
    if (fromPayment) {
        goPosConn.execute(QStringLiteral(
            "DELETE FROM WatGodsCs WHERE EXISTS (SELECT 1 FROM WatChitCs C WHERE C.WctSss9 = 2 AND C.WctYear = "
            "WcgYear AND C.WctMon = WcgMon AND C.WctDay = WcgDay AND C.WctChtNo = WcgChtNo)"));
        goPosConn.execute(QStringLiteral("DELETE FROM WatChitCs WHERE WctSss9 = 2"));
    }
    pos.commit();
    return before;
}

// After a main commit whose outcome stayed unknown: the intent says so, in a POS commit of
// its own (best effort: the write is looked up in any case while an intent exists).
void markOutcomeUnknown(const Intent& intent) noexcept
{
    try {
        goPosConn.execute(
            QStringLiteral("UPDATE %1 SET %2 = ? + %2 % ? WHERE %3").arg(intent.table, intent.marker, intent.key),
            QVariantList{kSaleOutcomeUnknown, kSaleWriteBegun} + intent.values);
    } catch (...) {
        platform::logCaughtError("marking a write whose main commit has an unknown outcome");
    }
}

// True only when the POS database answers that no intent is there.
bool intentGone(const Intent& intent) noexcept
{
    try {
        return markerOf(intent) < 0;
    } catch (...) {
        platform::logCaughtError("looking for the write's intent after a failed commit");
        return false;
    }
}

// Commits both transactions, whose POS side deletes the intent. A failed commit after which
// the intent is gone happened after all (the POS commit is the last step); otherwise an
// unknown outcome is marked in the intent and the error goes up.
void commitAgainstIntent(BothTransactions& both, const Intent& intent)
{
    try {
        both.commit();
    } catch (const db::DbError& e) {
        if (intentGone(intent))
            return;
        if (e.isUnknownOutcome())
            markOutcomeUnknown(intent);
        throw;
    }
}

// The receipt intents waiting, the oldest first.
std::vector<int> receiptIntents()
{
    std::vector<int> out;
    const db::Recordset rs = goPosConn.query(QStringLiteral(
        "SELECT PmoNo FROM PanMoneyCs WHERE PmoYear = 0 AND PmoMon = 0 AND PmoDay = 0 AND PmoNo > 0 ORDER BY PmoNo"));
    for (const QVariantList& r : rs.rows())
        out.push_back(db::fieldInt(r.value(0)));
    return out;
}

// The number of the intent of the receipt in PanMoneyCsBuf for the slip in PanChitCsBuf (same
// slip, amount and approval), or a number no intent has yet: one receipt never takes another's.
int receiptIntentNo()
{
    const TPanMoneyCs& m = PanMoneyCsBuf;
    const QVariant v = goPosConn.scalar(
        QStringLiteral("SELECT PmoNo FROM PanMoneyCs WHERE PmoYear = 0 AND PmoMon = 0 AND PmoDay = 0 AND PmoNo > 0 "
                       "AND PmoMoneyBillDate = ? AND PmoMoneyBillNo = ? AND PmoMoney = ? AND PmoCmitNo = ?"),
        {PanChitCsBuf.GsPctDate, PanChitCsBuf.GoPctChtNo, db::toDb(m.GcPmoMoney), m.GsPmoCmitNo});
    if (v.isValid())
        return db::fieldInt(v);
    const std::vector<int> waiting = receiptIntents();
    return waiting.empty() ? 1 : waiting.back() + 1;
}

// The marker of a receipt's intent kept as soon as the receipt is approved, before any attempt to
// write it: the first attempt then needs no look-up.
constexpr int kReceiptKept = 0;

// Inserts the receipt in PanMoneyCsBuf for the slip in PanChitCsBuf as intent `no` with that marker
// and online mark; returns the row.
TPanMoneyCs insertReceiptIntent(int no, int marker, int onLine)
{
    TPanMoneyCs i = PanMoneyCsBuf;
    i.GsPmoMoneyBillDate = PanChitCsBuf.GsPctDate;
    i.GoPmoMoneyBillNo = PanChitCsBuf.GoPctChtNo;
    i.GiPmoYear = 0;
    i.GiPmoMon = 0;
    i.GiPmoDay = 0;
    i.GsPmoDate = QStringLiteral("00000000");
    i.GoPmoNo = no;
    i.GsPmoChtDate.clear();
    i.GoPmoChtNo = 0;
    i.GiPmoCommit = marker;
    i.GiPmoOnLineChk = onLine;
    db::insertRecord(goPosConn, QStringLiteral("PanMoneyCs"), i);
    return i;
}

// The receipt's intent: the completed receipt under the zero key, the slip's date and number
// kept in its bill fields (its slip fields stay empty, so no reader of the slip's receipts sees
// it), in one POS commit. lookUp: an earlier attempt that may have reached the main database
// left it.
struct ReceiptIntent {
    Intent intent;
    bool lookUp = false;
};
ReceiptIntent commitReceiptIntent()
{
    db::Transaction pos(goPosConn);
    const int no = receiptIntentNo();
    const Intent intent = receiptIntent(no);
    const int before = markerOf(intent);
    const bool earlierOnline =
        before >= 0 &&
        db::fieldInt(goPosConn.scalar(QStringLiteral("SELECT PmoOnLineChk FROM PanMoneyCs WHERE %1").arg(intent.key),
                                      intent.values)) == 1;
    deleteIntent(intent);
    const TPanMoneyCs i = insertReceiptIntent(no, nextMarker(before), giDbOnLine == 1 || earlierOnline ? 1 : 0);
    pos.commit();
    // Offline the look-up cannot reach the main database, and a receipt has no identity the
    // send could check: a receipt the main database may hold waits until it answers.
    if ((before >= kSaleOutcomeUnknown || earlierOnline) && giDbOnLine != 1) {
        qWarning().noquote() << QStringLiteral("the cash receipt %1 for slip %2-%3 waits for the main database")
                                    .arg(i.GsPmoCmitNo, i.GsPmoMoneyBillDate)
                                    .arg(i.GoPmoMoneyBillNo);
        throw db::DbError(UnconfirmedReceiptText);
    }
    return {intent, before >= kSaleWriteBegun};
}

// The receipt in PanMoneyCsBuf already on the main database: same slip (by the number the main
// database holds it under, which the send may have changed), counter, amount, card and approval.
bool receiptOnMain(int slipNoOnMain)
{
    const TPanMoneyCs& m = PanMoneyCsBuf;
    const QVariant v = goMainConn.scalar(
        QStringLiteral("SELECT COUNT(*) FROM PanMoney%1 WHERE PmoYear = ? AND PmoMon = ? AND PmoDay = ? AND "
                       "PmoChtNo = ? AND PmoPosNo = ? AND PmoHab = ? AND PmoCardNo = ? AND PmoCmitNo = ? AND "
                       "PmoCmitDate = ?")
            .arg(monthSuffix(m.GiPmoYear, m.GiPmoMon)),
        {m.GiPmoYear, m.GiPmoMon, m.GiPmoDay, slipNoOnMain, m.GiPmoPosNo, db::toDb(m.GcPmoMoney),
         StrLeftH(m.GsPmoCardNo, 40), StrLeftH(m.GsPmoCmitNo, 10), StrLeftH(m.GsPmoCmitDate, 10)});
    return db::fieldInt(v) > 0;
}

}  // namespace

void SplitMoneyBillTax()
{
    TPanMoneyCs& m = PanMoneyCsBuf;
    if (m.GcPmoMoney.isZero() || m.GcPmoMoney == m.GcPmoTax + m.GcPmoNTax + m.GcPmoZTax)
        return;
    const bool negative = m.GcPmoMoney < Currency(0);
    const auto flip = [&] {
        if (!negative)
            return;
        for (Currency* c : {&m.GcPmoMoney, &m.GcPmoTax, &m.GcPmoGum, &m.GcPmoBuga, &m.GcPmoNTax, &m.GcPmoZTax})
            *c = -*c;
    };
    flip();
    const Currency ratio = CurDiv(0, m.GcPmoMoney, m.GcPmoTax + m.GcPmoNTax + m.GcPmoZTax);
    m.GcPmoTax = CurMul(1, m.GcPmoTax, ratio);
    m.GcPmoNTax = CurMul(1, m.GcPmoNTax, ratio);
    m.GcPmoZTax = CurMul(1, m.GcPmoZTax, ratio);
    m.GcPmoTax += m.GcPmoMoney - (m.GcPmoTax + m.GcPmoNTax + m.GcPmoZTax);
    m.GcPmoGum = SupplyOfTotal(m.GcPmoTax);
    m.GcPmoBuga = m.GcPmoTax - m.GcPmoGum;
    flip();
}

void FillSaleReceiptWr(int slipNoOnMain)
{
    completeMoneyRow();
    SplitMoneyBillTax();
    FillPanMoneyWr(slipNoOnMain);
}

void FillPanChitWr(int cashReceipt)
{
    const TPanChitCs& h = PanChitCsBuf;
    TPanChit& w = PanChitWrBuf;
    w.GiPctYear = h.GiPctYear;
    w.GiPctMon = h.GiPctMon;
    w.GiPctDay = h.GiPctDay;
    w.GsPctDate = h.GsPctDate;
    w.GoPctChtNo = h.GoPctChtNo;
    w.GiPctPosNo = h.GiPctPosNo;
    w.GcPctPsnKey = h.GcPctPsnKey;
    w.GcPctTrsKey = h.GcPctTrsKey.isZero() ? kWalkInPartnerKey : h.GcPctTrsKey;
    w.GcPctHab = h.GcPctHab;
    w.GcPctBuga = h.GcPctBuga;
    w.GcPctDc = h.GcPctDc;
    w.GcPctCard = h.GcPctCard;
    w.GcPctOisang = h.GcPctOisang;
    w.GcPctCSobi = h.GcPctCSobi;
    w.GcPctCGum = h.GcPctCGum;
    w.GcPctCstKey = h.GcPctCstKey;
    w.GcPctTax = h.GcPctTax + h.GcPctZTax;
    w.GcPctGum = h.GcPctGum + h.GcPctZTax;
    w.GcPctNtx = h.GcPctNTax;
    w.GcPctRGum = h.GcPctMoney + h.GcPctCard + h.GcPctOisang + h.GcPctCSobi + h.GcPctCGum + h.GcPctCstCoinToMoney;
    w.GcPctMoney = h.GcPctMoney - h.GcPctCstPntToMoney + h.GcPctCGum;
    w.GiPctCdKey = 0;
    w.GsPctCardNo.clear();
    w.GsPctCdComNo.clear();
    w.GsPctGamyNo.clear();
    w.GsPctCdComName.clear();
    w.GsPctCdGubun.clear();
    w.GsPctCmitNo.clear();
    w.GsPctCmitDate.clear();
    w.GsPctCardDate.clear();
    w.GiPctGaSel = 0;
    w.GiPctHalSel = 0;
    const bool card1 = !h.GcPctCard1.isZero();
    const bool card2 = !h.GcPctCard2.isZero();
    if (card1 && card2) {
        w.GsPctCardNo = kTwoCards;
        w.GsPctCdComNo = QStringLiteral("9999");
        w.GsPctGamyNo = IntToStr4(h.GiPctCdComNo1, 0) + u'+' + IntToStr4(h.GiPctCdComNo2, 0);
    } else if (card1) {
        w.GsPctCardNo = h.GsPctCardNo1;
        w.GsPctCdComNo = IntToStr4(h.GiPctCdComNo1, 0);
        w.GsPctGamyNo = h.GsPctGamyNo1;
        w.GsPctCdComName = h.GsPctCdComName1;
        w.GsPctCdGubun = h.GsPctCdGubun1;
        w.GsPctCmitNo = h.GsPctCmitNo1;
        w.GsPctCmitDate = h.GsPctCmitDate1;
    } else if (card2) {
        w.GsPctCardNo = h.GsPctCardNo2;
        w.GsPctCdComNo = IntToStr4(h.GiPctCdComNo2, 0);
        w.GsPctGamyNo = h.GsPctGamyNo2;
        w.GsPctCdComName = h.GsPctCdComName2;
        w.GsPctCdGubun = h.GsPctCdGubun2;
        w.GsPctCmitNo = h.GsPctCmitNo2;
        w.GsPctCmitDate = h.GsPctCmitDate2;
    }
    w.GsPctWrtDate = h.GsPctWrtDate;
    w.GsPctWrtTime = h.GsPctWrtTime;
    w.GiPctChk = h.GiPctChk;
    w.GiPctJunsong = sentFlag();
    w.GiPctSss1 = 0;
    w.GiPctSss2 = 0;
    w.GiPctSss3 = 0;
    w.GiPctSss4 = 0;
    w.GiPctSss5 = cashReceipt;
}

void FillPanListCardWr()
{
    const TPanChitCs& h = PanChitCsBuf;
    const TPanChit& c = PanChitWrBuf;
    TPanList& l = PanListWrBuf;
    l.GiPclYear = c.GiPctYear;
    l.GiPclMon = c.GiPctMon;
    l.GiPclDay = c.GiPctDay;
    l.GsPclDate = c.GsPctDate;
    l.GoPclChtNo = c.GoPctChtNo;
    l.GiPclPosNo = c.GiPctPosNo;
    l.GcPclPsnKey = c.GcPctPsnKey;
    l.GiPclSel = 0;
    l.GcPclJaSangPum = h.GcPctJaSangpum;
    l.GcPclTaSangPum = h.GcPctTaSangpum;
    l.GcPclGum01 = h.GcPctCstAddGum;
    l.GcPclGum02 = h.GcPctCstAddPnt;
    l.GcPclGum03 = h.GcPctCstNGum;
    l.GcPclGum04 = h.GcPctCstNPnt;
    l.GcPclGum05 = h.GcPctCstPntToMoney;
    l.GcPclGum06 = h.GcPctCstCoinAddGum;
    l.GcPclGum07 = h.GcPctCstCoinAddPnt;
    l.GcPclGum08 = h.GcPctCstPntUpMulti;
    l.GcPclGum09 = h.GcPctCstPntUpAdd;
    l.GcPclGum10 = h.GcPctCstPntUpCnt;
    ClearPanCardWr();
    if (h.GcPctCard1.isZero() || h.GcPctCard2.isZero())
        return;
    struct Slot {
        const QString& cardNo;
        const QString& gubun;
        Currency amount;
        const QString& cmitNo;
        const QString& cmitDate;
        int comNo;
        const QString& comName;
        const QString& gamyNo;
    };
    const Slot slots[] = {
        {h.GsPctCardNo1, h.GsPctCdGubun1, h.GcPctCard1, h.GsPctCmitNo1, h.GsPctCmitDate1, h.GiPctCdComNo1,
         h.GsPctCdComName1, h.GsPctGamyNo1},
        {h.GsPctCardNo2, h.GsPctCdGubun2, h.GcPctCard2, h.GsPctCmitNo2, h.GsPctCmitDate2, h.GiPctCdComNo2,
         h.GsPctCdComName2, h.GsPctGamyNo2},
    };
    for (int seq = 1; seq <= 2; ++seq) {
        const Slot& s = slots[seq - 1];
        TPanCard& e = PanCardWrBuf[static_cast<std::size_t>(seq)];
        e.GiPcdYear = c.GiPctYear;
        e.GiPcdMon = c.GiPctMon;
        e.GiPcdDay = c.GiPctDay;
        e.GsPcdDate = c.GsPctDate;
        e.GoPcdChtNo = c.GoPctChtNo;
        e.GiPcdPosNo = c.GiPctPosNo;
        e.GiPcdSeqNo = seq;
        e.GsPcdCardNo = s.cardNo;
        e.GsPcdHalbu = s.gubun;
        e.GcPcdCardGum = s.amount;
        e.GsPcdCmitNo = s.cmitNo;
        e.GsPcdCmitDate = s.cmitDate;
        e.GsPcdCDComNo = IntToStr4(s.comNo, 0);
        e.GsPcdCDComName = s.comName;
        e.GsPcdGamyNo = s.gamyNo;
        e.GsPcdWrtDate = c.GsPctWrtDate;
        e.GsPcdWrtTime = c.GsPctWrtTime;
    }
}

void FillPanGodsWr()
{
    const TPanChit& c = PanChitWrBuf;
    std::size_t n = 0;
    for (const TPanGodsCs& g : PanGodsCsBuf) {
        if (g.GcPcgGdsKey.isZero())
            continue;
        TPanGods& w = PanGodsWrBuf[n++];
        w.GiPcgYear = c.GiPctYear;
        w.GiPcgMon = c.GiPctMon;
        w.GiPcgDay = c.GiPctDay;
        w.GsPcgDate = c.GsPctDate;
        w.GoPcgChtNo = c.GoPctChtNo;
        w.GiPcgSeq = static_cast<int>(n);
        w.GcPcgGdsKey = g.GcPcgGdsKey;
        w.GcPcgSu = g.GcPcgSu;
        w.GcPcgMoneySu = g.GcPcgMoneySu;
        w.GcPcgCardSu = g.GcPcgCardSu;
        w.GcPcgDanga = g.GcPcgDanga;
        w.GcPcgMoneyGum = g.GcPcgMoneyGum;
        w.GcPcgCardGum = g.GcPcgCardGum;
        w.GcPcgDc = g.GcPcgDc;
        w.GiPcgTax = g.GiPcgTax;
        w.GcPcgGum = g.GcPcgHab;
        w.GcPcgGDanga = g.GcPcgGdsDanga;
        w.GcPcgGDanga2 = g.GcPcgGdsDanga2;
        w.GcPcgGMech = g.GcPcgGdsMech;
        w.GcPcgGMech2 = g.GcPcgGdsMech2;
    }
}

namespace {

// The journal already holds the sale with the identity of the one in PanChitCsBuf (an earlier
// attempt committed and its success was not seen, or a settle wrote it meanwhile): the sale is
// written. Its key and number are taken from the journal and whatever intent it left is removed.
bool journalHoldsSale()
{
    TPanChitCs& h = PanChitCsBuf;
    if (h.GsPctWrtTime.isEmpty())
        return false;
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT PctYear, PctMon, PctDay, PctDate, PctChtNo FROM PanChitCs WHERE PctWrtDate = ? AND "
                       "PctWrtTime = ? AND PctYear <> 0 AND PctPosNo = ? AND PctHab = ?"),
        {h.GsPctWrtDate, h.GsPctWrtTime, giSetPosNo, db::toDb(h.GcPctHab)});
    if (rs.Eof())
        return false;
    const QVariantList& r = rs.rows().front();
    h.GiPctYear = db::fieldInt(r.value(0));
    h.GiPctMon = db::fieldInt(r.value(1));
    h.GiPctDay = db::fieldInt(r.value(2));
    h.GsPctDate = db::fieldText(r.value(3));
    h.GoPctChtNo = db::fieldInt(r.value(4));
    KeyLinesToHeader(h);
    db::Transaction pos(goPosConn);
    DeleteSaleIntents(IdentityOf(h));
    pos.commit();
    qInfo().noquote() << QStringLiteral("the sale %1-%2 written at %3 %4 is already in the journal")
                             .arg(h.GsPctDate)
                             .arg(h.GoPctChtNo)
                             .arg(h.GsPctWrtDate, h.GsPctWrtTime);
    return true;
}

// An earlier attempt of this sale whose outcome is unknown may be on the main database as it was
// written: the sale is written only as it was (its intent keeps that attempt), never changed.
void refuseChangedAttempt()
{
    const SaleIdentity id = IdentityOf(PanChitCsBuf);
    if (id.empty() || SaleIntentCommit(id) < kSaleOutcomeUnknown)
        return;
    const std::optional<SaleContent> held = IntentSaleContent(id);
    const QString mine = BufferSaleContent().text();
    if (!held || held->text() == mine)
        return;
    qWarning().noquote() << QStringLiteral("the sale written at %1 %2 changed while its earlier attempt is "
                                           "unconfirmed: [%3] then, [%4] now; not written")
                                .arg(id.date, id.time, held->text(), mine);
    throw db::DbError(SaleBeingConfirmedText);
}

}  // namespace

std::optional<SaleIdentity> TakeSaleIdentity(const QString& date, const QString& time)
{
    if (!goPosConn.isOpen())
        return SaleIdentity{date, time};
    QTime t = QTime::fromString(time, QStringLiteral("HHmmss"));
    if (!t.isValid())
        t = QTime(0, 0);
    // Taken: a sale of the journal or an intent (a write begun, an approval given) holds it. A
    // sale that took an identity and left no row never reached the journal or the main database.
    const auto taken = [&date](const QString& hhmmss) {
        return db::fieldInt(goPosConn.scalar(
                   QStringLiteral("SELECT COUNT(*) FROM PanChitCs WHERE PctWrtDate = ? AND PctWrtTime = ?"),
                   {date, hhmmss})) > 0;
    };
    QString hhmmss = t.toString(QStringLiteral("HHmmss"));
    while (taken(hhmmss)) {
        // A day holds 86,400 seconds: none is left after the last one.
        if (t == QTime(23, 59, 59))
            return std::nullopt;
        t = t.addSecs(1);
        hhmmss = t.toString(QStringLiteral("HHmmss"));
    }
    return SaleIdentity{date, hhmmss};
}

int SaleNumberOnMain(const SaleIdentity& identity)
{
    const int year = StrToLng(StrMid(identity.date, 1, 4));
    const int mon = StrToLng(StrMid(identity.date, 5, 2));
    const int day = StrToLng(StrMid(identity.date, 7, 2));
    const QVariant v = goMainConn.scalar(
        QStringLiteral("SELECT PctChtNo FROM PanChit%1 WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND "
                       "PctPosNo = ? AND PctWrtDate = ? AND PctWrtTime = ?")
            .arg(monthSuffix(year, mon)),
        {year, mon, day, giSetPosNo, identity.date, identity.time});
    return v.isValid() ? db::fieldInt(v) : 0;
}

int CreditPaymentNumberOnMain(const TPanChitCs& h)
{
    // A payment onto a credit slip updates that slip, which holds its own lines. The payment
    // rewrote the slip's identity there: its write date tells it from another sale of the
    // slip's day (the journal's number may not be the main one's).
    const QVariant v = goMainConn.scalar(
        QStringLiteral("SELECT PctChtNo FROM PanChit%1 WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND "
                       "PctPosNo = ? AND PctWrtTime = ? AND PctHab = ? AND PctWrtDate = ?")
            .arg(monthSuffix(h.GiPctYear, h.GiPctMon)),
        {h.GiPctYear, h.GiPctMon, h.GiPctDay, giSetPosNo, h.GsPctWrtTime, db::toDb(h.GcPctHab), h.GsPctWrtDate});
    return v.isValid() ? db::fieldInt(v) : 0;
}

int FindSaleOnMain()
{
    const TPanChitCs& h = PanChitCsBuf;
    const QString suffix = monthSuffix(h.GiPctYear, h.GiPctMon);
    if (giCashMode == -2)
        return CreditPaymentNumberOnMain(h);
    const int chtNo = SaleNumberOnMain(IdentityOf(h));
    if (chtNo == 0)
        return 0;
    const std::optional<SaleContent> there =
        ShopSaleContent(goMainConn, suffix, h.GiPctYear, h.GiPctMon, h.GiPctDay, chtNo);
    const QString mine = BufferSaleContent().text();
    if (there && there->text() == mine)
        return chtNo;
    qWarning().noquote() << QStringLiteral("the sale written at %1 %2 is on the main database as %3-%4 with another "
                                           "content: [%5] there, [%6] here; nothing written")
                                .arg(h.GsPctWrtDate, h.GsPctWrtTime, h.GsPctDate)
                                .arg(chtNo)
                                .arg(there ? there->text() : QString(), mine);
    throw db::DbError(SaleOnMainDiffersText);
}

namespace {

// What the main database answers for an attempt whose number there numberOnMain() looks up.
template <class F>
AttemptOutcome attemptOutcomeOnMain(F&& numberOnMain) noexcept
{
    if (giDbOnLine != 1)
        return AttemptOutcome::Unknown;
    try {
        return numberOnMain() != 0 ? AttemptOutcome::OnMain : AttemptOutcome::Absent;
    } catch (...) {
        platform::logCaughtError("looking an attempted sale up on the main database");
        return AttemptOutcome::Unknown;
    }
}

}  // namespace

AttemptOutcome LookUpAttemptOnMain(const SaleIdentity& identity) noexcept
{
    return attemptOutcomeOnMain([&identity] { return SaleNumberOnMain(identity); });
}

AttemptOutcome LookUpPaymentOnMain(const TPanChitCs& h, int mode) noexcept
{
    if (mode != -2)
        return LookUpAttemptOnMain(IdentityOf(h));
    return attemptOutcomeOnMain([&h] { return CreditPaymentNumberOnMain(h); });
}

bool CreditPaymentWaitsForMain()
{
    // A payment made online rewrote a slip that the main database holds: offline nothing can tell
    // whether it did, and the queue holds no copy of that slip. It waits for the settle.
    const SaleIdentity identity = IdentityOf(PanChitCsBuf);
    return giCashMode == -2 && giDbOnLine != 1 && !identity.empty() &&
           SaleIntentCommit(identity) >= kSaleOutcomeUnknown;
}

bool SaleAttemptUnsettled(const TPanChitCs& h, int mode) noexcept
{
    const SaleIdentity identity = IdentityOf(h);
    if (identity.empty())
        return false;
    try {
        if (SaleIntentCommit(identity) < kSaleOutcomeUnknown)
            return false;
        if (LookUpPaymentOnMain(h, mode) != AttemptOutcome::Absent)
            return true;
        // Not on the main database: the attempt's commit never landed.
        goPosConn.execute(QStringLiteral("UPDATE PanChitCs SET PctCommit = ? + PctCommit % ? WHERE PctYear = 0 AND "
                                         "PctMon = 0 AND PctDay = 0 AND PctChtNo <= 0 AND PctWrtDate = ? AND "
                                         "PctWrtTime = ? AND PctCommit >= ?"),
                          {kSaleWriteBegun, kSaleWriteBegun, identity.date, identity.time, kSaleOutcomeUnknown});
        return false;
    } catch (...) {
        platform::logCaughtError("asking whether an attempted sale is on the main database");
        return true;
    }
}

int WritePanSale() { return WritePanSaleOf(SaleWriteSource::Payment); }

int WritePanSaleOf(SaleWriteSource source)
{
    db::fault::Phase phase(QStringLiteral("sale-write"));
    giWriteOnLine = giDbOnLine;
    if (journalHoldsSale())
        return 1;
    refuseChangedAttempt();
    if (CreditPaymentWaitsForMain())
        throw db::DbError(UnconfirmedCreditPaymentText);
    // The attempt's cashier, kept by its intent: a retry, resume or settle under another cashier
    // logged on is still booked to the one who took the payment.
    PanChitCsBuf.GcPctPsnKey = IntentCashier(IdentityOf(PanChitCsBuf)).value_or(gcLogPsnKey);
    const int before = commitIntent(source == SaleWriteSource::Payment);
    // An earlier attempt may have reached the main database: online the sale is looked up there
    // by its identity. Offline it is written to the queue like any other sale; the send looks
    // every queued sale up by its identity before it inserts it.
    const bool lookUp = before >= kSaleWriteBegun;
    // Declared before the transactions: it acts after they are rolled back.
    IntentDowngrade downgrade(saleIntent(), giDbOnLine == 1 && before < kSaleOutcomeUnknown);

    BothTransactions both;
    TPanChitCs& h = PanChitCsBuf;
    TPanMoneyCs& m = PanMoneyCsBuf;
    h.GiPctOnLineChk = giDbOnLine;
    m.GiPmoOnLineChk = giDbOnLine;
    int cashReceipt = 0;
    h.GsPctDanNo3.clear();
    h.GsPctMoneyBillDate.clear();
    h.GoPctMoneyBillNo = 0;
    const int onMain = lookUp ? FindSaleOnMain() : 0;
    if (onMain != 0)
        downgrade.disarm();  // the main database holds the sale already
    if (!m.GcPmoMoney.isZero()) {
        cashReceipt = 1;
        completeMoneyRow();
        SplitMoneyBillTax();
        InsertPanMoneyCs();
        h.GsPctDanNo3 = m.GsPmoCardNo.left(15);
        if (m.GcPmoMoney > Currency(0)) {
            h.GsPctMoneyBillDate = m.GsPmoDate;
            h.GoPctMoneyBillNo = m.GoPmoNo;
        } else {
            h.GiPctSss8 = m.GoPmoNo;
        }
    }
    h.GiPctPosNo = giSetPosNo;
    h.GiPctSss3 = 0;
    if (giCashMode == -2) {
        // Looked up before the journal's row takes the payment's identity.
        const int mainNo =
            onMain == 0 ? RequireMainChtNoOfJournalSale(h.GiPctYear, h.GiPctMon, h.GiPctDay, h.GoPctChtNo) : 0;
        h.GiPctSss10 = 1;
        UpdatePanChitCs();
        if (onMain == 0) {
            if (cashReceipt == 1)
                writePanMoneyMain(mainNo);
            updatePanChitMain(cashReceipt, mainNo);
        } else if (cashReceipt == 1 && !receiptOnMain(onMain)) {
            // As for a sale: the earlier attempt reached the main database without this receipt.
            writePanMoneyMain(onMain);
            markPanChitMoneyBill(m.GcPmoMoney > Currency(0) ? 1 : 0, onMain);
        }
    } else {
        if (onMain != 0)
            h.GoPctChtNo = onMain;
        else
            writePanChitMain(cashReceipt);
        const int mainNo = h.GoPctChtNo;
        InsertPanChitCs(0);
        InsertPanGodsCs(0);
        if (cashReceipt == 1) {
            LinkPanMoneyCs(m.GsPmoDate, m.GoPmoNo, h.GsPctDate, h.GoPctChtNo);
            m.GsPmoChtDate = h.GsPctDate;
            m.GoPmoChtNo = h.GoPctChtNo;
            if (onMain == 0) {
                writePanMoneyMain(mainNo);
            } else if (!receiptOnMain(mainNo)) {
                // The earlier attempt reached the main database without this receipt (it was
                // issued at the retry): the receipt and its mark on the slip go there now.
                writePanMoneyMain(mainNo);
                markPanChitMoneyBill(m.GcPmoMoney > Currency(0) ? 1 : 0, mainNo);
            }
        }
    }
    if (giCashMode == -1) {
        const TPanChitCs& r = PanChitCsBuf3;
        // The shop's journal of returns goes with the return's header on main (held there already
        // when the look-up found the return).
        if (onMain == 0)
            WriteReturnLink(h, r);
        LinkReturnPanChitCs(h.GsPctDate, h.GoPctChtNo, r.GsPctDate, r.GoPctChtNo);
        LinkReturnedPanChitCs(r, h.GsPctDate, h.GoPctChtNo);
        h.GiPctSss6 = r.GoPctChtNo;
        h.GiPctSss7 = StrToLng(r.GsPctDate);
    }
    // The held slip the sale was recalled from is closed with the sale, in the same transactions:
    // a sale written can never be recalled from the held list and sold again.
    if (giCashMode == 0)
        AutoDeleteWatSlip();
    DeleteSaleIntents(IdentityOf(h));
    callHook(gSaleWriteHooks.beforeCommit);
    if (giDbOnLine != giWriteOnLine) {
        both.rollback();
        return 0;
    }
    downgrade.disarm();
    commitAgainstIntent(both, saleIntent());
    return 1;
}

int WriteCashReceiptForSlip()
{
    db::fault::Phase phase(QStringLiteral("cash-receipt-write"));
    giWriteOnLine = giDbOnLine;
    TPanChitCs& h = PanChitCsBuf;
    TPanMoneyCs& m = PanMoneyCsBuf;
    m.GiPmoOnLineChk = giDbOnLine;
    const bool receipt = !m.GcPmoMoney.isZero();
    // The receipt's intent goes first: nothing can reach the main database before it is kept.
    ReceiptIntent intent;
    if (receipt) {
        completeMoneyRow();
        SplitMoneyBillTax();
        intent = commitReceiptIntent();
    }
    // The slip as the main connection holds it (the send may have renumbered it there): none, and
    // nothing is written (the intent waits).
    const int mainNo = RequireMainChtNoOfJournalSale(h.GiPctYear, h.GiPctMon, h.GiPctDay, h.GoPctChtNo);
    BothTransactions both;
    const bool onMain = intent.lookUp && receiptOnMain(mainNo);
    int flag = 0;
    if (receipt) {
        InsertPanMoneyCs();
        if (!onMain)
            writePanMoneyMain(mainNo);
        h.GsPctDanNo3 = m.GsPmoCardNo.left(15);
        if (m.GcPmoMoney > Currency(0)) {
            flag = 1;
            UpdatePanChitCsMoneyBill(h.GsPctDate, h.GoPctChtNo, m.GsPmoDate, m.GoPmoNo, h.GsPctDanNo3);
            h.GsPctMoneyBillDate = m.GsPmoDate;
            h.GoPctMoneyBillNo = m.GoPmoNo;
        } else {
            UpdatePanChitCsMoneyBill(h.GsPctDate, h.GoPctChtNo, QString(), 0, h.GsPctDanNo3);
            h.GsPctMoneyBillDate.clear();
            h.GoPctMoneyBillNo = 0;
        }
        deleteIntent(intent.intent);
    }
    if (!onMain)
        markPanChitMoneyBill(flag, mainNo);
    callHook(gSaleWriteHooks.beforeCommit);
    if (giDbOnLine != giWriteOnLine) {
        both.rollback();
        return 0;
    }
    if (receipt)
        commitAgainstIntent(both, intent.intent);
    else
        both.commit();
    return 1;
}

void KeepCashReceiptForSlip()
{
    db::fault::Phase phase(QStringLiteral("cash-receipt-keep"));
    completeMoneyRow();
    SplitMoneyBillTax();
    db::Transaction pos(goPosConn);
    const int no = receiptIntentNo();
    if (markerOf(receiptIntent(no)) < 0)
        insertReceiptIntent(no, kReceiptKept, 0);
    pos.commit();
}

bool CashReceiptWaitsForSlip(const QString& date8, int chtNo)
{
    return db::fieldInt(goPosConn.scalar(
               QStringLiteral("SELECT COUNT(*) FROM PanMoneyCs WHERE PmoYear = 0 AND PmoMon = 0 AND PmoDay = 0 AND "
                              "PmoNo > 0 AND PmoMoneyBillDate = ? AND PmoMoneyBillNo = ?"),
               {date8, chtNo})) > 0;
}

int ResumeCashReceiptForSlip()
{
    for (const int no : receiptIntents()) {
        ClearPanMoneyCs();
        ReadPanMoneyCs(0, 0, 0, no, 0);
        if (PanMoneyCsCount != 1)
            continue;
        TPanMoneyCs& m = PanMoneyCsBuf;
        const QString date = m.GsPmoMoneyBillDate;
        const int chtNo = m.GoPmoMoneyBillNo;
        ClearPanChitCs();
        ReadPanChitCs(StrToLng(StrMid(date, 1, 4)), StrToLng(StrMid(date, 5, 2)), StrToLng(StrMid(date, 7, 2)), chtNo);
        if (PanChitCsCount != 1) {
            qWarning().noquote() << QStringLiteral("the slip %1-%2 of an unfinished cash receipt is not in the journal")
                                        .arg(date)
                                        .arg(chtNo);
            continue;
        }
        m.GsPmoMoneyBillDate.clear();
        m.GoPmoMoneyBillNo = 0;
        m.GiPmoCommit = 0;
        m.GiPmoOnLineChk = 0;
        return 1;
    }
    return 0;
}

void WriteDlvChit()
{
    const TBdlChitCs& b = BdlChitCsBuf;
    ClearDlvChitWr();
    TDlvChit& d = DlvChitWrBuf;
    d.GiDlvYear = b.GiBctYear;
    d.GiDlvMon = b.GiBctMon;
    d.GiDlvDay = b.GiBctDay;
    d.GsDlvDate = b.GsBctDate;
    d.GoDlvChtNo = b.GoBctBdlChtNo;
    if (static_cast<ChitKind>(b.GiBctBdlSelt) == ChitKind::Sale && b.GoBctBdlChtNo > 0) {
        // A sale is named by the number the main database holds it under (the send renumbers a
        // sale where another counter took its number). Offline the record is queued with the
        // journal's number and the sale's day, and the send points it at the sale on main.
        const QString& day = b.GsBctBdlDate;
        if (giDbOnLine == 1)
            d.GoDlvChtNo = RequireMainChtNoOfJournalSale(StrToLng(StrMid(day, 1, 4)), StrToLng(StrMid(day, 5, 2)),
                                                         StrToLng(StrMid(day, 7, 2)), b.GoBctBdlChtNo);
        else
            d.GiDlvSss6 = StrToLng(day);
    }
    d.GiDlvPosNo = b.GiBctPosNo;
    d.GcDlvPsnKey = b.GcBctPsnKey;
    d.GcDlvCstKey = b.GcBctCstKey;
    d.GcDlvHab = b.GcBctHab;
    d.GcDlvMoney = b.GcBctMoney;
    d.GcDlvCard = b.GcBctCard;
    d.GcDlvTax = b.GcBctTax;
    d.GcDlvGum = b.GcBctGum;
    d.GcDlvBuga = b.GcBctBuga;
    d.GcDlvZTax = b.GcBctZTax;
    d.GcDlvNtx = b.GcBctNTax;
    d.GsDlvWrtDate = b.GsBctWrtDate;
    d.GsDlvWrtTime = b.GsBctWrtTime;
    d.GiDlvJunsong = sentFlag();
    if (!d.GcDlvCstKey.isZero()) {
        ReadCstInfo(d.GcDlvCstKey);
        d.GcDlvBdlKey = gcCstNo;
        const QString name = StrLeftH(gsCstName, 30);
        d.GsDlvName = name.trimmed().isEmpty() ? kNewCustomer : name;
        d.GsDlvTele = StrLeftH(gsCstBarcode, 20);
        d.GsDlvPost = StrLeftH(gsCstPost, 6);
        d.GsDlvJuso = StrLeftH(gsCstJuso, 50);
        d.GiDlvSss5 = giCstDegree;
    }
    d.GoDlvNo = 0;
    InsertDlvChit(0);
}

void WriteTemData()
{
    ClearTemDataWr();
    TemDataWrBuf = TemDataCsBuf;
    TemDataWrBuf.GoTemChtNo = 0;
    InsertTemData();
}

int ResumePendingSale()
{
    ClearPanChitCs();
    ClearPanGodsCs();
    const int no = CurrentIntentNo();
    ReadPanChitCs(0, 0, 0, no);
    if (PanChitCsCount != 1)
        return 0;
    ReadPanGodsCs(0, 0, 0, no);
    ClearPanMoneyCs();
    ReadPanMoneyCs(0, 0, 0, no, 0);  // the cash receipt kept with the sale
    TPanChitCs& h = PanChitCsBuf;
    // The slip copy's date; a row stored by an earlier version kept it in the write date.
    const QString date = h.GiPctSss9 != 0 ? QString::number(h.GiPctSss9) : h.GsPctWrtDate;
    h.GiPctYear = StrToLng(StrMid(date, 1, 4));
    h.GiPctMon = StrToLng(StrMid(date, 5, 2));
    h.GiPctDay = StrToLng(StrMid(date, 7, 2));
    h.GsPctDate = date;
    h.GoPctChtNo = h.GiPctOnLineChk;
    KeyLinesToHeader(h);
    giCashMode = h.GiPctJunsong;
    const int cards = h.GiPctCommit % kSaleWriteBegun;
    giCashCard1Done = cards / 10 == 1 ? 1 : 0;
    giCashCard2Done = cards % 10 == 1 ? 1 : 0;
    giCashWriteBegun = h.GiPctCommit >= kSaleWriteBegun ? 1 : 0;
    // The held slip the sale was recalled from: closed when the resumed sale is written.
    if (h.GiPctSss2 != 0) {
        gsWdpDate = QString::number(h.GiPctSss1);
        giWdpChtNo = h.GiPctSss2;
        giWdpPosNo = h.GiPctSss4;
    }
    h.GiPctSss1 = 0;
    h.GiPctSss2 = 0;
    h.GiPctSss4 = 0;
    h.GiPctJunsong = 0;
    h.GiPctOnLineChk = 0;
    h.GiPctCommit = 0;
    h.GiPctSss3 = 0;
    h.GiPctSss9 = 0;
    PanChitCsBuf3 = h;
    if (!PanMoneyCsBuf.GcPmoMoney.isZero()) {
        // The receipt as it was approved: numbered and linked again by the write.
        PanMoneyCsBuf.GiPmoYear = 0;
        PanMoneyCsBuf.GoPmoNo = 0;
    }
    return 1;
}

void KeyResumedSlip()
{
    TPanChitCs& h = PanChitCsBuf;
    if (giCashMode != -1)
        return;
    // A return is a slip of its own write date, numbered from its write time.
    const QString date = h.GsPctWrtDate;
    h.GiPctYear = StrToLng(StrMid(date, 1, 4));
    h.GiPctMon = StrToLng(StrMid(date, 5, 2));
    h.GiPctDay = StrToLng(StrMid(date, 7, 2));
    h.GsPctDate = date;
    h.GoPctChtNo = ChitNoFromTime(h.GsPctWrtTime);
    KeyLinesToHeader(h);
}

void AutoDeleteWatSlip()
{
    if (gsWdpDate.isEmpty() || giWdpChtNo == 0)
        return;
    const int year = StrToLng(StrMid(gsWdpDate, 1, 4));
    const int mon = StrToLng(StrMid(gsWdpDate, 5, 2));
    const int day = StrToLng(StrMid(gsWdpDate, 7, 2));
    const QString detail = QStringLiteral("대기삭제(자동)");
    const bool own = giWdpPosNo == 0;
    if (own)
        CloseWatChitCs(year, mon, day, giWdpChtNo);  // with its main copy while online
    else if (giDbOnLine == 1)
        DeleteTemChitWithGods(year, mon, day, giWdpPosNo, giWdpChtNo);
    // Offline the main database's copy waits in the queue with the sale, so that the sale never
    // reaches the main database while the held slip can still be recalled there.
    if (giDbOnLine != 1)
        QueueTemChitDelete(year, mon, day, own ? giSetPosNo : giWdpPosNo, giWdpChtNo, PanChitCsBuf.GsPctWrtDate,
                           PanChitCsBuf.GsPctWrtTime);
    WritePosLog(11, own ? QStringLiteral("대기삭제") : QStringLiteral("대기삭제[%1]").arg(giWdpPosNo), detail,
                gsWdpDate, giWdpChtNo);
}
