/*
 * Keeps a sale under payment as an intent, a copy of its slip in the local journal under year,
 * month and day 0, and turns slips into event log text and back. Chit number 0 is the sale being
 * paid, negative numbers are parked ones, and intentNo says which one the pending-sale routines
 * work on. PctCommit holds the state: its multiple of kSaleWriteBegun tells how far the write got,
 * the remainder is card 1 × 10 + card 2. Storing merges old and new state; other routines park,
 * void or delete the rows. Snapshots are parsed into the same buffers the journal readers fill.
 */
#include "sale/untPanSnapshot.h"

#include "foundation/untDbConnect.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "platform/CaughtError.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Record.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"
#include "sale/untReturnLink.h"

#include <QDebug>
#include <QStringList>

#include <algorithm>
#include <type_traits>
#include <vector>

namespace {

// The text form of an intent's date, to go with its year, month and day of 0.
const QString kZeroDate = QStringLiteral("00000000");

}  // namespace

// Lines are tied to their header by date and chit number alone, so this has to run again whenever
// the header's key changes: StorePendingSale uses it to move the lines to the intent key and again
// to bring them back.
void KeyLinesToHeader(const TPanChitCs& h)
{
    for (TPanGodsCs& g : PanGodsCsBuf) {
        if (g.GcPcgGdsKey.isZero())
            continue;
        g.GiPcgYear = h.GiPctYear;
        g.GiPcgMon = h.GiPctMon;
        g.GiPcgDay = h.GiPctDay;
        g.GsPcgDate = h.GsPctDate;
        g.GoPcgChtNo = h.GoPctChtNo;
    }
}

namespace {

// Values are parted by "}" and carry no names, so the order of the field list is the whole format,
// and takeFields has to be given the same lists in the same order. `first` lives with the caller,
// so a second list continues the record with a separator in between. The values 7, "a{b" and 250
// become "7}a[b}250".
template <class R>
void appendFields(QString& text, const R& r, std::span<const db::FieldSpec<R>> fields, bool& first)
{
    for (const auto& f : fields) {
        if (!first)
            text += u'}';
        first = false;
        if (const auto* i = std::get_if<int R::*>(&f.member))
            text += QString::number(r.**i);
        else if (const auto* l = std::get_if<qint64 R::*>(&f.member))
            text += QString::number(r.**l);
        else if (const auto* c = std::get_if<Currency R::*>(&f.member))
            text += (r.**c).toString();
        else
            text += BraceToBracket(r.*std::get<QString R::*>(f.member));
    }
}

// Fields by position from `parts`, starting at `at`; returns the position after the last.
template <class R>
qsizetype takeFields(R& r, std::span<const db::FieldSpec<R>> fields, const QStringList& parts, qsizetype at)
{
    for (const auto& f : fields) {
        // A text with fewer values than the list has fields reads as empty for the rest instead of
        // failing. The position still advances, so a following list starts at its proper place.
        const QString v = at < parts.size() ? parts.at(at) : QString();
        ++at;
        if (const auto* i = std::get_if<int R::*>(&f.member))
            r.** i = StrToLng(v);
        else if (const auto* l = std::get_if<qint64 R::*>(&f.member))
            r.** l = v.trimmed().toLongLong();
        else if (const auto* c = std::get_if<Currency R::*>(&f.member))
            r.** c = StrToCur(v);
        else
            r.*std::get<QString R::*>(f.member) = v;
    }
    return at;
}

}  // namespace

