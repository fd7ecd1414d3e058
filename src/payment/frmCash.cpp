/*
 * Shows the payment dialog and turns keys, focus changes and clicks into changes of the shared
 * payment state gCash. Leaving a tender field hands its value to PaymentSplit, and the CashDisp
 * methods then copy gCash back into the widgets. Leaving a card field with an unapproved amount
 * starts the card job, and an approval goes straight on to writing the sale. A one-second timer
 * copies the visible texts into globals for the customer display. Guard flags tie these paths
 * together: the window can be neither closed nor written a second time while a tender job or a
 * write is running.
 */
#include "payment/frmCash.h"

#include "foundation/untGetSetup5.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "payment/frmPrintOnOff.h"
#include "payment/frmTenderDialog.h"
#include "payment/untCash.h"
#include "payment/untCoinOut.h"
#include "payment/untVanCommons.h"
#include "platform/CaughtError.h"
#include "platform/ui/Colors.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FocusFrame.h"
#include "platform/ui/Guards.h"
#include "platform/ui/HeldCodes.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"
#include "platform/ui/WindowKeys.h"
#include "sale/untPanme.h"
#include "sale/untReturnLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace vk = platform::ui::vk;
using platform::ui::guard;
using platform::ui::guarded;
using platform::ui::ReentryGuard;

namespace {

QString money(Currency v) { return CurToMoneyStr(1, v); }

}  // namespace

