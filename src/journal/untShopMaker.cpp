/*
 * Lays down a shop to try the counter with: tables, demo rows, a generated catalogue and the
 * counter's settings, driven from a command line. RunShopTool checks its arguments, builds both
 * databases, fills them through FillDemoShop and GenerateGoods, and writes the settings last, so a
 * database error leaves the settings as they were. Rows are built as ShopRow, which takes its
 * columns from the table catalogue and gives the unset ones a default. Demo and generated goods
 * derive their keys and barcodes from an index, which lets a repeated run recognise its earlier
 * rows.
 */
#include "journal/untShopMaker.h"

#include "foundation/untCommons.h"
#include "foundation/untSetup.h"
#include "journal/untDbCreate.h"
#include "platform/Clock.h"
#include "platform/Currency.h"
#include "platform/SettingsFile.h"
#include "platform/db/Record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

// ---------------------------------------------------------------- whole rows

// One row of a catalogued table: every column present, numbers 0 and texts empty unless set,
// so that no column is left Null for a statement that compares it.
class ShopRow {
public:
    explicit ShopRow(const QString& table) : def_(FindTableDef(table))
    {
        // An unknown table is a mistake in the calling code, not in the data, hence a logic_error.
        // Nothing below tests def_ again.
        if (!def_)
            throw std::logic_error("no such table: " + table.toStdString());
        // The values are pushed in the order of the table's columns, and insertStatement names the
        // columns from the same definition, so the two lists line up by position. Keep that order
        // when changing either.
        for (const db::ColumnSpec& c : def_->columns)
            values_.push_back(c.type == db::ColumnType::Char || c.type == db::ColumnType::Text ? emptyText()
                                                                                               : QVariant(0));
    }

    // Place of a column in the row; throws for a column the table does not have.
    qsizetype indexOf(const char16_t* column) const
    {
        const db::ColumnSpec* c = def_->column(QString::fromUtf16(column));
        if (!c)
            throw std::logic_error("no such column: " + QString::fromUtf16(column).toStdString());
        // The pointer difference gives the index because the column found is an element of
        // def_->columns itself; a lookup that returned a copy would break this.
        return c - def_->columns.data();
    }
    // A null text would be bound as Null: it becomes the empty text.
    ShopRow& setAt(qsizetype index, const QVariant& value)
    {
        // The type is tested first because toString() on a number is not the question here: a
        // QString that is null must be caught, while numbers and non-null texts go in unchanged.
        const bool nullText = value.metaType() == QMetaType::fromType<QString>() && value.toString().isNull();
        values_[index] = nullText ? emptyText() : value;
        return *this;
    }
    // Looks the column up by name on each call. Code that writes many rows resolves the places
    // once with indexOf and uses setAt, as GenerateGoods does.
    ShopRow& set(const char16_t* column, const QVariant& value) { return setAt(indexOf(column), value); }
    // Amounts are given in whole won and converted to the database form of Currency here, so
    // callers pass plain numbers such as 950.
    ShopRow& money(const char16_t* column, qint64 won) { return set(column, db::toDb(Currency::fromWhole(won))); }
    // Goods, customer and partner keys exceed 32 bits (2401020900 is above 2147483647), so they
    // are bound as 64-bit values.
    ShopRow& key(const char16_t* column, qint64 value) { return set(column, QVariant(static_cast<qlonglong>(value))); }

    QVariant value(const char16_t* column) const { return values_.at(indexOf(column)); }
    QString insertStatement() const { return db::insertSql(def_->name, def_->columnNames()); }
    const QVariantList& values() const { return values_; }
    const QString& table() const { return def_->name; }

private:
    static QVariant emptyText() { return QVariant(QStringLiteral("")); }

    const TableDef* def_;
    QVariantList values_;
};