namespace {

// The key of the intent the pending-sale routines work on (0: the sale being paid).
int intentNo = 0;

// "Pct" and "ChtNo" give "PctYear = 0 AND PctMon = 0 AND PctDay = 0 AND PctChtNo = ?", with the
// number left for the caller to bind. Queries for completed slips ask for a year other than 0,
// which keeps the two kinds apart in one table. The number column is a parameter because the
// receipt table calls it PmoNo.
QString slotKey(const char* p, const char* number)
{
    return QStringLiteral("%1Year = 0 AND %1Mon = 0 AND %1Day = 0 AND %1%2 = ?")
        .arg(QLatin1StringView(p), QLatin1StringView(number));
}

// The intent with that number: its marker (PctCommit) and identity, or commit -1.
struct IntentRow {
    // Stays -1 when there is no such row. A commit of 0 is a real intent, with no approval and no
    // write begun, so callers test for less than 0.
    int commit = -1;
    SaleIdentity identity;
    AttemptNo attNo = 0;
};

IntentRow readIntent(int no)
{
    IntentRow row;
    const db::Recordset rs =
        goPosConn.query(QStringLiteral("SELECT PctCommit, PctWrtDate, PctWrtTime, PctNo FROM PanChitCs WHERE ") +
                            slotKey("Pct", "ChtNo"),
                        {no});
    if (rs.Eof())
        return row;
    const QVariantList& r = rs.rows().front();
    row.commit = db::fieldInt(r.value(0));
    row.identity = {db::fieldText(r.value(1)), db::fieldText(r.value(2))};
    row.attNo = db::fieldInt64(r.value(3));
    return row;
}

// Moves the intent `from` to the number `to` (its lines and cash receipt with it).
void renumberIntent(int from, int to)
{
    // The target number has to be free, or two sales would share one key: MoveIntentToPending
    // checks that, and ParkPendingSale picks a number below the lowest. No transaction is opened
    // here, so the three updates are one step only within a caller's.
    goPosConn.execute(QStringLiteral("UPDATE PanChitCs SET PctChtNo = ? WHERE ") + slotKey("Pct", "ChtNo"), {to, from});
    goPosConn.execute(QStringLiteral("UPDATE PanGodsCs SET PcgChtNo = ? WHERE ") + slotKey("Pcg", "ChtNo"), {to, from});
    goPosConn.execute(QStringLiteral("UPDATE PanMoneyCs SET PmoNo = ? WHERE ") + slotKey("Pmo", "No"), {to, from});
}

// A number that holds nothing is left as it is, so StorePendingSale can call this without asking
// first.
void deleteIntentRow(int no)
{
    goPosConn.execute(QStringLiteral("DELETE FROM PanChitCs WHERE ") + slotKey("Pct", "ChtNo"), {no});
    goPosConn.execute(QStringLiteral("DELETE FROM PanGodsCs WHERE ") + slotKey("Pcg", "ChtNo"), {no});
    goPosConn.execute(QStringLiteral("DELETE FROM PanMoneyCs WHERE ") + slotKey("Pmo", "No"), {no});
}

// Drops the card digits: with m for kSaleWriteBegun, a commit of 2m + 11 gives 2m, and a missing
// intent (-1) gives 0.
int markerPart(int commit) { return commit < 0 ? 0 : commit - commit % kSaleWriteBegun; }

}  // namespace

namespace {

// The buffers a content is built in, given back afterwards: the slip, its lines and receipt, the
// write buffers and what a resume sets.
struct KeptSaleBuffers {
    // The copies are taken when the object is declared, so it has to stand before the first buffer
    // is touched. A buffer added here needs its line in the destructor too, or reading a content
    // would change it for good.
    TPanChitCs chit = PanChitCsBuf, chit3 = PanChitCsBuf3;
    std::remove_cvref_t<decltype(PanGodsCsBuf)> lines = PanGodsCsBuf;
    TPanMoneyCs receipt = PanMoneyCsBuf;
    TPanChit chitWr = PanChitWrBuf;
    TPanList listWr = PanListWrBuf;
    std::remove_cvref_t<decltype(PanCardWrBuf)> cardsWr = PanCardWrBuf;
    std::remove_cvref_t<decltype(PanGodsWrBuf)> linesWr = PanGodsWrBuf;
    TPanMoney receiptWr = PanMoneyWrBuf;
    int chitCount = PanChitCsCount, linesCount = PanGodsCsCount, receiptCount = PanMoneyCsCount;
    int mode = giCashMode, card1 = giCashCard1Done, card2 = giCashCard2Done, begun = giCashWriteBegun;
    QString heldDate = gsWdpDate;
    int heldNo = giWdpChtNo, heldPos = giWdpPosNo;
    KeptSaleBuffers() = default;
    // Not copyable, since the destructor of a copy would write the buffers a second time.
    KeptSaleBuffers(const KeptSaleBuffers&) = delete;
    KeptSaleBuffers& operator=(const KeptSaleBuffers&) = delete;
    ~KeptSaleBuffers()
    {
        PanChitCsBuf = chit;
        PanChitCsBuf3 = chit3;
        PanGodsCsBuf = lines;
        PanMoneyCsBuf = receipt;
        PanChitWrBuf = chitWr;
        PanListWrBuf = listWr;
        PanCardWrBuf = cardsWr;
        PanGodsWrBuf = linesWr;
        PanMoneyWrBuf = receiptWr;
        PanChitCsCount = chitCount;
        PanGodsCsCount = linesCount;
        PanMoneyCsCount = receiptCount;
        giCashMode = mode;
        giCashCard1Done = card1;
        giCashCard2Done = card2;
        giCashWriteBegun = begun;
        gsWdpDate = heldDate;
        giWdpChtNo = heldNo;
        giWdpPosNo = heldPos;
    }
};

// The rows the sale writer builds for the main database from the slip in PanChitCsBuf and its
// lines (cashReceipt: the header's receipt mark) and from each of the receipts; the buffers are
// the caller's to give back.
SaleContent contentOfSlip(int cashReceipt, const std::vector<TPanMoneyCs>& receipts)
{
    // The rows come first, because the receipts below take their chit number from PanChitWrBuf.
    SaleRows rows = FillSaleRowsWr(cashReceipt, true);
    for (const TPanMoneyCs& r : receipts) {
        // FillSaleReceiptWr takes no receipt argument, so each one is put into PanMoneyCsBuf in
        // turn and the result collected from PanMoneyWrBuf. The last receipt stays in the buffer,
        // one reason why the callers hold a KeptSaleBuffers.
        PanMoneyCsBuf = r;
        FillSaleReceiptWr(PanChitWrBuf.GoPctChtNo);
        rows.receipts.push_back(PanMoneyWrBuf);
    }
    return SaleContentOfRows(rows);
}

// The attempt's own receipt, when it has one.
std::vector<TPanMoneyCs> attemptReceipts()
{
    // An amount of 0 stands for no receipt, the same test StorePendingSale makes before it stores
    // one.
    if (PanMoneyCsBuf.GcPmoMoney.isZero())
        return {};
    return {PanMoneyCsBuf};
}

}  // namespace

