/*
 * Runs the customer registration and edit dialogs from one base class that owns the layout, the
 * entry rules and the confirm step. Text does not go straight from the widgets to the save:
 * leaving a field applies its rule and stores the result in the shared buffer CstCodeEdBuf, which
 * the save then writes. Each showing calls the derived FormShow, which clears or loads that buffer
 * before filling the widgets. Confirming applies the rule of the focused field, looks for a
 * missing entry, adds the state choice and closes only when the save returns 1.
 */
#include "backoffice/frmCstEdit.h"

#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RecordForm.h"
#include "records/untCdeType.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Confirm is left out because it stands for the button after the last entry and has no line edit
// of its own.
constexpr CstField kFields[] = {CstField::Name, CstField::Comp, CstField::Barcode,
                                CstField::Tel,  CstField::Hp,   CstField::Juso};

using platform::ui::formCaption;
using platform::ui::formEntry;

}  // namespace

// The constructor only builds and wires the widgets. Filling them waits for showEvent, because a
// virtual call to FormShow from here would not reach the derived class.
TCstFormBase::TCstFormBase(bool editForm, const QString& title, QWidget* parent) : QDialog(parent), edit_(editForm)
{
    setWindowTitle(title);
    setFixedSize(490, 340);
    // Each row moves y by 28, so the rows sit at 10, 38, 66 and so on up to 262 for the state
    // buttons. The confirm buttons are fixed at 300, so a further row at 290 would overlap them.
    int y = 10;
    formCaption(this, QStringLiteral("고객번호"), 10, y);
    CstNoLbl = new QLabel(this);
    CstNoLbl->setGeometry(84, y, 140, 24);
    CstNoLbl->setFrameShape(QFrame::Panel);
    y += 28;
    formCaption(this, QStringLiteral("고객명"), 10, y);
    CstNameTxt = formEntry(this, 84, y, 240);
    y += 28;
    formCaption(this, QStringLiteral("상호"), 10, y);
    CstCompTxt = formEntry(this, 84, y, 240);
    y += 28;
    formCaption(this, QStringLiteral("바코드"), 10, y);
    CstBarcodeTxt = formEntry(this, 84, y, 160);
    BarLenLbl = new QLabel(this);
    BarLenLbl->setGeometry(248, y, 30, 24);
    y += 28;
    formCaption(this, QStringLiteral("전화번호"), 10, y);
    CstTeleTxt = formEntry(this, 84, y, 160);
    y += 28;
    formCaption(this, QStringLiteral("핸드폰"), 10, y);
    CstHpTxt = formEntry(this, 84, y, 160);
    y += 28;
    formCaption(this, QStringLiteral("주소"), 10, y);
    CstJusoTxt = formEntry(this, 84, y, 390);
    y += 28;
    formCaption(this, QStringLiteral("판매점수"), 10, y);
    CstJumsuTxt = formEntry(this, 84, y, 120, true);
    // Display only: setText still works on a disabled field, which is how the edit form fills this
    // one and the last visit.
    CstJumsuTxt->setEnabled(false);
    y += 28;
    formCaption(this, QStringLiteral("최종방문"), 10, y);
    CstLpDateTxt = formEntry(this, 84, y, 120);
    CstLpDateTxt->setEnabled(false);
    y += 28;

    formCaption(this, QStringLiteral("상태"), 10, y);
    CstSet0Opt = new QRadioButton(QStringLiteral("정상"), this);
    CstSet1Opt = new QRadioButton(QStringLiteral("삭제"), this);
    CstSet2Opt = new QRadioButton(QStringLiteral("중지"), this);
    CstSet3Opt = new QRadioButton(QStringLiteral("보류"), this);
    platform::ui::radioRow(this, {CstSet0Opt, CstSet1Opt, CstSet2Opt, CstSet3Opt}, 84, y);

    KibEnterBtn = new QPushButton(QStringLiteral("확인"), this);
    KibEnterBtn->setGeometry(290, 300, 90, 32);
    KibExitBtn = new QPushButton(QStringLiteral("취소"), this);
    KibExitBtn->setGeometry(386, 300, 90, 32);
    platform::ui::confirmButtons(this, KibEnterBtn, KibExitBtn, [this] { KibEnterBtnClick(); });
    for (QPushButton* b : {KibEnterBtn, KibExitBtn})
        platform::ui::onKeyDown(b, [this](int& key, Qt::KeyboardModifiers) {
            if (key == platform::ui::vk::Escape) {
                key = 0;
                // Closing this way does not count as accepted, so the launcher returns false.
                // Entries already left may still have changed CstCodeEdBuf.
                reject();
            }
        });

    // Colours and the entry rules on leaving; the moves are the table's own.
    fields().chain(
        this, [this](CstField f) { return platform::ui::EntryOptions().leave([this, f] { leaveField(f); }); },
        [this](CstField f, int key) {
            // Up is the only key that moves backwards; any other key the chain passes on counts as
            // Next.
            return CstNextField(f, key == platform::ui::vk::Up ? CstMove::Up : CstMove::Next, edit_);
        });

    // An existing customer's barcode cannot be changed here. The disabled field also makes
    // leaveField return early, so the buffer keeps the loaded barcode.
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

// The position in the list is the stored value, so 삭제 gives 1 and 보류 gives 3.
// TCstEditFrm::FormShow uses the same order to read it back; change both together.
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

// Built afresh on each call from the current members. KibEnterBtn must already exist, so the
// constructor calls this only after creating the buttons.
platform::ui::FormFields<CstField> TCstFormBase::fields() const
{
    return {kFields, CstField::Confirm, KibEnterBtn, [this](CstField f) { return fieldOf(f); }};
}

void TCstFormBase::focusField(CstField f) { fields().focus(f); }

// Cleans the entry and writes it to both the buffer and the field, so the user sees what will be
// saved. Never pass Confirm: fieldOf returns null for it and the pointer is used at once.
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
        // The 상호 entry is kept in GsCcdEmail, and the edit form loads it from there too.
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
    // In registration a changed barcode also fires textChanged here, so the width label follows
    // the cleaned text.
    e->setText(text);
}

void TCstFormBase::KibEnterBtnClick()
{
    // The field that still has the focus takes its entry rule first.
    fields().leaveFocused(this, [this](CstField f) { leaveField(f); });
    const CstField missing = CstMissingField();
    // Confirm as the answer means that nothing is missing; any other value names the field to
    // return to, and no save is tried.
    if (missing != CstField::Confirm) {
        focusField(missing);
        return;
    }
    // The radio buttons have no leave rule, so their choice enters the buffer only here and must
    // do so before save().
    CstCodeEdBuf.GiCcdSss5 = stateChoice();
    const int written = platform::ui::guardedSave(KibEnterBtn, saving_, [this] { return save(); });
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
    // Must come first, since everything below is read from the buffer it loads.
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
    // Checking the matching button moves the choice, as exclusive radio buttons release the
    // previous one.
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

// No customer is passed in: FormShow calls CstEditLoad() without arguments, so the choice must be
// in place before this call.
bool ShowCstEditFrm(QWidget& parent)
{
    return platform::ui::showModal(platform::ui::windowOf(CstEditFrm, parent)) == QDialog::Accepted;
}
