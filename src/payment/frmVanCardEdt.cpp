/*
 * Lets the cashier type in a card or cash-receipt approval by hand, and look up a card company
 * code in a list. Each entry window takes the amount and the approve-or-cancel mode from the
 * global job block when it is shown, tidies each field as the cursor leaves it, and on confirming
 * passes the values to a write function. That function names the first missing value, which gets
 * the focus, or none, and then the window closes. An EntryChain moves the focus between the input
 * fields; the lookup window hands its choice back through two globals.
 */
#include "payment/frmVanCardEdt.h"

#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "payment/frmTenderDialog.h"
#include "payment/untCardTender.h"
#include "payment/untMoneyTender.h"
#include "payment/untVanCommons.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <initializer_list>
#include <optional>

namespace vk = platform::ui::vk;
using platform::ui::EntryChain;
using platform::ui::EntryOptions;
using platform::ui::guard;
using platform::ui::ReentryGuard;

namespace {

QLineEdit* makeField(QWidget* parent, const char* name, bool input = true)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    // A display field is kept out of the focus order as well as read-only, so that neither Tab nor
    // a click can stop in it.
    if (!input) {
        f->setReadOnly(true);
        f->setFocusPolicy(Qt::NoFocus);
    }
    return f;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // clickOnEnter presses the button that has the focus. With auto-default left on, Enter in a
    // text field could press a button of the dialog instead of moving to the next field.
    b->setAutoDefault(false);
    platform::ui::clickOnEnter(b);
    return b;
}

// Esc on a button closes its window.
void escapeCloses(QDialog* window, QPushButton* button)
{
    platform::ui::onKeyDown(button, [window](int& Key, Qt::KeyboardModifiers) {
        if (Key == vk::Escape) {
            Key = 0;
            window->close();
        }
    });
}

// The number of a hand entry: its first 16 half-width characters, trimmed.
EntryOptions numberEntry(QLineEdit* field)
{
    // The trim runs before the cut, so blanks that it removes do not count against the 16. The
    // text is put back into the field, so the cashier sees what will be stored.
    return EntryOptions().digits().leave([field] { field->setText(StrLeftH(StrSqlSafeTrim(field->text(), 0), 16)); });
}

// Digits, at most width of them.
EntryOptions digitsUpTo(QLineEdit* field, int width)
{
    // The cut is made on leaving the field, not while typing: with width 8, "123456789" can be
    // typed and becomes "12345678" when the cursor moves on.
    return EntryOptions().digits().leave([field, width] { field->setText(StrLeft(field->text(), width)); });
}

// After the last field "확인"; Esc closes the window, Up on the first field goes to the last.
void closeChain(EntryChain* chain, QDialog* window, QPushButton* confirm)
{
    chain->setConfirm(confirm);
    chain->setEscape([window] { window->close(); });
    chain->setWrapUp(true);
}

// Down on the last field goes back to the first (Enter goes on to "확인"); for the last field's
// key handler. True when it took the key.
bool downWraps(EntryChain* chain, int& Key)
{
    if (Key != vk::Down)
        return false;
    // A Key of 0 marks the press as used, so that it is not handled a second time as an ordinary
    // Down.
    Key = 0;
    chain->focusField(0);
    return true;
}

// A written entry closes the window; otherwise the field of the missing value (focus, in the
// order of the missing values after None) takes the focus.
template <class Missing>
void closeOrFocus(QDialog* window, Missing missing, std::initializer_list<QWidget*> focus)
{
    // The value is used as a position: 1 takes the first widget, 2 the second. In the card window
    // 2 gives index 1, CardCmitNoTxt. The list must have a widget for each value after None, in
    // the same order, or the index runs past its end.
    if (missing == Missing::None)
        window->close();
    else
        focus.begin()[static_cast<int>(missing) - 1]->setFocus(Qt::OtherFocusReason);
}

}  // namespace

// Nothing is returned: each window sets its global result to 0 when shown, and the caller reads it
// after the window has closed.
void ShowVanCardEdtFrm(QWidget* parent) { platform::ui::showOwnOrLocal(VanCardEdtFrm, parent); }
void ShowVanMoneyEdtFrm(QWidget* parent) { platform::ui::showOwnOrLocal(VanMoneyEdtFrm, parent); }
void ShowExtHelpFrm(QWidget* parent) { platform::ui::showOwnOrLocal(ExtHelpFrm, parent); }

