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
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <optional>

namespace vk = platform::ui::vk;
using platform::ui::EntryChain;
using platform::ui::EntryOptions;
using platform::ui::guard;
using platform::ui::guarded;
using platform::ui::ReentryGuard;

namespace {

QLineEdit* makeField(QWidget* parent, const char* name, bool input = true)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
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

}  // namespace

void ShowVanCardEdtFrm(QWidget* parent) { platform::ui::showOwnOrLocal(VanCardEdtFrm, parent); }
void ShowVanMoneyEdtFrm(QWidget* parent) { platform::ui::showOwnOrLocal(VanMoneyEdtFrm, parent); }
void ShowExtHelpFrm(QWidget* parent) { platform::ui::showOwnOrLocal(ExtHelpFrm, parent); }

// ---------------------------------------------------------------- TVanCardEdtFrm

TVanCardEdtFrm::TVanCardEdtFrm(QWidget* parent)
    : QDialog(parent)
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
    setModal(true);
    CardGumLbl->setObjectName(QStringLiteral("CardGumLbl"));
    CardGbnTxt->setToolTip(QStringLiteral("공백(00)은 일시불"));
    CardComHelpBtn->setFocusPolicy(Qt::NoFocus);

    QGridLayout* grid = CaptionGrid({{new QLabel(QStringLiteral("카드번호"), this), CardNoTxt},
                                     {CardGumLbl, CardGumTxt},
                                     {new QLabel(QStringLiteral("할부개월"), this), CardGbnTxt},
                                     {new QLabel(QStringLiteral("승인번호"), this), CardCmitNoTxt},
                                     {new QLabel(QStringLiteral("승인일자"), this), CardCmitDateTxt},
                                     {CardComHelpBtn, CardComNoTxt},
                                     {new QLabel(this), CardComNameTxt}});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(KibEnterBtn);
    buttons->addWidget(KibExitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    chain_->add(CardNoTxt, EntryOptions().digits().leave(
                               [this] { CardNoTxt->setText(StrLeftH(StrSqlSafeTrim(CardNoTxt->text(), 0), 16)); }));
    chain_->add(CardGbnTxt, EntryOptions().digits().leave([this] {
        CardGbnTxt->setText(cancel_ ? IntToStr2(giSetVanCardHalbu, 0) : CardHalbuText(CardGbnTxt->text()));
    }));
    chain_->add(CardCmitNoTxt,
                EntryOptions().digits().leave([this] { CardCmitNoTxt->setText(StrLeft(CardCmitNoTxt->text(), 10)); }));
    chain_->add(CardCmitDateTxt, EntryOptions().digits().leave(
                                     [this] { CardCmitDateTxt->setText(StrLeft(CardCmitDateTxt->text(), 8)); }));
    chain_->add(CardComNoTxt, EntryOptions().digits().leave([this] {
        if (CardComNoTxt->text().isEmpty()) {
            CardComNameTxt->clear();
            return;
        }
        CardComNoTxt->setText(CardComCode(CardComNoTxt->text()));
        CardComNameTxt->setText(CardComName(CardComNoTxt->text()));
    }));
    chain_->setConfirm(KibEnterBtn);
    chain_->setEscape([this] { close(); });
    chain_->setWrapUp(true);
    platform::ui::onKeyDown(CardComNoTxt, [this](int& Key, Qt::KeyboardModifiers) {
        if (Key == vk::F1) {
            Key = 0;
            CardComHelpBtnClick();
        }
    });
    platform::ui::onKeyDown(CardGbnTxt, [this](int& Key, Qt::KeyboardModifiers) {
        if (cancel_ && Key != vk::Return && Key != vk::Down && Key != vk::Up && Key != vk::Escape)
            Key = 0;  // the instalment of a cancel is the original's
    });
    escapeCloses(this, KibEnterBtn);
    escapeCloses(this, KibExitBtn);
    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, &TVanCardEdtFrm::KibEnterBtnClick));
    connect(KibExitBtn, &QPushButton::clicked, this, [this] { close(); });
    connect(CardComHelpBtn, &QPushButton::clicked, this, guard(this, &TVanCardEdtFrm::CardComHelpBtnClick));
}

void TVanCardEdtFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TVanCardEdtFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
        activated_ = true;
        CardNoTxt->setFocus(Qt::OtherFocusReason);
    }
}

void TVanCardEdtFrm::FormShow()
{
    activated_ = false;
    enterGuard_ = helpGuard_ = false;
    giVanCardEdtOk = 0;
    for (QLineEdit* f :
         {CardNoTxt, CardGumTxt, CardGbnTxt, CardCmitNoTxt, CardCmitDateTxt, CardComNoTxt, CardComNameTxt})
        f->clear();
    cancel_ = giSetVanCardExecute != 0;
    CardGumTxt->setText(CurToMoneyStr(0, giSetVanCardHab));
    setWindowTitle(QStringLiteral("수기-카드승인") + (cancel_ ? QStringLiteral(" (취소)") : QStringLiteral(" (승인)")));
    CardGumLbl->setText(cancel_ ? QStringLiteral("취소금액") : QStringLiteral("승인금액"));
    SetTextColor(CardGumLbl, cancel_ ? "red" : nullptr);
    if (cancel_)
        CardGbnTxt->setText(IntToStr2(giSetVanCardHalbu, 0));
}

