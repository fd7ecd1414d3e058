/*
 * Lists, per cashier, the count and sums that wait for a closing and puts a totals row below them.
 * Opening the window empties the list; the view button runs ViewTemWait, which reads the rows and
 * writes them to the grid, and then gives the grid the focus. The chosen date is not passed to the
 * read. giTemWaitOpen is raised in FormShow and dropped in done, and ShowTemWaitFrm returns at
 * once while it is up.
 */
#include "backoffice/frmTemWait.h"

#include "backoffice/frmPickerSupport.h"
#include "backoffice/untTemWait.h"
#include "foundation/untValues.h"
#include "platform/Clock.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DateField.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Modal.h"
#include "sale/untPanme.h"

#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>

using platform::ui::guard;
using platform::ui::guarded;

namespace {

constexpr int kCols = 12;

// Writes the columns that cashier rows and the totals row share: the count in column 4 and seven
// sums in columns 5 to 11, so sums[6] lands in column 11. Column 12 stays empty.
void fillRow(platform::SpreadGrid* g, int r, const TemWaitRow& row)
{
    g->SetText(4, r, CurToMoneyStr(0, Currency(row.count)));
    for (int i = 0; i < 7; ++i)
        g->SetText(5 + i, r, CurToMoneyStr(0, row.sums[static_cast<std::size_t>(i)]));
}

}  // namespace

TTemWaitFrm::TTemWaitFrm(QWidget* parent)
    : platform::LookupDialog(parent), DateTimePicker1(new platform::ui::DateField(this))
{
    setObjectName(QStringLiteral("TemWaitFrm"));
    setWindowTitle(QStringLiteral("마감 대기 조회"));
    resize(1000, 600);
    // Auto-default is switched off so that Enter does not press a button that lacks the focus;
    // clickOnEnter serves the button that has it.
    auto make = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        platform::ui::clickOnEnter(b);
        return b;
    };
    KibViewBtn = make("KibViewBtn", "조회하기");
    KibExitBtn = make("KibExitBtn", "종료");
    KibHomeBtn = make("KibHomeBtn", "처음");
    KibPgUpBtn = make("KibPgUpBtn", "PgUp");
    KibUpBtn = make("KibUpBtn", "위로");
    KibDnBtn = make("KibDnBtn", "아래");
    KibPgDnBtn = make("KibPgDnBtn", "PgDn");
    KibEndBtn = make("KibEndBtn", "끝");
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));

    auto* top = new QHBoxLayout;
    top->addWidget(KibViewBtn);
    top->addWidget(DateTimePicker1);
    top->addStretch(1);
    top->addWidget(KibExitBtn);
    body()->insertLayout(0, top);
    auto* paging = new QHBoxLayout;
    for (QPushButton* b : {KibHomeBtn, KibPgUpBtn, KibUpBtn, KibDnBtn, KibPgDnBtn, KibEndBtn})
        paging->addWidget(b);
    body()->addLayout(paging);

    platform::SpreadGrid* g = grid();
    g->SetMaxCols(kCols);
    // The order must match the columns written by fillRow and ViewTemWait. Columns count from 1,
    // so column c takes headers[c - 1].
    const char* headers[kCols] = {"번호",     "사원명",   "ID",       "건수",       "판매금액",   "현금판매",
                                  "카드판매", "외상판매", "사내소비", "(반품금액)", "(현금영수)", "비고"};
    for (int c = 1; c <= kCols; ++c) {
        g->SetColHeader(c, QString::fromUtf8(headers[c - 1]));
        // The count and the sums, the same columns that fillRow writes.
        if (c >= 4 && c <= 11)
            g->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    g->SetLock(true);
    SetPickerSelColor(g);
    setButtonsOnly(true);

    connect(KibViewBtn, &QPushButton::clicked, this, guard(this, [this] {
                ViewTemWait();
                grid()->setFocus(Qt::OtherFocusReason);
            }));
    connect(KibExitBtn, &QPushButton::clicked, this, &QDialog::close);
    connect(KibHomeBtn, &QPushButton::clicked, this, [this] { moveFirst(); });
    connect(KibPgUpBtn, &QPushButton::clicked, this, [this] { pageUp(); });
    connect(KibUpBtn, &QPushButton::clicked, this, [this] { lineUp(); });
    connect(KibDnBtn, &QPushButton::clicked, this, [this] { lineDown(); });
    connect(KibPgDnBtn, &QPushButton::clicked, this, [this] { pageDown(); });
    connect(KibEndBtn, &QPushButton::clicked, this, [this] { moveLast(); });
}

void TTemWaitFrm::showEvent(QShowEvent* event)
{
    platform::LookupDialog::showEvent(event);
    // A restore by the window system is spontaneous and must not empty a list the user has loaded.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TTemWaitFrm::changeEvent(QEvent* event)
{
    platform::LookupDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TTemWaitFrm::done(int result)
{
    // QDialog leads accept, reject and the closing of a visible window to done, so the flag is
    // dropped here for all of them. Left at 1, it would keep ShowTemWaitFrm from opening the
    // window again.
    giTemWaitOpen = 0;
    platform::LookupDialog::done(result);
}

void TTemWaitFrm::FormShow()
{
    activated_ = false;
    giTemWaitOpen = 1;
    DateTimePicker1->setDate(platform::currentDateTime().date());
    grid()->SetMaxRows(0);
}

void TTemWaitFrm::FormActivate()
{
    // Later activations, such as a return from another window, leave the focus where the user had
    // it.
    if (activated_)
        return;
    activated_ = true;
    grid()->setFocus(Qt::OtherFocusReason);
}

void TTemWaitFrm::ViewTemWait()
{
    Loading loading(*this);
    // Read before the grid is cleared, so the old list is still there if the read throws.
    const std::vector<TemWaitRow> rows = ReadTemWait();
    platform::SpreadGrid* g = grid();
    g->SetMaxRows(0);
    if (rows.empty())
        return;
    const int n = static_cast<int>(rows.size());
    // One row more for the totals: three cashiers take rows 1 to 3 and the totals row 4. An empty
    // result has already returned, so it shows no totals row.
    g->SetMaxRows(n + 1);
    int r = 0;
    for (const TemWaitRow& row : rows) {
        ++r;
        g->SetText(1, r, QString::number(row.psnNo));
        g->SetText(2, r, row.psnName);
        g->SetText(3, r, row.logIds);
        fillRow(g, r, row);
    }
    const int t = n + 1;
    g->SetText(1, t, QStringLiteral("합 계"));
    g->SetText(2, t, QStringLiteral("[ 합계 금액 ]"));
    fillRow(g, t, TemWaitTotals(rows));
    // Windows colour values hold red in the lowest byte and green in the next: 255 is red, 65535
    // is red plus green, which is yellow.
    g->SetRowForeColor(t, platform::ui::colorFromWin(255));
    g->SetRowBackColor(t, platform::ui::colorFromWin(65535));
}

void ShowTemWaitFrm(QWidget* parent)
{
    // The flag is raised by FormShow when the window appears, not here.
    if (giTemWaitOpen != 0)
        return;
    TTemWaitFrm form(parent);
    platform::ui::showModal(form);
}
