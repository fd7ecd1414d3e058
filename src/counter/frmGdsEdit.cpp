/*
 * Runs the two goods dialogs, one to change an existing article and one to register a new one, on
 * a common form. Both work on the shared buffer GdsCodeEdBuf: FormShow loads or clears it,
 * leaveField puts each entry through its rule into the buffer and back on the screen, and
 * KibEnterBtnClick checks the buffer and saves it. The launchers at the end show a dialog modally
 * and report whether it was accepted.
 */
#include "counter/frmGdsEdit.h"

#include "foundation/untStrings.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RecordForm.h"
#include "records/untCdeType.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The entry fields in their order on the form. Confirm is left out because it has no line edit:
// fieldOf returns null for it, and the registration dialog's FormShow uses the result for each
// entry here without a test.
constexpr GdsField kFields[] = {GdsField::Barcode, GdsField::Name,  GdsField::Kyg,    GdsField::Box,    GdsField::Danga,
                                GdsField::Mech,    GdsField::Mech2, GdsField::StDate, GdsField::EdDate, GdsField::Sale};

using platform::ui::formCaption;
using platform::ui::formEntry;

}  // namespace

// Builds the form for both dialogs; edit_ decides what is disabled and how the keys move. Rows are
// 28 pixels apart.
TGdsFormBase::TGdsFormBase(bool editForm, const QString& title, QWidget* parent) : QDialog(parent), edit_(editForm)
{
    setWindowTitle(title);
    setFixedSize(490, 335);
    int y = 10;
    formCaption(this, QStringLiteral("상품번호"), 10, y);
    GdsNoLbl = new QLabel(this);
    GdsNoLbl->setGeometry(84, y, 140, 24);
    GdsNoLbl->setFrameShape(QFrame::Panel);
    y += 28;
    formCaption(this, QStringLiteral("바코드"), 10, y);
    GdsBarcodeTxt = formEntry(this, 84, y, 160);
    BarLenLbl = new QLabel(this);
    BarLenLbl->setGeometry(248, y, 30, 24);
    y += 28;
    formCaption(this, QStringLiteral("상품명"), 10, y);
    GdsNameTxt = formEntry(this, 84, y, 390);
    y += 28;
    formCaption(this, QStringLiteral("규격"), 10, y);
    GdsKygTxt = formEntry(this, 84, y, 160);
    y += 28;
    formCaption(this, QStringLiteral("입수"), 10, y);
    GdsBoxTxt = formEntry(this, 84, y, 120, true);
    // Kept to line up the tax group on the right with this row: y is 122 here, so the buttons
    // stand at 122 and their caption one row higher at 94.
    const int boxY = y;
    y += 28;
    formCaption(this, QStringLiteral("매입가"), 10, y);
    GdsDangaTxt = formEntry(this, 84, y, 120, true);
    y += 28;
    formCaption(this, QStringLiteral("판매가"), 10, y);
    GdsMechTxt = formEntry(this, 84, y, 120, true);
    y += 28;
    formCaption(this, QStringLiteral("할인가"), 10, y);
    GdsMech2Txt = formEntry(this, 84, y, 120, true);
    y += 28;
    formCaption(this, QStringLiteral("행사기간"), 10, y);
    GdsStDateTxt = formEntry(this, 84, y, 90);
    auto* tilde = new QLabel(QStringLiteral("~"), this);
    tilde->setGeometry(178, y, 12, 24);
    GdsEdDateTxt = formEntry(this, 192, y, 90);
    y += 28;
    formCaption(this, QStringLiteral("행사가"), 10, y);
    GdsSaleTxt = formEntry(this, 84, y, 120, true);
    // Does the same for the event group: its buttons stand at 262, its caption at 234.
    const int saleY = y;

    formCaption(this, QStringLiteral("과세구분"), 290, boxY - 28);
    GdsTax0Opt = new QRadioButton(QStringLiteral("과세"), this);
    GdsTax1Opt = new QRadioButton(QStringLiteral("면세"), this);
    GdsTax2Opt = new QRadioButton(QStringLiteral("영세"), this);
    platform::ui::radioRow(this, {GdsTax0Opt, GdsTax1Opt, GdsTax2Opt}, 290, boxY);
    formCaption(this, QStringLiteral("행사설정"), 290, saleY - 28);
    GdsSle0Opt = new QRadioButton(QStringLiteral("기본"), this);
    GdsSle1Opt = new QRadioButton(QStringLiteral("설정"), this);
    GdsSle2Opt = new QRadioButton(QStringLiteral("해제"), this);
    platform::ui::radioRow(this, {GdsSle0Opt, GdsSle1Opt, GdsSle2Opt}, 290, saleY);

    KibEnterBtn = new QPushButton(QStringLiteral("확인"), this);
    KibEnterBtn->setGeometry(290, 295, 90, 32);
    KibExitBtn = new QPushButton(QStringLiteral("취소"), this);
    KibExitBtn->setGeometry(386, 295, 90, 32);
    platform::ui::confirmButtons(this, KibEnterBtn, KibExitBtn, [this] { KibEnterBtnClick(); });

    // Colours, select-all and the entry rules on leaving; the moves are the table's own.
    fields().chain(
        this,
        [this](GdsField f) {
            platform::ui::EntryOptions options;
            // Figures and dates are selected on entry, so the first key replaces them. Barcode,
            // name and specification are not, so that a long text can be corrected without typing
            // it again.
            if (f != GdsField::Barcode && f != GdsField::Name && f != GdsField::Kyg)
                options.selectAll();
            return options.leave([this, f] { leaveField(f); });
        },
        [this](GdsField f, int key) {
            namespace vk = platform::ui::vk;
            // Whatever is neither Return nor Down is taken as Up, so a further key handled by the
            // chain would need its own case here.
            const GdsMove move = key == vk::Return ? GdsMove::Enter : (key == vk::Down ? GdsMove::Down : GdsMove::Up);
            return GdsNextField(f, move, edit_);
        });

    // In the edit dialog barcode and purchase price are for display only. Being disabled, they are
    // also skipped by leaveField, so the buffer keeps the loaded values.
    if (edit_) {
        GdsBarcodeTxt->setEnabled(false);
        GdsDangaTxt->setEnabled(false);
        BarLenLbl->hide();
    } else {
        // textChanged fires for a text set by the program as well as for typing, so the length
        // also follows when leaveField rewrites the barcode.
        connect(GdsBarcodeTxt, &QLineEdit::textChanged, this,
                [this](const QString& t) { BarLenLbl->setText(QString::number(StrLenH(t))); });
    }
}

