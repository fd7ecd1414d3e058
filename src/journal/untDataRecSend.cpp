// Data exchange: sending the rows queued while offline, receiving the master tables, and the
// steps of one data exchange run.

#include "journal/untDataRecSend.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untKscCode.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untAttempt.h"
#include "journal/untAttemptQueue.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "journal/untReturnJournal.h"
#include "journal/untSaleContent.h"
#include "platform/CaughtError.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Record.h"
#include "platform/db/Recordset.h"
#include "records/untChtType.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

void progress()
{
    if (gfnRecSendProgress)
        gfnRecSendProgress();
}

void setTable(const QString& table)
{
    gsRecSendTable = table;
    progress();
}

// ---------------------------------------------------------------- fields by column name

template <class R>
const db::FieldSpec<R>& fieldOf(const QString& column)
{
    for (const auto& f : R::fields())
        if (f.column.qname().compare(column, Qt::CaseInsensitive) == 0)
            return f;
    throw std::logic_error("no such field: " + column.toStdString());
}

template <class R>
QVariant valueOf(const R& r, const QString& column)
{
    return std::visit(
        [&r](auto m) -> QVariant {
            using T = std::remove_cvref_t<decltype(r.*m)>;
            if constexpr (std::is_same_v<T, Currency>)
                return db::toDb(r.*m);
            else
                return QVariant(r.*m);
        },
        fieldOf<R>(column).member);
}

template <class R>
int& intOf(R& r, const QString& column)
{
    return r.*std::get<int R::*>(fieldOf<R>(column).member);
}

template <class R>
int intValue(const R& r, const QString& column)
{
    return r.*std::get<int R::*>(fieldOf<R>(column).member);
}

QString whereOf(const QStringList& columns)
{
    return QStringLiteral(" WHERE ") + columns.join(QStringLiteral(" = ? AND ")) + QStringLiteral(" = ?");
}

// Whether the main database has PanAttempt (made by the send where it may; looked at once per
// send). Without it the queued attempts wait, and the journal's sales are found on main by their
// identity alone.
bool attemptsOnMainTable = false;

// What the send found that the cashier must be told.
QStringList noticesTold;
// The event rows the sends raised before the work date was known, for the event log to write.
std::vector<TPosLogs> eventRowsRaised;

// ---------------------------------------------------------------- the queued tables

// One table of rows queued on the POS database and how it is sent.
template <class R>
struct Queue {
    QString table;
    QString flag;             // the sent flag: 0 queued, kInFlight in flight
    QString marker;           // the spare column that holds the main database's number in flight
    QString number;           // the column the main database numbers afresh
    QString queued;           // the rest of the filter beside the flag
    QString order;            // the order of sending
    QStringList key;          // the row's key (delete on the POS database, look-up on the main one)
    QStringList identity;     // columns that tell the row from another under the same key
    QStringList ownIdentity;  // columns that find the row on main under any number (empty: none)
    // Empty, or a spare column in which the copy on main keeps the row's number in the queue: with
    // ownIdentity, the row is found there under any number (a row that has no identity of its own
    // beside its number, which the main database gives afresh).
    QString ownNumber;
    std::function<bool(const R&)> hasOwnIdentity;  // the rows ownIdentity tells apart (empty: every row)
    // Before ownIdentity: the number of the row on main found by an identity of its own, or none.
    std::function<std::optional<int>(const R&)> findOnMain;
    int sentFlag = 0;                  // the flag of the copy on the main database
    QStringList cleared;               // further POS-only columns that the copy carries as 0
    R* rd = nullptr;                   // read buffer
    R* wr = nullptr;                   // write buffer
    std::function<void()> load;        // after *rd is filled: its dependants
    std::function<void()> insertMain;  // inserts *wr (and dependants) on main
    std::function<void()> beginMain;   // when a batch's main transaction opens (empty: nothing)
    // The row found on main under its own identity (number `there`) holds what the queued one
    // holds (empty: always); a row that does not is a fault: logged and left queued.
    std::function<bool(const R& row, int there)> sameOnMain;
    // Empty, or for a row in flight that its own identity does not find under its recorded number
    // `there`: whether the main database holds it there all the same (a later action of it moved
    // its identity since).
    std::function<bool(const R& row, int there)> movedOnMain;
    std::function<void()> finishMain;  // after a batch's inserts, before its commits (empty: nothing)
    std::function<void(const R& row, int landed)> dropLocal;  // the row's rows on POS are removed
};

template <class R>
std::vector<R> readRows(const Queue<R>& q, int flag)
{
    static const QString columns = db::selectList(db::columnsOf<R>());
    const QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + q.table +
                        QStringLiteral(" WHERE ") + q.queued + QStringLiteral(" AND ") + q.flag +
                        QStringLiteral(" = ? ORDER BY ") + q.order;
    db::Recordset rs = goPosConn.query(sql, {flag});
    std::vector<R> rows;
    rows.reserve(static_cast<std::size_t>(rs.RecordCount()));
    const auto map = db::mapColumns<R>(rs);
    for (; !rs.Eof(); rs.MoveNext()) {
        R r{};
        db::fillRecord(r, rs, map);
        rows.push_back(std::move(r));
    }
    return rows;
}

template <class R>
QVariantList keyValues(const Queue<R>& q, const R& row)
{
    QVariantList values;
    for (const QString& c : q.key)
        values.push_back(valueOf(row, c));
    return values;
}

template <class R>
void deleteByKey(const Queue<R>& q, const R& row)
{
    goPosConn.execute(QStringLiteral("DELETE FROM ") + q.table + whereOf(q.key), keyValues(q, row));
}

// Sets the flag (and the marker) of the POS row with row's key whose flag is `from`; throws
// when no row changed (the row is not as it was read).
template <class R>
void setFlag(const Queue<R>& q, const R& row, int from, int to, int marker)
{
    QVariantList values{to, marker};
    values += keyValues(q, row);
    values.push_back(from);
    const int n = goPosConn.execute(QStringLiteral("UPDATE ") + q.table + QStringLiteral(" SET ") + q.flag +
                                        QStringLiteral(" = ?, ") + q.marker + QStringLiteral(" = ?") + whereOf(q.key) +
                                        QStringLiteral(" AND ") + q.flag + QStringLiteral(" = ?"),
                                    values);
    if (n != 1)
        throw db::DbError(QStringLiteral("%1: the queued row changed while it was sent").arg(q.table));
}

// True when the main database holds the row under the number `landed`.
template <class R>
bool onMain(const Queue<R>& q, const R& row, int landed)
{
    R probe = row;
    intOf(probe, q.number) = landed;
    const int year = intOf(probe, q.key[0]);
    const int mon = intOf(probe, q.key[1]);
    QVariantList values = keyValues(q, probe);
    QStringList columns = q.key;
    for (const QString& c : q.identity) {
        columns.push_back(c);
        values.push_back(valueOf(probe, c));
    }
    const QString sql =
        QStringLiteral("SELECT COUNT(*) FROM ") + q.table + MainTableSuffix(q.table, year, mon) + whereOf(columns);
    return db::fieldInt(goMainConn.scalar(sql, values)) > 0;
}

// The number under which the main database holds a row of the table with the row's own identity
// (a queued row that reached it by another road: a write whose outcome the counter never saw),
// or none.
template <class R>
std::optional<int> heldOnMain(const Queue<R>& q, const R& row)
{
    if (q.findOnMain)
        if (const std::optional<int> there = q.findOnMain(row))
            return there;
    if (q.ownIdentity.isEmpty() || (q.hasOwnIdentity && !q.hasOwnIdentity(row)))
        return std::nullopt;
    QStringList columns = q.ownIdentity;
    QVariantList values;
    for (const QString& c : q.ownIdentity)
        values.push_back(valueOf(row, c));
    if (!q.ownNumber.isEmpty()) {
        columns.push_back(q.ownNumber);
        values.push_back(intValue(row, q.number));
    }
    const QString suffix = MainTableSuffix(q.table, intValue(row, q.key[0]), intValue(row, q.key[1]));
    const QString sql =
        QStringLiteral("SELECT ") + q.number + QStringLiteral(" FROM ") + q.table + suffix + whereOf(columns);
    const QVariant v = goMainConn.scalar(sql, values);
    if (!v.isValid())
        return std::nullopt;
    return db::fieldInt(v);
}

// The row as the cashier reads it: its day and number on the POS database ("2024-03-15 7").
template <class R>
QString queuedRowName(const Queue<R>& q, const R& row)
{
    return QStringLiteral("%1-%2-%3 %4")
        .arg(intValue(row, q.key[0]))
        .arg(intValue(row, q.key[1]), 2, 10, QChar(u'0'))
        .arg(intValue(row, q.key[2]), 2, 10, QChar(u'0'))
        .arg(intValue(row, q.number));
}

template <class R>
void copyForMain(const Queue<R>& q)
{
    *q.wr = *q.rd;
    intOf(*q.wr, q.flag) = q.sentFlag;
    intOf(*q.wr, q.marker) = 0;
    for (const QString& c : q.cleared)
        intOf(*q.wr, c) = 0;
    if (!q.ownNumber.isEmpty())
        intOf(*q.wr, q.ownNumber) = intValue(*q.rd, q.number);
}

