/*
 * Builds the sales screen in code and ties it to the sale logic, which reaches the window through
 * the hook tables filled here. Keys, scanner codes and texts held by prompts end in the entry
 * line, whose Enter goes through enterCode; quantity, unit price and amount have their own fields.
 * At most one of these four fields is open at a time, recorded in openField_ and mirrored in
 * giFieldFocus, and the grid passes its focus back to the entry line. Showing the window resets
 * the sale state, the first activation runs the start steps, and from then on a one-second timer
 * refreshes the clock, the online state, the customer display and the waiting codes.
 */
#include "counter/frmSdiMain.h"

#include "counter/frmGdsNew.h"
#include "counter/frmGdsRepeate.h"
#include "counter/frmSdiMain_Entry.h"
#include "counter/frmSdiMain_Grid.h"
#include "counter/frmSeekPanel.h"
#include "counter/untCodeEntry.h"
#include "counter/untCustomerSel.h"
#include "counter/untDisplayCst.h"
#include "counter/untEntryFKeys.h"
#include "counter/untEntryKeys.h"
#include "counter/untPayRun.h"
#include "counter/untPriceLevels.h"
#include "counter/untScanner.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "foundation/frmWindows.h"
#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untLogOn.h"
#include "foundation/untRegistry.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDataRecSend.h"
#include "platform/CaughtError.h"
#include "platform/ProcessLauncher.h"
#include "platform/SettingsFile.h"
#include "platform/ui/Colors.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FitLabel.h"
#include "platform/ui/FocusSink.h"
#include "platform/ui/Guards.h"
#include "platform/ui/HeldCodes.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Monitors.h"
#include "platform/ui/SoundPlayer.h"
#include "platform/ui/WindowKeys.h"
#include "printing/untPrinter.h"
#include "records/untCdeType_Company.h"
#include "records/untCdeType_Customer.h"
#include "records/untCdeType_Goods.h"
#include "records/untCdeType_Partner.h"
#include "sale/untPanme.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"
#include "sale/untSaleTotals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

using platform::ui::guard;
using platform::ui::guarded;
namespace vk = platform::ui::vk;

