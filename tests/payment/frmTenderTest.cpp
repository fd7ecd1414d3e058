// The card, cash-receipt and cheque dialogs and the approval windows, driven by keys as the
// cashier drives them, over fake network agents and the simulated IC program.

#include "counter/SaleWriteFixture.h"
#include "counter/untDisplayCst.h"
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
#include "payment/untVanJobRecord.h"
#include "platform/SettingsFile.h"
#include "platform/SystemTestSupport.h"
#include "platform/db/Record.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Modal.h"
#include "sale/untKzbCard.h"
#include "sale/untPanWrite.h"
#include "support/EventWait.h"
#include "support/FocusFrame.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using paymenttest::FakeVan;
using paymenttest::FakeVanScope;
using platform::ui::ModalScript;
using salewrite::countRows;

namespace {

constexpr int kVan = 10;

void press(Qt::Key key)
{
    if (QWidget* w = QApplication::focusWidget())
        QTest::keyClick(w, key);
}
void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

// The approval window closes by itself once its job has run.
void waitsForItsJob(ModalScript& script, bool* closedByItself = nullptr)
{
    script.onNextDialog([closedByItself](QDialog& d) {
        const bool closed = platform::ui::waitUntil([&] { return !d.isVisible(); }, testsupport::kEventWaitMs);
        if (closedByItself)
            *closedByItself = closed;
    });
}

int vanLogRows(const QString& title)
{
    return countRows(goMainConn, QStringLiteral("PosLogs"), QStringLiteral("PlgSel = ? AND PlgText2 = ?"),
                     {kVanLogCode, title});
}

// The detail of the journal row with this title (the first one).
QString vanLogDetail(const QString& title)
{
    return goMainConn
        .scalar(QStringLiteral("SELECT PlgText1 FROM PosLogs WHERE PlgSel = ? AND PlgText2 = ?"), {kVanLogCode, title})
        .toString();
}

// The details of the journal rows with this title, in the order written.
QStringList vanLogDetails(const QString& title)
{
    QStringList out;
    const db::Recordset rs = goMainConn.query(
        QStringLiteral("SELECT PlgText1 FROM PosLogs WHERE PlgSel = ? AND PlgText2 = ? ORDER BY PlgTime, PlgSeq"),
        {kVanLogCode, title});
    for (const QVariantList& r : rs.rows())
        out << r.value(0).toString();
    return out;
}

// The simulated IC program, started with these arguments; it ends when the test does.
class IcProgram {
public:
    explicit IcProgram(const QStringList& args)
    {
        process_.start(platformtest::peerPath(QStringLiteral("ic_program")), args);
        ready_ = process_.waitForReadyRead(testsupport::kEventWaitMs);
    }
    ~IcProgram()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000))
            process_.kill();
    }
    IcProgram(const IcProgram&) = delete;
    IcProgram& operator=(const IcProgram&) = delete;
    bool ready() const { return ready_; }
    // What it reported ("job 5000", "pad", ...) after "ready".
    QStringList lines()
    {
        process_.waitForReadyRead(100);
        while (process_.canReadLine())
            lines_ << QString::fromUtf8(process_.readLine()).trimmed();
        return lines_;
    }

private:
    QProcess process_;
    bool ready_ = false;
    QStringList lines_;
};

// Holds the first tick of a dialog's mailbox timer after its request went out (the flag no longer
// "-1") until the IC program has answered it: that tick then finds the answer wherever it falls,
// also inside the handler that wrote the request, as on a loaded machine.
class MailboxTickHold : public QObject {
public:
    explicit MailboxTickHold(QTimer& timer) : timer_(timer) { qApp->installEventFilter(this); }
    ~MailboxTickHold() override { qApp->removeEventFilter(this); }
    MailboxTickHold(const MailboxTickHold&) = delete;
    MailboxTickHold& operator=(const MailboxTickHold&) = delete;
    // That tick came.
    bool ticked() const { return ticked_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!ticked_ && watched == &timer_ && event->type() == QEvent::Timer && ReadVanJobFlag(VanJob::Card) != -1) {
            ticked_ = true;
            // No event is processed meanwhile: the handler stays where it is.
            const QDeadlineTimer bound(testsupport::kEventWaitMs);
            while (ReadVanJobFlag(VanJob::Card) == 0 && !bound.hasExpired())
                QThread::msleep(5);
        }
        return false;
    }

private:
    QTimer& timer_;
    bool ticked_ = false;
};

// The settings and hooks every tender test starts from: the fake agent's network, no IC program,
// no display, the card window installed, both mailbox flags idle.
void prepareTenders()
{
    giSetVan = kVan;
    giTicStarted = 0;
    giSetVanCardTaxSelt = 0;
    giDspShown = 0;
    gVanWindowHooks = VanWindowHooks{};
    gPaymentHooks.showCardFrm = [] { ShowCardFrm(nullptr); };
    WriteVanJobFlag(VanJob::Card, -1);
    WriteVanJobFlag(VanJob::Money, -1);
}