// Rows left in flight by an earlier send: each one on the main database already (looked up under
// its recorded number by its own identity) only has its local removal redone; the others are
// queued again. One POS transaction for all of them.
template <class R>
void settleInFlight(const Queue<R>& q)
{
    const std::vector<R> rows = readRows(q, kInFlight);
    if (rows.empty())
        return;
    std::vector<bool> there;
    there.reserve(rows.size());
    for (const R& row : rows) {
        const int marker = intValue(row, q.marker);
        there.push_back(onMain(q, row, marker) || (q.movedOnMain && q.movedOnMain(row, marker)));
    }
    db::Transaction posTx(goPosConn);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (there[i])
            q.dropLocal(rows[i], intValue(rows[i], q.marker));
        else
            setFlag(q, rows[i], kInFlight, 0, 0);
    }
    posTx.commit();
}

// The removal of the rows sent last from the POS database. It runs in the POS transaction that
// marks the next batch in flight, so that a batch costs one commit on each side; the end of a
// table (or a failure) runs it in a transaction of its own. A removal that never runs leaves its
// rows in flight, and the next send finds them on the main database and removes them then.
std::function<void()> pendingDrop;

void flushPendingDrop()
{
    if (pendingDrop) {
        db::Transaction posTx(goPosConn);
        pendingDrop();
        pendingDrop = nullptr;
        posTx.commit();
    }
}

// One row of a batch: the row as queued and the number it has on the main database; `held`: the
// main database held it already (only its local removal is due).
template <class R>
struct Sent {
    R row;
    int landed = 0;
    bool held = false;
};

// Puts the rows of a batch whose main commit plainly failed back in the queue (best effort: a
// row left in flight is settled by the next send).
template <class R>
void requeue(const Queue<R>& q, const std::vector<Sent<R>>& batch)
{
    try {
        db::Transaction posTx(goPosConn);
        for (const Sent<R>& s : batch)
            if (!s.held)
                setFlag(q, s.row, kInFlight, 0, 0);
        posTx.commit();
    } catch (const std::exception&) {
        platform::logCaughtError("queueing rows again after their send failed");
    }
}

// Sends rows[first], rows[first + 1], ... in one main and one POS transaction: at most `limit`
// rows, and past gSendBatch.sureRows no more once the main transaction has been open for
// gSendBatch.millis. `reached` counts the rows looked at so far (those sent and those left
// queued), also when a step fails: the next batch starts after them. Each row is settled as if it were sent
// alone: the POS transaction that commits before the main one marks every row inserted in flight
// with its own number on main, so that after any stop each row is found on main, or not, by its
// own identity.
template <class R>
void sendBatch(const Queue<R>& q, const std::vector<R>& rows, std::size_t first, std::size_t limit,
               std::size_t& reached)
{
    reached = 0;
    std::vector<Sent<R>> batch;
    std::optional<db::Transaction> mainTx;
    QElapsedTimer open;
    for (std::size_t i = first; i < rows.size() && batch.size() < limit; ++i) {
        if (mainTx && batch.size() >= static_cast<std::size_t>(std::max(1, gSendBatch.sureRows)) &&
            open.elapsed() >= gSendBatch.millis)
            break;
        const R& row = rows[i];
        reached = i - first + 1;
        // Queued by an older version (no attempt): looked up by its own identity and content.
        if (const std::optional<int> there = heldOnMain(q, row)) {
            if (q.sameOnMain && !q.sameOnMain(row, *there)) {
                qWarning().noquote() << QStringLiteral("%1: the queued row %2 is on the main database as %3 with "
                                                       "another content; left queued")
                                            .arg(q.table, queuedRowName(q, row))
                                            .arg(*there);
                noticesTold.push_back(QueuedAttemptDiffersText.arg(queuedRowName(q, row)));
                continue;
            }
            // Already there (a write whose outcome the counter never saw): only the queued row
            // goes, taking the number the main database holds.
            batch.push_back({row, *there, true});
            continue;
        }
        *q.rd = row;
        if (q.load)
            q.load();
        if (!mainTx) {
            mainTx.emplace(goMainConn);
            open.start();
            if (q.beginMain)
                q.beginMain();
        }
        copyForMain(q);
        q.insertMain();
        batch.push_back({row, intOf(*q.wr, q.number), false});
    }
    if (mainTx && q.finishMain)
        q.finishMain();
    {
        db::Transaction posTx(goPosConn);
        if (pendingDrop)
            pendingDrop();
        for (const Sent<R>& s : batch) {
            if (s.held)
                q.dropLocal(s.row, s.landed);
            else
                setFlag(q, s.row, 0, kInFlight, s.landed);
        }
        std::function<void()> dropped = std::move(pendingDrop);
        pendingDrop = nullptr;
        try {
            posTx.commit();
        } catch (const db::DbError& e) {
            // Rolled back: the removals are still due. After an unknown outcome they may be
            // done; left undone, their rows stay in flight for the next send to settle.
            if (!e.isUnknownOutcome())
                pendingDrop = std::move(dropped);
            throw;
        }
    }
    if (mainTx) {
        try {
            mainTx->commit();
        } catch (const db::DbError& e) {
            // Not on the main database: queued again at once. An unknown outcome stays in
            // flight and is settled by the next send, once the server answers.
            if (!e.isUnknownOutcome())
                requeue(q, batch);
            throw;
        }
    }
    pendingDrop = [q, batch = std::move(batch)] {
        for (const Sent<R>& s : batch)
            if (!s.held)
                q.dropLocal(s.row, s.landed);
    };
}

bool unknownOutcome(const std::exception& e)
{
    const auto* dbError = dynamic_cast<const db::DbError*>(&e);
    return dbError && dbError->isUnknownOutcome();
}

template <class R>
void sendTable(const Queue<R>& q)
{
    settleInFlight(q);
    const std::vector<R> rows = readRows(q, 0);
    if (rows.empty())
        return;
    setTable(q.table);
    try {
        const auto limit = static_cast<std::size_t>(std::max(1, gSendBatch.rows));
        std::size_t reached = 0;
        for (std::size_t next = 0; next < rows.size();) {
            try {
                sendBatch(q, rows, next, limit, reached);
                next += reached;
            } catch (const std::exception& e) {
                // A failing batch is sent again one row at a time: the rows before a row that
                // fails alone are sent, and that row ends the send as it always did. A commit of
                // unknown outcome leaves the batch in flight for the next send.
                if (limit == 1 || reached <= 1 || unknownOutcome(e))
                    throw;
                platform::logCaughtError("sending a batch of queued rows; sending it row by row");
                for (const std::size_t end = next + reached; next < end; next += reached)
                    sendBatch(q, rows, next, 1, reached);
            }
        }
    } catch (...) {
        try {
            flushPendingDrop();
        } catch (const std::exception&) {
            platform::logCaughtError("removing sent rows from the POS database");
        }
        throw;
    }
    // Before the next table reads its rows (a sale's removal renumbers its cash receipts).
    flushPendingDrop();
}

// ---------------------------------------------------------------- the five tables

// The sales of the batch being sent that name a customer, as inserted on the main database.
std::vector<std::pair<TPanChit, TPanList>> customerSales;

void loadSale()
{
    TPanChit& h = PanChitRdBuf;
    ClearPanGodsRd();
    ReadPanGods(1, h.GiPctYear, h.GiPctMon, h.GiPctDay, h.GoPctChtNo);
    for (TPanGods& g : PanGodsRdBuf)
        if (!g.GcPcgGdsKey.isZero())
            g.GiPcgJunsong = 1;
    ClearPanListRd();
    ReadPanList(1, h.GiPctYear, h.GiPctMon, h.GiPctDay, h.GoPctChtNo);
    ClearPanCardRd();
    ReadPanCard(1, h.GiPctYear, h.GiPctMon, h.GiPctDay, h.GoPctChtNo);
}

// ---------------------------------------------------------------- the journal of returns

// Whether the main database has the journal of returns (looked at once per send). Without it the
// returns go and their rows of the journal stay on the POS database for a later send.
bool returnJournalOnMain = false;

const QString kPanBackColumns = QStringLiteral(
    "PbkPosNo, PbkWrtDate, PbkWrtTime, PbkDate, PbkChtNo, PbkRtnPosNo, PbkRtnWrtDate, PbkRtnWrtTime, PbkRtnDate");

QString returnKey(const QVariant& posNo, const QVariant& date, const QVariant& time)
{
    return db::fieldText(posNo).trimmed() + u' ' + db::fieldText(date).trimmed() + u' ' + db::fieldText(time).trimmed();
}

