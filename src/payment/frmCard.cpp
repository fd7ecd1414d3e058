/*
 * Runs the card approval window and the barcode window it opens for two of the payment kinds.
 * Opening clears the fields and then shows either a new approval or the stored data of a cancel.
 * Enter in the instalment field collects a barcode when the kind needs one and starts the job,
 * which works on the shared giSetVan globals. The result arrives through the callback given to
 * routeJob or through the timer that polls the mailbox, and both routes end in showAnswer. The
 * barcode window hands its code back through giSetVanKakaoZeroBar alone, so an empty value there
 * means that nothing usable was scanned.
 */
#include "payment/frmCard.h"

#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "payment/frmVanCard.h"
#include "payment/frmVanCardEdt.h"
#include "payment/untCardTender.h"
#include "payment/untVanDispatch.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FocusSink.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"
#include "sale/untPanme.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace vk = platform::ui::vk;
using platform::ui::guard;
using platform::ui::guarded;
using platform::ui::ReentryGuard;

namespace {

// The wait for the customer display's signature panel: the display refreshes it with its
// payment panel, which may never come.
constexpr int kSignPanelWaitMs = 2000;

}  // namespace

void ShowCardFrm(QWidget* parent) { platform::ui::showOwnOrLocal(CardFrm, parent); }
void ShowKzScanFrm(QWidget* parent) { platform::ui::showOwnOrLocal(KzScanFrm, parent); }

// ---------------------------------------------------------------- TCardFrm

TCardFrm::TCardFrm(QWidget* parent) : TenderDialog(VanJob::Card, parent)
{
    setObjectName(QStringLiteral("CardFrm"));
    setWindowTitle(QStringLiteral("카드승인"));
    auto field = [this](const char* name) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(name));
        return f;
    };
    auto label = [this](const char* name, const QString& text = {}) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    CardGbnTxt = field("CardGbnTxt");
    CardGbnTxt->setMaxLength(2);
    // The pattern also accepts an empty text, so the cashier may leave the field blank. Together
    // with the two-character limit, typed values stay between 0 and 99.
    CardGbnTxt->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    CardGbnTxt->setToolTip(QStringLiteral("공백(00)은 일시불"));
    CardGbnTxt->installEventFilter(this);
    CardNoTxt = field("CardNoTxt");
    CardGumTxt = field("CardGumTxt");
    CardCmitNoTxt = field("CardCmitNoTxt");
    CardCmitDateTxt = field("CardCmitDateTxt");
    CardCmitDateTxt->setToolTip(QStringLiteral("6,8 = (YY)YYMMDD"));
    for (QLineEdit* f : {CardNoTxt, CardGumTxt, CardCmitNoTxt, CardCmitDateTxt}) {
        f->setReadOnly(true);
        // The key handlers sit on the instalment field and the two buttons alone, so a focus
        // resting in one of these display fields would leave F12 and Ins without the handlers
        // installed below.
        f->setFocusPolicy(Qt::NoFocus);
    }
    CardGumTxt->setAlignment(Qt::AlignRight);
    CardGumLbl = label("CardGumLbl", QStringLiteral("승인금액"));
    CardCheckCodeLbl = label("CardCheckCodeLbl");
    CardCheckMsg1Lbl = label("CardCheckMsg1Lbl");
    CardCheckMsg2Lbl = label("CardCheckMsg2Lbl");
    CardSignNotChk = new QCheckBox(QStringLiteral("F12 : 사인패드 사용안함 (X)"), this);
    CardSignNotChk->setObjectName(QStringLiteral("CardSignNotChk"));
    CardSignNotChk->setFocusPolicy(Qt::NoFocus);
    KzTitleLbl = label("KzTitleLbl");
    KzMsgLbl = label("KzMsgLbl", QStringLiteral("F4:X,F5:K,F6:Z"));
    KibEnterBtn = new QPushButton(QStringLiteral("확인"), this);
    KibEnterBtn->setObjectName(QStringLiteral("KibEnterBtn"));
    KibExitBtn = new QPushButton(QStringLiteral("취소"), this);
    KibExitBtn->setObjectName(QStringLiteral("KibExitBtn"));
    // QDialog treats its push buttons as auto-default, so Enter in the instalment field would also
    // click one of them. Enter is left to the key handlers instead.
    for (QPushButton* b : {KibEnterBtn, KibExitBtn})
        b->setAutoDefault(false);

    // The last row has an empty caption, which puts the second message line directly under the
    // first.
    QGridLayout* grid = CaptionGrid({{new QLabel(QStringLiteral("할부개월"), this), CardGbnTxt},
                                     {new QLabel(QStringLiteral("카드번호"), this), CardNoTxt},
                                     {CardGumLbl, CardGumTxt},
                                     {new QLabel(QStringLiteral("승인번호"), this), CardCmitNoTxt},
                                     {new QLabel(QStringLiteral("승인일자"), this), CardCmitDateTxt},
                                     {new QLabel(QStringLiteral("응답코드"), this), CardCheckCodeLbl},
                                     {new QLabel(QStringLiteral("응답내용"), this), CardCheckMsg1Lbl},
                                     {new QLabel(this), CardCheckMsg2Lbl}});
    auto* kz = new QHBoxLayout;
    kz->addWidget(KzTitleLbl);
    kz->addWidget(KzMsgLbl);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(KibEnterBtn);
    buttons->addWidget(KibExitBtn);
    buttons->addWidget(SetFocusBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kz);
    layout->addLayout(grid);
    layout->addWidget(CardSignNotChk);
    layout->addWidget(new QLabel(QStringLiteral("수기승인 : Ins"), this));
    layout->addWidget(VanWaitPnl);
    layout->addLayout(buttons);

    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, &TCardFrm::KibEnterBtnClick));
    connect(KibExitBtn, &QPushButton::clicked, this, [this] { close(); });
    // The flag tells keys() where the key came from: F4 to F6, Enter and Down act only in the
    // instalment field, F1 only on the buttons.
    platform::ui::onKeyDown(CardGbnTxt, [this](int& Key, Qt::KeyboardModifiers) { keys(true, Key); });
    for (QPushButton* b : {KibEnterBtn, KibExitBtn}) {
        platform::ui::onKeyDown(b, [this](int& Key, Qt::KeyboardModifiers) { keys(false, Key); });
        platform::ui::clickOnEnter(b);
    }
}

