/*
 * Registers new goods and customers and writes edits of them back, working on the shared edit
 * buffers rather than on arguments. A registration derives a key candidate from the work date and
 * time, opens a transaction and hands insertNumbered a numbering step and an insert step, which
 * run again together when a unique key collides. The numbering step changes the buffer itself, so
 * after a refusal or an error the buffer can hold a number or key that was not stored. gsCdeSql
 * receives the text of a statement before it runs.
 */
#include "records/untCdeType.h"
#include "records/untRecordCommon.h"

namespace {

// How often a registration numbers again after another counter took its number or key.
constexpr int kRegisterAttempts = 5;

const QString kNoGdsNoLeft = QStringLiteral("* 등록 가능한 상품번호가 없습니다 !");
const QString kBadGdsNo = QStringLiteral("* 상품번호가 올바르지 않습니다 !");
const QString kNoCstNoLeft = QStringLiteral("* 등록 가능한 고객번호가 없습니다 !");
const QString kBadCstNo = QStringLiteral("* 고객번호가 올바르지 않습니다 !");
const QString kNoWorkDate = QStringLiteral("* 작업일자가 설정되지 않았습니다 !");

// Maximum of a number column at or above base; 0 when there is none.
Currency maxNumberFrom(const QString& sql, Currency base)
{
    gsCdeSql = sql;
    return db::fieldMoney(goMainConn.scalar(sql, {db::toDb(base)}));
}

// The first key candidate: YYMMDDHHMM of the work date and time; 0 when they are not set.
Currency workKeyCandidate()
{
    if (gsWorkDate.size() < 6 || gsWorkTime.size() < 4)
        return {};
    // A work date of 20240315 and a time of 142530 give 240315 and 1425, hence the candidate
    // 2403151425.
    const Currency c = StrToCur(StrRight(gsWorkDate, 6) + StrLeft(gsWorkTime, 4));
    return c.isZero() ? Currency() : c;
}

bool keyIsTaken(const QString& sql, Currency key)
{
    gsCdeSql = sql;
    return goMainConn.query(sql, {db::toDb(key)}).RecordCount() > 0;
}

// Numbers and inserts one row; when another counter registered the same number or key
// meanwhile (a unique-key violation), numbers again and retries, a bounded number of times.
// number() returns false to give up without writing.
template <class Number, class Insert>
bool insertNumbered(Number number, Insert insert)
{
    // Turns true only after insert() has returned without throwing, so an attempt that collided
    // does not count as written, and neither does one where number() gave up.
    bool written = false;
    RetryOnUniqueViolation(
        goMainConn,
        [&](int) {
            if (!number())
                return;
            insert();
            written = true;
        },
        kRegisterAttempts);
    return written;
}

}  // namespace

// ---------------------------------------------------------------- goods numbers

bool IsValidGdsNo(Currency No)
{
    if (!No.isWhole())
        return false;
    const std::int64_t n = No.wholePart();
    if (n < GdsNoFirst || n > GdsNoLast)
        return false;
    // 10010001 splits into 1, 1 and 1 and passes; 10020000 splits into 1, 2 and 0 and fails on its
    // last part.
    return n / 10000000 % 1000 != 0 && n / 10000 % 1000 != 0 && n % 10000 != 0;
}

Currency ValidGdsNoFrom(Currency No)
{
    // A positive fraction goes up to the next whole number, so the result is not below No.
    // Negative values need no rounding, since they fall under GdsNoFirst anyway.
    std::int64_t n = No.wholePart() + (No.isWhole() || No.raw() < 0 ? 0 : 1);
    if (n < GdsNoFirst)
        return Currency::fromWhole(GdsNoFirst);
    // Handed back out of range: InsertGdsCode tells exhausted numbers from malformed ones by this
    // value.
    if (n > GdsNoLast)
        return Currency::fromWhole(n);
    std::int64_t a = n / 10000000;
    std::int64_t b = n / 10000 % 1000;
    std::int64_t c = n % 10000;
    // The first part is at least 1 here, so only the lower two can be zero. 10020000 becomes
    // 10020001; 20000005 becomes 20010001, because with a zero middle part the last part has to
    // restart at 1 to give the smallest valid number.
    if (b == 0) {
        b = 1;
        c = 1;
    } else if (c == 0) {
        c = 1;
    }
    return Currency::fromWhole(a * 10000000 + b * 10000 + c);
}