class TenderDialogs : public paymenttest::PaymentState {
protected:
    void SetUp() override
    {
        PaymentState::SetUp();
        dbs_ = std::make_unique<salewrite::TwoDatabases>(db::Engine::SQLite);
        prepareTenders();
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

    // The card number, lump sum, approval number and date of a hand entry, typed from its first
    // field: the focus ends on the card company.
    static void typeHandEntry()
    {
        type(QStringLiteral("94106112"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);  // lump sum
        type(QStringLiteral("30001"));
        press(Qt::Key_Return);
        type(QStringLiteral("20261212"));
        press(Qt::Key_Return);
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

// A display that never shows its signature panel does not hold the job up for good.
TEST_F(TenderDialogs, TheWaitForTheSignaturePanelEnds)
{
    giDspShown = 1;
    giDspSignShown = 0;
    cardSlot(60000);
    ModalScript script;
    script.keysForNextDialog({Qt::Key_Return});
    waitsForItsJob(script);
    EXPECT_TRUE(CashCardExecute(0));
    EXPECT_EQ(van_.jobs, 1);
    giDspShown = 0;
}

TEST_F(TenderDialogs, ARefusedOrLostApprovalStopsThePayment)
{
    // The last: no card network set, where the answer was left "?".
    const struct {
        int van;
        int result;
        bool fail;
        QString code, message;
    } cases[] = {{kVan, 2, false, QStringLiteral("8000"), QStringLiteral("정상승인")},
                 {kVan, 1, true, QStringLiteral("Err"), VanOutcomeUnknownText()},
                 {3, 1, false, QStringLiteral("* 카드밴사 미설정"), QStringLiteral("설정에서 선택하세요")}};
    for (const auto& k : cases) {
        giSetVan = k.van;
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

// An agent's wait lets the cashier's keys through: until the job's answer is shown, the card
// window is not left and no approval is entered by hand; then Esc leaves it.
TEST_F(TenderDialogs, TheCardWindowIsNotLeftWhileItsJobRuns)
{
    van_.result = 2;
    van_.message1.clear();
    van_.message2 = VanOutcomeUnknownText();
    cardSlot(12000);
    ModalScript script;
    QPointer<QDialog> card;
    bool openDuringJob = false, openAfterAnswer = false;
    QString shown;
    script.onNextDialog([&](QDialog& d) {
        card = &d;
        press(Qt::Key_Return);
        openAfterAnswer = d.isVisible();
        shown = d.findChild<QLabel*>(QStringLiteral("CardCheckMsg1Lbl"))->text();
        press(Qt::Key_Escape);
    });
    waitsForItsJob(script);
    van_.during = [&] {
        QDialog* d = card.data();
        if (!d)
            return;
        QTest::keyClick(d->findChild<QPushButton*>(QStringLiteral("KibEnterBtn")), Qt::Key_Escape);
        QTest::keyClick(d->findChild<QLineEdit*>(QStringLiteral("CardGbnTxt")), Qt::Key_Insert);
        if (auto* exit = d->findChild<QPushButton*>(QStringLiteral("KibExitBtn")))
            exit->click();
        d->close();
        openDuringJob = d->isVisible();
    };
    EXPECT_FALSE(CashCardExecute(0));
    EXPECT_TRUE(openDuringJob);
    EXPECT_TRUE(openAfterAnswer);
    EXPECT_EQ(shown, VanOutcomeUnknownText());
    EXPECT_EQ(script.dialogs(), (QStringList{QStringLiteral("카드승인"), QStringLiteral("카드승인 (IC)")}));
    EXPECT_EQ(giCardOk, 0);
    const QDialog* left = card.data();
    EXPECT_TRUE(left == nullptr || !left->isVisible());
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

namespace {

TEST_F(TenderDialogs, TheIcProgramApprovesThroughTheMailbox)
{
    QProcess ic;
    ic.start(platformtest::peerPath(QStringLiteral("ic_program")), {QStringLiteral("approve")});
    ASSERT_TRUE(ic.waitForReadyRead(testsupport::kEventWaitMs));
    giTicStarted = 1;
    cardSlot(12000);
    ModalScript script;
    bool panelShown = false, answered = false;
    script.onNextDialog([&](QDialog& d) {
        press(Qt::Key_Return);
        panelShown = d.findChild<QLabel*>(QStringLiteral("VanWaitPnl"))->isVisible();
        answered = platform::ui::waitUntil([&] { return !d.isVisible(); }, testsupport::kEventWaitMs);
    });
    EXPECT_TRUE(CashCardExecute(0));
    EXPECT_TRUE(panelShown);
    EXPECT_TRUE(answered);
    EXPECT_EQ(script.dialogs().size(), 1);  // no approval window
    EXPECT_EQ(van_.jobs, 0);
    EXPECT_EQ(giCardOk, 1);
    EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("IC12000"));
    EXPECT_EQ(ReadVanJobFlag(VanJob::Card), -1);
    EXPECT_EQ(seen_.pendings.size(), 1u);
    ic.closeWriteChannel();
    ic.waitForFinished(3000);
}

TEST_F(TenderDialogs, LeavingAWaitingJobAsksAndALateApprovalWaitsForItsSale)
{
    giTicStarted = 1;  // no IC program answers
    cardSlot(12000);
    bool openAfterNo = false, openAfterYes = true;
    {
        ModalScript script;
        script.onNextDialog([&](QDialog& d) {
            press(Qt::Key_Return);
            script.onNextDialog([](QDialog& q) { static_cast<TYesNoFrm&>(q).KibExitBtn->click(); });
            d.close();
            openAfterNo = d.isVisible();
            press(Qt::Key_Escape);  // the focus rests on the sink: nothing
            script.onNextDialog([](QDialog& q) { static_cast<TYesNoFrm&>(q).KibEnterBtn->click(); });
            d.close();
            openAfterYes = d.isVisible();
        });
        EXPECT_FALSE(CashCardExecute(0));
        EXPECT_TRUE(openAfterNo);
        EXPECT_FALSE(openAfterYes);
        EXPECT_EQ(gsYesNoText, VanJobPendingQuestion());
        EXPECT_EQ(vanLogRows(QStringLiteral("승인대기중단")), 1);
        EXPECT_EQ(ReadVanJobFlag(VanJob::Card), 0);  // the job still waits in the mailbox
    }
    // The program approves after all. The next opening, for another sale (the first one held),
    // leaves the approval in the mailbox for its own sale: nothing told, taken or journalled.
    ASSERT_TRUE(WriteVanJobFlag(VanJob::Card, 1));
    const QString heldTime = PanChitCsBuf.GsPctWrtTime;
    PanChitCsBuf.GsPctWrtTime = QStringLiteral("235959");
    {
        ModalScript next;
        next.keysForNextDialog({Qt::Key_Escape});
        ShowCardFrm(nullptr);
        EXPECT_TRUE(next.messages().empty());
    }
    EXPECT_EQ(vanLogRows(QStringLiteral("늦은승인")), 0);
    EXPECT_EQ(ReadVanJobFlag(VanJob::Card), 1);
    // Its own sale recalled: the approval is offered; not taken, the cashier cancels it at the
    // terminal.
    PanChitCsBuf.GsPctWrtTime = heldTime;
    ModalScript recalled;
    QString asked;
    recalled.onNextDialog([&](QDialog&) {
        recalled.onNextDialog([&](QDialog& q) {
            asked = gsYesNoText;
            static_cast<TYesNoFrm&>(q).KibExitBtn->click();
        });
        platform::ui::waitUntil([&] { return !recalled.messages().empty(); }, testsupport::kEventWaitMs);
        press(Qt::Key_Escape);
    });
    ShowCardFrm(nullptr);
    EXPECT_EQ(asked, LateVanApprovalQuestion(VanJob::Card));
    ASSERT_EQ(recalled.messages().size(), 1u);
    EXPECT_TRUE(recalled.messages().front().text.contains(QStringLiteral("단말기에서 취소하세요")));
    EXPECT_EQ(vanLogRows(QStringLiteral("늦은승인")), 1);
    EXPECT_EQ(ReadVanJobFlag(VanJob::Card), -1);
}

// A customer number asked of the pad through the mailbox holds nothing up: whether the pad
// refuses or never answers, the number is typed and the receipt issued, or the window left
// without a question, and nothing is journalled for a job that was never sent.
TEST_F(TenderDialogs, APadThatRefusesOrNeverAnswersLeavesTheCashReceiptUsable)
{
    giTicStarted = 1;
    for (const char* pad : {"refuse", "silent"}) {
        IcProgram ic({QStringLiteral("approve"), QStringLiteral("pad"), QString::fromLatin1(pad)});
        ASSERT_TRUE(ic.ready());
        for (const bool issue : {true, false}) {
            giSetVanMoneyHab = Currency(5000);
            gcVanMoneyCstKey = Currency();
            ModalScript script;
            QString focusAfterPad;
            bool panelWhileWaiting = false;
            script.onNextDialog([&](QDialog& d) {
                auto& f = static_cast<TMoneyFrm&>(d);
                press(Qt::Key_F3);
                platform::ui::waitUntil([&] { return ic.lines().contains(QStringLiteral("pad")); },
                                        testsupport::kEventWaitMs);
                platform::ui::waitUntil([] { return false; }, 400);  // the pad's answer, if any
                panelWhileWaiting = f.VanWaitPnl->isVisible();
                focusAfterPad = focused();
                if (issue) {
                    type(QStringLiteral("01012345678"));
                    press(Qt::Key_Return);
                    platform::ui::waitUntil([&] { return !d.isVisible(); }, testsupport::kEventWaitMs);
                } else {
                    press(Qt::Key_Escape);  // no question: nothing waits for payment
                }
            });
            ShowMoneyFrm(nullptr);
            const std::string at = std::string(pad) + (issue ? " issue" : " leave");
            EXPECT_EQ(focusAfterPad, QStringLiteral("MnyNoTxt")) << at;
            EXPECT_TRUE(panelWhileWaiting) << at;
            EXPECT_EQ(script.dialogs().size(), 1) << at;  // no yes/no question
            EXPECT_EQ(giMoneyOk, issue ? 1 : 0) << at;
            if (issue) {
                EXPECT_EQ(giSetVanMoneyNo, QStringLiteral("01012345678")) << at;
                EXPECT_EQ(giSetVanMoneyCmitNo, QStringLiteral("IC5000")) << at;
            }
        }
    }
    EXPECT_EQ(vanLogRows(QStringLiteral("승인대기중단")), 0);
    EXPECT_EQ(vanLogRows(QStringLiteral("늦은승인")), 0);

    // A pad that answers puts its number into the field.
    IcProgram ic({QStringLiteral("approve"), QStringLiteral("pad"), QStringLiteral("01099998888")});
    ASSERT_TRUE(ic.ready());
    giSetVanMoneyHab = Currency(5000);
    ModalScript script;
    QString number;
    script.onNextDialog([&](QDialog& d) {
        auto& f = static_cast<TMoneyFrm&>(d);
        press(Qt::Key_F3);
        platform::ui::waitUntil([&] { return !f.MnyNoTxt->text().isEmpty(); }, testsupport::kEventWaitMs);
        number = f.MnyNoTxt->text();
        press(Qt::Key_Escape);
    });
    ShowMoneyFrm(nullptr);
    EXPECT_EQ(number, QStringLiteral("01099998888"));
    EXPECT_EQ(giVanSignRet, 1);
}

// In the hand entries Down goes from field to field and from the last back to the first.
TEST_F(TenderDialogs, DownOnTheLastFieldOfAHandEntryGoesBackToTheFirst)
{
    const struct {
        std::function<void()> show;
        QStringList fields;
    } cases[] = {
        {[] { ShowVanCardEdtFrm(nullptr); },
         {QStringLiteral("CardNoTxt"), QStringLiteral("CardGbnTxt"), QStringLiteral("CardCmitNoTxt"),
          QStringLiteral("CardCmitDateTxt"), QStringLiteral("CardComNoTxt"), QStringLiteral("CardNoTxt")}},
        {[] { ShowVanMoneyEdtFrm(nullptr); },
         {QStringLiteral("MnyNoTxt"), QStringLiteral("MnyCmitNoTxt"), QStringLiteral("MnyCmitDateTxt"),
          QStringLiteral("MnyNoTxt")}},
    };
    giSetVanCardHab = giSetVanMoneyHab = Currency(1000);
    giSetVanCardExecute = giSetVanMoneyExecute = 0;
    for (const auto& k : cases) {
        ModalScript script;
        QStringList seen;
        script.onNextDialog([&](QDialog&) {
            seen << focused();
            for (int i = 1; i < k.fields.size(); ++i) {
                press(Qt::Key_Down);
                seen << focused();
            }
            press(Qt::Key_Up);  // and Up from the first to the last
            seen << focused();
            press(Qt::Key_Escape);
        });
        k.show();
        EXPECT_EQ(seen, k.fields + QStringList{k.fields.at(k.fields.size() - 2)});
    }
}

TEST_F(TenderDialogs, ACashReceiptKeepsTheCustomersNumberOfMoreThanNineDigits)
{
    testsupport::addRow(goMainConn, QStringLiteral("CstCode"),
                        {{QStringLiteral("CcdKey"), 21},
                         {QStringLiteral("CcdNo"), 21},
                         {QStringLiteral("CcdName"), QStringLiteral("홍길동")},
                         {QStringLiteral("CcdBank"), QStringLiteral("01011112222")}});
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"021234567", "01011112222"}, {"0212345678", "0212345678"}};
    for (const auto& k : cases) {
        giSetVanMoneyHab = Currency(5000);
        gcVanMoneyCstKey = Currency(21);
        giSetVanMoneyNo.clear();
        ModalScript script;
        QString offered, title;
        script.onNextDialog([&](QDialog& d) {
            title = d.windowTitle();
            offered = d.findChild<QLabel*>(QStringLiteral("MnyNoOrgLbl"))->text();
            type(QString::fromLatin1(k.typed));
            press(Qt::Key_Return);
        });
        waitsForItsJob(script);
        ShowMoneyFrm(nullptr);
        EXPECT_EQ(title, QStringLiteral("현금영수증승인 (승인)"));
        EXPECT_EQ(offered, QStringLiteral("01011112222"));
        EXPECT_EQ(giMoneyOk, 1);
        EXPECT_EQ(giSetVanMoneyNo, QString::fromLatin1(k.typed));
        EXPECT_EQ(giDspSignPlz, 0);
        EXPECT_EQ(
            goMainConn.scalar(QStringLiteral("SELECT CcdBank FROM CstCode WHERE CcdKey = 21")).toString().trimmed(),
            QString::fromLatin1(k.kept));
    }
}

// The customer's name and telephone on the cash receipt window come from the main database, which
// may hold control codes (U+0000 too, on SQLite): they are shown as blanks, the record keeps them.
TEST_F(TenderDialogs, ACashReceiptShowsTheCustomerWithoutControlCodes)
{
    testsupport::addRow(goMainConn, QStringLiteral("CstCode"),
                        {{QStringLiteral("CcdKey"), 21},
                         {QStringLiteral("CcdNo"), 21},
                         {QStringLiteral("CcdName"), QStringLiteral("홍\t길\x1b[7m동")},
                         {QStringLiteral("CcdBank"), QStringLiteral("010\r\n1111")}});
    goMainConn.execute(QStringLiteral("UPDATE CstCode SET CcdName = CcdName || char(0) || '님' WHERE CcdKey = 21"));
    giSetVanMoneyHab = Currency(5000);
    gcVanMoneyCstKey = Currency(21);
    ModalScript script;
    QString name, bank;
    script.onNextDialog([&](QDialog& d) {
        auto& f = static_cast<TMoneyFrm&>(d);
        name = f.CstNameLbl->text();
        bank = f.CstBankLbl->text();
        press(Qt::Key_Escape);
    });
    ShowMoneyFrm(nullptr);
    EXPECT_EQ(name, QStringLiteral("홍 길 [7m동 님"));
    EXPECT_EQ(bank, QStringLiteral("010  1111"));
    EXPECT_EQ(giMoneyOk, 0);
    EXPECT_EQ(goMainConn.scalar(QStringLiteral("SELECT CcdName FROM CstCode WHERE CcdKey = 21")).toString(),
              QStringLiteral("홍\t길\x1b[7m동") + QChar(u'\0') + QStringLiteral("님"));
}

TEST_F(TenderDialogs, ACashReceiptCancelOpensWithItsReason)
{
    giSetVanMoneyHab = Currency(-5000);
    giSetVanMoneyCancelChk = 1;
    giSetVanMoneySaupChk = 1;
    giSetVanMoneyOrgCmitNo = QStringLiteral("M1");
    gcVanMoneyCstKey = Currency();
    ModalScript script;
    bool reason2 = false, reason3 = false, saupLocked = false, saupChecked = false;
    QString cmitNo;
    script.onNextDialog([&](QDialog& d) {
        auto& f = static_cast<TMoneyFrm&>(d);
        reason2 = f.MnySelt2Opt->isChecked();
        cmitNo = f.MnyCmitNoTxt->text();
        press(Qt::Key_F8);
        reason3 = f.MnySelt3Opt->isChecked();
        press(Qt::Key_F7);  // the kind of a cancel follows the original
        saupLocked = !f.MnySaupChk->isEnabled();
        saupChecked = f.MnySaupChk->isChecked();
        press(Qt::Key_Escape);
    });
    ShowMoneyFrm(nullptr);
    EXPECT_TRUE(reason2);
    EXPECT_TRUE(reason3);
    EXPECT_EQ(giSetVanMoneyCancelChk, 2);
    EXPECT_TRUE(saupLocked);
    EXPECT_TRUE(saupChecked);
    EXPECT_EQ(cmitNo, QStringLiteral("M1"));
    EXPECT_EQ(giMoneyOk, 0);
    EXPECT_EQ(van_.jobs, 0);
}

TEST_F(TenderDialogs, TheChequeInquiryChecksItsFieldsAndShowsTheVerdict)
{
    ModalScript script;
    QString no, verdict1, verdict2;
    std::vector<QString> focusAfterConfirm;
    std::vector<int> jobs;
    script.onNextDialog([&](QDialog& d) {
        auto& f = static_cast<TSupyoFrm&>(d);
        const auto confirm = [&] {
            f.KibEnterBtn->setFocus();
            press(Qt::Key_Return);
            focusAfterConfirm.push_back(focused());
            jobs.push_back(van_.jobs);
        };
        press(Qt::Key_F1);  // a personal cheque
        type(QStringLiteral("123456789012345"));
        press(Qt::Key_Return);
        no = f.SuNoTxt->text();
        type(QStringLiteral("261201"));
        confirm();  // the account is missing
        type(QStringLiteral("123456"));
        press(Qt::Key_Return);
        type(QStringLiteral("1000000"));
        press(Qt::Key_Return);
        confirm();  // the resident number is missing
        type(QStringLiteral("800101"));
        press(Qt::Key_Return);
        type(QStringLiteral("1234560"));
        press(Qt::Key_Return);  // on to "확인"
        press(Qt::Key_Return);
        verdict1 = f.SuCheckRetLbl->text();
        van_.result = 2;
        confirm();
        verdict2 = f.SuCheckRetLbl->text();
        press(Qt::Key_Escape);
    });
    waitsForItsJob(script);
    waitsForItsJob(script);
    ShowSupyoFrm(nullptr);
    EXPECT_EQ(no, QStringLiteral("12345678901234"));
    EXPECT_EQ(focusAfterConfirm, (std::vector<QString>{QStringLiteral("SuAccNoTxt"), QStringLiteral("SuJumin1Txt"),
                                                       QStringLiteral("KibExitBtn")}));
    EXPECT_EQ(jobs, (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(verdict1, QStringLiteral("정상"));
    EXPECT_EQ(verdict2, QStringLiteral("오류"));
    EXPECT_EQ(giSetVanSupyoGbn, 2);
    EXPECT_EQ(giSetVanSupyoHab, Currency(1000000));
    EXPECT_EQ(giSetVanSupyoJumin, QStringLiteral("8001011234560"));
    EXPECT_EQ(giSupyoOk, 0);
}

// The issue date is six digits YYMMDD: a date typed with its century is refused at its seventh
// digit with the form to use, and the field is emptied ("202612" is no date of that form); the date
// typed again in its form is taken.
TEST_F(TenderDialogs, TheChequesIssueDateTellsItsFormInsteadOfCuttingIt)
{
    ModalScript script;
    QString refused, focusAfter, retyped;
    script.onNextDialog([&](QDialog& d) {
        auto& f = static_cast<TSupyoFrm&>(d);
        type(QStringLiteral("12345678901234"));
        press(Qt::Key_Return);
        type(QStringLiteral("2026121"));
        refused = f.SuDateTxt->text();
        focusAfter = focused();
        type(QStringLiteral("261215"));
        press(Qt::Key_Return);  // on to "확인": the date is taken as it stands
        retyped = f.SuDateTxt->text();
        press(Qt::Key_Escape);
    });
    ShowSupyoFrm(nullptr);
    EXPECT_EQ(refused, QString());
    EXPECT_EQ(focusAfter, QStringLiteral("SuDateTxt"));
    EXPECT_EQ(retyped, QStringLiteral("261215"));
    EXPECT_EQ(script.messageTexts(), QStringList{QStringLiteral("* 발행일자는 6자리(YYMMDD)로 입력하세요 !")});
    EXPECT_EQ(van_.jobs, 0);
}

// By Tab the keys reach only controls that show the focus: each inside the focus frame (read back
// from the window's pixels), which it loses with the focus, the entry field in its focus colour as
// well; never the 1-pixel sink the window parks the focus on while it works.
TEST_F(TenderDialogs, TheCardWindowShowsWhereTheKeysAre)
{
    cardSlot(12000);
    ModalScript script;
    testsupport::FocusWalk walk;
    script.onNextDialog([&](QDialog&) {
        walk = testsupport::walkFocusByTab([] { return QApplication::focusWidget(); }, [] { press(Qt::Key_Tab); });
        press(Qt::Key_Escape);
    });
    CashCardExecute(0);
    EXPECT_GE(walk.reached.size(), 3) << walk.reached.join(u' ').toStdString();
    EXPECT_FALSE(walk.reached.contains(QStringLiteral("SetFocusBtn"))) << walk.reached.join(u' ').toStdString();
    EXPECT_EQ(walk.unframed, QStringList());
    EXPECT_EQ(walk.framedAfterLeaving, QStringList());
    EXPECT_EQ(walk.framedTwice, QStringList());
    EXPECT_EQ(walk.uncolouredFields, QStringList());
}

TEST_F(TenderDialogs, AHandEnteredCardTakesItsCompanyFromTheList)
{
    for (const auto& [no, name] : {std::pair{7, "비씨카드"}, std::pair{12, "국민카드"}})
        testsupport::addRow(goMainConn, QStringLiteral("ExtCode"),
                            {{QStringLiteral("EcdIO"), 401},
                             {QStringLiteral("EcdKey"), no},
                             {QStringLiteral("EcdNo"), no},
                             {QStringLiteral("EcdName"), QString::fromUtf8(name)}});
    cardSlot(12000);
    ModalScript script;
    QString company, companyName, focusAfterList;
    script.onNextDialog([&](QDialog&) { press(Qt::Key_Insert); });
    script.onNextDialog([&](QDialog& d) {
        auto& f = static_cast<TVanCardEdtFrm&>(d);
        typeHandEntry();
        press(Qt::Key_F1);
        company = f.CardComNoTxt->text();
        companyName = f.CardComNameTxt->text();
        focusAfterList = focused();
        press(Qt::Key_Return);
    });
    script.onNextDialog([&](QDialog&) { press(Qt::Key_Return); });  // the first company
    EXPECT_TRUE(CashCardExecute(0));
    EXPECT_EQ(company, QStringLiteral("0007"));
    EXPECT_EQ(companyName, QStringLiteral("비씨카드"));
    EXPECT_EQ(focusAfterList, QStringLiteral("KibEnterBtn"));
    EXPECT_EQ(van_.jobs, 0);
    EXPECT_EQ(giCardOk, 1);
    EXPECT_EQ(PanChitCsBuf.GsPctCmitNo1, QStringLiteral("30001"));
    EXPECT_EQ(PanChitCsBuf.GsPctGamyNo1, QStringLiteral("KeyIn"));
    EXPECT_EQ(PanChitCsBuf.GiPctCdComNo1, 7);
    EXPECT_EQ(PanChitCsBuf.GsPctCdComName1, QStringLiteral("비씨카드"));
}

// A card company's name from the main database with control codes is shown, and kept on the
// slip, as blanks there.
TEST_F(TenderDialogs, AHandEnteredCardShowsItsCompanyWithoutControlCodes)
{
    testsupport::addRow(goMainConn, QStringLiteral("ExtCode"),
                        {{QStringLiteral("EcdIO"), 401},
                         {QStringLiteral("EcdKey"), 7},
                         {QStringLiteral("EcdNo"), 7},
                         {QStringLiteral("EcdName"), QStringLiteral("비씨\t카드\x1b@")}});
    cardSlot(12000);
    ModalScript script;
    QString companyName;
    script.onNextDialog([&](QDialog&) { press(Qt::Key_Insert); });
    script.onNextDialog([&](QDialog& d) {
        typeHandEntry();
        type(QStringLiteral("7"));
        press(Qt::Key_Return);
        companyName = static_cast<TVanCardEdtFrm&>(d).CardComNameTxt->text();
        press(Qt::Key_Return);
    });
    EXPECT_TRUE(CashCardExecute(0));
    EXPECT_EQ(companyName, QStringLiteral("비씨 카드 @"));
    EXPECT_EQ(giCardOk, 1);
    EXPECT_EQ(PanChitCsBuf.GiPctCdComNo1, 7);
    EXPECT_EQ(PanChitCsBuf.GsPctCdComName1, QStringLiteral("비씨 카드 @"));
}

TEST_F(TenderDialogs, TheApprovalWindowClosesByItselfWithOrWithoutAnAgent)
{
    van_.message2 = QStringLiteral("가나다라마바사아자차카타");  // 24 columns
    const struct {
        int van;
        int result;
        bool exitShown;
    } cases[] = {{kVan, 1, false}, {3, 2, true}};
    for (const auto& k : cases) {
        giSetVan = k.van;
        giSetVanCardHab = Currency(60000);
        ModalScript script;
        bool exitShown = false, signShown = false, closed = false;
        script.onNextDialog([&](QDialog& d) {
            auto& w = static_cast<TVanJobFrm&>(d);
            exitShown = w.KibExitBtn->isVisible();
            signShown = w.MtSignLbl->isVisible();
            closed = platform::ui::waitUntil([&] { return !d.isVisible(); }, testsupport::kEventWaitMs);
        });
        EXPECT_EQ(ShowVanCardFrm(nullptr), k.result) << k.van;
        EXPECT_EQ(giVanCardRet, k.result);
        EXPECT_TRUE(closed);
        EXPECT_EQ(exitShown, k.exitShown);
        EXPECT_TRUE(signShown);
        EXPECT_EQ(giDspSignPlz, 0);
    }
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("설정에서 선택하세요"));  // no agent: it says so
    giSetVan = kVan;
    ModalScript script;
    waitsForItsJob(script);
    ShowVanCardFrm(nullptr);
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("가나다라마바사아자차"));
}

// ---- The job records and the mailbox's order, the main database on each engine ----------------

class TenderJobs : public salewrite::TwoDatabaseTest {
protected:
    void SetUp() override
    {
        TwoDatabaseTest::SetUp();
        if (IsSkipped())
            return;
        paymenttest::resetPayment(seen_);
        prepareTenders();
        gfnShowMessage = [this](const QString& text) { told_ << text; };
    }
    void TearDown() override
    {
        giTicStarted = 0;
        giVanBusyWaitMs = busyWait_;
        gfnShowMessage = nullptr;
        gPaymentHooks = PaymentHooks{};
        TwoDatabaseTest::TearDown();
    }
    // A sale of this total opened for payment, its first card slot to be charged in full.
    static void cardSlot(int total)
    {
        ResetJournal();
        paymenttest::fillSlip(Currency(total));
        PanChitCsBuf.GsPctWrtDate = QStringLiteral("20261212");
        PanChitCsBuf.GsPctWrtTime = QStringLiteral("101010");
        CashOpen();
        gcCashCard1 = gCash.gcCashCardHab1 = Currency(total);
    }
    static int records(const QString& where = {}, const QVariantList& values = {})
    {
        return countRows(goPosConn, QStringLiteral("VanJobCs"), where, values);
    }
    // A card job of 10,000 sent to the IC program and its window left while it waits.
    static void abandonMailboxJob()
    {
        cardSlot(10000);
        ModalScript script;
        script.onNextDialog([&](QDialog& d) {
            press(Qt::Key_Return);
            script.onNextDialog([](QDialog& q) { static_cast<TYesNoFrm&>(q).KibEnterBtn->click(); });
            d.close();
        });
        EXPECT_FALSE(CashCardExecute(0));
    }

    FakeVan van_;
    FakeVanScope scope_{kVan, van_};
    paymenttest::Seen seen_;
    QStringList told_;
    int busyWait_ = giVanBusyWaitMs;
};

// Before the request leaves, its record is committed with the sale, the slot and the amount; it
// goes in the commit of the park (kept when the park fails, until the sale is written) or with
// a refusal.
TEST_P(TenderJobs, TheRecordIsCommittedBeforeTheRequestAndGoesWithTheParkOrTheRefusal)
{
    if (IsSkipped())
        return;
    int during = -1;
    bool committed = false;
    van_.during = [&] {
        during = records(QStringLiteral("VjbKind = 1 AND VjbSlot = 1 AND VjbHab = ? AND VjbWrtDate = ? AND "
                                        "VjbWrtTime = ? AND VjbChtNo = 5"),
                         {db::toDb(Currency(12000)), QStringLiteral("20261212"), QStringLiteral("101010")});
        committed = goPosConn.beginTrans() == 1;
        goPosConn.rollbackTrans();
    };
    const auto approve = [] {
        ModalScript script;
        script.keysForNextDialog({Qt::Key_Return});
        waitsForItsJob(script);
        return CashCardExecute(0);
    };
    // The park fails: the record stays with the approval until the sale is written.
    gPaymentHooks.savePendingSale = [](int, int, int) { throw db::DbError(QStringLiteral("disk I/O error")); };
    cardSlot(12000);
    EXPECT_TRUE(approve());
    EXPECT_EQ(during, 1);
    EXPECT_TRUE(committed);
    EXPECT_EQ(told_, QStringList{PendingSaveFailedText});
    EXPECT_EQ(records(), 1);
    CashPanWrite(true);
    EXPECT_EQ(records(), 0);
    // The park commits: the record goes with it.
    paymenttest::resetPayment(seen_);
    gPaymentHooks.showCardFrm = [] { ShowCardFrm(nullptr); };
    cardSlot(12000);
    during = -1;
    EXPECT_TRUE(approve());
    EXPECT_EQ(during, 1);
    EXPECT_EQ(seen_.pendings.size(), 1u);
    EXPECT_EQ(records(), 0);
    // A refusal: gone at once, nothing told.
    van_.result = 2;
    cardSlot(12000);
    ModalScript script;
    script.onNextDialog([](QDialog&) {
        press(Qt::Key_Return);
        press(Qt::Key_Escape);
    });
    waitsForItsJob(script);
    EXPECT_FALSE(CashCardExecute(0));
    EXPECT_EQ(van_.jobs, 3);
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(vanLogRows(VanOutcomeUnknownTitle()), 0);
    EXPECT_EQ(told_.size(), 1);
}

// A record left open (the run ended while the terminal worked, or before the park committed): at
// start it is journalled and told once; found before the next request on its route, that request
// is not sent until the cashier was told.
TEST_P(TenderJobs, AnOpenRecordIsToldAndJournalledBeforeAnythingIsAskedAgain)
{
    if (IsSkipped())
        return;
    cardSlot(12000);
    giSetVanCardHab = Currency(12000);
    giVanJobSlot = 1;
    RecordVanJob(VanJob::Card, VanRoute::ApprovalWindow);
    giVanJobSlot = 0;
    ResetVanJobRun();  // the run ended
    const QString atStart = ReportUnknownVanJobs();
    EXPECT_TRUE(atStart.startsWith(QStringLiteral("* 이전 승인요청의 결과를 알 수 없습니다 !")))
        << atStart.toStdString();
    EXPECT_TRUE(atStart.contains(QStringLiteral("카드 12,000원"))) << atStart.toStdString();
    EXPECT_TRUE(atStart.contains(QStringLiteral("단말기의 마지막 거래를 확인한 후 다시 결제하세요.")))
        << atStart.toStdString();
    EXPECT_EQ(records(), 0);
    ASSERT_EQ(vanLogRows(VanOutcomeUnknownTitle()), 1);
    const QString detail = vanLogDetail(VanOutcomeUnknownTitle());
    for (const char* part : {"카드 금액:12000", "판매:20261212 101010", "카드1"})
        EXPECT_TRUE(detail.contains(QString::fromUtf8(part))) << detail.toStdString();
    EXPECT_TRUE(ReportUnknownVanJobs().isEmpty());  // told once

    RecordVanJob(VanJob::Card, VanRoute::ApprovalWindow);
    ResetVanJobRun();
    int sentAfterFirst = -1;
    ModalScript script;
    script.onNextDialog([&](QDialog&) {
        press(Qt::Key_Return);  // told, nothing sent
        sentAfterFirst = van_.jobs;
        press(Qt::Key_Return);  // after the check at the terminal
    });
    waitsForItsJob(script);
    EXPECT_TRUE(CashCardExecute(0));
    EXPECT_EQ(sentAfterFirst, 0);
    EXPECT_EQ(van_.jobs, 1);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.messages().front().text.contains(QStringLiteral("이전 승인요청의 결과를 알 수 없습니다")));
    EXPECT_EQ(vanLogRows(VanOutcomeUnknownTitle()), 2);
    EXPECT_EQ(records(), 0);
}

// A record is removed only once its event row is written: while the event log refuses the row,
// an open record and an approval no slip took both stay (nothing settles them silently), and
// the next report journals and removes them.
TEST_P(TenderJobs, ARecordStaysUntilItsEventRowIsWritten)
{
    if (IsSkipped())
        return;
    cardSlot(12000);
    giSetVanCardHab = Currency(12000);
    RecordVanJob(VanJob::Card, VanRoute::ApprovalWindow);
    ResetVanJobRun();  // left open by an earlier run
    RecordVanJob(VanJob::Card, VanRoute::ApprovalWindow);
    VanJobAnswered(1);  // approved in this run, then no slip took it
    goMainConn.execute(QStringLiteral("ALTER TABLE PosLogs RENAME TO PosLogsAway"));
    EXPECT_FALSE(ReportUnknownVanJobs().isEmpty());  // told all the same
    EXPECT_FALSE(ReportUntakenVanApprovals(VanJob::Card).isEmpty());
    SettleApprovedVanJobs();
    EXPECT_EQ(records(), 2);
    goMainConn.execute(QStringLiteral("ALTER TABLE PosLogsAway RENAME TO PosLogs"));
    EXPECT_FALSE(ReportUnknownVanJobs().isEmpty());
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(vanLogRows(VanOutcomeUnknownTitle()), 2);
}

// A job left while the IC program works keeps the mailbox busy: the next job's request is written
// only after that job's answer, which is told and journalled as a late approval; the next job then
// takes its own answer, never the late one, whether the program echoes the amount or writes none,
// and whether the late answer comes before or after the cashier sends.
TEST_P(TenderJobs, AJobLeftInTheMailboxIsAnsweredBeforeTheNextIsWritten)
{
    if (IsSkipped())
        return;
    giTicStarted = 1;
    for (const char* amount : {"echo", "none"}) {
        for (const bool sendAtOnce : {false, true}) {
            const std::string at = std::string(amount) + (sendAtOnce ? " sent at once" : " sent after the answer");
            IcProgram ic({QStringLiteral("late"), QStringLiteral("1500"), QStringLiteral("amount"),
                          QString::fromLatin1(amount)});
            ASSERT_TRUE(ic.ready());
            WriteVanJobFlag(VanJob::Card, -1);
            told_.clear();
            abandonMailboxJob();
            ASSERT_TRUE(platform::ui::waitUntil([&] { return ic.lines().contains(QStringLiteral("job 10000")); },
                                                testsupport::kEventWaitMs));
            EXPECT_EQ(records(), 1) << at;  // the left job's record stays

            cardSlot(5000);
            ModalScript script;
            bool closed = false;
            script.onNextDialog([&](QDialog& d) {
                auto& card = static_cast<TCardFrm&>(d);
                // The left job's answer, whether it comes while the window is idle or while the
                // request waits for it, is offered for this slot; the cashier does not take it,
                // and nothing is sent until he asks again.
                script.onNextDialog([](QDialog& q) { static_cast<TYesNoFrm&>(q).KibExitBtn->click(); });
                if (sendAtOnce)
                    card.KibEnterBtn->click();
                platform::ui::waitUntil([&] { return !script.messages().empty(); }, testsupport::kEventWaitMs);
                card.KibEnterBtn->click();
                closed = platform::ui::waitUntil([&] { return !d.isVisible(); }, testsupport::kEventWaitMs);
            });
            EXPECT_TRUE(CashCardExecute(0)) << at;
            EXPECT_TRUE(closed) << at;
            ASSERT_EQ(script.messages().size(), 1u) << at;
            EXPECT_TRUE(script.messages().front().text.contains(QStringLiteral("IC10000"))) << at;
            EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("IC5000")) << at;
            EXPECT_EQ(PanChitCsBuf.GsPctCmitNo1, QStringLiteral("IC5000")) << at;
            EXPECT_EQ(ic.lines().filter(QStringLiteral("job ")),
                      (QStringList{QStringLiteral("job 10000"), QStringLiteral("job 5000")}))
                << at;
            EXPECT_EQ(records(), 0) << at;
            EXPECT_EQ(ReadVanJobFlag(VanJob::Card), -1) << at;
        }
    }
    EXPECT_EQ(vanLogRows(QStringLiteral("늦은승인")), 4);
    const QString detail = vanLogDetail(QStringLiteral("늦은승인"));
    for (const char* part : {"승인번호:IC10000", "금액:10000", "카드:94101234****5678"})
        EXPECT_TRUE(detail.contains(QString::fromUtf8(part))) << detail.toStdString();
}

// The cashier left a slow card window and enters the card again for the same sale; the left job
// is approved while the new request waits for it, or while the new window is idle. The customer
// is never charged twice: the cashier is asked whether the late approval is the slot's. Taken,
// it is (journalled with the decision) and nothing is sent again; not taken, nothing is sent
// either, he is told to cancel it at the terminal, and only his next "승인" would send a request.
// The same when the sale left the screen meanwhile: held (another sale's card window open while
// the approval came: neither told nor taken there), or the counter ended and started again (the
// mailbox's answer is read at the start, never reported unknown): the approval waits, tied to its
// sale by the job's record, and is offered when the sale is back. (The held sale recalled by the
// program's own keys, PgDn, and paid: the money paths' "ic-held" rows.) Another sale's card
// request, which needs the mailbox, is the one thing that ends it: told to be cancelled at the
// terminal, and journalled.
TEST_P(TenderJobs, ALateApprovalOfTheSaleIsOfferedAndNeverFollowedByAnUnaskedRequest)
{
    if (IsSkipped())
        return;
    giTicStarted = 1;
    enum class Away {
        None,
        Held,            // held, another sale's card window open while the approval comes
        HeldOtherSends,  // held, another sale's card sent
        Restart,         // the counter ended and started again while the program worked
    };
    const struct {
        const char* what;
        bool send;  // the cashier sends at once; else the answer comes while the window is idle
        bool take;
        bool before = false;  // the answer came before the window opened
        Away away = Away::None;
    } cases[] = {{"sent at once, taken", true, true},
                 {"sent at once, not taken", true, false},
                 {"while the window is idle, taken", false, true},
                 {"before the window opened, taken", false, true, true},
                 {"before the window opened, sent at once, not taken", true, false, true},
                 {"held, another sale's card window open meanwhile", true, true, false, Away::Held},
                 {"held, another sale's card sent meanwhile", true, false, false, Away::HeldOtherSends},
                 {"a restart, resumed, sent at once, taken", true, true, false, Away::Restart},
                 {"a restart, resumed, not taken", false, false, false, Away::Restart}};
    for (const auto& c : cases) {
        const bool take = c.take;
        const std::string at = c.what;
        IcProgram ic({QStringLiteral("late"), QStringLiteral("1500")});
        ASSERT_TRUE(ic.ready());
        WriteVanJobFlag(VanJob::Card, -1);
        const int lateBefore = vanLogRows(QStringLiteral("늦은승인"));
        const int unknownBefore = vanLogRows(VanOutcomeUnknownTitle());
        abandonMailboxJob();  // the sale of 10,000 at 2026-12-12 10:10:10
        ASSERT_TRUE(platform::ui::waitUntil([&] { return ic.lines().contains(QStringLiteral("job 10000")); },
                                            testsupport::kEventWaitMs));
        if (c.before || c.away == Away::Restart) {
            if (c.away == Away::Restart)
                ResetVanJobRun();  // the run ended; the program answers while the counter is down
            ASSERT_TRUE(
                platform::ui::waitUntil([] { return ReadVanJobFlag(VanJob::Card) == 1; }, testsupport::kEventWaitMs));
        }
        if (c.away == Away::Restart) {
            EXPECT_EQ(ReportUnknownVanJobs(), QString()) << at;  // the start reads the answer
            EXPECT_EQ(records(), 1) << at;
        }
        if (c.away == Away::Held || c.away == Away::HeldOtherSends) {
            cardSlot(5000);
            PanChitCsBuf.GsPctWrtTime = QStringLiteral("111111");  // another sale
            ModalScript other;
            other.onNextDialog([&](QDialog& d) {
                platform::ui::waitUntil([] { return ReadVanJobFlag(VanJob::Card) == 1; }, testsupport::kEventWaitMs);
                platform::ui::waitUntil([] { return false; }, 600);  // the window's timer ticks meanwhile
                if (c.away == Away::HeldOtherSends)
                    static_cast<TCardFrm&>(d).KibEnterBtn->click();
                press(Qt::Key_Escape);
            });
            EXPECT_FALSE(CashCardExecute(0)) << at;
            if (c.away == Away::HeldOtherSends) {
                ASSERT_EQ(other.messages().size(), 1u) << at;
                EXPECT_TRUE(other.messages().front().text.contains(QStringLiteral("단말기에서 취소하세요")))
                    << at << other.messages().front().text.toStdString();
                EXPECT_EQ(vanLogRows(QStringLiteral("늦은승인")), lateBefore + 1) << at;
                EXPECT_TRUE(vanLogDetails(QStringLiteral("늦은승인"))
                                .join(u'\n')
                                .contains(QStringLiteral("판매:20261212 101010 결정:다른 판매의 요청으로 받지 않음")))
                    << at;
                EXPECT_EQ(records(), 0) << at;
                EXPECT_EQ(ReadVanJobFlag(VanJob::Card), -1) << at;
                EXPECT_EQ(ic.lines().filter(QStringLiteral("job ")), QStringList{QStringLiteral("job 10000")}) << at;
                continue;
            }
            EXPECT_TRUE(other.messages().empty()) << at;  // neither told nor taken by another sale
            EXPECT_EQ(ReadVanJobFlag(VanJob::Card), 1) << at;
            EXPECT_EQ(vanLogRows(QStringLiteral("늦은승인")), lateBefore) << at;
            EXPECT_EQ(records(), 1) << at;  // the job still ties the approval to its sale
            // The sale is not brought back here (no screen to recall it on): the next case starts
            // from an idle mailbox.
            ForgetAbandonedVanJob(VanJob::Card);
            WriteVanJobFlag(VanJob::Card, -1);
            continue;
        }

        cardSlot(10000);  // the same sale, the same amount
        ModalScript script;
        QString asked;
        bool closed = false;
        QStringList sentMeanwhile;
        script.onNextDialog([&](QDialog& d) {
            auto& card = static_cast<TCardFrm&>(d);
            script.onNextDialog([&](QDialog& q) {
                asked = gsYesNoText;
                auto& yesNo = static_cast<TYesNoFrm&>(q);
                (take ? yesNo.KibEnterBtn : yesNo.KibExitBtn)->click();
            });
            if (c.send)
                card.KibEnterBtn->click();  // waits for the left job's answer
            if (take) {
                closed = platform::ui::waitUntil([&] { return !d.isVisible(); }, testsupport::kEventWaitMs);
                if (!closed)
                    press(Qt::Key_Escape);
                return;
            }
            platform::ui::waitUntil([] { return false; }, 600);  // a request would be answered by now
            sentMeanwhile = ic.lines().filter(QStringLiteral("job "));
            press(Qt::Key_Escape);  // nothing waits: left without a question
            closed = platform::ui::waitUntil([&] { return !d.isVisible(); }, testsupport::kEventWaitMs);
        });
        EXPECT_EQ(CashCardExecute(0), take) << at;
        EXPECT_TRUE(closed) << at;
        EXPECT_EQ(asked, LateVanApprovalQuestion(VanJob::Card)) << at;
        EXPECT_EQ(ic.lines().filter(QStringLiteral("job ")), QStringList{QStringLiteral("job 10000")}) << at;
        EXPECT_EQ(records(), 0) << at;
        EXPECT_EQ(ReadVanJobFlag(VanJob::Card), -1) << at;
        EXPECT_EQ(vanLogRows(QStringLiteral("늦은승인")), lateBefore + 1) << at;
        EXPECT_EQ(vanLogRows(VanOutcomeUnknownTitle()), unknownBefore) << at;
        const QString detail = vanLogDetails(QStringLiteral("늦은승인")).join(u'\n');
        EXPECT_TRUE(detail.contains(take ? QStringLiteral("결정:이 판매로 받음") : QStringLiteral("결정:받지 않음")))
            << at << detail.toStdString();
        if (take) {
            EXPECT_EQ(giCardOk, 1) << at;
            EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("IC10000")) << at;
            EXPECT_EQ(PanChitCsBuf.GsPctCmitNo1, QStringLiteral("IC10000")) << at;
            EXPECT_TRUE(script.messages().empty()) << at;
        } else {
            EXPECT_EQ(sentMeanwhile, QStringList{QStringLiteral("job 10000")}) << at;
            EXPECT_EQ(giCardOk, 0) << at;
            ASSERT_EQ(script.messages().size(), 1u) << at;
            EXPECT_TRUE(script.messages().front().text.contains(QStringLiteral("단말기에서 취소"))) << at;
        }
    }
}

// The IC program may answer before the handler that wrote the request has finished (a loaded
// machine): the answer is taken once all the same, and the window closes by itself with it.
TEST_P(TenderJobs, AnAnswerArrivingWhileItsRequestIsStillBeingSentClosesTheWindow)
{
    if (IsSkipped())
        return;
    giTicStarted = 1;
    IcProgram ic({QStringLiteral("approve")});
    ASSERT_TRUE(ic.ready());
    cardSlot(5000);
    ModalScript script;
    bool polling = false, ticked = false, closed = false;
    script.onNextDialog([&](QDialog& d) {
        auto& card = static_cast<TCardFrm&>(d);
        polling = platform::ui::waitUntil([&] { return card.Timer1->isActive(); }, testsupport::kEventWaitMs);
        // Every pass of the event loop polls, the click's own passes after the send included.
        card.Timer1->setInterval(0);
        MailboxTickHold hold(*card.Timer1);
        card.KibEnterBtn->click();
        closed = platform::ui::waitUntil([&] { return !d.isVisible(); }, testsupport::kEventWaitMs);
        ticked = hold.ticked();
    });
    EXPECT_TRUE(CashCardExecute(0));
    ASSERT_TRUE(polling);
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(closed);
    EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("IC5000"));
    EXPECT_EQ(PanChitCsBuf.GsPctCmitNo1, QStringLiteral("IC5000"));
    EXPECT_EQ(ic.lines().filter(QStringLiteral("job ")), QStringList{QStringLiteral("job 5000")});
    EXPECT_TRUE(script.messages().empty());
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(ReadVanJobFlag(VanJob::Card), -1);
}

// When the left job's answer does not come, the cashier's word that the terminal is idle frees
// the mailbox (journalled); until then nothing is written over the waiting job.
TEST_P(TenderJobs, AJobLeftWithoutAnswerHoldsTheMailboxUntilTheCashierSaysTheTerminalIsIdle)
{
    if (IsSkipped())
        return;
    giTicStarted = 1;  // no IC program answers
    giVanBusyWaitMs = 300;
    abandonMailboxJob();
    cardSlot(5000);
    ModalScript script;
    Currency afterNo;
    int flagAfterNo = 0;
    script.onNextDialog([&](QDialog& d) {
        auto& card = static_cast<TCardFrm&>(d);
        script.onNextDialog([](QDialog& q) { static_cast<TYesNoFrm&>(q).KibExitBtn->click(); });
        card.KibEnterBtn->click();
        afterNo = PeekVanAnswer(VanJob::Card).amount;
        flagAfterNo = ReadVanJobFlag(VanJob::Card);
        script.onNextDialog([](QDialog& q) { static_cast<TYesNoFrm&>(q).KibEnterBtn->click(); });
        card.KibEnterBtn->click();
        // Its own job now waits; left again.
        script.onNextDialog([](QDialog& q) { static_cast<TYesNoFrm&>(q).KibEnterBtn->click(); });
        d.close();
    });
    EXPECT_FALSE(CashCardExecute(0));
    EXPECT_EQ(afterNo, Currency(10000));
    EXPECT_EQ(flagAfterNo, 0);
    EXPECT_EQ(gsYesNoText, VanJobPendingQuestion());
    EXPECT_EQ(vanLogRows(QStringLiteral("승인대기해제")), 1);
    EXPECT_TRUE(vanLogDetail(QStringLiteral("승인대기해제")).contains(QStringLiteral("금액:10000")));
    EXPECT_EQ(PeekVanAnswer(VanJob::Card).amount, Currency(5000));  // its own request was written
    EXPECT_EQ(records(QStringLiteral("VjbHab = ?"), {db::toDb(Currency(5000))}), 1);
    EXPECT_EQ(records(), 1);
}

// The left job's answer may come while the cashier is asked whether the terminal is idle: it is
// then taken as the late approval it is (told and journalled), never written over. (It is of this
// sale, but larger than the slot of 5,000 now: never offered, the cashier cancels it.)
TEST_P(TenderJobs, AnAnswerComingWhileTheCashierIsAskedIsTakenAsALateApproval)
{
    if (IsSkipped())
        return;
    giTicStarted = 1;  // no IC program: the test answers for it
    giVanBusyWaitMs = 300;
    abandonMailboxJob();
    cardSlot(5000);
    ModalScript script;
    script.onNextDialog([&](QDialog& d) {
        auto& card = static_cast<TCardFrm&>(d);
        script.onNextDialog([&script](QDialog& q) {
            EXPECT_EQ(gsYesNoText, VanBusyQuestion());
            EXPECT_TRUE(platform::SaveSettingValues(KibPanme, KibPosSet,
                                                    {{QStringLiteral("giSetVanCardCmitNo"), QStringLiteral("IC10000")},
                                                     {QStringLiteral("giSetVanCardMsg1"), QStringLiteral("0000")},
                                                     {QStringLiteral("giVanCardDanFlg"), QStringLiteral("1")}}));
            static_cast<TYesNoFrm&>(q).KibEnterBtn->click();
        });
        card.KibEnterBtn->click();
        card.KibEnterBtn->click();  // the cashier asks again: his own request is written
        // Its own job now waits; left.
        script.onNextDialog([](QDialog& q) { static_cast<TYesNoFrm&>(q).KibEnterBtn->click(); });
        d.close();
    });
    EXPECT_FALSE(CashCardExecute(0));
    EXPECT_EQ(vanLogRows(QStringLiteral("늦은승인")), 1);
    EXPECT_TRUE(vanLogDetail(QStringLiteral("늦은승인")).contains(QStringLiteral("승인번호:IC10000")));
    EXPECT_TRUE(
        vanLogDetail(QStringLiteral("늦은승인")).contains(QStringLiteral("결정:결제할 금액보다 커서 받지 않음")));
    EXPECT_EQ(vanLogRows(QStringLiteral("승인대기해제")), 0);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.messages().front().text.contains(QStringLiteral("IC10000")));
    EXPECT_TRUE(script.messages().front().text.contains(QStringLiteral("보다 커서 받지 않았습니다")));
    EXPECT_EQ(PeekVanAnswer(VanJob::Card).amount, Currency(5000));  // its own request was written
    EXPECT_EQ(ReadVanJobFlag(VanJob::Card), 0);
    EXPECT_EQ(records(QStringLiteral("VjbHab = ?"), {db::toDb(Currency(5000))}), 1);
    EXPECT_EQ(records(), 1);
}