// A row of the POS database's journal of returns (kPanBackColumns) whose sale the main database
// holds as returned by another return: the sale was refunded twice. The second refund happened
// and is sent; the event log keeps both returns. Returns what the cashier is told at the end of
// the exchange, and the event row.
struct DoubleReturn {
    QString told;
    TPosLogs row;
};
DoubleReturn doubleReturnOf(const QVariantList& ours, const QVariantList& theirs)
{
    const QVariant hab = goPosConn.scalar(
        QStringLiteral("SELECT PctHab FROM PanChitCs WHERE PctPosNo = ? AND PctWrtDate = ? AND PctWrtTime = ? AND "
                       "PctYear <> 0"),
        {ours.value(5), ours.value(6), ours.value(7)});
    const Currency amount = hab.isValid() ? -db::fieldMoney(hab) : Currency();
    const QString saleDate = db::fieldText(ours.value(3)).trimmed();
    const int saleNo = db::fieldInt(ours.value(4));
    const auto who = [](const QVariantList& r, int at) {
        return db::fieldText(r.value(at)).trimmed() + QStringLiteral("번 ") + db::fieldText(r.value(at + 1)).trimmed() +
               u' ' + db::fieldText(r.value(at + 2)).trimmed();
    };
    DoubleReturn d;
    TPosLogs& r = d.row;
    db::clearRecord(r);
    r.GiPlgYear = giWorkYear;
    r.GiPlgMon = giWorkMon;
    r.GiPlgDay = giWorkDay;
    r.GsPlgDate = YmdToStr8(giWorkYear, giWorkMon, giWorkDay);
    r.GoPlgChtNo = saleNo;
    r.GsPlgTime = gsWorkTime;
    r.GiPlgPosNo = giSetPosNo;
    r.GiPlgSel = kDoubleReturnLogCode;
    r.GsPlgText2 = QStringLiteral("이중반품");
    r.GsPlgText1 = QStringLiteral("판매:") + who(ours, 0) + QStringLiteral(",반품1:") + who(theirs, 5) +
                   QStringLiteral(",반품2:") + who(ours, 5) + QStringLiteral(",금액:") + amount.toString();
    r.GsPlgSetDate = saleDate;
    r.GiPlgSss1 = 1;
    d.told =
        QStringLiteral("* 다른 계산대에서 반품된 판매를 다시 반품했습니다 (전표 %1 %2, 반품금액 %3원) : 관리자에게 "
                       "확인하세요 !")
            .arg(Date8To10(saleDate))
            .arg(saleNo)
            .arg(CurToMoneyStr(0, amount).trimmed());
    return d;
}

// The main database's row of the journal of returns for the sale of `row` (kPanBackColumns), if any.
std::optional<QVariantList> returnLinkOnMain(const QVariantList& row)
{
    const db::Recordset held =
        goMainConn.query(QStringLiteral("SELECT ") + kPanBackColumns +
                             QStringLiteral(" FROM PanBack WHERE PbkPosNo = ? AND PbkWrtDate = ? AND PbkWrtTime = ?"),
                         {row.value(0), row.value(1), row.value(2)});
    if (held.rows().empty())
        return std::nullopt;
    return held.rows().front();
}

void insertReturnLink(const QVariantList& row)
{
    goMainConn.execute(QStringLiteral("INSERT INTO PanBack (") + kPanBackColumns +
                           QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       row);
}

// The rows of the shop's journal of returns that a queued return wrote go with it, in its main
// transaction. A sale the main database holds as returned already keeps that row (the return
// itself stands, as every return written offline does): the row stays on the POS database, and
// sendLeftReturnLinks tells the double refund once the return is sent. Without the table on the
// main database the rows stay queued.
void sendReturnLinks(const TPanChit& ret)
{
    if (!returnJournalOnMain)
        return;
    const db::Recordset rs = goPosConn.query(QStringLiteral("SELECT ") + kPanBackColumns +
                                                 QStringLiteral(" FROM PanBack WHERE PbkRtnPosNo = ? AND "
                                                                "PbkRtnWrtDate = ? AND PbkRtnWrtTime = ?"),
                                             {ret.GiPctPosNo, ret.GsPctWrtDate, ret.GsPctWrtTime});
    for (const QVariantList& row : rs.rows())
        if (!returnLinkOnMain(row))
            insertReturnLink(row);
}

// The rows of this counter's returns whose return has left the queue (sent; or written online
// and queued by no send): each goes to the main database unless it holds it, and leaves the POS
// database. A row whose sale the main database holds as returned by another return is a sale
// refunded twice: journalled there and told. One main and one POS transaction; nothing without
// the table on the main database.
void sendLeftReturnLinks()
{
    if (!returnJournalOnMain)
        return;
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT ") + kPanBackColumns +
            QStringLiteral(" FROM PanBack B WHERE PbkRtnPosNo = ? AND NOT EXISTS (SELECT 1 FROM PanChit C WHERE "
                           "C.PctPosNo = B.PbkRtnPosNo AND C.PctWrtDate = B.PbkRtnWrtDate AND C.PctWrtTime = "
                           "B.PbkRtnWrtTime AND C.PctDay > 0)"),
        {giSetPosNo});
    if (rs.rows().empty())
        return;
    QStringList told;
    // The event rows raised before the work date was known (the start's exchange), for the event
    // log once the send committed; the others go in the main transaction.
    std::vector<TPosLogs> undated;
    {
        db::Transaction mainTx(goMainConn);
        for (const QVariantList& row : rs.rows()) {
            const std::optional<QVariantList> held = returnLinkOnMain(row);
            if (!held) {
                insertReturnLink(row);
                continue;
            }
            if (returnKey(held->value(5), held->value(6), held->value(7)) ==
                returnKey(row.value(5), row.value(6), row.value(7)))
                continue;
            const DoubleReturn d = doubleReturnOf(row, *held);
            told.push_back(d.told);
            if (d.row.GiPlgYear == 0) {
                undated.push_back(d.row);
            } else {
                ClearPosLogsWr();
                PosLogsWrBuf = d.row;
                InsertPosLogs(0);
            }
        }
        mainTx.commit();
    }
    db::Transaction posTx(goPosConn);
    for (const QVariantList& row : rs.rows())
        goPosConn.execute(QStringLiteral("DELETE FROM PanBack WHERE PbkPosNo = ? AND PbkWrtDate = ? AND PbkWrtTime = ? "
                                         "AND PbkRtnPosNo = ?"),
                          {row.value(0), row.value(1), row.value(2), row.value(5)});
    posTx.commit();
    eventRowsRaised.insert(eventRowsRaised.end(), undated.begin(), undated.end());
    noticesTold += told;
}

// ---------------------------------------------------------------- held slips closed offline

const QString kWatCloseColumns = QStringLiteral("WclYear, WclMon, WclDay, WclWatPosNo, WclChtNo");

// Deletes the main database's copy of the held slip of a WatCloseCs row (kWatCloseColumns), in
// the caller's main transaction; false when there was none.
bool deleteHeldCopyOnMain(const QVariantList& row)
{
    const QString where =
        QStringLiteral(" WHERE %1Year = ? AND %1Mon = ? AND %1Day = ? AND %1PosNo = ? AND %1ChtNo = ?");
    goMainConn.execute(QStringLiteral("DELETE FROM TemGods") + where.arg(QStringLiteral("Wcg")), row);
    return goMainConn.execute(QStringLiteral("DELETE FROM TemChit") + where.arg(QStringLiteral("Wct")), row) > 0;
}

// The held slips the queued sale was recalled from leave the main database in its main
// transaction. Another counter's slip that is gone already was taken there meanwhile (sold, or
// deleted): the sale is sent all the same, and the cashier told.
void closeHeldSlipsOf(const TPanChit& sale)
{
    const db::Recordset rs =
        goPosConn.query(QStringLiteral("SELECT ") + kWatCloseColumns +
                            QStringLiteral(" FROM WatCloseCs WHERE WclPosNo = ? AND WclWrtDate = ? AND WclWrtTime = ?"),
                        {sale.GiPctPosNo, sale.GsPctWrtDate, sale.GsPctWrtTime});
    for (const QVariantList& row : rs.rows()) {
        if (deleteHeldCopyOnMain(row) || db::fieldInt(row.value(3)) == giSetPosNo)
            continue;
        const QString slip = QStringLiteral("%1-%2-%3 %4[%5]")
                                 .arg(db::fieldInt(row.value(0)))
                                 .arg(db::fieldInt(row.value(1)), 2, 10, QChar(u'0'))
                                 .arg(db::fieldInt(row.value(2)), 2, 10, QChar(u'0'))
                                 .arg(db::fieldInt(row.value(4)))
                                 .arg(db::fieldInt(row.value(3)));
        qWarning().noquote() << QStringLiteral(
                                    "the held slip %1 that the sale written at %2 %3 was recalled from is no "
                                    "longer on the main database")
                                    .arg(slip, sale.GsPctWrtDate, sale.GsPctWrtTime);
        noticesTold.push_back(
            QStringLiteral(
                "* 오프라인 중 판매한 대기전표(%1)가 다른 계산대에서 이미 처리되었습니다 : 관리자에게 확인하세요 !")
                .arg(slip));
    }
}

void dropHeldSlipsOf(const TPanChit& sale)
{
    goPosConn.execute(QStringLiteral("DELETE FROM WatCloseCs WHERE WclPosNo = ? AND WclWrtDate = ? AND WclWrtTime = ?"),
                      {sale.GiPctPosNo, sale.GsPctWrtDate, sale.GsPctWrtTime});
}

