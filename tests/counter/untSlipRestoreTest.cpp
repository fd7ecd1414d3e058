// Stored slips restored onto the sales screen, and the cash receipt issued or withdrawn for an
// earlier sale, over two databases.

#include "counter/untSlipRestore.h"

#include "backoffice/untPanHelp.h"
#include "counter/SdiRunFixture.h"
#include "counter/untCodeEntry.h"
#include "foundation/untDbConnect.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "payment/untCash.h"
#include "payment/untVanCommons.h"
#include "records/untCdeType_Customer.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanSlip.h"
#include "sale/untPanWrite.h"

#include <gtest/gtest.h>

#include <functional>

using namespace salewrite;
using namespace sdirun;

namespace {

class SlipRestore : public SdiRunTest {
protected:
    void TearDown() override
    {
        TextToPanChit = nullptr;
        SdiRunTest::TearDown();
    }
    // A cash sale written to both databases; its date and number.
    std::pair<QString, int> writeSale(int lines)
    {
        buildSale(QStringLiteral("101010"), lines);
        payCash();
        EXPECT_EQ(WritePanSale(), 1);
        return {PanChitCsBuf.GsPctDate, PanChitCsBuf.GoPctChtNo};
    }
    static std::vector<qint64> screenKeys()
    {
        std::vector<qint64> keys;
        for (int n = 1; n <= SaleLineMax && gSaleLines[n].inUse(); ++n)
            keys.push_back(gSaleLines[n].gcLineGdsKey.wholePart());
        return keys;
    }
};

}  // namespace

TEST_P(SlipRestore, ASaleSlipComesBackWithoutItsKeylessLinesAndJournalsFirst)
{
    const auto [date, chtNo] = writeSale(3);
    goPosConn.execute(QStringLiteral("UPDATE PanGodsCs SET PcgGdsKey = 0 WHERE PcgSeqNo = 2"));
    GdsLineClear(0);
    CstCodeBuf.GcCcdNo = Currency(77);  // the sale on the screen goes, customer and all
    giScreenBusy = 0;
    LoadPanSlip(date.mid(2), chtNo, PanSlipJournal);
    EXPECT_EQ(screenKeys(), (std::vector<qint64>{101, 103}));
    EXPECT_EQ(gSaleLines[2].gsLineBarcode, QStringLiteral("8801000000003"));
    EXPECT_EQ(gSaleLines[2].gcLinePanme, Currency(1003));
    EXPECT_TRUE(CstCodeBuf.GcCcdNo.isZero());
    EXPECT_EQ(giCurLine, 3);
    EXPECT_EQ(giScreenBusy, 0);
    const std::vector<LogRow> rows = logRows(904);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].title, QStringLiteral("로드판매"));
    EXPECT_EQ(rows[0].detail, QStringLiteral("판매전표:%1-%2").arg(date).arg(chtNo));
    EXPECT_EQ(rows[0].chtNo, 0);
}