// Inserts the row unless a row with the same values in the key columns is there (no key
// columns: unless the table has any row).
void insertIfAbsent(db::Connection& c, const ShopRow& row, std::initializer_list<const char16_t*> keyColumns,
                    ShopFillCount& count)
{
    // The key values are read from the row to be inserted, so the test and the insert cannot
    // disagree. A row found is left untouched: changed demo data does not reach a database filled
    // earlier.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + row.table();
    QVariantList keyValues;
    QStringList conditions;
    for (const char16_t* k : keyColumns) {
        conditions.push_back(QString::fromUtf16(k) + QStringLiteral(" = ?"));
        keyValues.push_back(row.value(k));
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // One match or several count as a single row present, so inserted plus present equals the
    // number of calls made with this count.
    if (c.scalar(sql, keyValues).toLongLong() > 0) {
        ++count.present;
        return;
    }
    c.execute(row.insertStatement(), row.values());
    ++count.inserted;
}

// ---------------------------------------------------------------- the demo shop

struct DemoGoods {
    // The position in kDemoGoods is part of a goods' identity: key, number and barcodes are
    // derived from it, and the shortcuts and the bundle refer to it. New goods belong at the end
    // of the table; one put in the middle would move the goods after it to other keys and
    // barcodes.
    const char16_t* name;
    const char16_t* kyg;  // size and packing (규격)
    int price;            // 판매가
    int promo;            // 할인가 during the shop's sale period, 0: none
    int cost;             // 매입가
    // Written to GcdTax as 1 for tax-free goods and 0 for the others.
    bool taxFree;
    int boxPieces;  // pieces per box with a box barcode of its own, 0: none
};

// Everyday goods of a neighbourhood mart.
constexpr DemoGoods kDemoGoods[] = {
    {u"얼큰라면", u"120g", 950, 0, 690, false, 40},
    {u"짜장라면", u"140g", 1200, 1000, 860, false, 40},
    {u"컵라면 매운맛", u"65g", 1100, 0, 770, false, 24},
    {u"새우맛과자", u"90g", 1500, 0, 1050, false, 20},
    {u"초코샌드", u"12입", 4800, 4500, 3400, false, 0},
    {u"감자칩 오리지널", u"110g", 2200, 0, 1540, false, 0},
    {u"사이다", u"500ml", 1800, 0, 1100, false, 24},
    {u"콜라", u"1.5L", 3200, 2900, 2200, false, 12},
    {u"생수", u"2L", 1100, 0, 600, false, 6},
    {u"흰우유", u"1L", 2980, 0, 2300, true, 0},
    {u"바나나맛우유", u"240ml", 1700, 0, 1200, false, 0},
    {u"즉석밥", u"210g", 1600, 1400, 1100, false, 24},
    {u"왕만두", u"1kg", 9980, 8980, 7000, false, 0},
    {u"배추김치", u"1kg", 8900, 0, 6500, false, 0},
    {u"두부", u"300g", 1800, 0, 1200, true, 0},
    {u"계란 특란", u"30구", 7980, 6980, 6000, true, 0},
    {u"대파", u"1단", 2500, 0, 1700, true, 0},
    {u"양파", u"1.5kg", 3980, 0, 2800, true, 0},
    {u"감자", u"1kg", 4500, 0, 3200, true, 0},
    {u"사과", u"5입", 12900, 9900, 9500, true, 0},
    {u"바나나", u"1송이", 3980, 0, 2700, true, 0},
    {u"돼지고기 삼겹살", u"500g", 13500, 0, 10200, true, 0},
    {u"참치캔", u"150g", 2980, 2480, 2100, false, 48},
    {u"식용유", u"1.8L", 7500, 0, 5600, false, 6},
    {u"설탕", u"1kg", 2600, 0, 1900, false, 0},
    {u"밀가루 중력분", u"1kg", 2300, 0, 1600, false, 0},
    {u"진간장", u"500ml", 3800, 0, 2700, false, 0},
    {u"고추장", u"500g", 6200, 5500, 4500, false, 0},
    {u"된장", u"500g", 4900, 0, 3500, false, 0},
    {u"커피믹스", u"100입", 15900, 13900, 12000, false, 0},
    {u"녹차 티백", u"50입", 5900, 0, 4100, false, 0},
    {u"주방세제", u"1L", 4500, 0, 3000, false, 0},
    {u"세탁세제", u"3L", 11900, 9900, 8500, false, 4},
    {u"화장지", u"30롤", 15900, 0, 11500, false, 0},
    {u"치약", u"120g", 3500, 0, 2300, false, 0},
    {u"칫솔", u"3입", 4000, 0, 2600, false, 0},
    {u"쇼핑봉투 대", u"1매", 100, 0, 60, false, 0},
};

// Goods i gets this key plus i, so index 36, the last one, has 2401020936. The weighed goods start
// at 2401021000, exactly 100 further on, so the two ranges stay apart as long as there are at most
// 100 demo goods.
constexpr qint64 kDemoGoodsKey = 2401020900;  // registration date and time YYMMDDHHMM, one a minute
constexpr qint64 kDemoGoodsNo = 10010001;     // the first goods number (shown 001-001-0001)
// Links the PsnCode row to the LogOn row, which names the cashier by this key.
constexpr qint64 kDemoCashierKey = 2401020800;
constexpr qint64 kDemoCustomerKey = 2401021300;
constexpr qint64 kDemoPartnerKey = 2401021400;
// Has the same value as kWalkInPartnerKey in the sale content code, which turns this key into
// partner 0. The two must stay equal, or demo sales without a partner would count as sales with
// one.
constexpr qint64 kNoPartnerKey = 8800000000;  // the partner key of sales without a partner
constexpr qint64 kDemoCardKey = 2401021500;

// Builds twelve digits and lets Ean13 add the check digit. The last five digits are 100 + 7 * i
// padded with zeros: goods 10 gives 170 and thus 880951200170, and the box of goods 1 gives 107
// and thus 880951300107.
QString demoBarcode(int i, bool box)
{
    // Maker 9512 (own goods) and 9513 (their boxes) under the Korean prefix 880.
    return Ean13(QStringLiteral("880951%1%2").arg(box ? 3 : 2).arg(100 + i * 7, 5, 10, QLatin1Char('0')));
}

// Goods weighed and priced by the shop's scale: the scale prints a barcode of the prefix, the
// item code and the price; the goods is registered under the prefix, the item code and six
// zeros. The price stands for 100 g.
struct DemoScaleGoods {
    // The item code and not the position sets the key and the barcodes of a weighed goods, while
    // its goods number follows the position. The codes have to start at 1, because the key is the
    // base plus the code minus 1.
    const char16_t* name;
    int item;   // the scale's item code
    int price;  // per 100 g
    int cost;
};
constexpr DemoScaleGoods kDemoScaleGoods[] = {
    {u"한우 등심", 1, 12900, 9800},
    {u"국내산 삼겹살", 2, 2690, 1900},
    {u"손질 고등어", 3, 1590, 1100},
};
constexpr qint64 kDemoScaleKey = 2401021000;
constexpr qint64 kDemoScaleNo = 10020001;  // shown 001-002-0001

// The bundle: two of these goods for one price.
constexpr int kDemoBundleNo = 1;
// An index into kDemoGoods, not a goods key; the key 2401020910 is formed where the BssCode row is
// written.
constexpr int kDemoBundleGoods = 10;  // 바나나맛우유

// Shortcut keys 18 to 29: the goods that are sold without a barcode or most often. On the
// ordinary keyboard the letter keys Q to P, [ and ] of an empty entry line are these numbers.
constexpr int kDemoShortcutFirst = 18;
// The entries are indexes into kDemoGoods in the order of the keys: key 18 sells goods 36, the
// shopping bag, key 19 goods 16, and key 29 goods 21. Adding an entry extends the key range by one
// beyond 29.
constexpr int kDemoShortcuts[] = {36, 16, 14, 15, 8, 9, 0, 6, 10, 20, 19, 21};

struct CardCompany {
    // Becomes EcdNo, the column by which a repeated run recognises a company; EcdKey comes from
    // the position in the list instead.
    int code;
    const char16_t* name;
};
// Append new companies at the end. One inserted in the middle would take a position, and with it
// an EcdKey, that an already filled database has given to another company.
constexpr CardCompany kCardCompanies[] = {
    {6, u"하나카드"},  {7, u"신한카드"},  {8, u"외환카드"}, {16, u"국민카드"}, {18, u"농협카드"},
    {26, u"비씨카드"}, {27, u"현대카드"}, {28, u"JCB"},     {29, u"엘지카드"}, {31, u"삼성카드"},
    {47, u"롯데카드"}, {48, u"해외DIN"},  {49, u"해외MST"}, {50, u"해외VISA"},
};

QString ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// The registered form of a weighed goods' barcode. Item 2 gives the prefix, 00002 and six zeros,
// which stand where a printed label has its five price digits and the check digit.
QString scaleKey(int item)
{
    return ShopDemoScalePrefix + QStringLiteral("%1").arg(item, 5, 10, QLatin1Char('0')) + QStringLiteral("000000");
}

}  // namespace

// Expects exactly twelve digits and does not check them; the callers here pad their numbers to
// fixed widths so that the length comes out right.
QString Ean13(const QString& twelveDigits) { return twelveDigits + EanCheckDigit(twelveDigits); }

// The index is tested because callers outside this table cannot see its size; an index outside it
// gives an empty text instead of a barcode for goods that do not exist.
QString DemoGoodsBarcode(int i)
{
    return i >= 0 && i < static_cast<int>(std::size(kDemoGoods)) ? demoBarcode(i, false) : QString();
}

// Does no range check, unlike DemoGoodsBarcode: an index beyond the table yields a key under which
// no demo goods is registered.
qint64 DemoGoodsKey(int i) { return kDemoGoodsKey + i; }

// Item 1 has the key 2401021000 and item 3 the key 2401021002.
qint64 DemoScaleGoodsKey(int item) { return kDemoScaleKey + item - 1; }

