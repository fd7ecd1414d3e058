// The customer and partner of the sale against a shop database on both engines: attaching,
// the linked partner, the price level in use and the journal rows.

#include "counter/untCustomerSel.h"

#include "SaleTestState.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "records/untCdeType_Customer.h"
#include "records/untCdeType_Partner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks the customer and partner selection by seeding table rows, calling one entry point and
// reading the outcome back. That outcome sits in shared globals (CstCodeBuf, TrsCodeBuf,
// giTrsPrsNow and the giSetTrs settings) and in the rows added to PosLogs. Because the globals
// outlive a test, they are reset both before and after it. The first test runs steps that build on
// one another, so their order matters.
class CustomerSel : public MainDbTest {
protected:
    void SetUp() override
    {
        // If the tables cannot be opened, the rest of the set-up is left out and the globals below
        // are not touched.
        if (!openMain({u"CstCode"_s, u"TrsCode"_s, u"TrsMast"_s, u"PosLogs"_s}))
            return;
        ResetSaleState();
        giDbOnLine = 2;
        giKibMultiTable = 0;
        // The working day is held both as three numbers and as one text, so both forms are set to
        // the same day, 15 March 2026.
        giWorkYear = 2026;
        giWorkMon = 3;
        giWorkDay = 15;
        gsWorkDate = u"20260315"_s;
        gsWorkTime = u"101500"_s;
    }
    void TearDown() override
    {
        ResetSaleState();
        giSetTrsSel = giSetTrsPrs = giSetTrsTps = giTrsPrsNow = 0;
        giWorkYear = giWorkMon = giWorkDay = 0;
        gsWorkDate.clear();
        gsWorkTime.clear();
        MainDbTest::TearDown();
    }
    // Key and number differ on purpose: a customer's link holds the key (500), while the number
    // (42) is what is typed. sel2 holds the partner's own price level plus one, so 5 means level 4
    // and 0 means no level of its own.
    static void insertPartner(qint64 key, int no, const QString& name, int sel2, int degree = 0)
    {
        TTrsCode t;
        t.GcTcdKey = Currency::fromWhole(key);
        t.GoTcdNo = no;
        t.GsTcdName = name;
        t.GiTcdSel2 = sel2;
        t.GiTcdDegree = degree;
        t.GiTcdIO = 1;
        db::insertRecord(goMainConn, u"TrsCode"_s, t);
    }
    // Key and number get the same value here. A trsKey of 0 leaves the customer without a linked
    // partner.
    static void insertCustomer(qint64 key, const QString& name, qint64 trsKey)
    {
        TCstCode c;
        c.GcCcdKey = Currency::fromWhole(key);
        c.GcCcdNo = Currency::fromWhole(key);
        c.GsCcdName = name;
        c.GcCcdTrsKey = Currency::fromWhole(trsKey);
        db::insertRecord(goMainConn, u"CstCode"_s, c);
    }
    // Returns the journal oldest first, with PlgSeq separating rows of the same date and time. The
    // format keeps its spaces, so a row with an empty PlgText1 ends in a blank, as in "101 고객삭제 ".
    static QStringList logRows()
    {
        QStringList rows;
        db::Recordset rs =
            goMainConn.query(u"SELECT PlgSel, PlgText2, PlgText1 FROM PosLogs ORDER BY PlgDate, PlgTime, PlgSeq"_s);
        while (!rs.Eof()) {
            // Both texts go into one arg call, which replaces them in a single pass, so a % marker
            // inside the first text is not filled by the second.
            rows << u"%1 %2 %3"_s.arg(db::fieldInt(rs.value(u"PlgSel"_s)))
                        .arg(rs.value(u"PlgText2"_s).toString().trimmed(),
                             rs.value(u"PlgText1"_s).toString().trimmed());
            rs.MoveNext();
        }
        return rows;
    }
};

}  // namespace