// ---------------------------------------------------------------- goods

void NextGdsNo()
{
    static const QString sql = QStringLiteral("SELECT MAX(GcdNo) AS xGcdNo FROM GdsCode WHERE GcdNo >= ?");
    // The number already in the buffer is the lower bound, so it chooses where numbering
    // continues: with 10010001 in the buffer and 10019999 the highest stored, the next is
    // 10020001.
    const Currency highest = maxNumberFrom(sql, GdsCodeEdBuf.GcGcdNo);
    if (!highest.isZero())
        GdsCodeEdBuf.GcGcdNo = ValidGdsNoFrom(highest + Currency(1));
}

int IsGdsKeyFree()
{
    static const QString sql = QStringLiteral("SELECT GcdKey AS xGcdKey FROM GdsCode WHERE GcdKey = ?");
    return keyIsTaken(sql, GdsCodeEdBuf.GcGcdKey) ? 0 : 1;
}

bool InsertGdsCode()
{
    gsCdeRefusal.clear();
    const Currency candidate = workKeyCandidate();
    if (candidate.isZero()) {
        gsCdeRefusal = kNoWorkDate;
        return false;
    }
    db::Transaction t(goMainConn);
    const bool written = insertNumbered(
        [&] {
            NextGdsNo();
            if (!IsValidGdsNo(GdsCodeEdBuf.GcGcdNo)) {
                // A malformed number gets here only when no stored number lies at or above it;
                // otherwise NextGdsNo has already replaced it.
                gsCdeRefusal = GdsCodeEdBuf.GcGcdNo > Currency::fromWhole(GdsNoLast) ? kNoGdsNoLeft : kBadGdsNo;
                return false;
            }
            // Each attempt starts again from the candidate and steps up by one past taken keys, so
            // a second item in the same minute gets 2403151426 after 2403151425. A key therefore
            // need not match the time of registration.
            GdsCodeEdBuf.GcGcdKey = candidate;
            while (IsGdsKeyFree() != 1)
                GdsCodeEdBuf.GcGcdKey += Currency(1);
            GdsCodeEdBuf.GsGcdInDate = gsWorkDate;
            GdsCodeEdBuf.GsGcdWrtDate = gsWorkDate;
            GdsCodeEdBuf.GsGcdWrtTime = gsWorkTime;
            return true;
        },
        [] {
            gsCdeSql = db::insertSql(QStringLiteral("GdsCode"), db::columnNamesOf<TGdsCode>());
            db::insertRecord(goMainConn, QStringLiteral("GdsCode"), GdsCodeEdBuf);
        });
    if (!written)
        return false;
    // Runs after the retries because the key is final only then. Both rows share the transaction,
    // so an error here also undoes the goods row; a collision in BarCode is not retried.
    gsCdeSql = QStringLiteral("INSERT INTO BarCode (BarBarcode, BarGubun, BarGdsKey) VALUES (?, ?, ?)");
    goMainConn.execute(gsCdeSql, {GdsCodeEdBuf.GsGcdBarcode, 0, db::toDb(GdsCodeEdBuf.GcGcdKey)});
    t.commit();
    return true;
}

bool UpdateGdsCode()
{
    // Without a work date the stamps already in the buffer are written back as they are.
    if (!gsWorkDate.isEmpty()) {
        GdsCodeEdBuf.GsGcdWrtDate = gsWorkDate;
        GdsCodeEdBuf.GsGcdWrtTime = gsWorkTime;
    }
    const TGdsCode& g = GdsCodeEdBuf;
    db::Transaction t(goMainConn);
    // Number, barcode and registration date are not in the list, so changes to them in the buffer
    // do not reach the row.
    gsCdeSql = QStringLiteral(
        "UPDATE GdsCode SET GcdName = ?, GcdKyg = ?, GcdBoxSu = ?, GcdMech = ?, GcdMech2 = ?, GcdSaleSel = ?,"
        " GcdStDtSale = ?, GcdEdDtSale = ?, GcdSalega = ?, GcdWrtDate = ?, GcdWrtTime = ? WHERE GcdKey = ?");
    goMainConn.execute(gsCdeSql, {g.GsGcdName, g.GsGcdKyg, db::toDb(g.GcGcdBoxSu), db::toDb(g.GcGcdMech),
                                  db::toDb(g.GcGcdMech2), g.GiGcdSaleSel, g.GsGcdStDtSale, g.GsGcdEdDtSale,
                                  db::toDb(g.GcGcdSalega), g.GsGcdWrtDate, g.GsGcdWrtTime, db::toDb(g.GcGcdKey)});
    t.commit();
    return true;
}

