#include "sale/untSlipPoints.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "journal/untAttempt.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "platform/CaughtError.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Record.h"
#include "records/untCdeType_Customer.h"
#include "records/untChtType.h"
#include "sale/untEventLog.h"
#include "sale/untIntent.h"
#include "sale/untReturnLink.h"

#include <QDebug>

#include <vector>

namespace {

// One attempt of points for a stored slip, as it was built when the cashier saved it.
struct PointsRecord {
    AttemptNo attNo = 0;
    int marker = 0;
    int year = 0;
    int mon = 0;
    int day = 0;
    QString date;
    int chtNo = 0;  // as the journal (or the slip read) shows it
    int posNo = 0;
    QString slpDate;
    QString slpTime;
    Currency hab;
    Currency cstKey;
    int amount = 0;
    int points = 0;
    QString gods;
    QString psn;
    QString bigo;
    QString wrtDate;
    QString wrtTime;
    QString log;

    bool sameSlip(const PointsRecord& o) const
    {
        return year == o.year && mon == o.mon && day == o.day && posNo == o.posNo && slpDate == o.slpDate &&
               slpTime == o.slpTime && hab == o.hab;
    }
    bool sameCredit(const PointsRecord& o) const
    {
        return cstKey == o.cstKey && amount == o.amount && points == o.points;
    }
    QVariantList slipIdentity() const { return {year, mon, day, posNo, slpDate, slpTime, db::toDb(hab)}; }
    QString digest() const
    {
        return AttemptDigest(QStringList{date, QString::number(posNo), slpDate, slpTime, hab.toString(),
                                         cstKey.toString(), QString::number(amount), QString::number(points), gods, psn,
                                         bigo, wrtDate, wrtTime}
                                 .join(u'|'));
    }
};

const QString kSlipWhere = QStringLiteral(
    " WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND PctPosNo = ? AND PctWrtDate = ? AND PctWrtTime = ? AND "
    "PctHab = ?");

Intent pointsIntent(AttemptNo attNo)
{
    return {QStringLiteral("PntAddCs"), QStringLiteral("PadCommit"), QStringLiteral("PadAttNo = ?"), {attNo}};
}

PointsRecord buildRecord(const TPanChitCs& slip, int amount, Currency cstKey, int points, const QString& logText)
{
    const int date = StrToLng(slip.GsPctDate);
    PointsRecord r;
    r.year = date / 10000;
    r.mon = date / 100 % 100;
    r.day = date % 100;
    r.date = slip.GsPctDate;
    r.chtNo = slip.GoPctChtNo;
    r.posNo = slip.GiPctPosNo;
    r.slpDate = slip.GsPctWrtDate;
    r.slpTime = slip.GsPctWrtTime;
    r.hab = slip.GcPctHab;
    r.cstKey = cstKey;
    r.amount = amount;
    r.points = points;
    r.gods = StrLeftH(QStringLiteral("고객점수추가(영수증:") + QString::number(r.chtNo) + QStringLiteral(")"), 30);
    r.psn = StrLeftH(StrLeftH(gsLogID, 10).trimmed() + QStringLiteral("(") + StrLeftH(gsPcdName, 10).trimmed() +
                         QStringLiteral(")"),
                     30);
    r.bigo = StrLeftH(QStringLiteral("Pos[") + QString::number(giSetPosNo) + QStringLiteral("]"), 30);
    r.wrtDate = gsWorkDate;
    r.wrtTime = gsWorkTime;
    r.log = StrLeftH(logText, 100);
    return r;
}

void insertIntent(const PointsRecord& r)
{
    goPosConn.execute(
        QStringLiteral(
            "INSERT INTO PntAddCs (PadAttNo, PadCommit, PadYear, PadMon, PadDay, PadDate, PadChtNo, PadPosNo, "
            "PadSlpDate, PadSlpTime, PadHab, PadCstKey, PadAmount, PadPoints, PadGods, PadPsn, PadBigo, "
            "PadWrtDate, PadWrtTime, PadLog) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?)"),
        {r.attNo,   r.marker, r.year,    r.mon,     r.day,           r.date,
         r.chtNo,   r.posNo,  r.slpDate, r.slpTime, db::toDb(r.hab), db::toDb(r.cstKey),
         r.amount,  r.points, r.gods,    r.psn,     r.bigo,          r.wrtDate,
         r.wrtTime, r.log});
}

// The attempts kept, the oldest first (in the order their rows were written).
std::vector<PointsRecord> keptRecords()
{
    std::vector<PointsRecord> out;
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT PadAttNo, PadCommit, PadYear, PadMon, PadDay, PadDate, PadChtNo, PadPosNo, PadSlpDate, "
                       "PadSlpTime, PadHab, PadCstKey, PadAmount, PadPoints, PadGods, PadPsn, PadBigo, PadWrtDate, "
                       "PadWrtTime, PadLog FROM PntAddCs ORDER BY rowid"));
    for (const QVariantList& v : rs.rows()) {
        PointsRecord r;
        r.attNo = db::fieldInt64(v.value(0));
        r.marker = db::fieldInt(v.value(1));
        r.year = db::fieldInt(v.value(2));
        r.mon = db::fieldInt(v.value(3));
        r.day = db::fieldInt(v.value(4));
        r.date = db::fieldText(v.value(5));
        r.chtNo = db::fieldInt(v.value(6));
        r.posNo = db::fieldInt(v.value(7));
        r.slpDate = db::fieldText(v.value(8));
        r.slpTime = db::fieldText(v.value(9));
        r.hab = db::fieldMoney(v.value(10));
        r.cstKey = db::fieldMoney(v.value(11));
        r.amount = db::fieldInt(v.value(12));
        r.points = db::fieldInt(v.value(13));
        r.gods = db::fieldText(v.value(14));
        r.psn = db::fieldText(v.value(15));
        r.bigo = db::fieldText(v.value(16));
        r.wrtDate = db::fieldText(v.value(17));
        r.wrtTime = db::fieldText(v.value(18));
        r.log = db::fieldText(v.value(19));
        out.push_back(r);
    }
    return out;
}

