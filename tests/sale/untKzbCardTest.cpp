// Mobile-payment barcodes and the customer-less slip count.

#include "sale/untKzbCard.h"

#include "counter/SaleWriteFixture.h"
#include "foundation/untDbConnect.h"

#include <gtest/gtest.h>

#include <memory>

using namespace salewrite;

namespace {

class KzbCard : public TwoDatabaseTest {
protected:
};

}  // namespace

TEST_P(KzbCard, BarcodesAreKeptOncePerApprovalAndCutToTheirColumns)
{
    InsertKzbCard(1, QStringLiteral("20261212"), QStringLiteral("A1"), QString());
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("KzbCardCs")), 0);
    EXPECT_EQ(ReadKzbBars(1, QStringLiteral("20261212"), QStringLiteral("A1")), QStringLiteral("?"));

    InsertKzbCard(1, QStringLiteral("20261212"), QStringLiteral("A1"), QStringLiteral("K'1{2}"));
    InsertKzbCard(1, QStringLiteral("20261212"), QStringLiteral("A1"), QStringLiteral("K'99"));  // replaces
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("KzbCardCs")), 1);
    EXPECT_EQ(ReadKzbBars(1, QStringLiteral("20261212"), QStringLiteral("A1")), QStringLiteral("K'99"));
    EXPECT_EQ(ReadKzbBars(2, QStringLiteral("20261212"), QStringLiteral("A1")), QStringLiteral("?"));

    // Values wider than the columns are cut, and the same cut finds them again.
    const QString longNo = QStringLiteral("1234567890123456789012345");
    const QString longBars = QString(40, u'7');
    InsertKzbCard(2, QStringLiteral("2026121212345678901234"), longNo, longBars);
    EXPECT_EQ(ReadKzbBars(2, QStringLiteral("2026121212345678901234"), longNo), QString(30, u'7'));
}

// A slip is found by its identity, whatever its number on main; one with a customer, another
// counter's of the same write time, or one without identity is not free for crediting.
TEST_P(KzbCard, SlipsWithoutACustomer)
{
    struct Row {
        int chtNo;
        int posNo;
        const char* wrtTime;
        int cst;
    };
    for (const Row& r : {Row{7, 3, "101500", 0}, Row{2, 3, "101600", 9}, Row{3, 4, "101700", 0}}) {
        testsupport::addRow(goMainConn, QStringLiteral("PanChit"),
                            {{QStringLiteral("PctYear"), 2026},
                             {QStringLiteral("PctMon"), 12},
                             {QStringLiteral("PctDay"), 12},
                             {QStringLiteral("PctDate"), kToday},
                             {QStringLiteral("PctChtNo"), r.chtNo},
                             {QStringLiteral("PctPosNo"), r.posNo},
                             {QStringLiteral("PctWrtDate"), kToday},
                             {QStringLiteral("PctWrtTime"), QString::fromLatin1(r.wrtTime)},
                             {QStringLiteral("PctHab"), 1000},
                             {QStringLiteral("PctCstKey"), r.cst}});
    }
    const auto slip = [](int chtNo, const char* wrtTime) {
        TPanChitCs s;
        s.GsPctDate = kToday;
        s.GoPctChtNo = chtNo;
        s.GiPctPosNo = 3;
        s.GsPctWrtDate = kToday;
        s.GsPctWrtTime = QString::fromLatin1(wrtTime);
        s.GcPctHab = Currency::fromWhole(1000);
        return s;
    };
    EXPECT_EQ(CountPanChitNoCst(slip(1, "101500")), 1);  // renumbered on main: found all the same
    EXPECT_EQ(CountPanChitNoCst(slip(2, "101600")), 0);  // has a customer
    EXPECT_EQ(CountPanChitNoCst(slip(3, "101700")), 0);  // another counter's
    EXPECT_EQ(CountPanChitNoCst(slip(4, "")), 0);        // no identity
    TwoDatabases::goOffline();                           // the POS database's unsent slips: none
    EXPECT_EQ(CountPanChitNoCst(slip(1, "101500")), 0);
}

KORVANE_INSTANTIATE_ENGINES(KzbCard);