QString DemoScaleBarcode(int item, int price)
{
    // Larger or negative numbers would not fit the five digits kept for each part and would
    // lengthen the barcode, so they give an empty text.
    if (item < 1 || item > 99999 || price < 0 || price > 99999)
        return {};
    // Item 1 at 25,800 won gives the prefix, 00001, 25800 and the check digit. At 12,900 won per
    // 100 g that label stands for 200 g.
    return Ean13(ShopDemoScalePrefix +
                 QStringLiteral("%1%2").arg(item, 5, 10, QLatin1Char('0')).arg(price, 5, 10, QLatin1Char('0')));
}

int DemoBundleGoodsIndex() { return kDemoBundleGoods; }

QString DemoCustomerBarcode() { return Ean13(QStringLiteral("270000000001")); }

// Writes the demo rows in one transaction, committed at the end, and returns how many rows were
// inserted and how many were there. Each row is tested on its own, so a partly filled database
// gets just the rows it lacks. With mainDatabase the BarCode rows and the customer's totals are
// written too; the other rows are the same in both databases, apart from the time of writing.
ShopFillCount FillDemoShop(db::Connection& c, bool mainDatabase, const QDate& today)
{
    ShopFillCount n;
    // The caller passes the date so that both databases get the same one, while the time of day is
    // taken from the clock at each call.
    const QString date = ymd(today);
    const QString time = platform::currentDateTime().time().toString(QStringLiteral("HHmmss"));
    db::Transaction tr(c);

    // The empty key list makes the test count the whole table: a database that holds a company
    // already, under whatever number, keeps it.
    insertIfAbsent(c,
                   ShopRow(QStringLiteral("ComCode"))
                       .set(u"ComNo", 1)
                       .set(u"ComName", QStringLiteral("코르반마트"))
                       .set(u"ComPsn", QStringLiteral("이한결"))
                       .set(u"ComSaupNo", QStringLiteral("1058112345"))
                       .set(u"ComUptae", QStringLiteral("도소매"))
                       .set(u"ComJongmok", QStringLiteral("식품 생활용품"))
                       .set(u"ComPost", QStringLiteral("03925"))
                       .set(u"ComAddr", QStringLiteral("서울특별시 마포구 월드컵로 100"))
                       .set(u"ComTel", QStringLiteral("02-3141-1234"))
                       .set(u"ComPrtName", QStringLiteral("코르반마트 망원점"))
                       .set(u"ComDay", date),
                   {}, n);

    // The shop's sale period: this month (discount prices GcdMech2 apply).
    insertIfAbsent(c,
                   ShopRow(QStringLiteral("SleDate"))
                       .set(u"SldNo", 1)
                       .set(u"SldSaleSel", 0)
                       .set(u"SldStDate", ymd(QDate(today.year(), today.month(), 1)))
                       .set(u"SldEdDate", ymd(QDate(today.year(), today.month(), today.daysInMonth()))),
                   {u"SldNo"}, n);

    // The cashier's row and the log-on row belong together: LogOn carries the ID and the password
    // and points to the person by key. Change the key in both places at once.
    insertIfAbsent(c,
                   ShopRow(QStringLiteral("PsnCode"))
                       .key(u"PcdKey", kDemoCashierKey)
                       .key(u"PcdNo", 1)
                       .set(u"PcdName", QStringLiteral("김민지"))
                       .set(u"PcdMbTele", QStringLiteral("010-2345-6789"))
                       .set(u"PcdBuseo", QStringLiteral("계산대"))
                       .set(u"PcdInDate", date)
                       .set(u"PcdWrtDate", date)
                       .set(u"PcdWrtTime", time),
                   {u"PcdKey"}, n);
    // Recognised by LogID alone: a log-on with this ID that was there before keeps its own
    // password and person.
    insertIfAbsent(c,
                   ShopRow(QStringLiteral("LogOn"))
                       .set(u"LogID", ShopDemoLogID)
                       .set(u"LogPwd", ShopDemoLogPwd)
                       .key(u"LogPsnKey", kDemoCashierKey)
                       .set(u"LogBigo", QStringLiteral("계산원")),
                   {u"LogID"}, n);

    for (int i = 0; i < static_cast<int>(std::size(kDemoGoods)); ++i) {
        const DemoGoods& g = kDemoGoods[i];
        const QString barcode = demoBarcode(i, false);
        // Without box pieces the box barcode stays a null QString. ShopRow stores it as the empty
        // text, and the loop over the barcodes below passes it over.
        const QString box = g.boxPieces > 0 ? demoBarcode(i, true) : QString();
        ShopRow row(QStringLiteral("GdsCode"));
        // The box prices are the piece prices times the pieces, multiplied in 64 bits: goods 0
        // with 40 pieces at 950 and a cost of 690 gets 38,000 and 27,600. Goods without a box get
        // 0 for both. GcdMech2 falls back to the normal price when there is no promotion, so it
        // does not hold 0 during the sale period.
        row.key(u"GcdKey", kDemoGoodsKey + i)
            .key(u"GcdNo", kDemoGoodsNo + i)
            .set(u"GcdName", QString::fromUtf16(g.name))
            .set(u"GcdKyg", QString::fromUtf16(g.kyg))
            .set(u"GcdDanwi", QStringLiteral("EA"))
            .set(u"GcdBarcode", barcode)
            .set(u"GcdBoxBarcode", box)
            .money(u"GcdBoxSu", g.boxPieces)
            .set(u"GcdBoxChk", g.boxPieces > 0 ? 1 : 0)
            .money(u"GcdMeip", g.cost)
            .money(u"GcdDanga", g.cost)
            .money(u"GcdBoxDanga", static_cast<qint64>(g.cost) * g.boxPieces)
            .set(u"GcdTax", g.taxFree ? 1 : 0)
            .set(u"GcdZTax", 0)
            .money(u"GcdMech", g.price)
            .money(u"GcdMech2", g.promo > 0 ? g.promo : g.price)
            .money(u"GcdMech3", g.price)
            .money(u"GcdBoxMech", static_cast<qint64>(g.price) * g.boxPieces)
            .money(u"GcdSpMech", g.price)
            .money(u"GcdSpMech2", g.price)
            .money(u"GcdSpMech3", g.price)
            .money(u"GcdSome", g.price)
            .set(u"GcdInDate", date)
            .set(u"GcdUpDate", date)
            .set(u"GcdWrtDate", date)
            .set(u"GcdWrtTime", time);
        insertIfAbsent(c, row, {u"GcdKey"}, n);
        // The barcodes are tested apart from the goods row, so a goods that was there already
        // still gets its missing BarCode rows.
        if (mainDatabase) {
            // Level 0 is the piece and level 1 the box, stored as BarGubun. The key is barcode and
            // goods together, so the same barcode registered for another goods does not stop the
            // insert.
            for (int level = 0; level < 2; ++level) {
                const QString code = level == 0 ? barcode : box;
                if (code.isEmpty())
                    continue;
                insertIfAbsent(c,
                               ShopRow(QStringLiteral("BarCode"))
                                   .set(u"BarBarcode", code)
                                   .set(u"BarGubun", level)
                                   .key(u"BarGdsKey", kDemoGoodsKey + i),
                               {u"BarBarcode", u"BarGdsKey"}, n);
            }
        }
    }

    for (int i = 0; i < static_cast<int>(std::size(kDemoScaleGoods)); ++i) {
        const DemoScaleGoods& g = kDemoScaleGoods[i];
        // The key is taken from the item code so that DemoScaleGoodsKey, which callers use to find
        // the goods again, names the same row.
        const qint64 key = DemoScaleGoodsKey(g.item);
        ShopRow row(QStringLiteral("GdsCode"));
        // The price columns hold the price of 100 g, matching the size text and the unit. No
        // promotion and no box is set, so GcdMech2 repeats the price and the box columns keep
        // their default 0.
        row.key(u"GcdKey", key)
            .key(u"GcdNo", kDemoScaleNo + i)
            .set(u"GcdName", QString::fromUtf16(g.name))
            .set(u"GcdKyg", QStringLiteral("100g"))
            .set(u"GcdDanwi", QStringLiteral("g"))
            .set(u"GcdBarcode", scaleKey(g.item))
            .money(u"GcdMeip", g.cost)
            .money(u"GcdDanga", g.cost)
            .set(u"GcdTax", 1)
            .money(u"GcdMech", g.price)
            .money(u"GcdMech2", g.price)
            .money(u"GcdMech3", g.price)
            .money(u"GcdSpMech", g.price)
            .money(u"GcdSpMech2", g.price)
            .money(u"GcdSpMech3", g.price)
            .money(u"GcdSome", g.price)
            .set(u"GcdInDate", date)
            .set(u"GcdUpDate", date)
            .set(u"GcdWrtDate", date)
            .set(u"GcdWrtTime", time);
        insertIfAbsent(c, row, {u"GcdKey"}, n);
        // The barcode registered is the form with zeros, not one printed by the scale, since a
        // printed one changes with the price of each portion.
        if (mainDatabase)
            insertIfAbsent(c,
                           ShopRow(QStringLiteral("BarCode"))
                               .set(u"BarBarcode", scaleKey(g.item))
                               .set(u"BarGubun", 0)
                               .key(u"BarGdsKey", key),
                           {u"BarBarcode", u"BarGdsKey"}, n);
    }
    // The scale's prefix (the first two digits of its barcodes).
    insertIfAbsent(c,
                   ShopRow(QStringLiteral("KibRegistry"))
                       .set(u"RegKey", QStringLiteral("PosJulBarcode"))
                       .set(u"RegChar", ShopDemoScalePrefix),
                   {u"RegKey"}, n);
    // Customer points pay: every 1,000 points are 1,000 won in the payment window (F8).
    for (const auto& [key, value] : {std::pair{u"PosBnsMnySel", 1}, {u"PosBnsJumsu", 1000}, {u"PosBnsMoney", 1000}})
        insertIfAbsent(
            c, ShopRow(QStringLiteral("KibRegistry")).set(u"RegKey", QString::fromUtf16(key)).set(u"RegInt", value),
            {u"RegKey"}, n);

    // Two bottles of banana milk for one price, all day, every day.
    insertIfAbsent(c,
                   ShopRow(QStringLiteral("BsnCode"))
                       .set(u"BsnNo", kDemoBundleNo)
                       .set(u"BsnSu", 2)
                       .money(u"BsnMech", ShopDemoBundlePrice)
                       .set(u"BsnBigo", QStringLiteral("바나나맛우유 2개 묶음")),
                   {u"BsnNo"}, n);
    // Puts goods 10 into the bundle written above by repeating its number. A further goods for the
    // bundle would be one more row with the same BssNo, as both columns form the key.
    insertIfAbsent(c,
                   ShopRow(QStringLiteral("BssCode"))
                       .set(u"BssNo", kDemoBundleNo)
                       .key(u"BssNo2", kDemoGoodsKey + kDemoBundleGoods),
                   {u"BssNo", u"BssNo2"}, n);

    // KeySel and KeyNo identify a shortcut, so a key assigned earlier keeps its goods. The first
    // round writes key 18 for goods key 2401020936.
    for (int k = 0; k < static_cast<int>(std::size(kDemoShortcuts)); ++k)
        insertIfAbsent(c,
                       ShopRow(QStringLiteral("KeyCode"))
                           .set(u"KeySel", 0)
                           .key(u"KeyNo", kDemoShortcutFirst + k)
                           .key(u"KeyValue", kDemoShortcutFirst + k)
                           .key(u"KeyGcdKey", kDemoGoodsKey + kDemoShortcuts[k]),
                       {u"KeySel", u"KeyNo"}, n);

    // The barcode comes from DemoCustomerBarcode, the function RunShopTool also prints from, so
    // the member card shown on the screen is the one registered.
    insertIfAbsent(c,
                   ShopRow(QStringLiteral("CstCode"))
                       .key(u"CcdKey", kDemoCustomerKey)
                       .key(u"CcdNo", 1)
                       .set(u"CcdName", QStringLiteral("홍길동"))
                       .set(u"CcdBarcode", DemoCustomerBarcode())
                       .set(u"CcdPost", QStringLiteral("03925"))
                       .set(u"CcdJuso", QStringLiteral("서울특별시 마포구 망원로 12"))
                       .set(u"CcdTel", QStringLiteral("02-333-1234"))
                       .set(u"CcdHp", QStringLiteral("010-1234-5678"))
                       .set(u"CcdInDate", date)
                       .set(u"CcdUpDate", date)
                       // Purchases and points so far, kept on the main database (the POS copy
                       // carries none, as the data exchange leaves it).
                       .set(u"CcdTCnt", mainDatabase ? 12 : 0)
                       .money(u"CcdTPanme", mainDatabase ? 486000 : 0)
                       .money(u"CcdTJumsu", mainDatabase ? ShopDemoCustomerPoints : 0)
                       .set(u"CcdCnt", mainDatabase ? 12 : 0)
                       .money(u"CcdPanme", mainDatabase ? 486000 : 0)
                       .money(u"CcdJumsu", mainDatabase ? ShopDemoCustomerPoints : 0),
                   {u"CcdKey"}, n);

    // The partner of sales without a partner, then a real one.
    insertIfAbsent(c,
                   ShopRow(QStringLiteral("TrsCode"))
                       .key(u"TcdKey", kNoPartnerKey)
                       .set(u"TcdIO", 1)
                       .key(u"TcdNo", 0)
                       .set(u"TcdName", QStringLiteral("일반판매"))
                       .set(u"TcdInDate", date),
                   {u"TcdKey"}, n);
    // Has the same TcdIO as the row for sales without a partner, but number 1 instead of 0 and a
    // key of its own.
    insertIfAbsent(c,
                   ShopRow(QStringLiteral("TrsCode"))
                       .key(u"TcdKey", kDemoPartnerKey)
                       .set(u"TcdIO", 1)
                       .key(u"TcdNo", 1)
                       .set(u"TcdName", QStringLiteral("한빛식당"))
                       .set(u"TcdPsn", QStringLiteral("박한빛"))
                       .set(u"TcdSaupNo", QStringLiteral("1208654321"))
                       .set(u"TcdUpte", QStringLiteral("음식점"))
                       .set(u"TcdJongmok", QStringLiteral("한식"))
                       .set(u"TcdJuso", QStringLiteral("서울특별시 마포구 포은로 45"))
                       .set(u"TcdTele1", QStringLiteral("02-332-5678"))
                       .set(u"TcdMbTele", QStringLiteral("010-8765-4321"))
                       .set(u"TcdDamdang", QStringLiteral("박한빛"))
                       .set(u"TcdInDate", date),
                   {u"TcdKey"}, n);

    // The code, together with EcdIO, decides whether a company is there already; the key follows
    // the position in the list, so the first company gets 2401021500 and the fourteenth
    // 2401021513.
    for (int k = 0; k < static_cast<int>(std::size(kCardCompanies)); ++k)
        insertIfAbsent(c,
                       ShopRow(QStringLiteral("ExtCode"))
                           .set(u"EcdIO", 401)
                           .key(u"EcdKey", kDemoCardKey + k)
                           .key(u"EcdNo", kCardCompanies[k].code)
                           .set(u"EcdName", QString::fromUtf16(kCardCompanies[k].name))
                           .set(u"EcdWrtDate", date)
                           .set(u"EcdWrtTime", time),
                       {u"EcdIO", u"EcdNo"}, n);

    // The counts are returned after the commit, so a caller that receives them can report the rows
    // as written; an error before this point reaches the caller as an exception.
    tr.commit();
    return n;
}

