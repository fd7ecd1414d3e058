// The scripted modal point: message answers, actions and keys inside modal dialogs.

#include "platform/ui/HeldCodes.h"
#include "platform/ui/Modal.h"
#include "support/FocusFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace platform::ui;

TEST(UiModal, MessageBoxesTakeQueuedAnswersThenEscapeAnswersAndAreRecorded)
{
    ModalScript script;
    script.answerNext(Answer::Yes);
    script.answerNext(Answer::Cancel);
    EXPECT_EQ(messageBox(QStringLiteral("* 삭제할까요 ?"), {}, MessageKind::Question), Answer::Yes);
    EXPECT_EQ(messageBox(QStringLiteral("* 계속할까요 ?"), {}, MessageKind::OkCancel), Answer::Cancel);
    // Nothing queued: the box answers as Esc would.
    EXPECT_EQ(messageBox(QStringLiteral("* 또 ?"), {}, MessageKind::Question), Answer::No);
    EXPECT_EQ(messageBox(QStringLiteral("* 오류 !"), QStringLiteral("제목"), MessageKind::Error), Answer::Ok);
    EXPECT_EQ(script.pendingAnswers(), 0);

    ASSERT_EQ(script.messages().size(), 4u);
    EXPECT_EQ(script.messageTexts(), (QStringList{QStringLiteral("* 삭제할까요 ?"), QStringLiteral("* 계속할까요 ?"),
                                                  QStringLiteral("* 또 ?"), QStringLiteral("* 오류 !")}));
    EXPECT_EQ(script.messages()[3].caption, QStringLiteral("제목"));
    EXPECT_EQ(script.messages()[3].kind, MessageKind::Error);
    EXPECT_EQ(script.messages()[2].answer, Answer::No);
    EXPECT_THROW(ModalScript second, std::logic_error);
}

TEST(UiModal, ActionsAndKeysRunInsideTheShownDialog)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("테스트"));
    auto* edit = new QLineEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("확인"), &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    layout->addWidget(ok);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

    ModalScript script;
    bool wasActive = false;
    int nestedResult = -1;
    script.onNextDialog([&](QDialog& shown) {
        wasActive = shown.isVisible() && shown.isActiveWindow() && QApplication::focusWidget() == edit;
        nestedResult = showModal(shown);  // already shown: refused at once
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QTest::keyClick(edit, Qt::Key_Return);  // the default button takes Enter
    });
    EXPECT_EQ(showModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(wasActive);
    EXPECT_EQ(nestedResult, QDialog::Rejected);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_FALSE(dialog.isVisible());

    script.keysForNextDialog({Qt::Key_X, Qt::ShiftModifier | Qt::Key_Y, Qt::Key_Escape, Qt::Key_Z});
    edit->clear();
    EXPECT_EQ(showModal(dialog), QDialog::Rejected);
    EXPECT_EQ(edit->text(), QStringLiteral("xY")) << "keys after the dialog closed are not sent";

    // Unscripted: shown, then closed as by Esc.
    EXPECT_EQ(showModal(dialog), QDialog::Rejected);
    EXPECT_EQ(script.dialogsClosedByScript(), 1);
    EXPECT_EQ(script.dialogs(),
              (QStringList{QStringLiteral("테스트"), QStringLiteral("테스트"), QStringLiteral("테스트")}));
    EXPECT_EQ(script.pendingDialogActions(), 0);
}

TEST(UiModal, MessageBoxInsideADialogAction)
{
    QDialog dialog;
    ModalScript script;
    script.answerNext(Answer::Yes);
    Answer inner = Answer::Ok;
    script.onNextDialog([&](QDialog& shown) {
        inner = messageBox(QStringLiteral("* 저장할까요 ?"), {}, MessageKind::Question, &shown);
        shown.accept();
    });
    EXPECT_EQ(showModal(dialog), QDialog::Accepted);
    EXPECT_EQ(inner, Answer::Yes);
    EXPECT_EQ(script.messageTexts(), QStringList{QStringLiteral("* 저장할까요 ?")});
}

// A notice still open when its matter was settled is closed as OK closes it; a question open beside
// it is never answered for the cashier.
TEST(UiModal, CloseMessageBoxesClosesNoticesAndLeavesQuestions)
{
    int closed = -1;
    bool questionStillOpen = false;
    // The notice opens a question over it; the question's turn of the loop closes the notices.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            closed = closeMessageBoxes();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->buttons().size() == 2) {
                    questionStillOpen = true;
                    box->button(QMessageBox::No)->click();
                }
        });
        EXPECT_EQ(messageBox(QStringLiteral("* 계속할까요 ?"), {}, MessageKind::Question), Answer::No);
    });
    EXPECT_EQ(
        messageBox(QStringLiteral("* 외상판매 기록 확인 중입니다 : 다시 [외상] 하세요 !"), {}, MessageKind::Error),
        Answer::Ok);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(questionStillOpen);
}