// Builds the window without any payment in it. Amounts, names and enabled states are set by
// FormShow on each showing, so nothing here may depend on gCash.
TCashFrm::TCashFrm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CashFrm"));
    setWindowTitle(QStringLiteral("계산하기"));
    setModal(true);
    // A code scanned while one of its questions or notices is open waits for the sales screen.
    platform::ui::holdCodesTypedOver(*this);
    platform::ui::frameFocus(this);

    auto label = [this](const char* name, const QString& text = {}) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    KibTitleLbl = label("KibTitleLbl", QStringLiteral("계산하기"));
    KibChtNoLbl = label("KibChtNoLbl", QStringLiteral("000000"));
    CstNameLbl = label("CstNameLbl");
    CstBigoLbl = label("CstBigoLbl");
    TrsNameLbl = label("TrsNameLbl");
    TrsBigoLbl = label("TrsBigoLbl");
    CstMoneyLbl = label("CstMoneyLbl");

    auto* rows = new QGridLayout;
    int row = 0;
    // Creates one caption button and its amount field and stores both in the members passed by
    // reference. The stem gives the object names: "Recv" becomes KibRecvBtn and KibRecvTxt.
    auto amountRow = [&](const char* stem, const QString& caption, QLineEdit*& field, QPushButton*& button) {
        button = new QPushButton(caption, this);
        button->setObjectName(QStringLiteral("Kib%1Btn").arg(QString::fromLatin1(stem)));
        // Keeps clicks and Tab from moving the focus to a caption. A call of setFocus still works
        // on such a button, and fieldEntered relies on that.
        button->setFocusPolicy(Qt::NoFocus);
        field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("Kib%1Txt").arg(QString::fromLatin1(stem)));
        field->setAlignment(Qt::AlignRight);
        // Entering, leaving and typing are all handled in eventFilter, so a field without the
        // filter would never pass its amount on to gCash.
        field->installEventFilter(this);
        rows->addWidget(button, row, 0);
        rows->addWidget(field, row, 1);
        ++row;
    };
    amountRow("Hab", QStringLiteral("합계금액"), KibHabTxt, KibHabBtn);
    amountRow("InMoney", QStringLiteral("받을현금"), KibInMoneyTxt, KibInMoneyBtn);
    amountRow("Recv", QStringLiteral("받은금액F1"), KibRecvTxt, KibRecvBtn);
    amountRow("Send", QStringLiteral("거스름돈"), KibSendTxt, KibSendBtn);
    amountRow("Money", QStringLiteral("현금판매F0"), KibMoneyTxt, KibMoneyBtn);
    amountRow("Card", QStringLiteral("신용판매F2"), KibCardTxt, KibCardBtn);
    amountRow("Card2", QStringLiteral("신용판매F3"), KibCard2Txt, KibCard2Btn);
    amountRow("Oisang", QStringLiteral("외상판매F0"), KibOisangTxt, KibOisangBtn);
    amountRow("CSobi", QStringLiteral("사내소비F5"), KibCSobiTxt, KibCSobiBtn);
    amountRow("JaSang", QStringLiteral("자사상품F6"), KibJaSangTxt, KibJaSangBtn);
    amountRow("TaSang", QStringLiteral("타사상품F7"), KibTaSangTxt, KibTaSangBtn);
    amountRow("Point", QStringLiteral("고객점수F8"), KibPointTxt, KibPointBtn);
    amountRow("Coin", QStringLiteral("잔돈적립F9"), KibCoinTxt, KibCoinBtn);

    KibMoneyChk = new QCheckBox(QStringLiteral("F11 : 현금영수증 발행"), this);
    KibMoneyChk->setObjectName(QStringLiteral("KibMoneyChk"));
    KibPrintNotChk = new QCheckBox(QStringLiteral("F12 : 영수증 발행안함"), this);
    KibPrintNotChk->setObjectName(QStringLiteral("KibPrintNotChk"));
    KibWriteBtn = new QPushButton(QStringLiteral("기록"), this);
    KibWriteBtn->setObjectName(QStringLiteral("KibWriteBtn"));
    // Stops QDialog from clicking this button when Enter is pressed in an amount field; tenderKey
    // decides what Enter does there.
    KibWriteBtn->setAutoDefault(false);
    KibExitBtn = new QPushButton(QStringLiteral("취소"), this);
    KibExitBtn->setObjectName(QStringLiteral("KibExitBtn"));
    KibExitBtn->setAutoDefault(false);
    // The buttons need the filter too: an amount typed on either of them is passed to the received
    // field, and the focus reaching "기록" changes the split.
    KibWriteBtn->installEventFilter(this);
    KibExitBtn->installEventFilter(this);

    CardTitle1Lbl = label("CardTitle1Lbl", QStringLiteral("카드승인1"));
    CardTitle2Lbl = label("CardTitle2Lbl", QStringLiteral("카드승인2"));
    MnyTitleLbl = label("MnyTitleLbl", QStringLiteral("현금영수"));
    CardName1Lbl = label("CardName1Lbl");
    CardGbn1Lbl = label("CardGbn1Lbl");
    CardDate1Lbl = label("CardDate1Lbl");
    CardCmit1Lbl = label("CardCmit1Lbl");
    CardName2Lbl = label("CardName2Lbl");
    CardGbn2Lbl = label("CardGbn2Lbl");
    CardDate2Lbl = label("CardDate2Lbl");
    CardCmit2Lbl = label("CardCmit2Lbl");
    MnyGbnLbl = label("MnyGbnLbl");
    MnyDateLbl = label("MnyDateLbl");
    MnyCmitLbl = label("MnyCmitLbl");

    auto* status = new QGridLayout;
    // The cash receipt has no entry for the third row. The gap keeps its date and approval number
    // level with those of the two cards, in rows 3 and 4.
    const QLabel* columns[3][5] = {{CardTitle1Lbl, CardName1Lbl, CardGbn1Lbl, CardDate1Lbl, CardCmit1Lbl},
                                   {CardTitle2Lbl, CardName2Lbl, CardGbn2Lbl, CardDate2Lbl, CardCmit2Lbl},
                                   {MnyTitleLbl, MnyGbnLbl, nullptr, MnyDateLbl, MnyCmitLbl}};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 5; ++r)
            if (columns[c][r])
                status->addWidget(const_cast<QLabel*>(columns[c][r]), r, c);

    auto* head = new QVBoxLayout;
    for (QWidget* w :
         {static_cast<QWidget*>(KibTitleLbl), static_cast<QWidget*>(KibChtNoLbl), static_cast<QWidget*>(CstNameLbl),
          static_cast<QWidget*>(CstBigoLbl), static_cast<QWidget*>(TrsNameLbl), static_cast<QWidget*>(TrsBigoLbl)})
        head->addWidget(w);
    auto* cstMoney = new QHBoxLayout;
    cstMoney->addWidget(new QLabel(QStringLiteral("가능점수"), this));
    cstMoney->addWidget(CstMoneyLbl, 1);
    head->addLayout(cstMoney);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(KibWriteBtn);
    buttons->addWidget(KibExitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(rows);
    layout->addWidget(KibMoneyChk);
    layout->addWidget(KibPrintNotChk);
    layout->addWidget(new QLabel(QStringLiteral("Home : 수표조회"), this));
    layout->addLayout(status);
    layout->addLayout(buttons);

    Timer1 = new QTimer(this);
    // The customer display data therefore follow the window with a delay of up to about a second.
    // The timer runs only from the end of FormShow until the window closes.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, guard(this, &TCashFrm::CashDispCstSave));

    connect(KibWriteBtn, &QPushButton::clicked, this, guard(this, &TCashFrm::KibWriteBtnClick));
    connect(KibExitBtn, &QPushButton::clicked, this, [this] { close(); });
    // The handler is told which widget the key came from, because Enter, Esc and a repeated
    // function key act differently depending on the source.
    for (QWidget* w :
         {static_cast<QWidget*>(KibWriteBtn), static_cast<QWidget*>(KibExitBtn), static_cast<QWidget*>(KibRecvTxt),
          static_cast<QWidget*>(KibCardTxt), static_cast<QWidget*>(KibCard2Txt), static_cast<QWidget*>(KibCSobiTxt),
          static_cast<QWidget*>(KibJaSangTxt), static_cast<QWidget*>(KibTaSangTxt), static_cast<QWidget*>(KibPointTxt)})
        platform::ui::onKeyDown(w, [this, w](int& Key, Qt::KeyboardModifiers) { tenderKey(w, Key); });
    for (QWidget* w : {static_cast<QWidget*>(KibMoneyChk), static_cast<QWidget*>(KibPrintNotChk)})
        platform::ui::onKeyDown(w, [this](int& Key, Qt::KeyboardModifiers) {
            // Esc on a check box goes back to the received amount. Left alone it would reach
            // QDialog, which takes Esc as a wish to close the window.
            if (Key == vk::Escape) {
                Key = 0;
                focusIfEnabled(KibRecvTxt);
            }
        });
    platform::ui::clickOnEnter(KibWriteBtn);
    platform::ui::clickOnEnter(KibExitBtn);
    // The buttons of the amount rows do what their function keys do.
    const std::pair<QPushButton*, int> rowKeys[] = {
        {KibRecvBtn, vk::F1},       {KibCardBtn, vk::F1 + 1},   {KibCard2Btn, vk::F1 + 2}, {KibCSobiBtn, vk::F1 + 4},
        {KibJaSangBtn, vk::F1 + 5}, {KibTaSangBtn, vk::F1 + 6}, {KibPointBtn, vk::F1 + 7}, {KibCoinBtn, vk::F1 + 8}};
    for (const auto& [button, rowKey] : rowKeys)
        connect(button, &QPushButton::clicked, this, guard(this, [this, k = rowKey] {
                    // A copy is passed because tenderKey sets the key to 0 once it is used. Naming
                    // the dialog itself as the source means that no branch for a key pressed
                    // inside its own field applies.
                    int key = k;
                    tenderKey(this, key);
                }));

    PrintOnOff = new TPrintOnOffFrm(this);
    // A hook that is already set is left in place. The flag records that this window installed its
    // own, so the destructor removes just that one; the lambda holds a pointer to this window and
    // must not outlive it.
    if (!gPaymentHooks.askPrintOnOff) {
        gPaymentHooks.askPrintOnOff = [this] { platform::ui::showModal(*PrintOnOff); };
        ownsPrintHook_ = true;
    }
    // Handled like the print hook. This lambda captures nothing, but the window still takes back
    // only what it installed itself.
    if (!payment::waitForDevice) {
        payment::waitForDevice = [](const std::function<bool()>& done, int timeoutMs) {
            return platform::ui::waitUntil(done, timeoutMs);
        };
        ownsWaitHook_ = true;
    }
}

