/*
 * A small modal dialog that asks how many copies to print. Each time the program shows it, the
 * title and the starting value are looked up by the global giPrintSuSel, and the first activation
 * after that puts the focus in the field. Leaving the field rewrites its text in normalised form.
 * The button's click and Escape on the button both hand the text to SavePrintSu and close the
 * dialog, differing in the first argument.
 */
#include "printing/frmPrintSu.h"

#include "platform/ui/EntryChain.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using platform::ui::guard;
using platform::ui::guarded;

TPrintSuFrm::TPrintSuFrm(QWidget* parent)
    : QDialog(parent)
    , KibTitleLbl(new QLabel(this))
    , Label2(new QLabel(QStringLiteral("장 (1~3)"), this))
    , KibSuTxt(new QLineEdit(this))
    , KibExitBtn(new QPushButton(QStringLiteral("확인"), this))
    , chain_(new platform::ui::EntryChain(this))
{
    setObjectName(QStringLiteral("PrintSuFrm"));
    setWindowTitle(QStringLiteral("인쇄매수"));
    setModal(true);
    KibTitleLbl->setObjectName(QStringLiteral("KibTitleLbl"));
    Label2->setObjectName(QStringLiteral("Label2"));
    KibSuTxt->setObjectName(QStringLiteral("KibSuTxt"));
    KibExitBtn->setObjectName(QStringLiteral("KibExitBtn"));
    // Otherwise QDialog would make this its default button, and Enter in the field would click it
    // past the entry chain.
    KibExitBtn->setAutoDefault(false);
    KibExitBtn->setMinimumHeight(40);
    KibSuTxt->setAlignment(Qt::AlignRight);
    KibSuTxt->setFixedWidth(60);
    QFont bold = KibTitleLbl->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    KibTitleLbl->setFont(bold);
    KibSuTxt->setFont(bold);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(KibSuTxt);
    row->addWidget(Label2);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(KibTitleLbl, 0, Qt::AlignHCenter);
    layout->addLayout(row);
    layout->addWidget(KibExitBtn);
    setFixedSize(300, 160);
    setTabOrder(KibSuTxt, KibExitBtn);

    chain_->add(KibSuTxt, platform::ui::EntryOptions().digits().leave([this] { KibSuTxtExit(); }));
    chain_->setConfirm(KibExitBtn);
    connect(KibExitBtn, &QPushButton::clicked, this, guard(this, &TPrintSuFrm::KibExitBtnClick));
    platform::ui::clickOnEnter(KibExitBtn);
    platform::ui::onKeyDown(KibExitBtn,
                            [this](int& Key, Qt::KeyboardModifiers Shift) { KibExitBtnKeyDown(Key, Shift); });
}

void TPrintSuFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising;
    // reloading then would overwrite what was typed.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TPrintSuFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The event arrives on losing activation as well, so the window's state decides.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TPrintSuFrm::FormShow()
{
    // Cleared on each show, so that a dialog object shown again sets the focus anew.
    activated_ = false;
    KibTitleLbl->setText(PrintSuTitle(giPrintSuSel));
    KibSuTxt->setText(PrintSuShowValue(giPrintSuSel));
}

void TPrintSuFrm::FormActivate()
{
    // Coming back from another window leaves the focus where the user had it.
    if (activated_)
        return;
    activated_ = true;
    KibSuTxt->setFocus(Qt::OtherFocusReason);
}

void TPrintSuFrm::KibSuTxtExit() { KibSuTxt->setText(PrintSuNormalise(KibSuTxt->text())); }

void TPrintSuFrm::KibExitBtnClick()
{
    SavePrintSu(0, KibSuTxt->text());
    close();
}

// Escape does not discard the entry: the text goes to SavePrintSu as with a click, but with 1
// instead of 0. Other keys leave Key untouched.
void TPrintSuFrm::KibExitBtnKeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key != platform::ui::vk::Escape)
        return;
    Key = 0;
    SavePrintSu(1, KibSuTxt->text());
    close();
}
