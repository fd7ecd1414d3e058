// Server slip records: record fields, clear routines, readers and fill routines, numbering,
// inserts and updates of stored slips.

#include "records/untChtType.h"

#include "foundation/untDbConnect.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "records/untRecordCommon.h"

#include <algorithm>
#include <unordered_map>

KORVANE_RECORD_FIELDS(TPanChit, KORVANE_COLUMNS_PanChit)
KORVANE_RECORD_FIELDS(TPanGods, KORVANE_COLUMNS_PanGods)
KORVANE_RECORD_FIELDS(TPanList, KORVANE_COLUMNS_PanList)
KORVANE_RECORD_FIELDS(TPanCard, KORVANE_COLUMNS_PanCard)
KORVANE_RECORD_FIELDS(TPanMoney, KORVANE_COLUMNS_PanMoney)
KORVANE_RECORD_FIELDS(TDlvChit, KORVANE_COLUMNS_DlvChit)
KORVANE_RECORD_FIELDS(TPosLogs, KORVANE_COLUMNS_PosLogs)
KORVANE_RECORD_FIELDS(TCstWnjg, KORVANE_COLUMNS_CstWnjg)

namespace {

// A slip table's name for the connection argument and the row's year and month.
QString SlipTable(const char* base, int conn, int year, int mon)
{
    return QString::fromLatin1(base) + MonthTableSuffix(conn, year, mon);
}

template <class R, std::size_t N>
void clearAll(std::array<R, N>& entries)
{
    for (R& r : entries)
        db::clearRecord(r);
}

// "SELECT <every column> FROM <table> WHERE <y> = ? AND <m> = ? AND <d> = ? AND <no> = ?"
// with the slip's key order; the list is the record's, read back by name.
template <class R>
QString slipSelect(const QString& table, const char* keyPrefix, const QString& extraWhere, const QString& orderTail)
{
    static const QString columns = db::selectList(db::columnsOf<R>());
    const QString p = QString::fromLatin1(keyPrefix);
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + p +
           QStringLiteral("Year = ? AND ") + p + QStringLiteral("Mon = ? AND ") + p + QStringLiteral("Day = ? AND ") +
           p + QStringLiteral("ChtNo = ?") + extraWhere + QStringLiteral(" ORDER BY ") + p + QStringLiteral("Year, ") +
           p + QStringLiteral("Mon, ") + p + QStringLiteral("Day, ") + p + QStringLiteral("ChtNo") + orderTail;
}

template <class R>
void fillCurrent(R& r, const db::Recordset& rs)
{
    if (rs.Eof())
        throw db::DbError(QStringLiteral("no current row to read"));
    db::fillRecord(r, rs);
}

// Walks every row from the current one to the end; a row whose number column (line or card
// slot) reads n inside [low, low + N - 1] goes to entry n - low, the others are skipped.
template <class R, std::size_t N>
void fillEntries(std::array<R, N>& entries, db::Recordset& rs, int R::*numberField, int low)
{
    if (rs.Eof())
        return;
    const auto map = db::mapColumns<R>(rs);
    const auto fields = R::fields();
    int indexColumn = -1;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const auto* member = std::get_if<int R::*>(&fields[k].member);
        if (member && *member == numberField)
            indexColumn = map[k];
    }
    if (indexColumn < 0)
        throw db::DbError(QStringLiteral("line number column not found"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const int n = db::fieldInt(rs.value(indexColumn));
        if (n < low || n - low >= static_cast<int>(N))
            continue;
        db::fillRecord(entries[static_cast<std::size_t>(n - low)], rs, map);
    }
}

}  // namespace

void ClearPanChitRd() { db::clearRecord(PanChitRdBuf); }
void ClearPanGodsRd() { clearAll(PanGodsRdBuf); }
void ClearPanListRd() { db::clearRecord(PanListRdBuf); }
void ClearPanCardRd() { clearAll(PanCardRdBuf); }
void ClearPanMoneyRd() { db::clearRecord(PanMoneyRdBuf); }
void ClearDlvChitRd() { db::clearRecord(DlvChitRdBuf); }
void ClearPosLogsRd() { db::clearRecord(PosLogsRdBuf); }
void ClearPanChitWr() { db::clearRecord(PanChitWrBuf); }
void ClearPanGodsWr() { clearAll(PanGodsWrBuf); }
void ClearPanListWr() { db::clearRecord(PanListWrBuf); }
void ClearPanCardWr() { clearAll(PanCardWrBuf); }
void ClearPanMoneyWr() { db::clearRecord(PanMoneyWrBuf); }
void ClearDlvChitWr() { db::clearRecord(DlvChitWrBuf); }
void ClearPosLogsWr() { db::clearRecord(PosLogsWrBuf); }