QString mainSlipTable(const PointsRecord& r)
{
    return QStringLiteral("PanChit") + MainTableSuffix(QStringLiteral("PanChit"), r.year, r.mon);
}

// The journal's row of the slip takes the customer (none when the slip is another counter's, or
// purged: no count required).
void creditJournal(const PointsRecord& r)
{
    goPosConn.execute(QStringLiteral("UPDATE PanChitCs SET PctCstKey = ?") + kSlipWhere,
                      QVariantList{db::toDb(r.cstKey)} + r.slipIdentity());
}

// After both commits: the points are credited whatever becomes of their event line, which is
// written once, now or at a later write of the event log.
void writeEventLine(const PointsRecord& r)
{
    if (!r.log.isEmpty())
        WritePosLogOrKeep(102, QStringLiteral("점수추가"), r.log, r.date, r.chtNo);
}

// Both databases written from the record, in one transaction on each. False (the intent gone,
// nothing written) when the main database has no such slip or it has a customer already.
bool writeRecord(const PointsRecord& r)
{
    db::fault::Phase phase(QStringLiteral("slip-points-write"));
    const Intent intent = pointsIntent(r.attNo);
    IntentDowngrade downgrade(intent, true);
    BothTransactions both;
    const QString table = mainSlipTable(r);
    const QVariant key = db::toDb(r.cstKey);
    // A sale returned at any counter takes no points: its return took back what it had.
    TPanChitCs slip;
    slip.GiPctPosNo = r.posNo;
    slip.GsPctWrtDate = r.slpDate;
    slip.GsPctWrtTime = r.slpTime;
    slip.GcPctHab = r.hab;
    if (SaleReturnedAnywhere(slip)) {
        qWarning().noquote() << QStringLiteral("points for slip %1-%2: the sale was returned, nothing credited")
                                    .arg(r.date)
                                    .arg(r.chtNo);
        both.rollback();
        downgrade.disarm();
        DeleteIntent(intent);
        return false;
    }
    // Only the slip itself, and only while it has no customer yet: exactly one row.
    if (goMainConn.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET PctCstKey = ?") + kSlipWhere +
                               QStringLiteral(" AND COALESCE(PctCstKey, 0) = 0"),
                           QVariantList{key} + r.slipIdentity()) != 1) {
        both.rollback();
        downgrade.disarm();
        DeleteIntent(intent);
        return false;
    }
    const int mainNo =
        db::fieldInt(goMainConn.scalar(QStringLiteral("SELECT PctChtNo FROM ") + table + kSlipWhere, r.slipIdentity()));
    creditJournal(r);
    goMainConn.execute(
        QStringLiteral("UPDATE CstCode SET CcdTPanme = COALESCE(CcdTPanme, 0) + ?, CcdTJumsu = COALESCE(CcdTJumsu, "
                       "0) + ?, CcdPanme = COALESCE(CcdPanme, 0) + ?, CcdJumsu = COALESCE(CcdJumsu, 0) + ? WHERE "
                       "CcdKey = ?"),
        {r.amount, r.points, r.amount, r.points, key});
    ReadCstPoints(r.cstKey);

    TCstWnjg& w = CstWnjgBuf;
    db::clearRecord(w);
    w.GcCwjKey = r.cstKey;
    w.GiCwjYear = r.year;
    w.GiCwjMon = r.mon;
    w.GiCwjDay = r.day;
    w.GsCwjDate = r.date;
    NextCstWnjgChtNo();
    w.GsCwjGods = r.gods;
    w.GsCwjPsn = r.psn;
    const Currency added(r.amount);
    const Currency addedPoints(r.points);
    w.GcCwjNPanme = CstCodeBuf.GcCcdPanme;
    w.GcCwjNJumsu = CstCodeBuf.GcCcdJumsu;
    w.GcCwjYPanme = CstCodeBuf.GcCcdPanme - added;
    w.GcCwjYJumsu = CstCodeBuf.GcCcdJumsu - addedPoints;
    w.GcCwjPanme = added;
    w.GcCwjJumsu = addedPoints;
    w.GsCwjWrtDate = r.wrtDate;
    w.GsCwjWrtTime = r.wrtTime;
    w.GsCwjBigo = r.bigo;
    w.GiCwjSss1 = 1;
    db::insertRecord(goMainConn, QStringLiteral("CstWnjg"), w);

    if (AttemptFoundByNumber(r.attNo))
        WritePanAttempt({giSetPosNo, r.attNo, static_cast<int>(AttemptKind::SlipPoints), r.year, r.mon, r.day, mainNo,
                         r.digest(), r.wrtDate, r.wrtTime});
    DeleteIntent(intent);
    downgrade.disarm();
    CommitAgainstIntent(both, intent);
    return true;
}

