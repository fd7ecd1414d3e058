// The shortcut keys' choosers: slot captions and prices, cursor moves, key caps and the key
// list (both engines).

#include "counter/untGdsSelect.h"

#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "records/untCdeType.h"
#include "sale/untPanme.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Covers the key choosers from single slot rules up to the key list read from the database. The
// KeySlots tests call plain functions that draw on globals: giPromoActive decides which price
// shows, giSetKey picks the layout, and KeyCodeBuf with KeyCode2Buf holds the goods behind the
// slots. Tests that change these put them back, since later tests share them. KeyList then joins
// stored keys with their goods for one layout at a time.
TEST(KeySlots, FormatKeyNameKeepsTheSpecVisible)
{
    const QString forty(40, QChar(0xAC00));
    // The limit is 30 columns and the size is served first: ABCDE and its blank take 6, leaving 24
    // for 12 two-column characters. Without a size, 15 characters fill all 30.
    EXPECT_EQ(FormatKeyName(forty, u"ABCDE"_s), QString(12, QChar(0xAC00)) + u" ABCDE"_s);
    EXPECT_EQ(FormatKeyName(forty, QString()), QString(15, QChar(0xAC00)));
    EXPECT_EQ(FormatKeyName(u"사과"_s, u"1.5kg 박스포장"_s), u"사과 1.5kg 박스"_s);  // size cut to 10 columns
    EXPECT_EQ(FormatKeyName(QString(), QString()), QString());
    // The bound is "at most" because a two-column character cannot fill an odd rest: a size of 10
    // columns and its blank leave 19.
    for (const QString& size : {QString(), u"X"_s, u"가나다라마바"_s})
        EXPECT_LE(StrLenH(FormatKeyName(forty + u"x"_s, size)), 30);
}

TEST(KeySlots, CursorMoves)
{
    // The 60 slots form a ring, so stepping back from 1 gives 60 and stepping on from 60 gives 1.
    EXPECT_EQ(KeySlotPrev(1), 60);
    EXPECT_EQ(KeySlotPrev(31), 30);
    EXPECT_EQ(KeySlotNext(60), 1);
    EXPECT_EQ(KeySlotNext(9), 10);
    EXPECT_EQ(KeySlotGroupStart(4), 31);
    EXPECT_EQ(KeySlotGroupStart(6), 51);
    // A digit moves within the current group of ten, and 0 means its tenth slot. Slot 50 still
    // belongs to 41..50, so 1 leads to 41, not 51.
    EXPECT_EQ(KeySlotDigit(23, 5), 25);
    EXPECT_EQ(KeySlotDigit(23, 0), 30);
    EXPECT_EQ(KeySlotDigit(41, 0), 50);
    EXPECT_EQ(KeySlotDigit(50, 1), 41);
}

TEST(KeySlots, SecondPriceOnlyWhenLowerDuringThePromotion)
{
    // The second price needs all of this: the promotion on, a value above zero, and a value below
    // the first price. An equal price keeps the first, and a first price of zero shows as empty
    // text.
    const struct {
        int promo, price, second;
        QString shown;
        bool purple;
    } cases[] = {
        {1, 1000, 800, u"800"_s, true},  {1, 1000, 1000, u"1,000"_s, false}, {1, 1000, 1200, u"1,000"_s, false},
        {1, 1000, 0, u"1,000"_s, false}, {0, 1000, 800, u"1,000"_s, false},  {1, 0, 0, QString(), false},
    };
    for (const auto& c : cases) {
        giPromoActive = c.promo;
        // Starts as the opposite of the expected value, so the function has to set it in both
        // directions.
        bool purple = !c.purple;
        EXPECT_EQ(KeySlotPrice(Currency(c.price), Currency(c.second), purple), c.shown);
        EXPECT_EQ(purple, c.purple);
    }
    giPromoActive = 0;
}

TEST(KeySlots, SlotOneIsTheKeyItselfAndPacksFillTheirSlots)
{
    ClearKeyCode();
    ClearKeyCode2();
    KeyCodeBuf.GcKeyGcdKey = Currency(501);
    KeyCodeBuf.GsGdsName = u"라면"_s;
    KeyCodeBuf.GcGdsMech = Currency(900);
    // Packs use their slot number as the index into KeyCode2Buf; slot 1 comes from KeyCodeBuf
    // instead. Slot 60 tests the upper end.
    for (int pack : {2, 3, 60}) {
        KeyCode2Buf[static_cast<std::size_t>(pack)].GcKey2GcdKey = Currency(600 + pack);
        KeyCode2Buf[static_cast<std::size_t>(pack)].GsGdsName = u"P%1"_s.arg(pack);
    }
    EXPECT_EQ(KeySlotOf(1).key, Currency(501));
    EXPECT_EQ(KeySlotOf(1).caption, u"라면"_s);
    EXPECT_EQ(KeySlotOf(1).price, u"900"_s);
    EXPECT_EQ(KeySlotOf(60).key, Currency(660));
    EXPECT_EQ(KeySlotOf(3).caption, u"P3"_s);
    for (int empty : {4, 10, 59}) {
        EXPECT_TRUE(KeySlotOf(empty).key.isZero());
        EXPECT_TRUE(KeySlotOf(empty).caption.isEmpty());
    }
    ClearKeyCode();
    ClearKeyCode2();
}