// ---------------------------------------------------------------- generated catalogue

namespace {
// Generated keys run from 5000000001 to 5099999999, between the demo keys that start with 2401 and
// the walk-in partner's 8800000000. GenerateGoods relies on this range being its own when it looks
// for the last goods written.
constexpr qint64 kGenKeyBase = 5000000000;
constexpr qint64 kGenNoBase = 50000000;
// A larger number would need nine digits and make the barcode longer than twelve digits before the
// check digit.
constexpr int kGenMax = 99999999;  // eight digits of the item part of the barcode

// With 8 words here and 16 kinds below, the pairs repeat after 128 goods: 1 and 129 get the same
// two words. The number appended to the name tells them apart.
constexpr const char16_t* kGenTaste[] = {u"매운",   u"순한",   u"고소한", u"달콤한",
                                         u"시원한", u"바삭한", u"진한",   u"담백한"};
constexpr const char16_t* kGenKind[] = {u"라면", u"과자", u"음료", u"우유", u"커피", u"두유", u"소스", u"국수",
                                        u"만두", u"어묵", u"햄",   u"김",   u"젤리", u"빵",   u"주스", u"차"};
}  // namespace

// Goods are counted from 1, so the base itself is not used as a key; the search for the last goods
// leaves it out in the same way.
qint64 GeneratedGoodsKey(int i) { return kGenKeyBase + i; }
qint64 GeneratedGoodsNo(int i) { return kGenNoBase + i; }

