/*
 * Takes a cashier's mid-day deposit and lists the open ones, with a small password prompt in front
 * of the save. Showing the deposit window resets the entry, reads the password and settles waiting
 * deposits; the first activation then loads the list. "확인" checks the typed amount, asks for the
 * password if one is set, saves, and reloads the list before it tells the result. amount_ holds
 * the parsed value, while unconfirmedText_ remembers a text whose save was not confirmed, so that
 * reject can tell a waiting deposit from an unrecorded one.
 */
#include "backoffice/frmDeposit.h"

#include "backoffice/frmPickerSupport.h"
#include "backoffice/untDeposit.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "platform/db/Connection.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using platform::ui::guard;
using platform::ui::guarded;

namespace {

QPushButton* depositButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // With auto-default off, Enter in another field does not press this button by way of the
    // dialog; clickOnEnter handles Enter on the button itself.
    b->setAutoDefault(false);
    b->setMinimumHeight(40);
    platform::ui::clickOnEnter(b);
    return b;
}

// Esc on the control closes the window.
void escCloses(QWidget* control, QDialog* window)
{
    platform::ui::onKeyDown(control, [window](int& key, Qt::KeyboardModifiers) {
        if (key == platform::ui::vk::Escape) {
            key = 0;
            window->close();
        }
    });
}

}  // namespace

// ---------------------------------------------------------------- the password prompt

TPassWordFrm::TPassWordFrm(QWidget* parent)
    : QDialog(parent)
    , Label1(new QLabel(QStringLiteral("비밀번호 입력작업 ?"), this))
    , KibPassTxt(new QLineEdit(this))
    , KibEnterBtn(depositButton(this, QStringLiteral("KibEnterBtn"), QStringLiteral("확인")))
    , KibExitBtn(depositButton(this, QStringLiteral("KibExitBtn"), QStringLiteral("취소")))
    , chain_(new platform::ui::EntryChain(this))
{
    setObjectName(QStringLiteral("PassWordFrm"));
    setWindowTitle(QStringLiteral("비밀번호변경"));
    setModal(true);
    KibPassTxt->setObjectName(QStringLiteral("KibPassTxt"));
    KibPassTxt->setEchoMode(QLineEdit::Password);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(KibEnterBtn);
    buttons->addWidget(KibExitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(KibPassTxt);
    layout->addLayout(buttons);
    chain_->add(KibPassTxt);
    chain_->setConfirm(KibEnterBtn);
    chain_->setEscape([this] { close(); });
    escCloses(KibEnterBtn, this);
    escCloses(KibExitBtn, this);
    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, &TPassWordFrm::KibEnterBtnClick));
    connect(KibExitBtn, &QPushButton::clicked, this, &QDialog::close);
}

void TPassWordFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Resetting then would wipe what is already typed.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TPassWordFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TPassWordFrm::FormShow()
{
    // "*" for every character, whatever the platform's own mask character is; set once the window
    // is shown, since polishing it under the deposit window's style sheet resets the character.
    KibPassTxt->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    activated_ = false;
    // Both answers are emptied at each showing and filled only by KibEnterBtnClick, so a cancelled
    // prompt leaves them empty.
    gsPassWordText.clear();
    typed_.clear();
    KibPassTxt->clear();
}

void TPassWordFrm::FormActivate()
{
    if (activated_)
        return;
    activated_ = true;
    chain_->focusField(0);
}

void TPassWordFrm::KibEnterBtnClick()
{
    // typed_ keeps the raw text, which AskDepositPassword compares; the text changed by
    // PassWordSafe goes only to gsPassWordText. Comparing the changed text instead would confuse
    // passwords that differ only in the replaced characters.
    typed_ = KibPassTxt->text();
    gsPassWordText = PassWordSafe(typed_);
    accept();
}

// ---------------------------------------------------------------- the deposit window

