// The NiCE approval windows on the offscreen platform, against a scripted agent library: each
// runs its job by itself on showing, cannot be cancelled meanwhile and closes when done.

#include "payment/frmVanNice.h"

#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "payment/untCoinOut.h"
#include "payment/untNice.h"
#include "payment/untVanCommons.h"
#include "platform/SystemTestSupport.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Modal.h"
#include "sale/untPanme.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the agent behind both entry points. Card, cash, cheque and pad calls all end in
// answer(), so one list holds them in the order they were made, and a test sets one reply
// whichever call the window uses.
class ScriptedNice : public INiceLibrary {
public:
    QStringList requests;
    QString reply;
    std::function<void()> during;  // runs while the agent "works"

    int authReq(const QByteArray& request, QByteArray& buffer) override { return answer(request, buffer); }
    int ability(const QByteArray& request, QByteArray& buffer) override { return answer(request, buffer); }

private:
    // Each call returns 1, so any refusal a test wants has to come from the reply text.
    int answer(const QByteArray& request, QByteArray& buffer)
    {
        // Recorded before the hook runs, so the hook can already see the request that triggered
        // it.
        requests << NiceReplyToText(request);
        // Calling an empty std::function throws, and most tests here set no hook.
        if (during)
            during();
        // Encoded after the hook, so a hook that changes the reply still affects the call in
        // progress.
        buffer = StrToAnsiFixed(reply);
        return 1;
    }
};

// An accepted reply on the given body layout. Only the first print message varies. The first 12
// characters of the RepMsg field are what the windows return as the approval number, here
// 300123456789.
QString approval(const QStringList& body, const QString& printMsg1)
{
    return NiceReplyText(body, {{u"SiteID_010"_s, u"DAN0000001"_s},
                                {u"PackType_001"_s, u"S"_s},
                                {u"RepCode_004"_s, u"0000"_s},
                                {u"RepMsg_036"_s, u"300123456789261212      942012******"_s},
                                {u"PrintMsg1_028"_s, printMsg1}});
}

// The windows take their input from globals and leave their results there, so SetUp puts each one
// these tests depend on into a known state. A test then sets only what it is about.
class frmVanNice : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto library = std::make_unique<ScriptedNice>();
        // The raw pointer is taken before ownership moves away. It may be used only until
        // SetNiceLibrary is called again.
        lib = library.get();
        SetNiceLibrary(std::move(library));
        // 9 is the network on which these windows run their job. With 3 or 4 they return 0 without
        // calling the library.
        giSetVan = 9;
        gsSetDanId = u"DAN0000001"_s;
        ClearVanCardBlock();
        // The cash-receipt block as a fresh program has it (earlier tests of the run leave theirs).
        giSetVanMoneyExecute = 0;
        giSetVanMoneyNo.clear();
        giSetVanMoneyHab = giSetVanMoneyGum = giSetVanMoneyBuga = gcVanMoneyNTax = gcVanMoneyZTax = Currency();
        giSetVanMoneySaupChk = giSetVanMoneyCancelChk = 0;
        giSetVanMoneyOrgCmitNo.clear();
        giSetVanMoneyOrgCmitDate.clear();
        giSetVanCardExecute = 0;
        giSetVanKaKaoZero = 0;
        giSetVanCardTaxSelt = 0;
        SelectSignOnOff = 0;
    }
    void TearDown() override
    {
        SetNiceLibrary(nullptr);
        giSetVan = 0;
        giSetVanCardTaxSelt = 0;
        // The windows are deleted here, while the parent they were shown on still exists: it is a
        // fixture member and goes only after TearDown. Deleting a null pointer does nothing, so a
        // window that was never opened needs no check.
        delete VanCardNiceFrm;
        delete VanMoneyNiceFrm;
        delete VanSupyoNiceFrm;
        delete VanSignNiceFrm;
    }
    ScriptedNice* lib = nullptr;
    QWidget parent;
};

