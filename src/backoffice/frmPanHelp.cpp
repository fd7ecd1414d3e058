/*
 * Runs the sale-slip list and the commands on its active row, leaving the outcome in globals.
 * FormShow clears the results on each show and works out from giSeekMode and giPanHelpSelt what
 * choosing a row means. Choosing, the issue-date confirm button and F4 all end in selectRow, which
 * stores the slip or opens the delivery window for it. Two floating panels, for the issue date and
 * for a reprint by date and number, vanish when the grid regains the focus. choosing_ keeps these
 * actions from running inside one another.
 */
#include "backoffice/frmPanHelp.h"

#include "backoffice/frmPickerSupport.h"
#include "backoffice/untDlvSelt.h"
#include "backoffice/untPanHelp.h"
#include "foundation/untValues.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanme.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::ui::ReentryGuard;
namespace vk = platform::ui::vk;

namespace {

QFrame* panHelpPanel(QWidget* parent, const char* name)
{
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    p->setAutoFillBackground(true);
    p->hide();
    return p;
}

QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(8);
    return e;
}

QPushButton* panHelpButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    platform::ui::clickOnEnter(b);
    return b;
}

}  // namespace

// Members are initialised in the order the class declares them, so a panel must stay declared
// before the fields and buttons that take it as parent.
TPanHelpFrm::TPanHelpFrm(QWidget* parent)
    : LookupDialog(parent)
    , LptChitPnl(panHelpPanel(this, "LptChitPnl"))
    , LptDateTxt(edit(LptChitPnl, "LptDateTxt"))
    , LptChitTxt(edit(LptChitPnl, "LptChitTxt"))
    , LptEnterBtn(panHelpButton(LptChitPnl, "LptEnterBtn", QStringLiteral("확인")))
    , LptExitBtn(panHelpButton(LptChitPnl, "LptExitBtn", QStringLiteral("닫기")))
    , PrtDatePnl(panHelpPanel(this, "PrtDatePnl"))
    , PrtDateTxt(edit(PrtDatePnl, "PrtDateTxt"))
    , PrtEnterBtn(panHelpButton(PrtDatePnl, "PrtEnterBtn", QStringLiteral("확인")))
    , PrtExitBtn(panHelpButton(PrtDatePnl, "PrtExitBtn", QStringLiteral("닫기")))
    , lptChain_(new platform::ui::EntryChain(this))
    , prtChain_(new platform::ui::EntryChain(this))
{
    setObjectName(QStringLiteral("PanHelpFrm"));
    resize(980, 600);
    addPickerBar();
    SetSlipColumns(grid());
    // Has to follow SetSlipColumns, which titles column 13 삭제; this list shows it as 반품.
    grid()->SetColHeader(13, QStringLiteral("반품"));

    auto* lpt = new QGridLayout(LptChitPnl);
    lpt->addWidget(new QLabel(QStringLiteral("전표출력(Main)"), LptChitPnl), 0, 0, 1, 2);
    lpt->addWidget(new QLabel(QStringLiteral("전표일자6"), LptChitPnl), 1, 0);
    lpt->addWidget(LptDateTxt, 1, 1);
    lpt->addWidget(new QLabel(QStringLiteral("전표번호"), LptChitPnl), 2, 0);
    lpt->addWidget(LptChitTxt, 2, 1);
    lpt->addWidget(LptEnterBtn, 3, 0);
    lpt->addWidget(LptExitBtn, 3, 1);
    auto* prt = new QGridLayout(PrtDatePnl);
    prt->addWidget(new QLabel(QStringLiteral("발행일자8"), PrtDatePnl), 0, 0);
    prt->addWidget(PrtDateTxt, 0, 1);
    prt->addWidget(PrtEnterBtn, 1, 0);
    prt->addWidget(PrtExitBtn, 1, 1);

    const auto hide = [this] { HidePanels(); };
    lptChain_->add(LptDateTxt, platform::ui::EntryOptions().digits());
    lptChain_->add(LptChitTxt, platform::ui::EntryOptions().digits());
    lptChain_->setConfirm(LptEnterBtn);
    lptChain_->setEscape(hide);
    prtChain_->add(PrtDateTxt, platform::ui::EntryOptions().digits());
    prtChain_->setConfirm(PrtEnterBtn);
    prtChain_->setEscape(hide);
    for (QPushButton* b : {LptEnterBtn, LptExitBtn, PrtEnterBtn, PrtExitBtn})
        platform::ui::onKeyDown(b, [this](int& key, Qt::KeyboardModifiers) {
            if (key == vk::Escape) {
                key = 0;
                HidePanels();
            }
        });
    // Up in the number field always goes back to the date field.
    platform::ui::onKeyDown(LptChitTxt, [this](int& key, Qt::KeyboardModifiers) {
        if (key == vk::Up) {
            key = 0;
            LptDateTxt->setFocus();
        }
    });

    using platform::ui::guard;
    connect(LptEnterBtn, &QPushButton::clicked, this, guard(this, &TPanHelpFrm::LptEnterBtnClick));
    connect(LptExitBtn, &QPushButton::clicked, this, guard(this, &TPanHelpFrm::HidePanels));
    connect(PrtEnterBtn, &QPushButton::clicked, this, guard(this, &TPanHelpFrm::PrtEnterBtnClick));
    connect(PrtExitBtn, &QPushButton::clicked, this, guard(this, &TPanHelpFrm::HidePanels));
    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, [this] { choose(); }));
    connect(KibF02Btn, &QPushButton::clicked, this, guard(this, &TPanHelpFrm::ShowPanHelpGoods));
    connect(KibF03Btn, &QPushButton::clicked, this, guard(this, &TPanHelpFrm::ShowPrtDatePanel));
    connect(KibF04Btn, &QPushButton::clicked, this, guard(this, &TPanHelpFrm::ReissueReceipt));
    connect(KibDelBtn, &QPushButton::clicked, this, guard(this, &TPanHelpFrm::ShowReprintPanel));

    setQuery([this] { ViewPanHelp(); });
    // delivery_ is read when a row is chosen, not when this is set up, so the purpose from the
    // latest FormShow applies.
    setChooser([this](int) { return SelectPanHelpRow(delivery_); });
    setGridKeyDown([this](int& key, Qt::KeyboardModifiers) { gridKeys(key); });
    grid()->installEventFilter(this);
}

