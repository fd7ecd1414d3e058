// The customer-number window with the simulated signature pad, driven by keys.

#include "payment/frmVanSign.h"

#include "payment/VanPeer.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Modal.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using platform::ui::ModalScript;
using vantest::VanPeer;

using namespace Qt::StringLiterals;

namespace {

// Runs the window against a simulated pad on a local port. The result globals start at 7 and
// "old", which no test expects back, so every checked result must have been written by the window.
class VanSign : public vantest::VanTest {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the values set here are not overwritten
        // by it.
        VanTest::SetUp();
        giSetVan = 10;
        giVanSignRet = 7;
        giSetVanSignNo = QStringLiteral("old");
    }
    void TearDown() override
    {
        setPadPort(0);
        giSetVan = 0;
        VanTest::TearDown();
    }
    // One window for the whole test. Tests that loop show the same object again, so a second
    // showing has to start afresh.
    TVanSignFrm form_;
};

TEST_F(VanSign, TheNumberKeyedOnThePadIsReturned)
{
    // The blanks around the number are intended: the result is expected without them.
    VanPeer pad({QStringLiteral("pad"), QStringLiteral("approve"), QStringLiteral(" 01012345678 ")});
    setPadPort(pad.port());
    ModalScript script;
    // The script presses nothing and only waits for the dialog to disappear. The window must close
    // by itself as soon as the number arrives.
    script.onNextDialog(
        [](QDialog& d) { platform::ui::waitUntil([&d] { return !d.isVisible(); }, testsupport::kEventWaitMs); });
    platform::ui::showModal(form_);
    EXPECT_EQ(giVanSignRet, 1);
    EXPECT_EQ(giSetVanSignNo, u"01012345678"_s);
    // Zero means that the script did not have to force the dialog shut.
    EXPECT_EQ(script.dialogsClosedByScript(), 0);
    // The first request sets the line speed, and only the second asks for the customer's number.
    EXPECT_EQ(pad.request(0).value(u"baud"_s).toInt(), 57600);
    EXPECT_EQ(pad.request(1).value(u"op"_s).toString(), u"getCustInfo"_s);
}

TEST_F(VanSign, CancelLeavesNoNumber)
{
    // The pad waits for the customer; u"취소"_s by Esc, or by Enter on the button, closes.
    VanPeer pad({QStringLiteral("pad"), QStringLiteral("silent")});
    setPadPort(pad.port());
    // Escape goes to the dialog, whereas Space presses the button that has the focus. Both have to
    // end as a cancel, with result 0 and an empty number.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Space}) {
        ModalScript script;
        script.keysForNextDialog({key});
        platform::ui::showModal(form_);
        EXPECT_EQ(giVanSignRet, 0);
        EXPECT_EQ(giSetVanSignNo, u""_s);
        EXPECT_EQ(script.dialogsClosedByScript(), 0);
    }
}

TEST_F(VanSign, NothingIsAskedWithoutANetworkOrWithThePadOff)
{
    // This pad would answer at once with 1234, so any question put to it would show up in the
    // results.
    VanPeer pad({QStringLiteral("pad"), QStringLiteral("approve"), QStringLiteral("1234")});
    setPadPort(pad.port());
    // Each row blocks the job in one way only: network 3 with the pad on, then network 10 with the
    // pad off.
    for (const auto& [van, padOff] : {std::pair{3, 0}, std::pair{10, 1}}) {
        giSetVan = van;
        SelectSignOnOff = padOff;
        ModalScript script;
        // With no job running nothing closes the window, so the script has to cancel it.
        script.keysForNextDialog({Qt::Key_Escape});
        platform::ui::showModal(form_);
        EXPECT_EQ(giVanSignRet, 0);
        EXPECT_EQ(form_.MsgLbl->text(), u"고객 정보 입력 대기"_s);
    }
    // Nothing at all was sent, not even the request that sets the line speed.
    EXPECT_TRUE(pad.requests().isEmpty());
}

TEST_F(VanSign, APadErrorIsShownAndTheWindowWaitsForCancel)
{
    VanPeer pad({QStringLiteral("pad"), QStringLiteral("error")});
    setPadPort(pad.port());
    ModalScript script;
    QString shown;
    // The window stays open after an error. The script waits for the message, copies it while the
    // window is still up and only then cancels.
    script.onNextDialog([&shown](QDialog& d) {
        auto* label = d.findChild<QLabel*>(QStringLiteral("MsgLbl"));
        // Error messages start with an asterisk, so this waits until the waiting text has been
        // replaced.
        platform::ui::waitUntil([label] { return label->text().startsWith(u'*'); }, testsupport::kEventWaitMs);
        shown = label->text();
        platform::ui::pressKey(Qt::Key_Escape);
    });
    platform::ui::showModal(form_);
    EXPECT_EQ(shown, u"* 사인패드 오류 발생 [3] !"_s);
    EXPECT_EQ(giVanSignRet, 0);
}

}  // namespace
