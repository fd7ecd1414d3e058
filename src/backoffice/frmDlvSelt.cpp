/*
 * Lets the user mark goods lines of one slip and stores a delivery slip of the marked ones. The
 * slip comes in through the giDlvSelt and gsDlvSelt globals, and giDlvSeltDone carries the outcome
 * back. FormShow clears the window and writes the captions before the base dialog is shown; the
 * query on first activation loads the lines. Keys, buttons and a chosen row lead to the same
 * methods, and PrintDelivery closes the window only when the slip was stored.
 */
#include "backoffice/frmDlvSelt.h"

#include "backoffice/frmPickerSupport.h"
#include "backoffice/untGdsList.h"
#include "foundation/untStrings.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"
#include "records/untCdeType_Customer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk = platform::ui::vk;

namespace {

// The text in column 2 is the only record of a mark: marked compares the cell with this string, so
// setMark must write exactly the same one.
const QString kMark = QStringLiteral("√");

QPushButton* barButton(QWidget* parent, QHBoxLayout* row, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // A mouse click does not move the focus to such a button, so the grid keeps it along with its
    // function keys.
    b->setFocusPolicy(Qt::TabFocus);
    row->addWidget(b);
    return b;
}

}  // namespace

TDlvSeltFrm::TDlvSeltFrm(QWidget* parent)
    : LookupDialog(parent), DspMsg1Lbl(new QLabel(this)), DspMsg2Lbl(new QLabel(this))
{
    setObjectName(QStringLiteral("DlvSeltFrm"));
    resize(900, 560);
    DspMsg1Lbl->setObjectName(QStringLiteral("DspMsg1Lbl"));
    DspMsg2Lbl->setObjectName(QStringLiteral("DspMsg2Lbl"));
    auto* labels = new QHBoxLayout;
    labels->addWidget(DspMsg1Lbl);
    labels->addWidget(DspMsg2Lbl, 1);
    body()->insertLayout(0, labels);
    auto* buttons = new QHBoxLayout;
    KibEnterBtn = barButton(this, buttons, "KibEnterBtn", QStringLiteral("Ent : 배달출력"));
    KibF01Btn = barButton(this, buttons, "KibF01Btn", QStringLiteral("F1 : 선택"));
    KibF02Btn = barButton(this, buttons, "KibF02Btn", QStringLiteral("F2 : 전체선택"));
    KibF03Btn = barButton(this, buttons, "KibF03Btn", QStringLiteral("F3 : 전체해제"));
    buttons->addStretch(1);
    KibExitBtn = barButton(this, buttons, "KibExitBtn", QStringLiteral("닫기"));
    body()->addLayout(buttons);

    auto* g = grid();
    const char* const headers[] = {"바코드", "S",     "상품명", "규격", "수량", "단가", "금액", "비고",
                                   "GdsKey", "GdsNo", "Pan",    "MNo",  "MSu",  "MGum", "GPnt"};
    const int widths[] = {120, 24, 220, 80, 60, 80, 90, 80, 90, 90, 60, 40, 40, 60, 40};
    g->SetMaxCols(15);
    for (int c = 1; c <= 15; ++c) {
        g->SetColHeader(c, QString::fromUtf8(headers[c - 1]));
        g->SetColWidth(c, widths[c - 1]);
        // Columns 9 to 15 hold values of the line that are not shown; the count of 15 must match
        // both arrays above.
        if (c >= 9)
            g->SetColHidden(c, true);
    }
    for (int c : {5, 6, 7, 11, 12, 13, 14, 15})
        g->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    SetPickerSelColor(g);

    setQuery([this] { LoadSlipLines(); });
    setQueryOnFirstActivation(true);
    setChooser([this](int) {
        PrintDelivery();
        return false;  // PrintDelivery closes the window itself once the slip is stored
    });
    setGridKeyDown([this](int& key, Qt::KeyboardModifiers) {
        switch (key) {
        case vk::Return:
            key = 0;
            PrintDelivery();
            break;
        case vk::F1:
            key = 0;
            ToggleSlipLine();
            break;
        // F1 + 1 is F2 and F1 + 2 below is F3, as the button captions say.
        case vk::F1 + 1:
            key = 0;
            MarkAllSlipLines();
            break;
        case vk::F1 + 2:
            key = 0;
            ClearAllSlipLines();
            break;
        default:
            break;
        }
    });
    using platform::ui::guard;
    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, &TDlvSeltFrm::PrintDelivery));
    connect(KibF01Btn, &QPushButton::clicked, this, guard(this, &TDlvSeltFrm::ToggleSlipLine));
    connect(KibF02Btn, &QPushButton::clicked, this, guard(this, &TDlvSeltFrm::MarkAllSlipLines));
    connect(KibF03Btn, &QPushButton::clicked, this, guard(this, &TDlvSeltFrm::ClearAllSlipLines));
    connect(KibExitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TDlvSeltFrm::FormShow()
{
    busy_ = false;
    lines_.clear();
    grid()->SetMaxRows(0);
    setWindowTitle(QStringLiteral("배달 상품 선택") +
                   (giDlvSeltKind == 5 ? QString() : GdsListCaptionSuffix(giDlvSeltKind)));
    const QString kinds[] = {QStringLiteral("판매 "), QStringLiteral("대기 "), QStringLiteral("배달 "),
                             QStringLiteral("화면 ")};
    // Kinds 1 to 4 pick a prefix, so kind 3 takes kinds[2], "배달 ". The range check keeps kind 5 or
    // any other value from reading outside the array; the label then starts with the slip text.
    DspMsg1Lbl->setText((giDlvSeltKind >= 1 && giDlvSeltKind <= 4 ? kinds[giDlvSeltKind - 1] : QString()) +
                        gsDlvSeltChit + u'-' + QString::number(giDlvSeltChtNo));
    DspMsg2Lbl->setText(QStringLiteral("고객 "));
    if (!gcDlvSeltCstKey.isZero()) {
        // Has to run before the label is built, which takes the number and name from gcCstNo and
        // gsCstName. With a zero key the label stays at the bare caption.
        ReadCstInfo(gcDlvSeltCstKey);
        DspMsg2Lbl->setText(QStringLiteral("고객 ") + gcCstNo.toString() + u':' + StrPrintable(gsCstName));
    }
    // Stays 0 unless PrintDelivery stores a slip, so closing with Esc reads as not done.
    giDlvSeltDone = 0;
}

void TDlvSeltFrm::showEvent(QShowEvent* event)
{
    // Goes first, so the previous slip's rows and captions are gone before the base dialog handles
    // the showing.
    FormShow();
    LookupDialog::showEvent(event);
}

void TDlvSeltFrm::LoadSlipLines()
{
    // As many rows as the slip has lines: those without goods end the list as empty rows, which
    // take no mark.
    int rows = 0;
    lines_ = ReadDlvSeltLines(giDlvSeltKind, gsDlvSeltChit, giDlvSeltChtNo, &rows);
    auto* g = grid();
    g->SetMaxRows(0);
    g->SetMaxRows(rows);
    int row = 0;
    for (const DlvSeltLine& l : lines_) {
        // Grid rows count from 1 and lines_ from 0: row r shows lines_[r - 1]. setMark and
        // PrintDelivery rely on this order, so the rows must not be sorted apart from lines_.
        g->SetRowTexts(++row, l.cells);
        g->SetCellForeColor(2, row, platform::ui::colorFromWin(255));
        if (l.scaleBarcode)
            g->SetCellForeColor(1, row, platform::ui::colorFromWin(32768));
    }
    if (row > 0)
        g->SetActiveRow(1, 1);
}

bool TDlvSeltFrm::marked(int row) const { return grid()->GetText(2, row) == kMark; }

void TDlvSeltFrm::setMark(int row, bool on)
{
    // Rows past the goods lines are ignored: with 10 rows and 8 lines, rows 9 and 10 take no mark.
    // MarkAllSlipLines depends on this, as it runs over every grid row.
    if (row <= static_cast<int>(lines_.size()))
        grid()->SetText(2, row, on ? kMark : QString());
}

void TDlvSeltFrm::ToggleSlipLine()
{
    const int row = grid()->ActiveRow();
    if (row >= 1)
        setMark(row, !marked(row));
    // A button reached by Tab may hold the focus; F1 to F3 and Enter are handled on the grid, so
    // it is given back.
    grid()->setFocus();
}

void TDlvSeltFrm::MarkAllSlipLines()
{
    for (int row = 1; row <= grid()->MaxRows(); ++row)
        setMark(row, true);
    grid()->setFocus();
}

void TDlvSeltFrm::ClearAllSlipLines()
{
    for (int row = 1; row <= grid()->MaxRows(); ++row)
        setMark(row, false);
    grid()->setFocus();
}

void TDlvSeltFrm::PrintDelivery()
{
    // Enter, a chosen row and the button can all arrive here; a call made while one is still
    // running returns without storing a second slip.
    platform::ui::ReentryGuard entered(busy_);
    if (!entered)
        return;
    KibEnterBtn->setEnabled(false);
    std::vector<bool> marks;
    // Builds one entry per goods line, marked or not, so marks[i] always belongs to lines_[i]. The
    // empty rows at the end are left out.
    for (int row = 1; row <= static_cast<int>(lines_.size()); ++row)
        marks.push_back(marked(row));
    bool stored = false;
    {
        // The destructor turns the button on again even when MakeDeliverySlip throws.
        struct Enable {
            QPushButton* button;
            ~Enable() { button->setEnabled(true); }
        } enable{KibEnterBtn};
        platform::ui::BusyCursor busy;
        stored = MakeDeliverySlip(lines_, marks);
    }
    // On failure the window stays open with its marks, so the same choice can be tried again.
    if (!stored) {
        platform::ui::messageBox(QStringLiteral("* 배달전표 오류발생 -> 전표조회 재시도 !"), windowTitle(),
                                 platform::ui::MessageKind::Error, this);
        grid()->setFocus();
        return;
    }
    giDlvSeltDone = 1;
    accept();
}