SaleContent BufferSaleContent()
{
    const KeptSaleBuffers kept;
    const std::vector<TPanMoneyCs> receipts = attemptReceipts();
    return contentOfSlip(receipts.empty() ? 0 : 1, receipts);
}

std::optional<SaleContent> IntentSaleContent(int no)
{
    const KeptSaleBuffers kept;
    // Makes `no` the current intent for the resume. Both guards undo their part on any way out, so
    // the sale being paid finds its buffers and its intent number as they were.
    const IntentScope scope(no);
    if (ResumePendingSale() != 1)
        return std::nullopt;
    KeyResumedSlip();  // keyed as the payment keys it
    const std::vector<TPanMoneyCs> receipts = attemptReceipts();
    return contentOfSlip(receipts.empty() ? 0 : 1, receipts);
}

std::optional<SaleContent> IntentSaleContent(const SaleIdentity& identity)
{
    const std::optional<int> no = IntentNoOf(identity);
    return no ? IntentSaleContent(*no) : std::nullopt;
}

std::optional<SaleContent> JournalSaleContent(int year, int mon, int day, int chtNo)
{
    const KeptSaleBuffers kept;
    ClearPanChitCs();
    ReadPanChitCs(year, mon, day, chtNo);
    // Not one header, or more than one, gives no content.
    if (PanChitCsCount != 1)
        return std::nullopt;
    ClearPanGodsCs();
    ReadPanGodsCs(year, mon, day, chtNo);
    const TPanChitCs& h = PanChitCsBuf;
    std::vector<TPanMoneyCs> receipts;
    // Receipts are found by the sale they name (PmoChtDate, PmoChtNo), not by their own number,
    // and a sale may have several. A year other than 0 leaves out the receipts of intents.
    for (db::Recordset rs = goPosConn.query(
             QStringLiteral("SELECT %1 FROM PanMoneyCs WHERE PmoYear <> 0 AND PmoChtDate = ? AND PmoChtNo = ?")
                 .arg(db::selectList(db::columnsOf<TPanMoneyCs>())),
             {h.GsPctDate, chtNo});
         !rs.Eof(); rs.MoveNext())
        db::fillRecord(receipts.emplace_back(), rs);
    // The receipt mark as the writer and a later receipt leave it on the main database.
    return contentOfSlip(h.GoPctMoneyBillNo != 0 || h.GiPctSss8 != 0 ? 1 : 0, receipts);
}

// Three answers: none when this sale has no intent for that customer whose write began, false when
// PctCstPntUpCnt is 0 there, true otherwise. The descending order puts the intent under 0 ahead of
// parked ones.
std::optional<bool> IntentPeriodCharge(const SaleIdentity& identity, Currency customer)
{
    const QVariant v = goPosConn.scalar(
        QStringLiteral("SELECT PctCstPntUpCnt FROM PanChitCs WHERE PctYear = 0 AND PctMon = 0 AND PctDay = 0 AND "
                       "PctChtNo <= 0 AND PctWrtDate = ? AND PctWrtTime = ? AND PctCstKey = ? AND PctCommit >= ? "
                       "ORDER BY PctChtNo DESC"),
        {identity.date, identity.time, db::toDb(customer), kSaleWriteBegun});
    if (!v.isValid())
        return std::nullopt;
    return !db::fieldMoney(v).isZero();
}

// The year condition leaves out intents, which carry the same write date and time: an intent alone
// does not show that the sale reached the journal.
bool JournalHoldsSale(const SaleIdentity& identity)
{
    return db::fieldInt(goPosConn.scalar(QStringLiteral("SELECT COUNT(*) FROM PanChitCs WHERE PctWrtDate = ? AND "
                                                        "PctWrtTime = ? AND PctYear <> 0 AND PctPosNo = ?"),
                                         {identity.date, identity.time, giSetPosNo})) > 0;
}