// Gives the barcode of one of the four barcode columns, or an empty text when that goods has none
// there. Column 0 is filled for each goods from 1 on, column 1 for each 4th, column 2 for each
// 10th and column 3 for each 20th: goods 10 has columns 0 and 2, goods 20 has all four.
QString GeneratedGoodsBarcode(int i, int column)
{
    static constexpr int every[] = {1, 4, 10, 20};
    if (column < 0 || column > 3 || i < 1 || i % every[column] != 0)
        return {};
    // The digit after 880 is 5 to 8 by column, so the four barcodes of one goods differ, and none
    // meets a demo barcode, which has 9 there. Goods 20 in column 1 gives 880600000020 before the
    // check digit.
    return Ean13(QStringLiteral("880%1%2").arg(5 + column).arg(i, 8, 10, QLatin1Char('0')));
}

// Brings the catalogue up to count goods and returns how many were written in this call. The count
// is a total and not an addition: with 1,000 goods there, 1500 writes 500 and 800 writes none.
int GenerateGoods(db::Connection& c, int count, bool mainDatabase)
{
    if (count > kGenMax)
        throw std::invalid_argument("at most 99,999,999 generated goods");
    if (count <= 0)
        return 0;
    // MAX gives Null when no generated goods exists, which starts the count at 1. Both bounds are
    // needed: without them goods registered by other means with a higher key would be taken for
    // the last generated one.
    const QVariant last =
        c.scalar(QStringLiteral("SELECT MAX(GcdKey) FROM GdsCode WHERE GcdKey > ? AND GcdKey <= ?"),
                 {static_cast<qlonglong>(kGenKeyBase), static_cast<qlonglong>(kGenKeyBase + kGenMax)});
    // The query's upper bound keeps the difference within kGenMax, so it fits an int. Numbering
    // goes on after the highest key; a gap left by a deleted goods lower down is not filled again.
    const int first = last.isNull() ? 1 : static_cast<int>(last.toLongLong() - kGenKeyBase) + 1;
    const QString date = ymd(platform::currentDateTime().date());
    const int tastes = static_cast<int>(std::size(kGenTaste));
    const int kinds = static_cast<int>(std::size(kGenKind));

    // One template row; each goods changes only its own columns, found once.
    ShopRow row(QStringLiteral("GdsCode"));
    row.set(u"GcdDanwi", QStringLiteral("EA")).set(u"GcdInDate", date).set(u"GcdWrtDate", date);
    // The statement is made once, since it depends on the columns alone and the values are passed
    // in the same order for each goods.
    const QString insert = row.insertStatement();
    // The enumerators index both names and at, so the two lists must keep the same order. Bar0 to
    // Bar3 must also stay next to each other, because the loop below reaches them as Bar0 + level.
    enum { Key, No, Name, Kyg, Bar0, Bar1, Bar2, Bar3, BoxSu, Danga, Tax, Mech, Mech2, Mech3, Some, Count };
    const char16_t* names[Count] = {u"GcdKey",        u"GcdNo",          u"GcdName",        u"GcdKyg",   u"GcdBarcode",
                                    u"GcdBoxBarcode", u"GcdMBoxBarcode", u"GcdBBoxBarcode", u"GcdBoxSu", u"GcdDanga",
                                    u"GcdTax",        u"GcdMech",        u"GcdMech2",       u"GcdMech3", u"GcdSome"};
    qsizetype at[Count];
    for (int k = 0; k < Count; ++k)
        at[k] = row.indexOf(names[k]);
    const auto won = [](qint64 w) { return db::toDb(Currency::fromWhole(w)); };

    // One transaction spans the whole catalogue, so goods and their barcodes are committed
    // together and a later call can rely on the highest key to know where to go on.
    db::Transaction tr(c);
    int written = 0;
    for (int i = first; i <= count; ++i) {
        // Price and cost follow from the number, so both databases get the same ones without
        // sharing any state. Goods 1 costs 500 + 37 * 100 = 4,200 won with a purchase price of
        // 2,940, and goods 2 costs 7,900 won.
        const int price = 500 + (i * 37 % 200) * 100;
        row.setAt(at[Key], static_cast<qlonglong>(GeneratedGoodsKey(i)))
            .setAt(at[No], static_cast<qlonglong>(GeneratedGoodsNo(i)))
            .setAt(at[Name], QString::fromUtf16(kGenTaste[i % tastes]) + u' ' +
                                 QString::fromUtf16(kGenKind[(i / tastes) % kinds]) + u' ' + QString::number(i))
            .setAt(at[Kyg], QStringLiteral("%1g").arg(50 + i % 20 * 25))
            .setAt(at[BoxSu], won(i % 4 == 0 ? 24 : 0))
            .setAt(at[Danga], won(price * 7 / 10))
            .setAt(at[Tax], i % 9 == 0 ? 1 : 0)
            .setAt(at[Mech], won(price))
            .setAt(at[Mech2], won(price))
            .setAt(at[Mech3], won(price))
            .setAt(at[Some], won(price));
        // All four columns are set each time, also to empty: the row is reused, and goods 5 would
        // otherwise keep the box barcode of goods 4.
        for (int level = 0; level < 4; ++level)
            row.setAt(at[Bar0 + level], GeneratedGoodsBarcode(i, level));
        c.execute(insert, row.values());
        // No test for existing rows is made here, unlike in the demo shop: the numbers start above
        // the highest key found, so these goods are new to the table.
        if (mainDatabase) {
            for (int level = 0; level < 4; ++level) {
                const QString code = GeneratedGoodsBarcode(i, level);
                if (code.isEmpty())
                    continue;
                // BarGubun takes the column number 0 to 3, which continues the 0 for a piece and 1
                // for a box used by the demo goods.
                c.execute(QStringLiteral("INSERT INTO BarCode (BarBarcode, BarGubun, BarGdsKey) VALUES (?, ?, ?)"),
                          {code, level, static_cast<qlonglong>(GeneratedGoodsKey(i))});
            }
        }
        ++written;
    }
    tr.commit();
    return written;
}