// The closes whose sale is not queued (on the main database already, or closed by no sale: a
// held slip parked again): each copy is deleted there, in one main and one POS transaction.
void sendLeftHeldCloses()
{
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT ") + kWatCloseColumns +
        QStringLiteral(" FROM WatCloseCs W WHERE NOT EXISTS (SELECT 1 FROM PanChit C WHERE C.PctPosNo = W.WclPosNo AND "
                       "C.PctWrtDate = W.WclWrtDate AND C.PctWrtTime = W.WclWrtTime AND C.PctDay > 0 AND "
                       "C.PctChtNo > 0)"));
    if (rs.rows().empty())
        return;
    {
        db::Transaction mainTx(goMainConn);
        for (const QVariantList& row : rs.rows())
            deleteHeldCopyOnMain(row);
        mainTx.commit();
    }
    db::Transaction posTx(goPosConn);
    for (const QVariantList& row : rs.rows())
        goPosConn.execute(QStringLiteral("DELETE FROM WatCloseCs WHERE WclYear = ? AND WclMon = ? AND WclDay = ? AND "
                                         "WclWatPosNo = ? AND WclChtNo = ?"),
                          row);
    posTx.commit();
}

void insertSale()
{
    PanGodsWrBuf = PanGodsRdBuf;
    PanListWrBuf = PanListRdBuf;
    PanCardWrBuf = PanCardRdBuf;
    FindFreePanChitNo(0);
    const int n = PanChitWrBuf.GoPctChtNo;
    for (TPanGods& g : PanGodsWrBuf)
        g.GoPcgChtNo = n;
    PanListWrBuf.GoPclChtNo = n;
    for (TPanCard& c : PanCardWrBuf)
        c.GoPcdChtNo = n;
    InsertPanChit(0);
    InsertPanGods(0);
    InsertPanList(0);
    InsertPanCard(0);
    if (PanChitWrBuf.GcPctHab < Currency())
        sendReturnLinks(PanChitRdBuf);
    closeHeldSlipsOf(PanChitRdBuf);
    if (!PanChitWrBuf.GcPctCstKey.isZero())
        customerSales.push_back({PanChitWrBuf, PanListWrBuf});
}

// The customers' totals of a batch's sales, in the order of the customer key (sales of one
// customer in the order sent): two counters sending at once take the customer rows in one order
// and never wait for each other in a circle.
void addCustomerTotals()
{
    std::stable_sort(customerSales.begin(), customerSales.end(),
                     [](const auto& a, const auto& b) { return a.first.GcPctCstKey < b.first.GcPctCstKey; });
    for (const auto& [chit, list] : customerSales) {
        PanChitWrBuf = chit;
        PanListWrBuf = list;
        AddCstSaleTotals(0);
    }
    customerSales.clear();
}

void dropSale(const TPanChit& row, int landed)
{
    const QVariantList key{row.GiPctYear, row.GiPctMon, row.GiPctDay, row.GoPctChtNo};
    for (const char* t : {"PanChit WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND PctChtNo = ?",
                          "PanGods WHERE PcgYear = ? AND PcgMon = ? AND PcgDay = ? AND PcgChtNo = ?",
                          "PanList WHERE PclYear = ? AND PclMon = ? AND PclDay = ? AND PclChtNo = ?",
                          "PanCard WHERE PcdYear = ? AND PcdMon = ? AND PcdDay = ? AND PcdChtNo = ?"})
        goPosConn.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t), key);
    dropHeldSlipsOf(row);
    // The attempt rows an older version queued beside it (none has rows of its own in the queue).
    goPosConn.execute(QStringLiteral("DELETE FROM PanAttempt WHERE PatYear = ? AND PatMon = ? AND PatDay = ? AND "
                                     "PatChtNo = ? AND (PatPosNo, PatAttNo) NOT IN (SELECT AtqPosNo, AtqAttNo FROM "
                                     "AtqRowCs)"),
                      key);
    // The sale's queued cash receipts follow its number on the main database; PmoSss3 marks a
    // receipt that already did (another sale may take the old number of this one meanwhile).
    goPosConn.execute(QStringLiteral("UPDATE PanMoney SET PmoChtNo = ?, PmoSss3 = 1 WHERE PmoYear = ? AND PmoMon = ? "
                                     "AND PmoDay = ? AND PmoChtNo = ? AND PmoJunsong = 0 AND PmoSss3 = 0"),
                      {landed, row.GiPctYear, row.GiPctMon, row.GiPctDay, row.GoPctChtNo});
    // So do its queued delivery records, which waited with it; DlvSss6 goes to 0 with the move.
    goPosConn.execute(QStringLiteral("UPDATE DlvChit SET DlvChtNo = ?, DlvSss6 = 0 WHERE DlvSss6 = ? AND DlvChtNo = ? "
                                     "AND DlvJunsong = 0"),
                      {landed, row.GiPctYear * 10000 + row.GiPctMon * 100 + row.GiPctDay, row.GoPctChtNo});
}

// The number on the main database of a slip the queue of attempts still holds for a later
// attempt of it, kept there once an earlier attempt of the slip was done (0: none).
int slipNoKeptByQueue(int year, int mon, int day, int chtNo)
{
    return db::fieldInt(
        goPosConn.scalar(QStringLiteral("SELECT MAX(AtqMainNo) FROM AtqRowCs WHERE AtqYear = ? AND AtqMon = ? AND "
                                        "AtqDay = ? AND AtqChtNo = ? AND AtqOp <> ?"),
                         {year, mon, day, chtNo, static_cast<int>(QueuedRowOp::JournalRow)}));
}

// The number under which the main database holds the sale of the journal's slip: the one its
// attempt landed on where the journal's row names an attempt whose row went with it (PctNo; 0 when
// that attempt is not there), else the one found by the sale's identity (a sale an older version
// wrote).
int mainNoOfJournalSale(int year, int mon, int day, int chtNo)
{
    // A slip still queued only for a later attempt of it (one left queued, or behind one): the
    // number its earlier attempt landed on, which the queue of attempts keeps.
    if (const int kept = slipNoKeptByQueue(year, mon, day, chtNo))
        return kept;
    if (attemptsOnMainTable) {
        const db::Recordset own = goPosConn.query(
            QStringLiteral("SELECT PctPosNo, PctNo FROM PanChitCs WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND "
                           "PctChtNo = ?"),
            {year, mon, day, chtNo});
        if (!own.Eof() && AttemptFoundByNumber(db::fieldInt64(own.value(1)))) {
            const std::optional<PanAttemptRow> there =
                ReadPanAttempt(goMainConn, db::fieldInt(own.value(0)), db::fieldInt64(own.value(1)));
            return there ? there->chtNo : 0;
        }
    }
    return MainChtNoOfJournalSale(year, mon, day, chtNo);
}

// The number under which the main database holds the queued slip (its day and number in the
// queue) that an earlier send left in flight, its main commit landed unseen; 0 when it does not.
// A later action of the slip may have moved its identity since (a payment onto a credit slip
// gives it the payment's write time: online on main, offline in the queued copy, which keeps its
// marks), so the row under the number recorded in flight is that slip when it is this counter's
// slip of that day with the queued goods (total, customer, partner, lines) and no attempt landed
// on that number but the one the journal's slip names (a sale of this version written there).
int inFlightSlipOnMain(int year, int mon, int day, int chtNo)
{
    const db::Recordset queued = goPosConn.query(
        QStringLiteral("SELECT PctPosNo, PctDate, PctSss4 FROM PanChit WHERE PctYear = ? AND PctMon = ? AND PctDay = ? "
                       "AND PctChtNo = ? AND PctJunsong = ?"),
        {year, mon, day, chtNo, kInFlight});
    if (queued.Eof())
        return 0;
    const int posNo = db::fieldInt(queued.value(0));
    const int there = db::fieldInt(queued.value(2));
    const QString suffix = MainTableSuffix(QStringLiteral("PanChit"), year, mon);
    if (there <= 0 ||
        !goMainConn
             .scalar(QStringLiteral("SELECT PctChtNo FROM PanChit") + suffix +
                         QStringLiteral(" WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND PctDate = ? AND PctChtNo "
                                        "= ? AND PctPosNo = ?"),
                     {year, mon, day, queued.value(1), there, posNo})
             .isValid())
        return 0;
    if (attemptsOnMainTable) {
        const QVariant own = goPosConn.scalar(
            QStringLiteral("SELECT PctNo FROM PanChitCs WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND PctChtNo "
                           "= ? AND PctPosNo = ?"),
            {year, mon, day, chtNo, posNo});
        if (goMainConn
                .scalar(
                    QStringLiteral("SELECT PatAttNo FROM PanAttempt WHERE PatPosNo = ? AND PatYear = ? AND PatMon = "
                                   "? AND PatDay = ? AND PatChtNo = ? AND PatAttNo <> ?"),
                    {posNo, year, mon, day, there, db::fieldInt64(own)})
                .isValid())
            return 0;
    }
    const std::optional<SaleContent> mine = ShopSaleContent(goPosConn, QString(), year, mon, day, chtNo);
    const std::optional<SaleContent> main = ShopSaleContent(goMainConn, suffix, year, mon, day, there);
    return mine && main && mine->goodsText() == main->goodsText() ? there : 0;
}

