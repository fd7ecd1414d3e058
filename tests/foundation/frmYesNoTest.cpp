// The question window "선택하기": through the scripted point and through real key presses.

#include "foundation/frmYesNo.h"

#include "platform/ui/Modal.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using platform::ui::ModalScript;
using platform::ui::showModal;

namespace {

// Every test gets a form of its own, but the question text and the answer are globals that outlive
// it, so SetUp sets them anew.
class YesNo : public ::testing::Test {
protected:
    void SetUp() override
    {
        YesNoFrm = &form;
        gsYesNoText = QStringLiteral("* 마감정산을 할까요 ?");
        // Neither 0 nor 1, so a test that reads 0 while the window is open proves that opening it
        // resets the answer.
        giYesNoAnswer = 7;  // whatever a previous question left
    }
    // The form ends with the fixture; the global pointer must not outlast it.
    void TearDown() override { YesNoFrm = nullptr; }

    // What the callers do: set the text, show the window modally, read the answer.
    int ask(const QString& question)
    {
        gsYesNoText = question;
        showModal(*YesNoFrm);
        return giYesNoAnswer;
    }

    // The state of the window when the script's turn comes.
    struct Opened {
        // No question here answers -1, so if the script step never runs, the later check for 0
        // fails.
        int answer = -1;
        QString title;
        QWidget* focus = nullptr;
    };
    // Only meaningful from inside a script step, while showModal still holds the window open and
    // the focus is in it.
    Opened look() { return {giYesNoAnswer, form.KibTitleLbl->text(), QApplication::focusWidget()}; }

    TYesNoFrm form;
};

}  // namespace

TEST_F(YesNo, WindowAsDesigned)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("선택하기"));
    EXPECT_EQ(form.KibEnterBtn->text(), QStringLiteral("확인"));
    EXPECT_EQ(form.KibExitBtn->text(), QStringLiteral("취소"));
    EXPECT_TRUE(form.KibTitleLbl->alignment().testFlag(Qt::AlignHCenter));
    EXPECT_TRUE(form.KibTitleLbl->font().bold());
}

TEST_F(YesNo, ScriptedClicksAndAnUnansweredWindow)
{
    ModalScript script;
    Opened opened;
    // The step runs inside ask(), while showModal waits. It must look before it clicks, since the
    // click changes the answer.
    script.onNextDialog([&](QDialog&) {
        opened = look();
        form.KibEnterBtn->click();
    });
    EXPECT_EQ(ask(QStringLiteral("* 삭제할까요 ?")), 1);
    EXPECT_EQ(opened.answer, 0);
    EXPECT_EQ(opened.title, QStringLiteral("* 삭제할까요 ?"));
    EXPECT_EQ(opened.focus, form.KibEnterBtn);

    script.onNextDialog([&](QDialog&) { form.KibExitBtn->click(); });
    EXPECT_EQ(ask(QStringLiteral("* 취소할까요 ?")), 0);

    // Closed in any other way: the answer stays 0.
    EXPECT_EQ(ask(QStringLiteral("* 또 ?")), 0);
    // Two questions had a step that clicked a button; the third had none, so the script closed
    // that window itself and counts one.
    EXPECT_EQ(script.dialogsClosedByScript(), 1);
    EXPECT_EQ(script.dialogs(),
              (QStringList{QStringLiteral("선택하기"), QStringLiteral("선택하기"), QStringLiteral("선택하기")}));
}

TEST_F(YesNo, RealKeysEscAnswersNoEnterAnswersYes)
{
    struct Case {
        QList<Qt::Key> keys;
        int answer;
    };
    const Case cases[] = {
        {{Qt::Key_Escape}, 0},
        {{Qt::Key_Return}, 1},
        {{Qt::Key_Enter}, 1},
        {{Qt::Key_Tab, Qt::Key_Escape}, 0},  // Esc on "취소"
        {{Qt::Key_Tab, Qt::Key_Return}, 0},  // Enter on "취소" clicks it
        {{Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return}, 1},
    };
    ModalScript script;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        // Starts as true, so a step that never ran fails the check below too.
        bool stayedOpen = true;
        script.onNextDialog([&](QDialog& shown) {
            // The focus is asked for again before each key, because Tab and Backtab move it: Tab,
            // Backtab, Return ends on the yes button and gives 1.
            for (Qt::Key key : c.keys)
                QTest::keyClick(QApplication::focusWidget(), key);
            stayedOpen = shown.isVisible();
        });
        EXPECT_EQ(ask(QStringLiteral("* 저장할까요 ?")), c.answer);
        EXPECT_FALSE(stayedOpen);
    }
    // Zero means that the keys themselves closed all six windows.
    EXPECT_EQ(script.dialogsClosedByScript(), 0);
}

TEST_F(YesNo, TwoOpensInARowEachStartAtZeroWithFocusOnYes)
{
    ModalScript script;
    Opened first, second;
    script.onNextDialog([&](QDialog&) {
        first = look();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // A failed ASSERT_EQ leaves only this lambda, not the test, and skips the click.
        ASSERT_EQ(QApplication::focusWidget(), form.KibExitBtn);
        form.KibEnterBtn->click();  // answer 1, focus left on "취소"
    });
    EXPECT_EQ(ask(QStringLiteral("* 첫째 ?")), 1);
    script.onNextDialog([&](QDialog&) {
        second = look();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(ask(QStringLiteral("* 둘째 ?")), 0);

    EXPECT_EQ(first.answer, 0);
    EXPECT_EQ(first.focus, form.KibEnterBtn);
    EXPECT_EQ(second.answer, 0) << "the previous yes must not carry over";
    EXPECT_EQ(second.focus, form.KibEnterBtn);
    EXPECT_EQ(second.title, QStringLiteral("* 둘째 ?"));
}