TEST_P(CustomerSel, LinkedPartnerAttachesWithItsOwnLevelAndJournals)
{
    insertPartner(500, 42, u"상사"_s, 5, 99);
    insertCustomer(7, u"김고객"_s, 500);
    giSetTrsSel = 2;
    // The default level 1 differs from the partner's level 4, so the journal can show the change
    // from 판매가#B to 특판가#B.
    giSetTrsPrs = 1;
    SelectCustomer(Currency::fromWhole(7), Currency());
    EXPECT_EQ(CstCodeBuf.GsCcdName, u"김고객"_s);
    EXPECT_EQ(TrsCodeBuf.GoTcdNo, 42);
    EXPECT_EQ(giTrsPrsNow, 4);  // the partner's own level 5, less one
    EXPECT_EQ(PartnerStateLine(), u"폐업 특판가#B"_s);
    EXPECT_EQ(CustomerStateLine(), u"정상 거래처연동"_s);
    EXPECT_EQ(logRows(), (QStringList{u"101 고객 7:김고객"_s, u"103 거래 42:상사"_s,
                                      u"902 설정자동 거래처가격:[자동][판매가#B][지정가우선(X)]->[특판가#B]"_s}));

    // Dropping the customer keeps the partner; a partner without its own level takes the default.
    SelectCustomer(Currency(), Currency());
    EXPECT_TRUE(CstCodeBuf.GcCcdNo.isZero());
    EXPECT_EQ(TrsCodeBuf.GoTcdNo, 42);
    insertPartner(501, 43, u"도매"_s, 0);
    SelectTradePartner(43, Currency());
    EXPECT_EQ(giTrsPrsNow, 1);
    // Nobody by that number: no partner, no journal row, the default level.
    const int rows = static_cast<int>(logRows().size());
    SelectTradePartner(999, Currency());
    // Partner 43 was attached until now, so 0 shows that a failed search clears the buffer instead
    // of keeping the old partner.
    EXPECT_EQ(TrsCodeBuf.GoTcdNo, 0);
    EXPECT_EQ(static_cast<int>(logRows().size()), rows);
    EXPECT_EQ(giTrsPrsNow, 1);
}

TEST_P(CustomerSel, NumberFieldsAttachOrDropAndJournalOnlyAnEmptiedNumber)
{
    insertPartner(500, 42, u"상사"_s, 0);
    insertCustomer(7, u"김고객"_s, 500);
    struct Case {
        bool customer;
        QString onEnter, typed;
        // For the drop cases this is 0; a number that finds nobody also ends at 0.
        int attachedNo;   // the customer's or partner's number afterwards
        QString dropRow;  // the journal row of the drop, if any
    };
    // The cases share one state and run in order. The third still expects a drop row although the
    // second has already dropped the customer, so the journalling goes by the text held on
    // entering the field, not by the buffer.
    const Case cases[] = {
        {true, u""_s, u"7"_s, 7, {}},
        {true, u"7"_s, u""_s, 0, u"101 고객삭제 "_s},
        {true, u"7"_s, u"0"_s, 0, u"101 고객삭제 "_s},
        {true, u"7"_s, u"8"_s, 0, {}},  // nobody by that number: dropped without a row
        {true, u""_s, u"9999999999"_s, 0, {}},
        {false, u""_s, u"42"_s, 42, {}},
        {false, u"42"_s, u""_s, 0, u"103 거래삭제 "_s},
        {false, u"42"_s, u"1000042"_s, 0, u"103 거래삭제 "_s},  // beyond the partner numbers
        {false, u"0"_s, u""_s, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.onEnter + u" -> "_s + c.typed).toStdString());
        // The journal grows over the cases, so only the rows after this count belong to the
        // current one.
        const qsizetype before = logRows().size();
        if (c.customer)
            CustomerNoEntered(c.onEnter, c.typed);
        else
            PartnerNoEntered(c.onEnter, c.typed);
        EXPECT_EQ(c.customer ? CurToInt(CstCodeBuf.GcCcdNo) : TrsCodeBuf.GoTcdNo, c.attachedNo);
        const QStringList rows = logRows().mid(before);
        // Attaching writes rows of its own, so without an expected drop only the absence of the
        // two drop rows is checked. With one, it must be the single new row.
        if (c.dropRow.isEmpty())
            EXPECT_FALSE(rows.contains(u"101 고객삭제 "_s) || rows.contains(u"103 거래삭제 "_s));
        else
            EXPECT_EQ(rows, QStringList{c.dropRow});
    }
    // The customer's drop kept the partner its number had brought.
    CustomerNoEntered(QString(), u"7"_s);
    CustomerNoEntered(u"7"_s, QString());
    // The partner cases ended with 0, so 42 can only have come through customer 7's link to key
    // 500.
    EXPECT_EQ(TrsCodeBuf.GoTcdNo, 42);
}

