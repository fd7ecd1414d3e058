// The goods registration and edit rules: field conversions, the field chain, the new barcode's
// check and the two saves on the goods master (both engines).

#include "counter/untGdsEdit.h"

#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untSetup.h"
#include "records/untCdeType.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Holds the goods entry code to fixed results in two layers. The GdsEntry tests need no database:
// they pass typed text, radio choices and field moves straight to the conversion functions. The
// GdsSave tests run on a main database and work through one shared buffer, GdsCodeEdBuf, which a
// test fills, a save writes out, and the test reads again for the number and key the save left in
// it. The globals giDbOnLine and gsWorkDate act on those saves too, so the fixture sets them
// before each test and resets them afterwards.
TEST(GdsEntry, FieldConversions)
{
    // Raw Currency counts ten-thousandths, so 12345600 is 1234.56: the third decimal is cut, where
    // rounding would give 1234.57.
    EXPECT_EQ(GdsEntryQty2(u"1,234.567"_s), Currency::fromRaw(12345600));
    EXPECT_EQ(GdsQty2Text(GdsEntryQty2(u"1,234.567"_s)), u"1,234.56"_s);
    // The minus sign is dropped, not refused: -2.5 becomes raw 25000, which is 2.5.
    EXPECT_EQ(GdsEntryQty2(u"-2.5"_s), Currency::fromRaw(25000));
    EXPECT_EQ(GdsEntryWon(u"-500"_s), Currency(500));
    EXPECT_EQ(GdsWonText(GdsEntryWon(u"-500"_s)), u"500"_s);
    EXPECT_EQ(GdsEntryWon(u"1,999.9"_s), Currency(1999));
    EXPECT_EQ(GdsWonText(Currency()), u"0"_s);
    // Text that is no number becomes zero, so the result alone cannot tell it from a typed 0.
    EXPECT_EQ(GdsEntryWon(u"abc"_s), Currency());

    // Only the digits are kept, then zeros fill the left up to eight: 202451 becomes 00202451.
    // Month and day are not padded on their own.
    EXPECT_EQ(GdsEntryDate(u"2024-5-1"_s), u"00202451"_s);
    EXPECT_EQ(GdsEntryDate(u"20241231"_s), u"20241231"_s);
    EXPECT_EQ(GdsEntryDate(u"2024123199"_s), u"20241231"_s);
    EXPECT_EQ(GdsEntryDate(QString()), QString());
    // A date of nothing but zeros counts as no date, like an empty entry.
    EXPECT_EQ(GdsEntryDate(u"0000"_s), QString());

    // The number is filled to ten digits, 0010010001, then split 3-3-4.
    EXPECT_EQ(GdsNoText(Currency(10010001)), u"001-001-0001"_s);

    // Quotes made safe, trimmed, cut by display columns, never through a Korean character.
    EXPECT_EQ(GdsEntryText(u" it's \"x\" "_s, GdsNameCols), u"it`s `x`"_s);
    const QString longName = QString(20, QChar(0xAC00));  // 40 columns
    // Eighteen of these two-column characters fill 36 columns. With a leading A only 17 stay (1 +
    // 34 = 35), since an 18th would end at column 37.
    EXPECT_EQ(GdsEntryText(longName, GdsNameCols), QString(18, QChar(0xAC00)));
    EXPECT_EQ(GdsEntryText(u"A"_s + longName, GdsNameCols), u"A"_s + QString(17, QChar(0xAC00)));

    PosGdsDangaNot = 1;
    EXPECT_EQ(GdsDangaShown(u"1,200.00"_s), u"********"_s);
    PosGdsDangaNot = 0;
    EXPECT_EQ(GdsDangaShown(u"1,200.00"_s), u"1,200.00"_s);
}

