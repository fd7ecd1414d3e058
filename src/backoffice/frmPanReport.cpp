/*
 * Shows one day's sales in a list, in four forms. TDateReportFrm builds the window and takes the
 * grid columns from a header list; a derived form supplies the headers, its open flag and view(),
 * which reads its report for date_ and passes it to showReport. The view button copies the picked
 * date into date_ before calling view(), and a receipt reprint uses that stored date, not the
 * picker. The open flag is raised on show, dropped in done(), and tested by the ShowPan functions
 * before they make a form.
 */
#include "backoffice/frmPanReport.h"

#include "backoffice/frmPickerSupport.h"
#include "foundation/untStrings.h"
#include "platform/Clock.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DateField.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Modal.h"
#include "sale/untPanme.h"

#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

using namespace Qt::StringLiterals;
using platform::ui::guard;
using platform::ui::guarded;

namespace {

constexpr int kEmptyRows = 50;
// Header rows of the goods report: red text on money green; scale barcodes green.
constexpr int kHeaderBack = 12639424;
constexpr int kScaleText = 32768;

// Headers are matched by their text, so a title spelled differently here and in a form's list
// loses its right alignment. kSumHeads must come first because kNumberHeads is built from it.
const QStringList kSumHeads = {u"판매금액"_s, u"현금판매"_s, u"카드판매"_s, u"외상판매"_s, u"사내소비"_s};
// Columns of amounts, counts and quantities: right-aligned, as every amount on the counter.
const QStringList kNumberHeads =
    kSumHeads + QStringList{u"수량"_s, u"단가"_s, u"금액"_s, u"건수"_s, u"객단가"_s, u"(반품금액)"_s, u"(현금영수)"_s};

}  // namespace

// openFlag is kept by reference, so the int must outlive the window. receipt adds the reprint
// button; without it KibPrintBtn stays null.
TDateReportFrm::TDateReportFrm(const QString& caption, const QStringList& headers, int& openFlag, bool receipt,
                               QWidget* parent)
    : platform::LookupDialog(parent), DateTimePicker1(new platform::ui::DateField(this)), openFlag_(openFlag)
{
    setWindowTitle(caption);
    resize(1000, 600);
    auto make = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Buttons inside a QDialog are auto-default, so Enter pressed elsewhere could click one;
        // clickOnEnter serves the button that has the focus.
        b->setAutoDefault(false);
        platform::ui::clickOnEnter(b);
        return b;
    };
    Label1 = new QLabel(caption, this);
    KibViewBtn = make("KibViewBtn", u"조회하기"_s);
    KibExitBtn = make("KibExitBtn", u"종료"_s);
    KibHomeBtn = make("KibHomeBtn", u"처음"_s);
    KibPgUpBtn = make("KibPgUpBtn", u"PgUp"_s);
    KibUpBtn = make("KibUpBtn", u"위로"_s);
    KibDnBtn = make("KibDnBtn", u"아래"_s);
    KibPgDnBtn = make("KibPgDnBtn", u"PgDn"_s);
    KibEndBtn = make("KibEndBtn", u"끝"_s);
    DateTimePicker1->setObjectName(u"DateTimePicker1"_s);
    DateTimePicker1->setDisplayFormat(u"yyyy-MM-dd"_s);
    DateTimePicker1->setCalendarPopup(true);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addStretch(1);
    top->addWidget(DateTimePicker1);
    top->addWidget(KibViewBtn);
    top->addWidget(KibExitBtn);
    body()->insertLayout(0, top);
    auto* paging = new QHBoxLayout;
    for (QPushButton* b : {KibHomeBtn, KibPgUpBtn, KibUpBtn, KibDnBtn, KibPgDnBtn, KibEndBtn})
        paging->addWidget(b);
    if (receipt) {
        KibPrintBtn = make("KibPrintBtn", u"영수증"_s);
        paging->addStretch(1);
        paging->addWidget(KibPrintBtn);
        connect(KibPrintBtn, &QPushButton::clicked, this, guard(this, &TDateReportFrm::KibPrintBtnClick));
    }
    body()->addLayout(paging);

    platform::SpreadGrid* g = grid();
    const int cols = static_cast<int>(headers.size());
    g->SetMaxCols(cols);
    // Grid column c takes header entry c - 1. In TPanListFrm column 3, 건수, is found in
    // kNumberHeads and goes right; column 2, 사원명, is not.
    for (int c = 1; c <= cols; ++c) {
        g->SetColHeader(c, headers.at(c - 1));
        if (kNumberHeads.contains(headers.at(c - 1)))
            g->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    g->SetLock(true);
    SetPickerSelColor(g);
    setButtonsOnly(true);
    setEscapeCloses(true);
    // From the list Tab reaches "조회하기" next; the date comes before the list.
    setTabOrder(DateTimePicker1, grid());
    setTabOrder(grid(), KibViewBtn);

    connect(KibViewBtn, &QPushButton::clicked, this, guard(this, &TDateReportFrm::KibViewBtnClick));
    connect(KibExitBtn, &QPushButton::clicked, this, &QDialog::close);
    connect(KibHomeBtn, &QPushButton::clicked, this, [this] { moveFirst(); });
    connect(KibPgUpBtn, &QPushButton::clicked, this, [this] { pageUp(); });
    connect(KibUpBtn, &QPushButton::clicked, this, [this] { lineUp(); });
    connect(KibDnBtn, &QPushButton::clicked, this, [this] { lineDown(); });
    connect(KibPgDnBtn, &QPushButton::clicked, this, [this] { pageDown(); });
    connect(KibEndBtn, &QPushButton::clicked, this, [this] { moveLast(); });
}