TEST(KeySlots, KeyCaps)
{
    // The same key number has a different cap in each layout: 47 is M in layout 0 and S in layout
    // 2. An empty cap means the key has none there.
    const struct {
        int layout, key;
        QString cap;
    } cases[] = {
        {0, 4, u"`"_s},     {0, 18, u"Q"_s},    {0, 27, u"P"_s},   {0, 38, u"L"_s}, {0, 47, u"M"_s},
        {0, 50, u"/"_s},    {0, 17, u"\\"_s},   {0, 5, QString()}, {2, 4, u"\""_s}, {2, 23, QString()},
        {2, 25, u"A"_s},    {2, 34, QString()}, {2, 47, u"S"_s},   {2, 54, u"Z"_s}, {2, 66, u"="_s},
        {2, 67, QString()}, {1, 18, QString()},
    };
    for (const auto& c : cases) {
        giSetKey = c.layout;
        EXPECT_EQ(KeyNoToKeyCap(c.key), c.cap) << c.layout << "/" << c.key;
    }
    giSetKey = 0;
}

namespace {

class KeyList : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({u"GdsCode"_s, u"KeyCode"_s}))
            return;
        // Goods 502 has a barcode starting with 21 and a second price; 501 has neither, so its
        // second price column must stay empty.
        goMainConn.execute(u"INSERT INTO GdsCode (GcdKey, GcdNo, GcdBarcode, GcdName, GcdMech, GcdMech2) "
                           "VALUES (501, 10010001, '8801', '라면', 900, 0), (502, 10010002, '2112345000017', '삼겹살', "
                           "12000, 9900)"_s);
        const auto key = [](int sel, int no, qint64 goods, int multi) {
            goMainConn.execute(u"INSERT INTO KeyCode (KeySel, KeyNo, KeyGcdKey, GcdSss2) VALUES (?, ?, ?, ?)"_s,
                               {sel, no, goods, multi});
        };
        // Key 18 is stored before key 5, so the expected order can only come from sorting by key
        // number.
        key(0, 18, 502, 1);
        key(0, 5, 501, 0);
        key(0, 6, 0, 0);    // no goods
        key(0, 7, 999, 0);  // its goods are gone
        key(2, 25, 501, 0);
        // Matches the start of 2112345000017, which is what marks that row as a scale code.
        gsJulPrefix1 = u"21"_s;
    }
    void TearDown() override
    {
        MainDbTest::TearDown();
        gsJulPrefix1.clear();
        giSetKey = 0;
    }
};

}  // namespace

TEST_P(KeyList, KeysWithGoodsOfTheLayoutInKeyOrder)
{
    giSetKey = 0;
    const std::vector<TKeyListRow> rows = ReadKeyList();
    // Layout 0 has four stored keys, but key 6 has no goods and key 7 points to goods that do not
    // exist, so two remain.
    ASSERT_EQ(rows.size(), 2u);
    // The first column is the key number plus 1000, whatever the layout: key 5 shows 1005 here and
    // key 25 shows 1025 below.
    EXPECT_EQ(rows[0].text[0], u"1005"_s);
    EXPECT_EQ(rows[0].text[1], QString());
    EXPECT_EQ(rows[0].text[2], QString());
    EXPECT_EQ(rows[0].text[7], u"900"_s);
    EXPECT_EQ(rows[0].text[8], QString());
    EXPECT_EQ(rows[0].text[9], u"0000000501"_s);
    EXPECT_EQ(rows[1].text[0], u"1018"_s);
    EXPECT_EQ(rows[1].text[1], u"Q"_s);
    EXPECT_EQ(rows[1].text[2], u"○"_s);
    EXPECT_EQ(rows[1].text[3], u"0010010002"_s);
    EXPECT_EQ(rows[1].text[8], u"9,900"_s);
    EXPECT_TRUE(rows[1].scaleCode);

    // Changing the layout alone switches the list to the one key stored for layout 2, and its cap
    // is looked up in that layout too.
    giSetKey = 2;
    const std::vector<TKeyListRow> pos = ReadKeyList();
    ASSERT_EQ(pos.size(), 1u);
    EXPECT_EQ(pos[0].text[0], u"1025"_s);
    EXPECT_EQ(pos[0].text[1], u"A"_s);
}

KORVANE_INSTANTIATE_ENGINES(KeyList);
