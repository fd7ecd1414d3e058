/*
 * Keeps a database row for a payment request from before it is sent until its outcome is settled,
 * next to an in-memory map of how far this run's jobs have come. RecordVanJob commits the row and
 * makes the job current; VanJobAnswered, VanJobNotSent or VanJobAbandoned then ends that current
 * phase. An approval is held until its number goes through ApprovedVanJobs, DeleteVanJobRecords in
 * the caller's transaction and, after the commit, ForgetVanJobs. A row that the map cannot account
 * for counts as an unknown outcome, so the reports rest on comparing the two. At a report that
 * covers the mailbox, AdoptLeftMailboxJobs runs first and claims rows whose answer can still be
 * had.
 */
#include "payment/untVanJobRecord.h"

#include "foundation/untDbConnect.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "platform/CaughtError.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Record.h"

#include <QDateTime>
#include <QDebug>

#include <algorithm>
#include <map>

namespace {

// Refusals need no state, since their record is removed at once. Sent is ambiguous by itself: the
// job is in progress while it is `current`, and of unknown outcome once it is not.
enum class State { Sent, Approved, Abandoned };

struct Live {
    VanJob job;
    VanRoute route;
    State state;
};

// What this process knows beyond the rows. It is lost at exit, which is how a row left by an
// earlier run is recognised: its number is missing from `jobs`.
struct Run {
    std::map<int, Live> jobs;            // this run's records by number
    // 0 stands for no current job; the lookups by this number then find nothing and their callers
    // return without effect.
    int current = 0;                     // the job of the dialog now
    std::vector<AdoptedVanJob> adopted;  // an earlier run's jobs adopted, not yet told
};

Run& run()
{
    static Run r;
    return r;
}

// Stored kinds are the enum value plus one, so reordering VanJob would change the meaning of rows
// already written. A stored kind outside 1 to 4 is read back as a card job.
int kindOf(VanJob job) { return static_cast<int>(job) + 1; }
VanJob jobOf(int kind) { return kind >= 1 && kind <= 4 ? static_cast<VanJob>(kind - 1) : VanJob::Card; }

// This order is shared by the SELECT, whose fields are read by position 0 to 11, and by the value
// list of the INSERT in RecordVanJob. Change all three together.
const QString kColumns = QStringLiteral(
    "VjbNo, VjbKind, VjbRoute, VjbVan, VjbSlot, VjbWrtDate, VjbWrtTime, VjbDate, VjbChtNo, VjbHab, VjbTime, VjbCardNo");

std::vector<VanJobRecord> readRecords()
{
    std::vector<VanJobRecord> out;
    // The ascending order matters: AdoptLeftMailboxJobs takes the last match as the latest
    // request.
    const db::Recordset rs =
        goPosConn.query(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM VanJobCs ORDER BY VjbNo"));
    for (const QVariantList& r : rs.rows()) {
        VanJobRecord j;
        j.no = db::fieldInt(r.value(0));
        j.job = jobOf(db::fieldInt(r.value(1)));
        // A number outside the enum goes to the nearest route, so a stored 7 becomes 2, the
        // approval window.
        j.route = static_cast<VanRoute>(std::clamp(db::fieldInt(r.value(2)), 0, 2));
        j.van = db::fieldInt(r.value(3));
        j.slot = db::fieldInt(r.value(4));
        j.wrtDate = db::fieldText(r.value(5));
        j.wrtTime = db::fieldText(r.value(6));
        j.date = db::fieldText(r.value(7));
        j.chtNo = db::fieldInt(r.value(8));
        j.amount = db::fieldMoney(r.value(9));
        j.time = db::fieldText(r.value(10));
        j.cardNo = db::fieldText(r.value(11));
        out.push_back(j);
    }
    return out;
}

// Opens no transaction, so that the delete can be part of a larger commit of the caller.
void deleteRecord(int no) { goPosConn.execute(QStringLiteral("DELETE FROM VanJobCs WHERE VjbNo = ?"), {no}); }

// Removes one record in a commit of its own and forgets it; a failure is logged (the record then
// stays and is told as unknown later: never a silent loss).
void removeRecord(int no, const char* what) noexcept
{
    try {
        db::Transaction pos(goPosConn);
        deleteRecord(no);
        pos.commit();
        // Forgotten only after the commit: when the delete fails, the row and its entry both stay.
        // For a row of an earlier run there is no entry and the erase does nothing.
        run().jobs.erase(no);
    } catch (...) {
        platform::logCaughtError(what);
    }
}

QString detailOf(const VanJobRecord& j)
{
    return VanJobName(j.job) + QStringLiteral(" 금액:") + j.amount.toString() + QStringLiteral(" 전표:") + j.date +
           u'-' + QString::number(j.chtNo) + QStringLiteral(" 판매:") + j.wrtDate + u' ' + j.wrtTime +
           (j.slot > 0 ? QStringLiteral(" 카드") + QString::number(j.slot) : QString()) + QStringLiteral(" VAN:") +
           QString::number(j.van) + QStringLiteral(" 경로:") + QString::number(static_cast<int>(j.route)) +
           QStringLiteral(" 요청:") + j.time +
           (j.cardNo.isEmpty() ? QString() : QStringLiteral(" 카드번호:") + j.cardNo);
}

}  // namespace

QString VanJobText(VanJob job, Currency amount) { return VanJobName(job) + u' ' + CurToMoneyStr(0, amount) + u'원'; }

int RecordVanJob(VanJob job, VanRoute route)
{
    db::fault::Phase phase(QStringLiteral("van-job"));
    const TPanChitCs& s = PanChitCsBuf;
    db::Transaction pos(goPosConn);
    // One above the highest number present: with rows 4 and 7 the new one is 8. Once the highest
    // row is deleted its number is given out again, so a deleted job's entry must be forgotten
    // before the next request is recorded.
    const int no = db::fieldInt(goPosConn.scalar(QStringLiteral("SELECT MAX(VjbNo) FROM VanJobCs"))) + 1;
    // The slot is stored for a card job alone, and the card or identification number for card and
    // cash-receipt jobs, cut by StrLeftH to 40.
    goPosConn.execute(QStringLiteral("INSERT INTO VanJobCs (") + kColumns +
                          QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {no, kindOf(job), static_cast<int>(route), giSetVan, job == VanJob::Card ? giVanJobSlot : 0,
                       s.GsPctWrtDate, s.GsPctWrtTime, s.GsPctDate, static_cast<int>(s.GoPctChtNo),
                       db::toDb(VanJobAmount(job)),
                       platform::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       job == VanJob::Card    ? StrLeftH(giSetVanCardNo, 40)
                       : job == VanJob::Money ? StrLeftH(giSetVanMoneyNo, 40)
                                              : QString()});
    pos.commit();
    // Memory changes only after the commit, so a throw above leaves the previous current job as it
    // was. A previous job still Sent stops being current here and from then on counts as unknown.
    run().jobs[no] = {job, route, State::Sent};
    run().current = no;
    return no;
}

void VanJobAnswered(int result)
{
    Run& r = run();
    const auto it = r.jobs.find(r.current);
    if (it == r.jobs.end())
        return;
    // Cleared before the removal below: if that fails, the entry is left Sent but not current, and
    // UnknownVanJobs will list it instead of taking it for a job in progress.
    r.current = 0;
    if (result == 1 && (it->second.job == VanJob::Card || it->second.job == VanJob::Money)) {
        it->second.state = State::Approved;
        return;
    }
    // The number is passed by value, because the removal erases the entry that `it` points to.
    removeRecord(it->first, "removing the record of an answered payment job");
}

void VanJobNotSent()
{
    Run& r = run();
    if (r.jobs.count(r.current) == 0)
        return;
    const int no = r.current;
    // As in VanJobAnswered, a removal that fails must not leave the job looking as if it were in
    // progress.
    r.current = 0;
    removeRecord(no, "removing the record of a payment job not sent");
}

void VanJobAbandoned()
{
    Run& r = run();
    const auto it = r.jobs.find(r.current);
    if (it == r.jobs.end())
        return;
    r.current = 0;
    // Only memory records this. After a restart the row looks like any other open one, and
    // AdoptLeftMailboxJobs decides from the mailbox flag whether it is still a left job.
    it->second.state = State::Abandoned;
}

std::optional<VanJobRecord> AbandonedVanJob()
{
    // The map is ordered by number, so the first hit is the oldest abandoned job.
    for (const auto& [no, live] : run().jobs)
        if (live.state == State::Abandoned) {
            // The fallback when the row cannot be read or is gone: number, kind and route are
            // right, but amount, sale and slip keep their defaults. The caller still learns that a
            // job was left.
            VanJobRecord j;
            j.no = no;
            j.job = live.job;
            j.route = live.route;
            try {
                for (const VanJobRecord& stored : readRecords())
                    if (stored.no == no)
                        return stored;
            } catch (const std::exception&) {
                platform::logCaughtError("reading the record of an abandoned payment job");
            }
            return j;
        }
    return std::nullopt;
}

namespace {

// Removes this run's records of that kind in that state, each in a commit of its own.
void removeRecordsIn(State state, VanJob job, const char* what) noexcept
{
    // The numbers are collected first because removeRecord erases from the map that this loop
    // walks.
    std::vector<int> nos;
    for (const auto& [no, live] : run().jobs)
        if (live.state == state && live.job == job)
            nos.push_back(no);
    for (const int no : nos)
        removeRecord(no, what);
}

}  // namespace

void ForgetAbandonedVanJob(VanJob job)
{
    removeRecordsIn(State::Abandoned, job, "removing the record of an abandoned payment job");
}

bool ResumeAbandonedVanJob(VanJob job)
{
    Run& r = run();
    for (auto& [no, live] : r.jobs)
        if (live.state == State::Abandoned && live.job == job) {
            // Back to Sent and current, the state RecordVanJob leaves, so that VanJobAnswered can
            // settle the late answer like a fresh one and UnknownVanJobs passes over the job
            // meanwhile.
            live.state = State::Sent;
            r.current = no;
            return true;
        }
    return false;
}

std::vector<int> ApprovedVanJobs()
{
    std::vector<int> nos;
    for (const auto& [no, live] : run().jobs)
        if (live.state == State::Approved)
            nos.push_back(no);
    return nos;
}

void DeleteVanJobRecords(const std::vector<int>& nos)
{
    // The map is left alone here: if the caller's transaction rolls back, the rows return and
    // their entries are still Approved.
    for (const int no : nos)
        deleteRecord(no);
}

void ForgetVanJobs(const std::vector<int>& nos)
{
    // To be called before another request is recorded, which might reuse one of these numbers and
    // lose its entry here.
    for (const int no : nos)
        run().jobs.erase(no);
}

void ForgetApprovedVanJobs(VanJob job) noexcept
{
    removeRecordsIn(State::Approved, job, "removing the record of an approval the payment refused");
}

void SettleApprovedVanJobs() noexcept
{
    // Walks a list copied from the map, so removing entries on the way is harmless.
    for (const int no : ApprovedVanJobs())
        removeRecord(no, "settling the record of an approved payment job");
}

std::vector<VanJobRecord> UnknownVanJobs(std::optional<VanRoute> route)
{
    std::vector<VanJobRecord> out;
    for (const VanJobRecord& j : readRecords()) {
        if (route && j.route != *route)
            continue;
        // Passed over are this run's approved and abandoned jobs and the current one. With row 5
        // Sent and row 6 Sent and current, 5 is listed and 6 is not; a row without an entry is
        // listed too.
        const auto it = run().jobs.find(j.no);
        if (it != run().jobs.end() && (it->second.state != State::Sent || it->first == run().current))
            continue;
        out.push_back(j);
    }
    return out;
}

QString UnknownVanJobsText(const std::vector<VanJobRecord>& jobs)
{
    if (jobs.empty())
        return {};
    QString text = QStringLiteral("* 이전 승인요청의 결과를 알 수 없습니다 !");
    for (const VanJobRecord& j : jobs)
        text += u'\n' + VanJobText(j.job, j.amount) + QStringLiteral(" (") + j.time + u')';
    return text + QStringLiteral("\n단말기의 마지막 거래를 확인한 후 다시 결제하세요.");
}

namespace {

// Journals the records that `pick` chooses as unknown outcomes (the detail with `why`), removes
// each whose event row was written and returns the cashier's text; a failure is logged as `what`
// and gives an empty text. A record whose row failed stays, left to this run as an earlier run's
// (told and journalled again at the next report of its route, or at the next start).
template <class Pick>
QString reportAndRemove(Pick&& pick, const QString& why, const char* what) noexcept
{
    try {
        std::vector<VanJobRecord> jobs;
        for (const VanJobRecord& j : pick()) {
            // A cheque inquiry charges nobody: whatever became of it, there is nothing to check.
            if (j.job == VanJob::Supyo) {
                qInfo().noquote() << QStringLiteral("a cheque inquiry's record without answer goes: ") + detailOf(j);
                removeRecord(j.no, what);
                continue;
            }
            // The event row is written before the record goes, so an end of the process in between
            // leads to a second report, not to a lost one.
            if (JournalVanOutcomeUnknown(detailOf(j) + u' ' + why))
                removeRecord(j.no, what);
            else
                run().jobs.erase(j.no);
            // Reached whether or not the event row was written, so the cashier is told in both
            // cases.
            jobs.push_back(j);
        }
        return UnknownVanJobsText(jobs);
    } catch (...) {
        platform::logCaughtError(what);
        return {};
    }
}

}  // namespace

void AdoptLeftMailboxJobs() noexcept
{
    try {
        const std::vector<VanJobRecord> records = readRecords();
        for (const VanJob job : {VanJob::Card, VanJob::Money, VanJob::Supyo}) {
            // The mailbox holds one job at a time: its flag is for the latest request of that kind
            // written there.
            const VanJobRecord* latest = nullptr;
            // The rows ascend, so the last match wins: with open rows 3 and 5 of a kind, 5 is
            // taken. Row 3 stays without an entry and is reported as unknown afterwards.
            for (const VanJobRecord& j : records)
                if (j.route == VanRoute::Mailbox && j.job == job && run().jobs.count(j.no) == 0)
                    latest = &j;
            if (!latest)
                continue;
            // 0 is still waiting, 1 approved, 2 refused. With an idle flag neither branch applies
            // and the row is left to the report of unknown outcomes, as is a cheque still at 0,
            // whose record that report simply removes.
            const int flag = ReadVanJobFlag(job);
            if ((flag == 0 || flag == 1) && job != VanJob::Supyo) {
                // Approved, or still in the terminal's hands: the job is a left one, its approval
                // (now or when it comes) waiting for its sale.
                run().jobs[latest->no] = {job, VanRoute::Mailbox, State::Abandoned};
                run().adopted.push_back({*latest, flag == 1});
                qInfo().noquote() << (flag == 1 ? QStringLiteral("an earlier run's job answered in the mailbox waits "
                                                                 "for its sale: ")
                                                : QStringLiteral("an earlier run's job still waiting in the mailbox "
                                                                 "stays its sale's: ")) +
                                         detailOf(*latest);
            } else if (flag == 1 || flag == 2) {
                // A refusal, or a cheque's verdict: nothing was charged.
                qInfo().noquote() << QStringLiteral("an earlier run's job was answered without a charge: ") +
                                         detailOf(*latest);
                // The flag goes idle first: an interruption before the removal leaves a row to be
                // reported, whereas the other order could leave an old answer in the mailbox with
                // no record to explain it.
                WriteVanJobFlag(job, -1);
                removeRecord(latest->no, "removing the record of a job answered without a charge");
            }
        }
    } catch (...) {
        platform::logCaughtError("reading the mailbox's answers to an earlier run's jobs");
    }
}

std::vector<AdoptedVanJob> TakeAdoptedVanJobs()
{
    std::vector<AdoptedVanJob> out;
    // The swap empties the list, so an adoption is handed out once. The jobs themselves stay
    // Abandoned in the map.
    out.swap(run().adopted);
    return out;
}

bool VanJobRecordedFor(const QString& wrtDate, const QString& wrtTime)
{
    // Counts rows of whatever kind, route or state, an approval not yet parked included.
    return db::fieldInt(
               goPosConn.scalar(QStringLiteral("SELECT COUNT(*) FROM VanJobCs WHERE VjbWrtDate = ? AND VjbWrtTime = ?"),
                                {wrtDate, wrtTime})) > 0;
}

QString ReportUnknownVanJobs(std::optional<VanRoute> route) noexcept
{
    // Must come before the report: otherwise a job whose approval lies in the mailbox would be
    // journalled as unknown and its record removed. For another route the mailbox rows are not
    // looked at, so adoption can wait.
    if (!route || *route == VanRoute::Mailbox)
        AdoptLeftMailboxJobs();
    return reportAndRemove([route] { return UnknownVanJobs(route); }, QStringLiteral("요청 후 결과 없음"),
                           "reporting payment jobs of unknown outcome");
}

QString ReportUntakenVanApprovals(VanJob job) noexcept
{
    const auto untaken = [job](int no) {
        const auto it = run().jobs.find(no);
        return it != run().jobs.end() && it->second.state == State::Approved && it->second.job == job;
    };
    // Decided from memory alone, so the usual case of nothing untaken reads no rows.
    if (std::none_of(run().jobs.begin(), run().jobs.end(), [&](const auto& j) { return untaken(j.first); }))
        return {};
    return reportAndRemove(
        [&] {
            // The rows are read because the map holds no amount, slip or sale, which the journal
            // and the cashier's text need.
            std::vector<VanJobRecord> jobs;
            for (const VanJobRecord& j : readRecords())
                if (untaken(j.no))
                    jobs.push_back(j);
            return jobs;
        },
        QStringLiteral("승인 후 매출에 반영되지 않음"), "reporting approvals no slip took");
}

void TellUntakenVanApprovals(VanJob job) noexcept
{
    // Journalling and removal happen here even when no message hook is set; only the telling is
    // then left out.
    const QString text = ReportUntakenVanApprovals(job);
    if (text.isEmpty() || !gfnShowMessage)
        return;
    // The hook may throw, and an exception leaving this noexcept function would terminate the
    // program.
    try {
        gfnShowMessage(text);
    } catch (...) {
        platform::logCaughtError("telling an approval no slip took");
    }
}

// The rows that stay now have no entry, so they are treated like those of an earlier run.
void ResetVanJobRun() { run() = Run{}; }
