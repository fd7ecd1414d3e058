// The goods look-up's search on both engines: words in any order, blanks ignored, width
// refusals, the four barcodes, numbers ending in 0000 left out, LIKE signs taken literally and
// the caller's structured filters.

#include "counter/untGdsHelp.h"

#include "foundation/untDbConnect.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Seeds six goods and runs the look-up against them in the two ways it can be asked. Typed words
// go through GdsHelpCondition, which either names the box that is too narrow or fills a condition;
// a LookupFilter goes through GdsHelpFilterCondition. Both conditions end in ReadGdsHelp, whose
// rows are reduced to their goods numbers for comparison. The seed rows are chosen so that a wrong
// match would bring in a neighbour, which makes their names, barcodes and numbers part of the
// expectations. The GdsHelpSearch tests at the end use no database.
class GdsHelp : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({u"GdsCode"_s, u"GdsAbcd"_s}))
            return;
        goods(10010001, u"8801111111111"_s, u"서울 우유 1L"_s, u"1000ml"_s);
        // The last value is the box barcode; the searches for 1234 and 1234567 can find this row
        // only through it.
        goods(10010002, u"8802222222222"_s, u"우유 서울"_s, u"200ml"_s, u"9900001234567"_s);
        // This name and the next one hold % and _, for the searches that must take those signs
        // literally.
        goods(10010003, u"88033333"_s, u"100% 사과주스"_s, u"1.5L"_s);
        goods(10010004, u"88044444"_s, u"사과_즙"_s, u"Box"_s);
        goods(10020000, u"8805555555555"_s, u"서울우유 대용량"_s, u"2L"_s);  // number ending in 0000
        goods(10010005, u"abc56789"_s, u"Apple"_s, QString());
        // These three columns are what later make this row show 영세 and carry both the taxFree and
        // silver marks.
        goMainConn.execute(u"UPDATE GdsCode SET GcdTax = 1, GcdZTax = 1, GcdPSel1 = 1 WHERE GcdNo = 10010003"_s);
        // 1001 is the key that goods() derives for number 10010001, so the degree A belongs to the
        // first row.
        goMainConn.execute(u"INSERT INTO GdsAbcd (GabKey, GabDegree) VALUES (?, ?)"_s, {qlonglong(1001), u"A"_s});
    }
    // The key comes from the last four digits of the number plus 1000: 10010002 gets 1002 and
    // 10020000 gets 1000. Two goods whose numbers end alike would get the same key, so new seed
    // rows need a different ending. GcdMech is 1500 on every row.
    static void goods(qint64 no, const QString& barcode, const QString& name, const QString& kyg,
                      const QString& boxBarcode = {})
    {
        goMainConn.execute(u"INSERT INTO GdsCode (GcdKey, GcdNo, GcdBarcode, GcdName, GcdKyg, GcdBoxBarcode, GcdMech) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                           {qlonglong(no % 10000 + 1000), qlonglong(no), barcode, name, kyg, boxBarcode, 1500});
    }
    // Keeps the order of the rows, so a comparison with a list checks the sorting as well as the
    // matches. The first column is the goods number filled to ten digits.
    static QStringList numbers(const std::vector<TGdsHelpRow>& rows)
    {
        QStringList out;
        for (const TGdsHelpRow& r : rows)
            out << r.text[0];
        return out;
    }
    QStringList search(const QString& name, const QString& kyg, const QString& barcode)
    {
        TGdsHelpCondition cond;
        EXPECT_EQ(GdsHelpCondition(name, kyg, barcode, cond), GdsHelpBox::None);
        return numbers(ReadGdsHelp(cond));
    }
};

}  // namespace

TEST_P(GdsHelp, WordsInAnyOrderAcrossTheColumns)
{
    const QStringList both = {u"0010010001"_s, u"0010010002"_s};
    // Each word must occur, in either order. 서울우유 대용량 holds both words too, but its number ends in
    // 0000.
    EXPECT_EQ(search(u"우유 서울"_s, {}, {}), both);
    EXPECT_EQ(search(u"서울우유"_s, {}, {}), QStringList{u"0010010001"_s});  // blanks of the stored name do not count
    EXPECT_EQ(search(u"우"_s, {}, {}), both);                                // one Korean syllable is wide enough
    // Both size words must match the same row: 1000ml has ml but not 200.
    EXPECT_EQ(search(u"우유"_s, u"ml 200"_s, {}), QStringList{u"0010010002"_s});
    EXPECT_EQ(search({}, {}, u"1234"_s), QStringList{u"0010010002"_s});  // its box barcode
    // Letter case is ignored in the name and in the barcode.
    EXPECT_EQ(search(u"apple"_s, {}, u"ABC5"_s), QStringList{u"0010010005"_s});
    // LIKE signs are plain characters.
    EXPECT_EQ(search(u"100%"_s, {}, {}), QStringList{u"0010010003"_s});
    // As a wildcard, _ would also match 과주 in 사과주스 and bring in 10010003.
    EXPECT_EQ(search(u"과_"_s, {}, {}), QStringList{u"0010010004"_s});
    EXPECT_TRUE(search(u"'; DROP TABLE GdsCode; --"_s, {}, {}).isEmpty());
    EXPECT_EQ(goMainConn.scalar(u"SELECT COUNT(*) FROM GdsCode"_s).toInt(), 6);
}