// An approval of another amount than the one sent is the cashier's to take or to have cancelled
// at the terminal; either way journalled, never taken or dropped silently.
TEST_P(TenderJobs, AnApprovalOfAnotherAmountIsTheCashiersDecision)
{
    if (IsSkipped())
        return;
    giTicStarted = 1;
    const struct {
        const char* amount;
        bool take;
        int slot;  // the card slot's amount afterwards; 0: not approved
    } cases[] = {{"9000", true, 9000}, {"9000", false, 0}, {"empty", true, 10000}};
    int rows = 0;
    for (const auto& k : cases) {
        const std::string at = std::string(k.amount) + (k.take ? " taken" : " cancelled");
        IcProgram ic({QStringLiteral("approve"), QStringLiteral("amount"), QString::fromLatin1(k.amount)});
        ASSERT_TRUE(ic.ready());
        WriteVanJobFlag(VanJob::Card, -1);
        cardSlot(10000);
        ModalScript script;
        QString question;
        script.onNextDialog([&](QDialog& d) {
            script.onNextDialog([&](QDialog& q) {
                auto& yesNo = static_cast<TYesNoFrm&>(q);
                question = gsYesNoText;
                (k.take ? yesNo.KibEnterBtn : yesNo.KibExitBtn)->click();
            });
            static_cast<TCardFrm&>(d).KibEnterBtn->click();
            platform::ui::waitUntil([&] { return !question.isEmpty(); }, testsupport::kEventWaitMs);
            if (d.isVisible())
                press(Qt::Key_Escape);  // not taken: the window is left
        });
        EXPECT_EQ(CashCardExecute(0), k.take) << at;
        EXPECT_TRUE(question.contains(QStringLiteral("요청 10,000원"))) << at << question.toStdString();
        EXPECT_EQ(gcCashCard1, Currency(k.slot == 0 ? 10000 : k.slot)) << at;
        EXPECT_EQ(PanChitCsBuf.GcPctCard1, Currency(k.slot)) << at;
        EXPECT_EQ(records(), 0) << at;
        if (!k.take) {
            ASSERT_EQ(script.messages().size(), 1u) << at;
            EXPECT_TRUE(script.messages().front().text.contains(QStringLiteral("단말기에서 취소하세요"))) << at;
        }
        ++rows;
        EXPECT_EQ(vanLogRows(QStringLiteral("금액다른승인")), rows) << at;
    }
    const QStringList details = vanLogDetails(QStringLiteral("금액다른승인"));
    ASSERT_EQ(details.size(), 3);
    EXPECT_TRUE(details.at(0).contains(QStringLiteral("요청:10000 승인:9000"))) << details.at(0).toStdString();
    EXPECT_TRUE(details.at(0).contains(QStringLiteral("결정:이 판매로 받음")));
    EXPECT_TRUE(details.at(1).contains(QStringLiteral("결정:단말기에서 취소")));
}

