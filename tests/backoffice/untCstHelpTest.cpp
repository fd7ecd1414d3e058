// The customer and trade-partner look-ups' searches on both engines: words over name and
// company, telephones by their digits, width refusals, the order of customers set aside, the
// openers' structured filters and the reserved partners that are never listed.

#include "backoffice/untCstHelp.h"

#include "foundation/untDbConnect.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::addRow;

namespace {

// The column is counted from 1 as on the list, so it must lie between 1 and 12, the number of
// cells in a row. At 0 the cast would turn -1 into a huge index.
QStringList column(const std::vector<TCodeHelpRow>& rows, int col)
{
    QStringList out;
    for (const TCodeHelpRow& r : rows)
        out << r.text[static_cast<std::size_t>(col - 1)];
    return out;
}

// Four customers chosen so that each search rule has one that fits and one that does not. The
// result lists depend on these values, so a changed row can shift several expectations.
class CstHelp : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({u"CstCode"_s, u"TrsCode"_s}))
            return;
        // number, name, company, telephone, mobile, state, last purchase
        customer(1, u"김 민수"_s, u"한빛상사"_s, u"02-123-4567"_s, u"010-1111-2222"_s, 0, u"20260101"_s);
        // Has the latest purchase but state 1, so its place at the end of the list shows that the
        // state outranks the date.
        customer(2, u"김민수"_s, u"Apple Mart"_s, QString(), u"010-3333-4567"_s, 1, u"20261201"_s);
        customer(3, u"이영희"_s, u"한빛상사"_s, u"031-555-0000"_s, u"010-9999-0000"_s, 0, u"20261130"_s);
        customer(4, u"O'Neil"_s, u"50%할인"_s, QString(), u"010-4444-5555"_s, 0, QString());
        // Runs after the inserts because the helper writes a number for the state. The NULL tests
        // that an empty state sorts first, and the partner key 700 links to the row added next.
        goMainConn.execute(u"UPDATE CstCode SET CcdSss5 = NULL, CcdTrsKey = 700, CcdDegree = 4 WHERE CcdNo = 3"_s);
        addRow(goMainConn, u"TrsCode"_s,
               {{u"TcdKey"_s, qlonglong(700)}, {u"TcdIO"_s, 1}, {u"TcdNo"_s, 12}, {u"TcdName"_s, u"한빛상사"_s}});
    }
    // The key is the number plus 1000, so customer 3 has key 1003. The company is stored in
    // CcdEMail, and an empty purchase date becomes NULL instead of an empty text.
    static void customer(int no, const QString& name, const QString& company, const QString& tel, const QString& hp,
                         int state, const QString& lpDate)
    {
        addRow(goMainConn, u"CstCode"_s,
               {{u"CcdKey"_s, qlonglong(1000 + no)},
                {u"CcdNo"_s, no},
                {u"CcdName"_s, name},
                {u"CcdEMail"_s, company},
                {u"CcdTel"_s, tel},
                {u"CcdHp"_s, hp},
                {u"CcdSss5"_s, state},
                {u"CcdLpDate"_s, lpDate.isEmpty() ? QVariant() : QVariant(lpDate)}});
    }
    // Expects the condition to be accepted, which is -1, and returns the customer numbers in list
    // order. The check is non-fatal because a fatal one cannot be used in a function that returns
    // a value.
    static QStringList search(const QString& name, const QString& company, const QString& phone)
    {
        TCodeHelpCondition cond;
        EXPECT_EQ(CstHelpCondition({name, company, phone}, cond), -1);
        return column(ReadCstHelp(cond), 1);
    }
};

}  // namespace