// Starts each showing afresh. A spontaneous show event comes from the window system, for example
// on restoring a minimised window, and must not wipe the listed day.
void TDateReportFrm::showEvent(QShowEvent* event)
{
    platform::LookupDialog::showEvent(event);
    if (event->spontaneous())
        return;
    guarded(this, [this] {
        activated_ = false;
        printing_ = 0;
        openFlag_ = 1;
        date_ = {};
        totalsRow_ = 0;
        DateTimePicker1->setDate(platform::currentDateTime().date());
        grid()->SetMaxRows(0);
        grid()->SetMaxRows(kEmptyRows);
    });
}

// Gives the list the focus on the first activation after a show. Later ones, such as the return
// from the question window, leave the focus where it is.
void TDateReportFrm::changeEvent(QEvent* event)
{
    platform::LookupDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
        activated_ = true;
        grid()->setFocus(Qt::OtherFocusReason);
    }
}

// In QDialog, accept and reject end in done(), and closing the window goes through reject, so the
// flag drops on these ways out. Left at 1 it would keep the report from opening again.
void TDateReportFrm::done(int result)
{
    openFlag_ = 0;
    platform::LookupDialog::done(result);
}

// Fixes the picked day in date_ before view() reads it. Changing the picker later does not alter
// date_, so a reprint still matches the rows on screen.
void TDateReportFrm::KibViewBtnClick()
{
    const QDate d = DateTimePicker1->date();
    date_ = {d.year(), d.month(), d.day()};
    {
        Loading loading(*this);
        view();
    }
    grid()->setFocus(Qt::OtherFocusReason);
}

// Rebuilds the grid from 0 rows. With 12 report rows and totals, totalsRow_ is 13 and the grid has
// 13 rows; without totals it is 0 and the grid has 12.
void TDateReportFrm::showReport(const PanReport& report)
{
    platform::SpreadGrid* g = grid();
    const int n = static_cast<int>(report.rows.size());
    g->SetMaxRows(0);
    totalsRow_ = report.totals.isEmpty() ? 0 : n + 1;
    g->SetMaxRows(n + (totalsRow_ > 0 ? 1 : 0));
    const QColor red = platform::ui::colorFromWin(kLookupRedText);
    int r = 0;
    for (const PanReportRow& row : report.rows) {
        g->SetRowTexts(++r, row.cells);
        if (row.header) {
            g->SetRowForeColor(r, red);
            g->SetRowBackColor(r, platform::ui::colorFromWin(kHeaderBack));
        }
        // The column number is fixed here, so 바코드 must stay third in TPanGodsFrm's headers.
        if (row.scaleBarcode)
            g->SetCellForeColor(3, r, platform::ui::colorFromWin(kScaleText));
    }
    if (totalsRow_ > 0) {
        g->SetRowTexts(totalsRow_, report.totals);
        g->SetRowForeColor(totalsRow_, red);
        g->SetRowBackColor(totalsRow_, platform::ui::colorFromWin(kLookupYellowBack));
    }
}

