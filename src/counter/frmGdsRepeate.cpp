/*
 * Asks whether a repeated goods line should be merged into the earlier one. QuestionDialog
 * supplies the two buttons and calls the two overrides here; this class adds the labels, their
 * layout and the sound. The caller fills the globals first, since showQuestion only copies them
 * into the labels, and afterwards reads giGdsRepeatAnswer, which the constructor hands to the
 * base.
 */
#include "counter/frmGdsRepeate.h"

#include "counter/frmGdsNew.h"
#include "foundation/untValues.h"
#include "sale/untSaleHooks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TGdsRepeateFrm::TGdsRepeateFrm(QWidget* parent)
    : QuestionDialog(giGdsRepeatAnswer, parent)
    , GdsTitleLbl(new QLabel(QStringLiteral("+ 상품 중복 합치기 +"), this))
    , GdsBarcodeLbl(new QLabel(this))
    , GdsLineLbl(new QLabel(this))
    , GdsNameLbl(new QLabel(this))
    , GdsKygLbl(new QLabel(this))
    , GdsPriceLbl(new QLabel(this))
{
    setObjectName(QStringLiteral("GdsRepeateFrm"));
    setWindowTitle(QStringLiteral("상품 중복 합치기"));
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
    QFont big = GdsTitleLbl->font();
    big.setPointSize(15);
    big.setBold(true);
    GdsTitleLbl->setFont(big);
    GdsTitleLbl->setAlignment(Qt::AlignCenter);
    GdsNameLbl->setWordWrap(true);
    GdsPriceLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // KibEnterBtn and KibExitBtn are not made here: they come from the base, whose constructor has
    // run before this body, so they can be sized and placed.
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
    // Tab goes from the confirm button to the cancel button, whatever order the base made them in.
    setTabOrder(KibEnterBtn, KibExitBtn);
}

void TGdsRepeateFrm::showQuestion()
{
    // The barcode notice shows this same variable, so it must be set again for this prompt.
    GdsBarcodeLbl->setText(gsGdsNewCode);
    GdsLineLbl->setText(QString::number(giGdsRepeatLine));
    GdsNameLbl->setText(gsGdsRepeatText1);
    GdsKygLbl->setText(gsGdsRepeatText2);
    GdsPriceLbl->setText(CurToMoneyStr(0, gcGdsRepeatDanga));
}

void TGdsRepeateFrm::firstActivation() { callHook(gSaleHooks.playSoundFile, QStringLiteral("Wave/23_Notify.wav")); }
