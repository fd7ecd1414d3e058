/*
 * Runs payment and customer-number jobs for giSetVan 9, each in a modal window that starts and
 * closes by itself. An opener shows the window. FormShow then clears the result and messages of
 * the previous run, and the first activation calls the job synchronously. In the three job windows
 * the end of the job sets a global done flag and starts a timer, whose tick passes through finish
 * to close the window. The number window derives straight from QDialog, can be cancelled while it
 * waits, and queues its own close. Results travel in globals, which the opener reads once the
 * modal call returns.
 */
#include "payment/frmVanNice.h"

#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "payment/untNice.h"
#include "payment/untVanCommons.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Modal.h"
#include "sale/untPanme.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

using platform::ui::guarded;

namespace {

void cut20(QString& a, QString& b, QString& c)
{
    a = StrLeftH(a, 20);
    b = StrLeftH(b, 20);
    c = StrLeftH(c, 20);
}

// Shows the window modally: the one kept in global, made under parent the first time, or one
// made for the occasion when there is neither.
template <typename Frm>
void showWindow(Frm*& global, QWidget* parent)
{
    // The parent owns the window and may delete it. The destroyed handler then nulls the global,
    // so the next call makes a new window instead of using a dangling pointer. Capturing global by
    // reference is sound because the openers pass namespace-scope variables, which outlive the
    // window.
    if (!global && parent) {
        global = new Frm(parent);
        QObject::connect(global, &QObject::destroyed, [&global] { global = nullptr; });
    }
    if (global) {
        platform::ui::showModal(*global);
        return;
    }
    // This window dies on return; its result survives because it is kept in globals, not in the
    // window.
    Frm window;
    platform::ui::showModal(window);
}

}  // namespace

// ---- The job windows ----

TVanNiceJobFrm::TVanNiceJobFrm(QWidget* parent, const QString& caption, int& done, bool cutMessages)
    : QDialog(parent)
    , KibExitBtn(new QPushButton(QStringLiteral("취소"), this))
    , Timer1(new QTimer(this))
    , done_(done)
    , cutMessages_(cutMessages)
{
    setWindowTitle(caption);
    setModal(true);
    KibExitBtn->setObjectName(QStringLiteral("KibExitBtn"));
    // The timer is only configured here; FormActivate starts it when the job has ended.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, platform::ui::guard(this, &TVanNiceJobFrm::Timer1Timer));
    connect(KibExitBtn, &QPushButton::clicked, this, platform::ui::guard(this, &TVanNiceJobFrm::KibExitBtnClick));
}

void TVanNiceJobFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. They must not reset the state of the current run.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TVanNiceJobFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange is also sent when the window loses activation, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TVanNiceJobFrm::FormShow()
{
    Timer1->stop();
    activated_ = false;
    // done_ is a reference to the window's own global flag, such as giVanCardNiceDone for the card
    // window.
    done_ = 0;
    KibExitBtn->hide();
    showExtras();
    // An activation handled here can start the job before FormShow returns, so the flags, the
    // result and the messages have to be reset above this call.
    platform::ui::processPendingMessages();
    // With giSetVan 9 the button stays hidden, which also makes reject refuse Esc. With another
    // value it appears, but the job methods then do nothing and the timer soon closes the window.
    KibExitBtn->setVisible(giSetVan != 9);
}

void TVanNiceJobFrm::FormActivate()
{
    if (activated_)
        return;
    // Set before the job, because activation events delivered while it runs would otherwise start
    // it a second time. FormShow clears it, so a kept window runs again at its next showing.
    activated_ = true;
    if (KibExitBtn->isVisible())
        KibExitBtn->setFocus(Qt::OtherFocusReason);
    {
        // running_ holds for this block only; reject and closeEvent refuse to close the window
        // meanwhile.
        platform::ui::ReentryGuard running(running_);
        NiceReadJobClock();
        platform::ui::processPendingMessages();
        runJob();
    }
    // The flag goes up before the timer starts, since a tick that finds it at 0 does nothing. The
    // window closes about 100 ms later, from the event loop rather than from inside the activation
    // event.
    done_ = 1;
    Timer1->start();
}

void TVanNiceJobFrm::Timer1Timer()
{
    if (done_ == 1)
        finish();
}

void TVanNiceJobFrm::KibExitBtnClick() { finish(); }

