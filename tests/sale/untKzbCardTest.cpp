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

TEST_P(KzbCard, SlipsWithoutACustomer)
{
    for (const auto& [no, cst] : {std::pair{1, 0}, std::pair{2, 9}}) {
        testsupport::addRow(goMainConn, QStringLiteral("PanChit"),
                            {{QStringLiteral("PctYear"), 2026},
                             {QStringLiteral("PctMon"), 12},
                             {QStringLiteral("PctDay"), 12},
                             {QStringLiteral("PctDate"), kToday},
                             {QStringLiteral("PctChtNo"), no},
                             {QStringLiteral("PctCstKey"), cst}});
    }
    EXPECT_EQ(CountPanChitNoCst(kToday, 1), 1);
    EXPECT_EQ(CountPanChitNoCst(kToday, 2), 0);
    EXPECT_EQ(CountPanChitNoCst(kToday, 3), 0);
    TwoDatabases::goOffline();  // the POS database's unsent slips: none
    EXPECT_EQ(CountPanChitNoCst(kToday, 1), 0);
}

KORVANE_INSTANTIATE_ENGINES(KzbCard);