TEST_P(GdsHelp, RowsShowTheirColumnsAndLeaveOutNumbersEndingIn0000)
{
    const std::vector<TGdsHelpRow> rows = ReadGdsHelp({});
    // ASSERT, because the lines below index into rows and need all five to be there.
    ASSERT_EQ(numbers(rows),
              (QStringList{u"0010010001"_s, u"0010010002"_s, u"0010010003"_s, u"0010010004"_s, u"0010010005"_s}));
    EXPECT_EQ(rows[0].text[4], u"과세"_s);
    EXPECT_EQ(rows[0].text[5], u"A"_s);
    EXPECT_EQ(rows[0].text[6], u"1,500"_s);
    EXPECT_EQ(rows[0].text[7], u"0"_s);
    // The last column carries the goods key as ten digits, and CodeHelpRowKey turns it back into
    // the key.
    EXPECT_EQ(rows[0].text[12], u"0000001001"_s);
    EXPECT_EQ(CodeHelpRowKey(rows[0].text[12]), Currency(1001));
    EXPECT_EQ(rows[2].text[4], u"영세"_s);
    EXPECT_TRUE(rows[2].taxFree && rows[2].silver);
    EXPECT_FALSE(rows[0].silver);
}

TEST_P(GdsHelp, StructuredFilters)
{
    const auto find = [](LookupFilter::Kind kind, const QString& text, int no = 0) {
        return numbers(ReadGdsHelp(GdsHelpFilterCondition(LookupFilter::of(kind, text, Currency(no)))));
    };
    using K = LookupFilter::Kind;
    EXPECT_EQ(find(K::Barcode, u"8802222222222"_s), QStringList{u"0010010002"_s});
    EXPECT_EQ(find(K::Barcode, u"ABC56789"_s), QStringList{u"0010010005"_s});
    EXPECT_EQ(find(K::ShortPrefix, u"8803"_s), QStringList{u"0010010003"_s});
    EXPECT_TRUE(find(K::ShortPrefix, u"8801"_s).isEmpty());  // 13 characters: not a short code
    EXPECT_EQ(find(K::GoodsNo, {}, 10010004), QStringList{u"0010010004"_s});
    EXPECT_EQ(find(K::None, {}).size(), 5);

    // The search panel: a number matches the goods or maker number or the price; a text any
    // barcode column, its LIKE wildcards and quote marks taken as plain characters.
    EXPECT_EQ(find(K::GoodsSearch, {}, 10010002), QStringList{u"0010010002"_s});
    EXPECT_EQ(find(K::GoodsSearch, {}, 1500).size(), 5);                          // every maker number is 1500
    EXPECT_EQ(find(K::GoodsSearch, u"1234567"_s), QStringList{u"0010010002"_s});  // the box barcode
    // Given both a text and a number, the search joins them with "or": 3333 finds the barcode
    // 88033333 and the number finds 10010004.
    EXPECT_EQ(find(K::GoodsSearch, u"3333"_s, 10010004), (QStringList{u"0010010003"_s, u"0010010004"_s}));
    // As a wildcard this would match 8801111111111, and the 880_ below would match five of the
    // seeded barcodes.
    EXPECT_TRUE(find(K::GoodsSearch, u"8%1"_s).isEmpty());
    EXPECT_TRUE(find(K::GoodsSearch, u"880_"_s).isEmpty());
    EXPECT_TRUE(find(K::GoodsSearch, u"『%』 OR 1=1"_s).isEmpty());
    EXPECT_TRUE(find(K::CustomerSearch, u"8801"_s).size() == 5);  // not a goods condition: no narrowing
}

KORVANE_INSTANTIATE_ENGINES(GdsHelp);

TEST(GdsHelpSearch, WidthRefusals)
{
    // The name and the size need two columns, the barcode four. A Korean syllable fills two, so 우
    // passes where A does not. Blanks count as nothing, and with all boxes empty the name is the
    // one reported.
    const struct {
        QString name, kyg, barcode;
        GdsHelpBox box;
    } cases[] = {
        {{}, {}, {}, GdsHelpBox::Name},
        {u"  "_s, u" "_s, {}, GdsHelpBox::Name},
        {u"A"_s, {}, {}, GdsHelpBox::Name},
        {u"'"_s, {}, {}, GdsHelpBox::Name},  // a quote is made safe, still one column
        {u"AB"_s, u"L"_s, {}, GdsHelpBox::Kyg},
        {u"우"_s, u"1L"_s, u"123"_s, GdsHelpBox::Barcode},
        {{}, {}, u"1234"_s, GdsHelpBox::None},
        {{}, u"규"_s, {}, GdsHelpBox::None},
    };
    for (const auto& c : cases) {
        TGdsHelpCondition cond;
        EXPECT_EQ(GdsHelpCondition(c.name, c.kyg, c.barcode, cond), c.box) << c.name.toStdString();
        // A refused search must leave no SQL behind, and an accepted one must have some.
        EXPECT_EQ(cond.sql.isEmpty(), c.box != GdsHelpBox::None);
    }
}

TEST(GdsHelpSearch, DigitHotkeys)
{
    // Rows count from 1 and the key 0 stands for row 10. A result of 0 means no row: the list is
    // too short, or the key is no digit.
    EXPECT_EQ(CodeHelpHotkeyRow(u'5', 3), 0);
    EXPECT_EQ(CodeHelpHotkeyRow(u'5', 12), 5);
    EXPECT_EQ(CodeHelpHotkeyRow(u'0', 12), 10);
    EXPECT_EQ(CodeHelpHotkeyRow(u'0', 9), 0);
    EXPECT_EQ(CodeHelpHotkeyRow(u'1', 1), 1);
    EXPECT_EQ(CodeHelpHotkeyRow(u'x', 12), 0);
}