namespace {

// The enter handlers colour a field with FieldOpen and the exit handlers put FieldIdle back, so
// the colour follows openField_ and not the bare Qt focus.
const QColor FieldOpen(0xFF, 0xFF, 0xC0);
const QColor FieldIdle(0xC0, 0xC0, 0xC0);

// The grid: its focus means "back to the entry line".
class SaleGridView : public QTableView {
public:
    using QTableView::QTableView;
    // Run when the grid takes the focus; the constructor points it at vaSpread1Enter. It may be
    // empty, in which case the grid simply keeps the focus.
    std::function<void()> entered;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QTableView::focusInEvent(event);
        // Focus that only comes back with the window's activation or after a popup closes is not a
        // wish to return to the entry line. Running entered for it would close the open field and
        // throw away what was typed there.
        if (entered && event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
            guarded(window(), entered);
    }
};

// One on-screen key: name becomes the object name, caption the button's text, and vk the key code
// that runKeyButton hands to RunEntryLineKey, so a click and the key itself take the same route.
struct KeyButton {
    const char16_t* name;
    const char16_t* caption;
    int vk;
};
// The position in this table is the button's index everywhere: in KibKeyBtns, in the two rows of
// nine and in the captions sent to the customer display. The function keys count on from vk::F1,
// so F10 is vk::F1 + 9.
const KeyButton KeyButtons[18] = {
    {u"KibF01Btn", u"F1 상품", vk::F1},       {u"KibF02Btn", u"F2 고객", vk::F1 + 1},
    {u"KibF03Btn", u"F3 거래", vk::F1 + 2},   {u"KibF04Btn", u"F4 배달", vk::F1 + 3},
    {u"KibF05Btn", u"F5 점수", vk::F1 + 4},   {u"KibF06Btn", u"F6 단가", vk::F1 + 5},
    {u"KibF07Btn", u"F7 현금", vk::F1 + 6},   {u"KibF08Btn", u"F8 돈통", vk::F1 + 7},
    {u"KibF09Btn", u"F9 현삭", vk::F1 + 8},   {u"KibF10Btn", u"F10 위삭", vk::F1 + 9},
    {u"KibF11Btn", u"F11 수표", vk::F1 + 10}, {u"KibF12Btn", u"F12 반품", vk::F1 + 11},
    {u"KibPgUpBtn", u"Pu 영수", vk::Prior},   {u"KibPgDnBtn", u"Pd 대기", vk::Next},
    {u"KibInsBtn", u"In 외상", vk::Insert},   {u"KibDelBtn", u"Del 입금", vk::Delete},
    {u"KibHomeBtn", u"Ho 화면", vk::Home},    {u"KibEndBtn", u"Ed 전표", vk::End},
};

// A label of the screen; a fitting one (the figures of the sale) paints a long text smaller
// instead of widening the right column, which would take the width from the grid.
QLabel* makeLabel(QWidget* parent, const QString& name, int pointSize, bool bold = false, bool fitting = false)
{
    QLabel* l = fitting ? new platform::ui::FitLabel(parent) : new QLabel(parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setPointSize(pointSize);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

// Texts typed into a prompt over the screen (a keyboard-wedge scanner's codes), waiting for the
// prompt to be answered; each is then typed into the entry line as it was typed, Enter and all.
struct HeldEntry {
    // The characters without their closing Enter; entered tells whether one followed, and only
    // then is Return pressed after them.
    QString text;
    bool entered = false;
};
// Filled at the back by the callback given to setCodeWindow and emptied from the front by
// enterHeldEntries, so texts are typed in the order they came. It lives at file level, which is
// why the constructor clears it for a new screen.
std::deque<HeldEntry> heldEntries;
// True while held texts are being typed. A typed Enter can open a prompt that runs its own event
// loop, and a timer firing in there would otherwise start a second round in the middle of the
// first and mix the order.
bool enteringHeld = false;
// While texts wait, the keys the display sends to the screen wait behind them.
std::optional<platform::ui::KeysWaitFor> keysWaitForHeld;

// Qt numbers its letter keys by their capitals, so a small letter is moved to that range: 'c'
// gives Key_A + 2, which is Key_C. The case is not lost, since the caller adds Shift for capitals.
// Characters from 0x7f up, other than digits, give Key_unknown.
int keyOfHeldChar(QChar c)
{
    if (c.isDigit())
        return Qt::Key_0 + c.digitValue();
    if (c.unicode() >= u'a' && c.unicode() <= u'z')
        return Qt::Key_A + (c.unicode() - u'a');
    return c.unicode() < 0x7f ? int{c.unicode()} : int{Qt::Key_unknown};  // the ASCII marks and capitals
}

// Types the held texts into the entry line, in order, once no other window is over the screen
// (tried again shortly while one is). A text whose Enter opens another prompt waits there; what
// is typed into that prompt comes after the texts held before it.
void enterHeldEntries(TSdiMainFrm& screen)
{
    // Each held text schedules its own call, but the first one to get through types them all; the
    // later ones find the queue empty and end here.
    if (enteringHeld || heldEntries.empty())
        return;
    if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr ||
        giScreenBusy != 0) {
        // The queue stays untouched until the retry. The screen is the timer's context object, so
        // a pending retry is dropped when the screen is destroyed.
        QTimer::singleShot(50, &screen, [s = &screen] { guarded(s, [s] { enterHeldEntries(*s); }); });
        return;
    }
    enteringHeld = true;
    // A guard object rather than a plain assignment at the end, so the flag also falls when a key
    // handler throws; left standing, it would block every later held text.
    const auto done = qScopeGuard([] { enteringHeld = false; });
    while (!heldEntries.empty()) {
        // Copied and taken off the queue before any key is pressed, because the handlers run by
        // those keys may add entries, and a text that fails half way must not be typed again.
        const HeldEntry held = heldEntries.front();
        heldEntries.pop_front();
        // A quantity, price or amount field may have the focus; FocusGrid closes it and opens the
        // entry line empty. When the entry line already has the focus it is left alone, so text in
        // it stays in front of the held one.
        if (QApplication::focusWidget() != screen.KibBarcodeTxt)
            screen.FocusGrid();
        for (const QChar c : held.text)
            platform::ui::pressKey(QKeyCombination(c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier,
                                                   static_cast<Qt::Key>(keyOfHeldChar(c))),
                                   screen.KibBarcodeTxt);
        if (held.entered)
            platform::ui::pressKey(Qt::Key_Return, screen.KibBarcodeTxt);
    }
    // Reached only with the queue empty. The early returns above keep the object alive, so the
    // display's keys go on waiting as long as texts do.
    keysWaitForHeld.reset();
}

// The captions of the 18 key buttons, for the customer display.
std::array<QString, 18> keyCaptions(const TSdiMainFrm& s)
{
    std::array<QString, 18> captions;
    for (std::size_t i = 0; i < captions.size(); ++i)
        captions[i] = s.KibKeyBtns[i]->text();
    return captions;
}

// The texts the timer copies for the customer display, in the mirror's order.
TDspLabelTexts mirroredTexts(const TSdiMainFrm& s)
{
    // Labels and line edits have no common text() in QWidget, hence the two casts. Any other
    // widget, or a null pointer, yields an empty string.
    const auto text = [](const QWidget* w) {
        if (const auto* l = qobject_cast<const QLabel*>(w))
            return l->text();
        const auto* e = qobject_cast<const QLineEdit*>(w);
        return e != nullptr ? e->text() : QString();
    };
    // The place in this array is the only link between a control and its slot in the mirror, so an
    // entry may not be moved or inserted on this side alone. Too many entries do not compile, but
    // a missing one leaves a null pointer at the end and a blank text.
    const std::array<const QWidget*, DspLabelCount> controls = {
        s.KibTotHabLbl,     s.KibTotSuLbl,       s.KibRecvLbl,      s.KibSendLbl,       s.KibCstNoTxt,
        s.KibCstNameTxt,    s.KibCstCompTxt,     s.CstInfoNoLbl,    s.CstInfoCompLbl,   s.CstInfoNameLbl,
        s.CstInfoDegreeLbl, s.CstInfoBarcodeLbl, s.CstInfoTele1Lbl, s.CstInfoTele2Lbl,  s.CstInfoJusoLbl,
        s.CstInfoBigoLbl,   s.CstInfoPanmeLbl,   s.CstInfoJumsuLbl, s.CstInfoLpDateLbl, s.KibTrsNoTxt,
        s.KibTrsNameTxt,    s.TrsInfoNoLbl,      s.TrsInfoNameLbl,  s.TrsInfoPsnLbl,    s.TrsInfoSaupNoLbl,
        s.TrsInfoTele1Lbl,  s.TrsInfoTele2Lbl,   s.TrsInfoJusoLbl,  s.TrsInfoBigoLbl,   s.TrsInfoYMisuLbl,
        s.TrsInfoNMisuLbl,  s.GdsInfoNameLbl};
    TDspLabelTexts texts;
    for (std::size_t i = 0; i < DspLabelCount; ++i)
        texts[i] = text(controls[i]);
    return texts;
}

}  // namespace

TSdiMainFrm::TSdiMainFrm(QWidget* parent)
    : TSdiMainStub(parent)
    , vaSpread1(new SaleGridView)
    , KibBarcodeTxt(new SaleFieldEdit)
    , KibSuTxt(new SaleFieldEdit)
    , KibDangaTxt(new SaleFieldEdit)
    , KibHabTxt(new SaleFieldEdit)
    , SetFocusBtn(nullptr)
    , KibTotHabLbl(nullptr)
    , toolStripStatusLabel(nullptr)
    , toolStripStatusLabel1(nullptr)
    , toolStripStatusLabel2(nullptr)
    , KibTotSuLbl(nullptr)
    , KibRecvLbl(nullptr)
    , KibSendLbl(nullptr)
    , GdsInfoNameLbl(nullptr)
    , GdsInfoJegoLbl(nullptr)
    , KibOnOffLbl(nullptr)
    , KibPosNoTxt(nullptr)
    , KibDateTxt(nullptr)
    , KibYoilTxt(nullptr)
    , KibTimeTxt(nullptr)
    , KibClockLbl(nullptr)
    , KibLogIdTxt(nullptr)
    , KibLogNameTxt(nullptr)
    , KibCstNoTxt(nullptr)
    , KibCstNameTxt(nullptr)
    , CstInfoDegreeLbl(nullptr)
    , KibTrsNoTxt(nullptr)
    , KibTrsNameTxt(nullptr)
    , TrsInfoBigoLbl(nullptr)
    , KibPrintOnBtn(nullptr)
    , KibDrawOnBtn(nullptr)
    , KibCoinOnBtn(nullptr)
    , KibSignOnBtn(nullptr)
    , mnuExitMenuItem(nullptr)
    , mnuKeyHelpItem(nullptr)
    , mnuAboutItem(nullptr)
    , Timer1(new QTimer(this))
    , Timer2(new QTimer(this))
    , GdsNew(new TGdsNewFrm(this))
    , GdsRepeate(new TGdsRepeateFrm(this))
    , model_(new SaleGridModel(this))
{
    setObjectName(QStringLiteral("SdiMainFrm"));
    // Set at the top of the constructor, so code called from the rest of it can already reach the
    // screen and its two dialogs through the global pointers. The destructor takes them back.
    SdiMainFrm = this;
    GdsNewFrm = GdsNew;
    GdsRepeateFrm = GdsRepeate;
    auto* central = new QWidget(this);
    setCentralWidget(central);
    SetFocusBtn = new platform::ui::FocusSink(central);
    // While the focus is parked here each key is set to 0, which marks it as used, so typing
    // during a change of windows neither reaches a field nor starts a command.
    platform::ui::onKeyDown(SetFocusBtn, [](int& Key, Qt::KeyboardModifiers) { Key = 0; });

    // The grid: locked, the current row kept highlighted also while the entry line works.
    vaSpread1->setParent(central);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    // Font, colours and row height before the model: the headers size their sections for the
    // model's rows once, with the grid's own font (a font set afterwards sized them all again).
    QPalette gridPalette = vaSpread1->palette();
    // Black for both groups, so the highlighted row reads the same whether or not the window is
    // the active one.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        gridPalette.setColor(g, QPalette::HighlightedText, Qt::black);
    vaSpread1->setPalette(gridPalette);
    QFont gridFont = vaSpread1->font();
    gridFont.setPointSize(12);
    vaSpread1->setFont(gridFont);
    vaSpread1->verticalHeader()->setDefaultSectionSize(26);
    vaSpread1->verticalHeader()->setFixedWidth(36);
    vaSpread1->setModel(model_);
    vaSpread1->setItemDelegate(new SaleGridDelegate(vaSpread1));
    // Cells are never edited in place. The entry line and the three fields do the typing, and the
    // model shows their text in the cell through setTypedText.
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    vaSpread1->setTabKeyNavigation(false);
    FitSaleGridColumns(*vaSpread1);
    // The cast is sound because the initializer list created vaSpread1 as a SaleGridView; the
    // member is declared with a more general type that has no entered.
    static_cast<SaleGridView*>(vaSpread1)->entered = [this] { vaSpread1Enter(); };

    // The entry line and the three line fields.
    struct FieldSetup {
        SaleFieldEdit* edit;
        const char16_t* name;
        int maxLength;
    };
    // The order gives the field numbers used throughout the class: 1 entry line, 2 quantity, 3
    // unit price, 4 amount. field(), openField_, giFieldFocus and the n + 2 rule for the grid's
    // column rely on it.
    const FieldSetup fields[] = {{KibBarcodeTxt, u"KibBarcodeTxt", 32},
                                 {KibSuTxt, u"KibSuTxt", QtyFieldMaxLength},
                                 {KibDangaTxt, u"KibDangaTxt", MoneyFieldMaxLength},
                                 {KibHabTxt, u"KibHabTxt", MoneyFieldMaxLength}};
    QFont entryFont = KibBarcodeTxt->font();
    entryFont.setPointSize(16);
    entryFont.setBold(true);
    for (int n = 1; n <= 4; ++n) {
        SaleFieldEdit* e = fields[n - 1].edit;
        e->setParent(central);
        e->setObjectName(QString::fromUtf16(fields[n - 1].name));
        e->setMaxLength(fields[n - 1].maxLength);
        e->setFont(entryFont);
        e->setAlignment(n == 1 ? Qt::AlignLeft : Qt::AlignRight);
        platform::ui::setFieldColor(e, FieldIdle);
        e->entered = [this, n] { enterField(n); };
        e->left = [this, n] { leaveField(n); };
        if (n == 1) {
            e->keyDown = [this](int& Key) { KibBarcodeTxtKeyDown(Key); };
            e->keyPress = [this](QChar c) { KibBarcodeTxtKeyPress(c); };
            connect(e, &QLineEdit::textChanged, this, guard(this, &TSdiMainFrm::KibBarcodeTxtChange));
        } else {
            e->keyDown = [this, n](int& Key) { FieldKeyDown(n, Key); };
            e->keyPress = [this, n](QChar c) { FieldKeyPress(n, c); };
            connect(e, &QLineEdit::textChanged, this, guard(this, [this, n] { FieldChange(n); }));
        }
    }

    // Totals and the goods box.
    KibTotHabLbl = makeLabel(central, QStringLiteral("KibTotHabLbl"), 30, true, true);
    KibTotSuLbl = makeLabel(central, QStringLiteral("KibTotSuLbl"), 18, true, true);
    KibRecvLbl = makeLabel(central, QStringLiteral("KibRecvLbl"), 18, true, true);
    KibSendLbl = makeLabel(central, QStringLiteral("KibSendLbl"), 18, true, true);
    GdsInfoNameLbl = makeLabel(central, QStringLiteral("GdsInfoNameLbl"), 13, true);
    GdsInfoJegoLbl = makeLabel(central, QStringLiteral("GdsInfoJegoLbl"), 12);
    for (QLabel* l : {KibTotHabLbl, KibTotSuLbl, KibRecvLbl, KibSendLbl})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    KibTotHabLbl->setStyleSheet(QStringLiteral("color:#0000C0;background:#FFFFFF;border:1px solid #808080;"));

    auto* entryRow = new QHBoxLayout;
    const auto caption = [central](const char16_t* text, const char16_t* name = nullptr) {
        auto* l = new QLabel(QString::fromUtf16(text), central);
        if (name != nullptr)
            l->setObjectName(QString::fromUtf16(name));
        QFont f = l->font();
        f.setPointSize(12);
        l->setFont(f);
        return l;
    };
    entryRow->addWidget(caption(u"입력"));
    entryRow->addWidget(KibBarcodeTxt, 4);
    entryRow->addWidget(caption(u"수량"));
    entryRow->addWidget(KibSuTxt, 1);
    entryRow->addWidget(caption(u"단가"));
    entryRow->addWidget(KibDangaTxt, 2);
    entryRow->addWidget(caption(u"금액"));
    entryRow->addWidget(KibHabTxt, 2);

    auto* totals = new QGridLayout;
    KibTotHabTitLbl = caption(u"합계", u"KibTotHabTitLbl");
    KibTotHabTitLbl->installEventFilter(this);
    totals->addWidget(KibTotHabTitLbl, 0, 0);
    totals->addWidget(KibTotHabLbl, 0, 1, 1, 3);
    totals->addWidget(caption(u"수량", u"KibTotSuTitLbl"), 1, 0);
    totals->addWidget(KibTotSuLbl, 1, 1);
    totals->addWidget(caption(u"받은돈", u"KibRecvTitLbl"), 2, 0);
    totals->addWidget(KibRecvLbl, 2, 1);
    totals->addWidget(caption(u"거스름", u"KibSendTitLbl"), 3, 0);
    totals->addWidget(KibSendLbl, 3, 1);
    totals->addWidget(GdsInfoNameLbl, 4, 0, 1, 4);
    totals->addWidget(caption(u"재고", u"GdsInfoJegoTitLbl"), 5, 0);
    totals->addWidget(GdsInfoJegoLbl, 5, 1, 1, 3);
    totals->setColumnStretch(1, 1);

    auto* keys = new QGridLayout;
    for (int i = 0; i < 18; ++i) {
        auto* b = new QPushButton(QString::fromUtf16(KeyButtons[i].caption), central);
        b->setObjectName(QString::fromUtf16(KeyButtons[i].name));
        b->setFocusPolicy(Qt::NoFocus);  // the keyboard stays on the entry line
        b->setMinimumHeight(40);
        // Two rows of nine: index 8 (F9) lands in row 0, column 8, and index 9 (F10) in row 1,
        // column 0.
        keys->addWidget(b, i / 9, i % 9);
        KibKeyBtns[static_cast<std::size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, guard(this, [this, i] { runKeyButton(i); }));
    }

    // The status line: on/offline, POS number, cashier, date, weekday, time, clock.
    KibOnOffLbl = makeLabel(central, QStringLiteral("KibOnOffLbl"), 12, true);
    KibPosNoTxt = makeLabel(central, QStringLiteral("KibPosNoTxt"), 12, true);
    KibLogIdTxt = makeLabel(central, QStringLiteral("KibLogIdTxt"), 12);
    KibLogNameTxt = makeLabel(central, QStringLiteral("KibLogNameTxt"), 12);
    KibDateTxt = makeLabel(central, QStringLiteral("KibDateTxt"), 12, true);
    KibYoilTxt = makeLabel(central, QStringLiteral("KibYoilTxt"), 12, true);
    KibTimeTxt = makeLabel(central, QStringLiteral("KibTimeTxt"), 12, true);
    KibClockLbl = makeLabel(central, QStringLiteral("KibClockLbl"), 12);
    KibOnOffLbl->setAutoFillBackground(true);
    auto* status = new QHBoxLayout;
    status->addWidget(KibOnOffLbl);
    LogOnLbl = caption(u"로그인", u"LogOnLbl");
    LogOnLbl->installEventFilter(this);
    status->addWidget(LogOnLbl);
    status->addWidget(KibLogIdTxt);
    status->addWidget(KibLogNameTxt);
    status->addWidget(caption(u"계산대", u"KibPosNoLbl"));
    status->addWidget(KibPosNoTxt);
    WdpDateLbl = makeLabel(central, QStringLiteral("WdpDateLbl"), 12);
    WdpChtNoLbl = makeLabel(central, QStringLiteral("WdpChtNoLbl"), 12, true);
    KibSaleDateLbl = caption(u"행사", u"KibSaleDateLbl");
    status->addStretch(1);
    status->addWidget(caption(u"대기전표", u"WdpDateTitLbl"));
    status->addWidget(WdpDateLbl);
    status->addWidget(WdpChtNoLbl);
    status->addWidget(KibSaleDateLbl);
    status->addWidget(caption(u"작업일자", u"KibDateLbl"));
    status->addWidget(KibDateTxt);
    status->addWidget(KibYoilTxt);
    status->addWidget(KibTimeTxt);
    status->addWidget(KibClockLbl);

    // The device toggles: bold while the device is on.
    auto* toggles = new QGridLayout;
    const struct {
        QPushButton** button;
        const char16_t* name;
        const char16_t* caption;
        DeviceToggle device;
    } toggleSetup[] = {{&KibPrintOnBtn, u"KibPrintOnBtn", u"영수증", DeviceToggle::Print},
                       {&KibDrawOnBtn, u"KibDrawOnBtn", u"돈통", DeviceToggle::Draw},
                       {&KibCoinOnBtn, u"KibCoinOnBtn", u"동전", DeviceToggle::Coin},
                       {&KibSignOnBtn, u"KibSignOnBtn", u"사인패드", DeviceToggle::Sign}};
    // Counts on through both tables below, so the registration buttons continue the two-column
    // grid after the toggles. The four toggles take 0 to 3, and CstEdtBtn, with t = 5, lands in
    // row 2, column 1.
    int t = 0;
    for (const auto& ts : toggleSetup) {
        auto* b = new QPushButton(QString::fromUtf16(ts.caption), central);
        b->setObjectName(QString::fromUtf16(ts.name));
        b->setFocusPolicy(Qt::NoFocus);
        *ts.button = b;
        toggles->addWidget(b, t / 2, t % 2);
        ++t;
        // Copied into a local so that the click handler holds the value itself; toggleSetup is
        // gone once the constructor returns.
        const DeviceToggle device = ts.device;
        connect(b, &QPushButton::clicked, this, guard(this, [this, device] {
                    FlipDeviceToggle(device);
                    ShowDeviceToggles();
                    FocusGrid();
                }));
    }
    // Registration and edit of customers and goods, under the toggles.
    const struct {
        QPushButton** button;
        const char16_t* name;
        const char16_t* caption;
        void (TSdiMainFrm::*click)();
    } registerSetup[] = {{&CstInsBtn, u"CstInsBtn", u"CI", &TSdiMainFrm::CstInsBtnClick},
                         {&CstEdtBtn, u"CstEdtBtn", u"CE", &TSdiMainFrm::CstEdtBtnClick},
                         {&GdsInsBtn, u"GdsInsBtn", u"GI", &TSdiMainFrm::GdsInsBtnClick},
                         {&GdsEdtBtn, u"GdsEdtBtn", u"GE", &TSdiMainFrm::GdsEdtBtnClick}};
    for (const auto& rs : registerSetup) {
        auto* b = new QPushButton(QString::fromUtf16(rs.caption), central);
        b->setObjectName(QString::fromUtf16(rs.name));
        b->setFocusPolicy(Qt::NoFocus);
        *rs.button = b;
        toggles->addWidget(b, t / 2, t % 2);
        ++t;
        connect(b, &QPushButton::clicked, this, guard(this, rs.click));
    }

    auto* right = new QVBoxLayout;
    buildPeopleArea(central, right);
    right->addLayout(totals);
    right->addLayout(toggles);
    right->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(vaSpread1, 3);
    middle->addLayout(right, 1);
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(status);
    layout->addLayout(middle, 1);
    layout->addLayout(entryRow);
    layout->addLayout(keys);

    buildMenu();

    // The status bar under everything: the program's status text and the two start texts.
    toolStripStatusLabel = makeLabel(this, QStringLiteral("toolStripStatusLabel"), 9);
    toolStripStatusLabel1 = makeLabel(this, QStringLiteral("toolStripStatusLabel1"), 9);
    toolStripStatusLabel2 = makeLabel(this, QStringLiteral("toolStripStatusLabel2"), 9);
    statusBar()->addWidget(toolStripStatusLabel, 1);
    statusBar()->addPermanentWidget(toolStripStatusLabel1);
    statusBar()->addPermanentWidget(toolStripStatusLabel2);
    statusBar()->setSizeGripEnabled(false);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The intervals are only set here. RunStartSteps starts the timers, after the settings are
    // read and the scanner port has been tried, so no tick sees a half-prepared screen.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, guard(this, &TSdiMainFrm::Timer1Timer));
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(10);
    connect(Timer2, &QTimer::timeout, this, guard(this, &TSdiMainFrm::Timer2Timer));
    // A scanner code replaces whatever stands in the entry line and is then entered as if Enter
    // had followed, so it shares the queueing and clearing of enterCode.
    gScannerHooks.toEntryLine = [this](const QString& code) {
        KibBarcodeTxt->setText(code);
        enterCode(code);
    };
    heldEntries.clear();
    keysWaitForHeld.reset();
    // keysWaitForHeld is created with the first waiting text and kept for the following ones. The
    // typing is put off by a zero timer, so the prompt that caught the text can first finish
    // handling its own event.
    platform::ui::setCodeWindow(this, [this](const QString& text, bool entered) {
        heldEntries.push_back({text, entered});
        if (!keysWaitForHeld)
            keysWaitForHeld.emplace(*this);
        QTimer::singleShot(0, this, [this] { guarded(this, [this] { enterHeldEntries(*this); }); });
    });
    installHooks();

    // The search panel over the grid: the grid taking the focus closes it.
    SeekPanel = new TSeekPanel(central);
    gSaleHooks.gridEntered = [this] { SeekPanel->HideSeekPanel(); };
    installPeopleHooks();
    FormCreate();
}

TSdiMainFrm::~TSdiMainFrm()
{
    // The object was built on this screen but sits at file level, so it has to go before the
    // screen does.
    keysWaitForHeld.reset();
    // Each global pointer is cleared only while it still points to this screen's object; one
    // already taken over by a newer screen stays as it is.
    if (SdiMainFrm == this)
        SdiMainFrm = nullptr;
    if (GdsNewFrm == GdsNew)
        GdsNewFrm = nullptr;
    if (GdsRepeateFrm == GdsRepeate)
        GdsRepeateFrm = nullptr;
}

void TSdiMainFrm::installHooks()
{
    gSaleHooks.playWaveSound = [](int n) { PlayWaveSound(n); };
    gSaleHooks.playSoundFile = [](const QString& path) {
        // A relative path is looked up from the program's folder and not from the working
        // directory; an absolute path is used as given. A sound that cannot be played is only
        // logged, so it never holds up a sale.
        const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(path);
        if (!platform::playSound(file))
            qInfo("sound not played: %s", qUtf8Printable(file));
    };
    // Translates the sale logic's wish into a field number. Grid ends at the entry line as well,
    // since FocusGrid opens field 1. A wish for one of the other three also ends there when the
    // current line has no goods.
    gSaleHooks.focus = [this](SaleFocus f) {
        switch (f) {
        case SaleFocus::Grid:
            FocusGrid();
            return;
        case SaleFocus::Quantity:
            focusField(2);
            return;
        case SaleFocus::UnitPrice:
            focusField(3);
            return;
        case SaleFocus::Amount:
            focusField(4);
            return;
        }
    };
    InstallEntryFKeys();
    gEntryKeyActions.CashDeposit = [this] { runLauncher(Deposit, gSdiLaunchers.showDeposit); };
    // With an empty entry line the sale first moves to the free line. With text in it the line
    // stays, and FocusGrid just discards what was typed.
    gEntryKeyActions.LeaveEntryLine = [this] {
        if (KibBarcodeTxt->text().isEmpty())
            GoToFreeLine();
        FocusGrid();
    };
    // Text in the entry line means a code is being typed, so the key does nothing then; the same
    // test guards the payment started by the space key below.
    gEntryKeyActions.EditLinePrice = [this] {
        if (KibBarcodeTxt->text().isEmpty())
            EditLinePrice();
    };
    gEntryKeyActions.EditLineAmount = [this] { EditLineAmount(KibDangaTxt->text()); };
    gEntryKeyActions.SpaceOnEntryLine = [this] {
        if (KibBarcodeTxt->text().isEmpty())
            StartPayment();
    };
    gSaleHooks.startPayment = [] { StartPayment(); };
    gSdiScreenHooks.markEditCell = [this](int on) { MarkEditCell(on); };
    // Sets all four figures at once, including money received and change, which
    // ShowSaleTotalsLabels blanks whenever it shows new totals.
    gSdiScreenHooks.showTotals = [this](const QString& hab, const QString& su, const QString& recv,
                                        const QString& send) {
        KibTotHabLbl->setText(hab);
        KibTotSuLbl->setText(su);
        KibRecvLbl->setText(recv);
        KibSendLbl->setText(send);
    };
    gSdiScreenHooks.showRestoredHeld = [this](const QString& date, const QString& number) {
        WdpDateLbl->setText(date);
        WdpChtNoLbl->setText(number);
    };
    gSdiScreenHooks.hourglass = [] { return std::make_shared<platform::ui::BusyCursor>(); };
    gSdiScreenHooks.parkFocus = [this] { parkFocus(); };
    gSdiScreenHooks.openPriceField = [this] { focusField(3); };
    gSdiScreenHooks.openAmountField = [this] { focusField(4); };
    // What changed (the grid's rows, the totals, the goods name) is painted now, in one pass.
    gSdiScreenHooks.paintNow = [this] { QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest); };
    gSdiScreenHooks.windowOpen = [] {
        return QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr;
    };
    // The typed code is masked. A cancelled box returns a null string, which callers testing
    // isEmpty() cannot tell from an empty answer.
    gSdiLaunchers.askCode = [this](const QString& title, const QString& prompt) {
        QInputDialog box(this);
        box.setObjectName(QStringLiteral("PanmeLimitBox"));
        box.setWindowTitle(title);
        box.setLabelText(prompt);
        box.setTextEchoMode(QLineEdit::Password);
        const bool accepted = platform::ui::showModal(box) == QDialog::Accepted;
        activateWindow();
        return accepted ? box.textValue() : QString();
    };
    gSaleHooks.showBarcodeError = [this](const QString& title, const QString& code, int count,
                                         const LookupFilter& filter) {
        // The message is modal, so the goods list opens only after it is closed. It opens just for
        // a count above 1, narrowed by the filter; a count of 0 or 1 ends with the message.
        ShowBarcodeError(title, code, count);
        if (count > 1)
            callHook(gSdiLaunchers.showGdsHelp, filter);
    };
    gSaleHooks.askMergeRepeat = [this](const QString& code, int line, const QString& name, const QString& kyg,
                                       Currency price) { return ShowGdsRepeateFrm(code, line, name, kyg, price); };
    gSaleHooks.showError = [this](const QString& text) {
        platform::ui::messageBox(text, {}, platform::ui::MessageKind::Error, this);
    };
    gSaleHooks.closePrompts = [] { platform::ui::closeMessageBoxes(); };
    gSaleHooks.selectCustomer = [](Currency key) { SelectCustomer(key, Currency()); };
    gSaleHooks.lineShown = [this](int line) { model_->lineChanged(line); };
    gSaleHooks.totalsShown = [this] { ShowSaleTotalsLabels(); };
    gSaleHooks.showGoodsInfo = [this](const QString& text) { GdsInfoNameLbl->setText(StrPrintable(text)); };
    gSaleHooks.showGoodsStock = [this](const QString& text) { GdsInfoJegoLbl->setText(text); };
}

