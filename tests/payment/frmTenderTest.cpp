// The card, cash-receipt and cheque dialogs and the approval windows, driven by keys as the
// cashier drives them, over fake network agents and the simulated IC program.

#include "counter/SaleWriteFixture.h"
#include "counter/untDisplayCst.h"
#include "counter/untKzbCard.h"
#include "foundation/frmYesNo.h"
#include "foundation/untDbConnect.h"
#include "foundation/untLogOn.h"
#include "foundation/untSetup.h"
#include "payment/FakeVanAdapter.h"
#include "payment/PaymentTestState.h"
#include "payment/frmCard.h"
#include "payment/frmMoney.h"
#include "payment/frmSupyo.h"
#include "payment/frmVanCard.h"
#include "payment/frmVanCardEdt.h"
#include "payment/untCardTender.h"
#include "payment/untVanDispatch.h"
#include "platform/SystemTestSupport.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Modal.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using paymenttest::FakeVan;
using paymenttest::FakeVanScope;
using platform::ui::ModalScript;
using salewrite::countRows;

namespace {

constexpr int kVan = 10;

void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

// The approval window closes by itself once its job has run.
void waitsForItsJob(ModalScript& script, bool* closedByItself = nullptr)
{
    script.onNextDialog([closedByItself](QDialog& d) {
        const bool closed = platform::ui::waitUntil([&] { return !d.isVisible(); }, 3000);
        if (closedByItself)
            *closedByItself = closed;
    });
}

int vanLogRows(const QString& title)
{
    return countRows(goMainConn, QStringLiteral("PosLogs"), QStringLiteral("PlgSel = ? AND PlgText2 = ?"),
                     {kVanLogCode, title});
}

class TenderDialogs : public paymenttest::PaymentState {
protected:
    void SetUp() override
    {
        PaymentState::SetUp();
        dbs_ = std::make_unique<salewrite::TwoDatabases>(db::Engine::SQLite);
        giSetVan = kVan;
        giTicStarted = 0;
        giSetVanCardTaxSelt = 0;
        giDspShown = 0;
        gVanWindowHooks = VanWindowHooks{};
        gPaymentHooks.showCardFrm = [] { ShowCardFrm(nullptr); };
        WriteVanJobFlag(VanJob::Card, -1);
        WriteVanJobFlag(VanJob::Money, -1);
    }
    void TearDown() override
    {
        giTicStarted = 0;
        dbs_.reset();
        PaymentState::TearDown();
    }
    // A sale of this total opened for payment, its first card slot to be charged in full.
    static void cardSlot(int total)
    {
        openSlip(Currency(total));
        gcCashCard1 = gCash.gcCashCardHab1 = Currency(total);
    }

    FakeVan van_;
    FakeVanScope scope_{kVan, van_};
    std::unique_ptr<salewrite::TwoDatabases> dbs_;
};

TEST_F(TenderDialogs, ACardApprovalThroughTheApprovalWindowParksThePendingSale)
{
    cardSlot(12000);
    giSetVanCardTaxSelt = 1;
    ModalScript script;
    QString focusAtStart;
    bool closedByItself = false;
    script.onNextDialog([&](QDialog&) {
        focusAtStart = focused();
        type(QStringLiteral("3x"));  // instalment: a letter is dropped
        press(Qt::Key_Return);
    });
    waitsForItsJob(script, &closedByItself);
    EXPECT_TRUE(CashCardExecute(0));
    EXPECT_EQ(focusAtStart, QStringLiteral("CardGbnTxt"));
    EXPECT_TRUE(closedByItself);
    EXPECT_EQ(script.dialogs(), (QStringList{QStringLiteral("카드승인"), QStringLiteral("카드승인 (IC)")}));
    EXPECT_EQ(giCardOk, 1);
    EXPECT_EQ(giSetVanCardHalbu, 3);
    EXPECT_EQ(van_.jobs, 1);
    EXPECT_EQ(van_.sentVat, Currency(1091));      // the tax option's VAT went out
    EXPECT_EQ(giSetVanCardBuga, Currency(1091));  // the slip's own, derived from the amount
    EXPECT_EQ(PanChitCsBuf.GsPctCmitNo1, QStringLiteral("A1"));
    ASSERT_EQ(seen_.pendings.size(), 1u);
    EXPECT_EQ(seen_.pendings.front(), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("KzbCardCs")), 0);
}