// ---------------------------------------------------------------- fill routines

void FillPanChit(const db::Recordset& rs) { fillCurrent(PanChitRdBuf, rs); }
void FillPanList(const db::Recordset& rs) { fillCurrent(PanListRdBuf, rs); }
void FillPanMoney(const db::Recordset& rs) { fillCurrent(PanMoneyRdBuf, rs); }
void FillDlvChit(const db::Recordset& rs) { fillCurrent(DlvChitRdBuf, rs); }
void FillPosLogs(const db::Recordset& rs) { fillCurrent(PosLogsRdBuf, rs); }

void FillPanGods(db::Recordset& rs) { fillEntries(PanGodsRdBuf, rs, &TPanGods::GiPcgSeq, 1); }

void FillPanCard(db::Recordset& rs) { fillEntries(PanCardRdBuf, rs, &TPanCard::GiPcdSeqNo, 0); }

// ---------------------------------------------------------------- readers

void ReadPanChit(int conn, int year, int mon, int day, int chtNo)
{
    gsChtSql = slipSelect<TPanChit>(SlipTable("PanChit", conn, year, mon), "Pct", {}, {});
    db::Recordset rs = ConnOf(conn).query(gsChtSql, {year, mon, day, chtNo});
    for (; !rs.Eof(); rs.MoveNext())
        FillPanChit(rs);
}

void ReadPanGods(int conn, int year, int mon, int day, int chtNo)
{
    gsChtSql = slipSelect<TPanGods>(SlipTable("PanGods", conn, year, mon), "Pcg", {}, QStringLiteral(", PcgSeqNo"));
    db::Recordset rs = ConnOf(conn).query(gsChtSql, {year, mon, day, chtNo});
    FillPanGods(rs);
}

void ReadPanList(int conn, int year, int mon, int day, int chtNo)
{
    // Of several rows of kind 0 (other counters or cashiers), the last in key order stays.
    gsChtSql = slipSelect<TPanList>(SlipTable("PanList", conn, year, mon), "Pcl", QStringLiteral(" AND PclSel = 0"),
                                    QStringLiteral(", PclPosNo, PclPsnKey"));
    db::Recordset rs = ConnOf(conn).query(gsChtSql, {year, mon, day, chtNo});
    for (; !rs.Eof(); rs.MoveNext())
        FillPanList(rs);
}

void ReadPanCard(int conn, int year, int mon, int day, int chtNo)
{
    gsChtSql = slipSelect<TPanCard>(SlipTable("PanCard", conn, year, mon), "Pcd", {}, QStringLiteral(", PcdSeqNo"));
    db::Recordset rs = ConnOf(conn).query(gsChtSql, {year, mon, day, chtNo});
    FillPanCard(rs);
}

int CountPanChit(int conn, const QString& date8, int chtNo)
{
    const int year = StrToLng(StrMid(date8, 1, 4));
    const int mon = StrToLng(StrMid(date8, 5, 2));
    const int day = StrToLng(StrMid(date8, 7, 2));
    gsChtSql = QStringLiteral("SELECT COUNT(*) FROM ") + SlipTable("PanChit", conn, year, mon) +
               QStringLiteral(" WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND PctChtNo = ?");
    return db::fieldInt(ConnOf(conn).scalar(gsChtSql, {year, mon, day, chtNo}));
}

// ---------------------------------------------------------------- numbering and inserts