TEST(GdsEntry, RadioChoices)
{
    const struct {
        int choice, tax, zeroTax;
    } taxes[] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}};
    for (const auto& t : taxes) {
        // Both start at -1, which is no valid result, so an output the function left unset would
        // fail the comparison.
        int tax = -1;
        int zero = -1;
        GdsTaxOfChoice(t.choice, tax, zero);
        EXPECT_EQ(tax, t.tax);
        EXPECT_EQ(zero, t.zeroTax);
        EXPECT_EQ(GdsTaxChoice(t.tax, t.zeroTax), t.choice);
    }
    int tax = -1;
    int zero = -1;
    GdsTaxOfChoice(-1, tax, zero);
    EXPECT_EQ(tax + zero, 0);
    EXPECT_EQ(GdsSaleSelOfChoice(0), 0);
    EXPECT_EQ(GdsSaleSelOfChoice(1), 1);
    // The third choice is stored as 9, not 2, and GdsSaleSelChoice has to turn 9 back into 2.
    EXPECT_EQ(GdsSaleSelOfChoice(2), 9);
    EXPECT_EQ(GdsSaleSelOfChoice(-1), 0);
    EXPECT_EQ(GdsSaleSelChoice(9), 2);
}

TEST(GdsEntry, FieldChain)
{
    using F = GdsField;
    using M = GdsMove;
    // The edit flag changes the route: Up from Name stays there because the barcode is not
    // reachable in an edit, and Up from Mech goes to Box instead of Danga. The kind of move
    // matters as well: from Mech2 in an edit, Enter ends at Confirm while Down goes on to StDate.
    const struct {
        F from;
        M move;
        bool edit;
        F to;
    } cases[] = {
        {F::Barcode, M::Enter, false, F::Name}, {F::Barcode, M::Up, false, F::Barcode},
        {F::Name, M::Up, false, F::Barcode},    {F::Name, M::Up, true, F::Name},
        {F::Box, M::Enter, true, F::Mech},      {F::Box, M::Down, false, F::Danga},
        {F::Mech, M::Up, true, F::Box},         {F::Mech, M::Up, false, F::Danga},
        {F::Mech2, M::Enter, true, F::Confirm}, {F::Mech2, M::Enter, false, F::StDate},
        {F::Mech2, M::Down, true, F::StDate},   {F::StDate, M::Enter, false, F::EdDate},
        {F::StDate, M::Down, false, F::Sale},   {F::EdDate, M::Up, false, F::StDate},
        {F::Sale, M::Up, true, F::StDate},      {F::Sale, M::Enter, false, F::Confirm},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GdsNextField(c.from, c.move, c.edit), c.to)
            << static_cast<int>(c.from) << " " << static_cast<int>(c.move) << " " << c.edit;
}

namespace {

class GdsSave : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({u"GdsCode"_s, u"GdsAbcd"_s, u"BssCode"_s, u"BarCode"_s}))
            return;
        giDbOnLine = 1;
        giSetKibRbar = 0;
        gsWorkDate = u"20241225"_s;
        gsWorkTime = u"103015"_s;
    }
    void TearDown() override
    {
        MainDbTest::TearDown();
        giDbOnLine = 0;
        gsWorkDate.clear();
        gsWorkTime.clear();
    }
    // Leaves GdsCodeEdBuf as the save left it, so callers can read the new GcGcdNo and GcGcdKey. A
    // failed ASSERT here returns from this helper only; the calling test goes on.
    static void registerGoods(const QString& barcode, const QString& name)
    {
        ClearGdsCodeEd();
        GdsCodeEdBuf.GsGcdBarcode = barcode;
        GdsCodeEdBuf.GsGcdName = name;
        ASSERT_TRUE(SaveGdsInst());
    }
    static int goodsCount() { return goMainConn.scalar(u"SELECT COUNT(*) FROM GdsCode"_s).toInt(); }
};

}  // namespace