TEST_F(TenderDialogs, ARefusedOrLostApprovalStopsThePayment)
{
    const struct {
        int result;
        bool fail;
        QString code, message;
    } cases[] = {{2, false, QStringLiteral("8000"), QStringLiteral("정상승인")},
                 {1, true, QStringLiteral("Err"), VanOutcomeUnknownText()}};
    for (const auto& k : cases) {
        van_.result = k.result;
        van_.fail = k.fail;
        van_.message2 = QStringLiteral("정상승인");
        van_.message1 = k.code;
        cardSlot(12000);
        ModalScript script;
        QString code, message, focusAfter;
        bool openAfter = false;
        script.onNextDialog([&](QDialog& d) {
            press(Qt::Key_Return);
            openAfter = d.isVisible();
            code = d.findChild<QLabel*>(QStringLiteral("CardCheckCodeLbl"))->text();
            message = d.findChild<QLabel*>(QStringLiteral("CardCheckMsg1Lbl"))->text();
            focusAfter = focused();
            press(Qt::Key_Escape);
        });
        waitsForItsJob(script);
        EXPECT_FALSE(CashCardExecute(0));
        EXPECT_TRUE(openAfter);
        EXPECT_EQ(code, k.code);
        EXPECT_EQ(message, k.message);
        EXPECT_EQ(focusAfter, QStringLiteral("CardGbnTxt"));
        EXPECT_EQ(giCardOk, 0);
        EXPECT_EQ(giVanCardRet, 2);
        EXPECT_TRUE(seen_.pendings.empty());
        EXPECT_EQ(script.dialogsClosedByScript(), 0);
    }
    EXPECT_EQ(vanLogRows(QStringLiteral("승인결과불명")), 1);
}

TEST_F(TenderDialogs, AKakaoPayApprovalKeepsTheScannedBarcode)
{
    cardSlot(30000);
    ModalScript script;
    QString title, cardNo;
    script.onNextDialog([&](QDialog& d) {
        press(Qt::Key_F5);
        title = d.findChild<QLabel*>(QStringLiteral("KzTitleLbl"))->text();
        press(Qt::Key_Return);
    });
    script.onNextDialog([&](QDialog&) {
        type(QStringLiteral(" 2812'3456 "));
        press(Qt::Key_Return);
    });
    waitsForItsJob(script);
    EXPECT_TRUE(CashCardExecute(0));
    EXPECT_EQ(title, QStringLiteral("카카오페이"));
    EXPECT_EQ(script.dialogs().value(1), QStringLiteral("QR바코드스캔"));
    EXPECT_EQ(giSetVanKaKaoZero, 1);
    EXPECT_EQ(giSetVanKakaoZeroBar, QStringLiteral("2812`3456"));
    EXPECT_EQ(giSetVanKakaoZeroHab, Currency(30000));
    EXPECT_EQ(ReadKzbBars(1, QStringLiteral("20261212"), QStringLiteral("A1")), QStringLiteral("2812`3456"));
}

TEST_F(TenderDialogs, AnEmptyScanStartsNoJob)
{
    cardSlot(30000);
    ModalScript script;
    bool openAfter = false;
    script.onNextDialog([&](QDialog& d) {
        press(Qt::Key_F6);
        press(Qt::Key_Return);
        openAfter = d.isVisible();
        press(Qt::Key_Escape);
    });
    script.keysForNextDialog({Qt::Key_Escape});  // the scan window left without a barcode
    EXPECT_FALSE(CashCardExecute(0));
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(script.messageTexts(), QStringList{QStringLiteral("* 바코드스캔이 잘못되었습니다 !")});
    EXPECT_EQ(van_.jobs, 0);
    EXPECT_EQ(giCardOk, 0);
}

}  // namespace