void TVanNiceJobFrm::finish()
{
    // The timer repeats, so it is stopped before anything else to keep a later tick from finishing
    // twice.
    Timer1->stop();
    // Cutting waits until here so that it covers the texts the job has written, and still comes
    // before the opener reads them.
    if (cutMessages_)
        cutMessagesTo20();
    done_ = 0;
    closeExtras();
    // The base version is named on purpose: the override would return without closing while the
    // cancel button is hidden.
    QDialog::reject();
}

void TVanNiceJobFrm::reject()
{
    // Esc closes only through the visible cancel button, never while the job runs.
    if (!running_ && KibExitBtn->isVisible())
        finish();
}

void TVanNiceJobFrm::closeEvent(QCloseEvent* event)
{
    // Closing goes the way of Esc (reject): refused while the job runs.
    if (running_) {
        event->ignore();
        return;
    }
    // The base handler calls the overridden reject and ignores the event if the window is still
    // visible, so a hidden cancel button blocks this way out too.
    QDialog::closeEvent(event);
}

// ---- Card ----

TVanCardNiceFrm::TVanCardNiceFrm(QWidget* parent)
    : TVanNiceJobFrm(parent, QStringLiteral("카드승인 (IC) - NiCE"), giVanCardNiceDone, true)
    , MtSignLbl(new QFrame(this))
    , MtSignDispLbl(new QLabel(QStringLiteral("Sign"), MtSignLbl))
    , MtCardLbl(new QLabel(QStringLiteral("마그네틱 카드를 읽혀주세요 ~"), this))
{
    setObjectName(QStringLiteral("VanCardNiceFrm"));
    MtSignLbl->setObjectName(QStringLiteral("MtSignLbl"));
    MtSignDispLbl->setObjectName(QStringLiteral("MtSignDispLbl"));
    MtCardLbl->setObjectName(QStringLiteral("MtCardLbl"));
    auto* sign = new QVBoxLayout(MtSignLbl);
    sign->addWidget(MtSignDispLbl);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("카드 승인 중입니다 ..."), this));
    layout->addWidget(MtSignLbl);
    layout->addWidget(MtCardLbl);
    layout->addWidget(KibExitBtn);
}

void TVanCardNiceFrm::showExtras()
{
    // A job that is skipped or sets no result leaves this 0 for the opener.
    giVanCardRet = 0;
    MtCardLbl->hide();
    giSetVanCardMsg1.clear();
    giSetVanCardMsg2.clear();
    giSetVanCardMsg3.clear();
    MtSignDispLbl->setText(QStringLiteral("Sign"));
    // The limit is inclusive and applies to both signs: were it 50000, then 50000 and -50000 would
    // show the sign panel, and 49999 would not.
    const bool sign = giSetVanCardHab >= gcVanSignLimit || giSetVanCardHab <= -gcVanSignLimit;
    giDspSignPlz = sign ? 1 : 0;
    MtSignLbl->setVisible(sign);
}

void TVanCardNiceFrm::CardNiceStart()
{
    // The scope object needs its name: it lives until the method returns and so covers the call
    // below, where an unnamed temporary would be gone before it.
    const VanTaxOptionScope tax(giSetVanCardBuga, giSetVanCardHab, giSetVanCardTaxSelt);
    if (giSetVan == 9)
        CardCmitExecute_NiCE();
}

// Takes back the request showExtras may have raised, so it does not outlast the window.
void TVanCardNiceFrm::closeExtras() { giDspSignPlz = 0; }

void TVanCardNiceFrm::cutMessagesTo20() { cut20(giSetVanCardMsg1, giSetVanCardMsg2, giSetVanCardMsg3); }

// ---- Cash receipt ----

TVanMoneyNiceFrm::TVanMoneyNiceFrm(QWidget* parent)
    : TVanNiceJobFrm(parent, QStringLiteral("현금영수승인 (IC) - NiCE"), giVanMoneyNiceDone, true)
{
    setObjectName(QStringLiteral("VanMoneyNiceFrm"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("현금영수증 승인 중입니다 ..."), this));
    layout->addWidget(KibExitBtn);
}

void TVanMoneyNiceFrm::showExtras()
{
    giVanMoneyRet = 0;
    giSetVanMoneyMsg1.clear();
    giSetVanMoneyMsg2.clear();
    giSetVanMoneyMsg3.clear();
}

void TVanMoneyNiceFrm::MoneyNiceStart()
{
    const VanTaxOptionScope tax(giSetVanMoneyBuga, giSetVanMoneyHab, giSetVanCardTaxSelt);
    if (giSetVan == 9)
        MoneyCmitExecute_NiCE();
}

void TVanMoneyNiceFrm::cutMessagesTo20() { cut20(giSetVanMoneyMsg1, giSetVanMoneyMsg2, giSetVanMoneyMsg3); }