TEST_P(GdsSave, NewBarcodeCheck)
{
    registerGoods(u"8801234567893"_s, u"우유"_s);
    // An empty kept value means the barcode was refused. The widths accepted here are 7, 8 and 12;
    // the 13-digit one fails only because it was registered above.
    const struct {
        QString typed;
        QString kept;
    } cases[] = {
        {u"1234567890"_s, QString()},            // 10 digits: no barcode width
        {u"8801234567893"_s, QString()},         // already registered
        {u" 88012345 "_s, u"88012345"_s},        // 8 digits, free
        {u"2100001"_s, u"2100001"_s},            // 7
        {u"880123456789"_s, u"880123456789"_s},  // 12
        {u"88'12345"_s, u"88`12345"_s},          // made safe before the check
    };
    for (const auto& c : cases)
        EXPECT_EQ(GdsCheckNewBarcode(c.typed), c.kept) << c.typed.toStdString();
}

TEST_P(GdsSave, RegistrationNumbersFromTheLowestAndOfflineWritesNothing)
{
    registerGoods(u"8801234567893"_s, u"우유"_s);
    EXPECT_EQ(GdsCodeEdBuf.GcGcdNo, Currency(10010001));
    registerGoods(u"8801234567894"_s, u"두유"_s);
    EXPECT_EQ(GdsCodeEdBuf.GcGcdNo, Currency(10010002));
    // Each registration also adds a row to BarCode, so two goods give two rows.
    EXPECT_EQ(goMainConn.scalar(u"SELECT COUNT(*) FROM BarCode"_s).toInt(), 2);

    // With giDbOnLine at 2 the save must return false and leave the count at the two goods already
    // stored.
    giDbOnLine = 2;
    ClearGdsCodeEd();
    GdsCodeEdBuf.GsGcdBarcode = u"8801234567895"_s;
    GdsCodeEdBuf.GsGcdName = u"커피"_s;
    EXPECT_FALSE(SaveGdsInst());
    EXPECT_EQ(goodsCount(), 2);
}

TEST_P(GdsSave, EditWritesItsFieldsButNeverTheTaxKind)
{
    registerGoods(u"8801234567893"_s, u"우유"_s);
    const Currency key = GdsCodeEdBuf.GcGcdKey;
    ClearGdsCode();
    // ReadGdsCode fills the goods record from the database; GdsEditLoad then copies from it into
    // GdsCodeEdBuf, field by field, without clearing the rest.
    ASSERT_TRUE(ReadGdsCode(key, Currency()));
    GdsCodeEdBuf.GsGcdBigo1 = u"kept"_s;  // not one of the loaded fields
    GdsEditLoad();
    EXPECT_EQ(GdsCodeEdBuf.GsGcdBigo1, u"kept"_s);
    EXPECT_EQ(GdsCodeEdBuf.GsGcdName, u"우유"_s);

    GdsCodeEdBuf.GsGcdName = u"저지방 우유"_s;
    GdsCodeEdBuf.GcGcdMech = Currency(2500);
    GdsCodeEdBuf.GiGcdTax = 1;  // as if the radio had changed: the edit does not write it
    giDbOnLine = 2;
    EXPECT_EQ(SaveGdsEdit(), 0);
    EXPECT_EQ(goMainConn.scalar(u"SELECT GcdName FROM GdsCode"_s).toString().trimmed(), u"우유"_s);

    // The refused save left the buffer as it was, so the same name and price are written now
    // without being entered again.
    giDbOnLine = 1;
    EXPECT_EQ(SaveGdsEdit(), 1);
    const db::Recordset rs = goMainConn.query(u"SELECT GcdName, GcdMech, GcdTax, GcdWrtDate FROM GdsCode"_s);
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(FieldStr(rs.value(0)), u"저지방 우유"_s);
    EXPECT_EQ(FieldCur(rs.value(1)), Currency(2500));
    EXPECT_EQ(FieldLng(rs.value(2)), 0);
    EXPECT_EQ(FieldStr(rs.value(3)), u"20241225"_s);
}

// TEST_P bodies run only through an instantiation; without this line no GdsSave test would run.
KORVANE_INSTANTIATE_ENGINES(GdsSave);
