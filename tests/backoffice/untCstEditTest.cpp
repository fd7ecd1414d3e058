// Customer registration and edit: the entry rule of the fields, the new customer's barcode,
// the field chain, the check before saving and the two writes on both engines.

#include "backoffice/untCstEdit.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untValues.h"
#include "records/untCdeType.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::addRow;

namespace {

// The code under test works on global buffers and settings, so the fixture sets them before each
// test and empties them afterwards.
class CstEdit : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({u"CstCode"_s}))
            return;
        // With 1 the saves reach the database; the tests switch it to 2 to see them refused with a
        // result of 0.
        giDbOnLine = 1;
        // This fixed date is what the saves stamp into CcdInDate and CcdUpDate, so the tests can
        // compare it literally.
        gsWorkDate = u"20260312"_s;
        gsWorkTime = u"093000"_s;
        ClearCstCodeEd();
    }
    void TearDown() override
    {
        // The globals outlive the fixture object, and TearDown runs even when SetUp returned
        // early, so the reset depends on nothing that SetUp did.
        giDbOnLine = 0;
        gsWorkDate.clear();
        ClearCstCode();
        ClearCstCodeEd();
        MainDbTest::TearDown();
    }
    // Clears the whole edit buffer first, so the number and barcode of the previous registration
    // do not leak into the next one. A barcode therefore has to be assigned after this call, as
    // the first registration does.
    static void fill(const QString& name, const QString& hp, const QString& juso)
    {
        ClearCstCodeEd();
        CstCodeEdBuf.GsCcdName = name;
        CstCodeEdBuf.GsCcdHp = hp;
        CstCodeEdBuf.GsCcdJuso = juso;
    }
    static int count() { return db::fieldInt(goMainConn.scalar(u"SELECT COUNT(*) FROM CstCode"_s)); }
};

}  // namespace

TEST_P(CstEdit, RegistrationNumbersFromOneAndChecksTheBarcode)
{
    fill(u"김민수"_s, u"010-1234-5678"_s, u"서울"_s);
    CstCodeEdBuf.GsCcdBarcode = CstCheckNewBarcode(u"12345678"_s);
    ASSERT_EQ(SaveCstInst(), 1);
    // The save puts the number it assigned back into the edit buffer: 1 without earlier customers,
    // then 2 for the second.
    EXPECT_EQ(CstCodeEdBuf.GcCcdNo, Currency(1));  // into an empty table
    fill(u"이영희"_s, u"010-2222-3333"_s, u"부산"_s);
    ASSERT_EQ(SaveCstInst(), 1);
    EXPECT_EQ(CstCodeEdBuf.GcCcdNo, Currency(2));
    EXPECT_EQ(db::fieldText(goMainConn.scalar(u"SELECT CcdInDate FROM CstCode WHERE CcdNo = 2"_s)).trimmed(),
              u"20260312"_s);

    // An empty kept text means the barcode was refused. Lengths 8 and 13 pass, 7 and 12 do not,
    // and a longer entry is cut to 13 before its length is judged. The first row depends on the
    // registration above having stored 12345678.
    const struct {
        QString typed, kept;
    } barcodes[] = {
        {u"12345678"_s, {}},                        // the first customer has it
        {u"123456789012"_s, {}},                    // 12 columns
        {u"1234567"_s, {}},                         // 7 columns
        {u" 87654321 "_s, u"87654321"_s},           // 8 after trimming
        {u"8801234567890"_s, u"8801234567890"_s},   // 13
        {u"88012345678901"_s, u"8801234567890"_s},  // cut to 13
    };
    for (const auto& b : barcodes)
        EXPECT_EQ(CstCheckNewBarcode(b.typed), b.kept) << b.typed.toStdString();

    // Offline nothing is written.
    giDbOnLine = 2;
    fill(u"박"_s, u"010"_s, u"대구"_s);
    EXPECT_EQ(SaveCstInst(), 0);
    EXPECT_EQ(count(), 2);
}