// ---------------------------------------------------------------- start-up

void TSdiMainFrm::ShowAfterLogOn()
{
    setWindowTitle(QStringLiteral("Korvane 판매관리") + SdiCaptionSuffix(giSetVan));
    // show() runs showEvent, and through it FormShow, before it returns, so the screen is already
    // reset when it is raised. FormActivate follows later, from the event loop.
    show();
    raise();
    activateWindow();
}

void TSdiMainFrm::showEvent(QShowEvent* event)
{
    TSdiMainStub::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimized window is
    // restored. FormShow clears the sale rows and totals, so running it then would wipe a sale in
    // progress.
    if (event->spontaneous())
        return;
    guarded(this, [this] { FormShow(); });
    // The first activation runs once the window is on the screen.
    QTimer::singleShot(0, this, guard(this, &TSdiMainFrm::FormActivate));
}

// Brings the screen to its empty state before the start steps. The toggles are loaded before they
// are drawn, and the rows are emptied before the model is refreshed, so nothing shows old values.
// It may only run when no sale is open.
void TSdiMainFrm::FormShow()
{
    setWindowTitle(QStringLiteral("Korvane 판매관리") + SdiCaptionSuffix(giSetVan));
    KibPosNoTxt->setText(QString::number(giSetPosNo));
    KibDateTxt->setText(QStringLiteral("0000-00-00"));
    KibClockLbl->setText(QStringLiteral("00:00:00"));
    LoadDeviceToggles();
    KibPrintOnBtn->setEnabled(DeviceInstalled(DeviceToggle::Print));
    KibDrawOnBtn->setEnabled(DeviceInstalled(DeviceToggle::Draw));
    KibCoinOnBtn->setEnabled(DeviceInstalled(DeviceToggle::Coin));
    KibSignOnBtn->setEnabled(DeviceInstalled(DeviceToggle::Sign));
    LoadCounterOptions();
    ShowDeviceToggles();
    ShowPartnerPriceLabels();
    giSeekMode = 0;
    // The printer's line end and wide-text codes, before anything is printed.
    PrnCodesInit();
    gsPanHelpPrtDate.clear();
    // The voice companion's mailbox starts empty: its four values in one write of the settings
    // file (each write replaces the file and waits for the disk).
    std::vector<platform::SettingEntry> mailbox;
    for (const char* name : {"giSetWavStart", "giSetWavCard", "giSetWavAmt", "giSetWavEnd"})
        mailbox.emplace_back(QString::fromLatin1(name), QStringLiteral("0"));
    platform::SaveSettingValues(KibPanme, KibPosSet, mailbox);
    gcTotHab = Currency();
    gcTotSu = Currency();
    GdsLineClear(0);
    DspLinesClear();
    for (TSaleRow& r : gSaleRows)
        r = TSaleRow{};
    model_->refreshAll();
    ShowSaleTotalsLabels();
    // The call above writes the zero totals as text; clearing the two labels leaves them blank
    // until the first sale changes them.
    KibTotHabLbl->clear();
    KibTotSuLbl->clear();
    // The customer display's title, status line, start texts and key captions; the status bar
    // shows the same texts.
    DspMirrorShow(keyCaptions(*this));
    toolStripStatusLabel->setText(gsDspMirror.status);
    toolStripStatusLabel1->setText(gsDspMirror.startDate);
    toolStripStatusLabel2->setText(gsDspMirror.startTime);
}