// Empties everything the previous showing may have left, ticks and colours included, and only then
// fills in what CardTenderOpen returns. An approval starts with blank fields; a cancel gets the
// instalments, card and approval data of the payment being cancelled.
void TCardFrm::FormShow()
{
    openJob();
    // Set back to the bare title because a suffix is appended to it below. Without this, an
    // approval followed by a cancel would read "카드승인 (승인) (취소)".
    setWindowTitle(QStringLiteral("카드승인"));
    for (QLineEdit* f : {CardGbnTxt, CardNoTxt, CardGumTxt, CardCmitNoTxt, CardCmitDateTxt})
        f->clear();
    for (QLabel* l : {CardCheckCodeLbl, CardCheckMsg1Lbl, CardCheckMsg2Lbl, KzTitleLbl})
        l->clear();
    CardSignNotChk->setChecked(false);
    SetTextColor(CardSignNotChk, nullptr);
    KzMsgLbl->hide();
    const CardOpenView v = CardTenderOpen();
    // Kept for the whole showing: in a cancel the instalment field is read-only, the kind cannot
    // be changed, no barcode is asked for and the global instalment count is left alone.
    cancel_ = v.cancel;
    CardGumTxt->setText(CurToMoneyStr(0, giSetVanCardHab));
    setWindowTitle(windowTitle() + (cancel_ ? QStringLiteral(" (취소)") : QStringLiteral(" (승인)")));
    CardGumLbl->setText(cancel_ ? QStringLiteral("취소금액") : QStringLiteral("승인금액"));
    SetTextColor(CardGumLbl, cancel_ ? "red" : nullptr);
    CardGbnTxt->setReadOnly(cancel_);
    if (cancel_) {
        CardGbnTxt->setText(v.halbu);
        CardCmitNoTxt->setText(v.cmitNo);
        CardCmitDateTxt->setText(v.cmitDate);
        CardNoTxt->setText(v.cardNo);
        KzTitleLbl->setText(v.kzTitle);
    }
    KzMsgLbl->setVisible(v.kzKeys);
}

void TCardFrm::FormActivate()
{
    // Later activations, such as the return from a message box or the barcode window, must not
    // pull the focus away from where the code or the cashier put it.
    if (!firstActivation())
        return;
    CardGbnTxt->setFocus(Qt::OtherFocusReason);
}

