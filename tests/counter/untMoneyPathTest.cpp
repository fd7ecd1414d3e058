// The money paths judged by the column oracle (support/ColumnOracle.h): first the oracle itself,
// which must agree with sales written as they should be and name every column a main row holds
// differently.

#include "counter/SdiRunFixture.h"
#include "foundation/untDbConnect.h"
#include "platform/db/Connection.h"
#include "sale/untPanSlip.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"
#include "sale/untSaleTotals.h"
#include "support/ColumnOracle.h"

#include <gtest/gtest.h>

using namespace salewrite;
using namespace sdirun;

namespace {

class MoneyOracle : public SdiRunTest {};

QString joined(const QStringList& lines) { return lines.join(QStringLiteral("\n")); }

// Lines 1..n on the screen with goods keys base + n (price 1000 + n): the sale is known by them.
void ringUp(qint64 base, int lines)
{
    Currency total;
    for (int n = 1; n <= lines; ++n) {
        SaleRecorder::putLine(n, base + n, QStringLiteral("88020000%1").arg(base + n, 5, 10, QChar(u'0')), 1, 1000 + n);
        total += Currency(1000 + n);
    }
    gcTotHab = total;
}

// salewrite::buildSale with goods of its own.
void buildKeyedSale(const QString& hhmmss, qint64 base, int lines)
{
    buildSale(hhmmss, lines);
    ringUp(base, lines);
    ScreenToPanChit();
    PanChitCsBuf3 = PanChitCsBuf;
}

}  // namespace

// Three sales written by the writer (cash with a cash receipt, one card, two cards) agree with the
// oracle; each main column changed afterwards is named, each row missing or doubled is counted.
TEST_P(MoneyOracle, AgreesWithWrittenSalesAndNamesEveryColumnThatDiffers)
{
    buildKeyedSale(QStringLiteral("090000"), 100, 2);
    payCash(Currency(2003));
    PanMoneyCsBuf.GsPmoCmitNo = QStringLiteral("R1");
    ASSERT_EQ(WritePanSale(), 1);
    buildKeyedSale(QStringLiteral("091000"), 200, 3);
    payCards(false);
    PanChitCsBuf.GsPctCmitNo1 = QStringLiteral("30011111");
    ASSERT_EQ(WritePanSale(), 1);
    buildKeyedSale(QStringLiteral("092000"), 300, 2);
    payCards(true);
    ASSERT_EQ(WritePanSale(), 1);
    oracle::Ledger ledger;
    ledger.cardApprovals = {QStringLiteral("30011111"), QStringLiteral("30012345"), QStringLiteral("30067890")};
    ledger.receiptApprovals = {QStringLiteral("R1")};
    ledger.sales = {{101, false, oracle::Ledger::Told::Paid, {}}};
    ASSERT_EQ(joined(oracle::judge(goPosConn, goMainConn, kPosNo, ledger)).toStdString(), "");

    const struct {
        const char* change;  // on main
        const char* named;   // in a mismatch
    } cases[] = {
        {"UPDATE PanChit SET PctRGum = PctRGum + 1 WHERE PctWrtTime = '090000'", "PanChit of slip"},
        {"UPDATE PanChit SET PctMoney = PctMoney + 1 WHERE PctWrtTime = '090000'", ".PctMoney: expected"},
        {"UPDATE PanChit SET PctPsnKey = 8", ".PctPsnKey: expected [7]"},
        {"UPDATE PanChit SET PctTrsKey = 0", ".PctTrsKey: expected [8800000000]"},
        {"UPDATE PanChit SET pctSss5 = 0 WHERE PctWrtTime = '090000'", ".PctSss5: expected [1]"},
        {"UPDATE PanChit SET PctGamyNo = '0034+0012' WHERE PctWrtTime = '092000'", ".PctGamyNo: expected [0012+0034]"},
        {"UPDATE PanChit SET PctCmitNo = 'X' WHERE PctWrtTime = '091000'", ".PctCmitNo: expected [30011111]"},
        {"UPDATE PanList SET PclGum05 = 100", ".PclGum05: expected [0]"},
        {"UPDATE PanCard SET PcdCardGum = PcdCardGum + 1 WHERE PcdSeqNo = 2", "PanCard 2 of slip"},
        {"DELETE FROM PanCard WHERE PcdSeqNo = 2", "PanCard of slip"},
        {"UPDATE PanGods SET PcgGum = PcgGum + 1 WHERE PcgSeqNo = 2", "PanGods 2 of slip"},
        {"DELETE FROM PanGods WHERE PcgSeqNo = 3", "lines on main, 3 in the journal"},
        {"UPDATE PanMoney SET PmoTax = PmoTax - 1", "PanMoney R1 of slip"},
        {"DELETE FROM PanMoney", "cash receipt R1: in the journal 1 times, on main 0 times"},
        {"DELETE FROM PanChit WHERE PctWrtTime = '090000'", "on main 0 times"},
        {"UPDATE PanChit SET PctWrtTime = '093000' WHERE PctWrtTime = '091000'", "on main 0 times"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        db::Transaction t(goMainConn);
        goMainConn.execute(QString::fromLatin1(c.change));
        const QString found = joined(oracle::judge(goPosConn, goMainConn, kPosNo, ledger));
        EXPECT_TRUE(found.contains(QString::fromUtf8(c.named))) << found.toStdString();
    }
    // Nothing changed stays: the changes were rolled back.
    EXPECT_EQ(joined(oracle::judge(goPosConn, goMainConn, kPosNo, ledger)).toStdString(), "");

    // The ledger: a sale told paid must be on both, one told not paid on neither, an approval
    // the agent gave with its sale or told.
    ledger.sales = {{101, false, oracle::Ledger::Told::NotPaid, QStringLiteral("the cash sale")},
                    {999, false, oracle::Ledger::Told::Paid, QStringLiteral("a sale never written")}};
    ledger.cardApprovals << QStringLiteral("C9");
    const QString found = joined(oracle::checkExactlyOnce(goPosConn, goMainConn, kPosNo, ledger));
    for (const char* named :
         {"the cash sale (told not paid): on main 1 times", "a sale never written (told paid): on main 0",
          "card approval C9: in the journal 0 times"})
        EXPECT_TRUE(found.contains(QString::fromUtf8(named))) << named << "\n" << found.toStdString();
    ledger.toldUnbooked << QStringLiteral("C9");
    EXPECT_FALSE(
        joined(oracle::checkExactlyOnce(goPosConn, goMainConn, kPosNo, ledger)).contains(QStringLiteral("C9")));
}

KORVANE_INSTANTIATE_ENGINES(MoneyOracle);