// A sale can have an intent under 0 and parked ones besides; the furthest marker wins. Rows come
// from the highest number down and only a greater marker replaces the choice, so a tie goes to the
// number nearest 0: with m for kSaleWriteBegun, intents 0, -1 and -3 with markers m, 2m and 2m
// give -1.
std::optional<int> IntentNoOf(const SaleIdentity& identity)
{
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT PctChtNo, PctCommit FROM PanChitCs WHERE PctYear = 0 AND PctMon = 0 AND PctDay = 0 AND "
                       "PctChtNo <= 0 AND PctWrtDate = ? AND PctWrtTime = ? ORDER BY PctChtNo DESC"),
        {identity.date, identity.time});
    std::optional<int> best;
    // Starts below 0, because an intent whose write has not begun has marker 0 and must be found
    // as well.
    int bestMarker = -1;
    for (const QVariantList& r : rs.rows()) {
        const int marker = markerPart(db::fieldInt(r.value(1)));
        if (marker > bestMarker) {
            bestMarker = marker;
            best = db::fieldInt(r.value(0));
        }
    }
    return best;
}

namespace {

// A money column of the header of that sale's intent (IntentNoOf); none when it has none.
std::optional<Currency> intentHeaderMoney(const SaleIdentity& identity, const QString& column)
{
    const std::optional<int> no = IntentNoOf(identity);
    if (!no)
        return std::nullopt;
    // A column name cannot be bound as a parameter, so it is put into the text; the callers here
    // pass fixed literals.
    const QVariant v = goPosConn.scalar(QStringLiteral("SELECT %1 FROM PanChitCs WHERE PctYear = 0 AND PctMon = 0 "
                                                       "AND PctDay = 0 AND PctChtNo = ?")
                                            .arg(column),
                                        {*no});
    return v.isValid() ? std::optional<Currency>(db::fieldMoney(v)) : std::nullopt;
}

}  // namespace

std::optional<Currency> IntentCashier(const SaleIdentity& identity)
{
    return intentHeaderMoney(identity, QStringLiteral("PctPsnKey"));
}

std::optional<Currency> IntentCreditAmount(const SaleIdentity& identity)
{
    return intentHeaderMoney(identity, QStringLiteral("PctOisang"));
}

// 0 can mean that the sale has no intent or that its intent carries no number.
AttemptNo IntentAttemptNo(const SaleIdentity& identity)
{
    const std::optional<int> no = IntentNoOf(identity);
    return no ? readIntent(*no).attNo : 0;
}

bool IntentHoldsPayment(int no)
{
    const IntentRow row = readIntent(no);
    if (row.commit < 0)
        return false;
    // A remainder means an approved card slot, which settles the question; without one, a stored
    // receipt with an amount decides.
    if (row.commit % kSaleWriteBegun != 0)
        return true;
    return db::fieldInt(goPosConn.scalar(QStringLiteral("SELECT COUNT(*) FROM PanMoneyCs WHERE PmoMoney <> 0 AND ") +
                                             slotKey("Pmo", "No"),
                                         {no})) > 0;
}

void VoidIntent(int no)
{
    const IntentRow row = readIntent(no);
    if (row.commit < 0)
        return;
    // A paid attempt keeps its row and loses just the marker: with m for kSaleWriteBegun, m + 10
    // becomes 10. That puts it below m, where PaymentsToResume lists it.
    if (IntentHoldsPayment(no)) {
        goPosConn.execute(QStringLiteral("UPDATE PanChitCs SET PctCommit = ? WHERE ") + slotKey("Pct", "ChtNo"),
                          {row.commit % kSaleWriteBegun, no});
        qWarning().noquote() << QStringLiteral("the attempt written at %1 %2 never reached the main database; its "
                                               "approval waits to be resumed")
                                    .arg(row.identity.date, row.identity.time);
        return;
    }
    deleteIntentRow(no);
    qInfo().noquote() << QStringLiteral("the attempt written at %1 %2 never reached the main database: void")
                             .arg(row.identity.date, row.identity.time);
}

std::vector<int> PaymentsToResume()
{
    std::vector<int> out;
    // Intents whose write began are left out here, until VoidIntent takes their marker away. The
    // sale under 0 comes first, then the parked ones downward; those without an approval or
    // receipt are dropped in the loop.
    const db::Recordset rs = goPosConn.query(QStringLiteral("SELECT PctChtNo, PctCommit FROM PanChitCs WHERE PctYear = "
                                                            "0 AND PctMon = 0 AND PctDay = 0 AND PctChtNo <= 0 "
                                                            "AND PctCommit < ? ORDER BY PctChtNo DESC"),
                                             {kSaleWriteBegun});
    for (const QVariantList& r : rs.rows()) {
        const int no = db::fieldInt(r.value(0));
        if (IntentHoldsPayment(no))
            out.push_back(no);
    }
    return out;
}

