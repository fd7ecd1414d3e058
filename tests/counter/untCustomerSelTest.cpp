// The customer and partner of the sale against a shop database on both engines: attaching,
// the linked partner, the price level in use and the journal rows.

#include "counter/untCustomerSel.h"

#include "SaleTestState.h"
#include "counter/untSdiMain.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "records/untCdeType_Customer.h"
#include "records/untCdeType_Partner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CustomerSel : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({u"CstCode"_s, u"TrsCode"_s, u"TrsMast"_s, u"PosLogs"_s}))
            return;
        ResetSaleState();
        giDbOnLine = 2;
        giKibMultiTable = 0;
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
    static void insertCustomer(qint64 key, const QString& name, qint64 trsKey)
    {
        TCstCode c;
        c.GcCcdKey = Currency::fromWhole(key);
        c.GcCcdNo = Currency::fromWhole(key);
        c.GsCcdName = name;
        c.GcCcdTrsKey = Currency::fromWhole(trsKey);
        db::insertRecord(goMainConn, u"CstCode"_s, c);
    }
    static QStringList logRows()
    {
        QStringList rows;
        db::Recordset rs =
            goMainConn.query(u"SELECT PlgSel, PlgText2, PlgText1 FROM PosLogs ORDER BY PlgDate, PlgTime, PlgSeq"_s);
        while (!rs.Eof()) {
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
    EXPECT_EQ(TrsCodeBuf.GoTcdNo, 0);
    EXPECT_EQ(static_cast<int>(logRows().size()), rows);
    EXPECT_EQ(giTrsPrsNow, 1);
}

TEST(CustomerTexts, GradesAndStates)
{
    EXPECT_EQ(CstDegreeText(4), u"VIP"_s);
    EXPECT_EQ(CstDegreeText(5), QString());
    EXPECT_EQ(CstStateText(2), u"중지"_s);
}

KORVANE_INSTANTIATE_ENGINES(CustomerSel);
