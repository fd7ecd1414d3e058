/*
 * Lists the closings of a chosen date, previews the figures of the next closing and stores it on
 * request. The first activation loads the list, calculates the preview and starts the clock.
 * TemDataCsBuf2 carries the figures to the labels and to the check made before a closing, which
 * then reloads list and preview. Three hidden panels take the initial cash, the coin count and the
 * print options; they fold away when the list gets the focus. The running flags keep Esc from
 * closing the window during a store or a question.
 */
#include "backoffice/frmTerminate.h"

#include "backoffice/frmCoinCalc.h"
#include "backoffice/frmPickerSupport.h"
#include "backoffice/untCoinCalc.h"
#include "backoffice/untTerminate.h"
#include "foundation/frmYesNo.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "platform/CaughtError.h"
#include "platform/Clock.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FitLabel.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"
#include "sale/untPanme.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using platform::ui::guard;
using platform::ui::guarded;

namespace {

QString money(Currency v) { return CurToMoneyStr(0, v); }

// A date and time as the window shows them: the widest such text.
const QString kWidestDateTime = QStringLiteral("0000-00-00 00:00:00");

// Decides the label class and the minimum width in terminateValueLabel: Figure gets a FitLabel,
// DateTime a width measured from the font, Text a plain label.
enum class ValueKind { Figure, DateTime, Text };

// A value of the preview: a figure painted smaller when it is longer than its place; a date and
// time as wide as it needs; a text.
QLabel* terminateValueLabel(QWidget* parent, const char* name, ValueKind kind = ValueKind::Figure)
{
    QLabel* l = kind == ValueKind::Figure ? new platform::ui::FitLabel(parent) : new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    // The figures give the dates the room: a long figure is painted smaller.
    l->setMinimumWidth(kind == ValueKind::Figure ? 90 : 110);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Replaces the 110 set above: the width of the widest text in the label's font, the frame on
    // both sides and 8 pixels to spare. With a larger font the label grows along.
    if (kind == ValueKind::DateTime)
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(kWidestDateTime) + 2 * l->frameWidth() + 8);
    return l;
}

QPushButton* terminateButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumHeight(36);
    platform::ui::clickOnEnter(b);
    return b;
}

// The explicit hide matters: without it Qt would show the panel together with its parent window.
// Each panel therefore appears when its button's handler calls show.
QFrame* terminatePanel(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    f->hide();
    return f;
}

// Esc on the control runs action.
void onEscape(QWidget* control, std::function<void()> action)
{
    // The key arrives by reference, and 0 is written back to the caller before the action runs.
    // The action is moved into the handler, which keeps it for as long as the handler lives.
    platform::ui::onKeyDown(control, [action = std::move(action)](int& key, Qt::KeyboardModifiers) {
        if (key == platform::ui::vk::Escape) {
            key = 0;
            action();
        }
    });
}

// The position is the meaning: caption i labels check box i, which stands for prtSets_[i].
// Reordering the captions alone would put saved options under the wrong names.
const char* const kPrtCaptions[9] = {"매입처별", "부문#1별", "부문#2별", "부문#3별", "반품내역",
                                     "카드간단", "카드상세", "키브용",   "동전계산"};

}  // namespace

