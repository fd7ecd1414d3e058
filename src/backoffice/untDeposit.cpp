#include "backoffice/untDeposit.h"

#include "foundation/untDbConnect.h"
#include "foundation/untRegistry.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untAttempt.h"
#include "journal/untAttemptQueue.h"
#include "journal/untDataRecSend.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "platform/CaughtError.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Record.h"
#include "records/untChtType.h"
#include "sale/untIntent.h"

#include <QDebug>
#include <QStringList>

#include <algorithm>
#include <stdexcept>

QString PassWordSafe(const QString& typed)
{
    QString out = typed;
    out.replace(u'\'', u'`').replace(u'"', u'`');
    return out;
}

QString ReadDepositPassword() { return GetRegChar(QStringLiteral("PosDepositPass"), 0); }

bool DepositPasswordMatches(const QString& typed, const QString& stored)
{
    return typed == stored || PassWordSafe(typed) == stored;
}

std::vector<DepositRow> ReadDepositList()
{
    std::vector<DepositRow> rows;
    db::Recordset rs;
    DbReadRows(rs, goPosConn,
               QStringLiteral("SELECT A.TmdChtNo, A.TmdGum, A.TmdWrtDate, A.TmdWrtTime, B.PcdNo, B.PcdName "
                              "FROM TemDepsCs A LEFT OUTER JOIN PsnCode B ON A.TmdPsnKey = B.PcdKey "
                              "WHERE A.TmdPsnKey = ? AND A.TmdSss3 = 0 "
                              "ORDER BY A.TmdYear, A.TmdMon, A.TmdDay, A.TmdChtNo"),
               {db::toDb(gcLogPsnKey)}, [&](const db::Recordset& r) {
                   rows.push_back({db::fieldInt(r.value(0)), db::fieldMoney(r.value(1)), db::fieldText(r.value(2)),
                                   db::fieldText(r.value(3)), db::fieldInt(r.value(4)), db::fieldText(r.value(5))});
               });
    return rows;
}

TypedAmount ReadDepositAmount(const QString& text) { return ReadTypedAmount(text, kCashEntryMax, true); }

namespace {

const QString kDepositTitle = QStringLiteral("중간입금");

// The marker of a note that a deposit the cashier was told unconfirmed has been booked since
// without the cashier's press of it (the screen's timer, a window's opening, a start, another
// deposit's press): the next "확인" of the same cashier and amount in the same shift is that
// deposit. The note is the deposit's own record keyed by its attempt's number negated (no
// attempt's), so it names that deposit alone.
constexpr int kDepositBookedUntold = -3;

// The flag (in the marker's last digits, which the intent's markers carry through) of a deposit
// told unconfirmed whose counter's side is written: its TemDepsCs row is there, listed and counted
// by the closing like any other, and only its main side (the journal row and its attempt) waits.
constexpr int kDepositOnCounter = 1;

// One attempt of a deposit, as it was built when the cashier pressed "확인".
struct DepositRecord {
    qint64 attNo = 0;
    int marker = 0;
    int year = 0;
    int mon = 0;
    int day = 0;
    QString date;
    int posNo = 0;
    Currency psnKey;
    Currency gum;
    QString wrtDate;
    QString wrtTime;
    QString log;

