/*
 * Lays out a question window with a large, centred text above two inherited buttons; the base
 * class is given giYesNoAnswer, and showQuestion fills in the text.
 */
#include "foundation/frmYesNo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TYesNoFrm::TYesNoFrm(QWidget* parent) : QuestionDialog(giYesNoAnswer, parent), KibTitleLbl(new QLabel(this))
{
    setObjectName(QStringLiteral("YesNoFrm"));
    setWindowTitle(QStringLiteral("선택하기"));
    resize(460, 200);

    KibTitleLbl->setObjectName(QStringLiteral("KibTitleLbl"));
    KibTitleLbl->setAlignment(Qt::AlignCenter);
    KibTitleLbl->setWordWrap(true);
    QFont font = KibTitleLbl->font();
    font.setPointSize(16);
    font.setBold(true);
    KibTitleLbl->setFont(font);

    KibEnterBtn->setMinimumSize(120, 44);
    KibExitBtn->setMinimumSize(120, 44);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(KibEnterBtn);
    buttons->addWidget(KibExitBtn);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    // Stretch 1 gives the label all spare height, leaving room for a question that wraps.
    layout->addWidget(KibTitleLbl, 1);
    layout->addLayout(buttons);
    setTabOrder(KibEnterBtn, KibExitBtn);
}

// Copies the text when called, so changing gsYesNoText later does not alter a question already on
// display.
void TYesNoFrm::showQuestion() { KibTitleLbl->setText(gsYesNoText); }