TEST_P(CustomerSel, LookUpsAttachWhatIsChosenThere)
{
    insertPartner(500, 42, u"상사"_s, 0);
    // No link here, so partner 42 can come only from the partner look-up.
    insertCustomer(7, u"김고객"_s, 0);
    std::vector<LookupFilter> asked;
    // The picker captures this by reference, so changing it later changes what the next look-up
    // returns.
    Currency chosen = Currency::fromWhole(7);
    gSdiLaunchers.showCstHelp = [&](const LookupFilter& f) {
        asked.push_back(f);
        return chosen;
    };
    gSdiLaunchers.showTrsHelp = [&](const LookupFilter& f) {
        asked.push_back(f);
        return Currency::fromWhole(500);
    };
    // A filter left by an earlier search, which the look-up of all customers must not pass on.
    gsCstHelpWhere = LookupFilter::of(LookupFilter::Kind::CustomerSearch, u"010"_s);
    ShowCstHelpAll();
    ShowTrsHelpAll();
    EXPECT_EQ(CurToInt(CstCodeBuf.GcCcdNo), 7);
    EXPECT_EQ(TrsCodeBuf.GoTcdNo, 42);
    // Stops the test here if a picker was not called, because asked[0] is read next.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], LookupFilter{});  // every record, whatever was asked before
    EXPECT_EQ(gsCstHelpWhere, LookupFilter{});
    // Nothing chosen: the customer stays.
    chosen = Currency();
    ShowCstHelpAll();
    EXPECT_EQ(CurToInt(CstCodeBuf.GcCcdNo), 7);
    // The pickers refer to locals of this test, so they are removed before those go out of scope.
    gSdiLaunchers = SdiLaunchers{};
}

TEST_P(CustomerSel, PriceBoxIsSavedJournalledAndLabelled)
{
    ApplyPartnerPriceSettings(3, 2, 1, 1);
    EXPECT_EQ(giTrsPrsNow, 3);
    EXPECT_EQ(giSetTrsSel, 2);
    EXPECT_EQ(giSetTrsPrs, 1);
    EXPECT_EQ(giSetTrsTps, 1);
    EXPECT_EQ(GetSetting(KibPanme, KibPosSet, u"giSetTrsSel"_s), u"2"_s);
    EXPECT_EQ(GetSetting(KibPanme, KibPosSet, u"giSetTrsPrs"_s), u"1"_s);
    EXPECT_EQ(GetSetting(KibPanme, KibPosSet, u"giSetTrsTps"_s), u"1"_s);
    // Reads as mode 2 (자동), default level 1 (판매가#B), the fixed price first (O), then the level now
    // in use, 3 (특판가#A).
    EXPECT_EQ(logRows(), QStringList{u"902 설정 거래처가격:[자동][판매가#B][지정가우선(O)]->[특판가#A]"_s});

    struct Case {
        int sel, tps, now;
        std::array<QString, 3> labels;
    };
    // Mode 0 blanks the other two labels even with tps 1 and level 3 set; in mode 1 only the
    // middle one is blank, because tps is 0.
    const Case cases[] = {
        {2, 1, 3, {u"자동"_s, u"지정가우선"_s, u"특판가#A"_s}},
        {1, 0, 7, {u"설정"_s, QString(), u"지정가"_s}},
        {0, 1, 3, {u"기본"_s, QString(), QString()}},
    };
    for (const Case& c : cases) {
        giSetTrsSel = c.sel;
        giSetTrsTps = c.tps;
        giTrsPrsNow = c.now;
        EXPECT_EQ(PartnerPriceLabelTexts(), c.labels) << c.sel;
    }
}

TEST(CustomerTexts, GradesAndStates)
{
    EXPECT_EQ(CstDegreeText(4), u"VIP"_s);
    // A grade without a name gives an empty text.
    EXPECT_EQ(CstDegreeText(5), QString());
    EXPECT_EQ(CstStateText(2), u"중지"_s);
}

KORVANE_INSTANTIATE_ENGINES(CustomerSel);
