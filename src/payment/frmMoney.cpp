/*
 * Takes the number for a cash receipt, sends it for approval or cancellation and shows the reply.
 * FormShow fills the dialog from MoneyTenderOpen, and FormActivate then prepares the number field,
 * partly from labels FormShow has set. The number comes from the keyboard, the F5 recall or the
 * sign pad, and MoneyVanExecute sends it through routeJob. A reply reaches showAnswer either
 * straight from a window or from Timer1Timer polling the mailbox; result 1 accepts the tender and
 * closes. The number, reason, business flag and reply texts travel in giSetVan... globals, so the
 * order in which they are written and cleared matters.
 */
#include "payment/frmMoney.h"

#include "foundation/untGetSetup5.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "payment/frmVanCard.h"
#include "payment/frmVanCardEdt.h"
#include "payment/untMoneyTender.h"
#include "payment/untVanDispatch.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FocusSink.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"
#include "sale/untPanme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace vk = platform::ui::vk;
using platform::ui::guard;
using platform::ui::ReentryGuard;

namespace {}  // namespace

void ShowMoneyFrm(QWidget* parent) { platform::ui::showOwnOrLocal(MoneyFrm, parent); }

TMoneyFrm::TMoneyFrm(QWidget* parent) : TenderDialog(VanJob::Money, parent)
{
    setObjectName(QStringLiteral("MoneyFrm"));
    setWindowTitle(QStringLiteral("현금영수증승인"));
    auto field = [this](const char* name, bool input) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(name));
        // Display fields take neither typing nor focus, which leaves MnyNoTxt as the one line edit
        // the focus can reach.
        if (!input) {
            f->setReadOnly(true);
            f->setFocusPolicy(Qt::NoFocus);
        }
        return f;
    };
    auto label = [this](const char* name, const QString& text = {}) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // With autoDefault on, QDialog would click a button when Return is pressed in the number
        // field; keys() handles that Return itself, so the request would have two triggers.
        b->setAutoDefault(false);
        platform::ui::clickOnEnter(b);
        return b;
    };
    MnyNoTxt = field("MnyNoTxt", true);
    // Restricts typing to digits, but a validator does not stop setText, so text set by code, such
    // as the pad's number, can still hold other characters.
    MnyNoTxt->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    MnyNoTxt->installEventFilter(this);
    MnyNoOrgLbl = label("MnyNoOrgLbl");
    MnyGumLbl = label("MnyGumLbl", QStringLiteral("승인금액"));
    MnyGumTxt = field("MnyGumTxt", false);
    MnyCmitNoTxt = field("MnyCmitNoTxt", false);
    MnyCmitDateTxt = field("MnyCmitDateTxt", false);
    MnySaupChk = new QCheckBox(QStringLiteral("사업자"), this);
    MnySaupChk->setObjectName(QStringLiteral("MnySaupChk"));
    MnySaupChk->setFocusPolicy(Qt::NoFocus);
    MnySaupChk->setToolTip(QStringLiteral("F2 : 사업자 선택, F7 : 취소"));
    auto* reasons = new QGroupBox(QStringLiteral("취소사유 (F8)"), this);
    MnySelt1Opt = new QRadioButton(QStringLiteral("거래취소"), reasons);
    MnySelt2Opt = new QRadioButton(QStringLiteral("오류발급"), reasons);
    MnySelt3Opt = new QRadioButton(QStringLiteral("기타"), reasons);
    auto* reasonGroup = new QButtonGroup(this);
    int id = 0;
    auto* reasonLayout = new QHBoxLayout(reasons);
    for (QRadioButton* o : {MnySelt1Opt, MnySelt2Opt, MnySelt3Opt}) {
        // Names count from 1 while group ids count from 0: MnySelt1Opt has id 0 and MnySelt3Opt id
        // 2. The ids are the values kept in giSetVanMoneyCancelChk and the indexes used by
        // setReason, so the three must stay in the same order.
        o->setObjectName(QStringLiteral("MnySelt%1Opt").arg(id + 1));
        o->setFocusPolicy(Qt::NoFocus);
        reasonGroup->addButton(o, id++);
        reasonLayout->addWidget(o);
    }
    // idClicked and clicked fire for the user's clicks and not for setChecked. Code that changes
    // these controls must therefore write the globals itself, as setReason and setSaup do.
    connect(reasonGroup, &QButtonGroup::idClicked, this, [](int reason) { giSetVanMoneyCancelChk = reason; });
    connect(MnySaupChk, &QCheckBox::clicked, this, [this](bool on) { setSaup(on); });
    CstNoLbl = label("CstNoLbl");
    CstNameLbl = label("CstNameLbl");
    CstBankLbl = label("CstBankLbl");
    MnyCheckCodeLbl = label("MnyCheckCodeLbl");
    MnyCheckMsg1Lbl = label("MnyCheckMsg1Lbl");
    MnyCheckMsg2Lbl = label("MnyCheckMsg2Lbl");
    KibEnterBtn = button("KibEnterBtn", QStringLiteral("확인"));
    KibExitBtn = button("KibExitBtn", QStringLiteral("취소"));
    MnySignBtn = button("MnySignBtn", QStringLiteral("사인패드 입력"));

    QGridLayout* grid = CaptionGrid({{new QLabel(QStringLiteral("입력번호"), this), MnyNoTxt},
                                     {new QLabel(QStringLiteral("기존번호F5"), this), MnyNoOrgLbl},
                                     {MnyGumLbl, MnyGumTxt},
                                     {new QLabel(QStringLiteral("승인번호"), this), MnyCmitNoTxt},
                                     {new QLabel(QStringLiteral("승인일자"), this), MnyCmitDateTxt},
                                     {new QLabel(QStringLiteral("구분F2"), this), MnySaupChk},
                                     {CstNoLbl, CstNameLbl},
                                     {new QLabel(this), CstBankLbl},
                                     {new QLabel(QStringLiteral("응답코드"), this), MnyCheckCodeLbl},
                                     {new QLabel(QStringLiteral("응답내용"), this), MnyCheckMsg1Lbl},
                                     {new QLabel(this), MnyCheckMsg2Lbl}});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(KibEnterBtn);
    buttons->addWidget(KibExitBtn);
    buttons->addWidget(MnySignBtn);
    buttons->addWidget(SetFocusBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(reasons);
    layout->addWidget(new QLabel(QStringLiteral("수기승인 : Ins    F4 : 삭제"), this));
    layout->addWidget(VanWaitPnl);
    layout->addLayout(buttons);

    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, &TMoneyFrm::KibEnterBtnClick));
    connect(KibExitBtn, &QPushButton::clicked, this, [this] { close(); });
    connect(MnySignBtn, &QPushButton::clicked, this, guard(this, &TMoneyFrm::MoneySignExecute));
    // textChanged also fires for changes made by code, so gsDspSignText follows recalled,
    // pad-supplied and cleared numbers as well as typed ones.
    connect(MnyNoTxt, &QLineEdit::textChanged, this, [](const QString& text) { gsDspSignText = text.trimmed(); });
    // MnySignBtn is left out, so the shortcuts in keys() do not work while it has the focus.
    for (QWidget* w :
         {static_cast<QWidget*>(MnyNoTxt), static_cast<QWidget*>(KibEnterBtn), static_cast<QWidget*>(KibExitBtn)})
        platform::ui::onKeyDown(w, [this, w](int& Key, Qt::KeyboardModifiers) { keys(w, Key); });
}

