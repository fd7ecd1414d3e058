#include "sale/untEventLog.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDataRecSend.h"
#include "platform/CaughtError.h"
#include "platform/db/FaultPoint.h"
#include "records/untChtType.h"
#include "sale/untPanme.h"

#include <QDebug>

#include <deque>

namespace {

int holdDepth = 0;

// The identity of the closing whose rows are being written (PosLogOfClosing); 0 outside one.
int closingWrtDate = 0;
int closingWrtTime = 0;

// A waiting row and the failed tries of its write. An undated row was raised before the work date
// was known: it takes the work date and time of its writing.
struct HeldRow {
    TPosLogs row;
    int failedTries = 0;
    bool undated = false;
};

std::deque<HeldRow>& heldRows()
{
    static std::deque<HeldRow> rows;
    return rows;
}

// The rows of the sale lines: a line put on the grid, changed, merged or emptied.
bool isLineCode(int code) { return code >= 1 && code <= 3; }

bool outsideTransaction() { return goMainConn.transDepth() == 0; }

// The start's data exchange runs before the sales screen sets the work date.
bool workDateKnown() { return giWorkYear > 0 && giWorkMon > 0 && giWorkDay > 0; }

void stampWorkDate(TPosLogs& r)
{
    r.GiPlgYear = giWorkYear;
    r.GiPlgMon = giWorkMon;
    r.GiPlgDay = giWorkDay;
    r.GsPlgDate = YmdToStr8(giWorkYear, giWorkMon, giWorkDay);
    r.GsPlgTime = gsWorkTime;
}

TPosLogs rowOf(int code, const QString& title, const QString& detail, const QString& slipDate, int chtNo, int number,
               const QString& snapshot)
{
    TPosLogs r;
    db::clearRecord(r);
    stampWorkDate(r);
    r.GoPlgChtNo = chtNo;
    r.GoPlgNo = number;
    r.GiPlgSeq = 0;
    r.GiPlgPosNo = giSetPosNo;
    r.GcPlgPsnKey = gcLogPsnKey;
    r.GiPlgSel = code;
    r.GsPlgText1 = detail;
    r.GsPlgText2 = title;
    r.GsPlgText3 = snapshot;
    r.GsPlgSetDate = slipDate;
    if (code == 7 || code == 8) {
        r.GiPlgSss2 = closingWrtDate;
        r.GiPlgSss3 = closingWrtTime;
    }
    return r;
}

void holdRow(const TPosLogs& r) { heldRows().push_back({r, 0, !workDateKnown()}); }

// The rows the data exchange's sends raised join the waiting rows.
void takeSendRows()
{
    for (const TPosLogs& r : TakeSendEventRows())
        heldRows().push_back({r, 0, r.GiPlgYear == 0});
}

// The row as written now: the online flag of this moment.
void insertRow(const TPosLogs& row)
{
    ClearPosLogsWr();
    PosLogsWrBuf = row;
    PosLogsWrBuf.GiPlgSss1 = giDbOnLine == 1 ? 1 : 0;
    InsertPosLogs(0);
}

}  // namespace

PosLogOfClosing::PosLogOfClosing(const QString& wrtDate, const QString& wrtTime)
{
    closingWrtDate = StrToInt0(wrtDate.trimmed());
    closingWrtTime = StrToInt0(wrtTime.trimmed());
}

PosLogOfClosing::~PosLogOfClosing()
{
    closingWrtDate = 0;
    closingWrtTime = 0;
}

PosLogHold::PosLogHold() { ++holdDepth; }

PosLogHold::~PosLogHold() { --holdDepth; }

int HeldPosLogCount()
{
    takeSendRows();
    return static_cast<int>(heldRows().size());
}

void WriteHeldPosLogs()
{
    takeSendRows();
    auto& rows = heldRows();
    while (!rows.empty() && outsideTransaction()) {
        HeldRow& front = rows.front();
        if (front.undated) {
            if (!workDateKnown())
                return;
            stampWorkDate(front.row);
            front.undated = false;
        }
        db::fault::Phase phase(QStringLiteral("event-log"));
        try {
            db::Transaction t(goMainConn);
            insertRow(front.row);
            t.commit();
        } catch (const db::DbError& e) {
            if (e.isUnknownOutcome() || ++front.failedTries >= kHeldPosLogTries) {
                platform::logCaughtError("an event-log row that waited is given up");
                qWarning().noquote() << QStringLiteral("event-log row given up: %1 %2 %3 %4-%5")
                                            .arg(front.row.GiPlgSel)
                                            .arg(front.row.GsPlgText2, front.row.GsPlgText1, front.row.GsPlgSetDate)
                                            .arg(front.row.GoPlgChtNo);
                rows.pop_front();
            }
            throw;
        }
        rows.pop_front();
    }
}

void WritePosLog(int code, const QString& title, const QString& detail, const QString& slipDate, int chtNo, int number,
                 const QString& snapshot)
{
    const TPosLogs r = rowOf(code, title, detail, slipDate, chtNo, number, snapshot);
    if (outsideTransaction()) {
        if (holdDepth > 0 && isLineCode(code)) {
            holdRow(r);
            return;
        }
        // The rows that wait go first; their failure does not keep this row from being written.
        try {
            WriteHeldPosLogs();
        } catch (const db::DbError&) {
            platform::logCaughtError("writing the event-log rows that wait");
        }
    }
    insertRow(r);
}

void WritePosLogOrKeep(int code, const QString& title, const QString& detail, const QString& slipDate, int chtNo,
                       const QString& snapshot)
{
    holdRow(rowOf(code, title, detail, slipDate, chtNo, 0, snapshot));
    if (!outsideTransaction())
        return;
    try {
        WriteHeldPosLogs();
    } catch (const std::exception&) {
        platform::logCaughtError("writing an event-log row that must not be lost");
    }
}