TCashFrm::~TCashFrm()
{
    // The print question goes with this window.
    if (ownsPrintHook_)
        gPaymentHooks.askPrintOnOff = nullptr;
    if (ownsWaitHook_)
        payment::waitForDevice = nullptr;
}

void ShowCashFrm()
{
    // The dialog has to exist before the first payment. Unlike the card window, none is made for
    // the call, so a missing one is reported as an exception.
    if (!CashFrm)
        throw std::logic_error("the payment dialog was not created");
    platform::ui::showModal(*CashFrm);
}

// ---------------------------------------------------------------- show

void TCashFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. Placing or filling the window again at that point would disturb a payment in
    // progress.
    if (!event->spontaneous())
        placeBesideTheGoods();
    if (event->spontaneous() || guarded(this, [this] { FormShow(); }))
        return;
    // An error while opening (told by the boundary): the window closes rather than stay half
    // filled; the sale and what was kept of its payment stay as they are.
    Timer1->stop();
    // Queued because the window is still in the middle of being shown. The base class is called
    // directly, since TCashFrm::reject() may refuse to close; that is also why the timer is
    // stopped by hand above.
    QTimer::singleShot(0, this, [this] { QDialog::reject(); });
}

void TCashFrm::placeBesideTheGoods()
{
    // At the right edge of the window that opened it, over its totals and customer, so that the
    // goods being paid for (the sales screen's grid, on its left) stay in sight.
    const QWidget* opener = parentWidget() ? parentWidget()->window() : nullptr;
    if (!opener || !opener->isVisible())
        return;
    // The opener's area without its own frame, in screen coordinates, whereas the size taken for
    // this dialog includes the frame.
    const QRect area = opener->geometry();
    const QSize frame = frameGeometry().size();
    const QPoint offset = pos() - frameGeometry().topLeft();  // the window frame's left and top
    // QRect::right() is left + width - 1. For an opener 1920 wide at left 0 it is 1919, so a frame
    // 600 wide starts at 1919 + 1 - 600 = 1320 and ends flush with the opener. std::max keeps the
    // top left corner inside the opener when the dialog is the larger of the two.
    move(QPoint(std::max(area.left(), area.right() + 1 - frame.width()),
                std::max(area.top(), area.top() + (area.height() - frame.height()) / 2)) +
         offset);
}

void TCashFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Qt sends this event both when the window gains and when it loses activation; only the gain
    // matters here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

// Loads the payment through CashOpen and copies gCash into the widgets. The timer is stopped first
// and started last, so the customer display is not given a half-filled window. The enabled states
// are set before the first focus is chosen, because that choice depends on them.
void TCashFrm::FormShow()
{
    Timer1->stop();
    // Lets FormActivate place the focus once for this showing.
    activated_ = false;
    CashOpen();
    const CashContext& c = gCash;
    KibTitleLbl->setText(c.title);
    KibChtNoLbl->setText(c.chtNo);
    // The names from the main database are shown without their control codes (the records keep
    // them); the customer display takes its texts from these labels.
    CstNameLbl->setText(StrPrintable(c.cstName));
    CstBigoLbl->setText(c.cstBigo);
    TrsNameLbl->setText(StrPrintable(c.trsName));
    TrsBigoLbl->setText(c.trsBigo);
    CstMoneyLbl->setText(c.cstMoney);

    // These fields show results of the split and are not typed into. The first two are opened
    // again just below, as read-only.
    for (QLineEdit* f : {KibHabTxt, KibInMoneyTxt, KibSendTxt, KibMoneyTxt, KibOisangTxt, KibCoinTxt}) {
        f->setEnabled(false);
        platform::ui::setFieldColor(f, platform::ui::EntryChain::idleColor());
    }
    for (QLineEdit* f : {KibHabTxt, KibInMoneyTxt}) {
        f->setEnabled(true);  // shown enabled; entering passes the focus on
        f->setReadOnly(true);
    }
    CashDispTenders();

    KibMoneyChk->setChecked(c.moneyChkChecked);
    SetTextColor(KibMoneyChk, c.moneyChkChecked ? "red" : nullptr);
    KibPrintNotChk->setChecked(c.printNotChecked);
    KibPrintNotChk->setEnabled(c.printNotEnabled);
    SetTextColor(KibPrintNotChk, c.printNotChecked ? "blue" : nullptr);
    KibWriteBtn->setEnabled(true);
    KibExitBtn->setEnabled(true);
    // Every payment starts on the received amount (or, where that is shut, on "닫기"), never on
    // the control the last one ended on: the window gives the focus back to that control when it
    // is activated, and "기록" taking the focus fills the received amount with the whole total,
    // after which the card keys found nothing left to pay and Enter wrote a cash sale.
    // A frozen payment starts on "기록", the one thing it can do.
    QWidget* first = KibRecvTxt->isEnabled() ? static_cast<QWidget*>(KibRecvTxt) : KibExitBtn;
    if (c.frozen)
        first = KibWriteBtn;
    first->setFocus(Qt::OtherFocusReason);

    CashDispStatus();
    CashDispTitles();
    CashDispMoney();
    Timer1->start();
}