void TMoneyFrm::FormShow()
{
    openJob();
    // Overwrites the pad job's flag, so that a 1 left from an earlier request is not taken for the
    // answer to a new one.
    WriteVanJobFlag(VanJob::Sign, -1);
    setWindowTitle(QStringLiteral("현금영수증승인"));
    for (QLineEdit* f : {MnyNoTxt, MnyGumTxt, MnyCmitNoTxt, MnyCmitDateTxt})
        f->clear();
    for (QLabel* l : {MnyNoOrgLbl, CstNoLbl, CstNameLbl, CstBankLbl, MnyCheckCodeLbl, MnyCheckMsg1Lbl, MnyCheckMsg2Lbl})
        l->clear();
    // Resets only the display: setChecked does not emit idClicked, so giSetVanMoneyCancelChk is
    // not written here.
    MnySelt1Opt->setChecked(true);
    MnySaupChk->setChecked(false);
    SetTextColor(MnySaupChk, nullptr);
    const MoneyOpenView v = MoneyTenderOpen();
    MnyGumTxt->setText(CurToMoneyStr(0, giSetVanMoneyHab));
    setWindowTitle(windowTitle() + (v.cancel ? QStringLiteral(" (취소)") : QStringLiteral(" (승인)")));
    MnyGumLbl->setText(v.cancel ? QStringLiteral("취소금액") : QStringLiteral("승인금액"));
    SetTextColor(MnyGumLbl, v.cancel ? "red" : nullptr);
    // The two modes enable opposite controls: an approval may choose the business flag, a
    // cancellation may choose a reason. setSaup and the F8 key test these enabled states, so they
    // also decide which shortcuts work.
    MnySaupChk->setEnabled(!v.cancel);
    for (QRadioButton* o : {MnySelt1Opt, MnySelt2Opt, MnySelt3Opt})
        o->setEnabled(v.cancel);
    if (v.cancel) {
        MnyCmitNoTxt->setText(v.cmitNo);
        MnyCmitDateTxt->setText(v.cmitDate);
        setReason(v.reason);
        // Set directly because setSaup returns early while the box is disabled, as it is for a
        // cancellation.
        MnySaupChk->setChecked(v.business);
        SetTextColor(MnySaupChk, v.business ? "red" : nullptr);
    }
    if (v.customer) {
        CstNoLbl->setText(v.cstNo);
        CstNameLbl->setText(StrPrintable(v.cstName));  // the record keeps its control codes
        CstBankLbl->setText(StrPrintable(v.cstBank));
    }
}