bool TCardFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CardGbnTxt) {
        if (event->type() == QEvent::FocusIn) {
            platform::ui::setFieldColor(CardGbnTxt, platform::ui::EntryChain::focusColor());
        } else if (event->type() == QEvent::FocusOut) {
            platform::ui::setFieldColor(CardGbnTxt, platform::ui::EntryChain::idleColor());
            // In an approval the typed text is rewritten in the form CardHalbuText gives it. In a
            // cancel the text is taken from the global count instead, so the field goes on showing
            // the stored instalments.
            CardGbnTxt->setText(cancel_ ? IntToStr2(giSetVanCardHalbu, 0) : CardHalbuText(CardGbnTxt->text()));
        }
    }
    return TenderDialog::eventFilter(watched, event);
}

// Chooses how the amount is paid, as a number that enterPressed reads back from the global. The
// choice is ignored in a cancel, and also when KzbVan rejects the configured VAN.
void TCardFrm::setKind(int kind)
{
    if (cancel_ || !KzbVan(giSetVan))
        return;
    giSetVanKaKaoZero = kind;
    KzTitleLbl->setText(KzbTitle(kind));
}

void TCardFrm::toggleSignNot()
{
    CardSignNotChk->setChecked(!CardSignNotChk->isChecked());
    SetTextColor(CardSignNotChk, CardSignNotChk->isChecked() ? "blue" : nullptr);
}

// The keys of the instalment field (field true) and of the two buttons.
void TCardFrm::keys(bool field, int& key)
{
    switch (key) {
    case vk::F1 + 3:
    case vk::F1 + 4:
    case vk::F1 + 5:
        if (!field)
            return;
        // F4 gives 0, F5 gives 1 and F6 gives 2. For F5 the sum is (F1 + 4) - (F1 + 3) = 1.
        setKind(key - (vk::F1 + 3));
        break;
    case vk::Return:
        if (!field)
            return;  // the buttons click
        enterPressed();
        break;
    case vk::Down:
        if (!field)
            return;
        // Down only moves the focus; unlike Enter it neither asks for a barcode nor starts the
        // job.
        KibEnterBtn->setFocus(Qt::OtherFocusReason);
        break;
    case vk::F1:
        if (field)
            return;
        CardGbnTxt->setFocus(Qt::OtherFocusReason);
        break;
    case vk::Escape:
        close();
        break;
    case vk::F1 + 11:
        toggleSignNot();
        break;
    case vk::Insert:
        handEntry();
        break;
    default:
        return;
    }
    // Reached only by keys that were acted on. The early returns leave the key unchanged, so Enter
    // on a button still gets through to clickOnEnter.
    key = 0;
}