// ---------------------------------------------------------------- settings and command line

QString CounterDataFolder()
{
    // A variable that is set but empty counts as unset. The path is returned as given and is not
    // created here; WriteCounterSettings makes the folder when it needs a capture file.
    QString own = qEnvironmentVariable("KORVANE_DATA_DIR");
    if (!own.isEmpty())
        return own;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/korvane");
}

// Writes up to three sections and returns false at the first failure. KibPosSet comes last on
// purpose of order: CounterIsSetUp looks there, so a failure with the agents, the capture file or
// the device does not make a new counter look set up.
bool WriteCounterSettings(const QString& mainConnectionText, const QString& posConnectionText, int posNo,
                          bool demoLogOn, const QString& printerPath, bool makeCapture)
{
    std::vector<platform::SettingEntry> entries = {
        {QStringLiteral("gsSetMainDB"), ScrambleText(mainConnectionText)},
        {QStringLiteral("gsSetPosDB"), ScrambleText(posConnectionText)},
        {QStringLiteral("giSetPosNo"), QString::number(posNo)},
        {QStringLiteral("giSetHandScaner"), QStringLiteral("1")},
        {QStringLiteral("giSetVan"), demoLogOn ? QString::number(ShopDemoVan) : QStringLiteral("3")},
    };
    // The demo stores the cashier's log-on and the agents' ports besides the connections; without
    // it neither is touched, and values already in the file are not removed.
    if (demoLogOn) {
        entries.push_back({QStringLiteral("gsSetID"), ShopDemoLogID});
        entries.push_back({QStringLiteral("gsSetPWD"), ShopDemoLogPwd});
        std::vector<platform::SettingEntry> agents;
        for (const ShopDemoAgent& a : ShopDemoAgents)
            agents.push_back({QString::fromLatin1(a.name), QString::number(a.port)});
        if (!platform::SaveSettingValues(QStringLiteral("KibPanme"), QStringLiteral("Agents"), agents))
            return false;
    }
    if (!printerPath.isEmpty()) {
        // The printer port never creates its file: a capture file is made here.
        if (makeCapture) {
            // Opening for append creates the file when it is missing and keeps what an earlier run
            // printed. The folder has to be made first, since QFile does not create folders.
            QFile capture(printerPath);
            if (!QDir().mkpath(QFileInfo(printerPath).absolutePath()) || !capture.open(QIODevice::Append))
                return false;
        }
        // The port name LPT1 is the link between the two sections: gsSetPrnPort names it, and
        // Devices maps it to the real path. Change it in both or the printer is not found.
        entries.push_back({QStringLiteral("giSetPrint"), QStringLiteral("4")});
        entries.push_back({QStringLiteral("gsSetPrnPort"), QStringLiteral("LPT1")});
        entries.push_back({QStringLiteral("giSetDraw"), QStringLiteral("2")});
        // A capture path is made absolute because the counter may be started from another folder
        // than this tool; a device named by the user is stored as typed.
        const QString path = makeCapture ? QFileInfo(printerPath).absoluteFilePath() : printerPath;
        if (!platform::SaveSettingValues(QStringLiteral("KibPanme"), QStringLiteral("Devices"),
                                         {{QStringLiteral("LPT1"), path}}))
            return false;
    }
    return platform::SaveSettingValues(QStringLiteral("KibPanme"), QStringLiteral("KibPosSet"), entries);
}

// Either name is enough, and its value is not looked at. RunShopTool uses the answer to leave such
// a counter's settings alone.
bool CounterIsSetUp()
{
    // The settings file reads its names without regard to case: so does this check.
    const QStringList names = platform::settingNames(QStringLiteral("KibPanme"), QStringLiteral("KibPosSet"));
    return names.contains(QStringLiteral("giSetPosNo"), Qt::CaseInsensitive) ||
           names.contains(QStringLiteral("gsSetMainDB"), Qt::CaseInsensitive);
}