void TMoneyFrm::FormActivate()
{
    if (!firstActivation())
        return;
    // The number left in the global moves to the label, where F5 can recall it, and the global is
    // emptied so that entry starts blank.
    MnyNoOrgLbl->setText(giSetVanMoneyNo);
    giSetVanMoneyNo.clear();
    MnyNoTxt->clear();
    MnyNoTxt->setFocus(Qt::OtherFocusReason);
    // Needed besides the clear() above: clearing a field that is already empty emits no
    // textChanged, and an old text would stay in gsDspSignText.
    gsDspSignText.clear();
    giDspSignPlz = 2;
    // Must run after FormShow, which fills CstBankLbl. With MoneyTelAutoNot at 1 the customer's
    // text is hidden; otherwise, when giSetVanMoneyExecute is 0, it replaces the number just put
    // up for F5.
    if (MoneyTelAutoNot == 1)
        CstBankLbl->clear();
    else if (giSetVanMoneyExecute == 0)
        MnyNoOrgLbl->setText(CstBankLbl->text());
}

bool TMoneyFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MnyNoTxt) {
        if (event->type() == QEvent::FocusIn) {
            platform::ui::setFieldColor(MnyNoTxt, platform::ui::EntryChain::focusColor());
            // Deferred until the focus event is over, because QLineEdit may select its whole text
            // on gaining focus and the next digit would then replace the number. Using the field
            // as context drops the call if the field is destroyed first.
            QTimer::singleShot(0, MnyNoTxt, [f = MnyNoTxt] {
                f->deselect();
                f->end(false);
            });
        } else if (event->type() == QEvent::FocusOut) {
            platform::ui::setFieldColor(MnyNoTxt, platform::ui::EntryChain::idleColor());
            // Puts the number in MoneyNumberText's form whenever the field loses focus; several
            // key paths move the focus away for this effect.
            MnyNoTxt->setText(MoneyNumberText(MnyNoTxt->text()));
        }
    }
    return TenderDialog::eventFilter(watched, event);
}

void TMoneyFrm::setSaup(bool business)
{
    // A cancellation keeps the business flag it was opened with: the box is disabled then, so F2
    // and F7 change nothing.
    if (!MnySaupChk->isEnabled())
        return;
    MnySaupChk->setChecked(business);
    giSetVanMoneySaupChk = business ? 1 : 0;
    SetTextColor(MnySaupChk, business ? "red" : nullptr);
}