void TSdiMainFrm::FormActivate()
{
    // giSdiStartStep is 0 before the start, 1 from here on and 2 after the first full timer tick,
    // so the start steps run once even if the window is shown again.
    if (giSdiStartStep != 0)
        return;
    giSdiStartStep = 1;
    bool resumed = false;
    // If the steps throw, resumed stays false and the entry line still gets the focus. After a
    // resumed sale the focus is left where the resuming put it.
    guarded(this, [this, &resumed] { resumed = RunStartSteps(); });
    if (resumed)
        return;
    // The entry line takes the keys: what was typed since the logon's last key (a code scanned
    // while the start ran, handed over by the window that held it) stays there, whole.
    if (QApplication::focusWidget() != KibBarcodeTxt)
        FocusGrid();
    platform::ui::processPendingMessages();
}

void TSdiMainFrm::tellStartFailure(const QString& failure)
{
    if (failure.isEmpty() || startFailureTold_)
        return;
    // Raised before the box opens, because the box keeps handling events and a second failure
    // reported meanwhile must not put another box on top. An empty text means the step went well
    // and does not use up the one message.
    startFailureTold_ = true;
    platform::ui::messageBox(failure, {}, platform::ui::MessageKind::Error, this);
}

bool TSdiMainFrm::RunStartSteps()
{
    // A step that fails (a read the main database did not answer, the counter's database held
    // locked by another program, ...) is logged and ends that step only: the first failure is
    // told, and the start goes on, so that the timer, the work date, the scanner and the start
    // log always run and the counter sells (offline once the timer's probe finds the main
    // database gone). A read that failed is read again at the timer's ticks.
    startFailureTold_ = false;
    // The local registry values come first; the online label, the data exchange and the shop
    // record follow. Each step returns its failure as text, so one that fails cannot skip the
    // next.
    tellStartFailure(RunStartRead(StartRead::Registry));
    ShowOnOffState();
    // If an exchange is already running, the start does not begin a second one. The guard holds
    // the flag for this block and releases it on leaving, also after a failure.
    if (giDataRecvBusy != 1) {
        platform::ui::ReentryGuard busy(giDataRecvBusy);
        giCodeRecvOnly = 0;
        tellStartFailure(RunStartStep("the data exchange at the start", [] { callHook(gSdiStartHooks.dataExchange); }));
    }
    tellStartFailure(RunStartRead(StartRead::ShopRecord));
    KibLogIdTxt->setText(gsLogID);
    KibLogNameTxt->setText(StrPrintable(gsPcdName));
    ClearWorkDate();
    ClearGdsCode();
    ClearGdsAbcd();
    ClearBsnCode();
    ClearBssNo();
    ClearTrsPris();
    ClearCstCode();
    ClearTrsCode();
    tellStartFailure(RunStartRead(StartRead::Settings));
    giCurLine = 1;
    giEntryField = 1;
    giFieldFocus.fill(0);
    tellStartFailure(RunStartStep("opening the scanner at the start", [] { OpenScannerPort(); }));
    // These two calls fill the giToday and giNow values that StartWorkDate takes, so they have to
    // come first.
    GetToday();
    GetNowTime();
    StartWorkDate(giTodayYear, giTodayMon, giTodayDay, giNowHour, giNowMin, giNowSec);
    Timer1->start();
    // Without an open port there is nothing to poll, and the 10 ms timer stays off.
    if (giScanPortOpen == 1)
        Timer2->start();
    ResetDspFlags();
    if (giSetDisp == 5 && platform::monitorCount() > 1)
        tellStartFailure(
            RunStartStep("showing the customer display", [] { callHook(gSdiStartHooks.showCustomerDisplay); }));
    tellStartFailure(RunStartStep("the start log", [] { WriteStartLog(); }));
    PlayWaveSound(54);
    // Last, because a resumed sale needs the settings, work date and timers prepared above. The
    // result tells FormActivate whether to leave the focus alone.
    return ResumeSaleAtStart();
}