void TDateReportFrm::KibPrintBtnClick()
{
    platform::ui::ReentryGuard entered(printing_);
    if (entered) {
        const int row = grid()->ActiveRow();
        // Column 1 must hold the slip number, as it does in the two forms with this button. The
        // totals row, or a first column that reads as 0, gives 0 and raises no question.
        const int chtNo = row >= 1 && row != totalsRow_ ? StrToInt0(grid()->GetText(1, row)) : 0;
        // Year 0 means no day has been listed yet, and then nothing is printed.
        if (chtNo != 0 && AskYesNo(this, u"* 영수증을 출력할까요 ?"_s) == 1 && date_.year != 0) {
            platform::ui::BusyCursor busy;
            ReprintReportSlip(date_.date8(), chtNo);
        }
    }
    grid()->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- the four reports

TPanChitFrm::TPanChitFrm(QWidget* parent)
    : TDateReportFrm(u"판매 전표 조회"_s,
                     QStringList{u"번호"_s, u"고객명"_s, u"거래처명"_s} + kSumHeads +
                         QStringList{u"(현금영수)"_s, u"배달"_s, u"반품정보"_s, u"기록일자"_s, u"기록시간"_s, u"No"_s,
                                     u"사원명"_s, u"비고"_s},
                     giPanChitOpen, true, parent)
{}

void TPanChitFrm::view() { showReport(ReadPanChitReport(date_)); }

TPanGodsFrm::TPanGodsFrm(QWidget* parent)
    : TDateReportFrm(
          u"판매 상세 조회"_s,
          QStringList{u"번호"_s, u"Seq"_s, u"바코드"_s, u"상품명"_s, u"규격"_s, u"수량"_s, u"단가"_s, u"금액"_s} +
              kSumHeads +
              QStringList{u"(현금영수)"_s, u"배달"_s, u"고객명"_s, u"거래처명"_s, u"기록일자"_s, u"기록시간"_s, u"No"_s,
                          u"사원명"_s, u"비고"_s},
          giPanGodsOpen, true, parent)
{
    // A goods line's barcode whole (13 digits): the grid's default width cut it after ten.
    platform::SpreadGrid* g = grid();
    // Both sides get the style's focus margin plus 1, with 8 to spare: a style margin of 2 gives 2
    // * (2 + 1) + 8 = 14 pixels.
    const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 8;
    g->SetColWidth(3, g->fontMetrics().horizontalAdvance(u"8888888888888"_s) + margin);
}

// The empty totals make showReport leave out the totals row.
void TPanGodsFrm::view() { showReport({ReadPanGodsReport(date_), {}}); }

TPanListFrm::TPanListFrm(QWidget* parent)
    : TDateReportFrm(u"판매 조회 작업"_s,
                     QStringList{u"번호"_s, u"사원명"_s, u"건수"_s} + kSumHeads +
                         QStringList{u"(반품금액)"_s, u"(현금영수)"_s, u"비고"_s},
                     giPanListOpen, false, parent)
{}

void TPanListFrm::view() { showReport(ReadPanListReport(date_)); }

TPanTimeFrm::TPanTimeFrm(QWidget* parent)
    : TDateReportFrm(u"시간 판매 조회"_s,
                     QStringList{u"시간"_s, u"건수"_s, u"객단가"_s} + kSumHeads +
                         QStringList{u"(반품금액)"_s, u"(현금영수)"_s, u"비고"_s},
                     giPanTimeOpen, false, parent)
{}

void TPanTimeFrm::view() { showReport(ReadPanTimeReport(date_)); }

namespace {

// The flag is tested before a form exists, and the form raises and drops the global itself. The
// form is a local, so it is destroyed when the modal call returns.
template <class Form>
void showReportWindow(QWidget* parent, int openFlag)
{
    if (openFlag != 0)
        return;
    Form form(parent);
    platform::ui::showModal(form);
}

}  // namespace

// Each function passes its own form's flag, so this check bars a second window of the same report,
// not of another.
void ShowPanChitFrm(QWidget* parent) { showReportWindow<TPanChitFrm>(parent, giPanChitOpen); }
void ShowPanGodsFrm(QWidget* parent) { showReportWindow<TPanGodsFrm>(parent, giPanGodsOpen); }
void ShowPanListFrm(QWidget* parent) { showReportWindow<TPanListFrm>(parent, giPanListOpen); }
void ShowPanTimeFrm(QWidget* parent) { showReportWindow<TPanTimeFrm>(parent, giPanTimeOpen); }
