#include "sale/untEventLog.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "records/untChtType.h"
#include "sale/untPanme.h"

void WritePosLog(int code, const QString& title, const QString& detail, const QString& slipDate, int chtNo, int number,
                 const QString& snapshot)
{
    ClearPosLogsWr();
    TPosLogs& r = PosLogsWrBuf;
    r.GiPlgYear = giWorkYear;
    r.GiPlgMon = giWorkMon;
    r.GiPlgDay = giWorkDay;
    r.GsPlgDate = YmdToStr8(giWorkYear, giWorkMon, giWorkDay);
    r.GoPlgChtNo = chtNo;
    r.GsPlgTime = gsWorkTime;
    r.GoPlgNo = number;
    r.GiPlgSeq = 0;
    r.GiPlgPosNo = giSetPosNo;
    r.GcPlgPsnKey = gcLogPsnKey;
    r.GiPlgSel = code;
    r.GsPlgText1 = detail;
    r.GsPlgText2 = title;
    r.GsPlgText3 = snapshot;
    r.GsPlgSetDate = slipDate;
    r.GiPlgSss1 = giDbOnLine == 1 ? 1 : 0;
    InsertPosLogs(0);
}