void TSdiMainFrm::Timer1Timer()
{
    // The probe's switch, or one made elsewhere (a write or a look-up that lost the main database).
    const bool switched = ProbeOnline();
    // The label's own text serves as the record of the state last shown. If it still reads online
    // while giDbOnLine has become 0, the comparison gives true != false and the label is redrawn,
    // although this tick's probe switched nothing.
    if (switched || (KibOnOffLbl->text() == u"온라인") != (giDbOnLine == 1))
        ShowOnOffState();
    const bool fieldOpen = giFieldFocus[1] == 1 || giFieldFocus[2] == 1 || giFieldFocus[3] == 1 || giFieldFocus[4] == 1;
    // An open field takes priority over giSetKibHome; the last colour is left for when neither
    // applies.
    platform::ui::setBackColor(KibOnOffLbl, fieldOpen           ? QColor(0xFF, 0xE0, 0xC0)
                                            : giSetKibHome == 1 ? QColor(0xDC, 0xDC, 0xDC)
                                                                : QColor(0xC0, 0xC0, 0xC0));
    GetToday();
    GetNowTime();
    const QString clock = KoreanClockText(giNowHour, giNowMin, giNowSec);
    KibClockLbl->setText(clock);
    // The date labels are touched only when the work date reports a change. Sunday is written in
    // red, Saturday in blue and the other days in black.
    if (UpdateWorkDate(giTodayYear, giTodayMon, giTodayDay)) {
        KibDateTxt->setText(gsWorkDate10);
        KibYoilTxt->setText(gsWorkYoil);
        KibYoilTxt->setStyleSheet(gsWorkYoil == u"일"   ? QStringLiteral("color:#FF0000;")
                                  : gsWorkYoil == u"토" ? QStringLiteral("color:#0000FF;")
                                                        : QStringLiteral("color:#000000;"));
    }
    if (UpdateWorkTime(giNowHour, giNowMin, giNowSec))
        KibTimeTxt->setText(gsWorkTime8.left(5));
    DspMirrorTick(gsToday, clock, mirroredTexts(*this));
    // The status bar's date and time, every second.
    toolStripStatusLabel1->setText(gsDspMirror.date);
    toolStripStatusLabel2->setText(gsDspMirror.time);
    if (giTimerTick == 0) {
        // A failed read is logged: the tick goes on to sell the codes that wait.
        RunStartStep("reading the promotion period", [] { GetPrnPointSetup(); });
        ShowPromoState();
        gsDspMirror.promotion = DspPromotionText();
    }
    // Runs from 0 to 300 and starts again: at 300 the sum is 301, which gives 0. The promotion
    // period is therefore read on one tick in 301, about every five minutes.
    giTimerTick = giTimerTick + 1 > 300 ? 0 : giTimerTick + 1;
    // The reads the start could not make, before the codes that waited are sold.
    if (StartReadsDue())
        RunDueStartReads();
    // Marks the start as over, after the overdue reads and before the waiting codes are sold. It
    // is set again on each tick, which changes nothing.
    giSdiStartStep = 2;
    if (QueuedEntryCount() > 0) {
        // A code being typed while the ones that waited are sold stays on the entry line: the
        // sale of each empties it.
        const QString typing = KibBarcodeTxt->text();
        RunQueuedEntries();
        // The saved text goes back only if the sales emptied the line, it still has the focus and
        // no modal window is open. Otherwise it could overwrite newer typing or appear in a field
        // the cashier has already left.
        if (!typing.isEmpty() && KibBarcodeTxt->text().isEmpty() && QApplication::focusWidget() == KibBarcodeTxt &&
            QApplication::activeModalWidget() == nullptr)
            KibBarcodeTxt->setText(typing);
    }
    SettleOnTimer();
    if (!AnyReportOpen() && giReportRefocus == 1) {
        // Cleared before the focus moves, so the entry line is taken back once after the reports
        // close and not on every tick, which would empty it each second.
        giReportRefocus = 0;
        FocusGrid();
    }
}