namespace {

void usage(QTextStream& err)
{
    err << "usage: korvane_shop (--data DIR | --main CONNTEXT --pos CONNTEXT) [--demo] [--goods N]\n"
           "                    [--months YYMM-YYMM] [--setup] [--pos-no N] [--printer PATH] [--no-settings]\n"
           "                    [--first-run]\n"
           "  --data DIR     SQLite databases DIR/main.db and DIR/pos.db (created when missing)\n"
           "  --main, --pos  connection texts: server=...;driver={SQLite|PostgreSQL};uid=...;pwd=...;database=...\n"
           "  --demo         fill the demo shop (a second run adds nothing)\n"
           "  --goods N      generate a catalogue of N goods with barcodes\n"
           "  --months A-B   create the monthly tables of months A to B (YYMM) on the main database\n"
           "The counter's settings file is written only when the counter is not set up yet (no number\n"
           "and no main database in it); a counter set up already keeps its number, card network,\n"
           "connections and printer unless --setup is given:\n"
           "  --setup        write the counter's settings anew, as on its first run\n"
           "  --pos-no N     counter number for the settings file, 1..99 (default 1)\n"
           "  --printer PATH the receipt printer's device (e.g. /dev/usb/lp0); without it the counter\n"
           "                 prints into receipt.prn of its data folder (DIR, else $KORVANE_DATA_DIR\n"
           "                 or ~/.local/share/korvane; see korvane_prncat); the drawer hangs on it\n"
           "  --no-settings  leave the counter's settings file alone\n"
           "  --first-run    do nothing at all when the counter is set up already (the run command's\n"
           "                 first run lays the demo shop down only for a counter not set up)\n";
}

// The settings the tool writes, section and name to value, to tell what a run changed.
using SettingsSnapshot = std::map<std::pair<QString, QString>, QString>;

// Lists the three sections WriteCounterSettings writes to; a section added there must be added
// here, or its changes go unreported. The section is part of the key because the same name may
// occur in two of them.
SettingsSnapshot counterSettings()
{
    SettingsSnapshot out;
    for (const QString& section : {QStringLiteral("KibPosSet"), QStringLiteral("Devices"), QStringLiteral("Agents")})
        for (const platform::SettingEntry& e : platform::settingEntries(QStringLiteral("KibPanme"), section))
            out[{section, e.first}] = e.second;
    return out;
}

// One line naming every setting that differs, with its old and new value; connection texts and
// the password only by name.
QString settingsChanges(const SettingsSnapshot& before, const SettingsSnapshot& after)
{
    // These names are reported without values because the line goes to the tool's ordinary output.
    // A new setting that holds a password or a connection text has to be added here.
    static const QStringList hidden = {QStringLiteral("gsSetMainDB"), QStringLiteral("gsSetPosDB"),
                                       QStringLiteral("gsSetPWD")};
    QStringList changes;
    // Walks the later snapshot alone, so a setting that is new or changed is reported and one that
    // has disappeared is not.
    for (const auto& [key, value] : after) {
        const auto old = before.find(key);
        const bool had = old != before.end();
        if (had && old->second == value)
            continue;
        // Names from KibPosSet stand alone, others carry their section: a changed counter number
        // reads as giSetPosNo 1 -> 2, a changed device as Devices/LPT1 with its two paths.
        const QString name = key.first == u"KibPosSet" ? key.second : key.first + u'/' + key.second;
        if (hidden.contains(key.second))
            changes << name + (had ? QStringLiteral(" (changed)") : QStringLiteral(" (new)"));
        else
            changes << name + u' ' + (had ? old->second : QStringLiteral("(none)")) + QStringLiteral(" -> ") + value;
    }
    return changes.isEmpty() ? QStringLiteral("nothing") : changes.join(QStringLiteral(", "));
}

// Splits a text such as 2411 into year 24 and month 11; the year keeps two digits. On failure the
// outputs may already be overwritten, so the caller must look at the result first.
bool parseMonth(const QString& yymm, int& year, int& mon)
{
    if (yymm.size() != 4)
        return false;
    bool okY = false, okM = false;
    year = yymm.left(2).toInt(&okY);
    mon = yymm.mid(2).toInt(&okM);
    return okY && okM && mon >= 1 && mon <= 12;
}

void printReport(QTextStream& out, QTextStream& err, const QString& what, const DbCheckReport& r)
{
    // The temporary table lives only as long as this tool's connection: not worth a word.
    const auto permanent = std::count_if(r.created.cbegin(), r.created.cend(), [](const QString& name) {
        // Names without a catalogue entry are not counted, just like temporary tables.
        const TableDef* t = FindTableDef(name);
        return t && !t->temporary;
    });
    out << what << ": tables created: " << permanent << '\n';
    // Problems are printed but do not stop the run or change the exit code; an exception from the
    // database does.
    if (!r.ok())
        err << r.message() << '\n';
}

}  // namespace