namespace {

bool hasDate(int year, int mon, int day) { return year != 0 && mon != 0 && day != 0; }

// Statement texts per table name (a monthly copy has a name of its own), built once.
template <class R>
const QString& insertStatement(const QString& table)
{
    static std::unordered_map<QString, QString> cache;
    auto it = cache.find(table);
    if (it == cache.end())
        it = cache.emplace(table, db::insertSql(table, db::columnNamesOf<R>())).first;
    return it->second;
}

// The insert that leaves a taken number alone (no row, no error): numbered rows.
template <class R>
const QString& insertIfFreeStatement(const QString& table)
{
    static std::unordered_map<QString, QString> cache;
    auto it = cache.find(table);
    if (it == cache.end())
        it = cache.emplace(table, InsertIfFreeSql(table, db::columnNamesOf<R>())).first;
    return it->second;
}

// An INSERT of `rows` rows of R in one statement.
template <class R>
const QString& insertRowsStatement(const QString& table, int rows)
{
    static std::unordered_map<QString, QString> cache;
    const QString key = table + u'/' + QString::number(rows);
    auto it = cache.find(key);
    if (it == cache.end()) {
        QString sql = db::insertSql(table, db::columnNamesOf<R>());
        const QString one = sql.mid(sql.lastIndexOf(QStringLiteral(" VALUES ")) + 8);
        for (int i = 1; i < rows; ++i)
            sql += QStringLiteral(", ") + one;
        it = cache.emplace(key, sql).first;
    }
    return it->second;
}

// Inserts the entries of an array buffer that carry a date, in index order. Entries of one
// table go in one statement of up to 32 rows (each count a statement text of its own, prepared
// once): a sale's lines cost one round trip to a server instead of one each.
template <class R, std::size_t N>
void insertEntries(int conn, const char* base, const std::array<R, N>& entries, int R::*year, int R::*mon, int R::*day)
{
    static constexpr std::size_t kMostRows = 32;
    std::vector<const R*> pending;
    QString pendingTable;
    auto flush = [&] {
        for (std::size_t done = 0; done < pending.size();) {
            const std::size_t size = std::min(kMostRows, pending.size() - done);
            QVariantList values;
            for (std::size_t k = 0; k < size; ++k)
                values += db::recordValues(*pending[done + k]);
            gsChtSql = insertRowsStatement<R>(pendingTable, static_cast<int>(size));
            ConnOf(conn).execute(gsChtSql, values);
            done += size;
        }
        pending.clear();
    };
    for (const R& e : entries) {
        if (!hasDate(e.*year, e.*mon, e.*day))
            continue;
        const QString table = SlipTable(base, conn, e.*year, e.*mon);
        if (!pending.empty() && table != pendingTable)
            flush();
        pendingTable = table;
        pending.push_back(&e);
    }
    if (!pending.empty())
        flush();
    else
        gsChtSql = insertStatement<R>(SlipTable(base, conn, entries[0].*year, entries[0].*mon));
}

// Numbers are claimed (untRecordCommon.h) on PostgreSQL inside a transaction; outside one a
// claim would end with the statement that took it.
bool claimsNumbers(const db::Connection& c) { return c.engine() == db::Engine::PostgreSQL && c.transDepth() > 0; }

// The highest number of a numbering column over the rows of one date, plus one (1 for the
// first; a Null maximum reads 0). `where` names the key columns that lead the table's primary
// key, so the maximum is found in the key's index without walking the day's rows.
// On PostgreSQL the number returned is claimed for the open transaction (untRecordCommon.h):
// of the numbers from the highest plus one up, the first no other counter's open transaction
// claimed.
int nextNumber(int conn, const QString& table, const QString& column, const QString& where, const QVariantList& key)
{
    const QString highest = HighestNumberSql(table, column, where);
    db::Connection& c = ConnOf(conn);
    if (claimsNumbers(c)) {
        gsChtSql =
            ClaimFirstSql(QStringLiteral("SELECT x.m + s.i AS n FROM (SELECT COALESCE((") + highest +
                          QStringLiteral("), 0) + 1 AS m) x CROSS JOIN generate_series(0, 63) AS s(i) ORDER BY n"));
        QVariantList values = key;
        values.push_back(NumberingClass(table + u'.' + column, key));
        const QVariant claimed = c.scalar(gsChtSql, values);
        if (claimed.isValid())
            return db::fieldInt(claimed);
        // Every one of them claimed elsewhere (never at a shop's pace): the highest plus one.
    }
    gsChtSql = highest;
    return db::fieldInt(c.scalar(gsChtSql, key)) + 1;
}

QString dayWhere(const char* prefix)
{
    const QString p = QString::fromLatin1(prefix);
    return QStringLiteral(" WHERE ") + p + QStringLiteral("Year = ? AND ") + p + QStringLiteral("Mon = ? AND ") + p +
           QStringLiteral("Day = ? AND ") + p + QStringLiteral("Date = ?");
}

// After the chit moved from number `from` to `to`, the entries of the write buffers that
// belong to it (same date, old number) follow it.
void moveChitEntries(int year, int mon, int day, int from, int to)
{
    for (TPanGods& g : PanGodsWrBuf)
        if (g.GiPcgYear == year && g.GiPcgMon == mon && g.GiPcgDay == day && g.GoPcgChtNo == from)
            g.GoPcgChtNo = to;
    if (PanListWrBuf.GiPclYear == year && PanListWrBuf.GiPclMon == mon && PanListWrBuf.GiPclDay == day &&
        PanListWrBuf.GoPclChtNo == from)
        PanListWrBuf.GoPclChtNo = to;
    for (TPanCard& d : PanCardWrBuf)
        if (d.GiPcdYear == year && d.GiPcdMon == mon && d.GiPcdDay == day && d.GoPcdChtNo == from)
            d.GoPcdChtNo = to;
}

// The run of taken chit numbers the last claimed search of a connection walked: every number
// from `from` to `landed` was taken, or claimed by an open transaction, when the search passed
// it, and this process then inserted its chit under `landed`. The candidates of a minute are
// close together on every counter (untPanSlip), so at a busy hour each search would walk the
// whole run the shop's counters have filled since, a walk that grows with the day's sales. A
// search from a number inside the run starts above it instead, while `landed` is still taken
// in the same session: a session opened afresh, a rolled-back insert or a deleted row end the
// run. The number found is the same unless a number inside the run was freed since (a claim
// rolled back): that gap is left, as a collision always left one.
struct ChitRun {
    QString session, table;
    int year = 0, mon = 0, day = 0, from = 0, landed = 0;
};
std::array<ChitRun, 2> gChitRuns;  // main connection, POS connection

ChitRun& chitRunOf(int conn) { return gChitRuns[conn == 0 ? 0 : 1]; }

// Searches the free chit number from GoPctChtNo up (FindFreePanChitNo) and returns the first
// number of the run of taken numbers the search stands on: GoPctChtNo as it came, or the start
// of the connection's last run when the search started above it.
int searchFreeChit(int conn)
{
    TPanChit& r = PanChitWrBuf;
    const QString table = SlipTable("PanChit", conn, r.GiPctYear, r.GiPctMon);
    const QString day = QStringLiteral(" WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND PctChtNo");
    db::Connection& c = ConnOf(conn);
    int coveredFrom = r.GoPctChtNo;
    if (claimsNumbers(c)) {
        const ChitRun& run = chitRunOf(conn);
        if (run.session == c.qtConnectionName() && run.table == table && run.year == r.GiPctYear &&
            run.mon == r.GiPctMon && run.day == r.GiPctDay && run.from <= r.GoPctChtNo && r.GoPctChtNo <= run.landed) {
            gsChtSql = QStringLiteral("SELECT 1 FROM ") + table + day + QStringLiteral(" = ?");
            if (c.scalar(gsChtSql, {r.GiPctYear, r.GiPctMon, r.GiPctDay, run.landed}).isValid()) {
                coveredFrom = run.from;
                r.GoPctChtNo = run.landed + 1;
            }
        }
    }
    // The free numbers from the candidate up, in order: the candidate when free, then the number
    // just above each taken one that is free. The database answers with the first of them, walking
    // the taken numbers above the candidate once in the day's chit-number index, instead of
    // sending them all.
    const QString candidates =
        QStringLiteral("SELECT CAST(? AS integer) AS n WHERE NOT EXISTS (SELECT 1 FROM ") + table + day +
        QStringLiteral(" = ?) UNION ALL SELECT s.c + 1 AS n FROM (SELECT PctChtNo AS c, lead(PctChtNo) OVER (ORDER BY "
                       "PctChtNo) AS d FROM ") +
        table + day + QStringLiteral(" >= ?) s WHERE s.d IS NULL OR s.d > s.c + 1");
    const QVariantList key{r.GiPctYear, r.GiPctMon, r.GiPctDay, r.GoPctChtNo};
    QVariantList values{r.GoPctChtNo};
    values << key << key;
    if (claimsNumbers(c)) {
        // Claimed for the open transaction: a number another counter's open transaction holds
        // is passed over (untRecordCommon.h). Above the highest taken number (or the candidate,
        // when none is taken) several counters may be after the next one at once: the numbers
        // just above it are offered too.
        gsChtSql =
            ClaimFirstSql(candidates + QStringLiteral(" UNION ALL SELECT x.m + g.i AS n FROM (SELECT COALESCE((") +
                          HighestNumberSql(table, QStringLiteral("PctChtNo"), day + QStringLiteral(" >= ?")) +
                          QStringLiteral("), CAST(? AS integer)) AS m) x CROSS JOIN generate_series(1, 64) AS "
                                         "g(i) ORDER BY n"));
        QVariantList claimValues = values;
        claimValues << key << r.GoPctChtNo << NumberingClass(table, {r.GiPctYear, r.GiPctMon, r.GiPctDay});
        const QVariant claimed = c.scalar(gsChtSql, claimValues);
        if (claimed.isValid()) {
            r.GoPctChtNo = db::fieldInt(claimed);
            return coveredFrom;
        }
    }
    gsChtSql = candidates + QStringLiteral(" ORDER BY n LIMIT 1");
    const QVariant first = c.scalar(gsChtSql, values);
    if (first.isValid())
        r.GoPctChtNo = db::fieldInt(first);
    return coveredFrom;
}

}  // namespace

