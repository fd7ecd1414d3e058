// The record fill: each column converted straight into its field, and the column maps kept per
// result layout, so that results of other column orders, aliases or missing columns never take
// one another's map.

#include "platform/db/Record.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace {

#define KORVANE_COLUMNS_FillRow(X)                                                                                     \
    X(i, GiFillNo, FillNo, Int, 0, 1)                                                                                  \
    X(c, GcFillKey, FillKey, BigInt, 0, 1)                                                                             \
    X(s, GsFillName, FillName, Char, 20, 0)                                                                            \
    X(c, GcFillAmt, FillAmt, Money, 0, 0)
KORVANE_RECORD(TFillRow, KORVANE_COLUMNS_FillRow)
KORVANE_RECORD_FIELDS(TFillRow, KORVANE_COLUMNS_FillRow)

Currency money(const char16_t* text) { return *Currency::parse(QStringView(text)); }

struct Expected {
    int no;
    Currency key;
    QString name;
    Currency amt;
};

void expectRow(const TFillRow& r, const Expected& e)
{
    EXPECT_EQ(r.GiFillNo, e.no);
    EXPECT_EQ(r.GcFillKey, e.key);
    EXPECT_EQ(r.GsFillName, e.name);
    EXPECT_EQ(r.GcFillAmt, e.amt);
}

// A record holding values of an earlier fill, so that a field the fill skips shows.
TFillRow stale()
{
    TFillRow r;
    r.GiFillNo = -99;
    r.GcFillKey = Currency(-99);
    r.GsFillName = QStringLiteral("stale");
    r.GcFillAmt = Currency(-99);
    return r;
}

}  // namespace

TEST(DbRecordFill, EachValueConvertsIntoItsFieldByTheColumnRules)
{
    const struct {
        const char* what;
        QVariant value;
        QString text;
        int whole;
        Currency amount;
    } cases[] = {
        {"SQLite null", QVariant(QMetaType::fromType<QString>()), QString(), 0, Currency()},
        {"null bigint", QVariant(QMetaType::fromType<qlonglong>()), QString(), 0, Currency()},
        {"unknown", QVariant(), QString(), 0, Currency()},
        {"integer", QVariant(qlonglong(42)), QStringLiteral("42"), 42, Currency(42)},
        {"negative", QVariant(qlonglong(-7)), QStringLiteral("-7"), -7, Currency(-7)},
        {"past 32 bits", QVariant(qlonglong(5000000000LL)), QStringLiteral("5000000000"), 0,
         Currency::fromWhole(5000000000LL)},
        {"past money", QVariant(qlonglong(LLONG_MAX)), QStringLiteral("9223372036854775807"), 0, Currency()},
        {"int", QVariant(12), QStringLiteral("12"), 12, Currency(12)},
        {"real", QVariant(12.5), QStringLiteral("12.5"), 12, money(u"12.5")},
        {"money", QVariant::fromValue(money(u"1234.5")), QStringLiteral("1234.5"), 1234, money(u"1234.5")},
        {"padded text", QVariant(QStringLiteral(" \t라면 1 \r\n")), QStringLiteral("라면 1"), 1, Currency(1)},
        {"bare text", QVariant(QStringLiteral("신라면")), QStringLiteral("신라면"), 0, Currency()},
        // A SQLite database another program wrote may hold U+0000, which no value of the program
        // can be written with: read as a blank.
        {"text with U+0000", QVariant(QStringLiteral("신") + QChar(u'\0') + QStringLiteral("라면\t")),
         QStringLiteral("신 라면"), 0, Currency()},
        {"empty text", QVariant(QStringLiteral("")), QString(), 0, Currency()},
        {"decimal text", QVariant(QStringLiteral("12.9")), QStringLiteral("12.9"), 12, money(u"12.9")},
        {"grouped text", QVariant(QStringLiteral(" 1,234 ")), QStringLiteral("1,234"), 1234, Currency(1234)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        QString text = QStringLiteral("before");
        int whole = -1;
        Currency amount(-1);
        db::setField(text, k.value);
        db::setField(whole, k.value);
        db::setField(amount, k.value);
        EXPECT_EQ(text, k.text);
        EXPECT_EQ(whole, k.whole);
        EXPECT_EQ(amount, k.amount);
        // The routines every other reader uses give the same.
        EXPECT_EQ(db::fieldText(k.value), k.text);
        EXPECT_EQ(db::fieldInt(k.value), k.whole);
        EXPECT_EQ(db::fieldMoney(k.value), k.amount);
    }
}

// Results of every order of the columns, with and without the key alias and with a column
// missing: more layouts than the fill keeps maps for, each made afresh at each round, so that
// a new column list may come to the address of one just gone.
TEST(DbRecordFill, EveryResultLayoutFillsByItsOwnColumns)
{
    const Expected row{7, Currency::fromWhole(8800000000001LL), QStringLiteral("우유"), money(u"1250.5")};
    const std::array<const char16_t*, 4> names{u"FillNo", u"FillKey", u"FillName", u"FillAmt"};
    const auto value = [&](int column) -> QVariant {
        switch (column) {
        case 0:
            return qlonglong(row.no);
        case 1:
            return qlonglong(8800000000001LL);
        case 2:
            return QStringLiteral(" 우유 ");
        default:
            return 1250.5;
        }
    };
    std::vector<std::vector<int>> orders;
    std::array<int, 4> order{0, 1, 2, 3};
    do {
        orders.emplace_back(order.begin(), order.end());
    } while (std::next_permutation(order.begin(), order.end()));
    for (int round = 0; round < 3; ++round) {
        for (std::size_t n = 0; n < orders.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", layout " << n);
            QStringList columns;
            QVariantList cells;
            for (const int c : orders[n]) {
                // Every other layout names the key by its alias, in another letter case.
                const bool alias = c == 1 && n % 2 == 1;
                columns.push_back(alias ? QStringLiteral("XFILLKEY") : QString::fromUtf16(names[c]));
                cells.push_back(value(c));
            }
            TFillRow r = stale();
            db::fillRecord(r, db::Recordset(columns, {cells}));
            expectRow(r, row);

            // The same layout without its amount: refused, or cleared when asked.
            const auto amt = columns.indexOf(QStringLiteral("FillAmt"));
            columns.removeAt(amt);
            cells.removeAt(amt);
            const db::Recordset partial(columns, {cells});
            r = stale();
            EXPECT_THROW(db::fillRecord(r, partial), db::DbError);
            r = stale();
            db::fillFields(r, partial, TFillRow::fields(), db::MissingColumn::Clear);
            expectRow(r, {row.no, row.key, row.name, Currency()});
        }
    }
}