// Decides which tenders may be typed into. It runs at opening and again after a failed write,
// because that attempt can leave the payment frozen.
void TCashFrm::CashDispTenders()
{
    const CashContext& c = gCash;
    // A frozen payment is shown as it was stored: no tender, card slot, receipt, points or coins.
    const bool tenders = c.tendersEnabled && !c.frozen;
    KibRecvTxt->setEnabled(tenders);
    // A slot that already has its approval is shut, since its amount must stay the one that was
    // approved. Each slot is judged by its own flag.
    KibCardTxt->setEnabled(tenders && c.cardsEnabled && c.giCashCard1Ok == 0);
    KibCard2Txt->setEnabled(tenders && c.cardsEnabled && c.giCashCard2Ok == 0);
    KibCSobiTxt->setEnabled(tenders && MarloMart4 != 1);
    KibJaSangTxt->setEnabled(tenders && MarloMart6 != 1);
    KibTaSangTxt->setEnabled(tenders && MarloMart7 != 1);
    KibPointTxt->setEnabled(tenders && c.pointEnabled);
    KibCoinBtn->setEnabled(tenders && c.coinEnabled);
    for (QLineEdit* f : {KibRecvTxt, KibCardTxt, KibCard2Txt, KibCSobiTxt, KibJaSangTxt, KibTaSangTxt, KibPointTxt})
        platform::ui::setFieldColor(f, platform::ui::EntryChain::idleColor());
    // Once a cash receipt has been issued the choice is fixed, so the box is shut as well.
    KibMoneyChk->setEnabled(c.moneyChkEnabled && c.giCashMnyOk == 0 && !c.frozen);
}

void TCashFrm::FormActivate()
{
    // Coming back from a message box or a card window activates this window again. Moving the
    // focus then would count as leaving a field the cashier is still working in.
    if (activated_)
        return;
    activated_ = true;
    // In mode -1 the focus starts on "기록"; otherwise it starts on the received amount, or stays
    // where it is when that field is shut.
    if (gCash.mode == -1)
        KibWriteBtn->setFocus(Qt::OtherFocusReason);
    else
        focusIfEnabled(KibRecvTxt);
}

// ---------------------------------------------------------------- display

void TCashFrm::CashDispMoney()
{
    // Overwrites all thirteen amount fields from gCash, including one that is being edited. A
    // typed text must therefore have been taken into gCash before this is called, or it is lost.
    const CashContext& c = gCash;
    const std::pair<QLineEdit*, Currency> shown[] = {
        {KibHabTxt, c.gcCashHab},         {KibInMoneyTxt, c.gcCashInMoney}, {KibRecvTxt, c.gcCashRGum},
        {KibSendTxt, c.gcCashCGum},       {KibMoneyTxt, c.gcCashMoney},     {KibCardTxt, c.gcCashCard1},
        {KibCard2Txt, c.gcCashCard2},     {KibOisangTxt, c.gcCashOisang},   {KibCSobiTxt, c.gcCashCSobi},
        {KibJaSangTxt, c.gcCashJaSang},   {KibTaSangTxt, c.gcCashTaSang},   {KibPointTxt, c.gcCashPntToMoney},
        {KibCoinTxt, c.gcCashCoinToMoney}};
    for (const auto& [field, value] : shown)
        field->setText(money(value));
    // Only change below zero colours the caption; exact payment, with change of zero, keeps the
    // normal colour.
    SetTextColor(KibSendBtn, c.gcCashCGum < Currency() ? "yellow" : nullptr);
}

void TCashFrm::CashDispTitles()
{
    SetTextColor(CardTitle1Lbl, gCash.giCashCard1Ok == 1 ? "blue" : nullptr);
    SetTextColor(CardTitle2Lbl, gCash.giCashCard2Ok == 1 ? "blue" : nullptr);
    SetTextColor(MnyTitleLbl, gCash.giCashMnyOk == 1 ? "blue" : nullptr);
}

void TCashFrm::CashDispStatus()
{
    // The three rows follow the order of gCash.status: first card, second card, cash receipt. The
    // empty pointer marks the receipt's missing second text, which the loop skips.
    QLabel* const labels[3][4] = {{CardName1Lbl, CardGbn1Lbl, CardDate1Lbl, CardCmit1Lbl},
                                  {CardName2Lbl, CardGbn2Lbl, CardDate2Lbl, CardCmit2Lbl},
                                  {MnyGbnLbl, nullptr, MnyDateLbl, MnyCmitLbl}};
    for (int i = 0; i < 3; ++i) {
        const CashStatusColumn& s = gCash.status[i];
        const QString texts[4] = {s.name, s.gbn, s.date, s.cmit};
        for (int r = 0; r < 4; ++r) {
            if (!labels[i][r])
                continue;
            labels[i][r]->setText(StrPrintable(texts[r]));  // an issuer's name as the agent or slip gave it
            SetTextColor(labels[i][r], s.shade == CashStatusColumn::Shade::Grey ? "grey" : nullptr);
        }
    }
}