QLineEdit* TGdsFormBase::fieldOf(GdsField f) const
{
    switch (f) {
    case GdsField::Barcode:
        return GdsBarcodeTxt;
    case GdsField::Name:
        return GdsNameTxt;
    case GdsField::Kyg:
        return GdsKygTxt;
    case GdsField::Box:
        return GdsBoxTxt;
    case GdsField::Danga:
        return GdsDangaTxt;
    case GdsField::Mech:
        return GdsMechTxt;
    case GdsField::Mech2:
        return GdsMech2Txt;
    case GdsField::StDate:
        return GdsStDateTxt;
    case GdsField::EdDate:
        return GdsEdDateTxt;
    case GdsField::Sale:
        return GdsSaleTxt;
    case GdsField::Confirm:
        break;
    }
    return nullptr;
}

// The number of the checked button from left to right, or -1 when none is checked. saleSelChoice
// counts in the same way.
int TGdsFormBase::taxChoice() const
{
    return GdsTax0Opt->isChecked() ? 0 : GdsTax1Opt->isChecked() ? 1 : GdsTax2Opt->isChecked() ? 2 : -1;
}

int TGdsFormBase::saleSelChoice() const
{
    return GdsSle0Opt->isChecked() ? 0 : GdsSle1Opt->isChecked() ? 1 : GdsSle2Opt->isChecked() ? 2 : -1;
}

// Refills the dialog at each show, so entries from an earlier opening do not remain.
void TGdsFormBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    platform::ui::guarded(this, [this] { FormShow(); });
}

// Put together anew at each call from the constant field list and the widgets, so there is no
// second copy of the form's state to keep in step.
platform::ui::FormFields<GdsField> TGdsFormBase::fields() const
{
    return {kFields, GdsField::Confirm, KibEnterBtn, [this](GdsField f) { return fieldOf(f); }};
}

