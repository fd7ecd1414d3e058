/*
 * Opens the child windows the slip pickers share and sets up their grids. Data passes through
 * globals: a caller sets the hand-over values, and an answer is read from a global once the window
 * has closed. A flag per window refuses a second call while the first is still open.
 */
#include "backoffice/frmPickerSupport.h"

#include "backoffice/frmDlvSelt.h"
#include "backoffice/frmGdsList.h"
#include "backoffice/untDlvSelt.h"
#include "backoffice/untLookupList.h"
#include "foundation/frmYesNo.h"
#include "foundation/untLogOn.h"
#include "platform/grid/LookupDialog.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Modal.h"
#include "printing/frmPrintSu.h"

#include <optional>

namespace {

// Separate flags let two different windows be open at once while barring a second copy of either.
bool gdsListOpen = false;
bool yesNoOpen = false;
bool printSuOpen = false;
bool dlvSeltOpen = false;

// Shows the program's window of that type, or one made for the call.

}  // namespace

void ShowGdsListFrm(QWidget* parent)
{
    platform::ui::ReentryGuard entered(gdsListOpen);
    if (entered)
        platform::ui::showOwnOrLocal(GdsListFrm, parent);
}

int AskYesNo(QWidget* parent, const QString& question)
{
    platform::ui::ReentryGuard entered(yesNoOpen);
    if (!entered)
        return 0;
    gsYesNoText = question;
    // No is the preset answer: a window closed without one, like a call refused by the guard,
    // counts as 0.
    giYesNoAnswer = 0;
    platform::ui::showOwnOrLocal(YesNoFrm, parent);
    return giYesNoAnswer == 1 ? 1 : 0;
}

void ShowPrintSuFrm(QWidget* parent)
{
    platform::ui::ReentryGuard entered(printSuOpen);
    if (entered)
        platform::ui::showOwnOrLocal(PrintSuFrm, parent);
}

void ShowDlvSeltFrm(QWidget* parent)
{
    platform::ui::ReentryGuard entered(dlvSeltOpen);
    if (!entered)
        return;
    if (gfnShowDlvSeltFrm)
        gfnShowDlvSeltFrm();
    else
        platform::ui::showOwnOrLocal(DlvSeltFrm, parent);
}

void SetPickerSelColor(platform::SpreadGrid* grid)
{
    // 0 leaves the grid's own colour in place.
    if (giGridSelColor != 0)
        grid->SetSelBackColor(platform::ui::colorFromWin(giGridSelColor));
}

void SetSlipColumns(platform::SpreadGrid* grid)
{
    const char* const headers[] = {"일자",     "전표", "고객", "거래처", "판매금액", "현금",  "영수",
                                   "카드",     "외상", "배달", "번호",   "사내",     "삭제",  "기록일자",
                                   "기록시간", "POS",  "No",   "사원명", "CstKey",   "TrsKey"};
    // Widths and headers pair up by position, so a new column needs an entry in both and the count
    // of 20 raised below.
    const int widths[] = {70, 80, 90, 90, 80, 80, 36, 80, 80, 36, 50, 70, 36, 80, 70, 36, 36, 70, 80, 80};
    grid->SetMaxCols(20);
    for (int c = 1; c <= 20; ++c) {
        grid->SetColHeader(c, QString::fromUtf8(headers[c - 1]));
        grid->SetColWidth(c, widths[c - 1]);
    }
    for (int c : {5, 6, 8, 9, 12})
        grid->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    SetPickerSelColor(grid);
}

void AskAndCloseListedSlip(platform::LookupDialog& list, const SlipListRow& row,
                           const std::function<void(const QString&, int)>& close)
{
    // The tests run left to right, so a row without a slip never raises the question.
    if (row.date8.isEmpty() || row.chtNo == 0 || AskYesNo(&list, QStringLiteral("* 선택전표를 삭제할까요 ?")) != 1)
        return;
    {
        platform::ui::BusyCursor busy;
        close(row.date8, row.chtNo);
    }
    // Queried again after the close, so the list shows the slip's new state.
    list.runQuery();
}