// A queued cash receipt that has not followed its sale (PmoSss3 0) while the sale itself is still
// queued on the POS database (left there by the send: the main database holds another content
// under its identity). Such a receipt stays queued with its sale, and goes once the sale has gone
// and taken it along; the condition is on PanMoney's own columns.
const QString kReceiptOfQueuedSale =
    QStringLiteral("PmoSss3 = 0 AND EXISTS (SELECT 1 FROM PanChit S WHERE S.PctYear = PanMoney.PmoYear AND "
                   "S.PctMon = PanMoney.PmoMon AND S.PctDay = PanMoney.PmoDay AND S.PctChtNo = PanMoney.PmoChtNo)");

// A queued cash receipt whose sale reached the main database before it (sent by an earlier send,
// or written there online) points at the sale under the number the main database holds it by,
// found by the sale's attempt: the receipts queued together with their sale follow it in
// dropSale, this one in one POS transaction before the receipts are sent. A receipt whose sale is
// still queued is left as it is: the sale found on main by that identity is not its sale.
void repointLaterReceipts()
{
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT PmoYear, PmoMon, PmoDay, PmoNo, PmoChtNo FROM PanMoney WHERE PmoDay > 0 AND PmoNo > 0 "
                       "AND PmoChtNo > 0 AND PmoJunsong = 0 AND PmoSss3 = 0 AND NOT (") +
        kReceiptOfQueuedSale + u')');
    std::vector<QVariantList> moves;
    for (const QVariantList& row : rs.rows()) {
        const int chtNo = db::fieldInt(row.value(4));
        const int onMain = mainNoOfJournalSale(db::fieldInt(row.value(0)), db::fieldInt(row.value(1)),
                                               db::fieldInt(row.value(2)), chtNo);
        if (onMain != 0 && onMain != chtNo)
            moves.push_back(QVariantList{onMain} + row.mid(0, 4));
    }
    if (moves.empty())
        return;
    db::Transaction posTx(goPosConn);
    for (const QVariantList& move : moves)
        goPosConn.execute(
            QStringLiteral("UPDATE PanMoney SET PmoChtNo = ?, PmoSss3 = 1 WHERE PmoYear = ? AND PmoMon = ? "
                           "AND PmoDay = ? AND PmoNo = ? AND PmoJunsong = 0 AND PmoSss3 = 0"),
            move);
    posTx.commit();
}

// A delivery record queued offline for a sale that is still queued (left by the send: behind a
// clash, or while the main database has no table of attempts): it waits with its sale and moves
// with it in dropSale, never sent under the journal's number. A sale on main whose slip the queue
// keeps only for a later attempt of it (its number there kept with the slip's queued rows) does
// not hold its delivery back. The condition is on DlvChit's own columns.
const QString kDeliveryOfQueuedSale = QStringLiteral(
    "DlvJunsong = 0 AND DlvSss6 > 0 AND EXISTS (SELECT 1 FROM PanChit S WHERE S.PctYear = DlvChit.DlvSss6 / 10000 "
    "AND S.PctMon = DlvChit.DlvSss6 / 100 % 100 AND S.PctDay = DlvChit.DlvSss6 % 100 AND S.PctChtNo = "
    "DlvChit.DlvChtNo AND NOT EXISTS (SELECT 1 FROM AtqRowCs A WHERE A.AtqYear = S.PctYear AND A.AtqMon = S.PctMon "
    "AND A.AtqDay = S.PctDay AND A.AtqChtNo = S.PctChtNo AND A.AtqOp <> 5 AND A.AtqMainNo > 0))");

// A delivery record queued offline for a sale carries the journal's number and the sale's day
// (DlvSss6). One queued together with its sale moved with it; one whose sale reached the main
// database before it takes the number the main database holds that sale under, found as a later
// receipt finds it (by the sale's attempt, or its identity), in one POS transaction before the
// deliveries are sent. DlvSss6 goes back to 0 with the move, so that a record moved once is never
// moved again.
void repointQueuedDeliveries()
{
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT DlvYear, DlvMon, DlvDay, DlvNo, DlvChtNo, DlvSss6 FROM DlvChit WHERE DlvDay > 0 AND "
                       "DlvNo > 0 AND DlvChtNo > 0 AND DlvJunsong = 0 AND DlvSss6 > 0 AND NOT (") +
        kDeliveryOfQueuedSale + u')');
    std::vector<QVariantList> moves;
    for (const QVariantList& row : rs.rows()) {
        const int saleDay = db::fieldInt(row.value(5));
        const int onMain =
            mainNoOfJournalSale(saleDay / 10000, saleDay / 100 % 100, saleDay % 100, db::fieldInt(row.value(4)));
        if (onMain != 0)
            moves.push_back(QVariantList{onMain} + row.mid(0, 4));
    }
    if (moves.empty())
        return;
    db::Transaction posTx(goPosConn);
    for (const QVariantList& move : moves)
        goPosConn.execute(QStringLiteral("UPDATE DlvChit SET DlvChtNo = ?, DlvSss6 = 0 WHERE DlvYear = ? AND DlvMon = "
                                         "? AND DlvDay = ? AND DlvNo = ? AND DlvJunsong = 0 AND DlvSss6 > 0"),
                          move);
    posTx.commit();
}

Queue<TPanChit> saleQueue()
{
    Queue<TPanChit> q;
    q.table = QStringLiteral("PanChit");
    q.flag = QStringLiteral("PctJunsong");
    q.marker = QStringLiteral("PctSss4");
    q.number = QStringLiteral("PctChtNo");
    q.queued = QStringLiteral("PctDay > 0 AND PctChtNo > 0");
    q.order = QStringLiteral("PctYear, PctMon, PctDay, PctChtNo");
    q.key = {QStringLiteral("PctYear"), QStringLiteral("PctMon"), QStringLiteral("PctDay"), QStringLiteral("PctChtNo")};
    q.identity = {QStringLiteral("PctPosNo"), QStringLiteral("PctPsnKey"), QStringLiteral("PctWrtDate"),
                  QStringLiteral("PctWrtTime"), QStringLiteral("PctHab")};
    q.sentFlag = 1;
    q.rd = &PanChitRdBuf;
    q.wr = &PanChitWrBuf;
    q.load = loadSale;
    q.insertMain = insertSale;
    q.beginMain = [] { customerSales.clear(); };
    q.finishMain = addCustomerTotals;
    q.dropLocal = dropSale;
    q.queued += QStringLiteral(" AND ") + NotQueuedByAttempt(q.table);
    // Without an attempt (queued by an older version): found by its identity alone, then compared by content: a sale of
    // another content under the same identity is never taken for it.
    q.ownIdentity = {QStringLiteral("PctYear"),  QStringLiteral("PctMon"),     QStringLiteral("PctDay"),
                     QStringLiteral("PctPosNo"), QStringLiteral("PctWrtDate"), QStringLiteral("PctWrtTime")};
    q.sameOnMain = [](const TPanChit& row, int there) {
        const int y = row.GiPctYear, m = row.GiPctMon, d = row.GiPctDay;
        const std::optional<SaleContent> queued = ShopSaleContent(goPosConn, QString(), y, m, d, row.GoPctChtNo);
        const std::optional<SaleContent> main =
            ShopSaleContent(goMainConn, MainTableSuffix(QStringLiteral("PanChit"), y, m), y, m, d, there);
        return queued && main && queued->text() == main->text();
    };
    q.movedOnMain = [](const TPanChit& row, int there) {
        return inFlightSlipOnMain(row.GiPctYear, row.GiPctMon, row.GiPctDay, row.GoPctChtNo) == there;
    };
    return q;
}

template <class R>
Queue<R> plainQueue(const char* table, const char* p, const char* flag, const char* number, const char* queued,
                    const char* order, const QStringList& key, const QStringList& identity, R& rd, R& wr,
                    std::function<void()> insert)
{
    const QString prefix = QString::fromLatin1(p);
    Queue<R> q;
    q.table = QString::fromLatin1(table);
    q.flag = QString::fromLatin1(flag);
    q.marker = prefix + QStringLiteral("Sss4");
    q.number = QString::fromLatin1(number);
    q.queued = QString::fromLatin1(queued);
    q.order = QString::fromLatin1(order);
    for (const QString& k : key)
        q.key.push_back(prefix + k);
    for (const QString& c : identity)
        q.identity.push_back(prefix + c);
    q.rd = &rd;
    q.wr = &wr;
    q.insertMain = std::move(insert);
    q.dropLocal = [q](const R& row, int) { deleteByKey(q, row); };
    return q;
}