    bool isNote() const { return marker == kDepositBookedUntold; }
    bool onCounter() const { return marker >= 0 && marker % 100 == kDepositOnCounter; }
    // Kept and not dropped: told it will be booked once (or on the counter already).
    bool waits() const { return !isNote() && (marker >= kSaleOutcomeUnknown || onCounter()); }
    // Over the journal row it writes on the main database.
    QString digest() const
    {
        return AttemptDigest(QStringList{date, wrtTime, QString::number(posNo), psnKey.toString(),
                                         QStringLiteral("905"), kDepositTitle, log, gum.toString()}
                                 .join(u'|'));
    }
};

Intent depositIntent(qint64 attNo)
{
    return {QStringLiteral("DepAddCs"), QStringLiteral("DadCommit"), QStringLiteral("DadAttNo = ?"), {attNo}};
}

DepositRecord buildRecord(Currency amount)
{
    DepositRecord r;
    r.year = giWorkYear;
    r.mon = giWorkMon;
    r.day = giWorkDay;
    r.date = YmdToStr8(giWorkYear, giWorkMon, giWorkDay);
    r.posNo = giSetPosNo;
    r.psnKey = gcLogPsnKey;
    r.gum = amount;
    r.wrtDate = r.date;
    r.wrtTime = gsWorkTime;
    r.log = QStringLiteral("입금금액:") + amount.toString();
    return r;
}

void insertIntent(const DepositRecord& r)
{
    goPosConn.execute(QStringLiteral("INSERT INTO DepAddCs (DadAttNo, DadCommit, DadYear, DadMon, DadDay, DadDate, "
                                     "DadPosNo, DadPsnKey, DadGum, DadWrtDate, DadWrtTime, DadLog) VALUES "
                                     "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {r.attNo, r.marker, r.year, r.mon, r.day, r.date, r.posNo, db::toDb(r.psnKey), db::toDb(r.gum),
                       r.wrtDate, r.wrtTime, r.log});
}

// The deposits kept, the oldest first.
std::vector<DepositRecord> keptRecords()
{
    std::vector<DepositRecord> out;
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT DadAttNo, DadCommit, DadYear, DadMon, DadDay, DadDate, DadPosNo, DadPsnKey, DadGum, "
                       "DadWrtDate, DadWrtTime, DadLog FROM DepAddCs ORDER BY DadAttNo"));
    for (const QVariantList& v : rs.rows()) {
        DepositRecord r;
        r.attNo = v.value(0).toLongLong();
        r.marker = db::fieldInt(v.value(1));
        r.year = db::fieldInt(v.value(2));
        r.mon = db::fieldInt(v.value(3));
        r.day = db::fieldInt(v.value(4));
        r.date = db::fieldText(v.value(5)).trimmed();
        r.posNo = db::fieldInt(v.value(6));
        r.psnKey = db::fieldMoney(v.value(7));
        r.gum = db::fieldMoney(v.value(8));
        r.wrtDate = db::fieldText(v.value(9)).trimmed();
        r.wrtTime = db::fieldText(v.value(10)).trimmed();
        r.log = db::fieldText(v.value(11)).trimmed();
        out.push_back(r);
    }
    return out;
}

// The deposit's row on the counter is there and open (no closing took it): found by what the
// record gave it, its day, counter, cashier, amount and write date and time.
bool depositRowOpen(const DepositRecord& r)
{
    const QVariant n = goPosConn.scalar(
        QStringLiteral("SELECT COUNT(*) FROM TemDepsCs WHERE TmdYear = ? AND TmdMon = ? AND TmdDay = ? AND TmdDate = ? "
                       "AND TmdPosNo = ? AND TmdPsnKey = ? AND TmdGum = ? AND TmdWrtDate = ? AND TmdWrtTime = ? AND "
                       "TmdSss3 = 0"),
        {r.year, r.mon, r.day, r.date, r.posNo, db::toDb(r.psnKey), db::toDb(r.gum), r.wrtDate, r.wrtTime});
    return db::fieldInt(n) > 0;
}

// The deposit still belongs to its cashier's shift: no closing has taken it (one not on the
// counter yet is counted by none: the closing puts it there first). The shift ends with the
// closing, not with the work date: a deposit of 23:59 pressed again at 00:00 is still this one.
// Only then may a press of its amount be this deposit again.
bool inShift(const DepositRecord& r) { return !(r.isNote() || r.onCounter()) || depositRowOpen(r); }

// The note that the deposit was booked while the cashier did not press it.
void insertUntoldNote(DepositRecord r)
{
    r.attNo = -r.attNo;
    r.marker = kDepositBookedUntold;
    insertIntent(r);
}

// The counter's side: the open deposit the cashier's list and closing count.
void insertDepositRow(const DepositRecord& r)
{
    ClearTemDepsCs();
    TTemDepsCs& d = TemDepsCsBuf;
    d.GiTmdYear = r.year;
    d.GiTmdMon = r.mon;
    d.GiTmdDay = r.day;
    d.GsTmdDate = r.date;
    d.GiTmdPosNo = r.posNo;
    d.GcTmdPsnKey = r.psnKey;
    d.GcTmdGum = r.gum;
    d.GsTmdWrtDate = r.wrtDate;
    d.GsTmdWrtTime = r.wrtTime;
    InsertTemDepsCs();
}

// A deposit told unconfirmed is counted on the counter at once (its row, the flag in its record,
// one POS commit): the cash has left the drawer and the deposit will be booked once, so the list
// shows it and the cashier's next closing counts it, whatever the main database answers later.
void putOnCounter(const DepositRecord& r)
{
    db::Transaction pos(goPosConn);
    const int marker = IntentMarker(depositIntent(r.attNo));
    if (marker < kSaleOutcomeUnknown || marker % 100 == kDepositOnCounter)
        return;  // booked, dropped, or on the counter already
    insertDepositRow(r);
    goPosConn.execute(QStringLiteral("UPDATE DepAddCs SET DadCommit = ? WHERE DadAttNo = ?"),
                      {marker + kDepositOnCounter, r.attNo});
    pos.commit();
}

