// The questions and notices a cashier answers by keys show where the keys are: each window walked
// by Tab, the focus frame read back from its rendered pixels, one frame and only one.

#include "counter/frmGdsNew.h"
#include "counter/frmGdsRepeate.h"
#include "counter/untEntryFKeys.h"
#include "foundation/frmSetup.h"
#include "foundation/frmYesNo.h"
#include "platform/ui/FocusSink.h"
#include "platform/ui/Modal.h"
#include "support/FocusFrame.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using platform::ui::MessageKind;

namespace {

// Shows a window of the program the way its callers do.
void showProgramWindow(QDialog& window) { platform::ui::showModal(window); }

}  // namespace

TEST(QuestionWindows, EveryButtonAndFieldTheKeysReachIsFramedOnce)
{
    TYesNoFrm yesNo;
    TGdsRepeateFrm repeat;
    TGdsNewFrm notRegistered;
    QWidget logon;
    auto* setsBtn = new QPushButton(u"S"_s, &logon);
    auto* sink = new platform::ui::FocusSink(&logon);
    logon.show();
    // The question "선택하기" asked as its callers ask it.
    const auto ask = [&](const QString& question) -> std::function<void()> {
        return [&yesNo, question] {
            gsYesNoText = question;
            showProgramWindow(yesNo);
        };
    };
    const struct {
        const char* name;
        std::function<void()> open;
        int stops;  // the controls Tab reaches
    } windows[] = {
        {"a notice", [] { platform::ui::messageBox(u"* 작업 오류 발생 !"_s, {}, MessageKind::Error); }, 1},
        {"a message box's question",
         [] { platform::ui::messageBox(u"* 카드사 테이블을 만들까요 ?"_s, {}, MessageKind::Question); }, 2},
        {"선택하기: * 외상전표를 저장할까요 ?", ask(CreditQuestion), 2},
        {"선택하기: * 마감정산을 할까요 ?", ask(u"* 마감정산을 할까요 ?"_s), 2},
        {"+ 상품 중복 합치기 +",
         [&] {
             gsGdsNewCode = u"2 : 8801234567893"_s;
             gsGdsRepeatText1 = u"컵라면"_s;
             showProgramWindow(repeat);
         },
         2},
        {"상품 바코드 미등록",
         [&] {
             gsGdsNewTitle = u"상품 바코드 미등록"_s;
             gsGdsNewCode = u"8801234567893"_s;
             showProgramWindow(notRegistered);
         },
         1},
        {"the setup's access code", [&] { EXPECT_FALSE(OpenSetupFromLogOn(sink, setsBtn)); }, 3},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        setsBtn->setEnabled(true);
        const testsupport::FocusWalk walk = testsupport::walkModalByTab(w.open);
        EXPECT_EQ(walk.reached.size(), w.stops) << walk.reached.join(u' ').toStdString();
        EXPECT_EQ(walk.unframed.join(u' ').toStdString(), "");
        EXPECT_EQ(walk.framedTwice.join(u' ').toStdString(), "");
        EXPECT_EQ(walk.framedAfterLeaving.join(u' ').toStdString(), "");
    }
}