bool MoveIntentToPending(int no)
{
    if (no == 0)
        return true;
    // An occupied slot 0 is never overwritten: the caller gets false and has to park or settle
    // that sale first. A `no` without rows still gives true, as the updates then change nothing.
    if (readIntent(0).commit >= 0)
        return false;
    renumberIntent(no, 0);
    return true;
}

bool SaleIdentity::operator==(const SaleIdentity& o) const { return date == o.date && time == o.time; }

SaleIdentity IdentityOf(const TPanChitCs& h) { return {h.GsPctWrtDate, h.GsPctWrtTime}; }

// Remembers the number it replaces, so scopes can nest: leaving a scope of -2 inside one of -1
// gives back -1. They have to end in reverse order, as block variables do.
IntentScope::IntentScope(int no) : saved_(intentNo) { intentNo = no; }
IntentScope::~IntentScope() { intentNo = saved_; }

int CurrentIntentNo() { return intentNo; }

// Removes the intent under 0 and the parked ones alike, since a leftover would still count in
// SaleIntentCommit and IntentNoOf.
void DeleteSaleIntents(const SaleIdentity& identity)
{
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT PctChtNo FROM PanChitCs WHERE PctYear = 0 AND PctMon = 0 AND PctDay = 0 AND "
                       "PctChtNo <= 0 AND PctWrtDate = ? AND PctWrtTime = ?"),
        {identity.date, identity.time});
    for (const QVariantList& r : rs.rows())
        deleteIntentRow(db::fieldInt(r.value(0)));
}

void ParkPendingSale()
{
    if (readIntent(0).commit < 0)
        return;
    // The new number is one below the lowest parked one, and gaps are not filled: with just -2
    // parked the sale becomes -3, with none parked -1.
    const int lowest = db::fieldInt(goPosConn.scalar(QStringLiteral(
        "SELECT MIN(PctChtNo) FROM PanChitCs WHERE PctYear = 0 AND PctMon = 0 AND PctDay = 0 AND PctChtNo < 0")));
    renumberIntent(0, std::min(lowest, 0) - 1);
}

int ParkSaleIntent(const SaleIdentity& identity)
{
    const IntentRow row = readIntent(0);
    // Acts on the sale under 0 only if it is this one and its write has begun. The answer 0 for
    // nothing parked cannot be mistaken for a parked number, as those are negative.
    if (row.commit < kSaleWriteBegun || !(row.identity == identity))
        return 0;
    ParkPendingSale();
    // The sale just parked received the lowest number, so the minimum read right afterwards is its
    // own.
    return db::fieldInt(goPosConn.scalar(QStringLiteral(
        "SELECT MIN(PctChtNo) FROM PanChitCs WHERE PctYear = 0 AND PctMon = 0 AND PctDay = 0 AND PctChtNo < 0")));
}

void ForgetParkedHeldSlip(int no)
{
    // These are the columns where StorePendingSale keeps the held slip's date, number and counter;
    // with 0 in them the sale counts as recalled from no held slip.
    goPosConn.execute(QStringLiteral("UPDATE PanChitCs SET PctSss1 = 0, PctSss2 = 0, PctSss4 = 0 WHERE ") +
                          slotKey("Pct", "ChtNo"),
                      {no});
}

std::optional<Currency> BegunSaleTotal(const SaleIdentity& identity)
{
    // Intents below kSaleWriteBegun do not count, so a sale that was attempted but never began its
    // write gives none, as an unknown one does.
    const QVariant v = goPosConn.scalar(
        QStringLiteral("SELECT PctHab FROM PanChitCs WHERE PctYear = 0 AND PctMon = 0 AND PctDay = 0 AND "
                       "PctChtNo <= 0 AND PctWrtDate = ? AND PctWrtTime = ? AND PctCommit >= ? ORDER BY PctChtNo DESC"),
        {identity.date, identity.time, kSaleWriteBegun});
    if (!v.isValid())
        return std::nullopt;
    return db::fieldMoney(v);
}

// Descending order is also the order of parking, because ParkPendingSale goes below the numbers in
// use.
std::vector<int> ParkedSales()
{
    std::vector<int> out;
    const db::Recordset rs = goPosConn.query(QStringLiteral(
        "SELECT PctChtNo FROM PanChitCs WHERE PctYear = 0 AND PctMon = 0 AND PctDay = 0 AND PctChtNo < 0 "
        "ORDER BY PctChtNo DESC"));
    for (const QVariantList& r : rs.rows())
        out.push_back(db::fieldInt(r.value(0)));
    return out;
}