// A closing's journal row (8, and 7 for each held slip it closed) on the main database, found by
// the closing (counter, cashier, write date and time in PlgSss2 and PlgSss3) and, for a row 7, the
// held slip's own date and number: whatever work date each attempt journalled it under, in the
// month of the closing or of the row. A row written before the rows carried the closing is found
// by its day, slip, event and detail. Other rows have no identity of their own (none).
std::optional<int> closingRowOnMain(const TPosLogs& r)
{
    if (r.GiPlgSel != 7 && r.GiPlgSel != 8)
        return std::nullopt;
    QStringList columns{QStringLiteral("PlgPosNo"), QStringLiteral("PlgPsnKey"), QStringLiteral("PlgSel")};
    std::vector<std::pair<int, int>> months{{r.GiPlgYear, r.GiPlgMon}};
    if (r.GiPlgSss2 != 0) {
        columns += {QStringLiteral("PlgSss2"), QStringLiteral("PlgSss3")};
        if (r.GiPlgSel == 7)
            columns += {QStringLiteral("PlgSetDate"), QStringLiteral("PlgChtNo")};
        const std::pair<int, int> closed{r.GiPlgSss2 / 10000, r.GiPlgSss2 / 100 % 100};
        if (closed != months.front() && closed.second >= 1 && closed.second <= 12)
            months.insert(months.begin(), closed);
    } else {
        columns += {QStringLiteral("PlgYear"),    QStringLiteral("PlgMon"),   QStringLiteral("PlgDay"),
                    QStringLiteral("PlgSetDate"), QStringLiteral("PlgChtNo"), QStringLiteral("PlgText1")};
    }
    QVariantList values;
    for (const QString& c : columns)
        values.push_back(valueOf(r, c));
    for (const auto& [year, mon] : months) {
        const QString table = QStringLiteral("PosLogs") + MainTableSuffix(QStringLiteral("PosLogs"), year, mon);
        if (months.size() > 1 && !goMainConn.tableExists(table))
            continue;
        const QVariant v = goMainConn.scalar(QStringLiteral("SELECT PlgSeq FROM ") + table + whereOf(columns), values);
        if (v.isValid())
            return db::fieldInt(v);
    }
    return std::nullopt;
}

const QStringList kDayNo{QStringLiteral("Year"), QStringLiteral("Mon"), QStringLiteral("Day"), QStringLiteral("No")};
const QStringList kDayChtNo{QStringLiteral("Year"), QStringLiteral("Mon"), QStringLiteral("Day"),
                            QStringLiteral("ChtNo")};
const QStringList kWritten{QStringLiteral("PosNo"), QStringLiteral("PsnKey"), QStringLiteral("WrtDate"),
                           QStringLiteral("WrtTime"), QStringLiteral("Hab")};

// ---------------------------------------------------------------- the queued attempts' rows

// The queued slip of `r` read into PanChitRdBuf (with its lines, breakdown and cards); throws
// when the queue holds no such slip.
void loadQueuedSlip(const QueuedRow& r)
{
    ClearPanChitRd();
    ReadPanChit(1, r.year, r.mon, r.day, r.chtNo);
    if (PanChitRdBuf.GiPctYear == 0)
        throw db::DbError(QStringLiteral("the queue holds no slip %1-%2-%3 %4 of its attempt")
                              .arg(r.year)
                              .arg(r.mon)
                              .arg(r.day)
                              .arg(r.chtNo));
    loadSale();
}

// A slip inserted: as a sale queued without an attempt is (renumbered where its number is taken).
int insertQueuedSlip(const QueuedRow&, int)
{
    PanChitWrBuf = PanChitRdBuf;
    PanChitWrBuf.GiPctJunsong = 1;
    PanChitWrBuf.GiPctSss4 = 0;
    insertSale();
    return PanChitWrBuf.GoPctChtNo;
}

// A stored slip updated as the online payment onto a credit slip does it: the header, the
// breakdown and the cards of the slip the main database holds take the queued ones, and the
// customer's totals count it (with the batch's others).
int updateQueuedSlip(const QueuedRow& r, int slipOnMain)
{
    // A slip an earlier version queued, which the main database does not hold: the queued slip
    // holds the update, and goes whole.
    if (slipOnMain == 0)
        return insertQueuedSlip(r, 0);
    const QVariant sentThere = goMainConn.scalar(
        QStringLiteral("SELECT PctJunsong FROM PanChit") + MainTableSuffix(QStringLiteral("PanChit"), r.year, r.mon) +
            QStringLiteral(" WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND PctChtNo = ?"),
        {r.year, r.mon, r.day, slipOnMain});
    if (!sentThere.isValid())
        throw db::DbError(QStringLiteral("the main database holds no slip %1-%2-%3 %4 for a queued payment")
                              .arg(r.year)
                              .arg(r.mon)
                              .arg(r.day)
                              .arg(slipOnMain));
    PanChitWrBuf = PanChitRdBuf;
    PanChitWrBuf.GoPctChtNo = slipOnMain;
    PanChitWrBuf.GiPctJunsong = db::fieldInt(sentThere) == 2 ? 10 : 1;
    PanChitWrBuf.GiPctSss4 = 0;
    PanListWrBuf = PanListRdBuf;
    PanListWrBuf.GoPclChtNo = slipOnMain;
    PanCardWrBuf = PanCardRdBuf;
    for (TPanCard& c : PanCardWrBuf)
        c.GoPcdChtNo = slipOnMain;
    UpdatePanChit();
    ReplacePanList();
    ReplacePanCard();
    if (!PanChitWrBuf.GcPctCstKey.isZero())
        customerSales.push_back({PanChitWrBuf, PanListWrBuf});
    return slipOnMain;
}

// Whether the queue holds the slip of `r` with no queued attempt inserting it (queued by an
// earlier version).
bool slipQueuedAlone(const QueuedRow& r)
{
    return db::fieldInt(goPosConn.scalar(
               QStringLiteral("SELECT COUNT(*) FROM PanChit WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND "
                              "PctChtNo = ? AND NOT EXISTS (SELECT 1 FROM AtqRowCs WHERE AtqOp = ? AND AtqYear = "
                              "PctYear AND AtqMon = PctMon AND AtqDay = PctDay AND AtqChtNo = PctChtNo)"),
               {r.year, r.mon, r.day, r.chtNo, static_cast<int>(QueuedRowOp::InsertSlip)})) > 0;
}

void dropQueuedSlip(const QueuedRow& r, int landed)
{
    TPanChit row{};
    row.GiPctYear = r.year;
    row.GiPctMon = r.mon;
    row.GiPctDay = r.day;
    row.GoPctChtNo = r.chtNo;
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT PctPosNo, PctWrtDate, PctWrtTime FROM PanChit WHERE PctYear = ? AND PctMon = ? AND "
                       "PctDay = ? AND PctChtNo = ?"),
        {r.year, r.mon, r.day, r.chtNo});
    if (!rs.Eof()) {
        row.GiPctPosNo = db::fieldInt(rs.value(0));
        row.GsPctWrtDate = db::fieldText(rs.value(1));
        row.GsPctWrtTime = db::fieldText(rs.value(2));
    }
    dropSale(row, landed);
}

const QString kQueuedReceiptWhere = QStringLiteral(" WHERE PmoYear = ? AND PmoMon = ? AND PmoDay = ? AND PmoNo = ?");

void loadQueuedReceipt(const QueuedRow& r)
{
    static const QString columns = db::selectList(db::columnsOf<TPanMoney>());
    db::Recordset rs =
        goPosConn.query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM PanMoney") + kQueuedReceiptWhere,
                        {r.year, r.mon, r.day, r.rowNo});
    if (rs.Eof())
        throw db::DbError(QStringLiteral("the queue holds no cash receipt %1-%2-%3 %4 of its attempt")
                              .arg(r.year)
                              .arg(r.mon)
                              .arg(r.day)
                              .arg(r.rowNo));
    ClearPanMoneyRd();
    db::fillRecord(PanMoneyRdBuf, rs, db::mapColumns<TPanMoney>(rs));
}

// A cash receipt: its row points at the slip by the number the main database holds it under.
int insertQueuedReceipt(const QueuedRow&, int slipOnMain)
{
    TPanMoney& w = PanMoneyWrBuf;
    w = PanMoneyRdBuf;
    w.GoPmoChtNo = slipOnMain;
    w.GiPmoJunsong = 0;
    w.GiPmoSss3 = 0;
    w.GiPmoSss4 = 0;
    InsertPanMoney(0);
    return slipOnMain;
}

// A cash receipt issued or withdrawn for a stored slip: the slip takes the receipt's mark as the
// online write gives it (a slip's own receipt came with the slip's mark).
int insertQueuedSlipReceipt(const QueuedRow& r, int slipOnMain)
{
    insertQueuedReceipt(r, slipOnMain);
    // Needs no answer before the commit.
    const db::Pipeline queued(goMainConn);
    goMainConn.execute(
        QStringLiteral("UPDATE PanChit") + MainTableSuffix(QStringLiteral("PanChit"), r.year, r.mon) +
            QStringLiteral(" SET PctSss5 = ? WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND PctChtNo = ?"),
        {PanMoneyWrBuf.GcPmoHab > Currency() ? 1 : 0, r.year, r.mon, r.day, slipOnMain});
    return slipOnMain;
}

void dropQueuedReceipt(const QueuedRow& r, int)
{
    goPosConn.execute(QStringLiteral("DELETE FROM PanMoney") + kQueuedReceiptWhere, {r.year, r.mon, r.day, r.rowNo});
}

// A journal row of no slip queued by its attempt (a mid-day deposit's): it waits under the sent
// flag kQueuedWithAttempt, which the journal's own queue never reads, named by its day, time and
// sequence.
const QString kQueuedJournalRowWhere = QStringLiteral(
    " WHERE PlgYear = ? AND PlgMon = ? AND PlgDay = ? AND PlgChtNo = 0 AND PlgTime = ? AND PlgNo = 0 AND PlgSeq = ? "
    "AND PlgSss1 = ?");

