/*
 * Lists one customer's purchases for a month up to an end date, and from that list reissues a
 * receipt, exports a spreadsheet or prints a report. The customer comes from the current sale on
 * first activation, from a typed number or from the look-up, and each route ends in setCustomer.
 * The query and the report read the stored customer_, not the text in the fields. Each listed row
 * carries its full CstGodsRow, which the receipt reissue takes back from the selected row.
 * FormShow resets the state of a showing before FormActivate supplies the customer.
 */
#include "backoffice/frmCstGods.h"

#include "backoffice/frmPickerSupport.h"
#include "backoffice/frmSetPrinter.h"
#include "backoffice/untExtExcel.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/Clock.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DateField.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"
#include "sale/untLookupFilter.h"
#include "sale/untPanme.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using platform::ui::guard;
using platform::ui::guarded;
using platform::ui::MessageKind;
namespace vk = platform::ui::vk;

namespace {

constexpr int kBlankRows = 50;
// Entry 0 belongs to grid column 1. A missing entry would compile as width 0, so add one whenever
// kCstGodsCols grows.
const int kColWidths[kCstGodsCols] = {70, 60, 50, 110, 160, 70, 60, 70, 80, 80, 80,
                                      80, 80, 80, 40,  80,  70, 40, 50, 80, 60};

QPushButton* cstGodsButton(QWidget* parent, const QString& caption, const QString& name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // A dialog otherwise lets Enter in another control press an auto-default button. clickOnEnter
    // below gives Enter back to the button that has the focus.
    b->setAutoDefault(false);
    b->setMinimumHeight(34);
    // As narrow as its caption needs (a style makes a button at least 80 pixels wide): the
    // window's twelve buttons of the bottom row fit a 1024-pixel screen.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(caption) + 16);
    platform::ui::clickOnEnter(b);
    return b;
}

QLineEdit* field(QWidget* parent, const QString& name, int width)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(name);
    f->setFixedWidth(width);
    return f;
}

void setFieldColor(QLineEdit* f, const QColor& color)
{
    QPalette p = f->palette();
    p.setColor(QPalette::Base, color);
    f->setPalette(p);
}

}  // namespace

