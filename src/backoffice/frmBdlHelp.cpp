/*
 * Two slip pickers built on LookupDialog: one for delivery slips, one for screen-output slips. A
 * query fills the grid, and Enter, F2, F4 or Del acts on the current row, read as a SlipListRow.
 * Choices leave through process-wide variables: the caller sets giSeekMode before the dialog is
 * shown, FormShow empties the results, and a select method fills them before the dialog is
 * accepted. Viewing goods or deleting a slip clears the chosen slip again, so neither passes for a
 * choice.
 */
#include "backoffice/frmBdlHelp.h"

#include "backoffice/frmPickerSupport.h"
#include "backoffice/untBdlHelp.h"
#include "backoffice/untDlvSelt.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"
#include "printing/untPrinter_Copies.h"
#include "sale/untPanme.h"

#include <QPushButton>

using platform::ui::ReentryGuard;
namespace vk = platform::ui::vk;

namespace {

// F2, F4 and Del on the grid go to the window's buttons; F1 and F3 do nothing.
void routeKeys(platform::LookupDialog& d, int& key)
{
    // Keys are matched by offset from F1, so F1 + 1 is F2 and F1 + 3 is F4. A key outside the list
    // leaves through default unchanged and stays available to the grid.
    QPushButton* target = nullptr;
    switch (key) {
    case vk::F1:
    case vk::F1 + 2:
        key = 0;
        return;
    case vk::F1 + 1:
        target = d.KibF02Btn;
        break;
    case vk::F1 + 3:
        target = d.KibF04Btn;
        break;
    case vk::Delete:
        target = d.KibDelBtn;
        break;
    default:
        return;
    }
    // The key is consumed before the click, because the click can open another dialog or close
    // this one before it returns.
    key = 0;
    target->click();
}

// An empty caption marks a key without a function in the current purpose; F1 and F3 stay blank
// because routeKeys swallows them.
void setCaptions(platform::LookupDialog& d, const QString& enter, const QString& f4)
{
    d.KibEnterBtn->setText(enter);
    d.KibF01Btn->setText(QString());
    d.KibF02Btn->setText(QStringLiteral("F2 : 상품보기"));
    d.KibF03Btn->setText(QString());
    d.KibF04Btn->setText(f4);
    d.KibDelBtn->setText(QStringLiteral("Del : 삭제"));
}

}  // namespace

// ---------------------------------------------------------------- delivery slips

TBdlHelpFrm::TBdlHelpFrm(QWidget* parent) : LookupDialog(parent)
{
    setObjectName(QStringLiteral("BdlHelpFrm"));
    setWindowTitle(QStringLiteral("배달 전표 조회"));
    resize(980, 600);
    addPickerBar();
    SetSlipColumns(grid());
    // The toggles are read inside the lambda, so each query uses the day and row filter set at
    // that moment rather than those at construction.
    setQuery([this] { showRows(ReadBdlHelpRows(LookupQueryDate(previousDay()), allRows())); });
    // The row index is ignored: SelectBdlHelpRow reads the current row itself, which lets F4 call
    // it without an index.
    setChooser([this](int) { return SelectBdlHelpRow(); });
    setGridKeyDown([this](int& key, Qt::KeyboardModifiers) { routeKeys(*this, key); });
    using platform::ui::guard;
    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, [this] { choose(); }));
    connect(KibF02Btn, &QPushButton::clicked, this, guard(this, &TBdlHelpFrm::ShowBdlHelpGoods));
    connect(KibF04Btn, &QPushButton::clicked, this, guard(this, &TBdlHelpFrm::PrintBdlHelpSlip));
    connect(KibDelBtn, &QPushButton::clicked, this, guard(this, &TBdlHelpFrm::DeleteBdlSlip));
}

// Reads giSeekMode, so the purpose must be set before the window is shown. Emptying the results
// here means that closing without a choice leaves an empty date and slip number 0.
void TBdlHelpFrm::FormShow()
{
    resetToggles();
    setCaptions(*this, giSeekMode == 4 || giSeekMode == 9 ? QStringLiteral("Ent : 불러오기") : QString(),
                QStringLiteral("F4 : 배달출력"));
    gsBdlHelpChit.clear();
    giBdlHelpChtNo = 0;
    giBdlHelpPrint = 0;
    grid()->SetMaxRows(0);
}

void TBdlHelpFrm::showEvent(QShowEvent* event)
{
    FormShow();
    LookupDialog::showEvent(event);
}