QVariantList queuedJournalRowKey(const QueuedRow& r)
{
    return {r.year, r.mon, r.day, QueuedJournalRowTime(r), r.rowNo, kQueuedWithAttempt};
}

void loadQueuedJournalRow(const QueuedRow& r)
{
    static const QString columns = db::selectList(db::columnsOf<TPosLogs>());
    db::Recordset rs =
        goPosConn.query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM PosLogs") + kQueuedJournalRowWhere,
                        queuedJournalRowKey(r));
    if (rs.Eof())
        throw db::DbError(QStringLiteral("the queue holds no journal row %1-%2-%3 %4 #%5 of its attempt")
                              .arg(r.year)
                              .arg(r.mon)
                              .arg(r.day)
                              .arg(QueuedJournalRowTime(r))
                              .arg(r.rowNo));
    ClearPosLogsRd();
    db::fillRecord(PosLogsRdBuf, rs, db::mapColumns<TPosLogs>(rs));
}

int insertQueuedJournalRow(const QueuedRow&, int)
{
    PosLogsWrBuf = PosLogsRdBuf;
    PosLogsWrBuf.GiPlgSss1 = 0;
    InsertPosLogs(0);
    return 0;
}

void dropQueuedJournalRow(const QueuedRow& r, int)
{
    goPosConn.execute(QStringLiteral("DELETE FROM PosLogs") + kQueuedJournalRowWhere, queuedJournalRowKey(r));
}

// The journal row's day and what it says it is (a deposit's: "중간입금").
QString describeQueuedJournalRow(const QueuedRow& r)
{
    const QString what = db::fieldText(goPosConn.scalar(
        QStringLiteral("SELECT PlgText2 FROM PosLogs") + kQueuedJournalRowWhere, queuedJournalRowKey(r)));
    return QStringLiteral("%1-%2-%3 %4")
        .arg(r.year)
        .arg(r.mon, 2, 10, QChar(u'0'))
        .arg(r.day, 2, 10, QChar(u'0'))
        .arg(what.trimmed());
}

std::map<QueuedRowOp, QueuedRowSender> attemptSenders()
{
    const auto clearTotals = [] { customerSales.clear(); };
    QueuedRowSender slip{loadQueuedSlip, insertQueuedSlip, dropQueuedSlip, clearTotals, addCustomerTotals, {}, {}, {}};
    QueuedRowSender update{
        loadQueuedSlip, updateQueuedSlip, dropQueuedSlip, {}, {}, {}, slipQueuedAlone, [](const QueuedRow& r) {
            return inFlightSlipOnMain(r.year, r.mon, r.day, r.chtNo);
        }};
    QueuedRowSender receipt{loadQueuedReceipt, insertQueuedReceipt, dropQueuedReceipt, {}, {}, {}, {}, {}};
    QueuedRowSender slipReceipt{loadQueuedReceipt, insertQueuedSlipReceipt, dropQueuedReceipt, {}, {}, {}, {}, {}};
    return {{QueuedRowOp::InsertSlip, slip},
            {QueuedRowOp::UpdateSlip, update},
            {QueuedRowOp::Receipt, receipt},
            {QueuedRowOp::SlipReceipt, slipReceipt},
            {QueuedRowOp::JournalRow,
             {loadQueuedJournalRow,
              insertQueuedJournalRow,
              dropQueuedJournalRow,
              {},
              {},
              describeQueuedJournalRow,
              {},
              {}}}};
}

}  // namespace

void PanDataSend()
{
    if (giDbOnLine != 1 || goMainConn.isAliasOf(goPosConn))
        return;
    // A main database made before the journal of returns gets it first where the login may make
    // it (not a step of the send); without it everything else is sent all the same.
    returnJournalOnMain = MakeReturnJournalOnMain();
    attemptsOnMainTable = MakeAttemptTableOnMain() == AttemptTable::OnMain;
    db::fault::Phase phase(QStringLiteral("send"));
    pendingDrop = nullptr;
    sendTable(saleQueue());
    // The attempts written offline, one by one in the order made (without the table of attempts on
    // the main database they wait).
    if (attemptsOnMainTable && AttemptsQueued()) {
        setTable(QStringLiteral("PanChit"));
        SendQueuedAttempts(attemptSenders(), noticesTold);
    }
    sendLeftReturnLinks();
    sendLeftHeldCloses();
    repointLaterReceipts();

    Queue<TPanMoney> money = plainQueue<TPanMoney>(
        "PanMoney", "Pmo", "PmoJunsong", "PmoNo", "PmoDay > 0 AND PmoNo > 0", "PmoYear, PmoMon, PmoDay, PmoNo", kDayNo,
        kWritten + QStringList{QStringLiteral("CmitNo")}, PanMoneyRdBuf, PanMoneyWrBuf, [] { InsertPanMoney(0); });
    money.queued += QStringLiteral(" AND ") + NotQueuedByAttempt(money.table) + QStringLiteral(" AND NOT (") +
                    kReceiptOfQueuedSale + u')';
    money.cleared = {QStringLiteral("PmoSss3")};
    // A receipt is itself by its slip, counter, amount, card and approval.
    money.ownIdentity = {QStringLiteral("PmoYear"),   QStringLiteral("PmoMon"),    QStringLiteral("PmoDay"),
                         QStringLiteral("PmoChtNo"),  QStringLiteral("PmoPosNo"),  QStringLiteral("PmoHab"),
                         QStringLiteral("PmoCardNo"), QStringLiteral("PmoCmitNo"), QStringLiteral("PmoCmitDate")};
    sendTable(money);

    repointQueuedDeliveries();
    Queue<TDlvChit> deliveries = plainQueue<TDlvChit>(
        "DlvChit", "Dlv", "DlvJunsong", "DlvNo", "DlvDay > 0 AND DlvNo > 0", "DlvYear, DlvMon, DlvDay, DlvNo", kDayNo,
        kWritten, DlvChitRdBuf, DlvChitWrBuf, [] { InsertDlvChit(0); });
    deliveries.queued += QStringLiteral(" AND NOT (") + kDeliveryOfQueuedSale + u')';
    deliveries.cleared = {QStringLiteral("DlvSss6")};
    // A delivery record is itself by its counter, day, write date and time and its number in the
    // queue, which its copy on main keeps in DlvSss7: a counter database brought back from a copy
    // sends none of them twice.
    deliveries.ownIdentity = {QStringLiteral("DlvYear"),   QStringLiteral("DlvMon"),   QStringLiteral("DlvDay"),
                              QStringLiteral("DlvDate"),   QStringLiteral("DlvPosNo"), QStringLiteral("DlvWrtDate"),
                              QStringLiteral("DlvWrtTime")};
    deliveries.ownNumber = QStringLiteral("DlvSss7");
    deliveries.hasOwnIdentity = [](const TDlvChit& r) { return !r.GsDlvWrtTime.trimmed().isEmpty(); };
    sendTable(deliveries);

    Queue<TPosLogs> logs = plainQueue<TPosLogs>(
        "PosLogs", "Plg", "PlgSss1", "PlgSeq", "PlgDay > 0",
        "PlgYear, PlgMon, PlgDay, PlgChtNo, PlgTime, PlgNo, PlgSeq",
        {QStringLiteral("Year"), QStringLiteral("Mon"), QStringLiteral("Day"), QStringLiteral("ChtNo"),
         QStringLiteral("Time"), QStringLiteral("No"), QStringLiteral("Seq")},
        {QStringLiteral("PosNo"), QStringLiteral("PsnKey"), QStringLiteral("Sel"), QStringLiteral("SetDate")},
        PosLogsRdBuf, PosLogsWrBuf, [] { InsertPosLogs(0); });
    // The rows of a closing (8, and 7 for each held slip it closed) happen once per closing or
    // held slip: a closing finished offline after an attempt whose main commit was never seen
    // journals them again (maybe on another work day), and the main database may hold them
    // already from that attempt.
    logs.findOnMain = closingRowOnMain;
    // Every row is itself by its event key, counter and event and its sequence in the queue, which
    // its copy on main keeps in PlgSss5 (the main database numbers the sequence afresh).
    logs.ownIdentity = {QStringLiteral("PlgYear"), QStringLiteral("PlgMon"),   QStringLiteral("PlgDay"),
                        QStringLiteral("PlgDate"), QStringLiteral("PlgChtNo"), QStringLiteral("PlgTime"),
                        QStringLiteral("PlgNo"),   QStringLiteral("PlgPosNo"), QStringLiteral("PlgSel")};
    logs.ownNumber = QStringLiteral("PlgSss5");
    sendTable(logs);

    // A closing has an identity of its own (counter, cashier, write date and time, unique on its
    // counter): one the main database holds already is not sent again.
    Queue<TTemDataCs> closings = plainQueue<TTemDataCs>(
        "TemData", "Tem", "TemSss1", "TemChtNo", "TemDay > 0 AND TemChtNo > 0", "TemYear, TemMon, TemDay, TemChtNo",
        kDayChtNo, kWritten, TemDataRdBuf, TemDataWrBuf, [] { InsertTemData(); });
    closings.ownIdentity = {QStringLiteral("TemPosNo"), QStringLiteral("TemPsnKey"), QStringLiteral("TemWrtDate"),
                            QStringLiteral("TemWrtTime")};
    sendTable(closings);
}