void TSdiMainFrm::Timer2Timer() { ReadScannerPort(); }

void TSdiMainFrm::ShowOnOffState()
{
    const bool online = giDbOnLine == 1;
    // Timer1Timer compares this label with the online text to find out what is shown, so the
    // wording must be changed in both places together.
    KibOnOffLbl->setText(online ? QStringLiteral("온라인") : QStringLiteral("오프라인"));
    platform::ui::setTextColor(KibOnOffLbl, online ? QColor(0x80, 0x00, 0x80) : QColor(0x80, 0x80, 0x80));
}

void TSdiMainFrm::ShowPromoState()
{
    platform::ui::setTextColor(KibSaleDateLbl, giPromoActive == 1 ? QColor(0x80, 0x00, 0x80) : QColor(Qt::black));
}

void TSdiMainFrm::ShowDeviceToggles()
{
    const std::pair<QPushButton*, DeviceToggle> buttons[] = {{KibPrintOnBtn, DeviceToggle::Print},
                                                             {KibDrawOnBtn, DeviceToggle::Draw},
                                                             {KibCoinOnBtn, DeviceToggle::Coin},
                                                             {KibSignOnBtn, DeviceToggle::Sign}};
    for (const auto& [button, device] : buttons) {
        QFont f = button->font();
        // A toggle value of 0 stands for a device that is on, hence the test for 0 where one might
        // expect 1.
        f.setBold(DeviceToggleValue(device) == 0);
        button->setFont(f);
    }
}

