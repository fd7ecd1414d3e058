/*
 * Asks a signature pad for the customer's number while a modal window waits. Showing the window
 * clears the old result, and its first activation opens the pad, sends the request and starts a
 * timer that polls for the answer. A number goes to giSetVanSignNo with giVanSignRet 1 and closes
 * the window; leaving by the button keeps 0. Hiding the window stops the polling and releases the
 * pad.
 */
#include "payment/frmVanSign.h"

#include "foundation/untSetup.h"
#include "payment/untVanCommons.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "sale/untPanme.h"

#include <QEvent>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace vk = platform::ui::vk;
using platform::ui::guarded;

TVanSignFrm::TVanSignFrm(QWidget* parent)
    : QDialog(parent), MsgLbl(new QLabel(this)), KibExitBtn(new QPushButton(this)), PadTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("VanSignFrm"));
    setWindowTitle(QStringLiteral("고객정보"));
    setModal(true);
    MsgLbl->setObjectName(QStringLiteral("MsgLbl"));
    MsgLbl->setText(QStringLiteral("고객 정보 입력 대기"));
    MsgLbl->setAlignment(Qt::AlignCenter);
    MsgLbl->setMinimumSize(260, 60);
    KibExitBtn->setObjectName(QStringLiteral("KibExitBtn"));
    KibExitBtn->setText(QStringLiteral("취소"));
    KibExitBtn->setMinimumSize(120, 40);
    PadTimer->setInterval(100);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MsgLbl);
    layout->addWidget(KibExitBtn, 0, Qt::AlignCenter);

    connect(KibExitBtn, &QPushButton::clicked, this, [this] { guarded(this, [this] { KibExitBtnClick(); }); });
    connect(PadTimer, &QTimer::timeout, this, [this] { guarded(this, [this] { pollPad(); }); });
    // The button gets the focus on activation, so Esc arrives here and leaves the same way as a
    // click.
    platform::ui::onKeyDown(KibExitBtn, [this](int& Key, Qt::KeyboardModifiers) {
        if (Key == vk::Escape) {
            Key = 0;
            KibExitBtnClick();
        }
    });
}

// Defaulted in this file, where SignaturePad is a complete type, as deleting the object held by
// pad_ requires.
TVanSignFrm::~TVanSignFrm() = default;

void TVanSignFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TVanSignFrm::hideEvent(QHideEvent* event)
{
    PadTimer->stop();
    pad_.reset();  // a number keyed after the window closed is nobody's
    QDialog::hideEvent(event);
}

void TVanSignFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TVanSignFrm::FormShow()
{
    // Lets a window that is shown again ask the pad anew.
    activated_ = false;
    giVanSignRet = 0;
    giSetVanSignNo.clear();
    MsgLbl->setText(QStringLiteral("고객 정보 입력 대기"));
}

void TVanSignFrm::FormActivate()
{
    if (activated_)
        return;
    activated_ = true;
    KibExitBtn->setFocus(Qt::OtherFocusReason);
    // No pad is opened in these cases, and the window stays until the cashier closes it.
    if (giSetVan == 3 || SelectSignOnOff != 0)
        return;
    try {
        pad_ = std::make_unique<SignaturePad>();
        pad_->open(giSetSignPortNo, 57600);
        pad_->getCustInfo();
        // Started last, so polling begins only after the pad was opened and asked; an AgentError
        // before this goes to padFailed with the timer still idle.
        PadTimer->start();
    } catch (const platform::AgentError&) {
        padFailed();
    }
}

void TVanSignFrm::pollPad()
{
    if (!pad_)
        return;
    try {
        // An empty optional means no answer yet, and the next tick asks again. A number closes the
        // window, and hideEvent then destroys the pad before control returns here, so pad_ must
        // not be used after the call. The number itself is a local and stays valid.
        if (const std::optional<QString> number = pad_->custInfoEnd())
            KisvanMS31CustInfoEnd(*number);
    } catch (const platform::AgentError&) {
        padFailed();
    }
}

void TVanSignFrm::padFailed()
{
    // The window stays for "취소"; the cashier sees why nothing comes.
    PadTimer->stop();
    // Without a pad, pollPad returns at once.
    pad_.reset();
    MsgLbl->setText(QStringLiteral("* 사인패드 오류 발생 [%1] !").arg(giSetSignPortNo));
}

void TVanSignFrm::KisvanMS31CustInfoEnd(const QString& strCustInfoData)
{
    // Number and result are stored before the close, because closing lets the opener go on.
    giSetVanSignNo = strCustInfoData.trimmed();
    giVanSignRet = 1;
    close();
}

void TVanSignFrm::KibExitBtnClick() { close(); }