void TMoneyFrm::setReason(int reason)
{
    // The reason indexes this array unchecked, so callers must pass 0, 1 or 2.
    QRadioButton* const options[3] = {MnySelt1Opt, MnySelt2Opt, MnySelt3Opt};
    options[reason]->setChecked(true);
    giSetVanMoneyCancelChk = reason;
}

// Shared by the number field and the two buttons; from tells which one had the key. A break leads
// to key = 0, marking the key as used, while a return leaves key untouched for the widget's own
// handling.
void TMoneyFrm::keys(QWidget* from, int& key)
{
    const bool field = from == MnyNoTxt;
    switch (key) {
    case vk::Return:
        if (!field)
            return;  // the buttons click
        // Leaving the field first runs its focus-out step, so the number is tidied on screen, and
        // pending messages are handled before the request starts.
        KibEnterBtn->setFocus(Qt::OtherFocusReason);
        platform::ui::processPendingMessages();
        MoneyVanExecute();
        break;
    case vk::Escape:
        close();
        break;
    case vk::Down:
        if (!field)
            return;
        KibEnterBtn->setFocus(Qt::OtherFocusReason);
        break;
    case vk::F1:
        if (field)
            return;
        MnyNoTxt->setFocus(Qt::OtherFocusReason);
        break;
    case vk::F1 + 1:
    case vk::F1 + 6:
        if (from == KibExitBtn)
            return;
        // F2 and F7 share this branch: F2 gives true and sets the business flag, F7 gives false
        // and clears it.
        setSaup(key == vk::F1 + 1);
        break;
    case vk::F1 + 2:
        if (from == KibExitBtn)
            return;
        MoneySignExecute();
        break;
    case vk::F1 + 3:
        if (from == KibExitBtn)
            return;
        giSetVanMoneyNo.clear();
        MnyNoTxt->clear();
        MnyNoTxt->setFocus(Qt::OtherFocusReason);
        break;
    case vk::F1 + 4: {
        if (!field)
            return;
        const QString prev = MoneyPrevNumber(MnyNoOrgLbl->text());
        if (!prev.isEmpty()) {
            MnyNoTxt->setText(prev);
            // setFocus does nothing on a field that already has the focus. Parking it elsewhere
            // and returning makes the focus-out and focus-in steps run on the recalled number,
            // which leaves the cursor at its end.
            SetFocusBtn->park();
            MnyNoTxt->setFocus(Qt::OtherFocusReason);
        }
        break;
    }
    case vk::F1 + 7:
        // The reasons are enabled together, so testing the first is enough; in an approval F8 is
        // left unhandled.
        if (from == KibExitBtn || !MnySelt1Opt->isEnabled())
            return;
        setReason(NextCancelReason(giSetVanMoneyCancelChk));
        break;
    case vk::Insert:
        handEntry();
        break;
    default:
        return;
    }
    key = 0;
}

void TMoneyFrm::KibEnterBtnClick()
{
    // Once the tender is approved the button only closes the dialog, so a second press does not
    // send the request again.
    if (giMoneyOk == 1)
        close();
    else
        MoneyVanExecute();
}

void TMoneyFrm::MoneyVanExecute()
{
    // Messages can be handled while a job is under way, so a second Return or click may arrive
    // here; the guard and waiting() turn it away before any global is changed.
    ReentryGuard job(jobGuard_);
    if (!job || waiting())
        return;
    for (QLabel* l : {MnyCheckCodeLbl, MnyCheckMsg1Lbl, MnyCheckMsg2Lbl})
        l->setText(QStringLiteral("?"));
    // Read again from the field, since Return, the button and the pad all end here; whatever
    // giSetVanMoneyNo held before is replaced by the tidied text on screen.
    giSetVanMoneyNo = MoneyNumberText(MnyNoTxt->text());
    platform::ui::BusyCursor busy;
    platform::ui::PendingMessages pending;
    giVanMoneyRet = 0;
    // The last handler receives a window's result and passes viaWindow as true; a mailbox reply
    // arrives later through Timer1Timer, which passes false. If routeJob returns false, the
    // cashier is put back in the number field.
    if (!routeJob(
            &WriteVanMoneyJob, [] { return CallVanWindow(gVanWindowHooks.showVanMoneyNiceFrm); },
            [this] { return ShowVanMoneyFrm(this); }, [this](int result) { showAnswer(result, true); }))
        MnyNoTxt->setFocus(Qt::OtherFocusReason);
}

