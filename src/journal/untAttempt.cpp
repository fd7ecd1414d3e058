#include "journal/untAttempt.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "journal/untDbCreate.h"
#include "platform/CaughtError.h"
#include "platform/db/Connection.h"
#include "platform/db/Record.h"
#include "platform/db/Recordset.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {

const QString kAttemptColumns =
    QStringLiteral("PatPosNo, PatAttNo, PatKind, PatYear, PatMon, PatDay, PatChtNo, PatDigest, PatWrtDate, PatWrtTime");

int largestAttemptNo(db::Connection& conn)
{
    return db::fieldInt(
        conn.scalar(QStringLiteral("SELECT MAX(PatAttNo) FROM PanAttempt WHERE PatPosNo = ?"), {giSetPosNo}));
}

// The largest number the main database holds for this counter; 0 offline or when it cannot say.
int largestAttemptNoOnMain() noexcept
{
    if (giDbOnLine != 1 || goMainConn.isAliasOf(goPosConn))
        return 0;
    try {
        return largestAttemptNo(goMainConn);
    } catch (...) {
        platform::logCaughtError("reading the largest attempt number of the counter on the main database");
        return 0;
    }
}

std::optional<int> sequenceNo()
{
    const QVariant v =
        goPosConn.scalar(QStringLiteral("SELECT AsqLastNo FROM AttSeqCs WHERE AsqPosNo = ?"), {giSetPosNo});
    if (!v.isValid())
        return std::nullopt;
    return db::fieldInt(v);
}

void setSequenceNo(bool exists, int no)
{
    if (exists)
        goPosConn.execute(QStringLiteral("UPDATE AttSeqCs SET AsqLastNo = ? WHERE AsqPosNo = ?"), {no, giSetPosNo});
    else
        goPosConn.execute(QStringLiteral("INSERT INTO AttSeqCs (AsqPosNo, AsqLastNo) VALUES (?, ?)"), {giSetPosNo, no});
}

}  // namespace

void KeepAttemptNoSequence()
{
    if (sequenceNo())
        return;
    // A counter database new or made again: past whatever this counter wrote before.
    const int last = std::max(largestAttemptNo(goPosConn), largestAttemptNoOnMain());
    db::Transaction pos(goPosConn);
    if (!sequenceNo())
        setSequenceNo(false, last);
    pos.commit();
}

int TakeAttemptNo()
{
    const std::optional<int> last = sequenceNo();
    int no = 0;
    if (last) {
        no = *last + 1;
    } else {
        no = std::max(largestAttemptNo(goPosConn), largestAttemptNoOnMain()) + 1;
    }
    setSequenceNo(last.has_value(), no);
    return no;
}

int LastAttemptNo() { return sequenceNo().value_or(0); }

void RaiseAttemptNoPastMain() noexcept
{
    if (giDbOnLine != 1 || goMainConn.isAliasOf(goPosConn))
        return;
    try {
        const int onMain = largestAttemptNo(goMainConn);
        db::Transaction pos(goPosConn);
        const std::optional<int> last = sequenceNo();
        if (last && *last >= onMain) {
            pos.commit();
            return;
        }
        setSequenceNo(last.has_value(), std::max(onMain, largestAttemptNo(goPosConn)));
        pos.commit();
        if (last)
            qWarning().noquote() << QStringLiteral("the attempt numbers of counter %1 went on from %2 past %3, the "
                                                   "largest the main database holds")
                                        .arg(giSetPosNo)
                                        .arg(*last)
                                        .arg(onMain);
    } catch (...) {
        platform::logCaughtError("raising the counter's attempt numbers past the main database's");
    }
}

void WritePanAttempt(const PanAttemptRow& row)
{
    goMainConn.execute(
        QStringLiteral("INSERT INTO PanAttempt (") + kAttemptColumns +
            QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {row.posNo, row.attNo, row.kind, row.year, row.mon, row.day, row.chtNo, row.digest, row.wrtDate, row.wrtTime});
}

std::optional<PanAttemptRow> ReadPanAttempt(db::Connection& conn, int posNo, int attNo)
{
    const db::Recordset rs = conn.query(QStringLiteral("SELECT ") + kAttemptColumns +
                                            QStringLiteral(" FROM PanAttempt WHERE PatPosNo = ? AND PatAttNo = ?"),
                                        {posNo, attNo});
    if (rs.Eof())
        return std::nullopt;
    const QVariantList& r = rs.rows().front();
    PanAttemptRow row;
    row.posNo = db::fieldInt(r.value(0));
    row.attNo = db::fieldInt(r.value(1));
    row.kind = db::fieldInt(r.value(2));
    row.year = db::fieldInt(r.value(3));
    row.mon = db::fieldInt(r.value(4));
    row.day = db::fieldInt(r.value(5));
    row.chtNo = db::fieldInt(r.value(6));
    row.digest = db::fieldText(r.value(7)).trimmed();
    row.wrtDate = db::fieldText(r.value(8)).trimmed();
    row.wrtTime = db::fieldText(r.value(9)).trimmed();
    return row;
}

AttemptOnMain LookUpAttemptOnMain(int posNo, int attNo) noexcept
{
    if (giDbOnLine != 1 || goMainConn.isAliasOf(goPosConn))
        return {};
    try {
        const std::optional<PanAttemptRow> row = ReadPanAttempt(goMainConn, posNo, attNo);
        if (!row)
            return {AttemptOutcome::Absent, 0, {}};
        return {AttemptOutcome::OnMain, row->chtNo, row->digest};
    } catch (...) {
        platform::logCaughtError("looking an attempt up on the main database");
        return {};
    }
}

namespace {

// What the last MakeAttemptTableOnMain found (a main database made by the shop tool has the table).
bool gAttemptTableOnMain = true;

bool makeAttemptTable()
{
    try {
        CreateTableIfMissing(goMainConn, QStringLiteral("PanAttempt"));
        return true;
    } catch (const std::exception&) {
        platform::logCaughtError("making the table of attempts on the main database");
    }
    try {
        return goMainConn.tableExists(QStringLiteral("PanAttempt"));
    } catch (const std::exception&) {
        platform::logCaughtError("looking for the table of attempts on the main database");
        return false;
    }
}

}  // namespace

bool MakeAttemptTableOnMain()
{
    gAttemptTableOnMain = makeAttemptTable();
    if (!gAttemptTableOnMain)
        qWarning().noquote() << QStringLiteral("the main database has no table of attempts: sales are looked up there "
                                               "by their write time until the shop tool adds it");
    return gAttemptTableOnMain;
}

bool AttemptRowsOnMainSide() { return gAttemptTableOnMain || giDbOnLine != 1 || goMainConn.isAliasOf(goPosConn); }

QString AttemptDigest(const QString& rowsText)
{
    return QString::fromLatin1(QCryptographicHash::hash(rowsText.toUtf8(), QCryptographicHash::Sha256).toHex());
}
