#pragma once
// The two database connections and the online/offline mode, the shared recordset references,
// the logon query, the online probe with its switch to offline work, and the converters of
// recordset field values.
//
// Online, goMainConn reaches the shop's main database and goPosConn the counter's own POS
// database. Offline, both reach the POS database through one session: goMainConn and goPosConn
// are aliases of each other (one transaction depth), so a write "to both" is one transaction
// and cannot lock itself out. The logon chooses the mode; an unreachable main database at
// logon, or a failed probe later, switches to offline; nothing switches back during a run.
//
// Connections are opened with a connect time-out of 10 seconds; user and password travel inside
// the connection text (db::ConnectionText). On PostgreSQL every statement runs under a client
// deadline (giMainStatementDeadlineMs; the probe under kOnlineProbeTimeoutMs) that holds
// whatever the server does: a statement past it is cancelled and fails like any database error,
// and the link is cut, so that the next probe answers offline while the server stays hung.
// Sessions still open when the application object ends are closed then (db layer).
//
// Messages and the end of the program: this unit shows no window. When the switch to offline
// fails it calls gfnShowMessage with "* 오프라인 전환 중 오류발생 !" and then gfnRequestQuit; the
// window side installs both at start. While a hook is empty the message is written to the log,
// and the quit request is logged and passed to QCoreApplication::quit().

#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "platform/Currency.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

// The main database while online; the POS database (same session) while offline.
inline db::Connection goMainConn;
// Always the counter's own POS database.
inline db::Connection goPosConn;

// Connection argument of the record routines: 0 the main connection, any other the POS one.
inline db::Connection& ConnOf(int conn) { return conn == 0 ? goMainConn : goPosConn; }

// Shared recordset references: each holds one recordset at a time, opened, read and released
// by one routine without processing messages in between.
inline db::Recordset goMainRs;  // logon query, settings table, main-side readers
inline db::Recordset goPosRs;   // POS-side readers
inline db::Recordset goRs3;     // closing window
inline db::Recordset goRs4;     // slip sender
inline db::Recordset goRs5;     // online probe and shop-wide settings loader

// Affected rows of the last statement run by a writer, as a value and as an integer.
inline QVariant gvExecCount;
inline int giDbExecCount = 0;

// ---- Logon globals, filled by CheckLogOn ----
inline QString gsLogID;       // LogOn.LogID
inline QString gsLogPwd;      // LogOn.LogPwd
inline int giPcdNo = 0;       // PsnCode.PcdNo: cashier number
inline Currency gcLogPsnKey;  // LogOn.LogPsnKey: cashier key, written into every slip and log row
inline QString gsPcdName;     // PsnCode.PcdName: cashier name
inline QString gsPcdMbTele;   // PsnCode.PcdMbTele: cashier mobile number
inline int giLogPosNo = 0;    // copy of giSetPosNo: the counter number of the run

// ---- Hooks of the window side (see the head of this file) ----
inline std::function<void(const QString&)> gfnShowMessage;
inline std::function<void()> gfnRequestQuit;

// Time the online probe waits for the server (PostgreSQL; enforced by the client): a server that
// does not answer within it counts as gone.
inline constexpr int kOnlineProbeTimeoutMs = 2000;
// Client deadline of every other statement on connections opened by DbOpenConnection
// (PostgreSQL): long enough for the longest legitimate statement (see db::kDefaultStatementDeadlineMs).
// Tests lower it.
inline int giMainStatementDeadlineMs = db::kDefaultStatementDeadlineMs;