// Puts the window back to its starting state, so it can be shown again without a slip, issue date
// or print request from the last showing reaching the next caller.
void TPanHelpFrm::FormShow()
{
    resetToggles();
    LptChitPnl->hide();
    PrtDatePnl->hide();
    LptDateTxt->clear();
    LptChitTxt->clear();
    PrtDateTxt->clear();
    gsPanHelpChit.clear();
    gsPanHelpPrtDate.clear();
    giPanHelpChtNo = 0;
    giPanHelpPrint = 0;
    giDlvSeltDone = 0;
    const PanHelpPurpose purpose = PanHelpPurposeOf(giSeekMode, giPanHelpSelt);
    setWindowTitle(QStringLiteral("판매 전표 조회") + purpose.captionSuffix);
    delivery_ = purpose.delivery;
    // F5 needs both conditions. Its button stays connected even with an empty caption, so
    // ShowReprintPanel tests this flag again.
    reprintAllowed_ = giSeekMode == 0 && giDbOnLine == 1;
    KibEnterBtn->setText(purpose.enterCaption);
    KibDelBtn->setText(reprintAllowed_ ? QStringLiteral("F5:출력M") : QString());
    KibF01Btn->setText(QString());
    KibF02Btn->setText(QStringLiteral("F2 : 상품보기"));
    KibF03Btn->setText(QStringLiteral("F3 : 출력dt"));
    KibF04Btn->setText(QStringLiteral("F4 : 영수증"));
    grid()->SetMaxRows(0);
}

void TPanHelpFrm::showEvent(QShowEvent* event)
{
    FormShow();
    LookupDialog::showEvent(event);
    placePanels();
}

void TPanHelpFrm::resizeEvent(QResizeEvent* event)
{
    LookupDialog::resizeEvent(event);
    placePanels();
}

// Sizes each panel to its content first, as the centring uses that size: a panel 300 wide in a
// window 980 wide lands at x = (980 - 300) / 2 = 340.
void TPanHelpFrm::placePanels()
{
    for (QFrame* p : {LptChitPnl, PrtDatePnl}) {
        p->adjustSize();
        p->move((width() - p->width()) / 2, (height() - p->height()) / 2);
    }
}

// Focus reaching the grid, by mouse, key or code, closes whichever panel is open. The event is
// only watched and still goes on to the base class.
bool TPanHelpFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid() && event->type() == QEvent::FocusIn) {
        LptChitPnl->hide();
        PrtDatePnl->hide();
    }
    return LookupDialog::eventFilter(watched, event);
}

// F1 + 4 is F5. A key with a command is zeroed before the command runs; F1 is swallowed without
// one, and the rest, Enter among them, pass unchanged.
void TPanHelpFrm::gridKeys(int& key)
{
    switch (key) {
    case vk::F1:
        key = 0;
        break;
    case vk::F1 + 1:
        key = 0;
        ShowPanHelpGoods();
        break;
    case vk::F1 + 2:
        key = 0;
        ShowPrtDatePanel();
        break;
    case vk::F1 + 3:
        key = 0;
        ReissueReceipt();
        break;
    case vk::F1 + 4:
        key = 0;
        ShowReprintPanel();
        break;
    default:
        break;
    }
}

void TPanHelpFrm::ViewPanHelp()
{
    showRows(ReadPanHelpRows(LookupQueryDate(previousDay()), allRows(), PanChitFilter()));
}