int SaleIntentCommit(const SaleIdentity& identity)
{
    // The sale may have an intent under the current key and parked ones: the furthest marker
    // and every card slot approved in any of them.
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT PctCommit FROM PanChitCs WHERE PctYear = 0 AND PctMon = 0 AND PctDay = 0 AND "
                       "PctChtNo <= 0 AND PctWrtDate = ? AND PctWrtTime = ?"),
        {identity.date, identity.time});
    // Marker and card slots are merged separately: with m for kSaleWriteBegun, intents of m + 10
    // and 2m + 1 give 2m + 11. The marker stays -1 only when there was no row, which keeps "no
    // intent" apart from an intent of 0.
    int marker = -1, card1 = 0, card2 = 0;
    for (const QVariantList& r : rs.rows()) {
        const int commit = db::fieldInt(r.value(0));
        marker = std::max(marker, markerPart(commit));
        card1 |= commit % kSaleWriteBegun / 10 == 1 ? 1 : 0;
        card2 |= commit % 10 == 1 ? 1 : 0;
    }
    return marker < 0 ? -1 : marker + card1 * 10 + card2;
}

SaleIdentity IntentIdentityOfCopy(int mode, const QString& copyDate, int copyNo)
{
    // Searches the columns StorePendingSale fills: the cash mode in PctJunsong, the copied slip's
    // number in PctOnLineChk and its date as a number in PctSss9. The two have to change together.
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT PctWrtDate, PctWrtTime FROM PanChitCs WHERE PctYear = 0 AND PctMon = 0 AND PctDay = 0 "
                       "AND PctChtNo <= 0 AND PctJunsong = ? AND PctOnLineChk = ? AND PctSss9 = ? AND PctCommit >= ? "
                       "ORDER BY PctChtNo DESC"),
        {mode, copyNo, StrToLng(copyDate), kSaleWriteBegun});
    if (rs.Eof())
        return {};
    const QVariantList& r = rs.rows().front();
    return {db::fieldText(r.value(0)), db::fieldText(r.value(1))};
}

SlipCondition NoPaymentOntoSlipUnderWay(const QString& row)
{
    constexpr int kCreditSlipPaymentMode = -2;  // giCashMode of a payment onto a credit slip
    // `row` is the name under which the caller's statement knows the slip's row. The slip's date
    // is rebuilt as a number to compare with PctSss9: year 2030, month 4 and day 7 give 20300000 +
    // 400 + 7 = 20300407. PctCommit is not asked, so an intent counts before its write begins too.
    return {QStringLiteral("NOT EXISTS (SELECT 1 FROM PanChitCs I WHERE I.PctYear = 0 AND I.PctMon = 0 AND "
                           "I.PctDay = 0 AND I.PctChtNo <= 0 AND I.PctJunsong = ? AND "
                           "I.PctOnLineChk = %1.PctChtNo AND "
                           "I.PctSss9 = %1.PctYear * 10000 + %1.PctMon * 100 + %1.PctDay)")
                .arg(row),
            {kCreditSlipPaymentMode}};
}

void StorePendingSale(int commit, bool withReceipt)
{
    const SaleIdentity identity = IdentityOf(PanChitCsBuf);
    // Read before the row is replaced below: it decides which marker and attempt number carry
    // over, and whether another sale has to be moved out of the way.
    const IntentRow before = readIntent(intentNo);
    AttemptNo attNo = PanChitCsBuf.GlPctNo;
    if (before.commit >= 0) {
        // The marker is the further of the two, but the card digits are the new call's: with m for
        // kSaleWriteBegun, a stored m + 10 stored again with 11 becomes m + 11.
        if (before.identity == identity) {
            // The same sale again: a write once begun stays begun (and unknown stays unknown), and
            // an attempt that may be on the main database keeps its number.
            commit = std::max(markerPart(commit), markerPart(before.commit)) + commit % kSaleWriteBegun;
            if (markerPart(before.commit) >= kSaleOutcomeUnknown)
                attNo = before.attNo;
        } else if (intentNo == 0 && (before.commit >= kSaleWriteBegun || IntentHoldsPayment(0))) {
            // Another sale whose write began, or that holds an approval or a receipt: it keeps its
            // intent, parked until it is settled or resumed.
            ParkPendingSale();
        }
    }
    // A return keeps the identity of the sale it returns with it (its record), also when stored again.
    if (giCashMode == -1)
        KeepReturnedSaleOfRecord(PanChitCsBuf, PanChitCsBuf3);
    // The intent is replaced whole: header, lines and receipt. After parking, the number is
    // already free and nothing is deleted; another sale under 0 that neither began its write nor
    // holds a payment is dropped here.
    deleteIntentRow(intentNo);
    if (withReceipt && !PanMoneyCsBuf.GcPmoMoney.isZero()) {
        // Rekeyed on a copy, so PanMoneyCsBuf keeps the key it has.
        TPanMoneyCs m = PanMoneyCsBuf;
        m.GiPmoYear = 0;
        m.GiPmoMon = 0;
        m.GiPmoDay = 0;
        m.GsPmoDate = kZeroDate;
        m.GoPmoNo = intentNo;
        db::insertRecord(goPosConn, QStringLiteral("PanMoneyCs"), m);
    }
    // The slip as the payment needs it back. Changes made to the header before this line outlast
    // the function, later ones are undone by Restore.
    PanChitCsBuf2 = PanChitCsBuf;
    TPanChitCs& h = PanChitCsBuf;
    h.GiPctYear = 0;
    h.GiPctMon = 0;
    h.GiPctDay = 0;
    h.GsPctDate = kZeroDate;
    h.GoPctChtNo = intentNo;
    h.GlPctNo = attNo;
    // The mode and the number and date from PanChitCsBuf3 are what IntentIdentityOfCopy and
    // NoPaymentOntoSlipUnderWay search by.
    h.GiPctJunsong = giCashMode;
    h.GiPctOnLineChk = PanChitCsBuf3.GoPctChtNo;
    // The slip copy's date in a column of its own: the write date stays the sale's identity.
    h.GiPctSss9 = StrToLng(PanChitCsBuf3.GsPctDate);
    h.GiPctCommit = commit;
    h.GiPctSss3 = 1;  // never counted by a closing
    // The held slip the sale was recalled from, closed once the sale is written (also after a
    // restart): date YYYYMMDD, number and the counter that parked it.
    const bool recalled = giCashMode == 0 && !gsWdpDate.isEmpty() && giWdpChtNo != 0;
    // Set to 0 explicitly when nothing was recalled, so values the slip already had in these
    // columns are not taken for a held slip.
    h.GiPctSss1 = recalled ? StrToLng(gsWdpDate) : 0;
    h.GiPctSss2 = recalled ? giWdpChtNo : 0;
    h.GiPctSss4 = recalled ? giWdpPosNo : 0;
    // Comes after the assignments above, so none of them overwrites what it puts into the header.
    if (giCashMode == -1)
        PutReturnedSaleInIntent(h);
    KeyLinesToHeader(h);
    // Gives the buffers their own key back on the way out, also when an insert throws; without it
    // the payment would go on with a slip keyed to year 0.
    struct Restore {
        ~Restore()
        {
            PanChitCsBuf = PanChitCsBuf2;
            KeyLinesToHeader(PanChitCsBuf);
        }
    } restore;
    InsertPanChitCs(1);
    InsertPanGodsCs(1);
}