// An approval larger than what is left to pay (the terminal approving more than asked, or a late
// approval of the sale after the cash part grew) is not the slot's: its excess would be handed out
// as cash change against a card charge. It is never offered for the slot: no question, the cashier
// is told at once to cancel it at the terminal, it is journalled as not taken, the slot stays
// unapproved and no change appears.
TEST_P(TenderJobs, AnApprovalLargerThanWhatIsLeftToPayIsNotTheSlots)
{
    if (IsSkipped())
        return;
    giTicStarted = 1;
    const struct {
        const char* what;
        bool late;  // a job of 10,000 left, its approval taken for a slot of 6,000
        int asked;
        const char* text;  // what the cashier reads
    } cases[] = {
        {"the terminal approves 15,000 for 10,000", false, 10000,
         "* 승인번호 IC10000 (15,000원)은 결제할 금액(10,000원)보다 커서 받지 않았습니다 : 단말기에서 취소하세요 !"},
        {"a late approval of 10,000 taken for 6,000", true, 6000,
         "* 승인번호 IC10000 (10,000원)은 결제할 금액(6,000원)보다 커서 받지 않았습니다 : 단말기에서 취소하세요 !"},
    };
    int rows = 0;
    for (const auto& k : cases) {
        const std::string at = k.what;
        IcProgram ic(k.late
                         ? QStringList{QStringLiteral("late"), QStringLiteral("1500")}
                         : QStringList{QStringLiteral("approve"), QStringLiteral("amount"), QStringLiteral("15000")});
        ASSERT_TRUE(ic.ready());
        WriteVanJobFlag(VanJob::Card, -1);
        if (k.late) {
            abandonMailboxJob();
            ASSERT_TRUE(
                platform::ui::waitUntil([] { return ReadVanJobFlag(VanJob::Card) == 1; }, testsupport::kEventWaitMs));
        }
        cardSlot(k.asked);
        told_.clear();
        ModalScript script;
        QString asked;
        bool closed = false;
        script.onNextDialog([&](QDialog& d) {
            // A question would be taken, whatever it asked (the late approval, another amount).
            script.onNextDialog([&](QDialog& q) {
                asked = gsYesNoText;
                static_cast<TYesNoFrm&>(q).KibEnterBtn->click();
            });
            static_cast<TCardFrm&>(d).KibEnterBtn->click();
            platform::ui::waitUntil([&] { return !script.messages().empty() || !d.isVisible(); },
                                    testsupport::kEventWaitMs);
            press(Qt::Key_Escape);
            closed = platform::ui::waitUntil([&] { return !d.isVisible(); }, testsupport::kEventWaitMs);
        });
        EXPECT_FALSE(CashCardExecute(0)) << at;
        EXPECT_TRUE(closed) << at;
        EXPECT_EQ(asked, QString()) << at;
        EXPECT_TRUE(told_.isEmpty()) << at << told_.join(u'|').toStdString();
        ASSERT_EQ(script.messages().size(), 1u) << at;
        EXPECT_EQ(script.messages().front().text, QString::fromUtf8(k.text)) << at;
        EXPECT_EQ(gCash.giCashCard1Ok, 0) << at;
        EXPECT_EQ(gcCashCard1, Currency(k.asked)) << at;
        EXPECT_FALSE(gCash.gcCashCGum > Currency()) << at;  // no change against the card
        EXPECT_EQ(PanChitCsBuf.GcPctCard1, Currency()) << at;
        EXPECT_TRUE(seen_.pendings.empty()) << at;
        EXPECT_EQ(records(), 0) << at;
        EXPECT_EQ(ic.lines().filter(QStringLiteral("job ")).size(), 1) << at;
        EXPECT_EQ(vanLogRows(LargerApprovalTitle), ++rows) << at;
    }
    // Journalled as not taken, by its kind too.
    EXPECT_TRUE(
        vanLogDetail(QStringLiteral("금액다른승인")).contains(QStringLiteral("결정:결제할 금액보다 커서 받지 않음")));
    EXPECT_TRUE(
        vanLogDetail(QStringLiteral("늦은승인")).contains(QStringLiteral("결정:결제할 금액보다 커서 받지 않음")));
    for (const QString& title : {QStringLiteral("금액다른승인"), QStringLiteral("늦은승인")})
        EXPECT_FALSE(vanLogDetails(title).join(u'|').contains(QStringLiteral("이 판매로 받음"))) << title.toStdString();
    const QStringList details = vanLogDetails(LargerApprovalTitle);
    ASSERT_EQ(details.size(), 2);
    EXPECT_TRUE(details.at(0).contains(QStringLiteral("카드1 요청:10000 승인:15000 결제할금액:10000 승인번호:IC10000")))
        << details.at(0).toStdString();
    EXPECT_TRUE(details.at(1).contains(QStringLiteral("카드1 요청:6000 승인:10000 결제할금액:6000")))
        << details.at(1).toStdString();
}

