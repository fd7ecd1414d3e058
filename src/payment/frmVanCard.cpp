/*
 * Runs one approval job in a small modal window without input from the cashier. Showing the window
 * resets the job's messages and result code, the first activation runs the job through its
 * adapter, and a timer then closes the window. The result travels in global variables: the Show
 * functions return the code that is there once the window has closed. done_ and the visibility of
 * the cancel button together decide whether the window may be left.
 */
#include "payment/frmVanCard.h"

#include "foundation/untSetup.h"
#include "payment/frmTenderDialog.h"
#include "payment/untCardTender.h"
#include "payment/untVanDispatch.h"
#include "payment/untVanSmartro.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"
#include "sale/untPanme.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace vk = platform::ui::vk;
using platform::ui::guarded;

namespace {

// The networks with an agent of their own; any other code shows "취소".
bool namesAnAgent(int van) { return van == 10 || van == 1 || van == 5 || van == 9 || van == 4; }

}  // namespace

TVanJobFrm::TVanJobFrm(VanJob job, const QString& name, const QString& caption, QWidget* parent)
    : QDialog(parent)
    , MtCardLbl(new QLabel(QStringLiteral("마그네틱 카드를 읽혀주세요 ~"), this))
    , MtSignLbl(new QLabel(QStringLiteral("서명안내"), this))
    , MtSignDispLbl(new QLabel(this))
    , KibExitBtn(new QPushButton(QStringLiteral("취소"), this))
    , Timer1(new QTimer(this))
    , job_(job)
{
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    MtCardLbl->setObjectName(QStringLiteral("MtCardLbl"));
    MtSignLbl->setObjectName(QStringLiteral("MtSignLbl"));
    MtSignDispLbl->setObjectName(QStringLiteral("MtSignDispLbl"));
    KibExitBtn->setObjectName(QStringLiteral("KibExitBtn"));
    // Enter is handled by clickOnEnter below. As an auto-default button it could also be pressed
    // by the dialog's own Enter handling.
    KibExitBtn->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(caption, this);
    layout->addWidget(title);
    layout->addWidget(MtCardLbl);
    layout->addWidget(MtSignLbl);
    layout->addWidget(MtSignDispLbl);
    layout->addWidget(KibExitBtn);
    MtCardLbl->hide();
    MtSignLbl->hide();
    MtSignDispLbl->hide();
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, platform::ui::guard(this, &TVanJobFrm::Timer1Timer));
    connect(KibExitBtn, &QPushButton::clicked, this, platform::ui::guard(this, &TVanJobFrm::KibExitBtnClick));
    platform::ui::onKeyDown(KibExitBtn, [this](int& Key, Qt::KeyboardModifiers) {
        if (Key == vk::Escape) {
            Key = 0;
            KibExitBtnClick();
        }
    });
    platform::ui::clickOnEnter(KibExitBtn);
}

TVanCardFrm::TVanCardFrm(QWidget* parent)
    : TVanJobFrm(VanJob::Card, QStringLiteral("VanCardFrm"), QStringLiteral("카드승인 (IC)"), parent)
{}

TVanMoneyFrm::TVanMoneyFrm(QWidget* parent)
    : TVanJobFrm(VanJob::Money, QStringLiteral("VanMoneyFrm"), QStringLiteral("현금영수승인 (IC)"), parent)
{}

TVanSupyoFrm::TVanSupyoFrm(QWidget* parent)
    : TVanJobFrm(VanJob::Supyo, QStringLiteral("VanSupyoFrm"), QStringLiteral("수표조회 (IC)"), parent)
{}

// Gives a reference, so that FormShow can reset the right global through it. Sign has no code of
// its own here and shares the one of Supyo, as it shares its messages and its adapter call.
int& TVanJobFrm::resultCode() const
{
    switch (job_) {
    case VanJob::Card:
        return giVanCardRet;
    case VanJob::Money:
        return giVanMoneyRet;
    case VanJob::Supyo:
    case VanJob::Sign:
        break;
    }
    return giVanSupyoRet;
}

void TVanJobFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TVanJobFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TVanJobFrm::FormShow()
{
    // The window object may be shown many times. A timer or a done_ left from the last job would
    // close the window too early, and an old result code could pass for the new job's answer.
    Timer1->stop();
    activated_ = false;
    done_ = 0;
    resultCode() = 0;
    KibExitBtn->hide();
    MtCardLbl->hide();
    switch (job_) {
    case VanJob::Card:
        giSetVanCardMsg1.clear();
        giSetVanCardMsg2.clear();
        giSetVanCardMsg3.clear();
        // A signature is encrypted with the working key the agent gives for this job only.
        gsVcatWorkKey.clear();
        gsVcatKeyIndex.clear();
        MtSignDispLbl->setText(QStringLiteral("Sign"));
        // The need for a signature is worked out from the amount of this job. done(int) sets the
        // flag back to 0 when the card window closes.
        giDspSignPlz = VanSignNeeded(giSetVanCardHab) ? 1 : 0;
        MtSignLbl->setVisible(giDspSignPlz == 1);
        MtSignDispLbl->setVisible(giDspSignPlz == 1);
        break;
    case VanJob::Money:
        giSetVanMoneyMsg1.clear();
        giSetVanMoneyMsg2.clear();
        giSetVanMoneyMsg3.clear();
        break;
    case VanJob::Supyo:
    case VanJob::Sign:
        giSetVanSupyoMsg1.clear();
        giSetVanSupyoMsg2.clear();
        giSetVanSupyoMsg3.clear();
        break;
    }
    // With giSetVan 10 the button stays hidden and the window closes by itself; with 2, which
    // namesAnAgent does not list, it is shown and gives the cashier a way out.
    KibExitBtn->setVisible(!namesAnAgent(giSetVan));
}

void TVanJobFrm::FormActivate()
{
    if (activated_)
        return;
    // Set before the job starts: events processed below may activate the window again, and without
    // this the same job would run twice.
    activated_ = true;
    if (KibExitBtn->isVisible())
        KibExitBtn->setFocus(Qt::OtherFocusReason);
    VanJobEvents events;
    events.cardPrompt = [this](bool shown) { MtCardLbl->setVisible(shown && job_ == VanJob::Card); };
    events.signNotice = [this](const QString& text) {
        MtSignDispLbl->setText(text);
        MtSignLbl->setVisible(!text.isEmpty());
        MtSignDispLbl->setVisible(!text.isEmpty());
    };
    // Lets the window and its notices be painted before the adapter call, which returns only when
    // the job is over.
    platform::ui::processPendingMessages();
    switch (job_) {
    case VanJob::Card:
        CardCmitExecute(events);
        break;
    case VanJob::Money:
        MoneyCmitExecute(events);
        break;
    case VanJob::Supyo:
    case VanJob::Sign:
        SupyoCmitExecute(events);
        break;
    }
    // The close is left to the timer, 100 ms later, so that the window does not close inside its
    // own activation handler. Until then done_ at 1 also lets reject() through.
    done_ = 1;
    Timer1->start();
}

void TVanJobFrm::Timer1Timer()
{
    if (done_ == 1)
        KibExitBtnClick();
}

void TVanJobFrm::KibExitBtnClick()
{
    Timer1->stop();
    CutVanMessages(job_);
    done_ = 0;
    // The base version is named on purpose: this class's reject() calls KibExitBtnClick(), and
    // with the button visible the two would call each other without end.
    QDialog::reject();
}

// QDialog::reject() ends up here through the virtual done(int), so the clean-up happens whichever
// way the dialog is finished.
void TVanJobFrm::done(int result)
{
    Timer1->stop();
    if (job_ == VanJob::Card)
        giDspSignPlz = 0;
    QDialog::done(result);
}

void TVanJobFrm::reject()
{
    // While a job runs with the button hidden, the request is dropped. QDialog::closeEvent also
    // goes through reject(), so closing from the title bar follows the same rule as Esc.
    if (KibExitBtn->isVisible() || done_ == 1)
        guarded(this, [this] { KibExitBtnClick(); });
}

int ShowVanCardFrm(QWidget* parent)
{
    // Returns only after the modal window has closed. FormShow has set the code to 0, so 0 means
    // that the job left no result.
    platform::ui::showOwnOrLocal(VanCardFrm, parent);
    return giVanCardRet;
}

int ShowVanMoneyFrm(QWidget* parent)
{
    platform::ui::showOwnOrLocal(VanMoneyFrm, parent);
    return giVanMoneyRet;
}

int ShowVanSupyoFrm(QWidget* parent)
{
    platform::ui::showOwnOrLocal(VanSupyoFrm, parent);
    return giVanSupyoRet;
}