// Members are initialised in the order of their declaration, not of this list. Each panel must
// therefore be declared before the controls that take it as parent, and the same holds for
// whatever else an initialiser here reads.
TTerminateFrm::TTerminateFrm(QWidget* parent)
    : platform::LookupDialog(parent)
    , KibStDateTimeLbl(terminateValueLabel(this, "KibStDateTimeLbl", ValueKind::DateTime))
    , KibNowDateTimeLbl(terminateValueLabel(this, "KibNowDateTimeLbl", ValueKind::DateTime))
    , KibPsnNoLbl(terminateValueLabel(this, "KibPsnNoLbl", ValueKind::Text))
    , KibPsnNameLbl(terminateValueLabel(this, "KibPsnNameLbl", ValueKind::Text))
    , KibInitMoneyLbl(terminateValueLabel(this, "KibInitMoneyLbl"))
    , KibHabLbl(terminateValueLabel(this, "KibHabLbl"))
    , KibMoneyLbl(terminateValueLabel(this, "KibMoneyLbl"))
    , KibInMoneyLbl(terminateValueLabel(this, "KibInMoneyLbl"))
    , KibJaSangpumLbl(terminateValueLabel(this, "KibJaSangpumLbl"))
    , KibTaSangpumLbl(terminateValueLabel(this, "KibTaSangpumLbl"))
    , KibCoinAddLbl(terminateValueLabel(this, "KibCoinAddLbl"))
    , KibPointSubLbl(terminateValueLabel(this, "KibPointSubLbl"))
    , KibCardLbl(terminateValueLabel(this, "KibCardLbl"))
    , KibOisangLbl(terminateValueLabel(this, "KibOisangLbl"))
    , KibCSobiLbl(terminateValueLabel(this, "KibCSobiLbl"))
    , KibOutMoneyLbl(terminateValueLabel(this, "KibOutMoneyLbl"))
    , KibNowMoneyLbl(terminateValueLabel(this, "KibNowMoneyLbl"))
    , KibViewBtn(terminateButton(this, "KibViewBtn", "조회하기"))
    , DateTimePicker1(new platform::ui::DateField(this))
    , KibExitBtn(terminateButton(this, "KibExitBtn", "종료"))
    , KibInitGumBtn(terminateButton(this, "KibInitGumBtn", "초기잔액"))
    , KibDepositBtn(terminateButton(this, "KibDepositBtn", "정산하기"))
    , KibCoinBtn(terminateButton(this, "KibCoinBtn", "동전계산"))
    , KibPrintBtn(terminateButton(this, "KibPrintBtn", "출력작업"))
    , KibSetsBtn(terminateButton(this, "KibSetsBtn", "출력설정"))
    , KibInitPnl(terminatePanel(this, "KibInitPnl"))
    , KibInitTxt(new QLineEdit(KibInitPnl))
    , KibInitEnterBtn(terminateButton(KibInitPnl, "KibInitEnterBtn", "확인"))
    , KibInitExitBtn(terminateButton(KibInitPnl, "KibInitExitBtn", "닫기"))
    , KibCoinSetPnl(terminatePanel(this, "KibCoinSetPnl"))
    , coinPanel(new CoinCountPanel(false, KibCoinSetPnl))
    , KibCoinClsBtn(terminateButton(KibCoinSetPnl, "KibCoinClsBtn", "C"))
    , KibCoinExitBtn(terminateButton(KibCoinSetPnl, "KibCoinExitBtn", "닫기"))
    , KibPrtSetPnl(terminatePanel(this, "KibPrtSetPnl"))
    , KibPrtEntBtn(terminateButton(KibPrtSetPnl, "KibPrtEntBtn", "확인"))
    , KibPrtExitBtn(terminateButton(KibPrtSetPnl, "KibPrtExitBtn", "닫기"))
    , Timer1(new QTimer(this))
    , initChain_(new platform::ui::EntryChain(this))
{
    setObjectName(QStringLiteral("TerminateFrm"));
    setWindowTitle(QStringLiteral("마감 정산 작업"));
    resize(1024, 720);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Ticks once a second, but is started in FormActivate, after the first load.
    Timer1->setInterval(1000);
    KibInitTxt->setObjectName(QStringLiteral("KibInitTxt"));
    KibInitTxt->setAlignment(Qt::AlignRight);
    KibInitTxt->setMaxLength(12);

    auto* top = new QHBoxLayout;
    top->addWidget(KibViewBtn);
    top->addWidget(DateTimePicker1);
    top->addStretch(1);
    top->addWidget(KibExitBtn);
    body()->insertLayout(0, top);

    // The preview, four figures a row in the order of the closing report: each figure's caption
    // button, its value (the cashier's number and name side by side) and a small "C" button. The
    // caption and "C" buttons are drawn only; they do nothing.
    auto* labels = new QGridLayout;
    // The order of the entries is the order on the screen. The cashier entry names the number
    // label alone; the loop below adds the name label beside it.
    const std::pair<const char*, QLabel*> figures[] = {
        {"이전마감", KibStDateTimeLbl}, {"현재시간", KibNowDateTimeLbl},  {"계 산 원", KibPsnNoLbl},
        {"초기잔액=", KibInitMoneyLbl}, {"판매금액", KibHabLbl},          {"현금판매", KibMoneyLbl},
        {"(현금금액)+", KibInMoneyLbl}, {"(-자사상품)", KibJaSangpumLbl}, {"(-타사상품)", KibTaSangpumLbl},
        {"(+잔돈적립)", KibCoinAddLbl}, {"(-고객점수)", KibPointSubLbl},  {"카드판매", KibCardLbl},
        {"외상판매", KibOisangLbl},     {"사내소비", KibCSobiLbl},        {"중간입금-", KibOutMoneyLbl},
        {"현재잔액=", KibNowMoneyLbl},
    };
    // Without a focus policy these buttons are skipped by Tab and do not take the focus from the
    // list when clicked, which would matter for the panels and the Esc handling.
    const auto drawnButton = [this](const QString& caption, int width) {
        auto* b = new QPushButton(caption, this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(width, 28);
        return b;
    };
    int k = 0;
    for (const auto& [caption, label] : figures) {
        // Each figure takes three grid columns. Entry 6 falls in row 6 / 4 = 1 and starts at
        // column (6 % 4) * 3 = 6: caption in 6, value in 7, "C" button in 8. k also indexes the
        // two button arrays, so they need an element for every entry of figures.
        const int row = k / 4;
        const int col = (k % 4) * 3;
        figureCaptionBtn[static_cast<std::size_t>(k)] = drawnButton(QString::fromUtf8(caption), 92);
        figureClsBtn[static_cast<std::size_t>(k)] = drawnButton(QStringLiteral("C"), 24);
        labels->addWidget(figureCaptionBtn[static_cast<std::size_t>(k)], row, col);
        // Two labels share one cell here, so the general minimum of 110 is lowered to 40 for the
        // number and, after the loop, to 60 for the name.
        if (label == KibPsnNoLbl) {
            auto* cashier = new QHBoxLayout;
            KibPsnNoLbl->setMinimumWidth(40);
            cashier->addWidget(KibPsnNoLbl);
            cashier->addWidget(KibPsnNameLbl, 1);
            labels->addLayout(cashier, row, col + 1);
        } else {
            labels->addWidget(label, row, col + 1);
        }
        labels->addWidget(figureClsBtn[static_cast<std::size_t>(k)], row, col + 2);
        ++k;
    }
    KibPsnNameLbl->setMinimumWidth(60);
    KibPsnNameLbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Position 1 is directly below the top bar, which was inserted at 0.
    body()->insertLayout(1, labels);

    platform::SpreadGrid* g = grid();
    g->SetMaxCols(8);
    const char* headers[8] = {"번호", "시작시간", "종료시간", "판매금액", "No", "사원명", "일자", "비고"};
    for (int c = 1; c <= 8; ++c)
        g->SetColHeader(c, QString::fromUtf8(headers[c - 1]));
    g->SetColAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    // The start and end of each closing whole.
    for (int c : {2, 3})
        g->SetColWidth(c, g->fontMetrics().horizontalAdvance(kWidestDateTime) + 16);
    g->SetLock(true);
    SetPickerSelColor(g);
    // The list has no keys of the window's own: Enter or a double click on it leave the window
    // open; "종료" or Esc (from any control, keyPressEvent) closes it.
    setButtonsOnly(true);

    // Initial cash.
    auto* initRow = new QHBoxLayout(KibInitPnl);
    initRow->addWidget(new QLabel(QStringLiteral("초기잔액"), KibInitPnl));
    initRow->addWidget(KibInitTxt, 1);
    initRow->addWidget(KibInitEnterBtn);
    initRow->addWidget(KibInitExitBtn);
    // The zeros condition is a function, so giSetKey is looked up when the field needs it and not
    // once at construction. The refuse and leave steps both parse the text with ReadInitGumAmount,
    // the same reading that the confirm button repeats.
    initChain_->add(KibInitTxt,
                    platform::ui::EntryOptions()
                        .digits()
                        .zeros([] { return giSetKey == 2; })
                        .refuse([this] { return AmountRefusalText(ReadInitGumAmount(KibInitTxt->text()).refusal); })
                        .leave([this] { KibInitTxtExit(); }));
    initChain_->setConfirm(KibInitEnterBtn);
    initChain_->setEscape([this] { KibInitPnl->hide(); });
    // The chain's Esc belongs to the amount field; the two buttons get the same behaviour
    // separately.
    onEscape(KibInitEnterBtn, [this] { KibInitPnl->hide(); });
    onEscape(KibInitExitBtn, [this] { KibInitPnl->hide(); });
    connect(KibInitEnterBtn, &QPushButton::clicked, this, guard(this, &TTerminateFrm::KibInitEnterBtnClick));
    connect(KibInitExitBtn, &QPushButton::clicked, this, [this] { KibInitPnl->hide(); });

    // Note and coin count.
    auto* coinLayout = new QVBoxLayout(KibCoinSetPnl);
    coinLayout->addWidget(coinPanel);
    auto* coinButtons = new QHBoxLayout;
    coinButtons->addStretch(1);
    coinButtons->addWidget(KibCoinClsBtn);
    coinButtons->addWidget(KibCoinExitBtn);
    coinLayout->addLayout(coinButtons);
    // Esc in the count fields does not hide the panel at once but moves to its close button. A
    // further Esc there reaches keyPressEvent, which hides the panel.
    coinPanel->chain->setEscape([this] { KibCoinExitBtn->setFocus(Qt::OtherFocusReason); });
    // Counts are stored whenever the panel reports a calculation, so closing the panel needs no
    // save step of its own.
    coinPanel->onCalc = [](const CoinCount& c) { WriteCoinSets(c.counts); };
    connect(KibCoinClsBtn, &QPushButton::clicked, this, guard(this, [this] { coinPanel->clearAll(); }));
    connect(KibCoinExitBtn, &QPushButton::clicked, this, [this] { KibCoinSetPnl->hide(); });

    // Print options.
    auto* prtLayout = new QGridLayout(KibPrtSetPnl);
    // Names count from 1, places from 0: i = 4 becomes KibPrtSet5Chk in row 1, column 1. The nine
    // boxes fill rows 0 to 2, which leaves row 3 for the buttons.
    for (int i = 0; i < 9; ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(kPrtCaptions[i]), KibPrtSetPnl);
        c->setObjectName(QStringLiteral("KibPrtSet%1Chk").arg(i + 1));
        KibPrtSetChk[static_cast<std::size_t>(i)] = c;
        prtLayout->addWidget(c, i / 3, i % 3);
    }
    prtLayout->addWidget(KibPrtEntBtn, 3, 1);
    prtLayout->addWidget(KibPrtExitBtn, 3, 2);
    connect(KibPrtEntBtn, &QPushButton::clicked, this, guard(this, &TTerminateFrm::KibPrtEntBtnClick));
    connect(KibPrtExitBtn, &QPushButton::clicked, this, [this] { KibPrtSetPnl->hide(); });

    auto* panels = new QHBoxLayout;
    panels->addWidget(KibInitPnl);
    panels->addWidget(KibCoinSetPnl);
    panels->addWidget(KibPrtSetPnl);
    body()->addLayout(panels);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {KibInitGumBtn, KibDepositBtn, KibCoinBtn, KibPrintBtn, KibSetsBtn})
        bar->addWidget(b);
    body()->addLayout(bar);

    connect(Timer1, &QTimer::timeout, this, guard(this, &TTerminateFrm::Timer1Timer));
    connect(KibViewBtn, &QPushButton::clicked, this, guard(this, &TTerminateFrm::ViewTemDate));
    // The clock is stopped here as well as in done, so it is already quiet while the window
    // closes.
    connect(KibExitBtn, &QPushButton::clicked, this, [this] {
        Timer1->stop();
        close();
    });
    connect(KibInitGumBtn, &QPushButton::clicked, this, guard(this, &TTerminateFrm::KibInitGumBtnClick));
    connect(KibDepositBtn, &QPushButton::clicked, this, guard(this, &TTerminateFrm::KibDepositBtnClick));
    connect(KibCoinBtn, &QPushButton::clicked, this, guard(this, &TTerminateFrm::KibCoinBtnClick));
    connect(KibPrintBtn, &QPushButton::clicked, this, guard(this, &TTerminateFrm::KibPrintBtnClick));
    connect(KibSetsBtn, &QPushButton::clicked, this, guard(this, &TTerminateFrm::KibSetsBtnClick));
    // Needed for eventFilter to see the list gaining the focus. It is installed after the panels
    // exist, because the filter hides them.
    g->installEventFilter(this);
    // By keys: Tab from the list reaches the button bar first ("초기잔액", then "정산하기"), then the
    // top bar; Enter presses the button with the focus, which is drawn framed and yellow (as in
    // every list window).
    QWidget* const order[] = {g,          KibInitGumBtn, KibDepositBtn,   KibCoinBtn, KibPrintBtn,
                              KibSetsBtn, KibViewBtn,    DateTimePicker1, KibExitBtn};
    // setTabOrder links two widgets at a time, so the chain is built from neighbouring pairs in
    // array order.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