TEST_F(frmVanNice, CardWindowRunsTheJobUninterruptedAndCutsTheMessages)
{
    // Fourteen syllables of two columns each. The cut at 20 columns leaves the first ten.
    lib->reply = approval(CreditAuthResBody(), u"가나다라마바사아자차카타파하"_s);  // 28 columns
    // One won above the amount that needs no signature. A total of 50,001 divided by 11 is
    // 4,545.5, which is sent as 4546.
    giSetVanCardHab = Currency(50001);
    // Deliberately different from the 4546 in the request, so the test can tell that the sent tax
    // was worked out from the total and that the block's own value was put back.
    giSetVanCardBuga = Currency(77);
    giSetVanCardTaxSelt = 1;
    // Both start at the opposite of what is expected, so the checks fail if the hook never runs.
    bool cancelShown = true, signShown = false;
    // Runs inside the library call, which is the only moment when the window is visible and its
    // job unfinished. It captures locals by reference, so it must not outlive this test's calls.
    lib->during = [&] {
        cancelShown = VanCardNiceFrm->KibExitBtn->isVisible();
        signShown = VanCardNiceFrm->MtSignLbl->isVisible();
        VanCardNiceFrm->close();  // refused while the job runs
        platform::ui::pressKey(Qt::Key_Escape, VanCardNiceFrm);
    };
    // Returns 1 although the hook tried both to close the window and to press Escape, so neither
    // ended the job.
    EXPECT_EQ(ShowVanCardNiceFrm(&parent), 1);
    EXPECT_FALSE(cancelShown);
    EXPECT_TRUE(signShown);
    // Stops the test here if nothing was sent, because first() on an empty list is invalid.
    ASSERT_EQ(lib->requests.size(), 1);
    const QString request = lib->requests.first();
    EXPECT_EQ(request.right(2), u"Y\r"_s);                   // a signature is asked for
    EXPECT_EQ(StrMidH(request, 151, 9), u"000004546"_s);     // the full VAT of 50,001
    EXPECT_EQ(giSetVanCardBuga, Currency(77));               // and the block's own back
    EXPECT_EQ(giSetVanCardMsg1, u"가나다라마바사아자차"_s);  // 20 columns
    EXPECT_EQ(giSetVanCardCmitNo, u"300123456789"_s);
    // Both flags belong to the running window and must be down again once it has closed.
    EXPECT_EQ(giDspSignPlz, 0);
    EXPECT_EQ(giVanCardNiceDone, 0);

    // 50,000 won needs no signature.
    lib->during = [&] { signShown = VanCardNiceFrm->MtSignLbl->isVisible(); };
    // Exactly at the limit, so together with 50,001 this fixes the boundary. signShown is still
    // true from the first call, so the false below also proves that the new hook ran.
    giSetVanCardHab = Currency(50000);
    EXPECT_EQ(ShowVanCardNiceFrm(&parent), 1);
    EXPECT_FALSE(signShown);
    EXPECT_EQ(lib->requests.last().right(2), u"N\r"_s);
}

TEST_F(frmVanNice, OtherNetworksRunNoJob)
{
    giSetVan = 4;
    // A valid amount, so the 0 returned by the card window is due to the network alone.
    giSetVanCardHab = Currency(1000);
    EXPECT_EQ(ShowVanCardNiceFrm(&parent), 0);
    EXPECT_EQ(ShowVanMoneyNiceFrm(&parent), 0);
    EXPECT_EQ(ShowVanSupyoNiceFrm(&parent), 0);
    EXPECT_TRUE(lib->requests.isEmpty());
}

TEST_F(frmVanNice, CashReceiptCutsAndChequeKeepsItsMessages)
{
    lib->reply = approval(CashAuthResBody(), u"현금영수증 정상승인 되었습니다"_s);
    giSetVanMoneyHab = Currency(10000);
    giSetVanMoneyNo.clear();
    EXPECT_EQ(ShowVanMoneyNiceFrm(&parent), 1);
    // The message is 30 columns wide. The cut falls after the second space: 10 + 1 + 8 + 1 = 20.
    EXPECT_EQ(StrLenH(giSetVanMoneyMsg1), 20);

    // As long as the cash-receipt message above, so the different result comes from the cheque
    // window and not from the text.
    const QString longMessage = u"정상 수표입니다 확인되었습니다"_s;  // 30 columns
    lib->reply =
        NiceReplyText(CheckAuthResBody(),
                      {{u"PackType_001"_s, u"S"_s}, {u"RepCode_004"_s, u"0000"_s}, {u"RepMsg_036"_s, longMessage}});
    giSetVanSupyoGbn = 1;
    giSetVanSupyoKwn = 2;
    giSetVanSupyoNo = u"12345678901234"_s;
    EXPECT_EQ(ShowVanSupyoNiceFrm(&parent), 1);
    EXPECT_EQ(giSetVanSupyoMsg1, longMessage);
}

