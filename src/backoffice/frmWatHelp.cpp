/*
 * Lets the cashier pick a held slip and leaves the result in globals. Showing the window resets
 * the purpose, the captions and those globals; the query callback fills the grid, and
 * SelectWatHelpRow turns the current row either into the recall result or into a delivery slip.
 * Function keys and buttons lead to the same methods, and those barred in the list of all counters
 * test allCounters_ themselves. Reentry flags keep choosing, printing and deleting from starting
 * twice while one of their modal windows is open.
 */
#include "backoffice/frmWatHelp.h"

#include "backoffice/frmPickerSupport.h"
#include "backoffice/untDlvSelt.h"
#include "backoffice/untWatHelp.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"
#include "printing/untPrinter_Copies.h"
#include "sale/untPanme.h"

#include <QPushButton>

using platform::ui::ReentryGuard;
namespace vk = platform::ui::vk;

TWatHelpFrm::TWatHelpFrm(QWidget* parent) : LookupDialog(parent)
{
    setObjectName(QStringLiteral("WatHelpFrm"));
    setWindowTitle(QStringLiteral("대기 전표 조회"));
    resize(980, 600);
    addPickerBar();
    SetSlipColumns(grid());
    setQuery([this] { ViewWatHelp(); });
    // Reads delivery_ when a row is chosen, not here, so the purpose set by the latest FormShow
    // counts.
    setChooser([this](int) { return SelectWatHelpRow(delivery_); });
    setGridKeyDown([this](int& key, Qt::KeyboardModifiers) { gridKeys(key); });
    using platform::ui::guard;
    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, [this] { choose(); }));
    connect(KibF01Btn, &QPushButton::clicked, this, guard(this, &TWatHelpFrm::ShowAllWatHelp));
    connect(KibF02Btn, &QPushButton::clicked, this, guard(this, &TWatHelpFrm::ShowWatHelpGoods));
    connect(KibF03Btn, &QPushButton::clicked, this, guard(this, &TWatHelpFrm::DeliverWatSlip));
    connect(KibF04Btn, &QPushButton::clicked, this, guard(this, &TWatHelpFrm::PrintWatHelpGoods));
    connect(KibDelBtn, &QPushButton::clicked, this, guard(this, &TWatHelpFrm::DeleteWatSlip));
}

void TWatHelpFrm::FormShow()
{
    allCounters_ = false;
    // The purpose is latched for this showing; later changes of giSeekMode do not alter what Enter
    // does.
    delivery_ = giSeekMode == 9;
    resetToggles();
    KibEnterBtn->setText(giSeekMode == 0   ? QStringLiteral("Ent : 불러오기")
                         : giSeekMode == 9 ? QStringLiteral("Ent : 배달출력")
                                           : QString());
    KibF01Btn->setText(QStringLiteral("F5 : 전체대기"));
    KibF02Btn->setText(QStringLiteral("F2 : 상품보기"));
    KibF03Btn->setText(QStringLiteral("F3 : 배달출력"));
    KibF04Btn->setText(QStringLiteral("F4 : 상품출력"));
    KibDelBtn->setText(QStringLiteral("Del : 삭제"));
    gsWatHelpChit.clear();
    giWatHelpPosNo = 0;
    giWatHelpChtNo = 0;
    giWatHelpPrint = 0;
    giDlvSeltDone = 0;
    grid()->SetMaxRows(0);
}

void TWatHelpFrm::showEvent(QShowEvent* event)
{
    // Runs before the base class handles the event, so that handling meets the new purpose and an
    // empty grid.
    FormShow();
    LookupDialog::showEvent(event);
}

void TWatHelpFrm::gridKeys(int& key)
{
    // Keys are given as offsets from F1, so vk::F1 + 4 is F5. A handled key is zeroed before its
    // action, which may open a modal window; F1 is zeroed without any action.
    switch (key) {
    case vk::F1 + 1:
        key = 0;
        ShowWatHelpGoods();
        break;
    case vk::F1 + 2:
        key = 0;
        DeliverWatSlip();
        break;
    case vk::F1 + 3:
        key = 0;
        PrintWatHelpGoods();
        break;
    case vk::F1 + 4:
        key = 0;
        ShowAllWatHelp();
        break;
    case vk::Delete:
        key = 0;
        DeleteWatSlip();
        break;
    case vk::F1:
        key = 0;
        break;
    default:
        break;
    }
}

void TWatHelpFrm::ViewWatHelp() { showRows(ReadWatHelpRows(LookupQueryDate(previousDay()), allRows(), allCounters_)); }