void TSdiMainFrm::mnuExitMenuItemClick()
{
    // The program does not end while the sale still has lines; the cashier is told and returned to
    // the entry line with nothing shut down.
    if (CountSaleLines() > 0) {
        platform::ui::messageBox(ExitRefusedText, {}, platform::ui::MessageKind::Error, this);
        FocusGrid();
        return;
    }
    // The timers stop first because the calls below handle pending events. A tick in between could
    // probe the database or sell a waiting code while the day is being closed.
    Timer1->stop();
    Timer2->stop();
    leaveField(openField_);
    SetFocusBtn->park();
    platform::ui::processPendingMessages();
    ExitWorkDay();
    // The condition never becomes true, so only giExitWaitMs ends this wait, and events are
    // handled meanwhile. The database connections are closed after it and after ExitWorkDay, so
    // that work can still use them.
    platform::ui::waitUntil([] { return false; }, giExitWaitMs);
    goMainConn.close();
    goPosConn.close();
    platform::processLauncher().stopStarted();
    CloseScannerPort();
    RequestAppEnd();
}

void TSdiMainFrm::mnuKeyHelpItemClick()
{
    // Parked so that keys meant for the box do not reach a field. FocusGrid afterwards reopens the
    // entry line, and it comes back empty.
    parkFocus();
    platform::ui::messageBox(KeyHelpText(), {}, platform::ui::MessageKind::Information, this);
    FocusGrid();
}

void TSdiMainFrm::mnuAboutItemClick()
{
    parkFocus();
    platform::ui::messageBox(AboutText(), {}, platform::ui::MessageKind::Information, this);
    FocusGrid();
}

void TSdiMainFrm::closeEvent(QCloseEvent* event)
{
    // Refused before the message is shown, so a failure in showing it cannot let the window close.
    // Ending goes through mnuExitMenuItemClick, which checks the sale and shuts things down in
    // order.
    event->ignore();
    guarded(this, [this] {
        platform::ui::messageBox(QStringLiteral("* 프로그램 종료는 [작업종료(끝내기)]로 하세요 !"), {},
                                 platform::ui::MessageKind::Error, this);
    });
}

// ---------------------------------------------------------------- focus

SaleFieldEdit* TSdiMainFrm::field(int n) const
{
    // Number 0, which openField_ holds when nothing is open, gives null, so focusField can pass
    // openField_ straight in and just test the result.
    switch (n) {
    case 1:
        return KibBarcodeTxt;
    case 2:
        return KibSuTxt;
    case 3:
        return KibDangaTxt;
    case 4:
        return KibHabTxt;
    default:
        return nullptr;
    }
}

// Opening the field that is already open does nothing, so a repeated focus event keeps its text.
// Any other open field is closed first. openField_ is set by the enter handler and not here,
// because FieldEnter may turn the request down.
void TSdiMainFrm::enterField(int n)
{
    if (openField_ == n)
        return;
    if (openField_ != 0)
        leaveField(openField_);
    if (n == 1)
        KibBarcodeTxtEnter();
    else
        FieldEnter(n);
}

// Does nothing for 0 or for a field that is not open, so callers can pass openField_ without
// testing it, and a late focus-out event of a closed field has no effect.
void TSdiMainFrm::leaveField(int n)
{
    if (n == 0 || openField_ != n)
        return;
    // Reset before the exit handler runs, so anything the handler sets off already finds the field
    // closed.
    openField_ = 0;
    if (n == 1)
        KibBarcodeTxtExit();
    else
        FieldExit(n);
}

void TSdiMainFrm::focusField(int n)
{
    // The field is opened before Qt moves the focus, and the focus event that follows finds it
    // open and returns at once. On a line without goods, focusField(3) ends with openField_ = 1,
    // so the focus goes to the entry line.
    enterField(n);
    // An enter handler may have sent the focus elsewhere.
    if (SaleFieldEdit* f = field(openField_))
        f->setFocus(Qt::OtherFocusReason);
}

// The grid widget itself is not focused; its enter handler is called directly, which closes the
// open field and ends on the entry line.
void TSdiMainFrm::FocusGrid() { vaSpread1Enter(); }

// The open field is left even when it is the entry line itself. Without that, enterField(1) would
// return early and the old text would stay.
void TSdiMainFrm::vaSpread1Enter()
{
    // The field left empties; the entry line comes back empty.
    leaveField(openField_);
    closePartnerBoxes();
    callHook(gSaleHooks.gridEntered);
    focusField(1);
}

void TSdiMainFrm::setActiveCell(int line, int col)
{
    if (line < 1 || line > SaleGridModel::RowCount)
        return;
    const QModelIndex i = model_->index(line - 1, col - 1);
    vaSpread1->setCurrentIndex(i);
    vaSpread1->scrollTo(i);
}

void TSdiMainFrm::MarkEditCell(int on)
{
    // Works on the grid's current cell and not on giCurLine, so the enter handlers must call
    // setActiveCell first. When a field is left, the frame is removed from the row that had it
    // even if giCurLine has moved on.
    const QModelIndex cur = vaSpread1->currentIndex();
    const int line = cur.row() + 1;
    if (!cur.isValid() || line < 1 || line > SaleLineMax)
        return;
    if (on == 1) {
        model_->setCellFrame(line, cur.column() + 1, true);
        return;
    }
    // Column 1 belongs to the entry line, and 4, 5 and 6 to quantity, unit price and amount. All
    // four are cleared, so the caller need not know which one was framed.
    for (int col : {1, 4, 5, 6})
        model_->setCellFrame(line, col, false);
}

// ---------------------------------------------------------------- entry line

void TSdiMainFrm::KibBarcodeTxtEnter()
{
    // openField_ guides this class, while giEntryField and giFieldFocus tell the shared code which
    // field is in use; Timer1Timer colours the online label by the latter. The cell is made
    // current before it is framed.
    openField_ = 1;
    giEntryField = 1;
    giFieldFocus[1] = 1;
    platform::ui::setFieldColor(KibBarcodeTxt, FieldOpen);
    setActiveCell(giCurLine, 1);
    MarkEditCell(1);
}

void TSdiMainFrm::KibBarcodeTxtExit()
{
    platform::ui::setFieldColor(KibBarcodeTxt, FieldIdle);
    MarkEditCell(0);
    // Clearing also fires KibBarcodeTxtChange, which passes the empty text to the model, so the
    // typed code disappears from the grid cell too. giEntryField keeps its number; only the focus
    // flag drops.
    KibBarcodeTxt->clear();
    giFieldFocus[1] = 0;
}

void TSdiMainFrm::enterCode(const QString& text)
{
    // Comparing the count before and after shows whether the code was queued or handled at once: 0
    // before and 1 after means queued. If the count has not grown, the line is left as
    // ProcessBarcodeEntry left it.
    const int queued = QueuedEntryCount();
    ProcessBarcodeEntry(text);
    // A code that waits for the start's end leaves the entry line empty for the next one, which
    // would otherwise be typed after it.
    if (QueuedEntryCount() > queued)
        KibBarcodeTxt->clear();
}

void TSdiMainFrm::KibBarcodeTxtChange() { model_->setTypedText(giCurLine, 1, KibBarcodeTxt->text()); }

