#include "sale/untPanWrite.h"

#include "foundation/untDbConnect.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untAttemptQueue.h"
#include "journal/untDataRecSend.h"
#include "platform/CaughtError.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Record.h"
#include "records/untCdeType_Customer.h"
#include "records/untChtType.h"
#include "sale/untEventLog.h"
#include "sale/untPanSlip.h"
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

// The journal's row of a credit slip rewritten by a payment onto it (PanChitCsBuf). The slip's
// closing mark and its return link are the journal's own bookkeeping, set by the closing and the
// return since the payment's record was built (its attempt parked, settled later): they are kept
// as the journal holds them, so that a slip a closing took is not counted by another one and a
// returned slip keeps pointing at its return.
void rewriteCreditSlipInJournal()
{
    TPanChitCs& h = PanChitCsBuf;
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT PctSss3, PctSss6, PctSss7 FROM PanChitCs WHERE PctYear = ? AND PctMon = ? AND "
                       "PctDay = ? AND PctChtNo = ?"),
        {h.GiPctYear, h.GiPctMon, h.GiPctDay, h.GoPctChtNo});
    const int closing = h.GiPctSss3, returnNo = h.GiPctSss6, returnDate = h.GiPctSss7;
    if (!rs.Eof()) {
        h.GiPctSss3 = db::fieldInt(rs.value(0));
        h.GiPctSss6 = db::fieldInt(rs.value(1));
        h.GiPctSss7 = db::fieldInt(rs.value(2));
    }
    UpdatePanChitCs();
    h.GiPctSss3 = closing;
    h.GiPctSss6 = returnNo;
    h.GiPctSss7 = returnDate;
}

// The shop's cash-receipt row of PanMoneyCsBuf (numbered by the insert), pointing at its slip
// under the number the main connection holds it by (the journal's may differ: the send
// renumbers a sale where another counter took its number).
void writePanMoneyMain(int slipNoOnMain)
{
    FillPanMoneyWr(slipNoOnMain);
    InsertPanMoney(0);
}

// The send marks of an update of a stored slip (the main connection's number of it): online the
// sent value 10 when the stored row was marked 2, else 1. Offline the stored slip is the queue's
// copy: 0, but a copy an earlier send left in flight (its main commit may have landed unseen)
// keeps its marks, by which the send finds it on main under the number it took there.
struct SendMarks {
    int sent = 0;
    int marker = 0;
};

SendMarks updateSendMarks(int chtNoOnMain)
{
    const TPanChitCs& h = PanChitCsBuf;
    PanChitRdBuf.GiPctJunsong = 0;
    PanChitRdBuf.GiPctSss4 = 0;
    ReadPanChit(0, h.GiPctYear, h.GiPctMon, h.GiPctDay, chtNoOnMain);
    if (giDbOnLine == 1)
        return {PanChitRdBuf.GiPctJunsong == 2 ? 10 : 1, 0};
    if (PanChitRdBuf.GiPctJunsong == kInFlight)
        return {kInFlight, PanChitRdBuf.GiPctSss4};
    return {};
}