// The journal row (905) through the main connection, as the record has it. Offline it is queued
// to go with its attempt.
void insertJournalRow(const DepositRecord& r, bool online)
{
    ClearPosLogsWr();
    TPosLogs& l = PosLogsWrBuf;
    l.GiPlgYear = r.year;
    l.GiPlgMon = r.mon;
    l.GiPlgDay = r.day;
    l.GsPlgDate = r.date;
    l.GsPlgTime = r.wrtTime;
    l.GiPlgPosNo = r.posNo;
    l.GcPlgPsnKey = r.psnKey;
    l.GiPlgSel = 905;
    l.GsPlgText1 = r.log;
    l.GsPlgText2 = kDepositTitle;
    l.GiPlgSss1 = online ? 1 : kQueuedWithAttempt;
    InsertPosLogs(0);
    QueueAttemptRows(r.attNo, {QueuedJournalRow(r.year, r.mon, r.day, r.wrtTime, PosLogsWrBuf.GiPlgSeq)});
}

// Both sides written from the record, in one transaction on each: online the journal row and the
// attempt row on the main database, the deposit on the counter's (unless it is there already),
// the record gone; offline all of it on the counter's, the journal row and attempt row queued as
// the attempt's (the send finds it on the main database by its number). `downgrade`: a failure
// before the main commit marks the record as never having reached it. `note`: booked without the
// cashier's press of it.
void writeRecord(const DepositRecord& r, bool downgrade, bool note = false)
{
    db::fault::Phase phase(QStringLiteral("deposit-write"));
    const Intent intent = depositIntent(r.attNo);
    const bool online = giDbOnLine == 1 && !goMainConn.isAliasOf(goPosConn);
    IntentDowngrade taken(intent, downgrade);
    BothTransactions both;
    insertJournalRow(r, online);
    if (AttemptFoundByNumber(r.attNo))
        WritePanAttempt({r.posNo, static_cast<decltype(PanAttemptRow::attNo)>(r.attNo),
                         static_cast<int>(AttemptKind::Deposit), r.year, r.mon, r.day, 0, r.digest(), r.wrtDate,
                         r.wrtTime});
    if (!r.onCounter())
        insertDepositRow(r);
    DeleteIntent(intent);
    if (note)
        insertUntoldNote(r);
    taken.disarm();
    CommitAgainstIntent(both, intent);
}

// Whether the attempt landed on the main database, asked by its number (a main database without
// PanAttempt: by its journal row).
AttemptOutcome outcomeOnMain(const DepositRecord& r)
{
    if (AttemptFoundByNumber(r.attNo))
        return OwnAttemptOnMain(r.attNo, r.digest(), QStringLiteral("deposit"));
    try {
        const QString table = QStringLiteral("PosLogs") + MainTableSuffix(QStringLiteral("PosLogs"), r.year, r.mon);
        const QVariant n = goMainConn.scalar(
            QStringLiteral("SELECT COUNT(*) FROM ") + table +
                QStringLiteral(" WHERE PlgYear = ? AND PlgMon = ? AND PlgDay = ? AND PlgTime = ? AND PlgPosNo = ? "
                               "AND PlgPsnKey = ? AND PlgSel = 905 AND PlgText1 = ?"),
            {r.year, r.mon, r.day, r.wrtTime, r.posNo, db::toDb(r.psnKey), r.log});
        return db::fieldInt(n) > 0 ? AttemptOutcome::OnMain : AttemptOutcome::Absent;
    } catch (const std::exception&) {
        platform::logCaughtError("looking up a deposit on the main database");
        return AttemptOutcome::Unknown;
    }
}

enum class Settled { Finished, Dropped, Waiting, Untold };

// A kept deposit taken as far as it can go now. One whose write never reached the main
// database's commit was told failed: dropped. One whose outcome was not seen was told it will be
// booked once: on the main database already, only the counter's side is written (when it is not
// there yet); absent, it is written as the same attempt (offline into the queue, where the send
// looks it up by its number again); while the main database cannot say, it waits, counted on the
// counter. Booked other than by the cashier's press of it (`byPress` false), it leaves a note
// while a press of its amount may still be it (its shift). A note stays while its deposit is in
// its shift (Untold) and goes with the closing that takes the deposit (Dropped); only the press
// it names takes it (SaveDeposit).
Settled settle(const DepositRecord& r, bool byPress) noexcept
{
    try {
        const Intent intent = depositIntent(r.attNo);
        if (r.isNote()) {
            if (inShift(r))
                return Settled::Untold;
            DeleteIntent(intent);
            return Settled::Dropped;
        }
        if (!r.waits()) {
            DeleteIntent(intent);
            return Settled::Dropped;
        }
        const bool note = !byPress && inShift(r);
        const bool online = giDbOnLine == 1 && !goMainConn.isAliasOf(goPosConn);
        switch (online ? outcomeOnMain(r) : AttemptOutcome::Absent) {
        case AttemptOutcome::Unknown:
            putOnCounter(r);
            return Settled::Waiting;
        case AttemptOutcome::Absent:
            writeRecord(r, false, note);
            return Settled::Finished;
        case AttemptOutcome::OnMain:
            break;
        }
        db::Transaction pos(goPosConn);
        if (!r.onCounter())
            insertDepositRow(r);
        DeleteIntent(intent);
        if (note)
            insertUntoldNote(r);
        pos.commit();
        return Settled::Finished;
    } catch (const std::exception&) {
        platform::logCaughtError("settling a deposit whose write was not finished");
        return Settled::Waiting;
    }
}