TDepositFrm::TDepositFrm(QWidget* parent)
    : platform::LookupDialog(parent)
    , KibSeek0Btn(depositButton(this, QStringLiteral("KibSeek0Btn"), QStringLiteral("중간입금")))
    , KibTextTxt(new QLineEdit(this))
    , KibEnterBtn(depositButton(this, QStringLiteral("KibEnterBtn"), QStringLiteral("확인")))
    , KibExitBtn(depositButton(this, QStringLiteral("KibExitBtn"), QStringLiteral("닫기")))
    , chain_(new platform::ui::EntryChain(this))
{
    setObjectName(QStringLiteral("DepositFrm"));
    setWindowTitle(QStringLiteral("중간입금"));
    resize(640, 480);
    KibSeek0Btn->setFocusPolicy(Qt::NoFocus);
    KibTextTxt->setObjectName(QStringLiteral("KibTextTxt"));
    KibTextTxt->setAlignment(Qt::AlignRight);
    KibTextTxt->setMaxLength(12);

    platform::SpreadGrid* g = grid();
    g->SetMaxCols(7);
    const char* headers[] = {"번호", "중간입금", "일자", "시간", "No", "사원명", "비고"};
    for (int c = 1; c <= 7; ++c)
        g->SetColHeader(c, QString::fromUtf8(headers[c - 1]));
    g->SetColAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // Every column as wide as its widest text (a number, the largest deposit either way, a date, a
    // time, a name of eight characters) and 비고 takes the rest: the list shows whole in the window.
    const char16_t* const widest[] = {u"99999",    u"-9,999,999", u"8888-88-88",
                                      u"88:88:88", u"99999",      u"가나다라마바사아"};
    const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) * 2 + 12;
    // Each width is the wider of the sample text and the heading, plus the margin: column 2
    // measures "-9,999,999" against "중간입금". Column 7 has no sample and is left out of the loop, as
    // the last section stretches.
    for (int c = 1; c <= 6; ++c)
        g->SetColWidth(c, std::max(g->fontMetrics().horizontalAdvance(QString::fromUtf16(widest[c - 1])),
                                   g->fontMetrics().horizontalAdvance(QString::fromUtf8(headers[c - 1]))) +
                              margin);
    g->horizontalHeader()->setStretchLastSection(true);
    g->SetLock(true);
    SetPickerSelColor(g);
    // The list is only for reading: choosing a row returns false, so it does not close the window.
    setChooser([](int) { return false; });

    auto* entry = new QHBoxLayout;
    entry->addWidget(KibSeek0Btn);
    entry->addWidget(KibTextTxt, 1);
    entry->addWidget(KibEnterBtn);
    entry->addWidget(KibExitBtn);
    body()->addLayout(entry);

    // The refusal comes from ReadDepositAmount, the same check KibTextTxtExit and KibEnterBtnClick
    // use, so an amount is judged alike while typing, on leaving the field and on "확인".
    chain_->add(KibTextTxt,
                platform::ui::EntryOptions()
                    .digits(QStringLiteral("-"))
                    .zeros([] { return giSetKey == 2; })
                    .refuse([this] { return AmountRefusalText(ReadDepositAmount(KibTextTxt->text()).refusal); })
                    .leave([this] { KibTextTxtExit(); }));
    chain_->setConfirm(KibEnterBtn);
    // Closing goes through the overridden reject, which tells about an amount still standing in
    // the field before the window goes.
    chain_->setEscape([this] { close(); });
    escCloses(KibEnterBtn, this);
    escCloses(KibExitBtn, this);
    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, &TDepositFrm::KibEnterBtnClick));
    connect(KibExitBtn, &QPushButton::clicked, this, &QDialog::close);
}

