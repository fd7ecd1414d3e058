// The counter's slip journal: records, clear routines, readers and loaders, the sale journal
// writers and the stores of held, delivery, screen-output, closing and deposit slips.

#include "journal/untDbPanme.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDbCreate.h"
#include "platform/CaughtError.h"
#include "records/untCdeType_Customer.h"
#include "records/untChtType.h"
#include "records/untRecordCommon.h"

#include <memory>
#include <optional>

// Stores and reads back the counter's slips through global buffers, one header record and one set
// of lines per slip kind. Slip<R> ties a record to its table, column prefix and key fields, so the
// templates below build the SQL for several kinds from the same pieces. Readers fill a buffer and
// set its row count; writers number the header buffer first, and the line writers then copy that
// number into their rows, so a header must be inserted before its lines. Local rows go through
// goPosConn and shared copies through goMainConn. Most statements pass through the global gsCsSql.
KORVANE_RECORD_DISPLAY_FIELDS(TPanChitCs, KORVANE_COLUMNS_PanChitCs, KORVANE_DISPLAY_PanChitCs)
KORVANE_RECORD_DISPLAY_FIELDS(TWatChitCs, KORVANE_COLUMNS_WatChitCs, KORVANE_DISPLAY_WatChitCs)
KORVANE_RECORD_DISPLAY_FIELDS(TBdlChitCs, KORVANE_COLUMNS_BdlChitCs, KORVANE_DISPLAY_BdlChitCs)
KORVANE_RECORD_DISPLAY_FIELDS(TPrtChitCs, KORVANE_COLUMNS_PrtChitCs, KORVANE_DISPLAY_PrtChitCs)
KORVANE_RECORD_FIELDS(TPanGodsCs, KORVANE_COLUMNS_PanGodsCs)
KORVANE_RECORD_FIELDS(TWatGodsCs, KORVANE_COLUMNS_WatGodsCs)
KORVANE_RECORD_FIELDS(TBdlGodsCs, KORVANE_COLUMNS_BdlGodsCs)
KORVANE_RECORD_FIELDS(TPrtGodsCs, KORVANE_COLUMNS_PrtGodsCs)
KORVANE_RECORD_DISPLAY_FIELDS(TPanMoneyCs, KORVANE_COLUMNS_PanMoneyCs, KORVANE_DISPLAY_PanMoneyCs)
KORVANE_RECORD_DISPLAY_FIELDS(TTemDepsCs, KORVANE_COLUMNS_TemDepsCs, KORVANE_DISPLAY_TemDepsCs)