// Enter in the instalment field. Kinds 1 and 2 need a barcode before the job may start; a plain
// card (0) and every cancel go straight to the job.
void TCardFrm::enterPressed()
{
    const int kind = giSetVanKaKaoZero;
    if (!cancel_ && (kind == 1 || kind == 2)) {
        KzbPrepareScan();
        // When KzbVan is false no barcode window opens, and the test below works on whatever
        // giSetVanKakaoZeroBar holds after KzbPrepareScan.
        if (KzbVan(giSetVan)) {
            // The guard lasts as long as the barcode window is open, so a second Enter arriving
            // meanwhile cannot open another one.
            ReentryGuard g(scanGuard_);
            if (!g)
                return;
            nested([this] { ShowKzScanFrm(this); });
        }
        // The barcode window empties this global when it opens and fills it only with an accepted
        // code, so leaving by Esc or "취소" ends here and no job is started.
        if (giSetVanKakaoZeroBar.isEmpty()) {
            platform::ui::messageBox(QStringLiteral("* 바코드스캔이 잘못되었습니다 !"), windowTitle(),
                                     platform::ui::MessageKind::Error, this);
            CardGbnTxt->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The letter is for display only: kind 1 with barcode 1234 shows "K1234", while the global
        // keeps 1234. An approval later replaces this text with giSetVanCardNo.
        CardNoTxt->setText((kind == 1 ? QStringLiteral("K") : QStringLiteral("Z")) + giSetVanKakaoZeroBar);
    }
    // Moving the focus away runs the FocusOut branch of the event filter, so the instalment text
    // is already in its final form when CardVanExecute reads it.
    KibEnterBtn->setFocus(Qt::OtherFocusReason);
    platform::ui::processPendingMessages();
    CardVanExecute();
}

void TCardFrm::KibEnterBtnClick()
{
    // Once the card is approved the button only closes the window; starting the job again would
    // ask for a second approval of the same amount.
    if (giCardOk == 1)
        close();
    else
        CardVanExecute();
}

// Starts one approval or cancel job. It prepares the signature panel, stores the instalments and
// clears the old result before routeJob chooses the route.
void TCardFrm::CardVanExecute()
{
    // The guard stops a second start while this call is still running. waiting() is asked as well
    // because a mailbox answer comes later, through Timer1Timer, when the guard has already been
    // released.
    ReentryGuard job(jobGuard_);
    if (!job || waiting())
        return;
    // Question marks replace the previous answer, so that an earlier refusal is not taken for the
    // result of this job.
    for (QLabel* l : {CardCheckCodeLbl, CardCheckMsg1Lbl, CardCheckMsg2Lbl})
        l->setText(QStringLiteral("?"));
    if (VanSignNeeded(giSetVanCardHab)) {
        giDspSignPlz = 1;
        // Waiting makes sense only while the customer display is on. The job goes on after the
        // wait whether or not the panel appeared.
        if (giDspShown == 1)
            platform::ui::waitUntil([] { return giDspSignShown != 0; }, kSignPanelWaitMs);
    } else {
        giDspSignPlz = 0;
    }
    // A text of "03" is stored as 3. A cancel keeps the count already in the global, since it has
    // to match the approval being cancelled.
    if (!cancel_)
        giSetVanCardHalbu = StrToLng(CardGbnTxt->text());
    platform::ui::BusyCursor busy;
    platform::ui::PendingMessages pending;
    // Cleared before the job leaves, so that a result of the previous job cannot be read as the
    // answer to this one.
    giVanCardRet = 0;
    // The first three arguments are the possible routes, the mailbox, the NiCE window and the
    // approval window; the last receives the result. When routeJob returns false, the focus goes
    // back to the instalment field for another try.
    if (!routeJob(
            &WriteVanCardJob, [] { return CallVanWindow(gVanWindowHooks.showVanCardNiceFrm); },
            [this] { return ShowVanCardFrm(this); }, [this](int result) { showAnswer(result); }))
        CardGbnTxt->setFocus(Qt::OtherFocusReason);
}

// Common end of all routes: 1 is an approval and 2 a refusal. Any other value is no answer and
// leaves the labels as they are.
void TCardFrm::showAnswer(int result)
{
    if (result != 1 && result != 2)
        return;
    CardCheckCodeLbl->setText(giSetVanCardMsg1);
    CardCheckMsg1Lbl->setText(giSetVanCardMsg2);
    CardCheckMsg2Lbl->setText(giSetVanCardMsg3);
    if (result == 1)
        acceptCard();
    else
        CardGbnTxt->setFocus(Qt::OtherFocusReason);
}

void TCardFrm::acceptCard()
{
    // Runs before the fields are filled, so that they show the card globals as this call leaves
    // them.
    CardTenderAccept();
    CardNoTxt->setText(giSetVanCardNo);
    CardCmitNoTxt->setText(giSetVanCardCmitNo);
    CardCmitDateTxt->setText(giSetVanCardCmitDate);
    close();
}

// Fetches the answer of a job sent by mailbox. A flag of 1 or 2 is stored and handled like a
// direct answer, -1 only returns the focus to the instalment field, and any other flag is left for
// the next tick.
void TCardFrm::Timer1Timer()
{
    const int flag = pollMailbox();
    if (flag == -1)
        CardGbnTxt->setFocus(Qt::OtherFocusReason);
    if (flag != 1 && flag != 2)
        return;
    giVanCardRet = flag;
    showAnswer(flag);
}

void TCardFrm::handEntry()
{
    // The sequence itself lives in enterByHand. This window only supplies its own labels, flags,
    // entry window and focus field.
    enterByHand(
        {CardCheckCodeLbl, CardCheckMsg1Lbl, CardCheckMsg2Lbl}, giVanCardEdtOk, [this] { ShowVanCardEdtFrm(this); },
        giCardOk, CardGbnTxt);
}

// ---------------------------------------------------------------- TKzScanFrm

TKzScanFrm::TKzScanFrm(QWidget* parent)
    : EntryDialog(parent)
    , KibTitleLbl(new QLabel(this))
    , BarScanTxt(new QLineEdit(this))
    , BarDispLbl(new QLabel(this))
    , KibEnterBtn(new QPushButton(QStringLiteral("확인"), this))
    , KibExitBtn(new QPushButton(QStringLiteral("취소"), this))
{
    setObjectName(QStringLiteral("KzScanFrm"));
    setWindowTitle(QStringLiteral("QR바코드스캔"));
    KibTitleLbl->setObjectName(QStringLiteral("KibTitleLbl"));
    BarScanTxt->setObjectName(QStringLiteral("BarScanTxt"));
    BarDispLbl->setObjectName(QStringLiteral("BarDispLbl"));
    KibEnterBtn->setObjectName(QStringLiteral("KibEnterBtn"));
    KibExitBtn->setObjectName(QStringLiteral("KibExitBtn"));
    for (QPushButton* b : {KibEnterBtn, KibExitBtn})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(KibEnterBtn);
    buttons->addWidget(KibExitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(KibTitleLbl);
    layout->addWidget(BarScanTxt);
    layout->addWidget(BarDispLbl);
    layout->addLayout(buttons);
    BarScanTxt->installEventFilter(this);

    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, &TKzScanFrm::KibEnterBtnClick));
    connect(KibExitBtn, &QPushButton::clicked, this, [this] { close(); });
    // Held in a variable because the scan field's handler falls back on it too, so Esc closes the
    // window from all three places.
    const auto keys = [this](int& Key, Qt::KeyboardModifiers) {
        if (Key == vk::Escape) {
            Key = 0;
            close();
        }
    };
    for (QPushButton* b : {KibEnterBtn, KibExitBtn}) {
        platform::ui::onKeyDown(b, keys);
        platform::ui::clickOnEnter(b);
    }
    // Enter in the field accepts the code at once, so a scanner that ends its input with Enter
    // needs no button press.
    platform::ui::onKeyDown(BarScanTxt, [this, keys](int& Key, Qt::KeyboardModifiers s) {
        if (Key == vk::Return) {
            Key = 0;
            KibEnterBtnClick();
            return;
        }
        keys(Key, s);
    });
}