enum class Settled { Finished, Dropped, Waiting };

// Whether the attempt landed on the main database, asked by its number (an attempt an earlier
// version left, whose row may not have gone with it: by the ledger line it wrote).
AttemptOutcome outcomeOnMain(const PointsRecord& r)
{
    if (AttemptFoundByNumber(r.attNo))
        return OwnAttemptOnMain(r.attNo, r.digest(), QStringLiteral("points"));
    try {
        const QVariant n = goMainConn.scalar(
            QStringLiteral(
                "SELECT COUNT(*) FROM CstWnjg WHERE CwjKey = ? AND CwjYear = ? AND CwjMon = ? AND CwjDay = ? "
                "AND CwjGods = ? AND CwjBigo = ? AND CwjWrtDate = ? AND CwjWrtTime = ?"),
            {db::toDb(r.cstKey), r.year, r.mon, r.day, r.gods, r.bigo, r.wrtDate, r.wrtTime});
        return db::fieldInt(n) > 0 ? AttemptOutcome::OnMain : AttemptOutcome::Absent;
    } catch (const std::exception&) {
        platform::logCaughtError("looking up points for a stored slip on the main database");
        return AttemptOutcome::Unknown;
    }
}

Settled settle(const PointsRecord& r) noexcept
{
    try {
        const Intent intent = pointsIntent(r.attNo);
        if (r.marker < kSaleOutcomeUnknown) {
            // Known never to have reached the main database's commit.
            DeleteIntent(intent);
            return Settled::Dropped;
        }
        if (giDbOnLine != 1)
            return Settled::Waiting;
        switch (outcomeOnMain(r)) {
        case AttemptOutcome::Unknown:
            return Settled::Waiting;
        case AttemptOutcome::Absent:
            qWarning().noquote() << QStringLiteral("points attempt %1 for slip %2-%3 never reached the main database: "
                                                   "dropped")
                                        .arg(r.attNo)
                                        .arg(r.date)
                                        .arg(r.chtNo);
            DeleteIntent(intent);
            return Settled::Dropped;
        case AttemptOutcome::OnMain:
            break;
        }
        {
            db::Transaction pos(goPosConn);
            creditJournal(r);
            DeleteIntent(intent);
            pos.commit();
        }
        writeEventLine(r);
        return Settled::Finished;
    } catch (const std::exception&) {
        platform::logCaughtError("settling points for a stored slip");
        return Settled::Waiting;
    }
}

}  // namespace

bool AddCstToPanChit(const TPanChitCs& slip, int amount, Currency cstKey, int points, const QString& logText)
{
    // Offline the main connection is the POS database: nothing may change, and the caller
    // reports the failure. A slip without its identity cannot be found on the main database.
    if (giDbOnLine != 1 || slip.GsPctWrtTime.isEmpty())
        return false;
    // Its return under way at this counter: points now would go with goods being paid back.
    if (OwnReturnOfSaleWaits(slip))
        return false;
    PointsRecord r = buildRecord(slip, amount, cstKey, points, logText);
    // An earlier attempt comes first: for this slip, its outcome is this one's.
    for (const PointsRecord& earlier : keptRecords()) {
        const Settled s = settle(earlier);
        if (!earlier.sameSlip(r))
            continue;
        if (s == Settled::Waiting)
            throw db::DbError(UnconfirmedSlipPointsText);
        if (s == Settled::Finished)
            return earlier.sameCredit(r);
    }
    if (!RequireAttemptTableOnMain())
        return false;
    const bool written = WriteAsAttempt(
        [&](qint64 attNo, int marker) {
            r.attNo = static_cast<decltype(r.attNo)>(attNo);
            r.marker = marker;
            insertIntent(r);
            return pointsIntent(r.attNo);
        },
        [&] { return writeRecord(r); }, UnconfirmedSlipPointsText);
    if (!written)
        return false;
    writeEventLine(r);
    return true;
}

int SettleSlipPoints() noexcept
{
    try {
        int waiting = 0;
        for (const PointsRecord& r : keptRecords())
            if (settle(r) == Settled::Waiting)
                ++waiting;
        return waiting;
    } catch (const std::exception&) {
        platform::logCaughtError("reading the points for stored slips left unfinished");
        return -1;
    }
}
