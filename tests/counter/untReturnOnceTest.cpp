// A sale is returned once across the shop: two counters on one main database, each with its own
// POS database. Counter 2 sells; counter 3 returns the sale by its receipt's identification
// number (F12, the search panel's return mode); counter 2 then tries the same, and is refused
// without the payment dialog opening. Offline, a counter returns its own sales only, and a
// return it made offline refuses the sale elsewhere once it is sent.

#include "backoffice/untTerminate.h"
#include "counter/SdiRunFixture.h"
#include "counter/untPayRun.h"
#include "counter/untSeekPanel.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDataRecSend.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "payment/untCash.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanme.h"

#include <gtest/gtest.h>

using namespace salewrite;
using namespace sdirun;

namespace {

const QString kReturnedAlready = QStringLiteral("? 판매전표 검색오류 - 이미 반품된 전표");
const QString kNeedsMain = QStringLiteral("? 판매전표 검색오류 - 다른계산대 전표는 메인DB 연결 후 반품 가능");

class ReturnOnce : public SdiRunTest {
protected:
    void SetUp() override
    {
        SdiRunTest::SetUp();
        if (IsSkipped())
            return;
        gSeekPanelActions = SeekPanelActions{};
        posOf2_ = dbs_->posText();
        third_ = std::make_unique<testsupport::TempDatabase>(db::Engine::SQLite);
        {
            db::Connection c = third_->connect();
            CheckDbTables(c);
        }
        // The payment dialog: "기록" with the whole amount, as the cashier presses it.
        cashDialog = [this] {
            CashOpen();
            if (gCash.mode == 0)
                PaymentSplit(gCash).leaveReceived(gCash.gcCashHab);
            try {
                written.push_back(CashWriteExecute(false, true) == CashWriteResult::Written);
            } catch (const std::exception&) {
                written.push_back(false);
            }
        };
    }
    void TearDown() override
    {
        gSeekPanelActions = SeekPanelActions{};
        SdiRunTest::TearDown();
        third_.reset();
    }

    // The counter at work: its POS database, its number; online unless said.
    void counter(int no, const QString& time, bool online = true)
    {
        goPosConn.open(no == 2 ? posOf2_ : third_->connectionText());
        if (online) {
            goMainConn.open(dbs_->mainText());
            giDbOnLine = 1;
        } else {
            TwoDatabases::goOffline();
        }
        setWorkClock(time);
        giSetPosNo = no;
        giPayBusy = 0;
    }
    // A sale of counter 2 paid from the screen; its receipt's 14-digit identification number.
    QString sellOn2(const QString& time, int lines)
    {
        counter(2, time);
        putSale(lines);
        StartPayment();
        EXPECT_EQ(written.back(), true);
        return QStringLiteral("261212%1%2").arg(giLastChtNo, 6, 10, QChar(u'0')).arg(0, 2, 10, QChar(u'0'));
    }
    // F12 and the number on the search panel: what the panel shows ("" when the slip was taken).
    QString returnBy(const QString& id)
    {
        const int shown = cashShown;
        const SeekOutcome out = RunSeekPanel(5, id, SeekSlipKind::None);
        EXPECT_EQ(cashShown, shown + (out.message.isEmpty() ? 1 : 0));
        return out.message;
    }
    static int mainReturns() { return mainRows(QStringLiteral("PanChit"), QStringLiteral("PctHab < 0")); }

    QString posOf2_;
    std::unique_ptr<testsupport::TempDatabase> third_;
    std::vector<bool> written;
};

}  // namespace

TEST_P(ReturnOnce, ASaleReturnedOnAnotherCounterIsRefusedOnItsOwn)
{
    const QString id = sellOn2(QStringLiteral("100000"), 2);

    counter(3, QStringLiteral("101000"));
    ASSERT_EQ(returnBy(id), QString());
    EXPECT_EQ(written.back(), true);
    EXPECT_EQ(mainReturns(), 1);

    counter(2, QStringLiteral("102000"));
    EXPECT_EQ(returnBy(id), kReturnedAlready);
    EXPECT_EQ(mainReturns(), 1);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctHab < 0")), 0);
    // Counter 2's closing counts the sale and no return.
    CalcTemData();
    EXPECT_EQ(TemDataCsBuf2.GiTemPlsCnt, 1);
    EXPECT_EQ(TemDataCsBuf2.GiTemMnsCnt, 0);
    EXPECT_EQ(TemDataCsBuf2.GcTemMnsHab, Currency());

    // Returned on counter 3 again: its own journal refuses it, as before.
    counter(3, QStringLiteral("103000"));
    EXPECT_EQ(returnBy(id), QStringLiteral("? 판매전표 검색오류"));

    // A return already under way on counter 2 when counter 3 wrote its own (the check passed
    // before): the main database refuses the second row of the sale and the write fails whole.
    counter(2, QStringLiteral("104000"));
    ASSERT_EQ(ReadPanSlip(kToday, StrToLng(id.mid(6, 6)), PanSlipJournal, PanChitCsFilter::Returnable), 1);
    PayReturnSlip();
    EXPECT_EQ(written.back(), false);
    EXPECT_EQ(mainReturns(), 1);
    EXPECT_EQ(mainRows(QStringLiteral("PanBack")), 1);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctHab < 0 AND PctYear <> 0")), 0);
}

TEST_P(ReturnOnce, OfflineACounterReturnsItsOwnSalesOnlyAndItsReturnsReachTheShop)
{
    const QString first = sellOn2(QStringLiteral("100000"), 2);
    const QString second = sellOn2(QStringLiteral("100500"), 3);

    // Counter 3 without the main database: another counter's sale cannot be checked.
    counter(3, QStringLiteral("101000"), false);
    EXPECT_EQ(returnBy(first), kNeedsMain);

    // Counter 2 without it returns its own sale, checked against its journal; the return and
    // its row in the journal of returns wait in the queue.
    counter(2, QStringLiteral("102000"), false);
    ASSERT_EQ(returnBy(second), QString());
    EXPECT_EQ(written.back(), true);
    EXPECT_EQ(posRows(QStringLiteral("PanBack")), 1);
    EXPECT_EQ(returnBy(second), kNeedsMain);  // its own journal: returned (not found for a return)

    // Back online: the send takes the return with its row; counter 3 is refused the sale.
    counter(2, QStringLiteral("103000"));
    PanDataSend();
    EXPECT_EQ(mainReturns(), 1);
    EXPECT_EQ(mainRows(QStringLiteral("PanBack")), 1);
    EXPECT_EQ(posRows(QStringLiteral("PanBack")), 0);
    counter(3, QStringLiteral("104000"));
    EXPECT_EQ(returnBy(second), kReturnedAlready);
    // The first sale is returnable there.
    ASSERT_EQ(returnBy(first), QString());
    EXPECT_EQ(mainReturns(), 2);
    EXPECT_EQ(mainRows(QStringLiteral("PanBack")), 2);
}

KORVANE_INSTANTIATE_ENGINES(ReturnOnce);