class DbRecordFillOnEngine : public EngineTest {};

// Kept statements whose results share their column list between runs: two orders of the same
// columns, one with the key under its alias, and one without the amount, read in turns.
TEST_P(DbRecordFillOnEngine, StatementsOfOtherColumnOrdersFillTheSameRecord)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    c.execute(QStringLiteral("CREATE TABLE FillRow (FillNo ") + db::columnTypeSql(c.engine(), db::ColumnType::Int, 0) +
              QStringLiteral(" NOT NULL, FillKey ") + db::columnTypeSql(c.engine(), db::ColumnType::BigInt, 0) +
              QStringLiteral(" NOT NULL, FillName ") + db::columnTypeSql(c.engine(), db::ColumnType::Char, 20) +
              QStringLiteral(" NULL, FillAmt ") + db::columnTypeSql(c.engine(), db::ColumnType::Money, 0) +
              QStringLiteral(" NULL, PRIMARY KEY (FillNo))"));
    const Expected rows[] = {
        {1, Currency::fromWhole(8800000000001LL), QStringLiteral("신라면"), money(u"1250.5")},
        {2, Currency(2), QStringLiteral("우유"), Currency()},  // a Null amount
    };
    c.execute(QStringLiteral("INSERT INTO FillRow VALUES (?, ?, ?, ?)"),
              {1, db::toDb(rows[0].key), QStringLiteral(" 신라면  "), db::toDb(rows[0].amt)});
    c.execute(QStringLiteral("INSERT INTO FillRow VALUES (?, ?, ?, ?)"), {2, 2, QStringLiteral("우유"), QVariant()});

    const QString inOrder = QStringLiteral("SELECT FillNo, FillKey, FillName, FillAmt FROM FillRow WHERE FillNo = ?");
    const QString reversed =
        QStringLiteral("SELECT FillAmt, FillName, FillKey AS xFillKey, FillNo FROM FillRow WHERE FillNo = ?");
    const QString noAmount = QStringLiteral("SELECT FillName, FillNo, FillKey FROM FillRow WHERE FillNo = ?");
    for (int round = 0; round < 2; ++round) {
        for (const int no : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", row " << no);
            const Expected& e = rows[no - 1];
            for (const QString* sql : {&inOrder, &reversed, &inOrder}) {
                TFillRow r = stale();
                db::fillRecord(r, c.query(*sql, {no}));
                expectRow(r, e);
            }
            TFillRow r = stale();
            const db::Recordset partial = c.query(noAmount, {no});
            EXPECT_THROW(db::fillRecord(r, partial), db::DbError);
            r = stale();
            db::fillFields(r, partial, TFillRow::fields(), db::MissingColumn::Clear);
            expectRow(r, {e.no, e.key, e.name, Currency()});
            r = stale();
            db::fillRecord(r, c.query(reversed, {no}));
            expectRow(r, e);
        }
    }
}

KORVANE_INSTANTIATE_ENGINES(DbRecordFillOnEngine);