TEST_P(SlipRestore, EachStoredKindComesBackAsTheSaleOnTheScreen)
{
    struct Kind {
        const char16_t* title;
        const char16_t* prefix;
        std::function<int()> store;  // from the screen; its number
        std::function<void(const QString&, int)> load;
    };
    const Kind kinds[] = {
        {u"로드대기", u"대기전표",
         [] {
             SaveWatSlip(0);
             return WatChitCsBuf.GoWctChtNo;
         },
         [](const QString& d, int n) { LoadWatSlip(d, n); }},
        {u"로드대기", u"대기전표(전체)",
         [] {
             SaveWatSlip(0);  // online: also parked on the main database
             return WatChitCsBuf.GoWctChtNo;
         },
         [](const QString& d, int n) { LoadWatSlipAll(d, kPosNo, n); }},
        {u"로드배달", u"배달전표",
         [] {
             SaveBdlSlip();
             return BdlChitCsBuf.GoBctChtNo;
         },
         [](const QString& d, int n) { LoadBdlSlip(d, n); }},
        {u"로드화면", u"화면전표",
         [] {
             SavePrtSlip();
             return PrtChitCsBuf.GoPrtChtNo;
         },
         [](const QString& d, int n) { LoadPrtSlip(d, n); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(QString::fromUtf16(k.prefix).toStdString());
        goMainConn.execute(QStringLiteral("DELETE FROM PosLogs"));
        GdsLineClear(0);
        putSale(2);
        const int chtNo = k.store();
        GdsLineClear(0);
        SaleRecorder::putLine(1, 999, QStringLiteral("8809999999999"), 1, 10);
        k.load(kToday, chtNo);
        EXPECT_EQ(screenKeys(), (std::vector<qint64>{101, 102}));
        EXPECT_EQ(gcTotHab, Currency(1001 + 1002));
        EXPECT_EQ(logTexts(904), QStringList{QStringLiteral("904 %1|%2:%3-%4")
                                                 .arg(QString::fromUtf16(k.title), QString::fromUtf16(k.prefix), kToday)
                                                 .arg(chtNo)});
    }
}

TEST_P(SlipRestore, AMissingSlipLeavesAnEmptySaleWithItsJournalRow)
{
    putSale(2);
    TextToPanChit = [](int, int, int, int, PanChitCsFilter) { PanChitCsCount = 0; };
    LoadPanSlip(kToday, 4321, PanSlipSnapshot);
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(logTexts(904), QStringList{QStringLiteral("904 로드판매|판매전표M:%1-4321").arg(kToday)});
}

TEST_P(SlipRestore, AFailingReadReleasesTheScreen)
{
    TextToPanChit = [](int, int, int, int, PanChitCsFilter) { throw std::runtime_error("the link went down"); };
    EXPECT_THROW(LoadPanSlip(kToday, 1, PanSlipSnapshot), std::runtime_error);
    EXPECT_EQ(giScreenBusy, 0);
}

TEST_P(SlipRestore, ACashReceiptIsIssuedAndThenWithdrawnForAnEarlierSale)
{
    const auto [date, chtNo] = writeSale(1);
    gsPanHelpChit = date;
    giPanHelpChtNo = chtNo;
    struct Seen {
        Currency hab, gum;
        QString no, orgCmitNo;
    };
    std::vector<Seen> seen;
    int approval = 0;
    gPaymentHooks.showMoneyFrm = [&] {
        seen.push_back({giSetVanMoneyHab, giSetVanMoneyGum, giSetVanMoneyNo, giSetVanMoneyOrgCmitNo});
        giSetVanMoneyNo = QStringLiteral("01012345678");
        giSetVanMoneyCmitNo = QStringLiteral("A%1").arg(++approval);
        giSetVanMoneyCmitDate = kToday;
        giMoneyOk = 1;
    };

    ASSERT_EQ(ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::All), 1);
    const Currency cash = PanChitCsBuf.GcPctMoney;
    CashReceiptForSlip();
    ASSERT_EQ(ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::All), 1);
    EXPECT_NE(PanChitCsBuf.GoPctMoneyBillNo, 0);
    CashReceiptForSlip();

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].hab, cash);
    EXPECT_TRUE(seen[0].orgCmitNo.isEmpty());
    EXPECT_EQ(seen[1].hab, -cash);
    EXPECT_EQ(seen[1].no, QStringLiteral("01012345678"));
    EXPECT_EQ(seen[1].orgCmitNo, QStringLiteral("A1"));
    EXPECT_TRUE(seen[1].gum < Currency());
    EXPECT_EQ(posRows(QStringLiteral("PanMoneyCs"), QStringLiteral("PmoYear <> 0")), 2);
    const QString detail = QStringLiteral("판매전표:%1-%2 금액:").arg(date).arg(chtNo);
    EXPECT_EQ(logTexts(108), (QStringList{QStringLiteral("108 현금영수|") + detail + cash.toString(),
                                          QStringLiteral("108 현금취소|") + detail + (-cash).toString()}));
    EXPECT_EQ(prints.size(), 2);
    EXPECT_TRUE(prints[0].startsWith(QStringLiteral("cashreceipt ")));
}

TEST_P(SlipRestore, NoCashPartNoDialogAndOfflineOnlyAnUnsentSlip)
{
    int shown = 0;
    gPaymentHooks.showMoneyFrm = [&] { ++shown; };

    buildSale(QStringLiteral("101010"), 1);
    payCards(false);
    ASSERT_EQ(WritePanSale(), 1);
    gsPanHelpChit = PanChitCsBuf.GsPctDate;
    giPanHelpChtNo = PanChitCsBuf.GoPctChtNo;
    CashReceiptForSlip();
    EXPECT_EQ(shown, 0);

    TwoDatabases::goOffline();
    const auto [date, chtNo] = writeSale(1);  // waits in the POS database to be sent
    gsPanHelpChit = date;
    giPanHelpChtNo = chtNo;
    ASSERT_EQ(ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::All), 1);
    CashReceiptForSlip();
    EXPECT_EQ(shown, 1);
    goMainConn.execute(QStringLiteral("DELETE FROM PanChit"));  // sent meanwhile
    CashReceiptForSlip();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(sale->errors, (std::vector<QString>{QStringLiteral("* 판매전표 미전송분 없음 [오프라인] !")}));
}

KORVANE_INSTANTIATE_ENGINES(SlipRestore);