// Members are initialised in the order the header declares them, whatever the order here. Qt's
// default tab order follows creation, so moving a declaration also changes how Tab walks through
// the window.
TCstGodsFrm::TCstGodsFrm(QWidget* parent)
    : LookupDialog(parent)
    , KibViewBtn(cstGodsButton(this, QStringLiteral("조회하기"), QStringLiteral("KibViewBtn")))
    , KibExitBtn(cstGodsButton(this, QStringLiteral("종료"), QStringLiteral("KibExitBtn")))
    , DateTimePicker0(new platform::ui::DateField(this))
    , Label3(new QLabel(QStringLiteral("~"), this))
    , DateTimePicker1(new platform::ui::DateField(this))
    , KibPrintBtn(cstGodsButton(this, QStringLiteral("출력M"), QStringLiteral("KibPrintBtn")))
    , Label2(new QLabel(QStringLiteral("고객"), this))
    , KibCstHelpBtn(cstGodsButton(this, QStringLiteral("?"), QStringLiteral("KibCstHelpBtn")))
    , KibCstNoTxt(field(this, QStringLiteral("KibCstNoTxt"), 90))
    , KibCstNameTxt(field(this, QStringLiteral("KibCstNameTxt"), 140))
    , KibCstCompTxt(field(this, QStringLiteral("KibCstCompTxt"), 140))
    , KibHomeBtn(cstGodsButton(this, QStringLiteral("처음"), QStringLiteral("KibHomeBtn")))
    , KibPgUpBtn(cstGodsButton(this, QStringLiteral("PgUp"), QStringLiteral("KibPgUpBtn")))
    , KibUpBtn(cstGodsButton(this, QStringLiteral("위로"), QStringLiteral("KibUpBtn")))
    , KibDnBtn(cstGodsButton(this, QStringLiteral("아래"), QStringLiteral("KibDnBtn")))
    , KibPgDnBtn(cstGodsButton(this, QStringLiteral("PgDn"), QStringLiteral("KibPgDnBtn")))
    , KibEndBtn(cstGodsButton(this, QStringLiteral("끝"), QStringLiteral("KibEndBtn")))
    , PrtDlgCmd(cstGodsButton(this, QStringLiteral("P"), QStringLiteral("PrtDlgCmd")))
    , XlsViewBtn(cstGodsButton(this, QStringLiteral("XLSv"), QStringLiteral("XlsViewBtn")))
    , XlsEditBtn(cstGodsButton(this, QStringLiteral("XLSe"), QStringLiteral("XlsEditBtn")))
    , PrtViewBtn(cstGodsButton(this, QStringLiteral("PRTv"), QStringLiteral("PrtViewBtn")))
    , PrtWriteBtn(cstGodsButton(this, QStringLiteral("PRTw"), QStringLiteral("PrtWriteBtn")))
{
    setObjectName(QStringLiteral("CstGodsFrm"));
    setWindowTitle(QStringLiteral("고객 상세 조회"));
    resize(1000, 640);
    for (QDateEdit* d : {DateTimePicker0, DateTimePicker1})
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker0->setObjectName(QStringLiteral("DateTimePicker0"));
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    // The start is never entered by hand; it is derived from the end date as the first of that
    // month.
    DateTimePicker0->setEnabled(false);
    // Read-only fields can still take the focus, so the event filter is needed to send it on to
    // the list.
    for (QLineEdit* f : {KibCstNameTxt, KibCstCompTxt}) {
        f->setReadOnly(true);
        setFieldColor(f, Qt::lightGray);
        f->installEventFilter(this);
    }
    KibCstNoTxt->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(KibViewBtn);
    top->addWidget(DateTimePicker0);
    top->addWidget(Label3);
    top->addWidget(DateTimePicker1);
    top->addWidget(KibPrintBtn);
    top->addWidget(Label2);
    top->addWidget(KibCstNoTxt);
    top->addWidget(KibCstHelpBtn);
    top->addWidget(KibCstNameTxt);
    top->addWidget(KibCstCompTxt);
    top->addStretch(1);
    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {KibHomeBtn, KibPgUpBtn, KibUpBtn, KibDnBtn, KibPgDnBtn, KibEndBtn})
        bottom->addWidget(b);
    bottom->addStretch(1);
    for (QPushButton* b : {PrtDlgCmd, XlsViewBtn, XlsEditBtn, PrtViewBtn, PrtWriteBtn, KibExitBtn})
        bottom->addWidget(b);
    // Position 0 puts the query row above what the base dialog already holds; the button row is
    // appended below it.
    body()->insertLayout(0, top);
    body()->addLayout(bottom);

    auto* g = grid();
    g->SetMaxCols(kCstGodsCols);
    const QStringList headers = CstGodsHeaders();
    // Grid columns count from 1 and the two lists from 0, so column 1 takes headers[0] and
    // kColWidths[0].
    for (int c = 1; c <= kCstGodsCols; ++c) {
        g->SetColHeader(c, headers[c - 1]);
        g->SetColWidth(c, kColWidths[c - 1]);
    }
    for (int c = 7; c <= 14; ++c)
        g->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    g->SetColAlignment(15, Qt::AlignCenter);
    SetPickerSelColor(g);
    setQuery([this] { KibViewBtnClick(); });
    // A report, not a picker: Enter or a double click on a row keeps the listed month; "종료" or
    // Esc, from any control, closes the window.
    setButtonsOnly(true);
    setEscapeCloses(true);

    platform::ui::onKeyDown(KibCstNoTxt, [this](int& key, Qt::KeyboardModifiers) { cstNoKeyDown(key); });
    connect(KibViewBtn, &QPushButton::clicked, this, guard(this, &TCstGodsFrm::KibViewBtnClick));
    // Goes through close() so that closeEvent runs and lowers giCstGodsOpen.
    connect(KibExitBtn, &QPushButton::clicked, this, &QDialog::close);
    connect(KibPrintBtn, &QPushButton::clicked, this, guard(this, &TCstGodsFrm::KibPrintBtnClick));
    connect(KibCstHelpBtn, &QPushButton::clicked, this, guard(this, &TCstGodsFrm::KibCstHelpBtnClick));
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, guard(this, &TCstGodsFrm::DateTimePicker1Change));
    connect(KibHomeBtn, &QPushButton::clicked, this, &TCstGodsFrm::moveFirst);
    connect(KibPgUpBtn, &QPushButton::clicked, this, &TCstGodsFrm::pageUp);
    connect(KibUpBtn, &QPushButton::clicked, this, &TCstGodsFrm::lineUp);
    connect(KibDnBtn, &QPushButton::clicked, this, &TCstGodsFrm::lineDown);
    connect(KibPgDnBtn, &QPushButton::clicked, this, &TCstGodsFrm::pageDown);
    connect(KibEndBtn, &QPushButton::clicked, this, &TCstGodsFrm::moveLast);
    connect(PrtDlgCmd, &QPushButton::clicked, this, guard(this, [] { OpenPrinterSettings(); }));
    // The two pairs number their modes the opposite way round: viewing is 0 for the spreadsheet
    // but 1 for the report.
    connect(XlsViewBtn, &QPushButton::clicked, this, guard(this, [this] { XlsBtnClick(0); }));
    connect(XlsEditBtn, &QPushButton::clicked, this, guard(this, [this] { XlsBtnClick(1); }));
    connect(PrtViewBtn, &QPushButton::clicked, this, guard(this, [this] { PrtBtnClick(1); }));
    connect(PrtWriteBtn, &QPushButton::clicked, this, guard(this, [this] { PrtBtnClick(0); }));
}