TEST_P(CstEdit, EditWritesItsFieldsAndKeepsTheState)
{
    // Key and number differ on purpose, 900 against 12, so the read below succeeds only through
    // the key. CcdLpDate is left out, which gives the empty date text checked after loading.
    addRow(goMainConn, u"CstCode"_s,
           {{u"CcdKey"_s, 900},
            {u"CcdNo"_s, 12},
            {u"CcdName"_s, u"김민수"_s},
            {u"CcdHp"_s, u"010"_s},
            {u"CcdJuso"_s, u"서울"_s},
            {u"CcdSss5"_s, 3},
            {u"CcdJumsu"_s, 12345},
            {u"CcdUpDate"_s, u"20250101"_s}});
    ASSERT_TRUE(ReadCstCode(Currency(900), Currency()));
    // Must follow the read: it takes no argument and fills the edit buffer from the customer just
    // read, including the state and points that the save has to preserve.
    CstEditLoad();
    EXPECT_EQ(CstCodeEdBuf.GiCcdSss5, 3);
    EXPECT_EQ(CstCodeEdBuf.GcCcdJumsu, Currency(12345));
    EXPECT_EQ(CstLpDateText(CstCodeEdBuf.GsCcdLpDate), u"--"_s);
    // Both kinds of quote become backquotes on entry, before the text gets to the save, and the
    // same text is expected back from the table.
    CstCodeEdBuf.GsCcdJuso = CstEntryText(CstField::Juso, u"O'Neil \"빌딩\""_s);
    ASSERT_EQ(SaveCstEdit(), 1);
    const db::Recordset rs = goMainConn.query(u"SELECT CcdSss5, CcdUpDate, CcdJuso FROM CstCode WHERE CcdKey = 900"_s);
    // State 3 survives the save, while the update date moves from 20250101 to the work date.
    EXPECT_EQ(db::fieldInt(rs.value(0)), 3);
    EXPECT_EQ(db::fieldText(rs.value(1)).trimmed(), u"20260312"_s);
    EXPECT_EQ(db::fieldText(rs.value(2)).trimmed(), u"O`Neil `빌딩`"_s);

    giDbOnLine = 2;
    // The changed name stays in the buffer; the stored one must still be the old name after the
    // refused save.
    CstCodeEdBuf.GsCcdName = u"바뀜"_s;
    EXPECT_EQ(SaveCstEdit(), 0);
    EXPECT_EQ(db::fieldText(goMainConn.scalar(u"SELECT CcdName FROM CstCode"_s)).trimmed(), u"김민수"_s);
}

KORVANE_INSTANTIATE_ENGINES(CstEdit);

TEST(CstEditRules, EntryTextWidths)
{
    // Widths are counted in columns, with a Hangul syllable taking two: 16 syllables are 32
    // columns and are cut to 15, which fill the 30 of the name.
    const struct {
        CstField field;
        QString typed, kept;
    } cases[] = {
        {CstField::Name, QString(31, u'a'), QString(30, u'a')},
        {CstField::Name, QString(16, u'가'), QString(15, u'가')},  // 30 columns, no half syllable
        {CstField::Comp, u"  상호 "_s, u"상호"_s},
        {CstField::Tel, QString(21, u'1'), QString(20, u'1')},
        {CstField::Juso, u"it's"_s, u"it`s"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CstEntryText(c.field, c.typed), c.kept) << c.typed.toStdString();
    EXPECT_EQ(CstLpDateText(u"20261130"_s), u"2026-11-30"_s);
}

TEST(CstEditRules, ChainAndMissingFields)
{
    using F = CstField;
    using M = CstMove;
    // The flag marks an edit, where the barcode is left out of the chain: Next from Comp goes to
    // Barcode when registering but to Tel when editing, and Up from Tel mirrors that. Up on the
    // first field stays there, and Next on the address ends at Confirm.
    const struct {
        F from;
        M move;
        bool edit;
        F to;
    } moves[] = {
        {F::Name, M::Up, false, F::Name},      {F::Name, M::Next, true, F::Comp},
        {F::Comp, M::Next, false, F::Barcode}, {F::Comp, M::Next, true, F::Tel},
        {F::Tel, M::Up, false, F::Barcode},    {F::Tel, M::Up, true, F::Comp},
        {F::Juso, M::Next, false, F::Confirm}, {F::Hp, M::Up, true, F::Tel},
    };
    for (const auto& m : moves)
        EXPECT_EQ(CstNextField(m.from, m.move, m.edit), m.to);

    // The check reports the first gap in the order name, mobile, address. Filling them one by one
    // moves the answer along, and Confirm means that nothing required is missing.
    ClearCstCodeEd();
    EXPECT_EQ(CstMissingField(), F::Name);
    CstCodeEdBuf.GsCcdName = u"김"_s;
    EXPECT_EQ(CstMissingField(), F::Hp);
    CstCodeEdBuf.GsCcdHp = u"010"_s;
    EXPECT_EQ(CstMissingField(), F::Juso);
    CstCodeEdBuf.GsCcdJuso = u"서울"_s;
    EXPECT_EQ(CstMissingField(), F::Confirm);
    ClearCstCodeEd();
}