// A message box shows which of its buttons has the keys inside the focus frame, read back from its
// pixels, as it opens and after each Tab (the "already running" question among them).
TEST(UiModal, AMessageBoxShowsWhichButtonHasTheKeys)
{
    const testsupport::FocusWalk walk = testsupport::walkModalByTab(
        [] { messageBox(QStringLiteral("* 프로그램이 이미 실행 중입니다, 끝낼까요 ?"), {}, MessageKind::Question); });
    EXPECT_EQ(walk.reached.size(), 2) << walk.reached.join(u' ').toStdString();
    EXPECT_EQ(walk.unframed, QStringList());
    EXPECT_EQ(walk.framedAfterLeaving, QStringList());
    EXPECT_EQ(walk.framedTwice, QStringList());
}

// A code typed into a question over a window whose prompts hold codes (the payment window's
// receipt question) neither answers it nor is lost: the question stays for its own Enter, then the
// code goes to the code window. Over any other modal window the question takes the Enter as before.
TEST(UiModal, ACodeTypedIntoAQuestionOverThePaymentWindowWaitsForTheAnswer)
{
    QWidget screen;
    screen.show();
    QList<std::pair<QString, bool>> taken;
    setCodeWindow(&screen, [&](const QString& text, bool entered) { taken.append({text, entered}); });
    const auto noCodeWindow = qScopeGuard([] { setCodeWindow(nullptr, {}); });
    for (const bool passesCodes : {true, false}) {
        SCOPED_TRACE(passesCodes ? "over the payment window" : "over another modal window");
        taken.clear();
        QDialog payment(&screen);
        payment.setModal(true);
        if (passesCodes)
            holdCodesTypedOver(payment);
        payment.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&payment));
        QDialog question(&payment);
        holdCodesTypedInto(question);
        auto* no = new QPushButton(QStringLiteral("영수증 출력 안함"), &question);
        QObject::connect(no, &QPushButton::clicked, &question, &QDialog::accept);
        ModalScript script;
        bool openAfterTheCode = false;
        script.onNextDialog([&](QDialog& shown) {
            no->setFocus();
            QTest::keyClicks(no, QStringLiteral("8809512001008"));
            QTest::keyClick(no, Qt::Key_Return);
            openAfterTheCode = shown.isVisible();
            if (openAfterTheCode)
                QTest::keyClick(no, Qt::Key_Return);  // the cashier's answer
        });
        EXPECT_EQ(showModal(question), QDialog::Accepted);
        EXPECT_EQ(openAfterTheCode, passesCodes);
        using Taken = QList<std::pair<QString, bool>>;
        const Taken code{{QStringLiteral("8809512001008"), true}};
        EXPECT_EQ(taken, passesCodes ? code : Taken{});
    }
}

// A notice over a window that holds codes itself (the data exchange window at the start, told that
// the database is locked): a code typed into the notice waits too, and comes after the codes the
// window held before it, in the order typed.
TEST(UiModal, ACodeTypedIntoANoticeOverAWindowHoldingCodesComesAfterItsCodes)
{
    QWidget screen;
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    QStringList taken;
    setCodeWindow(&screen, [&](const QString& text, bool) { taken << text; });
    const auto noCodeWindow = qScopeGuard([] { setCodeWindow(nullptr, {}); });
    QDialog exchange(&screen);
    auto* field = new QLineEdit(&exchange);
    holdCodesTypedOver(exchange);
    {
        const HeldCodes held(exchange, &screen);
        exchange.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&exchange));
        QTest::keyClicks(field, QStringLiteral("8809512001008"));
        QTest::keyClick(field, Qt::Key_Return);
        QDialog notice(&exchange);
        holdCodesTypedInto(notice);
        auto* ok = new QPushButton(QStringLiteral("확인"), &notice);
        QObject::connect(ok, &QPushButton::clicked, &notice, &QDialog::accept);
        ModalScript script;
        script.onNextDialog([&](QDialog&) {
            ok->setFocus();
            QTest::keyClicks(ok, QStringLiteral("8809512001015"));
            QTest::keyClick(ok, Qt::Key_Return);
            QTest::keyClick(ok, Qt::Key_Return);  // the cashier's answer
        });
        EXPECT_EQ(showModal(notice), QDialog::Accepted);
        EXPECT_TRUE(taken.isEmpty());
    }
    EXPECT_EQ(taken, (QStringList{QStringLiteral("8809512001008"), QStringLiteral("8809512001015")}));
}