// which 0: a new main connection on gsSetPosDB when usePos is not 0, else on gsSetMainDB; any
// other which: a new POS connection on gsSetPosDB. The previous connection of that global is
// released first (closing its session rolls back what it held). A connection to the database
// the other global is open on shares that session. 0 on success, 1 on any failure (no message).
int DbOpenConnection(int which, int usePos);
// Opens both connections: online (giDbOnLine 1) the main one on the main database, falling back
// silently to offline (giDbOnLine := 2, main on the POS database); then the POS connection.
// 0 when both are open, 1 otherwise.
int DbConnect();
// What the logon tells the cashier when DbConnect failed: the counter's database file damaged
// (SQLite: "database disk image is malformed", "file is not a database"), else to check the
// settings.
QString DbConnectFailedText();
inline const QString DbFileDamagedText =
    QStringLiteral("* 계산대 데이터베이스 파일이 손상되었습니다 : 관리자에게 문의하세요 !");
inline const QString DbConnectSettingsText = QStringLiteral("* 로그인 오류 발생, 설정을 확인 하세요 !");
// Why the last DbConnect went on offline although the main database was asked for: another
// program holds the main SQLite database locked (past the usual wait), its file is damaged (or
// no database), the PostgreSQL server took the link and gave no answer within the connect
// time-out, or the main database could not be reached otherwise (a server that refuses the
// connection, a file that cannot be opened, a login refused). Empty when online (or offline asked).
QString DbMainLeftText();
inline const QString DbMainBusyText =
    QStringLiteral("* 메인DB를 다른 프로그램이 사용 중입니다 : 오프라인으로 판매합니다 !");
inline const QString DbMainDamagedText =
    QStringLiteral("* 메인DB 파일이 손상되었습니다 : 오프라인으로 판매합니다 (관리자에게 문의하세요) !");
inline const QString DbMainSilentText = QStringLiteral("* 메인DB가 응답하지 않습니다 : 오프라인으로 판매합니다 !");
inline const QString DbMainUnreachableText =
    QStringLiteral("* 메인DB에 연결할 수 없습니다 : 오프라인으로 판매합니다 !");
// Looks the ID and password up in LogOn (with the staff row of PsnCode) on goMainConn: the ID
// without regard to the case of its letters and to trailing blanks, the password exactly. 0 when
// found (logon globals filled; the row whose ID is typed exactly as stored, else, with several
// rows of one ID, the last one's values), 1 when not, 2 when the ID names two cashiers whose IDs
// differ only in the case of their letters and neither is typed exactly (globals unchanged both
// times). Database errors reach the caller.
int CheckLogOn(const QString& id, const QString& password);
// The online probe: reads the SleDate row 1 on goMainConn within kOnlineProbeTimeoutMs. An answer
// (even an empty one) returns 0. An error closes the main connection, sets giDbOnLine := 2 and
// reopens goMainConn on the POS database: 1 then; when that fails it shows
// "* 오프라인 전환 중 오류발생 !", asks the program to end and returns 0.
int CheckMainOnline();
// The switch to offline work of a failed probe, for a main database that answers but cannot be
// written to as this counter must: 1, or 0 with the message and quit request as above.
int SwitchMainOffline();
// Rolls back the open transactions, main first, then POS. Never throws. For the error boundary
// of the window side.
void DbRollbackAll() noexcept;

// ---- Field converters: the value of a recordset field, fetched by name by the caller ----
// Null gives "" or 0. Numbers held natively convert exactly; a text is trimmed of blanks and
// control characters at both ends, and the number converters read it tolerantly: "NULL" in any
// case gives 0, FieldLng/FieldInt take StrToLng (cut at the point, "TRUE" 1, malformed 0),
// FieldCur takes StrToCur.
QString FieldStr(const QVariant& value);
int FieldLng(const QVariant& value);
int FieldInt(const QVariant& value);
Currency FieldCur(const QVariant& value);

// The common read: runs the statement on the connection into the shared recordset reference,
// calls perRow for every row (the values of the last row stay where perRow puts them) and
// releases the reference however the read ends. Returns the number of rows.
int DbReadRows(db::Recordset& ref, db::Connection& conn, const QString& sql, const QVariantList& values,
               const std::function<void(const db::Recordset&)>& perRow);