void FindFreePanChitNo(int conn) { searchFreeChit(conn); }

void InsertPanChit(int conn)
{
    TPanChit& r = PanChitWrBuf;
    const QString& sql = insertIfFreeStatement<TPanChit>(SlipTable("PanChit", conn, r.GiPctYear, r.GiPctMon));
    gsChtSql = sql;
    if (!hasDate(r.GiPctYear, r.GiPctMon, r.GiPctDay))
        return;
    const int first = r.GoPctChtNo;
    // On PostgreSQL the number is claimed before the insert, so that the insert never waits for
    // another counter's open transaction that holds it.
    const bool claims = claimsNumbers(ConnOf(conn));
    const int coveredFrom = claims ? searchFreeChit(conn) : first;
    const int landed = InsertWithFreeNumberIfFree<int>(
        r.GoPctChtNo,
        [&](int taken) {
            r.GoPctChtNo = taken + 1;
            FindFreePanChitNo(conn);
            return r.GoPctChtNo;
        },
        [&](int n) {
            r.GoPctChtNo = n;
            gsChtSql = sql;
            return ConnOf(conn).execute(sql, db::recordValues(r)) > 0;
        },
        QStringLiteral("sale slip"));
    r.GoPctChtNo = landed;
    if (claims)
        chitRunOf(conn) = {ConnOf(conn).qtConnectionName(),
                           SlipTable("PanChit", conn, r.GiPctYear, r.GiPctMon),
                           r.GiPctYear,
                           r.GiPctMon,
                           r.GiPctDay,
                           coveredFrom,
                           landed};
    if (landed != first)
        moveChitEntries(r.GiPctYear, r.GiPctMon, r.GiPctDay, first, landed);
}