// Copies from the widgets rather than from gCash, so the customer display gets what the cashier
// sees, including an amount that is still being typed.
void TCashFrm::CashDispCstSave()
{
    gsDspCashTitle = KibTitleLbl->text();
    gsDspCashChtNo = KibChtNoLbl->text();
    gsDspCashCstName = CstNameLbl->text();
    gsDspCashCstBigo = CstBigoLbl->text();
    gsDspCashTrsName = TrsNameLbl->text();
    gsDspCashTrsBigo = TrsBigoLbl->text();
    gsDspCashHab = KibHabTxt->text();
    gsDspCashInMoney = KibInMoneyTxt->text();
    gsDspCashRecv = KibRecvTxt->text();
    gsDspCashSend = KibSendTxt->text();
    gsDspCashMoney = KibMoneyTxt->text();
    gsDspCashCard = KibCardTxt->text();
    gsDspCashCard2 = KibCard2Txt->text();
    gsDspCashOisang = KibOisangTxt->text();
    gsDspCashCSobi = KibCSobiTxt->text();
    gsDspCashJaSang = KibJaSangTxt->text();
    gsDspCashTaSang = KibTaSangTxt->text();
    gsDspCashPoint = KibPointTxt->text();
    gsDspCashCoin = KibCoinTxt->text();
    giDspCashCard1 = gCash.giCashCard1Ok;
    giDspCashCard2 = gCash.giCashCard2Ok;
    giDspCashMny = gCash.giCashMnyOk;
    gsDspCashCardName1 = CardName1Lbl->text();
    gsDspCashCardGbn1 = CardGbn1Lbl->text();
    gsDspCashCardDate1 = CardDate1Lbl->text();
    gsDspCashCardCmit1 = CardCmit1Lbl->text();
    gsDspCashCardName2 = CardName2Lbl->text();
    gsDspCashCardGbn2 = CardGbn2Lbl->text();
    gsDspCashCardDate2 = CardDate2Lbl->text();
    gsDspCashCardCmit2 = CardCmit2Lbl->text();
    gsDspCashMnyGbn = MnyGbnLbl->text();
    gsDspCashMnyDate = MnyDateLbl->text();
    gsDspCashMnyCmit = MnyCmitLbl->text();
    gsDspCashCstMoney = CstMoneyLbl->text();
    giDspCashMoneyChk = KibMoneyChk->isChecked() ? 1 : 0;
    giDspCashPrintNot = KibPrintNotChk->isChecked() ? 1 : 0;
}

// ---------------------------------------------------------------- fields

bool TCashFrm::isCard(const QWidget* w) const { return w == KibCardTxt || w == KibCard2Txt; }

// A shut field leaves the focus where it is, so the function key of a tender that is not allowed
// moves nothing.
void TCashFrm::focusIfEnabled(QWidget* w)
{
    if (w->isEnabled())
        w->setFocus(Qt::OtherFocusReason);
}

// Handles digits typed on the two buttons, the focus reaching "기록", and the focus and typing of
// the amount fields. Returning true swallows the event, so the widget itself never sees it.
bool TCashFrm::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    if ((watched == KibWriteBtn || watched == KibExitBtn) && event->type() == QEvent::KeyPress &&
        amountTypedOnButton(static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == KibWriteBtn) {
        // The window coming back to the front (after a message box) is no new entering: a message
        // of the entering is never told again and again. A frozen payment computes nothing.
        const auto reason =
            event->type() == QEvent::FocusIn ? static_cast<QFocusEvent*>(event)->reason() : Qt::OtherFocusReason;
        if (event->type() == QEvent::FocusIn && !gCash.frozen && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason)
            guarded(this, [this] {
                // This happens through the focus alone: any code that focuses "기록" outside a
                // frozen payment also changes the split in gCash.
                PaymentSplit(gCash).enterWrite();
                CashDispMoney();
            });
        return QDialog::eventFilter(watched, event);
    }
    if (!field)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        guarded(this, [this, field] { fieldEntered(field); });
        break;
    case QEvent::FocusOut: {
        // Losing the focus to another window or a popup is not leaving the field, so a half-typed
        // amount is not judged then. refusing_ covers the focus changes that the refusal itself
        // may cause.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        bool refused = false;
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !refusing_)
            guarded(this, [this, field, &refused] { refused = !fieldLeft(field); });
        if (refused)
            return true;  // the field has the focus again: its text stays selected
        break;
    }
    case QEvent::KeyPress:
        return typedKey(field, static_cast<QKeyEvent*>(event));
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Filters what is typed into an amount field; true means the key is swallowed. Digits and minus
// signs pass at any position, and whether the whole text is a valid amount is decided by
// PaymentSplit::typed when the field is left.
bool TCashFrm::typedKey(QLineEdit* field, QKeyEvent* event)
{
    const QString text = event->text();
    // Function and arrow keys carry no text, and Backspace carries a control character that is not
    // printable, so both kinds reach the field.
    if (text.size() != 1 || !text.at(0).isPrint())
        return false;  // editing and function keys pass
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;  // commands: a paste is read when the field is left
    const QChar ch = text.at(0);
    if (ch.isDigit() || ch == u'-')
        return false;
    // With this setting two keys stand for zeros: after "12", "=" gives "1200" and "." gives
    // "12000". The zeros go to the end of the text wherever the cursor is, and a selected text is
    // extended rather than replaced.
    if (giSetKey == 2 && (ch == u'=' || ch == u'.')) {
        field->setText(field->text() + (ch == u'=' ? QStringLiteral("00") : QStringLiteral("000")));
        field->setCursorPosition(static_cast<int>(field->text().size()));
    }
    return true;  // every other character is dropped
}