void TSdiMainFrm::KibBarcodeTxtKeyDown(int& Key)
{
    const bool f10 = Key == vk::F1 + 9;
    // A key's command may open a window and handle events before it returns; keys that arrive
    // meanwhile are turned away here and not nested into it.
    platform::ui::ReentryGuard busy(fieldKeyBusy_[1]);
    if (!busy || giScreenBusy != 0) {
        if (f10)
            Key = 0;  // never the window menu
        return;
    }
    // Return is handled before RunEntryLineKey sees it, and its code is cleared first, so it
    // counts as used even if entering the code fails.
    if (Key == vk::Return) {
        Key = 0;
        enterCode(KibBarcodeTxt->text());
        return;
    }
    // A key that RunEntryLineKey does not take keeps its code and stays available to the edit's
    // normal handling.
    if (RunEntryLineKey(Key))
        Key = 0;
}

void TSdiMainFrm::KibBarcodeTxtKeyPress(QChar Key)
{
    const QString text = KibBarcodeTxt->text();
    // EntryKeyPress only decides, from giSetKey, the present text and the character; the switch
    // carries the decision out. Drop leaves the text as it is, which is how an unwanted character
    // vanishes.
    const EntryKey k = EntryKeyPress(giSetKey, text, Key);
    switch (k.kind) {
    case EntryKey::Kind::Drop:
        return;
    case EntryKey::Kind::Insert:
        KibBarcodeTxt->insert(k.text);
        return;
    case EntryKey::Kind::Replace:
        KibBarcodeTxt->setText(k.text);
        KibBarcodeTxt->end(false);
        return;
    case EntryKey::Kind::Shortcut:
        RunShortcutKey(k.number);
        return;
    case EntryKey::Kind::Space:
        // Space is a command here, so it has to pass the busy check and the screen's own
        // permission. The hook then starts the payment only if the entry line is empty.
        if (giScreenBusy == 0 && ScreenKeyMayRun(ScreenKey::Space))
            callHook(gEntryKeyActions.SpaceOnEntryLine);
        return;
    }
}

// ---------------------------------------------------------------- quantity, unit price, amount

void TSdiMainFrm::FieldEnter(int n)
{
    // A line without a goods key has nothing to change. enterField has already closed the previous
    // field, so the request ends on the entry line and openField_ never takes n.
    if (gSaleLines[giCurLine].gcLineGdsKey.isZero()) {
        FocusGrid();
        return;
    }
    openField_ = n;
    giEntryField = n;
    giFieldFocus[static_cast<std::size_t>(n)] = 1;
    platform::ui::setFieldColor(field(n), FieldOpen);
    // Field numbers map to grid columns by adding 2: quantity 2 is column 4, unit price 3 is
    // column 5 and amount 4 is column 6.
    setActiveCell(giCurLine, n + 2);
    MarkEditCell(1);
}

void TSdiMainFrm::FieldExit(int n)
{
    platform::ui::setFieldColor(field(n), FieldIdle);
    MarkEditCell(0);
    // The cell shows the line's own value again, whatever was typed and not applied.
    model_->setTypedText(0, 0, QString());
    // Clearing fires FieldChange, which returns because leaveField has already set openField_ to
    // 0. Otherwise the empty text would be shown in the cell in place of the line's value.
    field(n)->clear();
    giFieldFocus[static_cast<std::size_t>(n)] = 0;
}

void TSdiMainFrm::FieldChange(int n)
{
    // Text changes in a field that is not open come from the program and not from typing, so they
    // do not move the current cell or alter what it shows.
    if (openField_ != n)
        return;
    setActiveCell(giCurLine, n + 2);
    model_->setTypedText(giCurLine, n + 2, field(n)->text());
}

void TSdiMainFrm::FieldKeyPress(int n, QChar Key)
{
    QLineEdit* edit = field(n);
    const bool selection = edit->hasSelectedText();
    // The leading :: calls the free function, which this method's name would otherwise hide. A
    // selection is passed as start and length, so the key replaces it: with "20" selected in
    // "1200" these are 1 and 2. Without a selection it gets the cursor position and 0.
    const auto typed =
        ::FieldKeyPress(n, giSetKey, edit->text(), selection ? edit->selectionStart() : edit->cursorPosition(),
                        selection ? static_cast<int>(edit->selectedText().size()) : 0, Key);
    // No result means the key is refused, and the field keeps its text, selection and cursor.
    if (!typed)
        return;
    edit->setText(typed->text);
    // setText moves the cursor to the end, so the caret is placed afterwards; typing in the middle
    // of a number then continues where it was.
    edit->setCursorPosition(typed->caret);
}

void TSdiMainFrm::FieldKeyDown(int n, int& Key)
{
    const bool f10 = Key == vk::F1 + 9;
    // Used up before the busy check, so F10 never opens the window's menu, not even while another
    // key is still being handled.
    if (f10)
        Key = 0;
    platform::ui::ReentryGuard busy(fieldKeyBusy_[static_cast<std::size_t>(n)]);
    if (!busy || f10)
        return;
    // Read once up front, because the command run below may close the field and so empty it.
    const QString text = field(n)->text();
    if (Key == vk::Return || Key == vk::Down) {
        // A quantity, price or amount out of its bounds (a code scanned into the field) is
        // refused where it was typed: the field keeps it selected, the line stays as it was.
        if (const QString refusal = LineFieldRefusal(n, text); !refusal.isEmpty()) {
            Key = 0;
            platform::ui::refuseEntry(field(n), refusal);
            return;
        }
    }
    if (RunLineFieldKey(n, Key, text)) {
        Key = 0;
        return;
    }
    // Up and F1 to F12 are swallowed when RunLineFieldKey has no use for them; other keys keep
    // their code for the edit, so moving and deleting still work.
    if (Key == vk::Up || (Key >= vk::F1 && Key <= vk::F1 + 11))
        Key = 0;  // nothing here
}

// ---------------------------------------------------------------- totals, dialogs, buttons

void TSdiMainFrm::ShowSaleTotalsLabels()
{
    KibTotHabLbl->setText(CurToMoneyStr(0, gcTotHab));
    KibTotSuLbl->setText(CurToMoneyStr(0, gcTotSu));
    // Money received and change belong to a payment, so new totals blank them; the showTotals hook
    // fills them when there is something to show.
    KibRecvLbl->clear();
    KibSendLbl->clear();
}

void TSdiMainFrm::ShowBarcodeError(const QString& title, const QString& code, int count)
{
    // Closing the field empties the rejected code from the line, and parking the focus keeps keys
    // away from the fields while the window opens.
    leaveField(openField_);
    SetFocusBtn->park();
    // The dialog object is made once and reused; it gets its contents through these globals, so
    // they must be set before showModal.
    gsGdsNewTitle = title;
    gsGdsNewCode = code;
    giGdsNewCount = count;
    platform::ui::showModal(*GdsNew);
    activateWindow();
}

int TSdiMainFrm::ShowGdsRepeateFrm(const QString& newCode, int line, const QString& name, const QString& kyg,
                                   Currency price)
{
    leaveField(openField_);
    SetFocusBtn->park();
    // The same variable carries the code to the GdsNew dialog, so each of the two must set it anew
    // before opening.
    gsGdsNewCode = newCode;
    giGdsRepeatLine = line;
    gsGdsRepeatText1 = name;
    gsGdsRepeatText2 = kyg;
    gcGdsRepeatDanga = price;
    platform::ui::showModal(*GdsRepeate);
    activateWindow();
    // showModal returns only after the dialog has closed, so this reads the answer given for this
    // question. It is passed on unchanged to the askMergeRepeat hook.
    return giGdsRepeatAnswer;
}

void TSdiMainFrm::runKeyButton(int index)
{
    // Makes the same busy check as the keyboard route, since a click does not pass through
    // KibBarcodeTxtKeyDown. The result of RunEntryLineKey is not needed because there is no key
    // event to mark as used.
    if (giScreenBusy != 0)
        return;
    RunEntryLineKey(KeyButtons[index].vk);
}