void InsertPanGods(int conn)
{
    insertEntries(conn, "PanGods", PanGodsWrBuf, &TPanGods::GiPcgYear, &TPanGods::GiPcgMon, &TPanGods::GiPcgDay);
}

void InsertPanList(int conn)
{
    const TPanList& r = PanListWrBuf;
    gsChtSql = insertStatement<TPanList>(SlipTable("PanList", conn, r.GiPclYear, r.GiPclMon));
    if (hasDate(r.GiPclYear, r.GiPclMon, r.GiPclDay))
        ConnOf(conn).execute(gsChtSql, db::recordValues(r));
}

void AddCstSaleTotals(int conn)
{
    if (PanChitWrBuf.GcPctCstKey.isZero())
        return;
    // A Null total counts as 0, so that a customer row with empty totals starts counting.
    gsChtSql =
        QStringLiteral("UPDATE CstCode SET CcdTCnt = COALESCE(CcdTCnt, 0) + 1, CcdCnt = COALESCE(CcdCnt, 0) + 1, "
                       "CcdTPanme = COALESCE(CcdTPanme, 0) + ?, CcdPanme = COALESCE(CcdPanme, 0) + ?, "
                       "CcdTJumsu = COALESCE(CcdTJumsu, 0) + ?, CcdJumsu = COALESCE(CcdJumsu, 0) + ?, CcdLpDate = ? "
                       "WHERE CcdKey = ?");
    const QVariant panme = db::toDb(PanListWrBuf.GcPclGum01);
    const QVariant jumsu = db::toDb(PanListWrBuf.GcPclGum02);
    ConnOf(conn).execute(gsChtSql,
                         {panme, panme, jumsu, jumsu, PanListWrBuf.GsPclDate, db::toDb(PanChitWrBuf.GcPctCstKey)});
}

