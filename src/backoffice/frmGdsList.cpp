/*
 * Shows the goods lines of one slip for viewing only. The slip is named by the giDlvSelt and
 * gsDlvSelt globals; FormShow sets the caption and empties the grid, then the query on first
 * activation fills it. Enter or choosing a row closes the window as accepted, and no row is handed
 * back.
 */
#include "backoffice/frmGdsList.h"

#include "backoffice/frmPickerSupport.h"
#include "backoffice/untDlvSelt.h"
#include "backoffice/untGdsList.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Keys.h"

TGdsListFrm::TGdsListFrm(QWidget* parent) : LookupDialog(parent)
{
    setObjectName(QStringLiteral("GdsListFrm"));
    resize(760, 480);
    auto* g = grid();
    g->SetMaxCols(7);
    const char* const headers[] = {"바코드", "상품명", "규격", "수량", "단가", "금액", "비고"};
    const int widths[] = {120, 220, 80, 60, 80, 90, 80};
    for (int c = 1; c <= 7; ++c) {
        g->SetColHeader(c, QString::fromUtf8(headers[c - 1]));
        g->SetColWidth(c, widths[c - 1]);
    }
    for (int c = 4; c <= 6; ++c)
        g->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    SetPickerSelColor(g);
    setQuery([this] { LoadGdsListLines(); });
    setQueryOnFirstActivation(true);
    // Returning true lets the choice close the window, as Enter does below.
    setChooser([](int) { return true; });
    setGridKeyDown([this](int& key, Qt::KeyboardModifiers) {
        if (key == platform::ui::vk::Return) {
            key = 0;
            accept();
        }
    });
}

void TGdsListFrm::FormShow()
{
    setWindowTitle(QStringLiteral("상품 목록 조회") + GdsListCaptionSuffix(giDlvSeltKind));
    grid()->SetMaxRows(0);
}

void TGdsListFrm::LoadGdsListLines()
{
    const GdsListLines lines = ReadGdsListLines(giDlvSeltKind, gsDlvSeltChit, giDlvSeltChtNo, giDlvSeltPosNo);
    auto* g = grid();
    g->SetMaxRows(0);
    // Takes the larger of the two counts: 5 lines with 3 readable rows give 5 grid rows, the last
    // two empty, and no row is cut off when count is smaller.
    g->SetMaxRows(std::max(lines.count, static_cast<int>(lines.rows.size())));
    int row = 0;
    for (const GdsListRow& line : lines.rows) {
        g->SetRowTexts(++row, line.cells);
        if (line.scaleBarcode)
            g->SetCellForeColor(1, row, platform::ui::colorFromWin(32768));
    }
}

void TGdsListFrm::showEvent(QShowEvent* event)
{
    FormShow();
    LookupDialog::showEvent(event);
}