QWidget* TKzScanFrm::firstField() const { return BarScanTxt; }

bool TKzScanFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == BarScanTxt) {
        if (event->type() == QEvent::FocusIn) {
            platform::ui::setFieldColor(BarScanTxt, platform::ui::EntryChain::focusColor());
        } else if (event->type() == QEvent::FocusOut) {
            platform::ui::setFieldColor(BarScanTxt, platform::ui::EntryChain::idleColor());
            // The cleaned text is written back into the field, so a button that takes the focus
            // before its click reads the cleaned form.
            BarScanTxt->setText(StrSqlSafeTrim(BarScanTxt->text(), 0));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TKzScanFrm::FormShow()
{
    activated_ = false;
    KibTitleLbl->setText(giSetVanKaKaoZero == 1   ? QStringLiteral("카카오페이 바코드 스캔")
                         : giSetVanKaKaoZero == 2 ? QStringLiteral("제로페이 바코드 스캔")
                                                  : QString());
    BarScanTxt->clear();
    BarDispLbl->clear();
    // The three results are emptied on opening, because the window may be left without a scan and
    // the caller judges by the barcode being empty.
    giSetVanKakaoZeroBar.clear();
    giSetVanKakaoZeroSelt.clear();
    giSetVanKakaoZeroDc = Currency();
    KibEnterBtn->setEnabled(true);
    KibExitBtn->setEnabled(true);
}

void TKzScanFrm::KibEnterBtnClick()
{
    // A text that yields no barcode keeps the window open with the focus in the field. Only a code
    // accepted here reaches the global and closes the window.
    const QString bar = KzbScannedBarcode(BarScanTxt->text(), giSetVan);
    if (bar.isEmpty()) {
        BarScanTxt->setFocus(Qt::OtherFocusReason);
        return;
    }
    giSetVanKakaoZeroBar = bar;
    BarDispLbl->setText(bar);
    close();
}