// Copies the current row into the shared results and returns true only for a usable slip. The
// guard matters because the refusal message runs its own event loop, during which a second Enter
// could come back in here.
bool TBdlHelpFrm::SelectBdlHelpRow()
{
    ReentryGuard entered(choosing_);
    if (!entered)
        return false;
    const auto row = rowValue<SlipListRow>();
    if (!row) {
        giBdlHelpPrint = 0;
        grid()->setFocus();
        return false;
    }
    gsBdlHelpChit = row->date8;
    giBdlHelpChtNo = row->chtNo;
    gcDlvSeltHab = row->hab;
    gcDlvSeltCard = row->card;
    // The refusal applies only when loading in purpose 9. PrintBdlHelpSlip sets giBdlHelpPrint to
    // 1 first, so a reprint of the same slip passes without the check.
    if (giSeekMode == 9 && giBdlHelpPrint == 0) {
        const QString refusal = BdlHelpLoadRefusal(row->source);
        if (!refusal.isEmpty()) {
            platform::ui::messageBox(refusal, windowTitle(), platform::ui::MessageKind::Error, this);
            gsBdlHelpChit.clear();
            giBdlHelpChtNo = 0;
            giBdlHelpPrint = 0;
            grid()->setFocus();
            return false;
        }
    }
    // Both halves of the slip's key are needed: a row with a date but number 0 is no choice, and
    // the dialog stays open with the grid focused.
    if (!gsBdlHelpChit.isEmpty() && giBdlHelpChtNo != 0)
        return true;
    grid()->setFocus();
    return false;
}

// Hands the slip to the goods list through the giDlvSelt variables, which must be filled before
// ShowGdsListFrm opens. Kind 3 goes with this picker, kind 4 with the screen-output picker.
void TBdlHelpFrm::ShowBdlHelpGoods()
{
    if (const auto row = rowValue<SlipListRow>(); row && !row->date8.isEmpty() && row->chtNo != 0) {
        gcDlvSeltHab = row->hab;
        gcDlvSeltCard = row->card;
        giDlvSeltKind = 3;
        gsDlvSeltChit = row->date8;
        giDlvSeltPosNo = 0;
        giDlvSeltChtNo = row->chtNo;
        ShowGdsListFrm(this);
    }
    gsBdlHelpChit.clear();
    giBdlHelpChtNo = 0;
    grid()->setFocus();
}

// The flag is set before selecting, both to skip the purpose 9 refusal and to let the caller tell
// a reprint from a load.
void TBdlHelpFrm::PrintBdlHelpSlip()
{
    giBdlHelpPrint = 1;
    if (SelectBdlHelpRow())
        accept();
}

// Only a row with state 0 is offered for closing; for another state, or with no row, the method
// just clears the results. The shared helper asks the question and receives the close function
// that belongs to this picker.
void TBdlHelpFrm::DeleteBdlSlip()
{
    ReentryGuard entered(deleting_);
    if (!entered)
        return;
    if (const auto row = rowValue<SlipListRow>(); row && row->state == 0)
        AskAndCloseListedSlip(*this, *row, &CloseBdlHelpSlip);
    gsBdlHelpChit.clear();
    giBdlHelpChtNo = 0;
    grid()->setFocus();
}

// ---------------------------------------------------------------- screen-output slips

TPrtHelpFrm::TPrtHelpFrm(QWidget* parent) : LookupDialog(parent)
{
    setObjectName(QStringLiteral("PrtHelpFrm"));
    setWindowTitle(QStringLiteral("화면출력 전표 조회"));
    resize(980, 600);
    addPickerBar();
    SetSlipColumns(grid());
    setQuery([this] { showRows(ReadPrtHelpRows(LookupQueryDate(previousDay()), allRows())); });
    // delivery_ is read when the row is chosen, so the value set by the latest FormShow counts. F4
    // bypasses this chooser and passes false itself.
    setChooser([this](int) { return SelectPrtHelpRow(delivery_); });
    setGridKeyDown([this](int& key, Qt::KeyboardModifiers) { routeKeys(*this, key); });
    using platform::ui::guard;
    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, [this] { choose(); }));
    connect(KibF02Btn, &QPushButton::clicked, this, guard(this, &TPrtHelpFrm::ShowPrtHelpGoods));
    connect(KibF04Btn, &QPushButton::clicked, this, guard(this, &TPrtHelpFrm::PrintPrtHelpGoods));
    connect(KibDelBtn, &QPushButton::clicked, this, guard(this, &TPrtHelpFrm::DeletePrtChit));
}