// Every statement on the main connection about a stored slip addresses it by the number the
// main connection holds it under (found by the sale's identity), never by the journal's.
void markPanChitMoneyBill(int flag, int chtNoOnMain)
{
    const int sent = updateSendMarks(chtNoOnMain).sent;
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
    const SendMarks marks = updateSendMarks(chtNoOnMain);
    ClearPanChitWr();
    ClearPanListWr();
    ClearPanCardWr();
    FillPanChitWr(cashReceipt);
    PanChitWrBuf.GoPctChtNo = chtNoOnMain;  // the breakdown and card rows follow it
    PanChitWrBuf.GiPctJunsong = marks.sent;
    PanChitWrBuf.GiPctSss4 = marks.marker;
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

// The sale's intent is the pending row of the current intent scope; a cash receipt issued for a
// stored slip has a zero-key PanMoneyCs row of its own (number 1 and up: number 0 is the pending
// sale's receipt, negative numbers parked sales' receipts).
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

// The intent: the sale under its intent key with the write marker, in one POS commit; a sale
// paid from the screen also has the payment's held copy of the screen removed. Returns the
// marker this sale's intent had before (-1: none).
int commitIntent(bool fromPayment)
{
    db::Transaction pos(goPosConn);
    const int before = SaleIntentCommit(IdentityOf(PanChitCsBuf));
    const int cards = before < 0 ? 0 : before % kSaleWriteBegun;
    // A new attempt unless an earlier one may be on the main database (then the sale is that
    // attempt, loaded from its intent, and keeps its number): the number goes with the intent
    // (PctNo of its header) and with the journal's row of the sale.
    if (before < kSaleOutcomeUnknown)
        PanChitCsBuf.GlPctNo = TakeAttemptNo();
    StorePendingSale(NextIntentMarker(before) + cards, true);
    if (fromPayment) {
        goPosConn.execute(QStringLiteral(
            "DELETE FROM WatGodsCs WHERE EXISTS (SELECT 1 FROM WatChitCs C WHERE C.WctSss9 = 2 AND C.WctYear = "
            "WcgYear AND C.WctMon = WcgMon AND C.WctDay = WcgDay AND C.WctChtNo = WcgChtNo)"));
        goPosConn.execute(QStringLiteral("DELETE FROM WatChitCs WHERE WctSss9 = 2"));
    }
    pos.commit();
    return before;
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
    AttemptNo attNo = 0;  // below kFirstDrawnAttemptNo: an intent an earlier version left
};
ReceiptIntent commitReceiptIntent()
{
    db::Transaction pos(goPosConn);
    const int no = receiptIntentNo();
    const Intent intent = receiptIntent(no);
    const int before = IntentMarker(intent);
    bool earlierOnline = false;
    AttemptNo attNo = 0;
    if (before >= 0) {
        const db::Recordset rs = goPosConn.query(
            QStringLiteral("SELECT PmoOnLineChk, PmoSss10 FROM PanMoneyCs WHERE %1").arg(intent.key), intent.values);
        earlierOnline = db::fieldInt(rs.rows().front().value(0)) == 1;
        attNo = db::fieldInt64(rs.rows().front().value(1));
    }
    // A new attempt unless an earlier one may be on the main database: its number goes with the
    // intent (PmoSss10).
    if (before < kSaleOutcomeUnknown)
        attNo = TakeAttemptNo();
    PanMoneyCsBuf.GlPmoSss10 = attNo;
    DeleteIntent(intent);
    const TPanMoneyCs i = insertReceiptIntent(no, NextIntentMarker(before), giDbOnLine == 1 || earlierOnline ? 1 : 0);
    pos.commit();
    // Offline the look-up cannot reach the main database, and a receipt has no identity the
    // send could check: a receipt the main database may hold waits until it answers.
    if ((before >= kSaleOutcomeUnknown || earlierOnline) && giDbOnLine != 1) {
        qWarning().noquote() << QStringLiteral("the cash receipt %1 for slip %2-%3 waits for the main database")
                                    .arg(i.GsPmoCmitNo, i.GsPmoMoneyBillDate)
                                    .arg(i.GoPmoMoneyBillNo);
        throw db::DbError(UnconfirmedReceiptText);
    }
    return {intent, before >= kSaleOutcomeUnknown, attNo};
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

// The digest of the rows a cash receipt for a stored slip writes on the main database: its
// receipt row and the slip's receipt mark (flag).
QString receiptRowsDigest(int slipNoOnMain, int flag)
{
    FillPanMoneyWr(slipNoOnMain);
    SaleRows rows;
    rows.receipts.push_back(PanMoneyWrBuf);
    return AttemptDigest(SaleContentOfRows(rows).text() + QStringLiteral("|mark=%1").arg(flag));
}

// The receipt's attempt is on the main database with these rows (see attemptOnMain); an intent left
// by an earlier version is looked for by the receipt's content.
bool receiptAttemptOnMain(const ReceiptIntent& intent, int slipNoOnMain, const QString& digest)
{
    if (!AttemptFoundByNumber(intent.attNo))
        return receiptOnMain(slipNoOnMain);
    const std::optional<PanAttemptRow> there = ReadPanAttempt(goMainConn, giSetPosNo, intent.attNo);
    if (!there)
        return false;
    if (there->digest == digest)
        return true;
    qWarning().noquote() << QStringLiteral("the cash receipt attempt %1 is on the main database with other rows: "
                                           "digest %2 there, %3 here; nothing written")
                                .arg(intent.attNo)
                                .arg(there->digest, digest);
    throw db::DbError(SaleOnMainDiffersText);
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

SaleRows FillSaleRowsWr(int cashReceipt, bool withLines)
{
    ClearPanChitWr();
    ClearPanListWr();
    ClearPanCardWr();
    ClearPanGodsWr();
    FillPanChitWr(cashReceipt);
    FillPanListCardWr();
    SaleRows rows;
    rows.head = PanChitWrBuf;
    rows.list = PanListWrBuf;
    for (const TPanCard& c : PanCardWrBuf)
        if (c.GiPcdSeqNo != 0)
            rows.cards.push_back(c);
    if (withLines) {
        FillPanGodsWr();
        for (const TPanGods& g : PanGodsWrBuf)
            if (!g.GcPcgGdsKey.isZero())
                rows.lines.push_back(g);
    }
    return rows;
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
    RemovePaymentCopiesOf(IdentityOf(h));
    pos.commit();
    qInfo().noquote() << QStringLiteral("the sale %1-%2 written at %3 %4 is already in the journal")
                             .arg(h.GsPctDate)
                             .arg(h.GoPctChtNo)
                             .arg(h.GsPctWrtDate, h.GsPctWrtTime);
    return true;
}

// The attempt of the sale in PanChitCsBuf may be on the main database (its main commit's outcome
// is unknown): the sale is that attempt as its intent keeps it (header with its tenders, card
// slots and cashier, lines, cash receipt), whatever the buffers hold now. It keeps the key the
// caller gave it and the slip copy (PanChitCsBuf3) it was paid from. False when no such attempt.
bool loadAttemptOnRecord()
{
    const SaleIdentity id = IdentityOf(PanChitCsBuf);
    if (id.empty() || SaleIntentCommit(id) < kSaleOutcomeUnknown)
        return false;
    const std::optional<int> no = IntentNoOf(id);
    if (!no)
        return false;
    const TPanChitCs key = PanChitCsBuf;
    const TPanChitCs copy = PanChitCsBuf3;
    {
        const IntentScope scope(*no);
        if (ResumePendingSale() != 1)
            return false;
    }
    TPanChitCs& h = PanChitCsBuf;
    h.GiPctYear = key.GiPctYear;
    h.GiPctMon = key.GiPctMon;
    h.GiPctDay = key.GiPctDay;
    h.GsPctDate = key.GsPctDate;
    h.GoPctChtNo = key.GoPctChtNo;
    KeyLinesToHeader(h);
    PanChitCsBuf3 = copy;
    return true;
}

// Offline: the rows the attempt queued (its slip inserted or updated under the queue's number
// `slipNo`, the cash receipt in PanMoneyWrBuf) tied to it for the send.
void queueAttemptRows(qint64 attNo, std::optional<QueuedRowOp> slipOp, int slipNo, bool receipt)
{
    const TPanChitCs& h = PanChitCsBuf;
    std::vector<QueuedRow> rows;
    if (slipOp)
        rows.push_back({*slipOp, h.GiPctYear, h.GiPctMon, h.GiPctDay, slipNo, 0});
    if (receipt)
        rows.push_back({slipOp ? QueuedRowOp::Receipt : QueuedRowOp::SlipReceipt, h.GiPctYear, h.GiPctMon, h.GiPctDay,
                        slipNo, PanMoneyWrBuf.GoPmoNo});
    QueueAttemptRows(attNo, rows);
}

// What the attempt is, for its row on the main database.
AttemptKind attemptKindOf(const TPanChitCs& h)
{
    if (giCashMode == -1)
        return AttemptKind::Return;
    if (giCashMode == -2)
        return AttemptKind::CreditPayment;
    return h.GcPctOisang.isZero() ? AttemptKind::Sale : AttemptKind::CreditSale;
}

// The digest of the rows the attempt writes on the main database, as the write fills them (the
// header, the breakdown and card rows, the lines of a new slip and the cash receipt; see
// SaleContentOfRows for what it leaves out). The write buffers are refilled by the write.
QString attemptRowsDigest(int cashReceipt)
{
    // A payment onto a credit slip leaves the slip's lines as they are.
    SaleRows rows = FillSaleRowsWr(cashReceipt, giCashMode != -2);
    if (cashReceipt == 1) {
        FillPanMoneyWr(0);
        rows.receipts.push_back(PanMoneyWrBuf);
    }
    return AttemptDigest(SaleContentOfRows(rows).text());
}

// The slip number the attempt of the sale in PanChitCsBuf landed under on the main database, or
// 0 when it is not there. A found attempt whose rows differ from the record's is a fault that
// nothing papers over: logged with both digests, SaleOnMainDiffersText thrown. An intent left by
// an earlier version (its attempt's row may not have gone with it) is looked up by its identity.
int attemptOnMain(const QString& digest)
{
    const TPanChitCs& h = PanChitCsBuf;
    if (!AttemptFoundByNumber(h.GlPctNo))
        return FindSaleOnMain();
    const std::optional<PanAttemptRow> there = ReadPanAttempt(goMainConn, giSetPosNo, h.GlPctNo);
    if (!there)
        return 0;
    if (there->digest == digest)
        return there->chtNo;
    qWarning().noquote() << QStringLiteral("the attempt %1 written at %2 %3 is on the main database as %4-%5 with "
                                           "other rows: digest %6 there, %7 here; nothing written")
                                .arg(h.GlPctNo)
                                .arg(h.GsPctWrtDate, h.GsPctWrtTime, h.GsPctDate)
                                .arg(there->chtNo)
                                .arg(there->digest, digest);
    throw db::DbError(SaleOnMainDiffersText);
}

}  // namespace

std::optional<SaleIdentity> TakeSaleIdentity(const QString& date, const QString& time)
{
    if (!goPosConn.isOpen())
        return SaleIdentity{date, time};
    QTime t = QTime::fromString(time, QStringLiteral("HHmmss"));
    if (!t.isValid())
        t = QTime(0, 0);
    // Taken: a sale of the journal or an intent (a write begun, an approval given) holds it, a
    // held slip or a payment copy names it (recalled, it is that sale again), or the record of a
    // card job left in a terminal ties its approval to it. A sale that took an identity and left
    // no row never reached the journal, the main database or a terminal.
    const auto taken = [&date](const QString& hhmmss) {
        return db::fieldInt(goPosConn.scalar(
                   QStringLiteral("SELECT (SELECT COUNT(*) FROM PanChitCs WHERE PctWrtDate = ? AND PctWrtTime = ?) + "
                                  "(SELECT COUNT(*) FROM WatChitCs WHERE WctSss5 = ? AND WctSss6 = ?) + "
                                  "(SELECT COUNT(*) FROM VanJobCs WHERE VjbWrtDate = ? AND VjbWrtTime = ?)"),
                   {date, hhmmss, StrToLng(date), StrToLng(hhmmss), date, hhmmss})) > 0;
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

AttemptOutcome LookUpPaymentOnMain(const TPanChitCs& h, int mode) noexcept
{
    AttemptNo attNo = 0;
    try {
        attNo = IntentAttemptNo(IdentityOf(h));
    } catch (...) {
        platform::logCaughtError("reading the attempt number of a sale's intent");
        return AttemptOutcome::Unknown;
    }
    if (AttemptFoundByNumber(attNo))
        return LookUpAttemptOnMain(giSetPosNo, attNo).outcome;
    // An intent an earlier version left, whose row may not have gone with its write: by its identity.
    if (mode != -2)
        return attemptOutcomeOnMain([&h] { return SaleNumberOnMain(IdentityOf(h)); });
    return attemptOutcomeOnMain([&h] { return CreditPaymentNumberOnMain(h); });
}

AttemptOutcome LookUpAttemptOnMain(const SaleIdentity& identity) noexcept
{
    TPanChitCs h;
    h.GsPctWrtDate = identity.date;
    h.GsPctWrtTime = identity.time;
    return LookUpPaymentOnMain(h, 0);
}

bool CreditPaymentWaitsForMain()
{
    // A payment made online rewrote a slip that the main database holds: offline nothing can tell
    // whether it did, and the queue holds no copy of that slip. It waits for the settle. So does a
    // payment begun online onto a slip the queue does not hold, the counter gone offline since:
    // offline there is nothing it could rewrite, and what it holds approved waits with its intent.
    const TPanChitCs& h = PanChitCsBuf;
    const SaleIdentity identity = IdentityOf(h);
    if (giCashMode != -2 || giDbOnLine == 1 || identity.empty())
        return false;
    return SaleIntentCommit(identity) >= kSaleOutcomeUnknown ||
           MainChtNoOfJournalSale(h.GiPctYear, h.GiPctMon, h.GiPctDay, h.GoPctChtNo) == 0;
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

void MarkSaleFinishRan(const QString& date8, int chtNo)
{
    const QString d = date8.trimmed();
    goPosConn.execute(
        QStringLiteral("UPDATE PanChitCs SET PctCommit = 0 WHERE PctYear = ? AND PctMon = ? AND PctDay = ? "
                       "AND PctChtNo = ? AND PctCommit = ?"),
        {StrToLng(StrMid(d, 1, 4)), StrToLng(StrMid(d, 5, 2)), StrToLng(StrMid(d, 7, 2)), chtNo, kSaleFinishWaits});
}

std::vector<SaleFinishWaits> SalesWhoseFinishWaits()
{
    // Backwards along the identity's index (IX_PanChitCs_Wrt); the intents (the zero date) are passed over.
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT PctDate, PctChtNo, PctCommit FROM PanChitCs WHERE PctYear <> 0 ORDER BY PctWrtDate "
                       "DESC, PctWrtTime DESC LIMIT ?"),
        {kSaleFinishLook});
    std::vector<SaleFinishWaits> out;
    for (const QVariantList& r : rs.rows())
        if (db::fieldInt(r.value(2)) == kSaleFinishWaits)
            out.insert(out.begin(), {db::fieldText(r.value(0)).trimmed(), db::fieldInt(r.value(1))});
    return out;
}

int WritePanSale() { return WritePanSaleOf(SaleWriteSource::Payment); }

int WritePanSaleOf(SaleWriteSource source)
{
    RequireAttemptTableOnMain();
    db::fault::Phase phase(QStringLiteral("sale-write"));
    giWriteOnLine = giDbOnLine;
    if (journalHoldsSale())
        return 1;
    // An attempt that may be on the main database is written from its intent and nothing else:
    // neither the dialog nor the screen can change it, and the cashier who took it stays its
    // cashier. Any other write is a new attempt of the sale in the buffers.
    if (!loadAttemptOnRecord())
        PanChitCsBuf.GcPctPsnKey = IntentCashier(IdentityOf(PanChitCsBuf)).value_or(gcLogPsnKey);
    if (CreditPaymentWaitsForMain())
        throw db::DbError(UnconfirmedCreditPaymentText);
    const int before = commitIntent(source == SaleWriteSource::Payment);
    // An earlier attempt may have reached the main database: it is looked up there by its number
    // (offline the queue is asked; the send looks every queued attempt up on the main database).
    const bool lookUp = before >= kSaleOutcomeUnknown;
    // Declared before the transactions: it acts after they are rolled back.
    IntentDowngrade downgrade(saleIntent(), giDbOnLine == 1 && before < kSaleOutcomeUnknown);

    BothTransactions both;
    TPanChitCs& h = PanChitCsBuf;
    TPanMoneyCs& m = PanMoneyCsBuf;
    h.GiPctOnLineChk = giDbOnLine;
    m.GiPmoOnLineChk = giDbOnLine;
    h.GsPctDanNo3.clear();
    h.GsPctMoneyBillDate.clear();
    h.GoPctMoneyBillNo = 0;
    h.GiPctPosNo = giSetPosNo;
    h.GiPctSss3 = 0;
    const int cashReceipt = m.GcPmoMoney.isZero() ? 0 : 1;
    if (cashReceipt == 1) {
        completeMoneyRow();
        SplitMoneyBillTax();
    }
    const QString digest = attemptRowsDigest(cashReceipt);
    const int onMain = lookUp ? attemptOnMain(digest) : 0;
    if (onMain != 0)
        downgrade.disarm();  // the main database holds the attempt already
    if (cashReceipt == 1) {
        InsertPanMoneyCs();
        h.GsPctDanNo3 = m.GsPmoCardNo.left(15);
        if (m.GcPmoMoney > Currency(0)) {
            h.GsPctMoneyBillDate = m.GsPmoDate;
            h.GoPctMoneyBillNo = m.GoPmoNo;
        } else {
            h.GiPctSss8 = m.GoPmoNo;
        }
    }
    int mainNo = onMain;
    if (giCashMode == -2) {
        // Looked up before the journal's row takes the payment's identity.
        if (onMain == 0)
            mainNo = RequireMainChtNoOfJournalSale(h.GiPctYear, h.GiPctMon, h.GiPctDay, h.GoPctChtNo);
        h.GiPctSss10 = 1;
        h.GiPctCommit = kSaleFinishWaits;
        rewriteCreditSlipInJournal();
        h.GiPctCommit = 0;
        if (onMain == 0) {
            if (cashReceipt == 1)
                writePanMoneyMain(mainNo);
            updatePanChitMain(cashReceipt, mainNo);
        }
    } else {
        if (onMain != 0)
            h.GoPctChtNo = onMain;
        else
            writePanChitMain(cashReceipt);
        mainNo = h.GoPctChtNo;
        // The journal's row waits for the sale's finish; the buffers (and the snapshots taken
        // from them) keep no mark.
        h.GiPctCommit = kSaleFinishWaits;
        InsertPanChitCs(0);
        h.GiPctCommit = 0;
        InsertPanGodsCs(0);
        if (cashReceipt == 1) {
            LinkPanMoneyCs(m.GsPmoDate, m.GoPmoNo, h.GsPctDate, h.GoPctChtNo);
            m.GsPmoChtDate = h.GsPctDate;
            m.GoPmoChtNo = h.GoPctChtNo;
            if (onMain == 0)
                writePanMoneyMain(mainNo);
        }
    }
    if (onMain == 0 && AttemptFoundByNumber(h.GlPctNo)) {
        WritePanAttempt({giSetPosNo, h.GlPctNo, static_cast<int>(attemptKindOf(h)), h.GiPctYear, h.GiPctMon, h.GiPctDay,
                         mainNo, digest, h.GsPctWrtDate, h.GsPctWrtTime});
        queueAttemptRows(h.GlPctNo, giCashMode == -2 ? QueuedRowOp::UpdateSlip : QueuedRowOp::InsertSlip, mainNo,
                         cashReceipt == 1);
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
    // The sale's intents go with its journal rows, and so do the payment copies that name it: a
    // sale written is never offered again (a payment's intent commit removed them already).
    DeleteSaleIntents(IdentityOf(h));
    if (source == SaleWriteSource::Settle)
        RemovePaymentCopiesOf(IdentityOf(h));
    callHook(gSaleWriteHooks.beforeCommit);
    if (giDbOnLine != giWriteOnLine) {
        both.rollback();
        return 0;
    }
    downgrade.disarm();
    CommitAgainstIntent(both, saleIntent());
    return 1;
}

int WriteCashReceiptForSlip()
{
    RequireAttemptTableOnMain();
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
    const int flag = receipt && m.GcPmoMoney > Currency(0) ? 1 : 0;
    const QString digest = receipt ? receiptRowsDigest(mainNo, flag) : QString();
    BothTransactions both;
    const bool onMain = intent.lookUp && receiptAttemptOnMain(intent, mainNo, digest);
    if (receipt) {
        InsertPanMoneyCs();
        if (!onMain)
            writePanMoneyMain(mainNo);
        h.GsPctDanNo3 = m.GsPmoCardNo.left(15);
        if (flag == 1) {
            UpdatePanChitCsMoneyBill(h.GsPctDate, h.GoPctChtNo, m.GsPmoDate, m.GoPmoNo, h.GsPctDanNo3);
            h.GsPctMoneyBillDate = m.GsPmoDate;
            h.GoPctMoneyBillNo = m.GoPmoNo;
        } else {
            UpdatePanChitCsMoneyBill(h.GsPctDate, h.GoPctChtNo, QString(), 0, h.GsPctDanNo3);
            h.GsPctMoneyBillDate.clear();
            h.GoPctMoneyBillNo = 0;
        }
        if (!onMain && AttemptFoundByNumber(intent.attNo)) {
            WritePanAttempt({giSetPosNo, intent.attNo, static_cast<int>(AttemptKind::SlipReceipt), h.GiPctYear,
                             h.GiPctMon, h.GiPctDay, mainNo, digest, m.GsPmoWrtDate, m.GsPmoWrtTime});
            queueAttemptRows(intent.attNo, std::nullopt, mainNo, true);
        }
        DeleteIntent(intent.intent);
    }
    if (!onMain)
        markPanChitMoneyBill(flag, mainNo);
    callHook(gSaleWriteHooks.beforeCommit);
    if (giDbOnLine != giWriteOnLine) {
        both.rollback();
        return 0;
    }
    if (receipt)
        CommitAgainstIntent(both, intent.intent);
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
    if (IntentMarker(receiptIntent(no)) < 0)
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

namespace {

// A receipt whose write's outcome was left unknown is known not to be on the main database: online,
// its attempt (drawn number) is not there. An earlier version's receipt, offline, or unreadable: not known.
bool unknownReceiptAbsentFromMain(AttemptNo attNo) noexcept
{
    if (giDbOnLine != 1 || !AttemptFoundByNumber(attNo))
        return false;
    try {
        return !ReadPanAttempt(goMainConn, giSetPosNo, attNo).has_value();
    } catch (...) {
        platform::logCaughtError("looking up a cash receipt's attempt on the main database");
        return false;
    }
}

}  // namespace

std::vector<UnwrittenReceipt> DropReceiptsOfReturnedSlips()
{
    std::vector<UnwrittenReceipt> dropped;
    db::Transaction pos(goPosConn);
    for (const int no : receiptIntents()) {
        const Intent intent = receiptIntent(no);
        // Its slip, returned at any counter (this counter's journal, the main database's journal of
        // returns online, the counter's copy of it offline).
        const db::Recordset rs = goPosConn.query(
            QStringLiteral("SELECT PmoMoneyBillDate, PmoMoneyBillNo, PmoMoney, PmoCmitNo, PmoCardNo, PctPosNo, "
                           "PctWrtDate, PctWrtTime, PctHab, PctSss6, PmoCommit, PmoSss10 FROM PanMoneyCs JOIN "
                           "PanChitCs ON PctDate = PmoMoneyBillDate AND PctChtNo = PmoMoneyBillNo AND PctYear <> 0 "
                           "AND PctHab >= 0 WHERE %1")
                .arg(intent.key),
            intent.values);
        if (rs.rows().empty())
            continue;
        const QVariantList& r = rs.rows().front();
        // One whose write may have reached the main database stands there for the return to see
        // (and cancel); it is set aside only once the main database is known not to hold it.
        if (db::fieldInt(r.value(10)) >= kSaleOutcomeUnknown &&
            !unknownReceiptAbsentFromMain(db::fieldInt64(r.value(11))))
            continue;
        TPanChitCs slip;
        slip.GiPctPosNo = db::fieldInt(r.value(5));
        slip.GsPctWrtDate = db::fieldText(r.value(6)).trimmed();
        slip.GsPctWrtTime = db::fieldText(r.value(7)).trimmed();
        slip.GcPctHab = db::fieldMoney(r.value(8));
        slip.GiPctSss6 = db::fieldInt(r.value(9));
        if (!SaleReturnedAnywhere(slip))
            continue;
        const UnwrittenReceipt u{db::fieldText(r.value(0)).trimmed(), db::fieldInt(r.value(1)),
                                 db::fieldMoney(r.value(2)), db::fieldText(r.value(3)).trimmed(),
                                 db::fieldText(r.value(4)).trimmed()};
        qWarning().noquote() << QStringLiteral("the cash receipt %1 of %2 won for slip %3-%4 waited to be written "
                                               "when the slip was returned: it is not written")
                                    .arg(u.cmitNo, u.amount.toString(), u.slipDate)
                                    .arg(u.chtNo);
        DeleteIntent(intent);
        dropped.push_back(u);
    }
    pos.commit();
    return dropped;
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
    // A return's record: the identity of the sale it returns. A sale's: the held slip it was
    // recalled from, closed when the resumed sale is written.
    if (giCashMode == -1)
        TakeReturnedSaleFromIntent(h);
    else if (h.GiPctSss2 != 0) {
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