void InsertPanCard(int conn)
{
    insertEntries(conn, "PanCard", PanCardWrBuf, &TPanCard::GiPcdYear, &TPanCard::GiPcdMon, &TPanCard::GiPcdDay);
}

void NextPanMoneyNo(int conn)
{
    TPanMoney& r = PanMoneyWrBuf;
    r.GoPmoNo = nextNumber(conn, SlipTable("PanMoney", conn, r.GiPmoYear, r.GiPmoMon), QStringLiteral("PmoNo"),
                           dayWhere("Pmo"), {r.GiPmoYear, r.GiPmoMon, r.GiPmoDay, r.GsPmoDate});
}

void InsertPanMoney(int conn)
{
    TPanMoney& r = PanMoneyWrBuf;
    const QString& sql = insertIfFreeStatement<TPanMoney>(SlipTable("PanMoney", conn, r.GiPmoYear, r.GiPmoMon));
    if (!hasDate(r.GiPmoYear, r.GiPmoMon, r.GiPmoDay)) {
        gsChtSql = sql;
        return;
    }
    NextPanMoneyNo(conn);
    r.GoPmoNo = InsertWithFreeNumberIfFree<int>(
        r.GoPmoNo,
        [&](int) {
            NextPanMoneyNo(conn);
            return r.GoPmoNo;
        },
        [&](int n) {
            r.GoPmoNo = n;
            gsChtSql = sql;
            return ConnOf(conn).execute(sql, db::recordValues(r)) > 0;
        },
        QStringLiteral("cash receipt"));
}

void NextDlvChitNo(int conn)
{
    TDlvChit& r = DlvChitWrBuf;
    r.GoDlvNo = nextNumber(conn, SlipTable("DlvChit", conn, r.GiDlvYear, r.GiDlvMon), QStringLiteral("DlvNo"),
                           dayWhere("Dlv"), {r.GiDlvYear, r.GiDlvMon, r.GiDlvDay, r.GsDlvDate});
}

void InsertDlvChit(int conn)
{
    TDlvChit& r = DlvChitWrBuf;
    const QString& sql = insertIfFreeStatement<TDlvChit>(SlipTable("DlvChit", conn, r.GiDlvYear, r.GiDlvMon));
    if (!hasDate(r.GiDlvYear, r.GiDlvMon, r.GiDlvDay)) {
        gsChtSql = sql;
        return;
    }
    NextDlvChitNo(conn);
    r.GoDlvNo = InsertWithFreeNumberIfFree<int>(
        r.GoDlvNo,
        [&](int) {
            NextDlvChitNo(conn);
            return r.GoDlvNo;
        },
        [&](int n) {
            r.GoDlvNo = n;
            gsChtSql = sql;
            return ConnOf(conn).execute(sql, db::recordValues(r)) > 0;
        },
        QStringLiteral("delivery record"));
}

namespace {
// The event key of a log row: its date, chit, time text and event number (the counter and
// cashier take no part, so the sequence counts on across counters). Date text included: the
// columns then lead the primary key and the highest sequence is one index look-up.
QString posLogsKeyWhere()
{
    return dayWhere("Plg") + QStringLiteral(" AND PlgChtNo = ? AND PlgTime = ? AND PlgNo = ?");
}

QVariantList posLogsKey(const TPosLogs& r)
{
    return {r.GiPlgYear, r.GiPlgMon, r.GiPlgDay, r.GsPlgDate, r.GoPlgChtNo, r.GsPlgTime, r.GoPlgNo};
}
}  // namespace

void NextPosLogsSeq(int conn)
{
    TPosLogs& r = PosLogsWrBuf;
    r.GiPlgSeq = nextNumber(conn, SlipTable("PosLogs", conn, r.GiPlgYear, r.GiPlgMon), QStringLiteral("PlgSeq"),
                            posLogsKeyWhere(), posLogsKey(r));
}