// ---------------------------------------------------------------- TVanCardEdtFrm

TVanCardEdtFrm::TVanCardEdtFrm(QWidget* parent)
    : EntryDialog(parent)
    , CardNoTxt(makeField(this, "CardNoTxt"))
    , CardGumLbl(new QLabel(this))
    , CardGumTxt(makeField(this, "CardGumTxt", false))
    , CardGbnTxt(makeField(this, "CardGbnTxt"))
    , CardCmitNoTxt(makeField(this, "CardCmitNoTxt"))
    , CardCmitDateTxt(makeField(this, "CardCmitDateTxt"))
    , CardComNoTxt(makeField(this, "CardComNoTxt"))
    , CardComNameTxt(makeField(this, "CardComNameTxt", false))
    , CardComHelpBtn(makeButton(this, "CardComHelpBtn", QStringLiteral("카드사F1")))
    , KibEnterBtn(makeButton(this, "KibEnterBtn", QStringLiteral("확인")))
    , KibExitBtn(makeButton(this, "KibExitBtn", QStringLiteral("취소")))
    , chain_(new EntryChain(this))
{
    setObjectName(QStringLiteral("VanCardEdtFrm"));
    setWindowTitle(QStringLiteral("수기-카드승인"));
    CardGumLbl->setObjectName(QStringLiteral("CardGumLbl"));
    CardGbnTxt->setToolTip(QStringLiteral("공백(00)은 일시불"));
    // Without a focus of its own the button can be clicked while the cursor stays in the code
    // field, so the click does not count as leaving it.
    CardComHelpBtn->setFocusPolicy(Qt::NoFocus);

    // The help button stands in the caption column, so the row reads like the others while its
    // caption can be clicked.
    QGridLayout* grid = CaptionGrid({{new QLabel(QStringLiteral("카드번호"), this), CardNoTxt},
                                     {CardGumLbl, CardGumTxt},
                                     {new QLabel(QStringLiteral("할부개월"), this), CardGbnTxt},
                                     {new QLabel(QStringLiteral("승인번호"), this), CardCmitNoTxt},
                                     {new QLabel(QStringLiteral("승인일자"), this), CardCmitDateTxt},
                                     {CardComHelpBtn, CardComNoTxt},
                                     {new QLabel(this), CardComNameTxt}});
    layOut(grid, KibEnterBtn, KibExitBtn);

    // The order of the add() calls is the order in which the focus moves, and field 0 is where
    // Down on the last field returns to. The amount and company name are display fields and are
    // left out.
    chain_->add(CardNoTxt, numberEntry(CardNoTxt));
    chain_->add(CardGbnTxt, EntryOptions().digits().leave([this] {
        // For a cancel the value is written again from the job block, so a change that got past
        // the key filter below, such as a paste with the mouse, does not last.
        CardGbnTxt->setText(cancel_ ? IntToStr2(giSetVanCardHalbu, 0) : CardHalbuText(CardGbnTxt->text()));
    }));
    chain_->add(CardCmitNoTxt, digitsUpTo(CardCmitNoTxt, 10));
    chain_->add(CardCmitDateTxt, digitsUpTo(CardCmitDateTxt, 8));
    chain_->add(CardComNoTxt, EntryOptions().digits().leave([this] {
        if (CardComNoTxt->text().isEmpty()) {
            // The name is cleared together with the code; otherwise the name of a company typed
            // earlier would be handed over with an empty code.
            CardComNameTxt->clear();
            return;
        }
        // The code is brought into its stored form first and the name is then looked up from the
        // field, so code and name always belong together.
        CardComNoTxt->setText(CardComCode(CardComNoTxt->text()));
        CardComNameTxt->setText(StrPrintable(CardComName(CardComNoTxt->text())));  // as the list shows it
    }));
    closeChain(chain_, this, KibEnterBtn);
    platform::ui::onKeyDown(CardComNoTxt, [this](int& Key, Qt::KeyboardModifiers) {
        if (Key == vk::F1) {
            Key = 0;
            CardComHelpBtnClick();
            return;
        }
        // This is the last field of the chain, so Down is handled here, after F1 has had its turn.
        downWraps(chain_, Key);
    });
    platform::ui::onKeyDown(CardGbnTxt, [this](int& Key, Qt::KeyboardModifiers) {
        // Only the keys that move on or leave the window pass. Setting Key to 0 swallows the
        // others before they can change the text.
        if (cancel_ && Key != vk::Return && Key != vk::Down && Key != vk::Up && Key != vk::Escape)
            Key = 0;  // the instalment of a cancel is the original's
    });
    escapeCloses(this, KibEnterBtn);
    escapeCloses(this, KibExitBtn);
    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, &TVanCardEdtFrm::KibEnterBtnClick));
    connect(KibExitBtn, &QPushButton::clicked, this, [this] { close(); });
    connect(CardComHelpBtn, &QPushButton::clicked, this, guard(this, &TVanCardEdtFrm::CardComHelpBtnClick));
}