void TGdsFormBase::focusField(GdsField f) { fields().focus(f); }

// Text, rule, buffer, text again: the field ends up showing what was really stored, not what was
// typed. f has to be an entry field, since Confirm has no line edit and e is used before the
// switch.
void TGdsFormBase::leaveField(GdsField f)
{
    TGdsCode& b = GdsCodeEdBuf;
    QLineEdit* e = fieldOf(f);
    // A disabled field may show something other than its stored value, as the purchase price does
    // through GdsDangaShown, so its text must not be read back.
    if (!e->isEnabled())
        return;
    switch (f) {
    case GdsField::Barcode:
        b.GsGcdBarcode = edit_ ? GdsEntryText(e->text(), GdsBarcodeCols) : GdsCheckNewBarcode(e->text());
        e->setText(b.GsGcdBarcode);
        break;
    case GdsField::Name:
        b.GsGcdName = GdsEntryText(e->text(), GdsNameCols);
        e->setText(b.GsGcdName);
        break;
    case GdsField::Kyg:
        b.GsGcdKyg = GdsEntryText(e->text(), GdsKygCols);
        e->setText(b.GsGcdKyg);
        break;
    case GdsField::Box:
        // Pack quantity and purchase price use the Qty2 functions, the three selling prices the
        // Won functions. The edit dialog's FormShow formats with the same ones, so a value looks
        // alike when loaded and when entered.
        b.GcGcdBoxSu = GdsEntryQty2(e->text());
        e->setText(GdsQty2Text(b.GcGcdBoxSu));
        break;
    case GdsField::Danga:
        b.GcGcdDanga = GdsEntryQty2(e->text());
        e->setText(GdsQty2Text(b.GcGcdDanga));
        break;
    case GdsField::Mech:
        b.GcGcdMech = GdsEntryWon(e->text());
        e->setText(GdsWonText(b.GcGcdMech));
        break;
    case GdsField::Mech2:
        b.GcGcdMech2 = GdsEntryWon(e->text());
        e->setText(GdsWonText(b.GcGcdMech2));
        break;
    case GdsField::StDate:
        b.GsGcdStDtSale = GdsEntryDate(e->text());
        e->setText(b.GsGcdStDtSale);
        break;
    case GdsField::EdDate:
        b.GsGcdEdDtSale = GdsEntryDate(e->text());
        e->setText(b.GsGcdEdDtSale);
        break;
    case GdsField::Sale:
        b.GcGcdSalega = GdsEntryWon(e->text());
        e->setText(GdsWonText(b.GcGcdSalega));
        break;
    case GdsField::Confirm:
        break;
    }
}

// ---------------------------------------------------------------- edit

TGdsEditFrm::TGdsEditFrm(QWidget* parent) : TGdsFormBase(true, QStringLiteral("상품수정작업"), parent) {}

// GdsEditLoad has to come first, because everything below is read from the buffer it fills.
void TGdsEditFrm::FormShow()
{
    saving_ = 0;
    GdsEditLoad();
    const TGdsCode& b = GdsCodeEdBuf;
    GdsNoLbl->setText(GdsNoText(b.GcGcdNo));
    GdsBarcodeTxt->setText(b.GsGcdBarcode);
    GdsNameTxt->setText(b.GsGcdName);
    GdsKygTxt->setText(b.GsGcdKyg);
    GdsBoxTxt->setText(GdsQty2Text(b.GcGcdBoxSu));
    GdsDangaTxt->setText(GdsDangaShown(GdsQty2Text(b.GcGcdDanga)));
    GdsMechTxt->setText(GdsWonText(b.GcGcdMech));
    GdsMech2Txt->setText(GdsWonText(b.GcGcdMech2));
    GdsStDateTxt->setText(b.GsGcdStDtSale);
    GdsEdDateTxt->setText(b.GsGcdEdDtSale);
    GdsSaleTxt->setText(GdsWonText(b.GcGcdSalega));
    const QList<QRadioButton*> tax = {GdsTax0Opt, GdsTax1Opt, GdsTax2Opt};
    // Two buffer values become one button index here, which at() requires to be 0, 1 or 2.
    tax.at(GdsTaxChoice(b.GiGcdTax, b.GiGcdZTax))->setChecked(true);
    const int sel = GdsSaleSelChoice(b.GiGcdSaleSel);
    const QList<QRadioButton*> sale = {GdsSle0Opt, GdsSle1Opt, GdsSle2Opt};
    // Compares instead of indexing, so a choice outside 0 to 2 checks no button.
    for (int i = 0; i < 3; ++i)
        sale.at(i)->setChecked(i == sel);
    GdsMechTxt->setFocus();
}