// A mailbox that never held a job (its flag never written) is idle: the first card is sent at
// once, without waiting for an earlier request, asking whether the terminal is idle or
// journalling a job given up. A flag that is there but no number may still be a job pending.
TEST_P(TenderJobs, AMailboxThatNeverHeldAJobIsIdle)
{
    if (IsSkipped())
        return;
    giTicStarted = 1;
    giVanBusyWaitMs = 300;
    IcProgram ic({QStringLiteral("approve")});
    ASSERT_TRUE(ic.ready());
    ASSERT_TRUE(platform::SaveSettingValue(KibPanme, KibPosSet, VanJobFlagName(VanJob::Card), {}));
    EXPECT_EQ(ReadVanJobFlag(VanJob::Card), -1);
    cardSlot(12000);
    ModalScript script;
    QStringList asked;
    script.onNextDialog([&](QDialog& d) {
        script.onNextDialog([&](QDialog& q) {
            asked << gsYesNoText;
            static_cast<TYesNoFrm&>(q).KibEnterBtn->click();
        });
        static_cast<TCardFrm&>(d).KibEnterBtn->click();
        if (!platform::ui::waitUntil([&] { return !d.isVisible(); }, testsupport::kEventWaitMs))
            press(Qt::Key_Escape);
    });
    EXPECT_TRUE(CashCardExecute(0));
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
    EXPECT_EQ(vanLogRows(QStringLiteral("승인대기해제")), 0);
    EXPECT_EQ(PanChitCsBuf.GsPctCmitNo1, QStringLiteral("IC12000"));
    EXPECT_EQ(ic.lines().filter(QStringLiteral("job ")), QStringList{QStringLiteral("job 12000")});
    ASSERT_TRUE(platform::SaveSettingValue(KibPanme, KibPosSet, VanJobFlagName(VanJob::Money), QStringLiteral("x")));
    EXPECT_EQ(ReadVanJobFlag(VanJob::Money), 0);
}