QWidget* TVanCardEdtFrm::firstField() const { return CardNoTxt; }

void TVanCardEdtFrm::FormShow()
{
    // Lets EntryDialog::changeEvent put the cursor in the card number again at the next
    // activation.
    activated_ = false;
    enterGuard_ = helpGuard_ = false;
    // Stays 0 unless the entry is written, so leaving with Esc or the cancel button reads as no
    // entry.
    giVanCardEdtOk = 0;
    for (QLineEdit* f :
         {CardNoTxt, CardGumTxt, CardGbnTxt, CardCmitNoTxt, CardCmitDateTxt, CardComNoTxt, CardComNameTxt})
        f->clear();
    // Must be set before the lines below and before a field is left: captions, colour, instalment
    // and the key filter all follow it.
    cancel_ = giSetVanCardExecute != 0;
    CardGumTxt->setText(CurToMoneyStr(0, giSetVanCardHab));
    setWindowTitle(QStringLiteral("수기-카드승인") + (cancel_ ? QStringLiteral(" (취소)") : QStringLiteral(" (승인)")));
    CardGumLbl->setText(cancel_ ? QStringLiteral("취소금액") : QStringLiteral("승인금액"));
    SetTextColor(CardGumLbl, cancel_ ? "red" : nullptr);
    // Comes after the loop that empties the fields, which would otherwise wipe the original
    // instalment again.
    if (cancel_)
        CardGbnTxt->setText(IntToStr2(giSetVanCardHalbu, 0));
}

void TVanCardEdtFrm::CardComHelpBtnClick()
{
    // The list is modal but events keep running, so a second F1 or click could arrive before it
    // has closed. It is dropped here.
    ReentryGuard g(helpGuard_);
    if (!g)
        return;
    giExtHelpResult = 0;
    ShowExtHelpFrm(this);
    RegainFocus(*this);
    // 0 means that the list was left without a choice: the code field keeps what was typed and
    // gets the cursor back. A chosen row fills code and name, and the cursor goes on to the
    // confirm button.
    if (giExtHelpResult != 0) {
        CardComNoTxt->setText(IntToStr4(giExtHelpResult, 0));
        CardComNameTxt->setText(StrPrintable(gsExtHelpResult));
        KibEnterBtn->setFocus(Qt::OtherFocusReason);
    } else {
        CardComNoTxt->setFocus(Qt::OtherFocusReason);
    }
}

void TVanCardEdtFrm::KibEnterBtnClick()
{
    ReentryGuard g(enterGuard_);
    if (!g)
        return;
    CardKeyIn e;
    e.cardNo = CardNoTxt->text();
    e.halbu = StrToLng(CardGbnTxt->text());
    e.cmitNo = CardCmitNoTxt->text();
    e.cmitDate = CardCmitDateTxt->text();
    e.comNo = CardComNoTxt->text();
    e.comName = CardComNameTxt->text();
    // The focus list follows the order of the write function's missing values. The instalment has
    // no place in it, because leaving it blank is allowed and means a single payment.
    closeOrFocus(this, CardKeyInWrite(e), {CardNoTxt, CardCmitNoTxt, CardCmitDateTxt, CardComNoTxt});
}