bool TCashFrm::amountTypedOnButton(QKeyEvent* event)
{
    const QString text = event->text();
    if (text.size() != 1 || !(text.at(0).isDigit() || text.at(0) == u'-') ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // No amount is taken over while the field is shut, the payment is frozen, or a job or write is
    // working on the present amounts.
    if (!KibRecvTxt->isEnabled() || gCash.frozen || tenderJobRunning() || writeGuard_)
        return false;
    // The amount the customer hands over, typed while "기록" or "취소" has the focus (after Esc,
    // or after a card was declined): it starts the received amount afresh, as typing into that
    // field does, and is never dropped.
    KibRecvTxt->setFocus(Qt::OtherFocusReason);
    // The digit is passed on only when the focus really arrived. Otherwise the key goes on to the
    // button as usual.
    if (focusWidget() != KibRecvTxt)
        return false;
    // Setting the focus ran fieldEntered, which selected the old text, so "5" typed over an
    // earlier amount leaves just "5". The new event passes through eventFilter like a real key
    // press.
    QKeyEvent typed(QEvent::KeyPress, event->key(), event->modifiers(), text, event->isAutoRepeat());
    QApplication::sendEvent(KibRecvTxt, &typed);
    return true;
}

void TCashFrm::fieldEntered(QLineEdit* field)
{
    if (field == KibHabTxt || field == KibInMoneyTxt) {
        // On to the received amount's button, which is never disabled (a return's received
        // field is): the focus never rests in a field that cannot be typed in.
        focusIfEnabled(KibRecvBtn);
        return;
    }
    platform::ui::setFieldColor(field, platform::ui::EntryChain::focusColor());
    if (isCard(field)) {
        const int slot = field == KibCardTxt ? 0 : 1;
        // fieldLeft holds the same guard while it runs the card job of this slot. If the focus
        // returns to the field during that job, the amount being approved is not filled in anew.
        ReentryGuard g(cardExitGuard_[slot]);
        // Only an empty field is offered an amount; one that already shows an amount keeps it.
        if (g && field->text().isEmpty()) {
            PaymentSplit(gCash).enterCard(slot);
            CashDispMoney();
        }
    }
    // Done last, because setText in CashDispMoney drops any selection. The first digit typed then
    // replaces the whole amount.
    field->selectAll();
}

// Gives the field that belongs to a tender of the split. tenderOf is the way back, so a new tender
// has to be added to both.
QLineEdit* TCashFrm::tenderField(CashField field) const
{
    switch (field) {
    case CashField::Received:
        return KibRecvTxt;
    case CashField::Card1:
        return KibCardTxt;
    case CashField::Card2:
        return KibCard2Txt;
    case CashField::CSobi:
        return KibCSobiTxt;
    case CashField::JaSang:
        return KibJaSangTxt;
    case CashField::TaSang:
        return KibTaSangTxt;
    case CashField::Point:
        return KibPointTxt;
    }
    return KibRecvTxt;
}

CashField TCashFrm::tenderOf(const QLineEdit* field) const
{
    for (const CashField f :
         {CashField::Card1, CashField::Card2, CashField::CSobi, CashField::JaSang, CashField::TaSang, CashField::Point})
        if (tenderField(f) == field)
            return f;
    // Any field not in the list counts as the received amount. Callers have to sort out the
    // display fields beforehand, as fieldLeft and KibWriteBtnClick do.
    return CashField::Received;
}

// Takes the text of a field that loses the focus into gCash and shows the new split. False means
// the text was refused and the field keeps the focus; true covers all other cases, including those
// where nothing was taken.
bool TCashFrm::fieldLeft(QLineEdit* field)
{
    // Qt moves the focus on when a focused field is disabled, so a card field shut after its
    // approval also arrives here. Its amount must not be taken a second time.
    if (!field->isEnabled() || field == KibHabTxt || field == KibInMoneyTxt) {
        platform::ui::setFieldColor(field, platform::ui::EntryChain::idleColor());
        return true;
    }
    PaymentSplit split(gCash);
    QString refusal;
    const auto typed = split.typed(tenderOf(field), field->text(), refusal);
    if (!typed) {
        // Held while refuseEntry works, so that a focus change it causes does not test the same
        // text again.
        const ReentryGuard refusing(refusing_);
        platform::ui::refuseEntry(field, refusal);
        return false;
    }
    platform::ui::setFieldColor(field, platform::ui::EntryChain::idleColor());
    const Currency value = *typed;
    if (field == KibRecvTxt) {
        split.leaveReceived(value);
        CashDispMoney();
        giDspCashOn = 1;
    } else if (isCard(field)) {
        const int slot = field == KibCardTxt ? 0 : 1;
        // The card job below can move the focus about. A nested leaving of the same slot stops at
        // this guard instead of starting a second job.
        ReentryGuard g(cardExitGuard_[slot]);
        if (!g)
            return true;
        // Has to come before CashCardRun, which reads the amount from gCash and not from the
        // field.
        split.leaveCard(slot, value);
        CashDispMoney();
        CashCardRun(slot);
    } else if (field == KibCSobiTxt) {
        split.leaveCSobi(value);
        CashDispMoney();
    } else if (field == KibJaSangTxt || field == KibTaSangTxt) {
        split.leaveVoucher(field == KibJaSangTxt, value);
        CashDispMoney();
    } else if (field == KibPointTxt) {
        const QString message = split.leavePoint(value);
        // The amounts are refreshed before the message opens, so the cashier reads it beside the
        // split it refers to.
        CashDispMoney();
        if (!message.isEmpty()) {
            platform::ui::messageBox(message, windowTitle(), platform::ui::MessageKind::Error, this);
            focusIfEnabled(KibRecvTxt);
        }
    }
    return true;
}

// A card slot's amount after leaving its field: an unapproved nonzero amount runs the card job.
void TCashFrm::CashCardRun(int slot)
{
    CashContext& c = gCash;
    const int ok = slot == 0 ? c.giCashCard1Ok : c.giCashCard2Ok;
    const Currency amount = slot == 0 ? c.gcCashCard1 : c.gcCashCard2;
    // Nothing to do for an approved slot or a zero amount, so passing through an empty card field
    // has no effect.
    if (ok == 1 || amount.isZero())
        return;
    bool approved = false;
    {
        // The guard has a block of its own because it must be released before KibWriteBtnClick is
        // called below. That method returns at once while tenderJobRunning() sees the guard, and
        // the approved payment would not be written.
        ReentryGuard g(cardJobGuard_);
        if (!g)
            return;
        (slot == 0 ? c.gcCashCardHab1 : c.gcCashCardHab2) = amount;
        approved = CashCardExecute(slot);
    }
    CashDispStatus();
    CashDispTitles();
    if (approved) {
        (slot == 0 ? KibCardTxt : KibCard2Txt)->setEnabled(false);
        CashDispMoney();
        KibWriteBtnClick();  // stops by itself while cash is still owed
        return;
    }
    (slot == 0 ? c.gcCashCard1 : c.gcCashCard2) = Currency();
    // The slot was just set to zero, so the split is computed again before it is shown; otherwise
    // the other amounts would still count on the declined card.
    PaymentSplit(c).calc();
    CashDispMoney();
    // Focusing "기록" here would change the split through enterWrite. On "취소" nothing is computed,
    // and digits typed there still start a new received amount.
    KibExitBtn->setFocus(Qt::OtherFocusReason);
}

void TCashFrm::CashSupyoExecute()
{
    // While the guard is held tenderJobRunning() is true, so the dialog can be neither closed nor
    // written behind the cheque inquiry.
    ReentryGuard g(supyoGuard_);
    if (!g)
        return;
    if (gPaymentHooks.showSupyoFrm)
        gPaymentHooks.showSupyoFrm();
}

void TCashFrm::toggleCheck(QCheckBox* box, const char* checkedColor)
{
    // A shut box keeps its state against the function key too, for instance the receipt box after
    // a cash receipt has been issued.
    if (!box->isEnabled())
        return;
    box->setChecked(!box->isChecked());
    SetTextColor(box, box->isChecked() ? checkedColor : nullptr);
}

// The keys of the write and exit buttons, the received amount and the tender fields.
void TCashFrm::tenderKey(QWidget* from, int& key)
{
    // F1 to F12 have consecutive codes, so F1 + 11 is F12 and the cases below count on from F1.
    const bool isFunction = key >= vk::F1 && key <= vk::F1 + 11;
    // A frozen payment is written as it was stored: a key that would change a tender, ask a
    // terminal or issue a receipt is refused and the cashier told why (F4 and F12 change nothing).
    if (gCash.frozen && ((isFunction && key != vk::F1 + 3 && key != vk::F1 + 11) || key == vk::Home)) {
        key = 0;
        platform::ui::messageBox(SaleBeingConfirmedText, windowTitle(), platform::ui::MessageKind::Error, this);
        return;
    }
    auto* field = qobject_cast<QLineEdit*>(from);
    // Any function key pressed in a card field first drops its text, so what was typed there is
    // not what fieldLeft reads when the focus moves on.
    if (isFunction && isCard(from))
        field->clear();
    PaymentSplit split(gCash);
    switch (key) {
    case vk::F1:
        focusIfEnabled(KibRecvTxt);
        break;
    case vk::F1 + 1:
        focusIfEnabled(KibCardTxt);
        break;
    case vk::F1 + 2:
        focusIfEnabled(KibCard2Txt);
        break;
    // F4 has no action here, but the break still leads to the end, where the key is marked as
    // used.
    case vk::F1 + 3:
        break;
    case vk::F1 + 4:
        if (!KibCSobiTxt->isEnabled())
            break;
        // Pressed inside its own field, the key starts over: the old amount is removed before
        // fillCSobi computes the new one.
        if (from == KibCSobiTxt) {
            KibCSobiTxt->clear();
            gCash.gcCashCSobi = Currency();
        }
        split.fillCSobi();
        CashDispMoney();
        KibCSobiTxt->setFocus(Qt::OtherFocusReason);
        // The amount was written by setText, which leaves nothing selected. Selecting it lets the
        // first digit replace the amount even when the field already had the focus.
        KibCSobiTxt->selectAll();
        break;
    case vk::F1 + 5:
    case vk::F1 + 6:
    case vk::F1 + 7: {
        // F6 leads to the own vouchers, F7 to those of others and F8 to the points.
        QLineEdit* target = key == vk::F1 + 5 ? KibJaSangTxt : key == vk::F1 + 6 ? KibTaSangTxt : KibPointTxt;
        if (target == KibPointTxt && gCash.tendersEnabled && (!gCash.customer || !gCash.pointEnabled)) {
            // Points pay only for a customer whose points allow some money: say why not.
            platform::ui::messageBox(gCash.customer ? NoUsablePointsText : NoCustomerForPointsText, windowTitle(),
                                     platform::ui::MessageKind::Error, this);
            break;
        }
        if (from == target)
            target->clear();
        focusIfEnabled(target);
        break;
    }
    case vk::F1 + 8:
        // Ignored in the received field: its text is taken over only when the field is left, and
        // CashDispMoney would overwrite it before that.
        if (from != KibRecvTxt) {
            split.coinToggle(0);
            CashDispMoney();
        }
        break;
    case vk::F1 + 10:
        toggleCheck(KibMoneyChk, "red");
        break;
    case vk::F1 + 11:
        toggleCheck(KibPrintNotChk, "blue");
        break;
    case vk::Home:
        // Moving the focus first makes the field being edited hand over its amount before the
        // inquiry opens. giSupyoOk is cleared so that an earlier inquiry's result does not remain.
        KibWriteBtn->setFocus(Qt::OtherFocusReason);
        giSupyoOk = 0;
        CashSupyoExecute();
        break;
    case vk::Return:
        // Enter leads from a tender field to the received amount and from there to "기록", where the
        // next Enter clicks the button.
        if (from == KibRecvTxt)
            KibWriteBtn->setFocus(Qt::OtherFocusReason);
        else if (field)
            focusIfEnabled(KibRecvTxt);
        else
            return;  // the buttons click
        break;
    case vk::Escape:
        if (QString refusal; field && !isCard(from) && !split.typed(tenderOf(field), field->text(), refusal))
            CashDispMoney();  // Esc gives up a text the field refuses: it shows its amount again
        // Esc goes back one step at a time: from the points field to the received amount, from
        // there to "기록", and the third press closes the window.
        if (from == KibWriteBtn || from == KibExitBtn) {
            close();
        } else if (from == KibRecvTxt) {
            KibWriteBtn->setFocus(Qt::OtherFocusReason);
        } else {
            if (isCard(from))
                field->clear();
            focusIfEnabled(KibRecvTxt);
        }
        break;
    default:
        return;
    }
    key = 0;
}

// ---------------------------------------------------------------- write and close

bool TCashFrm::tenderJobRunning() const { return cardJobGuard_ || supyoGuard_; }

// Writes the sale and puts the focus where the result calls for it. It is reached by the button
// and also from CashCardRun after an approval, so the two may nest, and the guards below decide
// which call goes on.
void TCashFrm::KibWriteBtnClick()
{
    if (tenderJobRunning())
        return;
    // A click while a field holds a text it refused (and was told): that amount is typed again.
    if (auto* f = qobject_cast<QLineEdit*>(QApplication::focusWidget()); f && f->window() == this && f->isEnabled()) {
        QString refusal;
        if (f != KibHabTxt && f != KibInMoneyTxt && !PaymentSplit(gCash).typed(tenderOf(f), f->text(), refusal))
            return;
    }
    // Moving the focus below may leave a card field and run its job. If that card is approved, the
    // nested call of this method stops here, and the outer call does the writing.
    ReentryGuard click(writeClickGuard_);
    if (!click)
        return;
    // reject(), closeEvent() and amountTypedOnButton() ask for this guard too, so the window stays
    // open and its received amount is not typed over during the write.
    ReentryGuard write(writeGuard_);
    if (!write)
        return;
    // What is typed while the sale is written (the next customer's codes) is for the window that
    // has the keys after it, never for this window's buttons.
    const platform::ui::KeysWaitFor keysWait(*this);
    // Leaving the current field takes its amount into gCash before the write. It also has to come
    // before the button is disabled, because Qt would otherwise move the focus to a widget of its
    // own choice, and entering a field can change the split.
    KibExitBtn->setFocus(Qt::OtherFocusReason);
    KibWriteBtn->setEnabled(false);
    // Enables the button again on every way out of this method, exceptions included, so that a
    // stopped or refused write can be repeated.
    struct Enable {
        QPushButton* b;
        ~Enable() { b->setEnabled(true); }
    } enable{KibWriteBtn};
    // The approvals given so far are shown whatever the write did.
    struct Refresh {
        TCashFrm* f;
        ~Refresh()
        {
            f->CashDispStatus();
            f->CashDispTitles();
            f->KibMoneyChk->setEnabled(gCash.moneyChkEnabled && gCash.giCashMnyOk == 0 && !gCash.frozen);
            // The field's present state is part of the condition, so this can only shut a slot.
            // One that was closed for another reason is not opened by it.
            f->KibCardTxt->setEnabled(f->KibCardTxt->isEnabled() && gCash.giCashCard1Ok == 0);
            f->KibCard2Txt->setEnabled(f->KibCard2Txt->isEnabled() && gCash.giCashCard2Ok == 0);
        }
    };
    CashWriteResult result = CashWriteResult::Stopped;
    bool failed = false;
    QString failedText = SaleWriteFailedText;
    {
        // The block ends before any message below opens. By then the labels show the approvals
        // given so far and the busy state is over.
        const Refresh refresh{this};
        platform::ui::BusyCursor busy;
        platform::ui::PendingMessages pending;
        try {
            result = CashWriteExecute(KibMoneyChk->isChecked(), KibPrintNotChk->isChecked());
        } catch (const std::exception&) {
            // The sale stays in the dialog as it was: the cashier presses "기록" again.
            platform::logCaughtError("writing the sale");
            failed = true;
            // A return whose sale was returned meanwhile, a full disk and a damaged database are
            // told as what they are, not as a failure to retry.
            failedText = SaleWriteFailureText();
        }
    }
    if (failed) {
        CashDispTenders();  // frozen when the attempt may be on the main database
        platform::ui::messageBox(failedText, windowTitle(), platform::ui::MessageKind::Error, this);
        // Enabled by hand because setFocus has no effect on a disabled button, and the Enable
        // object acts only when the method returns.
        KibWriteBtn->setEnabled(true);
        KibWriteBtn->setFocus(Qt::OtherFocusReason);
        return;
    }
    switch (result) {
    case CashWriteResult::NotTendered:
        focusIfEnabled(KibRecvTxt);
        break;
    case CashWriteResult::Stopped:
        KibExitBtn->setFocus(Qt::OtherFocusReason);
        break;
    case CashWriteResult::OutOfBounds: {
        QString refusal;
        // The result names neither field nor reason, so the split is asked again for both. A field
        // that is still open gets the focus for retyping; for a shut one a message has to do.
        if (const auto f = PaymentSplit(gCash).outOfBounds(refusal); f && tenderField(*f)->isEnabled()) {
            platform::ui::refuseEntry(tenderField(*f), refusal);
        } else {
            platform::ui::messageBox(refusal, windowTitle(), platform::ui::MessageKind::Error, this);
            KibExitBtn->setFocus(Qt::OtherFocusReason);
        }
        break;
    }
    case CashWriteResult::CardNotApproved:
        platform::ui::messageBox(CardNotApprovedText, windowTitle(), platform::ui::MessageKind::Warning, this);
        KibExitBtn->setFocus(Qt::OtherFocusReason);
        break;
    case CashWriteResult::Written:
        Timer1->stop();
        // Does not go through reject(), which would refuse here because writeGuard_ is still held.
        accept();
        break;
    }
}

// Closing without a sale is refused while closing is forbidden by giCashNoClose, a card job or
// cheque inquiry is open, or the sale is being written. The window then simply stays as it is.
void TCashFrm::reject()
{
    if (giCashNoClose == 1 || tenderJobRunning() || writeGuard_)
        return;
    Timer1->stop();
    QDialog::reject();
}

void TCashFrm::closeEvent(QCloseEvent* event)
{
    // close() and the title bar arrive here first, while QDialog can call reject() directly, so
    // both carry the same test. Ignoring the event is what keeps the window open.
    if (giCashNoClose == 1 || tenderJobRunning() || writeGuard_) {
        event->ignore();
        return;
    }
    Timer1->stop();
    QDialog::closeEvent(event);
}
