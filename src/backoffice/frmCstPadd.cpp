/*
 * Shows one slip's amounts beside the customer's sums and credits the slip to the customer on
 * "확인". Each showing starts in showEvent, which locks the button and clears the flags. The first
 * activation then fills the labels from CstPaddView and unlocks the button only when
 * CstPaddSlipFree agrees. KibEnterBtnClick saves, tells the outcome and closes the window unless
 * the save was refused.
 */
#include "backoffice/frmCstPadd.h"

#include "backoffice/untCstPadd.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* paddValueLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setMinimumWidth(110);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    return l;
}

void showError(QWidget* parent, const QString& text)
{
    platform::ui::messageBox(text, parent->windowTitle(), platform::ui::MessageKind::Error, parent);
}

}  // namespace

TCstPaddFrm::TCstPaddFrm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("고객 점수 추가"));
    auto* grid = new QGridLayout;
    // Block c takes grid columns c * 2 for the caption and c * 2 + 1 for the value, so c = 2 gives
    // columns 4 and 5. The new label is stored through the reference, which is how the label
    // members get their value.
    const auto row = [&](int r, int c, const char* caption, QLabel*& value) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), r, c * 2);
        value = paddValueLabel(this);
        grid->addWidget(value, r, c * 2 + 1);
    };
    row(0, 0, "일자", PanDateLbl);
    row(1, 0, "전표", PanChtNoLbl);
    row(2, 0, "판매금액", PanHabLbl);
    row(3, 0, "(현금)", PanMoneyLbl);
    // Placed by hand in column 2, between the blocks in columns 0-1 and 4-5; it carries no
    // caption.
    PanMoneyBillLbl = new QLabel(this);
    grid->addWidget(PanMoneyBillLbl, 3, 2);
    row(4, 0, "(카드)", PanCardLbl);
    row(0, 2, "전금액", CstYGumLbl);
    row(1, 2, "추금액", CstUpGumLbl);
    row(2, 2, "현금액", CstNGumLbl);
    row(3, 2, "전점수", CstYPointLbl);
    row(4, 2, "추점수", CstUpPointLbl);
    row(5, 2, "현점수", CstNPointLbl);
    KibEnterBtn = new QPushButton(QStringLiteral("확인"), this);
    KibExitBtn = new QPushButton(QStringLiteral("취소"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {KibEnterBtn, KibExitBtn}) {
        b->setAutoDefault(false);
        platform::ui::clickOnEnter(b);
        platform::ui::onKeyDown(b, [this](int& key, Qt::KeyboardModifiers) {
            if (key == platform::ui::vk::Escape) {
                key = 0;
                reject();
            }
        });
        buttons->addWidget(b);
    }
    auto* body = new QVBoxLayout(this);
    body->addLayout(grid);
    body->addLayout(buttons);
    connect(KibEnterBtn, &QPushButton::clicked, this,
            [this] { platform::ui::guarded(this, [this] { KibEnterBtnClick(); }); });
    connect(KibExitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TCstPaddFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The same window can be shown again for another slip, so the state of the last showing is
    // dropped here and "확인" stays off until FormActivate has checked the new slip.
    activated_ = false;
    saving_ = 0;
    KibEnterBtn->setEnabled(false);
}

void TCstPaddFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        platform::ui::guarded(this, [this] { FormActivate(); });
}

void TCstPaddFrm::FormActivate()
{
    if (activated_)
        return;
    // Set before the work, because closing the message box below activates the window again;
    // otherwise the view would be read and the message shown a second time.
    activated_ = true;
    const TCstPaddView v = CstPaddView();
    PanDateLbl->setText(v.date);
    PanChtNoLbl->setText(v.chtNo);
    PanHabLbl->setText(v.hab);
    PanMoneyLbl->setText(v.money);
    PanMoneyBillLbl->setText(v.moneyBill);
    PanCardLbl->setText(v.card);
    CstYGumLbl->setText(v.yGum);
    CstUpGumLbl->setText(v.upGum);
    CstNGumLbl->setText(v.nGum);
    CstYPointLbl->setText(v.yPoint);
    CstUpPointLbl->setText(v.upPoint);
    CstNPointLbl->setText(v.nPoint);
    if (CstPaddSlipFree()) {
        KibEnterBtn->setEnabled(true);
        KibEnterBtn->setFocus();
    } else {
        KibExitBtn->setFocus();
        showError(this, CstPaddTakenText());
    }
}

void TCstPaddFrm::KibEnterBtnClick()
{
    // This starting value is never told to the user: CstPaddSave replaces it, or the method leaves
    // first. The inner block ends the guards before the message box opens, so the button can take
    // the focus again below.
    CstPaddResult result = CstPaddResult::Refused;
    {
        platform::ui::DisabledWhile off(KibEnterBtn);
        platform::ui::ReentryGuard guard(saving_);
        if (!guard)
            return;
        platform::ui::BusyCursor busy;
        result = CstPaddSave();
    }
    // The points added are a notice; every other outcome an error.
    platform::ui::messageBox(CstPaddMessage(result), windowTitle(),
                             result == CstPaddResult::Added ? platform::ui::MessageKind::Information
                                                            : platform::ui::MessageKind::Error,
                             this);
    // Only Refused keeps the window open for another try; the other outcomes close it after their
    // message.
    if (result == CstPaddResult::Refused)
        KibEnterBtn->setFocus();
    else
        accept();
}

void ShowCstPaddFrm(QWidget& parent) { platform::ui::showModal(platform::ui::windowOf(CstPaddFrm, parent)); }