// Returns 0 when the work is done or there is nothing to do, 1 when a file, folder or database
// fails, and 2 for arguments that are wrong or contradict each other. The checks on arguments and
// settings come before the first database is opened, and the settings are written after the last
// one is filled.
int RunShopTool(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString dataDir, mainText, posText, printer;
    bool demo = false, settings = true, setup = false, posNoGiven = false, firstRun = false;
    int goods = 0, posNo = 1;
    int fromY = 0, fromM = 0, toY = 0, toM = 0;
    bool months = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // Options without a value are matched first; from there on a last argument is refused, as
        // nothing follows it, which is why the branches after that test can read args.at(++i)
        // without a check.
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == u"--demo") {
            demo = true;
        } else if (a == u"--no-settings") {
            settings = false;
        } else if (a == u"--setup") {
            setup = true;
        } else if (a == u"--first-run") {
            firstRun = true;
        } else if (a == u"--help" || a == u"-h") {
            usage(out);
            return 0;
        } else if (!hasValue) {
            ok = false;
        } else if (a == u"--data") {
            dataDir = args.at(++i);
        } else if (a == u"--main") {
            mainText = args.at(++i);
        } else if (a == u"--pos") {
            posText = args.at(++i);
        } else if (a == u"--printer") {
            printer = args.at(++i);
            ok = !printer.trimmed().isEmpty();
        } else if (a == u"--goods") {
            goods = args.at(++i).toInt(&ok);
            ok = ok && goods >= 0;
        } else if (a == u"--pos-no") {
            // The numbers the counter starts with, and no other.
            const std::optional<int> n = PosNoFromText(args.at(++i));
            // The second test rules out 0, which would otherwise depend on what PosNoFromText
            // accepts.
            ok = n.has_value() && args.at(i).toInt() >= 1;
            if (!ok) {
                err << "korvane_shop: the counter number " << args.at(i) << " is outside 1.." << kPosNoMax
                    << "; nothing was written\n";
                return 2;
            }
            posNo = *n;
            // Remembered apart from the number, because 1 may be the default or may have been
            // asked for, and a counter already set up refuses just the second.
            posNoGiven = true;
        } else if (a == u"--months") {
            // Months are compared as year * 12 + month, so a range across a year's end is
            // accepted: 2411-2502 gives 299 and 302. A range running backwards is refused, while
            // one month, as in 2411-2411, is allowed.
            const QStringList range = args.at(++i).split(u'-');
            ok = range.size() == 2 && parseMonth(range[0], fromY, fromM) && parseMonth(range[1], toY, toM) &&
                 fromY * 12 + fromM <= toY * 12 + toM;
            months = true;
        } else {
            ok = false;
        }
        if (!ok) {
            err << "korvane_shop: bad argument " << a << (hasValue ? QStringLiteral(" ") + args.at(i) : QString())
                << '\n';
            usage(err);
            return 2;
        }
    }
    if (setup && !settings) {
        err << "korvane_shop: --setup and --no-settings exclude each other\n";
        return 2;
    }
    // A settings file that cannot be read is told before any database is built.
    if (settings && !platform::settingsFileReadable(QStringLiteral("KibPanme"))) {
        err << "korvane_shop: the settings file " << platform::settingsFilePath(QStringLiteral("KibPanme"))
            << " cannot be read (not a regular file, larger than 1 MiB, or unreadable); nothing was done\n";
        return 1;
    }
    // The run command's first run: a counter set up already (on another main database, a
    // PostgreSQL server) gets no demo shop laid beside it.
    if (firstRun && CounterIsSetUp()) {
        out << "settings: " << platform::settingsFilePath(QStringLiteral("KibPanme"))
            << ": the counter is set up already; nothing was done (--first-run)\n";
        return 0;
    }
    // A counter set up already keeps its settings: a number or printer named for it without
    // --setup is refused before anything is done, rather than half taken.
    const bool keepSettings = settings && !setup && CounterIsSetUp();
    if (keepSettings && (posNoGiven || !printer.isEmpty())) {
        err << "korvane_shop: the counter is set up already (counter "
            << platform::GetSettingValue(QStringLiteral("KibPanme"), QStringLiteral("KibPosSet"),
                                         QStringLiteral("giSetPosNo"))
            << " in " << platform::settingsFilePath(QStringLiteral("KibPanme"))
            << "); --pos-no and --printer change its settings only with --setup\n";
        return 2;
    }
    if (!dataDir.isEmpty()) {
        if (!mainText.isEmpty() || !posText.isEmpty()) {
            err << "korvane_shop: --data excludes --main and --pos\n";
            return 2;
        }
        if (!QDir().mkpath(dataDir)) {
            err << "korvane_shop: cannot make the folder " << dataDir << '\n';
            return 1;
        }
        // Made absolute because these paths end up in the settings file and must still lead to the
        // databases when the counter starts in another folder.
        const QString dir = QFileInfo(dataDir).absoluteFilePath();
        db::ConnectionText t;
        t.driver = QStringLiteral("{SQLite}");
        t.database = dir + QStringLiteral("/main.db");
        mainText = t.toString();
        t.database = dir + QStringLiteral("/pos.db");
        posText = t.toString();
    }
    // Reached with one text missing as well as with none: both databases have to be named, or
    // --data given.
    if (mainText.isEmpty() || posText.isEmpty()) {
        usage(err);
        return 2;
    }
    const db::ConnectionText mt = db::ConnectionText::parse(mainText);
    const db::ConnectionText pt = db::ConnectionText::parse(posText);
    // Compares server and database name without regard to case; driver and user do not count. A
    // single database in both roles would get the rows of both, and the POS tables would mix with
    // the main ones.
    if (mt.server.compare(pt.server, Qt::CaseInsensitive) == 0 &&
        mt.database.compare(pt.database, Qt::CaseInsensitive) == 0) {
        err << "korvane_shop: the main and the POS database must be two databases\n";
        return 2;
    }

    try {
        db::ConnectOptions opt;
        // Lets a first run start from nothing; the same call opens databases that exist already.
        opt.createIfMissing = true;
        db::Connection mainConn, posConn;
        mainConn.open(mt, opt);
        posConn.open(pt, opt);

        // The tables have to exist before the demo rows and the catalogue are written, so the
        // order of these steps matters. The monthly tables go to the main database alone.
        printReport(out, err, QStringLiteral("main database ") + mt.database, CreateMainDatabase(mainConn));
        if (months)
            printReport(out, err, QStringLiteral("monthly tables"),
                        CreateMonthlyTables(mainConn, fromY, fromM, toY, toM));
        printReport(out, err, QStringLiteral("POS database ") + pt.database, CheckDbTables(posConn));

        if (demo) {
            // Read once for both fills, so a run around midnight does not give the two databases
            // different dates or sale periods.
            const QDate today = platform::currentDateTime().date();
            const ShopFillCount m = FillDemoShop(mainConn, true, today);
            const ShopFillCount p = FillDemoShop(posConn, false, today);
            out << "demo shop: " << m.inserted << " rows written to the main database (" << m.present
                << " there already), " << p.inserted << " to the POS database (" << p.present << " there already)\n";
            out << "cashier log-on: ID " << ShopDemoLogID << ", password " << ShopDemoLogPwd << '\n';
            out << "to scan: goods " << DemoGoodsBarcode(0) << ", weighed goods " << DemoScaleBarcode(1, 25800)
                << " (25,800 won), bundle " << DemoGoodsBarcode(DemoBundleGoodsIndex()) << " (2 for "
                << ShopDemoBundlePrice << " won), member card " << DemoCustomerBarcode() << '\n';
        }
        if (goods > 0) {
            // Each database continues from its own highest generated key, so the two counts can
            // differ when one of them was filled further before.
            const int m = GenerateGoods(mainConn, goods, true);
            const int p = GenerateGoods(posConn, goods, false);
            out << "generated goods: " << m << " written to the main database, " << p << " to the POS database\n";
        }
    } catch (const std::exception& e) {
        err << "korvane_shop: " << e.what() << '\n';
        return 1;
    }

    const QString settingsPath = platform::settingsFilePath(QStringLiteral("KibPanme"));
    if (keepSettings) {
        out << "settings: " << settingsPath << " kept as they are (counter "
            << platform::GetSettingValue(QStringLiteral("KibPanme"), QStringLiteral("KibPosSet"),
                                         QStringLiteral("giSetPosNo"))
            << ", set up earlier; --setup writes them anew)\n";
    } else if (settings) {
        // Taken before the write so that the report can compare the old values with those read
        // back afterwards, rather than with what was meant to be written.
        const SettingsSnapshot before = counterSettings();
        // Without a printer device named, the counter prints into a capture file of its data
        // folder (tools/korvane_prncat lists it).
        const bool capture = printer.isEmpty();
        // The capture file goes beside the databases when --data was given and into the counter's
        // data folder otherwise. From here on printer is filled in both cases, so capture is what
        // tells a device from a file.
        if (capture)
            printer = (dataDir.isEmpty() ? CounterDataFolder() : QFileInfo(dataDir).absoluteFilePath()) +
                      QStringLiteral("/receipt.prn");
        if (!WriteCounterSettings(mainText, posText, posNo, demo, printer, capture)) {
            err << "korvane_shop: cannot write the settings file " << settingsPath
                << (capture ? " or the capture file " : "") << (capture ? printer : QString()) << '\n';
            return 1;
        }
        out << "settings: " << settingsPath << " (counter " << posNo << ")\n";
        out << "settings changed: " << settingsChanges(before, counterSettings()) << '\n';
        if (capture)
            out << "receipt printer and cash drawer: capture file " << printer << " (list it with korvane_prncat)\n";
        else
            out << "receipt printer and cash drawer: " << printer << '\n';
        // Printed within this branch because the agents' ports are written together with the
        // settings; a run that leaves the settings alone has not stored them.
        if (demo) {
            out << "card payments: KIS agent on port " << ShopDemoAgentPort
                << " (a simulated one: KORVANE_PEER_PORT=" << ShopDemoAgentPort
                << " build/tests/peer_van_agent kis approve)\n";
            out << "agent ports [Agents]:";
            for (const ShopDemoAgent& a : ShopDemoAgents)
                out << ' ' << a.name << '=' << a.port;
            out << " (FDK: 2003)\n";
        }
    }
    return 0;
}