int PosLogsSeqExists(int conn)
{
    const TPosLogs& r = PosLogsWrBuf;
    gsChtSql = QStringLiteral("SELECT COUNT(*) FROM ") + SlipTable("PosLogs", conn, r.GiPlgYear, r.GiPlgMon) +
               posLogsKeyWhere() + QStringLiteral(" AND PlgSeq = ?");
    QVariantList values = posLogsKey(r);
    values.push_back(r.GiPlgSeq);
    return db::fieldInt(ConnOf(conn).scalar(gsChtSql, values));
}

void InsertPosLogs(int conn)
{
    TPosLogs& r = PosLogsWrBuf;
    const QString& sql = insertIfFreeStatement<TPosLogs>(SlipTable("PosLogs", conn, r.GiPlgYear, r.GiPlgMon));
    if (!hasDate(r.GiPlgYear, r.GiPlgMon, r.GiPlgDay)) {
        gsChtSql = sql;
        return;
    }
    // Highest plus one is free as read; a sequence taken meanwhile is met by the insert, which
    // then takes the next one.
    NextPosLogsSeq(conn);
    r.GiPlgSeq = InsertWithFreeNumberIfFree<int>(
        r.GiPlgSeq,
        [&](int) {
            NextPosLogsSeq(conn);
            return r.GiPlgSeq;
        },
        [&](int n) {
            r.GiPlgSeq = n;
            gsChtSql = sql;
            return ConnOf(conn).execute(sql, db::recordValues(r)) > 0;
        },
        QStringLiteral("event log"));
}

// ---------------------------------------------------------------- updates of a stored chit

namespace {
// The chit's key in PanChitWrBuf, as bound values of "<p>Year = ? AND <p>Mon = ? AND
// <p>Day = ? AND <p>ChtNo = ?".
QString chitWhere(const char* prefix)
{
    const QString p = QString::fromLatin1(prefix);
    return QStringLiteral(" WHERE ") + p + QStringLiteral("Year = ? AND ") + p + QStringLiteral("Mon = ? AND ") + p +
           QStringLiteral("Day = ? AND ") + p + QStringLiteral("ChtNo = ?");
}

QVariantList chitKey()
{
    return {PanChitWrBuf.GiPctYear, PanChitWrBuf.GiPctMon, PanChitWrBuf.GiPctDay, PanChitWrBuf.GoPctChtNo};
}

QString chitTable(const char* base) { return SlipTable(base, 0, PanChitWrBuf.GiPctYear, PanChitWrBuf.GiPctMon); }

// The key columns of PanChit (year, month, day, date, number) lead the record.
constexpr std::size_t kPanChitKeyFields = 5;
}  // namespace

void UpdatePanChit()
{
    static const QString setList = [] {
        QString s;
        const QStringList names = db::columnNamesOf<TPanChit>();
        for (qsizetype i = static_cast<qsizetype>(kPanChitKeyFields); i < names.size(); ++i)
            s += (s.isEmpty() ? QString() : QStringLiteral(", ")) + names.at(i) + QStringLiteral(" = ?");
        return s;
    }();
    gsChtSql = QStringLiteral("UPDATE ") + chitTable("PanChit") + QStringLiteral(" SET ") + setList + chitWhere("Pct");
    QVariantList values = db::recordValues(PanChitWrBuf).mid(static_cast<qsizetype>(kPanChitKeyFields));
    values += chitKey();
    goMainConn.execute(gsChtSql, values);
}

void ReplacePanList()
{
    gsChtSql = QStringLiteral("DELETE FROM ") + chitTable("PanList") + chitWhere("Pcl");
    goMainConn.execute(gsChtSql, chitKey());
    InsertPanList(0);
}

void ReplacePanCard()
{
    gsChtSql = QStringLiteral("DELETE FROM ") + chitTable("PanCard") + chitWhere("Pcd");
    goMainConn.execute(gsChtSql, chitKey());
    InsertPanCard(0);
}

void SetPanChitJunsong(int junsong, int sss5)
{
    gsChtSql = QStringLiteral("UPDATE ") + chitTable("PanChit") + QStringLiteral(" SET PctJunsong = ?, PctSss5 = ?") +
               chitWhere("Pct");
    QVariantList values{junsong, sss5};
    values += chitKey();
    goMainConn.execute(gsChtSql, values);
}