bool TTerminateFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Any focus change to the list folds the panels, including the setFocus calls in this class. A
    // handler that wants a panel to stay open must not focus the grid afterwards. The event itself
    // is passed on to the base class.
    if (watched == grid() && event->type() == QEvent::FocusIn)
        HidePanels();
    return platform::LookupDialog::eventFilter(watched, event);
}

void TTerminateFrm::keyPressEvent(QKeyEvent* event)
{
    // Keys other than a plain Esc, and Esc during loading, keep the base class's handling.
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier || isLoading()) {
        platform::LookupDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    // The Esc is accepted but has no effect while a closing, an initial-cash entry or a question
    // is running; otherwise the window could close beneath the handler that is still at work.
    if (depositRunning_ || initRunning_ || askOpen_)
        return;
    // Esc first leaves the panel that holds the focus. A panel that is open while the focus is
    // elsewhere does not stop the window from closing.
    for (QFrame* panel : {KibInitPnl, KibCoinSetPnl, KibPrtSetPnl})
        if (panel->isVisible() && panel->isAncestorOf(focusWidget())) {
            panel->hide();
            grid()->setFocus(Qt::OtherFocusReason);
            return;
        }
    // Goes through the button so that keyboard and mouse share one exit path, which stops the
    // timer first.
    KibExitBtn->click();
}