void TGdsEditFrm::KibEnterBtnClick()
{
    // The field that still has the focus takes its entry rule first.
    fields().leaveFocused(this, [this](GdsField f) { leaveField(f); });
    // The buffer is tested, not the text on the screen, so a name that the entry rule reduced to
    // nothing is also turned back.
    if (GdsCodeEdBuf.GsGcdName.isEmpty()) {
        GdsNameTxt->setFocus();
        return;
    }
    GdsCodeEdBuf.GiGcdSaleSel = GdsSaleSelOfChoice(saleSelChoice());
    // Only the result 1 closes the dialog. With any other it stays open and the entries can be
    // used again.
    const int written = platform::ui::guardedSave(KibEnterBtn, saving_, [] { return SaveGdsEdit(); });
    if (written == 1)
        accept();
}

// ---------------------------------------------------------------- registration

TGdsInstFrm::TGdsInstFrm(QWidget* parent) : TGdsFormBase(false, QStringLiteral("상품신규등록"), parent) {}

// Starts from an empty buffer with taxable and the basic event setting chosen.
void TGdsInstFrm::FormShow()
{
    saving_ = 0;
    ClearGdsCodeEd();
    GdsNoLbl->clear();
    for (GdsField f : kFields)
        fieldOf(f)->clear();
    // Must follow the loop: clearing a filled barcode fires textChanged, which would put a 0 into
    // this label.
    BarLenLbl->clear();
    GdsTax0Opt->setChecked(true);
    GdsSle0Opt->setChecked(true);
    GdsBarcodeTxt->setFocus();
}

// Checks the barcode before the name, so the focus goes to the first field that is still missing.
void TGdsInstFrm::KibEnterBtnClick()
{
    fields().leaveFocused(this, [this](GdsField f) { leaveField(f); });
    if (GdsCodeEdBuf.GsGcdBarcode.isEmpty()) {
        GdsBarcodeTxt->setFocus();
        return;
    }
    if (GdsCodeEdBuf.GsGcdName.isEmpty()) {
        GdsNameTxt->setFocus();
        return;
    }
    // Splits the one tax choice into the two values the buffer holds, the reverse of what the edit
    // dialog does on loading.
    GdsTaxOfChoice(taxChoice(), GdsCodeEdBuf.GiGcdTax, GdsCodeEdBuf.GiGcdZTax);
    GdsCodeEdBuf.GiGcdSaleSel = GdsSaleSelOfChoice(saleSelChoice());
    const bool saved = platform::ui::guardedSave(KibEnterBtn, saving_, [] {
        // Emptied right before the save, so that a reason found afterwards belongs to this
        // attempt.
        gsCdeRefusal.clear();
        return SaveGdsInst();
    });
    if (saved) {
        accept();
        return;
    }
    // A refused registration (no goods number left, no work date) wrote nothing and leaves the
    // dialog open with its entries, without a message; the reason goes to the log.
    if (!gsCdeRefusal.isEmpty())
        qWarning().noquote() << QStringLiteral("goods registration refused: %1").arg(gsCdeRefusal);
}

// ---------------------------------------------------------------- launchers

bool ShowGdsEditFrm(QWidget& parent)
{
    // accept() is called only after a successful save, so true tells the caller that the goods
    // data was written. The registration launcher below works alike.
    return platform::ui::showModal(platform::ui::windowOf(GdsEditFrm, parent)) == QDialog::Accepted;
}

bool ShowGdsInstFrm(QWidget& parent)
{
    return platform::ui::showModal(platform::ui::windowOf(GdsInstFrm, parent)) == QDialog::Accepted;
}