void TMoneyFrm::showAnswer(int result, bool viaWindow)
{
    // Results other than 1 and 2 change nothing, so the "?" marks stay. Result 2 shows its
    // messages and keeps the dialog open for another try.
    if (result != 1 && result != 2)
        return;
    MnyCheckCodeLbl->setText(giSetVanMoneyMsg1);
    MnyCheckMsg1Lbl->setText(giSetVanMoneyMsg2);
    MnyCheckMsg2Lbl->setText(giSetVanMoneyMsg3);
    if (result == 1) {
        MoneyTenderAccept(viaWindow);
        MnyCmitNoTxt->setText(giSetVanMoneyCmitNo);
        MnyCmitDateTxt->setText(giSetVanMoneyCmitDate);
        close();
    } else {
        MnyNoTxt->setFocus(Qt::OtherFocusReason);
    }
}

void TMoneyFrm::MoneySignExecute()
{
    if (giSetVan == 3 || SelectSignOnOff != 0)
        return;
    // Has its own guard, separate from the approval's, while waiting() still keeps the pad from
    // being asked during a pending job.
    ReentryGuard g(signGuard_);
    if (!g || waiting())
        return;
    giVanSignRet = 0;
    const bool sent = routeJob(
        &WriteVanSignJob, [] { return CallVanWindow(gVanWindowHooks.showVanSignNiceFrm); },
        [] { return CallVanWindow(gVanWindowHooks.showVanSignFrm); },
        [this](int result) {
            giVanSignRet = result;
            if (giVanSignRet == 1)
                signArrived();
            else
                MnyNoTxt->setFocus(Qt::OtherFocusReason);
        },
        true);
    // Through the mailbox the number comes by the timer; the number field stays usable.
    if (!sent || VanJobRoute() == VanRoute::Mailbox)
        MnyNoTxt->setFocus(Qt::OtherFocusReason);
}

void TMoneyFrm::signArrived()
{
    // Fills in the number but does not send it. The focus goes to the confirm button, so one Enter
    // sends it after the cashier has looked at it.
    giSetVanMoneyNo = giSetVanSignNo;
    MnyNoTxt->setText(giSetVanSignNo);
    KibEnterBtn->setFocus(Qt::OtherFocusReason);
}

void TMoneyFrm::Timer1Timer()
{
    const int flag = pollMailbox();
    if (flag == 1 || flag == 2) {
        giVanMoneyRet = flag;
        showAnswer(flag, false);
        // Stops here because showAnswer may have closed the dialog; the pad must not be polled or
        // move the focus after that.
        return;
    }
    if (flag == -1)
        MnyNoTxt->setFocus(Qt::OtherFocusReason);
    // Only a number this dialog asked for; a refusal ("2") is left as it is and the dialog stays
    // usable meanwhile.
    if (padWaiting() && PollVanJob(VanJob::Sign) == 1) {
        // Ends the pad wait before the number is used, so that later ticks do not take the same
        // answer again.
        padAnswered();
        giVanSignRet = 1;
        signArrived();
    }
}

void TMoneyFrm::handEntry()
{
    enterByHand(
        {MnyCheckCodeLbl, MnyCheckMsg1Lbl, MnyCheckMsg2Lbl}, giVanMoneyEdtOk, [this] { ShowVanMoneyEdtFrm(this); },
        giMoneyOk, MnyNoTxt);
}

void TMoneyFrm::done(int result)
{
    // Accepting and rejecting a QDialog both pass through done(), so the 2 that FormActivate put
    // in giDspSignPlz is withdrawn either way.
    giDspSignPlz = 0;
    TenderDialog::done(result);
}