void TTerminateFrm::showEvent(QShowEvent* event)
{
    platform::LookupDialog::showEvent(event);
    // A spontaneous show, such as a restore from the task bar, must not run FormShow: it would
    // clear the list and the running flags.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TTerminateFrm::changeEvent(QEvent* event)
{
    platform::LookupDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TTerminateFrm::done(int result)
{
    // QDialog brings accept, reject and the closing of a visible window here, so the timer and the
    // open flag are settled for all of them. While the flag is set, ShowTerminateFrm refuses to
    // open the window.
    Timer1->stop();
    giTerminateOpen = 0;
    platform::LookupDialog::done(result);
}

// Prepares the window before its first activation: flags down, panels hidden, stored options and
// coin counts loaded, list empty. The list and the figures follow in FormActivate.
void TTerminateFrm::FormShow()
{
    activated_ = false;
    depositRunning_ = false;
    initRunning_ = false;
    askOpen_ = false;
    Timer1->stop();
    KibInitTxt->clear();
    HidePanels();
    giTerminateOpen = 1;
    DateTimePicker1->setDate(platform::currentDateTime().date());
    KibPsnNoLbl->setText(QString::number(giPcdNo));
    KibPsnNameLbl->setText(gsPcdName);
    ReadPrtSets();
    ReadCoinSets();
    grid()->SetMaxRows(0);
}

void TTerminateFrm::FormActivate()
{
    if (activated_)
        return;
    // Set before the work, because the message boxes below take the activation away and give it
    // back. Without it every box closed would load everything and show the notices again.
    activated_ = true;
    ViewTemDate();
    CalcTemData();
    // Fills the clock at once; the timer's first tick comes a second later.
    Timer1Timer();
    Timer1->start();
    // An approval or a receipt whose sale was never finished is not in the closing's sums.
    if (const QString notice = WaitingPaymentsNotice(); !notice.isEmpty())
        platform::ui::messageBox(notice, windowTitle(), platform::ui::MessageKind::Warning, this);
    // Coins whose payout has no known outcome wait for the cashier's check.
    if (const QString coins = ClosingCoinsNotice(); !coins.isEmpty())
        platform::ui::messageBox(coins, windowTitle(), platform::ui::MessageKind::Warning, this);
}

void TTerminateFrm::Timer1Timer()
{
    // Shows the program's work date and time from the globals, not the system clock. The helpers
    // turn the undelimited values into the form with dashes and colons.
    KibNowDateTimeLbl->setText(Date8To10(gsWorkDate) + QStringLiteral(" ") + Time6To8(gsWorkTime));
}

void TTerminateFrm::ViewTemDate()
{
    ViewTemData();
    // Selects the last closing in the list, so a reprint without further choice takes that one.
    // The focus on the list also folds any open panel. An empty list leaves the focus where it is.
    if (grid()->MaxRows() > 0) {
        grid()->SetActiveRow(grid()->MaxRows(), 1);
        grid()->setFocus(Qt::OtherFocusReason);
    }
}

void TTerminateFrm::ViewTemData()
{
    Loading loading(*this);
    const QDate d = DateTimePicker1->date();
    // Read before the grid is touched, so an exception leaves the old list in place.
    const std::vector<TemDataRow> rows = ReadTemDataList(d.year(), d.month(), d.day());
    platform::SpreadGrid* g = grid();
    // Going through 0 drops the old rows, so no text of a longer or earlier list remains in the
    // new ones.
    g->SetMaxRows(0);
    g->SetMaxRows(static_cast<int>(rows.size()));
    int r = 0;
    for (const TemDataRow& t : rows) {
        ++r;
        // Columns 1 and 7 are more than display: KibPrintBtnClick reads the closing's number and
        // date back from them, so their content and format must stay readable there.
        g->SetText(1, r, QString::number(t.chtNo));
        g->SetText(2, r, Date8To10(t.stDate) + QStringLiteral(" ") + Time6To8(t.stTime));
        g->SetText(3, r, Date8To10(t.wrtDate) + QStringLiteral(" ") + Time6To8(t.wrtTime));
        g->SetText(4, r, money(t.hab));
        g->SetText(5, r, QString::number(t.psnNo));
        g->SetText(6, r, t.psnName);
        g->SetText(7, r, Date8To10(t.date));
    }
}

void TTerminateFrm::CalcTemData()
{
    // The member function hides the global one of the same name, so the call below needs its
    // leading "::"; without it the member would call itself without end. The labels are refreshed
    // after the calculation has returned.
    platform::ui::BusyCursor busy;
    platform::ui::PendingMessages pending;
    ::CalcTemData();
    ShowTemLabels();
}

void TTerminateFrm::ShowTemLabels()
{
    const TTemDataCs& t = TemDataCsBuf2;
    KibStDateTimeLbl->setText(Date8To10(t.GsTemStDate) + QStringLiteral(" ") + Time6To8(t.GsTemStTime));
    KibHabLbl->setText(money(t.GcTemHab));
    KibMoneyLbl->setText(money(t.GcTemMoney));
    KibJaSangpumLbl->setText(money(t.GcTemJaSangpum));
    KibTaSangpumLbl->setText(money(t.GcTemTaSangpum));
    KibCoinAddLbl->setText(money(t.GcTemCoin));
    KibPointSubLbl->setText(money(t.GcTemPoint));
    KibCardLbl->setText(money(t.GcTemCard));
    KibOisangLbl->setText(money(t.GcTemOisang));
    KibCSobiLbl->setText(money(t.GcTemCSobi));
    // The cash in the drawer has its own method, since it also changes when initial cash is
    // entered, without a new calculation of the sales figures.
    ShowNowMoney();
}

void TTerminateFrm::ShowNowMoney()
{
    // Passed on by non-const reference, so the labels are written after the call to show what it
    // leaves in the buffer.
    TTemDataCs& t = TemDataCsBuf2;
    ::ShowNowMoney(t);
    KibInitMoneyLbl->setText(money(t.GcTemMnyInitGum));
    KibInMoneyLbl->setText(money(t.GcTemMnyInGum));
    KibOutMoneyLbl->setText(money(t.GcTemMnyDpsGum));
    KibNowMoneyLbl->setText(money(t.GcTemMnyNowGum));
}

// Returns the answer left in giYesNoAnswer; callers take 1 as yes. A call made while a question is
// already open returns 0, so it counts as not agreed.
int TTerminateFrm::AskYesNo(const QString& question)
{
    platform::ui::ReentryGuard g(askOpen_);
    if (!g)
        return 0;
    // The shared form is used when there is one. Otherwise a temporary one is created, and own
    // destroys it on return.
    std::unique_ptr<TYesNoFrm> own;
    TYesNoFrm* form = YesNoFrm;
    if (!form) {
        own = std::make_unique<TYesNoFrm>(this);
        form = own.get();
    }
    gsYesNoText = question;
    // Cleared before the form opens, so an earlier yes cannot be taken for the answer when the
    // form is closed without a choice.
    giYesNoAnswer = 0;
    platform::ui::showModal(*form);
    return giYesNoAnswer;
}

void TTerminateFrm::KibDepositBtnClick()
{
    // Two locks: the flag stops a second entry by any route and is also what keyPressEvent looks
    // at; the disabled button shows the state to the user.
    platform::ui::ReentryGuard g(depositRunning_);
    if (!g)
        return;
    platform::ui::DisabledWhile off(KibDepositBtn);
    QString message;
    bool asked = false;
    try {
        // Having no sales is a reason to refuse only when no closing intent is open. An open
        // intent goes on to the question and to CommitClosing even with an empty preview.
        if (!ClosingIntentOpen() && !TemDataHasSales(TemDataCsBuf2)) {
            message = ClosingMessage(ClosingResult::NothingToClose);
        } else if (AskYesNo(QStringLiteral("* 마감정산을 할까요 ?")) == 1) {
            // Set before the commit, so the reload below also happens when the commit throws.
            // After a no it stays false, and nothing is reloaded.
            asked = true;
            // Busy cursor and pending messages end with this block, before any message box is
            // shown.
            platform::ui::BusyCursor busy;
            platform::ui::PendingMessages pending;
            message = ClosingMessage(CommitClosing());
        }
    } catch (...) {
        // The database's own text goes to the log; the cashier is told in the system's words.
        platform::logCaughtError("storing the closing");
        message = ClosingErrorMessage();
    }
    if (asked) {
        // Whatever became of the store: the list and the preview as the databases now have them.
        ViewTemDate();
        CalcTemData();
    }
    // Another cashier's unfinished closing finished on the way is told first.
    if (const QString notice = TakeSettledClosingNotice(); !notice.isEmpty())
        message = message.isEmpty() ? notice : notice + u'\n' + message;
    if (!message.isEmpty())
        platform::ui::messageBox(message, windowTitle(), platform::ui::MessageKind::Error, this);
    grid()->setFocus(Qt::OtherFocusReason);
}

void TTerminateFrm::KibPrintBtnClick()
{
    const int row = grid()->ActiveRow();
    // The row is tested first, so no question appears when no row is active.
    if (row < 1 || AskYesNo(QStringLiteral("* 마감정산을 출력할까요 ?")) != 1)
        return;
    const int chtNo = StrToInt0(grid()->GetText(1, row));
    // Undoes the display form: the dashes are removed and the bare digits go to ReprintClosing. A
    // row without a date or with number 0 prints nothing.
    const QString date = StrTrim(grid()->GetText(7, row)).remove(u'-');
    if (date.isEmpty() || chtNo == 0)
        return;
    ReprintClosing(date, chtNo);
}

void TTerminateFrm::KibInitGumBtnClick()
{
    // The button works as a switch: pressed again, it folds the panel and returns to the list.
    if (KibInitPnl->isVisible()) {
        KibInitPnl->hide();
        grid()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Amount and text are cleared together, so a value left from an earlier opening cannot be
    // entered again.
    initAmount_ = {};
    KibInitTxt->clear();
    KibInitPnl->show();
    initChain_->focusField(0);
}

// Takes the typed amount into initAmount_ and rewrites the field in money format. The field is
// read again on confirming, so ReadInitGumAmount must accept text that this method has formatted.
// A refused text leaves both the amount and the field as they were.
void TTerminateFrm::KibInitTxtExit()
{
    const TypedAmount typed = ReadInitGumAmount(KibInitTxt->text());
    if (!typed.ok())
        return;  // refused where it was typed; never recorded
    initAmount_ = typed.value;
    KibInitTxt->setText(CurToMoneyStr(1, initAmount_));
}

void TTerminateFrm::KibInitEnterBtnClick()
{
    platform::ui::ReentryGuard g(initRunning_);
    if (!g)
        return;
    // Checked again here because the button can be clicked whatever the field last did. A refusal
    // keeps the panel open for correction.
    if (const TypedAmount typed = ReadInitGumAmount(KibInitTxt->text()); !typed.ok()) {
        platform::ui::refuseEntry(KibInitTxt, AmountRefusalText(typed.refusal));
        return;
    }
    platform::ui::DisabledWhile off(KibInitEnterBtn);
    // Brings initAmount_ up to date with the text just checked, so the entry does not depend on
    // the field's leave step having run.
    KibInitTxtExit();
    // The cash labels are refreshed when EnterInitGum returns true; the panel closes either way.
    if (EnterInitGum(initAmount_))
        ShowNowMoney();
    KibInitPnl->hide();
    grid()->setFocus(Qt::OtherFocusReason);
}

void TTerminateFrm::KibCoinBtnClick()
{
    // Closing by the same button leaves the focus alone, unlike the initial-cash panel, which
    // hands it to the list.
    if (KibCoinSetPnl->isVisible()) {
        KibCoinSetPnl->hide();
        return;
    }
    KibCoinSetPnl->show();
    coinPanel->focusFirst();
}

void TTerminateFrm::KibSetsBtnClick()
{
    if (KibPrtSetPnl->isVisible()) {
        KibPrtSetPnl->hide();
        return;
    }
    // The boxes are reloaded from prtSets_ at each opening, so ticks that were not confirmed are
    // gone the next time. A stored 1 means ticked, any other value unticked. KibPrtSetChk must
    // have a box for every element.
    for (std::size_t i = 0; i < prtSets_.size(); ++i)
        KibPrtSetChk[i]->setChecked(prtSets_[i] == 1);
    KibPrtSetPnl->show();
    KibPrtSetChk[0]->setFocus(Qt::OtherFocusReason);
}

void TTerminateFrm::KibPrtEntBtnClick()
{
    // Copies the boxes back as 1 or 0 before storing; the other way of closing the panel skips
    // this and leaves the options unchanged.
    for (std::size_t i = 0; i < prtSets_.size(); ++i)
        prtSets_[i] = KibPrtSetChk[i]->isChecked() ? 1 : 0;
    WritePrtSets();
    KibPrtSetPnl->hide();
}

// The "::" in this and the next two methods selects the global function that does the reading or
// writing; the member keeps the values at hand in prtSets_ or the coin panel.
void TTerminateFrm::ReadPrtSets() { prtSets_ = ::ReadPrtSets(); }

void TTerminateFrm::WritePrtSets() { ::WritePrtSets(prtSets_); }

void TTerminateFrm::ReadCoinSets() { coinPanel->setCounts(::ReadCoinSets()); }

// Hides without moving the focus, because eventFilter calls it while the list is just receiving
// it.
void TTerminateFrm::HidePanels()
{
    KibInitPnl->hide();
    KibCoinSetPnl->hide();
    KibPrtSetPnl->hide();
}

void ShowTerminateFrm(QWidget* parent)
{
    // FormShow raises this flag and done drops it, so a second request while the window is up does
    // nothing.
    if (giTerminateOpen != 0)
        return;
    TTerminateFrm form(parent);
    platform::ui::showModal(form);
}
