#include "backoffice/frmCstEdit.h"

#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"
#include "records/untCdeType.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr CstField kFields[] = {CstField::Name, CstField::Comp, CstField::Barcode,
                                CstField::Tel,  CstField::Hp,   CstField::Juso};

QLabel* caption(QWidget* parent, const QString& text, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, 70, 24);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    return l;
}

QLineEdit* edit(QWidget* parent, int x, int y, int w)
{
    auto* e = new QLineEdit(parent);
    e->setGeometry(x, y, w, 24);
    return e;
}

}  // namespace

TCstFormBase::TCstFormBase(bool editForm, const QString& title, QWidget* parent) : QDialog(parent), edit_(editForm)
{
    setWindowTitle(title);
    setFixedSize(490, 340);
    int y = 10;
    caption(this, QStringLiteral("고객번호"), 10, y);
    CstNoLbl = new QLabel(this);
    CstNoLbl->setGeometry(84, y, 140, 24);
    CstNoLbl->setFrameShape(QFrame::Panel);
    y += 28;
    caption(this, QStringLiteral("고객명"), 10, y);
    CstNameTxt = edit(this, 84, y, 240);
    y += 28;
    caption(this, QStringLiteral("상호"), 10, y);
    CstCompTxt = edit(this, 84, y, 240);
    y += 28;
    caption(this, QStringLiteral("바코드"), 10, y);
    CstBarcodeTxt = edit(this, 84, y, 160);
    BarLenLbl = new QLabel(this);
    BarLenLbl->setGeometry(248, y, 30, 24);
    y += 28;
    caption(this, QStringLiteral("전화번호"), 10, y);
    CstTeleTxt = edit(this, 84, y, 160);
    y += 28;
    caption(this, QStringLiteral("핸드폰"), 10, y);
    CstHpTxt = edit(this, 84, y, 160);
    y += 28;
    caption(this, QStringLiteral("주소"), 10, y);
    CstJusoTxt = edit(this, 84, y, 390);
    y += 28;
    caption(this, QStringLiteral("판매점수"), 10, y);
    CstJumsuTxt = edit(this, 84, y, 120);
    CstJumsuTxt->setAlignment(Qt::AlignRight);
    CstJumsuTxt->setEnabled(false);
    y += 28;
    caption(this, QStringLiteral("최종방문"), 10, y);
    CstLpDateTxt = edit(this, 84, y, 120);
    CstLpDateTxt->setEnabled(false);
    y += 28;

    caption(this, QStringLiteral("상태"), 10, y);
    CstSet0Opt = new QRadioButton(QStringLiteral("정상"), this);
    CstSet1Opt = new QRadioButton(QStringLiteral("삭제"), this);
    CstSet2Opt = new QRadioButton(QStringLiteral("중지"), this);
    CstSet3Opt = new QRadioButton(QStringLiteral("보류"), this);
    auto* states = new QButtonGroup(this);
    int i = 0;
    for (QRadioButton* r : {CstSet0Opt, CstSet1Opt, CstSet2Opt, CstSet3Opt}) {
        r->setGeometry(84 + i * 62, y, 60, 24);
        r->setFocusPolicy(Qt::NoFocus);
        states->addButton(r, i++);
    }

    KibEnterBtn = new QPushButton(QStringLiteral("확인"), this);
    KibEnterBtn->setGeometry(290, 300, 90, 32);
    KibExitBtn = new QPushButton(QStringLiteral("취소"), this);
    KibExitBtn->setGeometry(386, 300, 90, 32);
    for (QPushButton* b : {KibEnterBtn, KibExitBtn}) {
        b->setAutoDefault(false);
        platform::ui::clickOnEnter(b);
        platform::ui::onKeyDown(b, [this](int& key, Qt::KeyboardModifiers) {
            if (key == platform::ui::vk::Escape) {
                key = 0;
                reject();
            }
        });
    }
    connect(KibEnterBtn, &QPushButton::clicked, this,
            [this] { platform::ui::guarded(this, [this] { KibEnterBtnClick(); }); });
    connect(KibExitBtn, &QPushButton::clicked, this, &QDialog::reject);

    // Colours and the entry rules on leaving; the moves are the table's own.
    auto* chain = new platform::ui::EntryChain(this);
    for (CstField f : kFields) {
        platform::ui::EntryOptions options;
        options.leave([this, f] { leaveField(f); });
        chain->add(fieldOf(f), options);
        platform::ui::onKeyDown(fieldOf(f), [this, f](int& key, Qt::KeyboardModifiers) { fieldKeyDown(f, key); });
    }
    chain->setConfirm(KibEnterBtn);

    if (edit_) {
        CstBarcodeTxt->setEnabled(false);
        BarLenLbl->hide();
    } else {
        connect(CstBarcodeTxt, &QLineEdit::textChanged, this, [this](const QString& t) {
            const int width = StrLenH(t);
            BarLenLbl->setText(width == 0 ? QString() : QString::number(width));
        });
    }
}

QLineEdit* TCstFormBase::fieldOf(CstField f) const
{
    switch (f) {
    case CstField::Name:
        return CstNameTxt;
    case CstField::Comp:
        return CstCompTxt;
    case CstField::Barcode:
        return CstBarcodeTxt;
    case CstField::Tel:
        return CstTeleTxt;
    case CstField::Hp:
        return CstHpTxt;
    case CstField::Juso:
        return CstJusoTxt;
    case CstField::Confirm:
        break;
    }
    return nullptr;
}