// ---- Cheque ----

TVanSupyoNiceFrm::TVanSupyoNiceFrm(QWidget* parent)
    : TVanNiceJobFrm(parent, QStringLiteral("수표조회 (IC) - NiCE"), giVanSupyoNiceDone, false)
{
    // The base was given false for cutMessages, so finish leaves the cheque messages at full
    // length.
    setObjectName(QStringLiteral("VanSupyoNiceFrm"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("수표 조회 중입니다 ..."), this));
    layout->addWidget(KibExitBtn);
}

void TVanSupyoNiceFrm::showExtras()
{
    giVanSupyoRet = 0;
    giSetVanSupyoMsg1.clear();
    giSetVanSupyoMsg2.clear();
    giSetVanSupyoMsg3.clear();
}

void TVanSupyoNiceFrm::SupyoNiceStart()
{
    if (giSetVan == 9)
        SupyoCmitExecute_NiCE();
}

// ---- Customer number ----

TVanSignNiceFrm::TVanSignNiceFrm(QWidget* parent)
    : QDialog(parent)
    , KibExitBtn(new QPushButton(QStringLiteral("취소"), this))
    , MsgLbl(new QLabel(QStringLiteral("고객 정보 입력 대기"), this))
{
    setObjectName(QStringLiteral("VanSignNiceFrm"));
    setWindowTitle(QStringLiteral("고객정보 - NiCE"));
    setModal(true);
    KibExitBtn->setObjectName(QStringLiteral("KibExitBtn"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MsgLbl);
    layout->addWidget(KibExitBtn);
    connect(KibExitBtn, &QPushButton::clicked, this, &QDialog::close);
}

void TVanSignNiceFrm::endWait()
{
    // "취소" (or Esc, or closing the window) ends the wait for the pad: a number keyed later is
    // not taken.
    if (!waiting_)
        return;
    // Set before the call is cancelled, so that SignNiceStart already sees it when NiceInputSno
    // returns.
    cancelled_ = true;
    NiceCancelCall();
}

void TVanSignNiceFrm::closeEvent(QCloseEvent* event)
{
    endWait();
    QDialog::closeEvent(event);
}

void TVanSignNiceFrm::reject()
{
    endWait();
    QDialog::reject();
}

void TVanSignNiceFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TVanSignNiceFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
        // Set before the start, as another activation during the wait would ask the pad again.
        activated_ = true;
        guarded(this, [this] { SignNiceStart(); });
    }
}

void TVanSignNiceFrm::FormShow()
{
    activated_ = false;
    cancelled_ = false;
    // A kept window would otherwise hand the previous customer's number and result to the next
    // opener.
    giVanSignRet = 0;
    giSetVanSignNo.clear();
}

void TVanSignNiceFrm::SignNiceStart()
{
    KibExitBtn->setFocus(Qt::OtherFocusReason);
    // When either test fails the pad is not asked, and the window closes by itself with result 0.
    if (giSetVan != 3 && SelectSignOnOff == 0) {
        QString text;
        {
            // waiting_ covers the pad call alone; outside it endWait has nothing to cancel and
            // returns.
            platform::ui::ReentryGuard waiting(waiting_);
            text = NiceInputSno();
        }
        QString number;
        // The cancel is checked after the call, so even a text that still came back is dropped.
        if (!cancelled_ && NiceSignNumber(text, number)) {
            giSetVanSignNo = number;
            giVanSignRet = 1;
        }
    }
    // Queued because this code runs inside the activation event; the close follows once control is
    // back in the event loop.
    QTimer::singleShot(0, this, &QDialog::close);
}

// ---- Openers ----

int ShowVanCardNiceFrm(QWidget* parent)
{
    // showWindow returns after the modal window has closed, so the global holds the result of this
    // showing.
    showWindow(VanCardNiceFrm, parent);
    return giVanCardRet;
}

int ShowVanMoneyNiceFrm(QWidget* parent)
{
    showWindow(VanMoneyNiceFrm, parent);
    return giVanMoneyRet;
}

int ShowVanSupyoNiceFrm(QWidget* parent)
{
    showWindow(VanSupyoNiceFrm, parent);
    return giVanSupyoRet;
}

int ShowVanSignNiceFrm(QWidget* parent)
{
    showWindow(VanSignNiceFrm, parent);
    // With 1 the number is in giSetVanSignNo; 0 stands for a cancel, an unusable text or a pad
    // that was not asked.
    return giVanSignRet;
}