void TVanCardEdtFrm::CardComHelpBtnClick()
{
    ReentryGuard g(helpGuard_);
    if (!g)
        return;
    giExtHelpResult = 0;
    ShowExtHelpFrm(this);
    RegainFocus(*this);
    if (giExtHelpResult != 0) {
        CardComNoTxt->setText(IntToStr4(giExtHelpResult, 0));
        CardComNameTxt->setText(gsExtHelpResult);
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
    // The field of each missing value, in the order of CardKeyInMissing.
    QWidget* const focus[] = {nullptr, CardNoTxt, CardCmitNoTxt, CardCmitDateTxt, CardComNoTxt};
    const auto missing = CardKeyInWrite(e);
    if (missing == CardKeyInMissing::None)
        close();
    else
        focus[static_cast<int>(missing)]->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- TVanMoneyEdtFrm

TVanMoneyEdtFrm::TVanMoneyEdtFrm(QWidget* parent)
    : QDialog(parent)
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
    setModal(true);
    MnyGumLbl->setObjectName(QStringLiteral("MnyGumLbl"));
    MnySaupChk->setObjectName(QStringLiteral("MnySaupChk"));
    MnySaupChk->setFocusPolicy(Qt::NoFocus);
    MnySaupChk->setToolTip(QStringLiteral("F2 : 사업자 선택, F7 : 취소"));

    QGridLayout* grid = CaptionGrid({{new QLabel(QStringLiteral("입력번호"), this), MnyNoTxt},
                                     {MnyGumLbl, MnyGumTxt},
                                     {new QLabel(QStringLiteral("승인번호"), this), MnyCmitNoTxt},
                                     {new QLabel(QStringLiteral("승인일자"), this), MnyCmitDateTxt},
                                     {new QLabel(QStringLiteral("구분F2"), this), MnySaupChk}});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(KibEnterBtn);
    buttons->addWidget(KibExitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    chain_->add(MnyNoTxt, EntryOptions().digits().leave(
                              [this] { MnyNoTxt->setText(StrLeftH(StrSqlSafeTrim(MnyNoTxt->text(), 0), 16)); }));
    chain_->add(MnyCmitNoTxt,
                EntryOptions().digits().leave([this] { MnyCmitNoTxt->setText(StrLeft(MnyCmitNoTxt->text(), 10)); }));
    chain_->add(MnyCmitDateTxt,
                EntryOptions().digits().leave([this] { MnyCmitDateTxt->setText(StrLeft(MnyCmitDateTxt->text(), 8)); }));
    chain_->setConfirm(KibEnterBtn);
    chain_->setEscape([this] { close(); });
    chain_->setWrapUp(true);
    const auto saupKeys = [this](int& Key, Qt::KeyboardModifiers) {
        if (Key == vk::F1 + 1 || Key == vk::F1 + 6) {
            setSaup(Key == vk::F1 + 1);
            Key = 0;
        }
    };
    for (QWidget* w :
         {static_cast<QWidget*>(MnyNoTxt), static_cast<QWidget*>(MnyCmitNoTxt), static_cast<QWidget*>(MnyCmitDateTxt)})
        platform::ui::onKeyDown(w, saupKeys);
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
    connect(MnySaupChk, &QCheckBox::toggled, this, [this](bool on) { SetTextColor(MnySaupChk, on ? "red" : nullptr); });
}

void TVanMoneyEdtFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TVanMoneyEdtFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
        activated_ = true;
        MnyNoTxt->setFocus(Qt::OtherFocusReason);
    }
}

void TVanMoneyEdtFrm::setSaup(bool business)
{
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
    MnySaupChk->setEnabled(true);
    MnySaupChk->setChecked(false);
    const bool cancel = giSetVanMoneyExecute != 0;
    MnyGumTxt->setText(CurToMoneyStr(0, giSetVanMoneyHab));
    setWindowTitle(QStringLiteral("수기-현금영수승인") +
                   (cancel ? QStringLiteral(" (취소)") : QStringLiteral(" (승인)")));
    MnyGumLbl->setText(cancel ? QStringLiteral("취소금액") : QStringLiteral("승인금액"));
    SetTextColor(MnyGumLbl, cancel ? "red" : nullptr);
    if (cancel) {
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
    e.saupChk = MnySaupChk->isChecked() ? 1 : 0;
    e.cmitNo = MnyCmitNoTxt->text();
    e.cmitDate = MnyCmitDateTxt->text();
    QWidget* const focus[] = {nullptr, MnyNoTxt, MnyCmitNoTxt, MnyCmitDateTxt};
    const auto missing = MoneyKeyInWrite(e);
    if (missing == MoneyKeyInMissing::None)
        close();
    else
        focus[static_cast<int>(missing)]->setFocus(Qt::OtherFocusReason);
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
    setQueryOnFirstActivation(true);
    setQuery([this] { showRows(ReadExtHelpRows()); });
    setChooser([this](int row) {
        const std::optional<ExtHelpRow> r = rowValue<ExtHelpRow>(row);
        if (!r)
            return false;
        giExtHelpResult = r->no;
        gsExtHelpResult = r->name;
        return giExtHelpResult != 0 && !gsExtHelpResult.isEmpty();
    });
}

void TExtHelpFrm::showEvent(QShowEvent* event)
{
    giExtHelpResult = 0;
    gsExtHelpResult.clear();
    platform::LookupDialog::showEvent(event);
}