bool TWatHelpFrm::SelectWatHelpRow(bool delivery)
{
    ReentryGuard entered(choosing_);
    // A delivery slip can be made only from this counter's own list, so in the all-counters list
    // this path ends before any global is touched.
    if (!entered || (delivery && allCounters_))
        return false;
    const auto row = rowValue<SlipListRow>();
    if (!row) {
        giWatHelpPrint = 0;
        grid()->setFocus();
        return false;
    }
    gsWatHelpChit = row->date8;
    // The counter number is passed on only from the all-counters list; 0 means the slip is this
    // counter's own.
    giWatHelpPosNo = allCounters_ ? row->posNo : 0;
    giWatHelpChtNo = row->chtNo;
    gcDlvSeltHab = row->hab;
    gcDlvSeltCard = row->card;
    gcDlvSeltCstKey = row->cstKey;
    gcDlvSeltTrsKey = row->trsKey;
    // A recall closes the window only with a date and a nonzero slip number.
    if (!delivery)
        return !gsWatHelpChit.isEmpty() && giWatHelpChtNo != 0;

    giDlvSeltKind = 2;
    gsDlvSeltChit = gsWatHelpChit;
    giDlvSeltPosNo = 0;
    giDlvSeltChtNo = giWatHelpChtNo;
    // Zeroed before the modal call, since a 1 left from an earlier delivery would pass for success
    // below.
    giDlvSeltDone = 0;
    ShowDlvSeltFrm(this);
    // Cleared whether or not the delivery slip was made, so the same slip is not also reported as
    // one to recall. Success shows only in giDlvSeltDone.
    gsWatHelpChit.clear();
    giWatHelpChtNo = 0;
    if (giDlvSeltDone == 1)
        return true;
    giWatHelpPrint = 0;
    grid()->setFocus();
    return false;
}

void TWatHelpFrm::ShowAllWatHelp()
{
    if (allCounters_)
        return;
    if (giDbOnLine != 1) {
        platform::ui::messageBox(QStringLiteral("* 전체대기는 온라인에서만 가능합니다 !"), windowTitle(),
                                 platform::ui::MessageKind::Error, this);
        return;
    }
    // Must be set before runQuery, because ViewWatHelp passes it to the read. It stays set until
    // the window is shown again; the blanked captions mark the actions this list refuses.
    allCounters_ = true;
    KibF01Btn->setText(QString());
    KibF02Btn->setText(QStringLiteral("F2 : 상품보기"));
    KibF03Btn->setText(QString());
    KibF04Btn->setText(QString());
    KibDelBtn->setText(QString());
    runQuery();
}

void TWatHelpFrm::ShowWatHelpGoods()
{
    if (const auto row = rowValue<SlipListRow>(); row && !row->date8.isEmpty() && row->chtNo != 0) {
        // The goods window needs kind 5 and the counter number for a slip of the all-counters
        // list; an own slip goes as kind 2 with counter 0.
        giDlvSeltKind = allCounters_ ? 5 : 2;
        gsDlvSeltChit = row->date8;
        giDlvSeltPosNo = allCounters_ ? row->posNo : 0;
        giDlvSeltChtNo = row->chtNo;
        ShowGdsListFrm(this);
    }
    gsWatHelpChit.clear();
    giWatHelpChtNo = 0;
    grid()->setFocus();
}

void TWatHelpFrm::DeliverWatSlip()
{
    if (!allCounters_ && SelectWatHelpRow(true))
        accept();
}

void TWatHelpFrm::PrintWatHelpGoods()
{
    if (allCounters_)
        return;
    ReentryGuard entered(printing_);
    if (!entered)
        return;
    // Zeroed first, so leaving the copies window without a count reads as 0 and ends the print.
    giWatPrintSu = 0;
    giPrintSuSel = 3;
    ShowPrintSuFrm(this);
    if (giWatPrintSu == 0)
        return;
    // Set before the selection, which puts it back to 0 when there is no current row.
    giWatHelpPrint = 1;
    if (SelectWatHelpRow(false))
        accept();
}

void TWatHelpFrm::DeleteWatSlip()
{
    if (allCounters_)
        return;
    ReentryGuard entered(deleting_);
    if (!entered)
        return;
    const auto row = rowValue<SlipListRow>();
    if (row) {
        // The setting must be exactly 1 to permit deletion. With it permitted, a row in state 1 is
        // passed over without a message.
        if (giSetKibWdel != 1)
            platform::ui::messageBox(QStringLiteral("* 대기삭제 금지설정 중 !"), windowTitle(),
                                     platform::ui::MessageKind::Error, this);
        else if (row->state != 1)  // a slip held here only ("※") may go too
            AskAndCloseListedSlip(*this, *row, &CloseWatHelpSlip);
    }
    // Refused, asked or not: nothing is chosen, and the list takes the keys again.
    gsWatHelpChit.clear();
    giWatHelpChtNo = 0;
    grid()->setFocus();
}