void TDepositFrm::showEvent(QShowEvent* event)
{
    platform::LookupDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TDepositFrm::changeEvent(QEvent* event)
{
    platform::LookupDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TDepositFrm::FormShow()
{
    activated_ = false;
    passOpen_ = false;
    enterRunning_ = false;
    KibTextTxt->clear();
    amount_ = {};
    unconfirmedText_.clear();
    // Read once per showing and kept: a password changed while the window is open is not seen
    // until the next showing. An empty one means that no prompt is shown.
    password_ = ReadDepositPassword();
    // A deposit whose write was not confirmed is booked (or dropped) before the list is read.
    SettleDeposits();
}

void TDepositFrm::FormActivate()
{
    if (activated_)
        return;
    // Every message box or prompt that closes over this window activates it again; the flag keeps
    // those activations from reloading the list and moving the focus.
    activated_ = true;
    RefreshDepositList();
}

void TDepositFrm::RefreshDepositList()
{
    LoadDepositList();
    // Makes the last row the active one, row 5 of 5 for example; an empty list has no row to
    // activate. The focus then goes to the amount field, not to the list.
    if (grid()->MaxRows() > 0)
        grid()->SetActiveRow(grid()->MaxRows(), 1);
    chain_->focusField(0);
}

void TDepositFrm::LoadDepositList()
{
    Loading loading(*this);
    const std::vector<DepositRow> rows = ReadDepositList();
    platform::SpreadGrid* g = grid();
    // Going through zero drops the old rows before the new count is set. Rows count from 1, and
    // column 7 is left without text.
    g->SetMaxRows(0);
    g->SetMaxRows(static_cast<int>(rows.size()));
    int r = 0;
    for (const DepositRow& d : rows) {
        ++r;
        g->SetText(1, r, QString::number(d.chtNo));
        g->SetText(2, r, CurToMoneyStr(0, d.gum));
        g->SetText(3, r, Date8To10(d.wrtDate));
        g->SetText(4, r, Time6To8(d.wrtTime));
        g->SetText(5, r, QString::number(d.psnNo));
        g->SetText(6, r, d.psnName);
    }
}

// Takes the typed amount into amount_ and rewrites the field in money format. The next "확인" parses
// that rewritten text, so whatever CurToMoneyStr(1, ...) writes must stay readable for
// ReadDepositAmount. A refused text leaves amount_ at its earlier value.
void TDepositFrm::KibTextTxtExit()
{
    const TypedAmount typed = ReadDepositAmount(KibTextTxt->text());
    if (!typed.ok())
        return;  // refused where it was typed; never recorded
    amount_ = typed.value;
    KibTextTxt->setText(CurToMoneyStr(1, amount_));
}

bool TDepositFrm::AskDepositPassword()
{
    // While a prompt is open, a second call answers false instead of stacking another prompt.
    platform::ui::ReentryGuard g(passOpen_);
    if (!g)
        return false;
    TPassWordFrm prompt(this);
    gsPassWordText.clear();
    platform::ui::showModal(prompt);
    // The way the prompt was closed is not looked at: after a cancel the empty typed text goes
    // through the same comparison.
    return DepositPasswordMatches(prompt.typed(), password_);
}

void TDepositFrm::KibEnterBtnClick()
{
    // reject reads this flag too, and gives no message about the typed amount while a confirmation
    // is running.
    platform::ui::ReentryGuard g(enterRunning_);
    if (!g)
        return;
    // Must come before KibTextTxtExit, which returns silently on a refused text and would leave an
    // older amount_ to be saved.
    if (const TypedAmount typed = ReadDepositAmount(KibTextTxt->text()); !typed.ok()) {
        platform::ui::refuseEntry(KibTextTxt, AmountRefusalText(typed.refusal));
        return;
    }
    platform::ui::DisabledWhile off(KibEnterBtn);
    KibTextTxtExit();
    // A zero amount is neither saved nor asked a password for; the focus just moves on to "닫기".
    if (amount_.isZero()) {
        KibExitBtn->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A wrong password ends the attempt but leaves the amount in the field, so closing afterwards
    // still warns that it was not recorded.
    if (!password_.isEmpty() && !AskDepositPassword()) {
        platform::ui::messageBox(QStringLiteral("* 중간입금용 비밀번호가 틀립니다 !"), windowTitle(),
                                 platform::ui::MessageKind::Error, this);
        KibExitBtn->setFocus(Qt::OtherFocusReason);
        return;
    }
    QString told;
    bool unconfirmed = false;
    try {
        platform::ui::BusyCursor busy;
        told = SaveDeposit(amount_);
    } catch (const db::DbError& e) {
        // The unconfirmed case is known only by its message text, so what SaveDeposit throws and
        // this constant must stay the same. Other database errors go on to the caller's guard; the
        // list is then not reloaded and the amount stays typed.
        if (e.message() != UnconfirmedDepositText)
            throw;
        unconfirmed = true;
    }
    // Runs for both outcomes and before any message, so the list behind the box was read after the
    // save. It also puts the focus back on the amount field, where the unconfirmed case needs it.
    RefreshDepositList();
    if (unconfirmed) {
        // The deposit waits for the main database, listed and counted: the amount stays typed for
        // a second "확인", and leaving the window over it says what becomes of it.
        unconfirmedText_ = KibTextTxt->text();
        platform::ui::messageBox(UnconfirmedDepositText, windowTitle(), platform::ui::MessageKind::Error, this);
        return;
    }
    if (!told.isEmpty())
        platform::ui::messageBox(told, windowTitle(), platform::ui::MessageKind::Information, this);
    // The field has to be emptied after a recorded deposit, or reject would take the leftover text
    // for an unrecorded one.
    amount_ = {};
    unconfirmedText_.clear();
    KibTextTxt->clear();
    KibExitBtn->setFocus(Qt::OtherFocusReason);
}

void TDepositFrm::reject()
{
    // The window closes as the cashier asked, but never silently over an amount that "확인" did
    // not record: a deposit the cashier believes handed over would be missing from the closing.
    // An amount told "확인불가" was taken: it is booked once, when the main database answers.
    if (!enterRunning_ && !StrToCur(KibTextTxt->text()).isZero()) {
        // Compared before the field is cleared. If 50000 was left unconfirmed and 60000 is typed
        // over it, the texts differ and the cashier is told that the typed amount was not
        // recorded.
        const bool waits = KibTextTxt->text() == unconfirmedText_;
        // Emptied before the box opens, so another request to close during the message finds a
        // zero amount and does not tell it twice.
        KibTextTxt->clear();
        amount_ = {};
        unconfirmedText_.clear();
        platform::ui::messageBox(
            waits ? UnconfirmedDepositLeftText : QStringLiteral("* 입력한 중간입금은 기록되지 않았습니다 !"),
            windowTitle(), waits ? platform::ui::MessageKind::Information : platform::ui::MessageKind::Warning, this);
    }
    platform::LookupDialog::reject();
}

void ShowDepositFrm(QWidget* parent)
{
    // Static, so the guard covers every caller: a second call while the window is open returns at
    // once. The form lives on the stack, and each opening starts with new members.
    static int open = 0;
    platform::ui::ReentryGuard g(open);
    if (!g)
        return;
    TDepositFrm form(parent);
    platform::ui::showModal(form);
}