// ---------------------------------------------------------------- customers

void NextCstNo()
{
    static const QString sql = QStringLiteral("SELECT MAX(CcdNo) AS xCcdNo FROM CstCode WHERE CcdNo >= ?");
    // Customer numbers have no parts to keep nonzero, so the next one is simply one higher.
    const Currency highest = maxNumberFrom(sql, CstCodeEdBuf.GcCcdNo);
    if (!highest.isZero())
        CstCodeEdBuf.GcCcdNo = highest + Currency(1);
}

int IsCstKeyFree()
{
    static const QString sql = QStringLiteral("SELECT CcdKey AS xCcdKey FROM CstCode WHERE CcdKey = ?");
    return keyIsTaken(sql, CstCodeEdBuf.GcCcdKey) ? 0 : 1;
}

bool InsertCstCode()
{
    gsCdeRefusal.clear();
    const Currency candidate = workKeyCandidate();
    if (candidate.isZero()) {
        gsCdeRefusal = kNoWorkDate;
        return false;
    }
    db::Transaction t(goMainConn);
    const bool written = insertNumbered(
        [&] {
            NextCstNo();
            const Currency no = CstCodeEdBuf.GcCcdNo;
            if (no < Currency::fromWhole(CstNoFirst) || no > Currency::fromWhole(CstNoLast) || !no.isWhole()) {
                // With 999999999 stored, the next number is 1000000000 and the message is that
                // none is left; zero, negative or fractional numbers within the limit get the
                // other message.
                gsCdeRefusal = no > Currency::fromWhole(CstNoLast) ? kNoCstNoLeft : kBadCstNo;
                return false;
            }
            // Checked against CstCode alone, so a customer and a goods item may carry the same
            // key.
            CstCodeEdBuf.GcCcdKey = candidate;
            while (IsCstKeyFree() != 1)
                CstCodeEdBuf.GcCcdKey += Currency(1);
            CstCodeEdBuf.GsCcdInDate = gsWorkDate;
            CstCodeEdBuf.GsCcdUpDate = gsWorkDate;
            return true;
        },
        [] {
            gsCdeSql = db::insertSql(QStringLiteral("CstCode"), db::columnNamesOf<TCstCode>());
            db::insertRecord(goMainConn, QStringLiteral("CstCode"), CstCodeEdBuf);
        });
    if (!written)
        return false;
    t.commit();
    return true;
}

bool UpdateCstCode()
{
    if (!gsWorkDate.isEmpty())
        CstCodeEdBuf.GsCcdUpDate = gsWorkDate;
    const TCstCode& c = CstCodeEdBuf;
    db::Transaction t(goMainConn);
    // Only the edited columns are named. The visit and sales totals that AddCstSaleTotals raises
    // in the same row are left out, so an old buffer cannot overwrite them.
    gsCdeSql =
        QStringLiteral("UPDATE CstCode SET CcdName = ?, CcdEmail = ?, CcdTel = ?, CcdHp = ?, CcdJuso = ?, CcdSss5 = ?,"
                       " CcdUpDate = ? WHERE CcdKey = ?");
    goMainConn.execute(gsCdeSql, {c.GsCcdName, c.GsCcdEmail, c.GsCcdTel, c.GsCcdHp, c.GsCcdJuso, c.GiCcdSss5,
                                  c.GsCcdUpDate, db::toDb(c.GcCcdKey)});
    t.commit();
    return true;
}