TEST_P(CstHelp, SearchByNameCompanyAndPhone)
{
    // The expected numbers are in list order, so each case checks sorting too. The digits 1234567
    // match the stored 02-123-4567. The entry 5_ must find nothing: taken as a wildcard, it would
    // match the company of customer 4.
    const struct {
        QString name, company, phone;
        QStringList numbers;
    } cases[] = {
        {u"김민수"_s, {}, {}, {u"1"_s, u"2"_s}},   // the stored blank does not count
        {u"민수 김"_s, {}, {}, {u"1"_s, u"2"_s}},  // words in any order
        {{}, u"한빛"_s, {}, {u"3"_s, u"1"_s}},     // an empty state first
        {u"김"_s, u"한빛"_s, {}, {u"1"_s}},        // both boxes must match
        {{}, u"apple"_s, {}, {u"2"_s}},            // letter case does not count
        {{}, {}, u"4567"_s, {u"1"_s, u"2"_s}},     // telephone or mobile
        {{}, {}, u"1234567"_s, {u"1"_s}},          // dashes of the stored number ignored
        {{}, u"50%"_s, {}, {u"4"_s}},              // LIKE signs are plain characters
        {{}, u"0%"_s, {}, {u"4"_s}},
        {{}, u"5_"_s, {}, QStringList{}},
        {u"O'Neil"_s, {}, {}, QStringList{}},  // the apostrophe arrives as a backquote
        {u"'; DELETE FROM CstCode; --"_s, {}, {}, QStringList{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search(c.name, c.company, c.phone), c.numbers) << c.name.toStdString() << c.company.toStdString();
    // Once the stored name has the backquote, the same typed apostrophe finds it, since the search
    // text is converted before it is compared.
    goMainConn.execute(u"UPDATE CstCode SET CcdName = 'O`Neil' WHERE CcdNo = 4"_s);
    EXPECT_EQ(search(u"O'Neil"_s, {}, {}), QStringList{u"4"_s});
    // The four rows are still there after the search text that contained a DELETE statement.
    EXPECT_EQ(goMainConn.scalar(u"SELECT COUNT(*) FROM CstCode"_s).toInt(), 4);
}

TEST_P(CstHelp, RowsAndOrder)
{
    const std::vector<TCodeHelpRow> rows = ReadCstHelp({});
    // An empty state before 0, the latest purchase first, no purchase last; set aside at the end.
    ASSERT_EQ(column(rows, 1), (QStringList{u"3"_s, u"1"_s, u"4"_s, u"2"_s}));
    // Cells 9 and 10 carry the partner's number and name, fetched through the partner key. Cell 12
    // holds the customer key padded with zeros to ten digits, and degree 4 reads as VIP.
    EXPECT_EQ(rows[0].text, (std::array<QString, 12>{u"3"_s, QString(), u"이영희"_s, u"VIP"_s, u"한빛상사"_s,
                                                     u"031-555-0000"_s, u"010-9999-0000"_s, QString(), u"12"_s,
                                                     u"한빛상사"_s, u"20261130"_s, u"0000001003"_s}));
    EXPECT_EQ(rows[1].text[3], u"일반"_s);
    EXPECT_TRUE(rows[1].text[8].isEmpty() && rows[1].text[9].isEmpty());  // no partner
    EXPECT_EQ(column(rows, 12).at(3), u"0000001002"_s);
    // Turns the padded text of the last cell back into the key, so 0000001002 gives 1002.
    EXPECT_EQ(CodeHelpRowKey(rows[3].text[11]), Currency(1002));
    EXPECT_TRUE(rows[3].silver);
    EXPECT_FALSE(rows[0].silver || rows[1].silver || rows[2].silver);
}

TEST_P(CstHelp, OpenersFilter)
{
    using M = LookupFilter::PhoneMatch;
    // Runs one opener's filter through to the list. The match kind is set after the filter is
    // made, and M::None goes with a search by number alone.
    const auto find = [](Currency no, const QString& text, M match) {
        LookupFilter f = LookupFilter::of(LookupFilter::Kind::CustomerSearch, text, no);
        f.phoneMatch = match;
        return column(ReadCstHelp(CstHelpFilterCondition(f)), 1);
    };
    EXPECT_EQ(find(Currency(3), {}, M::None), QStringList{u"3"_s});
    EXPECT_EQ(find({}, u"4567"_s, M::EndsWith), (QStringList{u"1"_s, u"2"_s}));
    // Customer 2 also ends in 4567 but has state 1, so this variant drops it.
    EXPECT_EQ(find({}, u"4567"_s, M::EndsWithNormalOnly), QStringList{u"1"_s});
    EXPECT_EQ(find({}, u"123"_s, M::Contains), QStringList{u"1"_s});
    EXPECT_TRUE(find({}, u"123"_s, M::EndsWith).isEmpty());
    EXPECT_EQ(find({}, u"010-4444-5555"_s, M::Equals), QStringList{u"4"_s});
    EXPECT_TRUE(find({}, u"4444"_s, M::Equals).isEmpty());
    // Number and telephone are alternatives, not joint conditions: customer 3 comes in by its
    // telephone and customer 4 by its number.
    EXPECT_EQ(find(Currency(4), u"0000"_s, M::EndsWith), (QStringList{u"3"_s, u"4"_s}));  // number or telephone
    EXPECT_TRUE(find({}, u"%"_s, M::Contains).isEmpty());
    // Another kind is no customer condition: every customer.
    EXPECT_EQ(
        ReadCstHelp(CstHelpFilterCondition(LookupFilter::of(LookupFilter::Kind::GoodsNo, {}, Currency(3)))).size(), 4u);
}

KORVANE_INSTANTIATE_ENGINES(CstHelp);

namespace {

// Sets up partners that differ in one property at a time: reserved key, kind, degree and
// telephone. Its searches mirror those of the customer fixture.
class TrsHelp : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({u"TrsCode"_s}))
            return;
        // The two reserved partners have kind 1 and a telephone that the searches look for, so
        // their absence from the results must come from their keys.
        partner(8800000000LL, 1, 90, u"현금 거래처"_s, u"02-000-1111"_s, {}, {});
        partner(8800000001LL, 1, 91, u"카드 거래처"_s, u"02-000-1111"_s, {}, {});
        partner(501, 1, 3, u"대한 식품"_s, {}, u"010-000-1111"_s, u"1234567890"_s);
        partner(502, 1, 2, u"대한 유통"_s, u"02-777-8888"_s, {}, {});
        partner(503, 2, 1, u"대한 매입처"_s, u"02-000-1111"_s, {}, {});  // not kind 1
    }
    // Partner number 2 alone gets degree 2, the one that is shown grey and counts as set aside.
    static void partner(qint64 key, int io, int no, const QString& name, const QString& tele1, const QString& damTele,
                        const QString& saupNo)
    {
        addRow(goMainConn, u"TrsCode"_s,
               {{u"TcdKey"_s, key},
                {u"TcdIO"_s, io},
                {u"TcdNo"_s, no},
                {u"TcdName"_s, name},
                {u"TcdPsn"_s, u"박대표"_s},
                {u"TcdTele1"_s, tele1},
                {u"TcdDamTele"_s, damTele},
                {u"TcdSaupNo"_s, saupNo},
                {u"TcdDegree"_s, no == 2 ? 2 : 0}});
    }
    static QStringList search(const QString& name, const QString& psn, const QString& phone)
    {
        TCodeHelpCondition cond;
        EXPECT_EQ(TrsHelpCondition({name, psn, phone}, cond), -1);
        return column(ReadTrsHelp(cond), 1);
    }
};

}  // namespace