std::vector<TPosLogs> TakeSendEventRows()
{
    std::vector<TPosLogs> rows;
    rows.swap(eventRowsRaised);
    return rows;
}

QStringList TakeSendNotices()
{
    QStringList told = noticesTold;
    told.removeDuplicates();
    noticesTold.clear();
    return told;
}

// ---------------------------------------------------------------- receiving master tables

namespace {

const QStringList kCstTotals{QStringLiteral("CcdTCnt"), QStringLiteral("CcdTPanme"), QStringLiteral("CcdTJumsu"),
                             QStringLiteral("CcdCnt"),  QStringLiteral("CcdPanme"),  QStringLiteral("CcdJumsu")};

// Money columns travel through Currency (PostgreSQL hands numeric over as text).
bool isDecimal(db::ColumnType t) { return t == db::ColumnType::Money; }

// The key of a received row for the log ("GcdKey=12"): its primary key's columns, or its first
// column when the table has none.
QString receivedRowKey(const TableDef* def, const QStringList& columns, const QVariantList& values)
{
    QStringList keyColumns;
    if (def)
        for (const TableKeyDef& k : def->keys)
            if (k.primary)
                keyColumns = k.columns;
    if (keyColumns.isEmpty() && !columns.isEmpty())
        keyColumns.push_back(columns.first());
    QStringList parts;
    for (const QString& k : keyColumns)
        for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i)
            if (columns.at(i).compare(k, Qt::CaseInsensitive) == 0)
                parts.push_back(k + u'=' + values.at(i).toString());
    return parts.join(QStringLiteral(", "));
}

void copyRows(const QString& table, const QString& suffix, const QString& where, const QVariantList& whereValues,
              const QStringList& zeroColumns)
{
    const QStringList columns = goPosConn.columns(table);
    if (columns.isEmpty())
        throw db::DbError(QStringLiteral("receive: the POS database has no table %1").arg(table));
    const QString source = table + suffix;
    const QStringList mainColumns = goMainConn.columns(source);
    if (mainColumns.isEmpty())
        throw db::DbError(QStringLiteral("receive: the main database has no table %1").arg(source));
    QSet<QString> have;
    for (const QString& c : mainColumns)
        have.insert(c.toLower());
    QStringList missing;
    QStringList select;
    std::vector<bool> decimal;
    const TableDef* def = FindTableDef(table);
    for (const QString& c : columns) {
        const bool zero = zeroColumns.contains(c, Qt::CaseInsensitive);
        if (!zero && !have.contains(c.toLower()))
            missing.push_back(c);
        select.push_back(zero ? QStringLiteral("0 AS ") + c : c);
        bool dec = false;
        if (def)
            for (const auto& column : def->columns)
                if (column.qname().compare(c, Qt::CaseInsensitive) == 0)
                    dec = isDecimal(column.type);
        decimal.push_back(dec);
    }
    if (!missing.isEmpty())
        throw db::DbError(QStringLiteral("receive: %1 on the main database lacks the columns %2; the counter's copy "
                                         "was kept")
                              .arg(source, missing.join(QStringLiteral(", "))));
    const QString insert = db::insertSql(table, columns);
    const int n = static_cast<int>(columns.size());
    db::Transaction tx(goPosConn);
    goPosConn.execute(QStringLiteral("DELETE FROM ") + table);
    // The main rows stream into the copy's transaction, a chunk at a time: memory stays flat
    // however large the table; a read that fails mid-way rolls the copy back.
    QVariantList values;
    values.reserve(n);
    int done = 0;
    // A row the copy cannot keep (a text too wide or holding U+0000, an amount that is none) is
    // refused before anything runs: it is logged by its key and left out, the others arrive.
    const auto skip = [&](const QString& why) {
        ++giRecvSkippedRows;
        qWarning().noquote()
            << QStringLiteral("receive: %1 row %2 skipped: %3").arg(table, receivedRowKey(def, columns, values), why);
    };
    const auto copyRow = [&](const db::Recordset& row) {
        values.clear();
        for (int i = 0; i < n; ++i)
            values.push_back(row.valueRef(i));
        try {
            for (int i = 0; i < n; ++i)
                if (decimal[static_cast<std::size_t>(i)] && !values.at(i).isNull())
                    values[i] = db::toDb(db::fieldMoney(values.at(i)));
        } catch (const std::exception& e) {
            skip(QString::fromUtf8(e.what()));
            return true;
        }
        try {
            goPosConn.execute(insert, values);
        } catch (const db::DbError& e) {
            if (!e.isRefusedValue())
                throw;
            skip(e.message());
            return true;
        }
        if (++done % 1000 == 0)
            progress();
        return true;
    };
    const QString read =
        QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + source + where;
    goMainConn.forEachRow(read, whereValues, copyRow);
    tx.commit();
}

}  // namespace

void CopyTableFromMain(const QString& table, const QString& suffix, const QString& where,
                       const QVariantList& whereValues)
{
    setTable(table);
    copyRows(table, suffix, where, whereValues, {});
}

void CopyCstCodeFromMain()
{
    setTable(QStringLiteral("CstCode"));
    copyRows(QStringLiteral("CstCode"), {}, {}, {}, kCstTotals);
}

void CodeDataRecv()
{
    giRecvSkippedRows = 0;
    if (giDbOnLine != 1 || goMainConn.isAliasOf(goPosConn))
        return;
    static const char* const kWhole[] = {"ComCode",  "KibKorea", "KibRegistry", "LogOn",   "Manage",  "GdsCode",
                                         "GdsAbcd",  "PsnCode",  "TrsCode",     "ExtCode", "SleDate", "KeyCode",
                                         "KeyCode2", "BsnCode",  "BssCode",     "TrsPris"};
    for (const char* t : kWhole)
        CopyTableFromMain(QString::fromLatin1(t));
    GetToday();
    CopyTableFromMain(QStringLiteral("TrsMast"), MainTableSuffix(QStringLiteral("TrsMast"), giTodayYear, giTodayMon),
                      QStringLiteral(" WHERE TmsYear = ? AND TmsMon = ?"), {giTodayYear, giTodayMon});
    CopyCstCodeFromMain();
}

// ---------------------------------------------------------------- one run

DataRecSendSteps DefaultDataRecSendSteps()
{
    DataRecSendSteps s;
    s.checkTables = [] { return CheckDbTables().message(); };
    s.send = [] {
        PanDataSend();
        // What the main database knows of this counter's sales returned elsewhere, for the checks
        // made offline until the next contact (a failure keeps the copy as it was).
        try {
            CopyReturnsOfOwnSales();
        } catch (const std::exception&) {
            platform::logCaughtError("copying the returns of this counter's sales from the main database");
        }
    };
    s.receive = CodeDataRecv;
    s.hangulTables = [] {
        KscTableLoad();
        JamoTableLoad();
    };
    s.today = TodayStr8;
    return s;
}

QString ReadCodeDate()
{
    return GetSetting(QStringLiteral("KibPanme"), QStringLiteral("KibPosSet"), QStringLiteral("gsCodeDate"));
}

void SaveCodeDate(const QString& date8)
{
    SaveSetting(QStringLiteral("KibPanme"), QStringLiteral("KibPosSet"), QStringLiteral("gsCodeDate"), date8);
}

QString RunDataRecSend(const DataRecSendSteps& steps)
{
    QStringList messages;
    auto status = [&steps](const char16_t* text) {
        if (steps.status)
            steps.status(QString::fromUtf16(text));
    };
    // A failing step is logged and the cashier's text for it kept; false ends the run's database
    // work.
    auto attempt = [&messages](const char* what, const QString& failed, const std::function<void()>& step) {
        try {
            step();
            return true;
        } catch (const std::exception&) {
            platform::logCaughtError(what);
            messages.push_back(failed);
            return false;
        }
    };
    auto receive = [&] {
        const QString today = steps.today();
        status(u"자료 수신 작업 !");
        giRecvSkippedRows = 0;
        if (attempt("receiving the master tables", DataRecvFailedText, steps.receive))
            SaveCodeDate(today);
        if (giRecvSkippedRows > 0)
            messages.push_back(DataRecvSkippedText.arg(giRecvSkippedRows));
    };
    if (giCodeRecvOnly == 0) {
        status(u"테이블 생성 중 !");
        const bool tablesOk = attempt("checking the tables", TableCheckFailedText, [&] {
            const QString problems = steps.checkTables();
            if (!problems.isEmpty())
                messages.push_back(problems);
        });
        if (tablesOk && giDbOnLine == 1) {
            status(u"자료 전송 작업 !");
            const bool sent = attempt("sending the queued slips", DataSendFailedText, steps.send);
            messages += TakeSendNotices();
            if (sent && giSetCcNot == 0 && steps.today() != ReadCodeDate())
                receive();
        }
        // The keypad needs them whatever became of the database steps.
        status(u"한글 코드 작업 !");
        attempt("building the Hangul tables", HangulTablesFailedText, steps.hangulTables);
    } else if (giDbOnLine == 1) {
        receive();
    }
    return messages.join(QStringLiteral("\n"));
}