// An earlier deposit named for the cashier: its time and amount.
QString earlierDeposit(const DepositRecord& r)
{
    return QStringLiteral("%1 중간입금 %2원").arg(Time6To8(r.wrtTime).left(5), CurToMoneyStr(1, r.gum));
}

// The press was that earlier deposit, booked now or before.
QString bookedEarlierText(const DepositRecord& r)
{
    return QStringLiteral("* 확인되지 않았던 %1이 한 번 기록되었습니다 : 새 입금이면 다시 [확인] 하세요 !")
        .arg(earlierDeposit(r));
}

// Another deposit of the cashier that the press booked on the way.
QString bookedBesideText(const DepositRecord& r)
{
    return QStringLiteral("* 확인되지 않았던 %1이 함께 기록되었습니다 !").arg(earlierDeposit(r));
}

}  // namespace

QString SaveDeposit(Currency amount)
{
    if (CurAbs(amount) > Currency::fromWhole(kCashEntryMax))
        throw std::invalid_argument(AmountRefusalText(AmountRefusal::TooLarge).toStdString());
    // No deposit reaches the main database without its attempt's row: without the table there the
    // counter works offline.
    RequireAttemptTableOnMain();
    DepositRecord r = buildRecord(amount);
    // The press may be an earlier deposit of the same cashier and amount in the same shift (the
    // cashier's second "확인" after "확인불가"): one still waiting first, else one booked since
    // without a press of it (its note). Any other kept deposit is settled as the timer settles it,
    // leaving its note; the cashier's own are named in the answer.
    const std::vector<DepositRecord> kept = keptRecords();
    const auto thisPress = [&](bool note) {
        return std::find_if(kept.begin(), kept.end(), [&](const DepositRecord& e) {
            return e.isNote() == note && (note || e.waits()) && e.psnKey == r.psnKey && e.gum == r.gum && inShift(e);
        });
    };
    auto same = thisPress(false);
    if (same == kept.end())
        same = thisPress(true);
    QStringList told;
    for (auto e = kept.begin(); e != kept.end(); ++e)
        if (e != same && settle(*e, false) == Settled::Finished && e->psnKey == r.psnKey)
            told << bookedBesideText(*e);
    if (same != kept.end()) {
        if (same->isNote()) {
            DeleteIntent(depositIntent(same->attNo));
            return (QStringList{bookedEarlierText(*same)} + told).join(u'\n');
        }
        switch (settle(*same, true)) {
        case Settled::Waiting:
            throw db::DbError(UnconfirmedDepositText);
        case Settled::Finished:
            return (QStringList{bookedEarlierText(*same)} + told).join(u'\n');
        case Settled::Dropped:
        case Settled::Untold:
            break;
        }
    }
    try {
        WriteAsAttempt(
            [&](qint64 attNo, int marker) {
                r.attNo = attNo;
                r.marker = marker;
                insertIntent(r);
                return depositIntent(r.attNo);
            },
            [&] {
                writeRecord(r, true);
                return true;
            },
            UnconfirmedDepositText);
    } catch (const db::DbError& e) {
        if (e.message() == UnconfirmedDepositText) {
            try {
                PutWaitingDepositsOnCounter();
            } catch (const std::exception&) {
                platform::logCaughtError("counting an unconfirmed deposit on the counter");
            }
        }
        throw;
    }
    return told.join(u'\n');
}

void PutWaitingDepositsOnCounter()
{
    for (const DepositRecord& r : keptRecords())
        if (r.waits() && !r.onCounter())
            putOnCounter(r);
}

int SettleDeposits() noexcept
{
    try {
        int waiting = 0;
        for (const DepositRecord& r : keptRecords())
            if (settle(r, false) == Settled::Waiting)
                ++waiting;
        return waiting;
    } catch (const std::exception&) {
        platform::logCaughtError("reading the deposits left unfinished");
        return -1;
    }
}