TEST_P(TrsHelp, ReservedPartnersNeverListedAndNumberOrder)
{
    // An empty condition lists partners 2 and 3: the reserved two and the one of kind 2 are left
    // out even without a search.
    const std::vector<TCodeHelpRow> rows = ReadTrsHelp({});
    EXPECT_EQ(column(rows, 1), (QStringList{u"2"_s, u"3"_s}));
    EXPECT_TRUE(rows[0].silver);  // degree 2: grey, still in number order
    EXPECT_FALSE(rows[1].silver);
    // The business number is split 3-2-5, so 1234567890 reads 123-45-67890, and an empty one
    // leaves just the two dashes.
    EXPECT_EQ(rows[0].text[6], u"--"_s);
    EXPECT_EQ(rows[1].text[6], u"123-45-67890"_s);
    EXPECT_EQ(rows[1].text[11], u"0000000501"_s);
    EXPECT_EQ(search({}, {}, u"0001111"_s), QStringList{u"3"_s});  // its contact's telephone; reserved ones never
    EXPECT_EQ(search(u"대한"_s, u"박대표"_s, {}), (QStringList{u"2"_s, u"3"_s}));
    // Both reserved names contain this word and no other partner's does, so the list is empty.
    EXPECT_EQ(search(u"거래처"_s, {}, {}), QStringList{});

    using M = LookupFilter::PhoneMatch;
    // Same path as for customers, with the business number as a further criterion. It may be given
    // with dashes although the table holds bare digits.
    const auto find = [](Currency no, const QString& saup, const QString& text, M match) {
        LookupFilter f = LookupFilter::of(LookupFilter::Kind::PartnerSearch, text, no);
        f.businessNo = saup;
        f.phoneMatch = match;
        return column(ReadTrsHelp(TrsHelpFilterCondition(f)), 1);
    };
    EXPECT_EQ(find(Currency(2), {}, {}, M::None), QStringList{u"2"_s});
    EXPECT_EQ(find({}, u"123-45-67890"_s, {}, M::None), QStringList{u"3"_s});
    EXPECT_EQ(find({}, {}, u"1111"_s, M::EndsWith), QStringList{u"3"_s});
    EXPECT_EQ(find({}, {}, u"8888"_s, M::EndsWithNormalOnly), QStringList{});  // degree 2 is set aside
    // A number of zero counts as not given, so the telephone decides alone. With plain EndsWith
    // the degree 2 partner is found again.
    EXPECT_EQ(find(Currency(0), {}, u"8888"_s, M::EndsWith), QStringList{u"2"_s});
}

KORVANE_INSTANTIATE_ENGINES(TrsHelp);

TEST(CstHelpSearch, RefusalsAndTexts)
{
    // The result is the index of the refused box, 0 to 2, or -1 when the search may run. Nothing
    // but blanks points to the first box. A word needs two columns, so A is refused while one
    // Hangul syllable passes; a telephone needs four, and 12-3 passes although it has three
    // digits.
    const struct {
        QString name, company, phone;
        int box;
    } cases[] = {
        {{}, {}, {}, 0},          {u" "_s, {}, u"  "_s, 0}, {u"A"_s, {}, {}, 0},     {u"김"_s, {}, {}, -1},
        {u"김"_s, u"X"_s, {}, 1}, {{}, {}, u"123"_s, 2},    {{}, {}, u"1234"_s, -1}, {{}, u"한"_s, u"12-3"_s, -1},
    };
    for (const auto& c : cases) {
        TCodeHelpCondition cond;
        EXPECT_EQ(CstHelpCondition({c.name, c.company, c.phone}, cond), c.box) << c.name.toStdString();
        EXPECT_EQ(TrsHelpCondition({c.name, c.company, c.phone}, cond), c.box) << c.name.toStdString();
        // A refusal must leave the condition without SQL, and an accepted search must have some.
        EXPECT_EQ(cond.sql.isEmpty(), c.box >= 0);
    }
    EXPECT_EQ(CstDegreeName(2), u"특별"_s);
    // A degree outside the known names gives an empty text.
    EXPECT_TRUE(CstDegreeName(5).isEmpty());
}