// A cash receipt left while the IC program works is approved late, for its own amount, while the
// sale's cash part is now another. Whether it came before the window opened or while it is open,
// it is offered before any request is sent, the question naming both amounts; taken, the receipt
// keeps the amount approved (the one the answer names, else the one its job sent), as the tax
// service holds it, in the counter's slip and on the main database.
TEST_P(TenderJobs, ALateCashReceiptKeepsTheAmountItWasApprovedFor)
{
    if (IsSkipped())
        return;
    giTicStarted = 1;  // no IC program: the test answers for it
    const struct {
        const char* what;
        bool before;         // the answer came before the window opened
        const char* amount;  // the amount the answer names
        int kept;
    } cases[] = {{"before the window opened", true, "3006", 3006},
                 {"while the window is open", false, "3006", 3006},
                 {"for another amount", false, "2500", 2500}};
    int n = 0;
    for (const auto& k : cases) {
        const std::string at = k.what;
        const QString cmitNo = QStringLiteral("ICL%1").arg(++n);
        salewrite::buildSale(QStringLiteral("1010%1").arg(n, 2, 10, QChar(u'0')), 3);  // 3,006 won
        CashOpen();
        gPaymentHooks.showMoneyFrm = [] { ShowMoneyFrm(nullptr); };
        // The receipt of the whole sale is sent, and its window left while it waits.
        gCash.gcCashMnyHab = Currency(3006);
        {
            ModalScript script;
            script.onNextDialog([&](QDialog& d) {
                type(QStringLiteral("01012345678"));
                press(Qt::Key_Return);
                script.onNextDialog([](QDialog& q) { static_cast<TYesNoFrm&>(q).KibEnterBtn->click(); });
                d.close();
            });
            EXPECT_FALSE(CashMoneyExecute()) << at;
        }
        ASSERT_EQ(ReadVanJobFlag(VanJob::Money), 0) << at;
        const std::vector<platform::SettingEntry> values{
            {QStringLiteral("giSetVanMoneyCmitNo"), cmitNo},
            {QStringLiteral("giSetVanMoneyCmitDate"), salewrite::kToday},
            {QStringLiteral("giSetVanMoneyMsg1"), QStringLiteral("0000")},
            {QStringLiteral("giSetVanMoneyHab"), QString::fromLatin1(k.amount)}};
        const auto approve = [&] {
            EXPECT_TRUE(platform::SaveSettingValues(KibPanme, KibPosSet, values));
            EXPECT_TRUE(WriteVanJobFlag(VanJob::Money, 1));
        };
        if (k.before)
            approve();
        // The cash part is now 2,006 won.
        gCash.gcCashMnyHab = Currency(2006);
        ModalScript script;
        QString asked;
        bool closed = false;
        script.onNextDialog([&](QDialog& d) {
            script.onNextDialog([&](QDialog& q) {
                asked = gsYesNoText;
                static_cast<TYesNoFrm&>(q).KibEnterBtn->click();
            });
            if (!k.before)
                approve();
            closed = platform::ui::waitUntil([&] { return !d.isVisible(); }, testsupport::kEventWaitMs);
            if (!closed)
                press(Qt::Key_Escape);
        });
        EXPECT_TRUE(CashMoneyExecute()) << at;
        EXPECT_TRUE(closed) << at;
        EXPECT_TRUE(asked.contains(cmitNo)) << at << asked.toStdString();
        EXPECT_TRUE(asked.contains(CurToMoneyStr(0, Currency(k.kept)) + u'원')) << at << asked.toStdString();
        EXPECT_TRUE(asked.contains(QStringLiteral("이번 요청은 2,006원"))) << at << asked.toStdString();
        EXPECT_EQ(PanMoneyCsBuf.GcPmoMoney, Currency(k.kept)) << at;
        EXPECT_EQ(PanMoneyCsBuf.GsPmoCmitNo, cmitNo) << at;
        EXPECT_EQ(records(), 0) << at;
        EXPECT_EQ(ReadVanJobFlag(VanJob::Money), -1) << at;

        TPanChitCs& h = PanChitCsBuf;
        h.GcPctMoney = h.GcPctRGum = h.GcPctHab;
        ASSERT_EQ(WritePanSale(), 1) << at;
        EXPECT_EQ(db::fieldMoney(goPosConn.scalar(QStringLiteral("SELECT PmoMoney FROM PanMoneyCs WHERE PmoCmitNo = ?"),
                                                  {cmitNo})),
                  Currency(k.kept))
            << at;
        EXPECT_EQ(db::fieldMoney(
                      goMainConn.scalar(QStringLiteral("SELECT PmoHab FROM PanMoney WHERE PmoCmitNo = ?"), {cmitNo})),
                  Currency(k.kept))
            << at;
    }
    EXPECT_EQ(vanLogRows(QStringLiteral("늦은승인")), 3);
    EXPECT_TRUE(vanLogDetails(QStringLiteral("늦은승인"))
                    .join(u'\n')
                    .contains(QStringLiteral("요청:3006 결정:이 판매로 받음")));
}

KORVANE_INSTANTIATE_ENGINES(TenderJobs);

}  // namespace