namespace {

// ---------------------------------------------------------------- the slip kinds

// Table, column prefix and key fields of each record that is keyed by date and chit number.
template <class R>
struct Slip;

// Token pasting builds every name from the prefix: with P = Pct the year field is R::GiPctYear,
// the number field is R::GoPctChtNo and the table is the first argument as text. A record can be
// listed here only if its fields follow that pattern. Otherwise the specialization does not
// compile.
#define KORVANE_SLIP(R, TABLE, P)                                                                                      \
    template <>                                                                                                        \
    struct Slip<R> {                                                                                                   \
        static QString table() { return QStringLiteral(#TABLE); }                                                      \
        static QString prefix() { return QStringLiteral(#P); }                                                         \
        [[maybe_unused]] static constexpr int R::*year = &R::Gi##P##Year;                                              \
        [[maybe_unused]] static constexpr int R::*mon = &R::Gi##P##Mon;                                                \
        [[maybe_unused]] static constexpr int R::*day = &R::Gi##P##Day;                                                \
        [[maybe_unused]] static constexpr int R::*chtNo = &R::Go##P##ChtNo;                                            \
    };

// TPanMoneyCs has no entry because its number field is GoPmoNo and not a ChtNo field. Its reader
// and writer therefore name their table and columns by hand.
KORVANE_SLIP(TPanChitCs, PanChitCs, Pct)
KORVANE_SLIP(TWatChitCs, WatChitCs, Wct)
KORVANE_SLIP(TBdlChitCs, BdlChitCs, Bct)
KORVANE_SLIP(TPrtChitCs, PrtChitCs, Prt)
KORVANE_SLIP(TPanGodsCs, PanGodsCs, Pcg)
KORVANE_SLIP(TWatGodsCs, WatGodsCs, Wcg)
KORVANE_SLIP(TBdlGodsCs, BdlGodsCs, Bcg)
KORVANE_SLIP(TPrtGodsCs, PrtGodsCs, Prg)
KORVANE_SLIP(TTemDataCs, TemDataCs, Tem)
KORVANE_SLIP(TTemDepsCs, TemDepsCs, Tmd)
#undef KORVANE_SLIP

// The goods key of a line record (the flag-1 line insert takes lines with one).
Currency goodsKey(const TPanGodsCs& r) { return r.GcPcgGdsKey; }

struct Ymd {
    int year;
    int mon;
    int day;
};

// Year, month and day of an 8-digit date text, each part read tolerantly (malformed: 0).
Ymd splitDate(const QString& date8)
{
    // StrMid counts from 1, so "20240315" gives 2024, 3 and 15. A part that reads as 0 later
    // matches no normally dated row and makes hasDate refuse it.
    return {StrToLng(StrMid(date8, 1, 4)), StrToLng(StrMid(date8, 5, 2)), StrToLng(StrMid(date8, 7, 2))};
}

// Tests only for zero parts and does not check that the day exists in the calendar. An unused line
// slot has zero parts, which is how insertLines tells it from a filled one.
bool hasDate(int year, int mon, int day) { return year != 0 && mon != 0 && day != 0; }

// A row that must be stored but carries no date would be lost while the caller reports it
// stored: refuse it, so that the caller's transactions roll back.
void requireDate(const QString& what, int year, int mon, int day)
{
    if (!hasDate(year, mon, day))
        throw db::DbError(
            QStringLiteral("%1 without a date (%2-%3-%4) not written").arg(what).arg(year).arg(mon).arg(day));
}

// " WHERE <a><p>Year = ? AND <a><p>Mon = ? AND <a><p>Day = ?" and, with a number column,
// " AND <a><p><number> = ?".
QString dayWhere(const QString& p, const QString& alias = {})
{
    // The three placeholders come in the order year, month, day, and each caller binds its values
    // in that order. Callers append further conditions after this text, so it has to stay the
    // start of the WHERE clause.
    const QString c = alias + p;
    return QStringLiteral(" WHERE ") + c + QStringLiteral("Year = ? AND ") + c + QStringLiteral("Mon = ? AND ") + c +
           QStringLiteral("Day = ?");
}

QString chitWhere(const QString& p, const QString& alias = {})
{
    // Adds the chit number as the fourth placeholder, so the values are year, month, day, number.
    // In an UPDATE they follow the values of the SET part.
    return dayWhere(p, alias) + QStringLiteral(" AND ") + alias + p + QStringLiteral("ChtNo = ?");
}

QString chitOrder(const QString& p, const QString& alias = {})
{
    // Orders by the whole key. Line readers append the SeqNo column to this text with a leading
    // comma, so nothing may follow the number here.
    const QString c = alias + p;
    return QStringLiteral(" ORDER BY ") + c + QStringLiteral("Year, ") + c + QStringLiteral("Mon, ") + c +
           QStringLiteral("Day, ") + c + QStringLiteral("ChtNo");
}

// "A.c1, A.c2, ..." of the record's columns.
template <class R>
QString aliasedColumns(const QString& alias)
{
    // The alias goes before each column because the header is joined with other tables. The
    // columns come out in the order of R::fields().
    QString out;
    for (const auto& f : R::fields()) {
        if (!out.isEmpty())
            out += QStringLiteral(", ");
        out += alias + f.column.qname();
    }
    return out;
}

// Chooses the joined tables of headerSelect. StaffOnly serves the closing rows, whose reader asks
// for neither customer nor partner columns.
enum class Joins { StaffOnly, StaffCustomerPartner };

// SELECT of a header table (alias A) with the display columns of its joined staff, customer
// and partner rows (left joins B, C, D on the header's keys).
template <class R>
QString headerSelect(const QString& table, const QString& p, Joins joins)
{
    // Left outer joins keep a header whose staff, customer or partner key matches no row; the
    // display columns are then NULL. The AS names are the ones the display fields are looked up
    // by, so the two lists have to change together. The caller appends WHERE and ORDER BY with the
    // alias A.
    QString sql = QStringLiteral("SELECT ") + aliasedColumns<R>(QStringLiteral("A.")) +
                  QStringLiteral(", B.PcdNo AS PsnNo, B.PcdName AS PsnName");
    if (joins == Joins::StaffCustomerPartner)
        sql += QStringLiteral(", C.CcdNo AS CstNo, C.CcdName AS CstName, C.CcdJuso AS CstJuso, C.CcdTel AS CstTel, "
                              "C.CcdHp AS CstHp, C.CcdEMail AS CstEmail, D.TcdNo AS TrsNo, D.TcdName AS TrsName");
    sql += QStringLiteral(" FROM ") + table + QStringLiteral(" A LEFT OUTER JOIN PsnCode B ON A.") + p +
           QStringLiteral("PsnKey = B.PcdKey");
    if (joins == Joins::StaffCustomerPartner)
        sql += QStringLiteral(" LEFT OUTER JOIN CstCode C ON A.") + p +
               QStringLiteral("CstKey = C.CcdKey LEFT OUTER JOIN TrsCode D ON A.") + p +
               QStringLiteral("TrsKey = D.TcdKey");
    return sql;
}

template <class R>
QString lineSelect(const QString& table)
{
    return QStringLiteral("SELECT ") + db::selectList(db::columnsOf<R>()) + QStringLiteral(" FROM ") + table;
}

// ---------------------------------------------------------------- loading rows

template <class R>
void loadHeader(R& r, const db::Recordset& rs)
{
    // Loads only the current row and does not move the recordset, so the caller must stand on a
    // row. An empty result is an error here, while the Read functions reach this code only from
    // their row callback.
    if (rs.Eof())
        throw db::DbError(QStringLiteral("no current row to load"));
    const auto table = R::fields();
    db::fillFields<R>(r, rs, table, db::mapColumns<R>(rs, table));
    // Only records registered with display fields have this part. Their columns come from the
    // joins, and a recordset made without those joins may lack them, so a missing one is handled
    // by clearing the field; otherwise the name of the previously loaded slip could remain in the
    // buffer.
    if constexpr (requires { R::displayFields(); }) {
        const auto display = R::displayFields();
        db::fillFields<R>(r, rs, display, db::mapColumns<R>(rs, display), db::MissingColumn::Clear);
    }
}

// Places rows at the line their SeqNo names; a number outside 1..210 is skipped. The column
// map is made at the first row.
template <class R>
class LinePlacer {
public:
    explicit LinePlacer(SlipLines<R>& lines) : lines_(lines) {}
    void place(const db::Recordset& rs)
    {
        // Looking up columns by name once is enough because all rows of one result share a layout.
        // For the same reason a placer must not be reused for another result.
        if (!map_) {
            map_ = db::mapColumns<R>(rs);
            const QString seq = Slip<R>::prefix() + QStringLiteral("SeqNo");
            seqColumn_ = rs.fieldIndex(seq);
            // The sequence column is also accepted with a leading x, as in xPcgSeqNo, for a
            // statement that returns it under that name. With neither name present no row could be
            // placed, so this throws.
            if (seqColumn_ < 0)
                seqColumn_ = rs.fieldIndex(QStringLiteral("x") + seq);
            if (seqColumn_ < 0)
                throw db::DbError(QStringLiteral("column not found: ") + seq);
        }
        // The slot is the SeqNo itself and not the row's position: rows numbered 1, 2 and 5 fill
        // slots 1, 2 and 5. Slots without a row keep their old content, so the lines have to be
        // cleared before another slip is read. Of two rows with the same number the later one
        // wins.
        const int n = db::fieldInt(rs.valueRef(seqColumn_));
        if (n >= 1 && n <= kSlipLines)
            db::fillRecord(lines_[n], rs, *map_);
    }

private:
    SlipLines<R>& lines_;
    std::optional<std::vector<int>> map_;
    int seqColumn_ = -1;
};

template <class R>
void loadLines(SlipLines<R>& lines, db::Recordset& rs)
{
    // Runs from the current row to the end and leaves the recordset at Eof. Rows before the
    // current one are not loaded.
    LinePlacer<R> placer(lines);
    for (; !rs.Eof(); rs.MoveNext())
        placer.place(rs);
}

// Reads every row of the statement into r (the last row stays); returns the row count.
template <class R>
int readHeaderRows(R& r, db::Recordset& shared, db::Connection& c, const QString& sql, const QVariantList& values)
{
    // With no matching row the callback does not run and r keeps what it held. The caller has to
    // look at the returned count before it uses the record.
    gsCsSql = sql;
    return DbReadRows(shared, c, gsCsSql, values, [&r](const db::Recordset& rs) { loadHeader(r, rs); });
}

template <class R>
int readLineRows(SlipLines<R>& lines, db::Recordset& shared, db::Connection& c, const QString& sql,
                 const QVariantList& values)
{
    gsCsSql = sql;
    // The placer lives for this one call and is captured by reference, so the column map made at
    // the first row serves the following ones.
    LinePlacer<R> placer(lines);
    return DbReadRows(shared, c, gsCsSql, values, [&placer](const db::Recordset& rs) { placer.place(rs); });
}

// One header of a local slip table by its key.
template <class R>
int readLocalHeader(R& r, int year, int mon, int day, int chtNo, const QString& extraWhere = {})
{
    // extraWhere goes between the key condition and the ORDER BY, so it must start with " AND" and
    // use the alias A. A slip that exists but fails the extra condition counts as not found.
    const QString p = Slip<R>::prefix();
    const QString sql = headerSelect<R>(Slip<R>::table(), p, Joins::StaffCustomerPartner) +
                        chitWhere(p, QStringLiteral("A.")) + extraWhere + chitOrder(p, QStringLiteral("A."));
    return readHeaderRows(r, goPosRs, goPosConn, sql, {year, mon, day, chtNo});
}

template <class R>
int readLocalLines(SlipLines<R>& lines, int year, int mon, int day, int chtNo)
{
    const QString p = Slip<R>::prefix();
    const QString sql = lineSelect<R>(Slip<R>::table()) + chitWhere(p) + chitOrder(p) + QStringLiteral(", ") + p +
                        QStringLiteral("SeqNo");
    return readLineRows(lines, goPosRs, goPosConn, sql, {year, mon, day, chtNo});
}

// ---------------------------------------------------------------- writing rows

template <class R>
void insertRow(db::Connection& c, const QString& table, const R& r)
{
    // Column names and values both come from the record's field list and are paired by position. A
    // change to the order of one has to be made to the other.
    gsCsSql = db::insertSql(table, db::columnNamesOf<R>());
    c.execute(gsCsSql, db::recordValues(r));
}

// The day's highest number in a column of a table, plus one (1 for the first of the day).
int nextDayNumber(const QString& table, const QString& p, const QString& column, int year, int mon, int day)
{
    // With 41 as the day's highest number the result is 42, even when lower numbers are free. The
    // number is only read here; it is taken once the row is inserted.
    gsCsSql = HighestNumberSql(table, column, dayWhere(p));
    return db::fieldInt(goPosConn.scalar(gsCsSql, {year, mon, day})) + 1;
}

template <class R>
void numberSlip(R& r)
{
    using S = Slip<R>;
    // Overwrites any number already in the record. The date parts have to be set before, since
    // they select the day that is counted.
    r.*S::chtNo =
        nextDayNumber(S::table(), S::prefix(), S::prefix() + QStringLiteral("ChtNo"), r.*S::year, r.*S::mon, r.*S::day);
}

// Numbers the slip as the day's highest plus one and inserts it; a zero date part is refused.
template <class R>
void insertNumberedSlip(R& r, const QString& what)
{
    using S = Slip<R>;
    // The date is checked before numbering, so a refused slip keeps its old number and nothing is
    // written. After success the record holds the stored number, which the line insert reads.
    requireDate(what, r.*S::year, r.*S::mon, r.*S::day);
    numberSlip(r);
    insertRow(goPosConn, S::table(), r);
}

// WithDate takes the lines whose year, month and day are all non-zero. WithGoodsKey takes lines by
// their goods key and ignores the date, which lets lines with a zero date be stored.
enum class LineRule { WithDate, WithGoodsKey };

// Gives every slot the header's chit number, then inserts the slots the rule takes. With
// posNo, the row gets that column after the date (TemGods).
template <class L>
void insertLines(db::Connection& c, const QString& table, SlipLines<L>& lines, int chtNo, LineRule rule,
                 std::optional<int> posNo = std::nullopt)
{
    using S = Slip<L>;
    QStringList names = db::columnNamesOf<L>();
    // Position 4 puts the extra column fifth in the name list, and the value is inserted at the
    // same position below. If the two positions differed, the values after them would land in the
    // wrong columns.
    constexpr qsizetype kAfterDate = 4;
    if (posNo)
        names.insert(kAfterDate, S::prefix() + QStringLiteral("PosNo"));
    const QString sql = db::insertSql(table, names);
    gsCsSql = sql;
    for (L& line : lines) {
        // The number is set on skipped slots too, so the whole buffer agrees with its header after
        // the call.
        line.*S::chtNo = chtNo;
        bool take = false;
        // Only a record type with a goodsKey overload can meet WithGoodsKey, and here that is
        // TPanGodsCs. For other types the branch is compiled out, take stays false and no line is
        // inserted.
        if (rule == LineRule::WithDate)
            take = hasDate(line.*S::year, line.*S::mon, line.*S::day);
        else if constexpr (requires { goodsKey(line); })
            take = !goodsKey(line).isZero();
        if (!take)
            continue;
        QVariantList values = db::recordValues(line);
        if (posNo)
            values.insert(kAfterDate, *posNo);
        gsCsSql = sql;
        c.execute(gsCsSql, values);
    }
}

// Sets <p>Sss9 = 1 on one slip, when its date parts are all non-zero.
void closeSlip(const QString& table, const QString& p, int year, int mon, int day, int chtNo)
{
    // A zero date part means there is no slip to close, which is not an error here, unlike in the
    // inserts. Existing columns other than the mark stay unchanged.
    if (!hasDate(year, mon, day))
        return;
    gsCsSql =
        QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + p + QStringLiteral("Sss9 = 1") + chitWhere(p);
    goPosConn.execute(gsCsSql, {year, mon, day, chtNo});
}

void deleteSlipRows(db::Connection& c, const QString& table, const QString& p, int year, int mon, int day, int chtNo)
{
    gsCsSql = QStringLiteral("DELETE FROM ") + table + chitWhere(p);
    c.execute(gsCsSql, {year, mon, day, chtNo});
}

void deleteMainCopyRows(const QString& table, const QString& p, int year, int mon, int day, int posNo, int chtNo)
{
    // The copies on the main database are keyed by PosNo as well, because chit numbers are counted
    // separately in each local journal and two counters can use the same number on one day.
    // Leaving PosNo out could delete another counter's copy.
    gsCsSql = QStringLiteral("DELETE FROM ") + table + dayWhere(p) + QStringLiteral(" AND ") + p +
              QStringLiteral("PosNo = ? AND ") + p + QStringLiteral("ChtNo = ?");
    goMainConn.execute(gsCsSql, {year, mon, day, posNo, chtNo});
}

// The mark of a slip from which a delivery slip was made: one more delivery, the latest one.
void markDelivered(const QString& table, const QString& p, const QString& srcDate8, int srcNo, const QString& dlvDate8,
                   int dlvNo)
{
    const Ymd src = splitDate(srcDate8);
    // COALESCE matters because NULL + 1 stays NULL in SQL: a slip never marked before goes from
    // NULL to 1, and one at 2 goes to 3. Number and date are overwritten, so only the latest
    // delivery slip can be found from the source.
    gsCsSql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + p +
              QStringLiteral("BdlPrintCnt = COALESCE(") + p + QStringLiteral("BdlPrintCnt, 0) + 1, ") + p +
              QStringLiteral("BdlChtNo = ?, ") + p + QStringLiteral("BdlDate = ?") + chitWhere(p);
    goPosConn.execute(gsCsSql, {dlvNo, dlvDate8, src.year, src.mon, src.day, srcNo});
}

template <class R>
void clearLines(SlipLines<R>& lines)
{
    for (R& r : lines)
        r = R{};
}

// Guards the reads and deletes of the main copies. Any value of giDbOnLine other than 1 counts as
// offline.
bool isOnline() { return giDbOnLine == 1; }

}  // namespace

// ---------------------------------------------------------------- reset and clear

void ResetJournal()
{
    // In place: the global names stay bound to the members.
    std::destroy_at(&gJournal);
    // Between the two calls there is no live journal object, so nothing that uses the buffers may
    // run in between. Building the same type in the same storage is what keeps existing references
    // valid.
    std::construct_at(&gJournal);
}

// The Clear functions reset a buffer to a freshly built record but leave the matching row count
// alone. Call them before a read whose result may be empty, since such a read does not touch the
// buffer.
void ClearPanChitCs() { PanChitCsBuf = TPanChitCs{}; }
void ClearPanGodsCs() { clearLines(PanGodsCsBuf); }
void ClearPanMoneyCs() { PanMoneyCsBuf = TPanMoneyCs{}; }
void ClearWatChitCs() { WatChitCsBuf = TWatChitCs{}; }
void ClearWatGodsCs() { clearLines(WatGodsCsBuf); }
void ClearBdlChitCs() { BdlChitCsBuf = TBdlChitCs{}; }
void ClearBdlGodsCs() { clearLines(BdlGodsCsBuf); }
void ClearPrtChitCs() { PrtChitCsBuf = TPrtChitCs{}; }
void ClearPrtGodsCs() { clearLines(PrtGodsCsBuf); }
void ClearTemDataCs() { TemDataCsBuf = TTemDataCs{}; }
void ClearTemDepsCs() { TemDepsCsBuf = TTemDepsCs{}; }

// ---------------------------------------------------------------- readers and loaders

PanChitCsFilter PanChitCsFilterOf(int selector)
{
    // The cast relies on the five conditions being numbered 1 to 5 in the enumeration. Any other
    // selector, such as 0 or 6, means no extra condition.
    if (selector >= 1 && selector <= 5)
        return static_cast<PanChitCsFilter>(selector);
    return PanChitCsFilter::All;
}

QString PanChitCsFilterCondition(PanChitCsFilter filter)
{
    // Each text is handed to readLocalHeader as extraWhere, hence the leading " AND" and the alias
    // A. PctSss6 = 0 selects slips not yet linked by the return functions below, which store the
    // other slip's number in that column.
    switch (filter) {
    case PanChitCsFilter::Returnable:
        return QStringLiteral(" AND A.PctHab >= 0 AND A.PctSss6 = 0");
    case PanChitCsFilter::OpenCredit:
        return QStringLiteral(" AND A.PctHab > 0 AND A.PctSss6 = 0 AND A.PctOisang <> 0 AND A.PctSss3 = 0");
    case PanChitCsFilter::NoCustomer:
        return QStringLiteral(" AND A.PctCstKey = 0");
    case PanChitCsFilter::CashNoReceipt:
        return QStringLiteral(" AND A.PctMoney > 0 AND A.PctMoneyBillNo = 0");
    case PanChitCsFilter::CashWithReceipt:
        return QStringLiteral(" AND A.PctMoney > 0 AND A.PctMoneyBillNo <> 0");
    case PanChitCsFilter::All:
        break;
    }
    return {};
}

void ReadPanChitCs(int year, int mon, int day, int chtNo, PanChitCsFilter filter)
{
    PanChitCsCount = readLocalHeader(PanChitCsBuf, year, mon, day, chtNo, PanChitCsFilterCondition(filter));
}

void ReadPanGodsCs(int year, int mon, int day, int chtNo)
{
    PanGodsCsCount = readLocalLines(PanGodsCsBuf, year, mon, day, chtNo);
}

void ReadPanMoneyCs(int year, int mon, int day, int no, int mode)
{
    const QString p = QStringLiteral("Pmo");
    QString sql = headerSelect<TPanMoneyCs>(QStringLiteral("PanMoneyCs"), p, Joins::StaffCustomerPartner);
    QVariantList values;
    // Mode 0 finds a receipt by its own date and number. Any other mode takes the same arguments
    // as the date and number of the slip it is linked to, in the columns LinkPanMoneyCs writes.
    // Several receipts may be linked to one slip; the last in order stays in the buffer and the
    // count tells how many there were.
    if (mode == 0) {
        sql += dayWhere(p, QStringLiteral("A.")) + QStringLiteral(" AND A.PmoNo = ?");
        values = {year, mon, day, no};
    } else {
        sql += QStringLiteral(" WHERE A.PmoChtDate = ? AND A.PmoChtNo = ?");
        // The padding must reproduce the stored eight-digit text: 2024, 3, 5 becomes "20240305".
        // Without the zeros it would be "202435" and match nothing.
        values = {QStringLiteral("%1%2%3")
                      .arg(year, 4, 10, QChar(u'0'))
                      .arg(mon, 2, 10, QChar(u'0'))
                      .arg(day, 2, 10, QChar(u'0')),
                  no};
    }
    sql += QStringLiteral(" ORDER BY A.PmoYear, A.PmoMon, A.PmoDay, A.PmoNo");
    PanMoneyCsCount = readHeaderRows(PanMoneyCsBuf, goPosRs, goPosConn, sql, values);
}

void ReadWatChitCs(int year, int mon, int day, int chtNo)
{
    WatChitCsCount = readLocalHeader(WatChitCsBuf, year, mon, day, chtNo);
}

void ReadWatGodsCs(int year, int mon, int day, int chtNo)
{
    WatGodsCsCount = readLocalLines(WatGodsCsBuf, year, mon, day, chtNo);
}

void ReadTemChit(int year, int mon, int day, int posNo, int chtNo)
{
    // Offline, only the count is set to 0; the header buffer keeps its content. The count is thus
    // the one sign that nothing was read.
    if (!isOnline()) {
        WatChitCsCount = 0;
        return;
    }
    // TemChit uses the same record and prefix as the local held slips but another table and
    // connection. The table name is therefore given by hand and not taken from Slip<TWatChitCs>.
    const QString p = QStringLiteral("Wct");
    const QString sql = headerSelect<TWatChitCs>(QStringLiteral("TemChit"), p, Joins::StaffCustomerPartner) +
                        dayWhere(p, QStringLiteral("A.")) + QStringLiteral(" AND A.WctPosNo = ? AND A.WctChtNo = ?") +
                        chitOrder(p, QStringLiteral("A."));
    WatChitCsCount = readHeaderRows(WatChitCsBuf, goMainRs, goMainConn, sql, {year, mon, day, posNo, chtNo});
}

void ReadTemGods(int year, int mon, int day, int posNo, int chtNo)
{
    // The same offline rule as for the header: no query, count 0, lines untouched.
    if (!isOnline()) {
        WatGodsCsCount = 0;
        return;
    }
    const QString p = QStringLiteral("Wcg");
    const QString sql = lineSelect<TWatGodsCs>(QStringLiteral("TemGods")) + dayWhere(p) +
                        QStringLiteral(" AND WcgPosNo = ? AND WcgChtNo = ?") + chitOrder(p) +
                        QStringLiteral(", WcgSeqNo");
    WatGodsCsCount = readLineRows(WatGodsCsBuf, goMainRs, goMainConn, sql, {year, mon, day, posNo, chtNo});
}

void ReadBdlChitCs(int year, int mon, int day, int chtNo)
{
    BdlChitCsCount = readLocalHeader(BdlChitCsBuf, year, mon, day, chtNo);
}

void ReadBdlGodsCs(int year, int mon, int day, int chtNo)
{
    BdlGodsCsCount = readLocalLines(BdlGodsCsBuf, year, mon, day, chtNo);
}

void ReadPrtChitCs(int year, int mon, int day, int chtNo)
{
    PrtChitCsCount = readLocalHeader(PrtChitCsBuf, year, mon, day, chtNo);
}

void ReadPrtGodsCs(int year, int mon, int day, int chtNo)
{
    PrtGodsCsCount = readLocalLines(PrtGodsCsBuf, year, mon, day, chtNo);
}

void ReadTemDataCs(int year, int mon, int day, int chtNo)
{
    const QString p = QStringLiteral("Tem");
    const QString sql = headerSelect<TTemDataCs>(QStringLiteral("TemDataCs"), p, Joins::StaffOnly) +
                        chitWhere(p, QStringLiteral("A.")) + chitOrder(p, QStringLiteral("A."));
    TemDataCsCount = readHeaderRows(TemDataCsBuf, goPosRs, goPosConn, sql, {year, mon, day, chtNo});
}

// The Load functions take a recordset the caller has opened. Header loaders read its current row
// and line loaders run it to the end; none of them sets a row count.
void LoadPanChitCs(const db::Recordset& rs) { loadHeader(PanChitCsBuf, rs); }
void LoadPanGodsCs(db::Recordset& rs) { loadLines(PanGodsCsBuf, rs); }
void LoadPanMoneyCs(const db::Recordset& rs) { loadHeader(PanMoneyCsBuf, rs); }
void LoadWatChitCs(const db::Recordset& rs) { loadHeader(WatChitCsBuf, rs); }
void LoadWatGodsCs(db::Recordset& rs) { loadLines(WatGodsCsBuf, rs); }
void LoadBdlChitCs(const db::Recordset& rs) { loadHeader(BdlChitCsBuf, rs); }
void LoadBdlGodsCs(db::Recordset& rs) { loadLines(BdlGodsCsBuf, rs); }
void LoadPrtChitCs(const db::Recordset& rs) { loadHeader(PrtChitCsBuf, rs); }
void LoadPrtGodsCs(db::Recordset& rs) { loadLines(PrtGodsCsBuf, rs); }
void LoadTemDataCs(const db::Recordset& rs) { loadHeader(TemDataCsBuf, rs); }

// Compares the stored amount and the customer and partner keys with the caller's values and
// returns 1 if any of the three differs, otherwise 0.
int ChitKeysChanged(ChitKind kind, const QString& date8, int chtNo, Currency hab, Currency cstKey, Currency trsKey)
{
    QString table;
    QString p;
    switch (kind) {
    case ChitKind::Sale:
        table = QStringLiteral("PanChitCs");
        p = QStringLiteral("Pct");
        break;
    case ChitKind::Held:
        table = QStringLiteral("WatChitCs");
        p = QStringLiteral("Wct");
        break;
    case ChitKind::ScreenOutput:
        table = QStringLiteral("PrtChitCs");
        p = QStringLiteral("Prt");
        break;
    }
    // An enumeration variable can hold a value that no case names. The table would then be empty,
    // so the call stops before a broken statement is built.
    if (table.isEmpty())
        throw std::invalid_argument("ChitKeysChanged: unknown slip kind");
    const Ymd d = splitDate(date8);
    gsCsSql = QStringLiteral("SELECT ") + p + QStringLiteral("CstKey, ") + p + QStringLiteral("TrsKey, ") + p +
              QStringLiteral("Hab FROM ") + table + chitWhere(p) + chitOrder(p);
    // With no stored row these keep their initial values and are compared as they are. The row
    // count tells that case apart, and it goes into PanChitCsCount for all three kinds, not just
    // for sales.
    Currency storedHab;
    Currency storedCst;
    Currency storedTrs;
    PanChitCsCount =
        DbReadRows(goPosRs, goPosConn, gsCsSql, {d.year, d.mon, d.day, chtNo}, [&](const db::Recordset& rs) {
            // The indexes follow the SELECT list: customer key, partner key, then the amount.
            storedCst = db::fieldMoney(rs.value(0));
            storedTrs = db::fieldMoney(rs.value(1));
            storedHab = db::fieldMoney(rs.value(2));
        });
    return (storedHab != hab || storedCst != cstKey || storedTrs != trsKey) ? 1 : 0;
}

void ReadLastClosingTime()
{
    // These values remain when the logged-in staff member has no numbered closing. As text they
    // sort before any real date and time. The result goes to TemDataCsBuf2, so the closing in
    // TemDataCsBuf is not disturbed.
    TemDataCsBuf2.GsTemStDate = QStringLiteral("00000000");
    TemDataCsBuf2.GsTemStTime = QStringLiteral("000000");
    // A real closing has a number; the zero-key row is a closing still being stored.
    gsCsSql = QStringLiteral("SELECT TemWrtDate, TemWrtTime FROM TemDataCs WHERE TemPsnKey = ? AND TemChtNo > 0 "
                             "ORDER BY TemYear DESC, TemMon DESC, TemDay DESC, TemChtNo DESC LIMIT 1");
    DbReadRows(goPosRs, goPosConn, gsCsSql, {db::toDb(gcLogPsnKey)}, [](const db::Recordset& rs) {
        TemDataCsBuf2.GsTemStDate = db::fieldText(rs.value(0));
        TemDataCsBuf2.GsTemStTime = db::fieldText(rs.value(1));
    });
}

void ReadOpenDeposits()
{
    // Pointers to members make the five numbered field groups usable as an array, so row n can
    // fill group n without a branch for each.
    struct Slot {
        Currency TTemDataCs::*gum;
        int TTemDataCs::*chtNo;
        QString TTemDataCs::*date;
        QString TTemDataCs::*time;
    };
    static constexpr Slot kSlots[] = {
        {&TTemDataCs::GcTemMnyDps1Gum, &TTemDataCs::GoTemMnyDps1ChtNo, &TTemDataCs::GsTemMnyDps1WrtDate,
         &TTemDataCs::GsTemMnyDps1WrtTime},
        {&TTemDataCs::GcTemMnyDps2Gum, &TTemDataCs::GoTemMnyDps2ChtNo, &TTemDataCs::GsTemMnyDps2WrtDate,
         &TTemDataCs::GsTemMnyDps2WrtTime},
        {&TTemDataCs::GcTemMnyDps3Gum, &TTemDataCs::GoTemMnyDps3ChtNo, &TTemDataCs::GsTemMnyDps3WrtDate,
         &TTemDataCs::GsTemMnyDps3WrtTime},
        {&TTemDataCs::GcTemMnyDps4Gum, &TTemDataCs::GoTemMnyDps4ChtNo, &TTemDataCs::GsTemMnyDps4WrtDate,
         &TTemDataCs::GsTemMnyDps4WrtTime},
        {&TTemDataCs::GcTemMnyDps5Gum, &TTemDataCs::GoTemMnyDps5ChtNo, &TTemDataCs::GsTemMnyDps5WrtDate,
         &TTemDataCs::GsTemMnyDps5WrtTime},
    };
    // The totals and all five groups are emptied first, because the query fills only as many
    // groups as it finds rows. Otherwise amounts from an earlier call would remain.
    TTemDataCs& t = TemDataCsBuf2;
    t.GcTemMnyDpsGum = {};
    t.GcTemMnyDpsxGum = {};
    for (const Slot& s : kSlots) {
        t.*s.gum = {};
        t.*s.chtNo = 0;
        (t.*s.date).clear();
        (t.*s.time).clear();
    }
    gsCsSql = QStringLiteral("SELECT TmdChtNo, TmdGum, TmdDate, TmdWrtTime FROM TemDepsCs WHERE TmdPsnKey = ? AND "
                             "TmdSss3 = 0 ORDER BY TmdYear, TmdMon, TmdDay, TmdChtNo");
    // Counts every row, including those beyond the fifth, so later rows cannot fall back into a
    // group. With seven deposits of 10, the total becomes 70, five groups hold 10 each, and the
    // rest sum becomes 20.
    std::size_t row = 0;
    DbReadRows(goPosRs, goPosConn, gsCsSql, {db::toDb(gcLogPsnKey)}, [&](const db::Recordset& rs) {
        const Currency gum = db::fieldMoney(rs.value(1));
        t.GcTemMnyDpsGum += gum;
        if (row < std::size(kSlots)) {
            const Slot& s = kSlots[row];
            t.*s.gum = gum;
            t.*s.chtNo = db::fieldInt(rs.value(0));
            t.*s.date = db::fieldText(rs.value(2));
            t.*s.time = db::fieldText(rs.value(3));
        } else {
            t.GcTemMnyDpsxGum += gum;
        }
        ++row;
    });
}

// ---------------------------------------------------------------- sale journal writers

void NextFreePanChtNo()
{
    TPanChitCs& r = PanChitCsBuf;
    // One query gives the taken numbers from the candidate up; the first gap is free.
    gsCsSql = QStringLiteral("SELECT PctChtNo FROM PanChitCs") + dayWhere(QStringLiteral("Pct")) +
              QStringLiteral(" AND PctChtNo >= ? ORDER BY PctChtNo");
    // The number already in the record is the first candidate, so it has to be set before the
    // call. With candidate 12 and 12, 13 and 15 taken, the slip gets 14; if 12 is free it stays
    // 12. The ascending order is needed to see the gap.
    r.GoPctChtNo =
        FirstFreeNumber(r.GoPctChtNo, goPosConn.query(gsCsSql, {r.GiPctYear, r.GiPctMon, r.GiPctDay, r.GoPctChtNo}));
}

void InsertPanChitCs(int flag)
{
    TPanChitCs& r = PanChitCsBuf;
    // Flag 0 is for a dated slip. Other flags let a zero date through, as needed for the rows that
    // keep an unfinished sale under the zero date.
    if (flag == 0)
        requireDate(QStringLiteral("sale slip"), r.GiPctYear, r.GiPctMon, r.GiPctDay);
    // May change the number in the header buffer. Lines and links have to use the number found
    // after this call and not the one proposed before it.
    NextFreePanChtNo();
    insertRow(goPosConn, QStringLiteral("PanChitCs"), r);
}

void UpdatePanChitCs()
{
    // Writes every column from the buffer, so the buffer must hold the complete slip; a partly
    // filled one would overwrite stored values. The WHERE uses the key in the same buffer, so this
    // cannot move a slip to another date or number.
    const TPanChitCs& r = PanChitCsBuf;
    requireDate(QStringLiteral("sale slip"), r.GiPctYear, r.GiPctMon, r.GiPctDay);
    // Built once, at the first call, since the column list does not change while the program runs.
    static const QString setList = [] {
        QStringList parts;
        for (const QString& n : db::columnNamesOf<TPanChitCs>())
            parts << n + QStringLiteral(" = ?");
        return parts.join(QStringLiteral(", "));
    }();
    gsCsSql = QStringLiteral("UPDATE PanChitCs SET ") + setList + chitWhere(QStringLiteral("Pct"));
    QVariantList values = db::recordValues(r);
    // The key values are bound a second time: they already stand among the SET values, and the
    // four placeholders of the WHERE come after those.
    values << r.GiPctYear << r.GiPctMon << r.GiPctDay << r.GoPctChtNo;
    goPosConn.execute(gsCsSql, values);
}

void InsertPanGodsCs(int flag)
{
    // Flag 0 stores the dated lines; other flags store those with a goods key, so lines of a
    // zero-date slip are not lost. The number comes from the header buffer, so InsertPanChitCs has
    // to run first.
    insertLines(goPosConn, QStringLiteral("PanGodsCs"), PanGodsCsBuf, PanChitCsBuf.GoPctChtNo,
                flag == 0 ? LineRule::WithDate : LineRule::WithGoodsKey);
}

void UpdatePanChitCsMoneyBill(const QString& date8, int chtNo, const QString& billDate, int billNo,
                              const QString& identity)
{
    const Ymd d = splitDate(date8);
    gsCsSql = QStringLiteral("UPDATE PanChitCs SET PctDanNo3 = ?, PctMoneyBillNo = ?, PctMoneyBillDate = ?") +
              chitWhere(QStringLiteral("Pct"));
    // The values follow the order of the SET list, identity first, which is not the order of the
    // parameters.
    goPosConn.execute(gsCsSql, {identity, billNo, billDate, d.year, d.mon, d.day, chtNo});
}

void LinkPanMoneyCs(const QString& rowDate8, int rowNo, const QString& slipDate8, int slipNo)
{
    // rowDate8 and rowNo name the receipt and the other pair names the slip. slipDate8 is stored
    // as given, so it has to be the padded eight-digit text that ReadPanMoneyCs searches for.
    const Ymd d = splitDate(rowDate8);
    gsCsSql = QStringLiteral("UPDATE PanMoneyCs SET PmoChtNo = ?, PmoChtDate = ?") + dayWhere(QStringLiteral("Pmo")) +
              QStringLiteral(" AND PmoNo = ?");
    goPosConn.execute(gsCsSql, {slipNo, slipDate8, d.year, d.mon, d.day, rowNo});
}

void LinkReturnPanChitCs(const QString& date8, int chtNo, const QString& otherDate8, int otherNo)
{
    const Ymd d = splitDate(date8);
    gsCsSql = QStringLiteral("UPDATE PanChitCs SET PctSss6 = ?, PctSss7 = ?") + chitWhere(QStringLiteral("Pct"));
    // PctSss7 takes the other slip's date as a number, "20240315" becoming 20240315. A non-zero
    // otherNo takes this slip out of the Returnable and OpenCredit conditions.
    goPosConn.execute(gsCsSql, {otherNo, StrToLng(otherDate8), d.year, d.mon, d.day, chtNo});
}

void NextPanMoneyCsNo()
{
    TPanMoneyCs& r = PanMoneyCsBuf;
    r.GoPmoNo = nextDayNumber(QStringLiteral("PanMoneyCs"), QStringLiteral("Pmo"), QStringLiteral("PmoNo"), r.GiPmoYear,
                              r.GiPmoMon, r.GiPmoDay);
}

void InsertPanMoneyCs()
{
    TPanMoneyCs& r = PanMoneyCsBuf;
    requireDate(QStringLiteral("cash receipt"), r.GiPmoYear, r.GiPmoMon, r.GiPmoDay);
    // Numbers the receipt anew, so a number fetched earlier with NextPanMoneyCsNo is not
    // necessarily the stored one.
    NextPanMoneyCsNo();
    insertRow(goPosConn, QStringLiteral("PanMoneyCs"), r);
}

// ---------------------------------------------------------------- held-slip store

void NextWatChitCsNo() { numberSlip(WatChitCsBuf); }

void InsertWatChitCs() { insertNumberedSlip(WatChitCsBuf, QStringLiteral("held slip")); }

void InsertWatGodsCs()
{
    insertLines(goPosConn, QStringLiteral("WatGodsCs"), WatGodsCsBuf, WatChitCsBuf.GoWctChtNo, LineRule::WithDate);
}

void InsertTemChit()
{
    // The copy takes the header as it is, without numbering it. InsertWatChitCs has to run first
    // so that both databases carry the same number.
    const TWatChitCs& r = WatChitCsBuf;
    requireDate(QStringLiteral("held slip copy"), r.GiWctYear, r.GiWctMon, r.GiWctDay);
    insertRow(goMainConn, QStringLiteral("TemChit"), r);
}

void InsertTemGods()
{
    // Adds the WcgPosNo column from the header, since a line of the main copy is found by PosNo as
    // well. DeleteTemGodsByKey relies on it.
    insertLines(goMainConn, QStringLiteral("TemGods"), WatGodsCsBuf, WatChitCsBuf.GoWctChtNo, LineRule::WithDate,
                WatChitCsBuf.GiWctPosNo);
}

void CloseWatChitCs(int year, int mon, int day, int chtNo)
{
    if (!hasDate(year, mon, day))
        return;
    // The local slip stays and is only marked, while its copy on the main database is removed. The
    // copy is looked up under this counter's own number giSetPosNo.
    closeSlip(QStringLiteral("WatChitCs"), QStringLiteral("Wct"), year, mon, day, chtNo);
    if (isOnline())
        DeleteTemChitWithGods(year, mon, day, giSetPosNo, chtNo);
}

void DeleteTemChitWithGods(int year, int mon, int day, int posNo, int chtNo)
{
    // One transaction removes header and lines together. If the second delete throws, commit is
    // not reached, so no header is left without lines or the reverse.
    db::Transaction t(goMainConn);
    DeleteTemChitByKey(year, mon, day, posNo, chtNo);
    DeleteTemGodsByKey(year, mon, day, posNo, chtNo);
    t.commit();
}

void DeleteTemChitByKey(int year, int mon, int day, int posNo, int chtNo)
{
    deleteMainCopyRows(QStringLiteral("TemChit"), QStringLiteral("Wct"), year, mon, day, posNo, chtNo);
}

void DeleteTemGodsByKey(int year, int mon, int day, int posNo, int chtNo)
{
    deleteMainCopyRows(QStringLiteral("TemGods"), QStringLiteral("Wcg"), year, mon, day, posNo, chtNo);
}

void QueueTemChitDelete(int year, int mon, int day, int posNo, int chtNo, const QString& saleWrtDate,
                        const QString& saleWrtTime)
{
    // The old entry is deleted first, so queueing the same held slip again replaces the entry and
    // leaves one row per key. WclWatPosNo is the PosNo of the held slip, while WclPosNo is that of
    // the counter making this entry.
    const QVariantList key{year, mon, day, posNo, chtNo};
    goPosConn.execute(QStringLiteral("DELETE FROM WatCloseCs WHERE WclYear = ? AND WclMon = ? AND WclDay = ? AND "
                                     "WclWatPosNo = ? AND WclChtNo = ?"),
                      key);
    goPosConn.execute(
        QStringLiteral("INSERT INTO WatCloseCs (WclYear, WclMon, WclDay, WclWatPosNo, WclChtNo, WclPosNo, "
                       "WclWrtDate, WclWrtTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        key + QVariantList{giSetPosNo, saleWrtDate, saleWrtTime});
}

void DeleteWatChitCs(int year, int mon, int day, int chtNo)
{
    deleteSlipRows(goPosConn, QStringLiteral("WatChitCs"), QStringLiteral("Wct"), year, mon, day, chtNo);
}

void DeleteWatGodsCs(int year, int mon, int day, int chtNo)
{
    deleteSlipRows(goPosConn, QStringLiteral("WatGodsCs"), QStringLiteral("Wcg"), year, mon, day, chtNo);
}

// ---------------------------------------------------------------- delivery, screen-output, closing, deposit

void NextBdlChitCsNo() { numberSlip(BdlChitCsBuf); }
void InsertBdlChitCs() { insertNumberedSlip(BdlChitCsBuf, QStringLiteral("delivery slip")); }
void InsertBdlGodsCs()
{
    insertLines(goPosConn, QStringLiteral("BdlGodsCs"), BdlGodsCsBuf, BdlChitCsBuf.GoBctChtNo, LineRule::WithDate);
}
void CloseBdlChitCs(int year, int mon, int day, int chtNo)
{
    closeSlip(QStringLiteral("BdlChitCs"), QStringLiteral("Bct"), year, mon, day, chtNo);
}

void NextPrtChitCsNo() { numberSlip(PrtChitCsBuf); }
void InsertPrtChitCs() { insertNumberedSlip(PrtChitCsBuf, QStringLiteral("screen-output slip")); }
void InsertPrtGodsCs()
{
    insertLines(goPosConn, QStringLiteral("PrtGodsCs"), PrtGodsCsBuf, PrtChitCsBuf.GoPrtChtNo, LineRule::WithDate);
}
void ClosePrtChitCs(int year, int mon, int day, int chtNo)
{
    closeSlip(QStringLiteral("PrtChitCs"), QStringLiteral("Prt"), year, mon, day, chtNo);
}

void NextTemDataCsNo() { numberSlip(TemDataCsBuf); }
void InsertTemDataCs() { insertNumberedSlip(TemDataCsBuf, QStringLiteral("closing")); }
void NextTemDepsCsNo() { numberSlip(TemDepsCsBuf); }
void InsertTemDepsCs() { insertNumberedSlip(TemDepsCsBuf, QStringLiteral("deposit")); }

void MarkPanChitCsDelivered(const QString& srcDate8, int srcNo, const QString& dlvDate8, int dlvNo)
{
    markDelivered(QStringLiteral("PanChitCs"), QStringLiteral("Pct"), srcDate8, srcNo, dlvDate8, dlvNo);
}

void MarkWatChitCsDelivered(const QString& srcDate8, int srcNo, const QString& dlvDate8, int dlvNo)
{
    markDelivered(QStringLiteral("WatChitCs"), QStringLiteral("Wct"), srcDate8, srcNo, dlvDate8, dlvNo);
}

void MarkPrtChitCsDelivered(const QString& srcDate8, int srcNo, const QString& dlvDate8, int dlvNo)
{
    markDelivered(QStringLiteral("PrtChitCs"), QStringLiteral("Prt"), srcDate8, srcNo, dlvDate8, dlvNo);
}

// ---------------------------------------------------------------- a sale of this counter on the main database

int MainChtNoOfJournalSale(int year, int mon, int day, int chtNo)
{
    // The sale may have another number on the main database than in the local journal. The local
    // row supplies what identifies it there: PosNo, written date and time, and the amount.
    const db::Recordset own =
        goPosConn.query(QStringLiteral("SELECT PctPosNo, PctWrtDate, PctWrtTime, PctHab FROM PanChitCs") +
                            chitWhere(QStringLiteral("Pct")),
                        {year, mon, day, chtNo});
    if (own.Eof())
        return 0;
    const int posNo = db::fieldInt(own.value(0));
    const QString wrtDate = db::fieldText(own.value(1));
    const QString wrtTime = db::fieldText(own.value(2));
    // The main database keeps sales in tables with a month suffix, so the table depends on the
    // sale's year and month.
    const QString table = QStringLiteral("PanChit") + MonthTableSuffix(0, year, mon);
    QVariant found;
    // Without a written time the sale cannot be told apart from others of the day, so the local
    // number is tried together with PosNo.
    if (wrtTime.trimmed().isEmpty()) {
        found = goMainConn.scalar(QStringLiteral("SELECT PctChtNo FROM ") + table + chitWhere(QStringLiteral("Pct")) +
                                      QStringLiteral(" AND PctPosNo = ?"),
                                  {year, mon, day, chtNo, posNo});
    } else {
        // The date, time, PosNo and amount together replace the number. If several rows match, the
        // order makes the lowest number the answer.
        found = goMainConn.scalar(QStringLiteral("SELECT PctChtNo FROM ") + table + dayWhere(QStringLiteral("Pct")) +
                                      QStringLiteral(" AND PctPosNo = ? AND PctWrtDate = ? AND PctWrtTime = ? AND "
                                                     "PctHab = ? ORDER BY PctChtNo"),
                                  {year, mon, day, posNo, wrtDate, wrtTime, db::toDb(db::fieldMoney(own.value(3)))});
    }
    // 0 stands for not found, both here and when the local row is missing. Callers that cannot go
    // on without a number use RequireMainChtNoOfJournalSale.
    return found.isValid() ? db::fieldInt(found) : 0;
}

int RequireMainChtNoOfJournalSale(int year, int mon, int day, int chtNo)
{
    const int no = MainChtNoOfJournalSale(year, mon, day, chtNo);
    if (no == 0)
        throw db::DbError(SaleNotOnMainText);
    return no;
}

void LinkReturnedPanChitCs(const TPanChitCs& returned, const QString& returnDate8, int returnNo)
{
    // Works like LinkReturnPanChitCs but takes the key from the loaded slip and also requires its
    // PosNo. A local row with the same date and number from another counter is then left alone.
    const Ymd d = splitDate(returned.GsPctDate);
    gsCsSql = QStringLiteral("UPDATE PanChitCs SET PctSss6 = ?, PctSss7 = ?") + chitWhere(QStringLiteral("Pct")) +
              QStringLiteral(" AND PctPosNo = ?");
    goPosConn.execute(
        gsCsSql, {returnNo, StrToLng(returnDate8), d.year, d.mon, d.day, returned.GoPctChtNo, returned.GiPctPosNo});
}

// ---------------------------------------------------------------- customer assignment

void NextCstWnjgChtNo()
{
    TCstWnjg& r = CstWnjgBuf;
    // Counts on the main database, separately for each CwjKey and day. MAX over no rows is NULL,
    // which reads as 0, so the first number is 1.
    gsCsSql = QStringLiteral("SELECT MAX(CwjChtNo) FROM CstWnjg WHERE CwjKey = ? AND CwjYear = ? AND CwjMon = ? AND "
                             "CwjDay = ?");
    r.GoCwjChtNo =
        db::fieldInt(goMainConn.scalar(gsCsSql, {db::toDb(r.GcCwjKey), r.GiCwjYear, r.GiCwjMon, r.GiCwjDay})) + 1;
}

// ---------------------------------------------------------------- exit purge

QString PurgeCutoffDate()
{
    int year = giWorkYear;
    int mon = giWorkMon;
    // Steps back three months with the year change: from February 2024 over January and December
    // to November 2023. Day 31 is an upper bound for text comparison and need not exist in that
    // month, so all of November goes while December and later stay.
    for (int i = 0; i < 3; ++i) {
        if (--mon == 0) {
            --year;
            mon = 12;
        }
    }
    return YmdToStr8(year, mon, 31);
}

bool PurgeOldCsChits()
{
    const QString cutoff = PurgeCutoffDate();
    struct Purge {
        const char* table;
        const char* date;
        const char* number;
    };
    static constexpr Purge kJournal[] = {
        {"PanChitCs", "PctDate", "PctChtNo"}, {"PanGodsCs", "PcgDate", "PcgChtNo"},
        {"PanMoneyCs", "PmoDate", "PmoNo"},   {"WatChitCs", "WctDate", "WctChtNo"},
        {"WatGodsCs", "WcgDate", "WcgChtNo"}, {"BdlChitCs", "BctDate", "BctChtNo"},
        {"BdlGodsCs", "BcgDate", "BcgChtNo"}, {"PrtChitCs", "PrtDate", "PrtChtNo"},
        {"PrtGodsCs", "PrgDate", "PrgChtNo"},
    };
    static constexpr Purge kClosings[] = {{"TemDataCs", "TemDate", "TemChtNo"}, {"TemDepsCs", "TmdDate", "TmdChtNo"}};
    static constexpr Purge kHeldCopies[] = {{"TemChit", "WctDate", "WctChtNo"}, {"TemGods", "WcgDate", "WcgChtNo"}};
    // The comparison includes the cutoff date. Rows numbered 0 stay as well as those under the
    // zero date, which would otherwise sort before every cutoff and be deleted.
    auto purge = [&cutoff](db::Connection& c, const Purge& p) {
        // The zero date keys the intents of unfinished sales and cash receipts: never purged.
        gsCsSql = QStringLiteral("DELETE FROM %1 WHERE %2 <= ? AND %2 <> ? AND %3 > 0")
                      .arg(QString::fromLatin1(p.table), QString::fromLatin1(p.date), QString::fromLatin1(p.number));
        c.execute(gsCsSql, {cutoff, QStringLiteral("00000000")});
    };
    // Declared outside the try block so that the handler can log which part failed.
    const char* step = "purging old journal rows";
    try {
        {
            // All local tables are purged in one transaction, so an error in any of them keeps the
            // old rows everywhere, and headers are not separated from their lines.
            db::Transaction tx(goPosConn);
            for (const Purge& p : kJournal)
                purge(goPosConn, p);
            // Card approvals keep the date as the payment agent gave it: YYMMDD or YYYYMMDD.
            gsCsSql = QStringLiteral("DELETE FROM KzbCardCs WHERE length(KzbDate) = 6 AND KzbDate <= ?");
            goPosConn.execute(gsCsSql, {cutoff.right(6)});
            // The two lengths need separate statements because the dates are compared as text.
            // Against the six-digit cutoff "231131", the recent date "20240105" would sort lower
            // and be deleted; the length test prevents that.
            gsCsSql = QStringLiteral("DELETE FROM KzbCardCs WHERE length(KzbDate) = 8 AND KzbDate <= ?");
            goPosConn.execute(gsCsSql, {cutoff});
            for (const Purge& p : kClosings)
                purge(goPosConn, p);
            tx.commit();
        }
        // The local purge is already committed here, so a failure on the main database does not
        // undo it, although the function then returns false. When both connections are the same
        // database this step is skipped.
        if (giDbOnLine == 1 && !goMainConn.isAliasOf(goPosConn)) {
            step = "purging old held-slip copies on the main database";
            db::Transaction tx(goMainConn);
            for (const Purge& p : kHeldCopies)
                purge(goMainConn, p);
            tx.commit();
        }
        return true;
    } catch (const std::exception&) {
        // The driver's text with its statement goes to the log; the cashier reads what became of it.
        platform::logCaughtError(step);
        // The message hook may be unset, so it is tested first. The error ends here and the caller
        // sees only false; rows left behind still match at a later purge, since the cutoff moves
        // forward.
        if (gfnShowMessage)
            gfnShowMessage(PurgeFailedText);
        return false;
    }
}