int TCstFormBase::stateChoice() const
{
    const QList<QRadioButton*> states = {CstSet0Opt, CstSet1Opt, CstSet2Opt, CstSet3Opt};
    for (int i = 0; i < states.size(); ++i)
        if (states.at(i)->isChecked())
            return i;
    return 0;
}

void TCstFormBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    platform::ui::guarded(this, [this] { FormShow(); });
}

void TCstFormBase::focusField(CstField f)
{
    if (f == CstField::Confirm)
        KibEnterBtn->setFocus();
    else
        fieldOf(f)->setFocus();
}

void TCstFormBase::fieldKeyDown(CstField f, int& key)
{
    namespace vk = platform::ui::vk;
    if (key == vk::Escape) {
        key = 0;
        KibEnterBtn->setFocus();
        return;
    }
    if (key != vk::Return && key != vk::Down && key != vk::Up)
        return;
    const CstMove move = key == vk::Up ? CstMove::Up : CstMove::Next;
    key = 0;
    focusField(CstNextField(f, move, edit_));
}

void TCstFormBase::leaveField(CstField f)
{
    TCstCode& b = CstCodeEdBuf;
    QLineEdit* e = fieldOf(f);
    if (!e->isEnabled())
        return;
    const QString text = f == CstField::Barcode ? CstCheckNewBarcode(e->text()) : CstEntryText(f, e->text());
    switch (f) {
    case CstField::Name:
        b.GsCcdName = text;
        break;
    case CstField::Comp:
        b.GsCcdEmail = text;
        break;
    case CstField::Barcode:
        b.GsCcdBarcode = text;
        break;
    case CstField::Tel:
        b.GsCcdTel = text;
        break;
    case CstField::Hp:
        b.GsCcdHp = text;
        break;
    case CstField::Juso:
        b.GsCcdJuso = text;
        break;
    case CstField::Confirm:
        break;
    }
    e->setText(text);
}

void TCstFormBase::KibEnterBtnClick()
{
    // The field that still has the focus takes its entry rule first.
    if (QWidget* w = focusWidget())
        for (CstField f : kFields)
            if (fieldOf(f) == w)
                leaveField(f);
    const CstField missing = CstMissingField();
    if (missing != CstField::Confirm) {
        focusField(missing);
        return;
    }
    CstCodeEdBuf.GiCcdSss5 = stateChoice();
    int written = 0;
    {
        platform::ui::DisabledWhile off(KibEnterBtn);
        platform::ui::ReentryGuard guard(saving_);
        if (guard) {
            platform::ui::BusyCursor busy;
            platform::ui::PendingMessages pending;
            written = save();
        }
    }
    if (written == 1)
        accept();
}

// ---------------------------------------------------------------- registration

TCstInstFrm::TCstInstFrm(QWidget* parent) : TCstFormBase(false, QStringLiteral("고객신규등록"), parent) {}

void TCstInstFrm::FormShow()
{
    saving_ = 0;
    ClearCstCodeEd();
    CstNoLbl->clear();
    for (QLineEdit* e :
         {CstNameTxt, CstCompTxt, CstBarcodeTxt, CstTeleTxt, CstHpTxt, CstJusoTxt, CstJumsuTxt, CstLpDateTxt})
        e->clear();
    BarLenLbl->clear();
    CstSet0Opt->setChecked(true);
    CstNameTxt->setFocus();
}

int TCstInstFrm::save() { return SaveCstInst(); }

// ---------------------------------------------------------------- edit

TCstEditFrm::TCstEditFrm(QWidget* parent) : TCstFormBase(true, QStringLiteral("고객수정작업"), parent) {}

void TCstEditFrm::FormShow()
{
    saving_ = 0;
    CstEditLoad();
    const TCstCode& b = CstCodeEdBuf;
    CstNoLbl->setText(QString::number(b.GcCcdNo.wholePart()));
    CstNameTxt->setText(b.GsCcdName);
    CstCompTxt->setText(b.GsCcdEmail);
    CstBarcodeTxt->setText(b.GsCcdBarcode);
    CstTeleTxt->setText(b.GsCcdTel);
    CstHpTxt->setText(b.GsCcdHp);
    CstJusoTxt->setText(b.GsCcdJuso);
    CstJumsuTxt->setText(CurToMoneyStr(0, b.GcCcdJumsu));
    CstLpDateTxt->setText(CstLpDateText(b.GsCcdLpDate));
    const QList<QRadioButton*> states = {CstSet0Opt, CstSet1Opt, CstSet2Opt, CstSet3Opt};
    for (int i = 0; i < states.size(); ++i)
        states.at(i)->setChecked(i == b.GiCcdSss5);
    CstTeleTxt->setFocus();
}

int TCstEditFrm::save() { return SaveCstEdit(); }

// ---------------------------------------------------------------- launchers

bool ShowCstInstFrm(QWidget& parent)
{
    return platform::ui::showModal(platform::ui::windowOf(CstInstFrm, parent)) == QDialog::Accepted;
}

bool ShowCstEditFrm(QWidget& parent)
{
    return platform::ui::showModal(platform::ui::windowOf(CstEditFrm, parent)) == QDialog::Accepted;
}