// ---------------------------------------------------------------- TVanMoneyEdtFrm

TVanMoneyEdtFrm::TVanMoneyEdtFrm(QWidget* parent)
    : EntryDialog(parent)
    , MnyNoTxt(makeField(this, "MnyNoTxt"))
    , MnyGumLbl(new QLabel(this))
    , MnyGumTxt(makeField(this, "MnyGumTxt", false))
    , MnyCmitNoTxt(makeField(this, "MnyCmitNoTxt"))
    , MnyCmitDateTxt(makeField(this, "MnyCmitDateTxt"))
    , MnySaupChk(new QCheckBox(QStringLiteral("사업자"), this))
    , KibEnterBtn(makeButton(this, "KibEnterBtn", QStringLiteral("확인")))
    , KibExitBtn(makeButton(this, "KibExitBtn", QStringLiteral("취소")))
    , chain_(new EntryChain(this))
{
    setObjectName(QStringLiteral("VanMoneyEdtFrm"));
    setWindowTitle(QStringLiteral("수기-현금영수승인"));
    MnyGumLbl->setObjectName(QStringLiteral("MnyGumLbl"));
    MnySaupChk->setObjectName(QStringLiteral("MnySaupChk"));
    // The box cannot take the focus, so Space never toggles it. It is set by F2 and cleared by F7
    // from the fields, or clicked with the mouse.
    MnySaupChk->setFocusPolicy(Qt::NoFocus);
    MnySaupChk->setToolTip(QStringLiteral("F2 : 사업자 선택, F7 : 취소"));

    QGridLayout* grid = CaptionGrid({{new QLabel(QStringLiteral("입력번호"), this), MnyNoTxt},
                                     {MnyGumLbl, MnyGumTxt},
                                     {new QLabel(QStringLiteral("승인번호"), this), MnyCmitNoTxt},
                                     {new QLabel(QStringLiteral("승인일자"), this), MnyCmitDateTxt},
                                     {new QLabel(QStringLiteral("구분F2"), this), MnySaupChk}});
    layOut(grid, KibEnterBtn, KibExitBtn);

    chain_->add(MnyNoTxt, numberEntry(MnyNoTxt));
    chain_->add(MnyCmitNoTxt, digitsUpTo(MnyCmitNoTxt, 10));
    chain_->add(MnyCmitDateTxt, digitsUpTo(MnyCmitDateTxt, 8));
    closeChain(chain_, this, KibEnterBtn);
    const auto saupKeys = [this](int& Key, Qt::KeyboardModifiers) {
        // F1 + 1 is F2 and F1 + 6 is F7. The key has to be compared before it is set to 0: F2
        // passes true to setSaup and F7 passes false.
        if (Key == vk::F1 + 1 || Key == vk::F1 + 6) {
            setSaup(Key == vk::F1 + 1);
            Key = 0;
        }
    };
    for (QWidget* w : {static_cast<QWidget*>(MnyNoTxt), static_cast<QWidget*>(MnyCmitNoTxt)})
        platform::ui::onKeyDown(w, saupKeys);
    // The last field needs a handler of its own, since Down has to wrap to the first field. The F2
    // and F7 check sees only the keys that downWraps did not take.
    platform::ui::onKeyDown(MnyCmitDateTxt, [this, saupKeys](int& Key, Qt::KeyboardModifiers s) {
        if (!downWraps(chain_, Key))
            saupKeys(Key, s);
    });
    // One handler covers both Esc and the F2/F7 keys, which is why this button does not use
    // escapeCloses like its neighbour.
    platform::ui::onKeyDown(KibEnterBtn, [this, saupKeys](int& Key, Qt::KeyboardModifiers s) {
        if (Key == vk::Escape) {
            Key = 0;
            close();
            return;
        }
        saupKeys(Key, s);
    });
    escapeCloses(this, KibExitBtn);
    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, &TVanMoneyEdtFrm::KibEnterBtnClick));
    connect(KibExitBtn, &QPushButton::clicked, this, [this] { close(); });
    // toggled is also sent when the code changes the box, so the red text follows the function
    // keys and FormShow as well as the mouse.
    connect(MnySaupChk, &QCheckBox::toggled, this, [this](bool on) { SetTextColor(MnySaupChk, on ? "red" : nullptr); });
}