void SavePendingSale(int flag, int card1Approved, int card2Approved)
{
    db::fault::Phase phase(QStringLiteral("pending-save"));
    // Storing deletes the old intent and inserts the new one; in one transaction, a failure in
    // between leaves the old one in place.
    db::Transaction pos(goPosConn);
    if (flag == 1) {
        // Card 1 alone gives 10, card 2 alone 1, both 11. No marker is passed, so one already
        // stored for the same sale is kept by StorePendingSale.
        StorePendingSale(card1Approved * 10 + card2Approved, true);
    } else {
        // The sale is written: its intent goes, never another sale's whose write began or that
        // holds an approval or a receipt.
        const IntentRow row = readIntent(intentNo);
        if (row.commit >= 0 && (row.identity == IdentityOf(PanChitCsBuf) ||
                                (row.commit < kSaleWriteBegun && !IntentHoldsPayment(intentNo))))
            deleteIntentRow(intentNo);
    }
    pos.commit();
}

int PendingSaleCommit() { return readIntent(intentNo).commit; }

// Braces separate the fields and records of a snapshot, so one inside a name would split the text
// in the wrong place. "A{1}" is kept as "A[1]" and is not turned back on reading.
QString BraceToBracket(const QString& text)
{
    QString t = text;
    t.replace(u'{', u'[');
    t.replace(u'}', u']');
    return t;
}

// Header and display fields form the first record, and each line with a goods key follows as a
// record opened by "{": a header a, b with two lines c, d reads "a}b{c}d{c}d".
QString PanChitToText()
{
    QString text;
    bool first = true;
    appendFields(text, PanChitCsBuf, TPanChitCs::fields(), first);
    appendFields(text, PanChitCsBuf, TPanChitCs::displayFields(), first);
    for (const TPanGodsCs& g : PanGodsCsBuf) {
        if (g.GcPcgGdsKey.isZero())
            continue;
        text += u'{';
        bool lineFirst = true;
        appendFields(text, g, TPanGodsCs::fields(), lineFirst);
    }
    return text;
}

bool SnapshotToPanChit(const QString& text)
{
    // A text without "{" has no line record and is refused before a buffer is touched.
    const QStringList records = text.split(u'{');
    if (records.size() < 2)
        return false;
    const QStringList head = records.at(0).split(u'}');
    const qsizetype at = takeFields(PanChitCsBuf, TPanChitCs::fields(), head, 0);
    takeFields(PanChitCsBuf, TPanChitCs::displayFields(), head, at);
    // Record 0 is the header, so record k becomes line k, and records beyond kSlipLines are
    // ignored. Lines after the last record keep what they had, which is why SnapshotToPanSlip
    // clears the buffers first.
    const qsizetype lines = std::min<qsizetype>(records.size() - 1, kSlipLines);
    for (qsizetype k = 1; k <= lines; ++k)
        takeFields(PanGodsCsBuf[static_cast<int>(k)], TPanGodsCs::fields(), records.at(k).split(u'}'), 0);
    return true;
}

