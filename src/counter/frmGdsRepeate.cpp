#include "counter/frmGdsRepeate.h"

#include "counter/frmGdsNew.h"
#include "counter/untSaleHooks.h"
#include "foundation/untValues.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using platform::ui::guard;
using platform::ui::guarded;

TGdsRepeateFrm::TGdsRepeateFrm(QWidget* parent)
    : QDialog(parent)
    , GdsTitleLbl(new QLabel(QStringLiteral("+ 상품 중복 합치기 +"), this))
    , GdsBarcodeLbl(new QLabel(this))
    , GdsLineLbl(new QLabel(this))
    , GdsNameLbl(new QLabel(this))
    , GdsKygLbl(new QLabel(this))
    , GdsPriceLbl(new QLabel(this))
    , KibEnterBtn(new QPushButton(QStringLiteral("확인"), this))
    , KibExitBtn(new QPushButton(QStringLiteral("취소"), this))
{
    setObjectName(QStringLiteral("GdsRepeateFrm"));
    setWindowTitle(QStringLiteral("상품 중복 합치기"));
    setModal(true);
    setFixedSize(284, 262);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);

    GdsTitleLbl->setObjectName(QStringLiteral("GdsTitleLbl"));
    GdsBarcodeLbl->setObjectName(QStringLiteral("GdsBarcodeLbl"));
    GdsLineLbl->setObjectName(QStringLiteral("GdsLineLbl"));
    GdsNameLbl->setObjectName(QStringLiteral("GdsNameLbl"));
    GdsKygLbl->setObjectName(QStringLiteral("GdsKygLbl"));
    GdsPriceLbl->setObjectName(QStringLiteral("GdsPriceLbl"));
    KibEnterBtn->setObjectName(QStringLiteral("KibEnterBtn"));
    KibExitBtn->setObjectName(QStringLiteral("KibExitBtn"));
    QFont big = GdsTitleLbl->font();
    big.setPointSize(15);
    big.setBold(true);
    GdsTitleLbl->setFont(big);
    GdsTitleLbl->setAlignment(Qt::AlignCenter);
    GdsNameLbl->setWordWrap(true);
    GdsPriceLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    KibEnterBtn->setMinimumHeight(40);
    KibExitBtn->setMinimumHeight(40);

    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(GdsBarcodeLbl, 1);
    codeRow->addWidget(GdsLineLbl);
    auto* specRow = new QHBoxLayout;
    specRow->addWidget(GdsKygLbl, 1);
    specRow->addWidget(GdsPriceLbl, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(KibEnterBtn);
    buttons->addWidget(KibExitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GdsTitleLbl);
    layout->addLayout(codeRow);
    layout->addWidget(GdsNameLbl);
    layout->addLayout(specRow);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setTabOrder(KibEnterBtn, KibExitBtn);

    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, &TGdsRepeateFrm::KibEnterBtnClick));
    connect(KibExitBtn, &QPushButton::clicked, this, guard(this, &TGdsRepeateFrm::KibExitBtnClick));
    platform::ui::onKeyDown(KibEnterBtn,
                            [this](int& Key, Qt::KeyboardModifiers Shift) { KibEnterBtnKeyDown(Key, Shift); });
    platform::ui::onKeyDown(KibExitBtn,
                            [this](int& Key, Qt::KeyboardModifiers Shift) { KibExitBtnKeyDown(Key, Shift); });
}

void TGdsRepeateFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TGdsRepeateFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TGdsRepeateFrm::FormShow()
{
    activated_ = false;
    giGdsRepeatAnswer = 0;
    GdsBarcodeLbl->setText(gsGdsNewCode);
    GdsLineLbl->setText(QString::number(giGdsRepeatLine));
    GdsNameLbl->setText(gsGdsRepeatText1);
    GdsKygLbl->setText(gsGdsRepeatText2);
    GdsPriceLbl->setText(CurToMoneyStr(0, gcGdsRepeatDanga));
}

void TGdsRepeateFrm::FormActivate()
{
    if (activated_)
        return;
    activated_ = true;
    KibEnterBtn->setFocus(Qt::OtherFocusReason);
    callHook(gSaleHooks.playSoundFile, QStringLiteral("Wave/23_Notify.wav"));
}

void TGdsRepeateFrm::KibEnterBtnClick()
{
    giGdsRepeatAnswer = 1;
    close();
}

void TGdsRepeateFrm::KibExitBtnClick() { close(); }

void TGdsRepeateFrm::KibEnterBtnKeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key == platform::ui::vk::Escape) {
        Key = 0;
        close();
    } else if (Key == platform::ui::vk::Return) {
        Key = 0;
        KibEnterBtn->click();
    }
}

void TGdsRepeateFrm::KibExitBtnKeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key == platform::ui::vk::Escape || Key == platform::ui::vk::Return) {
        Key = 0;
        close();
    }
}