QWidget* TVanMoneyEdtFrm::firstField() const { return MnyNoTxt; }

void TVanMoneyEdtFrm::setSaup(bool business)
{
    // The box is disabled for a cancel, where F2 and F7 must not change the original's setting.
    // setChecked would work on a disabled box, so the test has to be made here.
    if (MnySaupChk->isEnabled())
        MnySaupChk->setChecked(business);
}

void TVanMoneyEdtFrm::FormShow()
{
    activated_ = false;
    enterGuard_ = false;
    giVanMoneyEdtOk = 0;
    for (QLineEdit* f : {MnyNoTxt, MnyGumTxt, MnyCmitNoTxt, MnyCmitDateTxt})
        f->clear();
    // The same window may have served a cancel before, which left the box disabled and perhaps
    // ticked. Both are undone before the mode of this entry is looked at.
    MnySaupChk->setEnabled(true);
    MnySaupChk->setChecked(false);
    const bool cancel = giSetVanMoneyExecute != 0;
    MnyGumTxt->setText(CurToMoneyStr(0, giSetVanMoneyHab));
    setWindowTitle(QStringLiteral("수기-현금영수승인") +
                   (cancel ? QStringLiteral(" (취소)") : QStringLiteral(" (승인)")));
    MnyGumLbl->setText(cancel ? QStringLiteral("취소금액") : QStringLiteral("승인금액"));
    SetTextColor(MnyGumLbl, cancel ? "red" : nullptr);
    if (cancel) {
        // Ticked directly from the job block and then locked, so a cancel goes out with the same
        // setting as the receipt it cancels.
        MnySaupChk->setChecked(giSetVanMoneySaupChk == 1);
        MnySaupChk->setEnabled(false);
    }
}

void TVanMoneyEdtFrm::KibEnterBtnClick()
{
    ReentryGuard g(enterGuard_);
    if (!g)
        return;
    MoneyKeyIn e;
    e.no = MnyNoTxt->text();
    // The tick is handed over as 1 or 0, the form in which FormShow compares the job block's
    // value.
    e.saupChk = MnySaupChk->isChecked() ? 1 : 0;
    e.cmitNo = MnyCmitNoTxt->text();
    e.cmitDate = MnyCmitDateTxt->text();
    closeOrFocus(this, MoneyKeyInWrite(e), {MnyNoTxt, MnyCmitNoTxt, MnyCmitDateTxt});
}

// ---------------------------------------------------------------- TExtHelpFrm

TExtHelpFrm::TExtHelpFrm(QWidget* parent) : platform::LookupDialog(parent)
{
    setObjectName(QStringLiteral("ExtHelpFrm"));
    setWindowTitle(QStringLiteral("카드 코드 조회"));
    platform::SpreadGrid* g = grid();
    g->SetMaxCols(2);
    g->SetColHeader(1, QStringLiteral("코드"));
    g->SetColHeader(2, QStringLiteral("카드사"));
    g->SetColWidth(1, 60);
    g->SetColWidth(2, 200);
    // The rows are read when the window first becomes active, so the list comes up filled and the
    // cashier need not start a search.
    setQueryOnFirstActivation(true);
    setQuery([this] { showRows(ReadExtHelpRows()); });
    setChooser([this](int row) {
        const std::optional<ExtHelpRow> r = rowValue<ExtHelpRow>(row);
        // A row that holds no ExtHelpRow gives an empty optional and is refused before the result
        // globals are touched.
        if (!r)
            return false;
        giExtHelpResult = r->no;
        gsExtHelpResult = r->name;
        // A choice counts only with both a code and a name. The code must not be 0, because the
        // caller reads 0 as nothing chosen.
        return giExtHelpResult != 0 && !gsExtHelpResult.isEmpty();
    });
}

void TExtHelpFrm::showEvent(QShowEvent* event)
{
    // Cleared before the base class handles the show, so that closing the list without a choice
    // cannot return the company picked last time.
    giExtHelpResult = 0;
    gsExtHelpResult.clear();
    platform::LookupDialog::showEvent(event);
}