void TCstGodsFrm::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, for example after minimising, and must not
    // wipe the customer and the listed rows.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
    LookupDialog::showEvent(event);
}

void TCstGodsFrm::changeEvent(QEvent* event)
{
    LookupDialog::changeEvent(event);
    // This event arrives both when the window gains and when it loses activation; only the gain
    // matters. FormActivate then lets just the first one after a show through, so coming back from
    // a message box keeps the chosen customer.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TCstGodsFrm::closeEvent(QCloseEvent* event)
{
    giCstGodsOpen = 0;
    LookupDialog::closeEvent(event);
}

// Going through zero rows drops the old rows with their texts and data before the blank ones are
// added. Rows count from 1, so active row 0 selects none.
void TCstGodsFrm::prepareBlankGrid()
{
    auto* g = grid();
    g->SetMaxRows(0);
    g->SetMaxRows(kBlankRows);
    g->SetLock(true);
    g->SetActiveRow(0);
}

void TCstGodsFrm::FormShow()
{
    activated_ = false;
    customerChosen_ = false;
    helpOpen_ = printing_ = reportOpen_ = false;
    noEnterPressed_ = false;
    savedNoText_.clear();
    giCstGodsOpen = 1;
    const QDate today = platform::currentDateTime().date();
    DateTimePicker1->setDate(today);
    // Set explicitly although DateTimePicker1Change does the same: dateChanged is not emitted when
    // the end date already was today.
    DateTimePicker0->setDate(QDate(today.year(), today.month(), 1));
    prepareBlankGrid();
}

void TCstGodsFrm::FormActivate()
{
    if (activated_)
        return;
    // Set before the rest, so an activation that arrives while the customer is being fetched
    // returns at once.
    activated_ = true;
    // The sale's customer, unless the cashier chose one since the show (the window can take a
    // choice before it is first activated).
    if (!customerChosen_)
        setCustomer(CstGodsSaleCustomer());
    grid()->setFocus();
}

// Keeps the record as given and cleans only the displayed name and company with StrPrintable. A
// zero number shows as an empty field, not as 0.
void TCstGodsFrm::setCustomer(const CstGodsCustomer& customer)
{
    customer_ = customer;
    KibCstNoTxt->setText(customer.no.isZero() ? QString() : customer.no.toString());
    // Leaving the field without Enter puts this number back.
    savedNoText_ = KibCstNoTxt->text();
    KibCstNameTxt->setText(StrPrintable(customer.name));
    KibCstCompTxt->setText(StrPrintable(customer.comp));
}

// Kept apart from setCustomer so that the sale's customer, filled in by FormActivate, does not
// count as the cashier's choice.
void TCstGodsFrm::chooseCustomer(const CstGodsCustomer& customer)
{
    customerChosen_ = true;
    setCustomer(customer);
}

// An end of 17 March gives a start of 1 March. The start is for display; the query builds its
// period from the end date alone.
void TCstGodsFrm::DateTimePicker1Change()
{
    const QDate end = DateTimePicker1->date();
    DateTimePicker0->setDate(QDate(end.year(), end.month(), 1));
}

// ---- The customer number ----

bool TCstGodsFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Focus events are only observed here and still go on to the base class. The move from a
    // read-only field to the grid is queued, because changing the focus while a focus change is
    // still being delivered is unreliable.
    if (event->type() == QEvent::FocusIn) {
        if (watched == KibCstNoTxt)
            guarded(this, [this] { cstNoEnter(); });
        else if (watched == KibCstNameTxt || watched == KibCstCompTxt)
            QMetaObject::invokeMethod(grid(), qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
    } else if (event->type() == QEvent::FocusOut && watched == KibCstNoTxt) {
        // Qt also sends FocusOut when the whole window loses activation, so cstNoLeave runs when
        // another window opens over this one.
        guarded(this, [this] { cstNoLeave(); });
    } else if (event->type() == QEvent::KeyPress && watched == KibCstNoTxt) {
        // Only the digits 0 to 9 (and the editing keys) reach the field.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // A letter or "-" is swallowed and "5" passes. Arrows carry no text, and Backspace and
        // Enter carry control characters that are not printable, so they pass too.
        if (text.size() == 1 && text[0].isPrint() && !text[0].isDigit())
            return true;
    }
    return LookupDialog::eventFilter(watched, event);
}

// Remembers the number as it stood on entry and clears the Enter flag, so only an Enter pressed
// during this stay counts.
void TCstGodsFrm::cstNoEnter()
{
    setFieldColor(KibCstNoTxt, Qt::yellow);
    savedNoText_ = StrSqlSafeTrim(KibCstNoTxt->text(), 0);
    noEnterPressed_ = false;
}

// Leaving decides what becomes of the typed number: without Enter the remembered one returns, with
// Enter the customer is loaded by it.
void TCstGodsFrm::cstNoLeave()
{
    setFieldColor(KibCstNoTxt, Qt::white);
    if (!noEnterPressed_) {
        KibCstNoTxt->setText(savedNoText_);
        return;
    }
    // Cleared before the load, so a load that fails does not leave the next exit looking
    // confirmed.
    noEnterPressed_ = false;
    // The first argument is a key and the second a number. Here the key is empty; the look-up
    // passes the key and leaves the number empty.
    chooseCustomer(LoadCstGodsCustomer(Currency(), StrToCur(StrNumOnly(KibCstNoTxt->text(), 0))));
}

void TCstGodsFrm::cstNoKeyDown(int& key)
{
    switch (key) {
    case vk::Return:
        key = 0;
        // Must be set before the focus moves: setFocus delivers the FocusOut that runs cstNoLeave,
        // and the load happens there.
        noEnterPressed_ = true;
        grid()->setFocus();
        break;
    // Leaves with the flag unset, so cstNoLeave puts the remembered number back.
    case vk::Escape:
        key = 0;
        grid()->setFocus();
        break;
    case vk::F1:
        key = 0;
        KibCstHelpBtnClick();
        break;
    default:
        break;
    }
}

void TCstGodsFrm::KibCstHelpBtnClick()
{
    platform::ui::ReentryGuard g(helpOpen_);
    if (!g)
        return;
    // Replaces the filter that an earlier use of the look-up may have left in this global.
    gsCstHelpWhere = LookupFilter{};
    // Without a hook the key is zero, which is treated like a look-up closed without a choice: the
    // current customer stays.
    const Currency key = gCstGodsHooks.showCstHelp ? gCstGodsHooks.showCstHelp() : Currency();
    if (!key.isZero())
        chooseCustomer(LoadCstGodsCustomer(key, Currency()));
    // If the number field has the focus, this runs cstNoLeave, which restores savedNoText_.
    // setCustomer has already updated that, so the new number survives.
    grid()->setFocus();
}

// ---- The query ----

void TCstGodsFrm::KibViewBtnClick()
{
    if (giDbOnLine != 1) {
        platform::ui::messageBox(QStringLiteral("* 고객전표조회는 온라인에서만 가능합니다 !"), {}, MessageKind::Error,
                                 this);
        grid()->setFocus();
        return;
    }
    // A zero key means no customer has been set, so the cashier is sent to the number field
    // instead of running a query.
    if (customer_.key.isZero()) {
        KibCstNoTxt->setFocus();
        return;
    }
    const QDate end = DateTimePicker1->date();
    const CstGodsPeriod period = CstGodsPeriodOf(end.year(), end.month(), end.day());
    {
        Loading loading(*this);
        // Read before the grid is emptied, so a read that throws leaves the previous list
        // standing.
        const std::vector<CstGodsRow> rows = ReadCstGodsRows(period, customer_.key);
        auto* g = grid();
        g->SetMaxRows(0);
        g->SetMaxRows(static_cast<int>(rows.size()));
        int n = 0;
        for (const CstGodsRow& row : rows) {
            ++n;
            g->SetRowTexts(n, CstGodsCells(row));
            // The cells hold only text; KibPrintBtnClick needs the record itself for the slip's
            // date and number.
            g->SetRowData(n, QVariant::fromValue(row));
            // Slip rows are coloured across the whole row. A goods line with a scale barcode gets
            // only column 4 coloured, and that call takes the column before the row.
            if (row.slip) {
                g->SetRowForeColor(n, platform::ui::colorFromWin(kCstGodsSlipText));
                g->SetRowBackColor(n, platform::ui::colorFromWin(kCstGodsSlipBack));
            } else if (CstGodsScaleBarcode(row)) {
                g->SetCellForeColor(4, n, platform::ui::colorFromWin(kCstGodsScaleText));
            }
        }
    }
    grid()->setFocus();
}

// ---- The receipt ----

void TCstGodsFrm::KibPrintBtnClick()
{
    platform::ui::ReentryGuard g(printing_);
    if (!g)
        return;
    if (giDbOnLine != 1) {
        platform::ui::messageBox(QStringLiteral("* 고객전표출력은 온라인에서만 가능합니다 !"), {}, MessageKind::Error,
                                 this);
        return;
    }
    const std::optional<CstGodsRow> row = rowValue<CstGodsRow>();
    if (row) {
        // Declared outside the callback so the busy cursor outlasts the answer and covers the rest
        // of the reprint. It starts only after a yes, so the question itself appears with the
        // normal cursor.
        std::optional<platform::ui::BusyCursor> busy;
        CstGodsReprint(row->date8, row->chtNo, [this, &busy](const QString& question) {
            const bool yes = AskYesNo(this, question) == 1;
            if (yes)
                busy.emplace();
            return yes;
        });
    }
    grid()->setFocus();
}

// ---- Spreadsheet and report ----

void TCstGodsFrm::XlsBtnClick(int mode)
{
    {
        // The inner block ends the busy cursor before a message box can open.
        platform::ui::BusyCursor busy;
        SpreadToExcel(GridTexts(*grid()), mode);
    }
    // SpreadToExcel reports through globals. An error text takes precedence, and the unopened file
    // is mentioned only when there is none.
    if (!gsExcelErrText.isEmpty())
        platform::ui::messageBox(QStringLiteral("* 엑셀조회 오류 발생 [") + gsExcelErrText + QStringLiteral("] !"), {},
                                 MessageKind::Error, this);
    else if (!gsExcelUnopenedFile.isEmpty())
        platform::ui::messageBox(ExcelUnopenedText(gsExcelUnopenedFile), {}, MessageKind::Information, this);
    // The keys on the list again, framed, whatever the notice left focused.
    grid()->setFocus(Qt::OtherFocusReason);
}

void TCstGodsFrm::PrtBtnClick(int viewMode)
{
    if (grid()->MaxRows() < 1 || grid()->MaxCols() < 1)
        return;
    platform::ui::ReentryGuard g(reportOpen_);
    if (!g)
        return;
    giPrtViewMode = viewMode;
    // The report gets its input through globals. This one points at the grid of this window, so it
    // is valid only as long as the window exists.
    goPrtSpread = grid();
    gcPrtCstNo = customer_.no;
    gsPrtCstName = customer_.name;
    ShowSetPrinterFrm(this);
}

void ShowCstGodsFrm(QWidget* parent)
{
    // Shared by all calls: a second call while the window is open returns without building
    // another. The form is local, so every opening starts with fresh state.
    static int open = 0;
    platform::ui::ReentryGuard g(open);
    if (!g)
        return;
    TCstGodsFrm form(parent);
    giCstGodsOpen = 1;
    platform::ui::showModal(form);
    giCstGodsOpen = 0;
}