// Takes the guard and leaves the work to selectRow. Code that already holds choosing_, such as
// ReissueReceipt, must call selectRow itself, since the guard here would refuse it.
bool TPanHelpFrm::SelectPanHelpRow(bool delivery)
{
    ReentryGuard entered(choosing_);
    return entered && selectRow(delivery);
}

// Copies the active row into the result and delivery globals and returns whether the window may
// close. A plain choice needs a non-empty date and a number other than 0; a delivery needs
// giDlvSeltDone to come back as 1. Callers hold choosing_.
bool TPanHelpFrm::selectRow(bool delivery)
{
    const auto row = rowValue<SlipListRow>();
    if (!row) {
        // F3 and F4 set the print request before coming here, so it is withdrawn when there is no
        // row.
        giPanHelpPrint = 0;
        grid()->setFocus();
        return false;
    }
    gsPanHelpChit = row->date8;
    giPanHelpChtNo = row->chtNo;
    gcDlvSeltHab = row->hab;
    gcDlvSeltCard = row->card;
    gcDlvSeltCstKey = row->cstKey;
    gcDlvSeltTrsKey = row->trsKey;
    if (!delivery)
        return !gsPanHelpChit.isEmpty() && giPanHelpChtNo != 0;

    giDlvSeltKind = 1;
    gsDlvSeltChit = gsPanHelpChit;
    giDlvSeltPosNo = 0;
    giDlvSeltChtNo = giPanHelpChtNo;
    // Cleared right before the call, so an old 1 cannot pass for success if the delivery window is
    // left or does not open.
    giDlvSeltDone = 0;
    ShowDlvSeltFrm(this);
    // For a delivery the sale slip is not the picker's result, so it is taken back whether or not
    // the delivery was made.
    gsPanHelpChit.clear();
    giPanHelpChtNo = 0;
    if (giDlvSeltDone == 1)
        return true;
    giPanHelpPrint = 0;
    grid()->setFocus();
    return false;
}

// Viewing the goods is not a choice: the slip goes out through the delivery hand-over values, and
// the picker's own result is emptied afterwards, even when no usable row was active.
void TPanHelpFrm::ShowPanHelpGoods()
{
    if (const auto row = rowValue<SlipListRow>(); row && !row->date8.isEmpty() && row->chtNo != 0) {
        giDlvSeltKind = 1;
        gsDlvSeltChit = row->date8;
        giDlvSeltPosNo = 0;
        giDlvSeltChtNo = row->chtNo;
        ShowGdsListFrm(this);
    }
    gsPanHelpChit.clear();
    giPanHelpChtNo = 0;
    grid()->setFocus();
}

void TPanHelpFrm::ShowPrtDatePanel()
{
    if (grid()->ActiveRow() < 1)
        return;
    PrtDateTxt->setText(gsPanHelpPrtDate);
    placePanels();
    PrtDatePnl->show();
    PrtDatePnl->raise();
    PrtDateTxt->setFocus();
}

// Checks the date before anything is stored, so a wrong one leaves the panel open with the focus
// in the field. With no row, selectRow moves the focus to the grid, and that hides the panel
// through eventFilter.
void TPanHelpFrm::PrtEnterBtnClick()
{
    ReentryGuard entered(choosing_);
    if (!entered)
        return;
    const QString date = PrtDateTxt->text().trimmed();
    if (!IsCalendarDate8(date)) {
        PrtDateTxt->setFocus();
        return;
    }
    gsPanHelpPrtDate = date;
    giPanHelpPrint = 1;
    if (selectRow(false))
        accept();
}

void TPanHelpFrm::ReissueReceipt()
{
    ReentryGuard entered(choosing_);
    if (!entered)
        return;
    giPanHelpPrint = 1;
    if (selectRow(false))
        accept();
}

void TPanHelpFrm::ShowReprintPanel()
{
    if (!reprintAllowed_)
        return;
    LptDateTxt->clear();
    LptChitTxt->clear();
    placePanels();
    LptChitPnl->show();
    LptChitPnl->raise();
    LptDateTxt->setFocus();
}

void TPanHelpFrm::LptEnterBtnClick()
{
    ReentryGuard entered(choosing_);
    if (!entered)
        return;
    // Parks the focus on the close button; NotFound has no action below, so the panel stays open
    // with the focus there.
    LptExitBtn->setFocus();
    PanReprint result;
    {
        platform::ui::BusyCursor busy;
        result = PanHelpReprint(LptDateTxt->text(), LptChitTxt->text());
    }
    switch (result) {
    case PanReprint::BadDate:
        LptDateTxt->setFocus();
        break;
    case PanReprint::BadNumber:
        LptChitTxt->setFocus();
        break;
    case PanReprint::Printed:
    case PanReprint::PrintedMain:
        HidePanels();
        break;
    case PanReprint::NotFound:
        break;
    }
}

// Hides the panels itself instead of leaving it to eventFilter, because setFocus sends no FocusIn
// when the grid already has the focus.
void TPanHelpFrm::HidePanels()
{
    LptChitPnl->hide();
    PrtDatePnl->hide();
    grid()->setFocus();
}