TEST_F(frmVanNice, CustomerNumberFromThePad)
{
    // The four digits after PC give the length of the number: 0011 takes all eleven digits, while
    // 0004 takes only 1234 out of 123456789. The last two rows carry a good reply but must make no
    // call, one because the pad is switched off and the other because of the network.
    const struct {
        int van, padOff;
        const char16_t* reply;
        int ret;
        const char16_t* number;
        int calls;
    } cases[] = {{9, 0,
                  u"PC0011"
                  u"01012345678",
                  1, u"01012345678", 1},
                 {9, 0,
                  u"PC0004"
                  u"123456789",
                  1, u"1234", 1},
                 {9, 1,
                  u"PC0011"
                  u"01012345678",
                  0, u"", 0},
                 {3, 0,
                  u"PC0011"
                  u"01012345678",
                  0, u"", 0}};
    for (const auto& k : cases) {
        // Cleared for each row, since the expected number of calls is counted per row.
        lib->requests.clear();
        giSetVan = k.van;
        SelectSignOnOff = k.padOff;
        lib->reply = QString::fromUtf16(k.reply);
        // A leftover value, so an empty result shows that the window clears the number even when
        // it does not ask the pad.
        giSetVanSignNo = u"old"_s;
        EXPECT_EQ(ShowVanSignNiceFrm(&parent), k.ret) << k.van << k.padOff;
        EXPECT_EQ(giSetVanSignNo, QString::fromUtf16(k.number));
        EXPECT_EQ(lib->requests.size(), k.calls);
    }
}

// "취소" while the pad waits for the customer ends the wait at once; the number the customer
// keys afterwards is not taken (against the simulated agent, whose pad answers late).
TEST_F(frmVanNice, CancelEndsTheWaitForThePadAndALaterNumberIsNotTaken)
{
    // The agent holds each answer back for 1,500 ms. The times used below are chosen around that
    // delay.
    platformtest::AgentPeer agent(u"nice_agent"_s, {u"delay"_s, u"1500"_s});
    ASSERT_TRUE(agent.ready());
    // The agent's port differs from run to run, so it goes into the settings, where the library
    // looks for it.
    SaveSetting(KibPanme, u"Agents"_s, u"NICE"_s, QString::number(agent.port()));
    // Waits for the device while still processing events. Without that, neither the timer nor the
    // click on the cancel button could get through during the wait.
    payment::waitForDevice = [](const std::function<bool()>& done, int timeoutMs) {
        return platform::ui::waitUntil(done, timeoutMs);
    };
    // From here on lib must not be used, as the scripted library has been given up.
    SetNiceLibrary(nullptr);  // the agent's own library, waiting with the windows painting
    // The cashier gives up a moment after the window asked the pad.
    bool waitedForThePad = false;
    // Started before the window opens, because ShowVanSignNiceFrm returns only when the window has
    // closed. The timer therefore fires during the wait for the pad.
    QTimer::singleShot(300, &parent, [&waitedForThePad] {
        // If the window is not up, nothing is clicked and the flag stays false, so the test
        // reports a failure instead of using a null pointer.
        waitedForThePad = VanSignNiceFrm != nullptr && VanSignNiceFrm->isVisible();
        if (waitedForThePad)
            VanSignNiceFrm->KibExitBtn->click();
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ShowVanSignNiceFrm(&parent), 0);
    // Lies between the click at 300 ms and the answer at 1,500 ms, so the call can only have ended
    // through the cancel.
    EXPECT_LT(clock.elapsed(), 1200);
    EXPECT_TRUE(waitedForThePad);
    EXPECT_EQ(giSetVanSignNo, QString());
    // The condition is never true, so this simply lets events run for 1,600 ms. Added to the 300
    // ms before the click, that goes past the 1,500 ms at which the late answer arrives.
    platform::ui::waitUntil([] { return false; }, 1600);  // the pad answers now: to nobody
    EXPECT_EQ(giVanSignRet, 0);
    EXPECT_EQ(giSetVanSignNo, QString());
    // Left alone, the window takes the number.
    EXPECT_EQ(ShowVanSignNiceFrm(&parent), 1);
    EXPECT_EQ(giSetVanSignNo, u"01012345678"_s);
    // Two identical requests, one per window: the cancelled wait had reached the pad as well, and
    // cancelling sent nothing more.
    EXPECT_EQ(agent.lines(),
              (QStringList{u"ability PC000000000핸폰번호입력요청"_s, u"ability PC000000000핸폰번호입력요청"_s}));
    // The hook is global, so it is taken out again before other tests run.
    payment::waitForDevice = nullptr;
}

}  // namespace