namespace {

// The snapshot keeps the slip as it was completed; this counter's journal knows whether it was
// returned since: a return slip that points at it, or the sale's own row (its write date and
// time, counter and total) marked as returned.
bool returnedInJournal(const TPanChitCs& h)
{
    // A journal that cannot be read is logged and answered with false, so the search goes on with
    // the slip counted as not returned.
    try {
        // A return slip of this counter that points at the slip (whichever counter sold it).
        if (db::fieldInt(goPosConn.scalar(
                QStringLiteral("SELECT COUNT(*) FROM PanChitCs WHERE PctSss6 = ? AND PctSss7 = ? AND PctHab < 0 AND "
                               "PctYear <> 0"),
                {h.GoPctChtNo, StrToLng(h.GsPctDate)})) > 0)
            return true;
        // Without a write time the sale's own row cannot be recognised, so the check ends with the
        // return slips.
        if (h.GsPctWrtTime.isEmpty())
            return false;
        return db::fieldInt(goPosConn.scalar(
                   QStringLiteral("SELECT COUNT(*) FROM PanChitCs WHERE PctWrtDate = ? AND PctWrtTime = ? AND "
                                  "PctPosNo = ? AND PctHab = ? AND PctYear <> 0 AND PctSss6 <> 0"),
                   {h.GsPctWrtDate, h.GsPctWrtTime, h.GiPctPosNo, db::toDb(h.GcPctHab)})) > 0;
    } catch (const std::exception&) {
        platform::logCaughtError("looking for a return of a slip in the journal");
        return false;
    }
}

}  // namespace

std::vector<QString> PanSlipSnapshotTexts(int year, int mon, int day, int chtNo)
{
    // The log has one table per month, named through MonthTableSuffix. The order by time and
    // sequence puts the latest snapshot last, which LoadPanSlipSnapshot relies on; blank texts are
    // dropped, so the last one has content. Errors go up to the caller.
    const db::Recordset rs = goMainConn.query(
        QStringLiteral("SELECT PlgText3 FROM PosLogs%1 WHERE PlgYear = ? AND PlgMon = ? AND PlgDay = ? AND "
                       "PlgChtNo = ? AND PlgSel = 9 AND PlgNo = 0 ORDER BY PlgTime, PlgSeq")
            .arg(MonthTableSuffix(0, year, mon)),
        {year, mon, day, chtNo});
    std::vector<QString> texts;
    for (const QVariantList& row : rs.rows())
        if (QString text = db::fieldText(row.value(0)).trimmed(); !text.isEmpty())
            texts.push_back(std::move(text));
    return texts;
}

bool SnapshotToPanSlip(const QString& text)
{
    ClearPanChitCs();
    ClearPanGodsCs();
    // Set before parsing, so a refused text leaves cleared buffers and counts of 0.
    PanChitCsCount = 0;
    PanGodsCsCount = 0;
    if (!SnapshotToPanChit(text))
        return false;
    int count = 0;
    for (const TPanGodsCs& g : PanGodsCsBuf)
        count += g.GcPcgGdsKey.isZero() ? 0 : 1;
    // PanChitCsCount stays 0 even on success: whether the slip counts as found is for the caller
    // to decide after the filter.
    PanGodsCsCount = count;
    return true;
}

// Judges the slip in PanChitCsBuf, so it has to be loaded first. Filters other than All are
// treated alike: no negative total and no return. The journal is queried last, once the slip's own
// fields have passed.
bool SnapshotSlipPasses(PanChitCsFilter filter)
{
    return filter == PanChitCsFilter::All ||
           (PanChitCsBuf.GcPctHab >= Currency(0) && PanChitCsBuf.GiPctSss6 == 0 && !returnedInJournal(PanChitCsBuf));
}

void LoadPanSlipSnapshot(int year, int mon, int day, int chtNo, PanChitCsFilter filter)
{
    // Not found until proven otherwise: each early return below leaves this 0, also when the main
    // database fails.
    PanChitCsCount = 0;
    QString text;
    try {
        const std::vector<QString> texts = PanSlipSnapshotTexts(year, mon, day, chtNo);
        if (!texts.empty())
            text = texts.back();
    } catch (const std::exception&) {
        platform::logCaughtError("reading a sale snapshot from the event log");
        return;
    }
    if (text.isEmpty() || !SnapshotToPanSlip(text))
        return;
    // An excluded slip stays in the buffers with a count of 0, so callers have to go by the count
    // and not by the buffers.
    if (SnapshotSlipPasses(filter))
        PanChitCsCount = 1;
}