void TPrtHelpFrm::FormShow()
{
    // Fixes the meaning of Enter for this showing: purpose 9 makes a delivery slip, other purposes
    // just return the chosen slip.
    delivery_ = giSeekMode == 9;
    resetToggles();
    setCaptions(*this,
                giSeekMode == 4   ? QStringLiteral("Ent : 불러오기")
                : giSeekMode == 9 ? QStringLiteral("Ent : 배달출력")
                                  : QString(),
                QStringLiteral("F4 : 상품출력"));
    gsPrtHelpChit.clear();
    giPrtHelpChtNo = 0;
    giPrtHelpPrint = 0;
    giDlvSeltDone = 0;
    grid()->SetMaxRows(0);
}

void TPrtHelpFrm::showEvent(QShowEvent* event)
{
    FormShow();
    LookupDialog::showEvent(event);
}

// With delivery false the row is only copied to the results. With delivery true the delivery
// dialog opens over this one, and its outcome decides whether the picker closes.
bool TPrtHelpFrm::SelectPrtHelpRow(bool delivery)
{
    ReentryGuard entered(choosing_);
    if (!entered)
        return false;
    const auto row = rowValue<SlipListRow>();
    if (!row) {
        giPrtHelpPrint = 0;
        grid()->setFocus();
        return false;
    }
    gsPrtHelpChit = row->date8;
    giPrtHelpChtNo = row->chtNo;
    gcDlvSeltHab = row->hab;
    gcDlvSeltCard = row->card;
    gcDlvSeltCstKey = row->cstKey;
    gcDlvSeltTrsKey = row->trsKey;
    if (!delivery)
        return !gsPrtHelpChit.isEmpty() && giPrtHelpChtNo != 0;

    giDlvSeltKind = 4;
    gsDlvSeltChit = gsPrtHelpChit;
    giDlvSeltPosNo = 0;
    giDlvSeltChtNo = giPrtHelpChtNo;
    // Reset just before the dialog opens, so a 1 left by an earlier delivery cannot count as
    // success for this one.
    giDlvSeltDone = 0;
    ShowDlvSeltFrm(this);
    // The delivery dialog has had its own copy of the key, so the picker's result is emptied on
    // success as well. After a delivery the caller finds giDlvSeltDone at 1 but no chosen slip.
    gsPrtHelpChit.clear();
    giPrtHelpChtNo = 0;
    if (giDlvSeltDone == 1)
        return true;
    giPrtHelpPrint = 0;
    grid()->setFocus();
    return false;
}

void TPrtHelpFrm::ShowPrtHelpGoods()
{
    if (const auto row = rowValue<SlipListRow>(); row && !row->date8.isEmpty() && row->chtNo != 0) {
        gcDlvSeltHab = row->hab;
        gcDlvSeltCard = row->card;
        giDlvSeltKind = 4;
        gsDlvSeltChit = row->date8;
        giDlvSeltPosNo = 0;
        giDlvSeltChtNo = row->chtNo;
        ShowGdsListFrm(this);
    }
    gsPrtHelpChit.clear();
    giPrtHelpChtNo = 0;
    grid()->setFocus();
}

// Asks for the print count first and selects the row afterwards. It has its own guard flag because
// SelectPrtHelpRow takes choosing_; sharing that flag would make the inner call return false.
void TPrtHelpFrm::PrintPrtHelpGoods()
{
    ReentryGuard entered(printing_);
    if (!entered)
        return;
    // Zeroed beforehand so that a 0 afterwards means no count was given; the picker then stays
    // open and giPrtHelpPrint is left alone.
    giPrtPrintSu = 0;
    giPrintSuSel = 4;
    ShowPrintSuFrm(this);
    if (giPrtPrintSu == 0)
        return;
    giPrtHelpPrint = 1;
    // Passing false keeps F4 a plain goods print even in purpose 9, where Enter would make a
    // delivery slip.
    if (SelectPrtHelpRow(false))
        accept();
}

// Works like the delivery picker's delete, but hands over ClosePrtHelpSlip as the close function.
void TPrtHelpFrm::DeletePrtChit()
{
    ReentryGuard entered(deleting_);
    if (!entered)
        return;
    if (const auto row = rowValue<SlipListRow>(); row && row->state == 0)
        AskAndCloseListedSlip(*this, *row, &ClosePrtHelpSlip);
    gsPrtHelpChit.clear();
    giPrtHelpChtNo = 0;
    grid()->setFocus();
}
