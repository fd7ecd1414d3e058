/*
 * Builds the search panel's two frames, opens them for a mode, and turns typed keys, button clicks
 * and scanned codes into runs of that mode's search. Other code reaches the panel through global
 * hooks that the constructor fills and the destructor empties. OpenSeekPanel stores the mode in
 * giSeekMode, which the texts, the character filter and the key handling then read. Enter, F5 and
 * a scanned code all end in RunSeekPanel, which passes the entry to the free function of the same
 * name and shows the message it returns. Keys and scans share one busy counter, so neither starts
 * inside the other.
 */
#include "counter/frmSeekPanel.h"

#include "counter/frmSdiMain_Entry.h"
#include "counter/untScanner.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSeekPanel.h"
#include "foundation/untSetup.h"
#include "platform/ui/Colors.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FitLabel.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Keys.h"
#include "printing/untPrinter_Copies.h"
#include "sale/untPanme.h"
#include "sale/untSaleHooks.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using platform::ui::guard;
namespace vk = platform::ui::vk;

namespace {

// The panel's Korean font: the first of these the machine has.
const QStringList PanelFontFamilies = {QStringLiteral("Noto Sans CJK KR"), QStringLiteral("NanumGothic"),
                                       QStringLiteral("NanumBarunGothic")};

// Background of the entry while it has the focus (yellow) and while it has not (white).
const QColor EntryFocused(0xFF, 0xFF, 0x00);
const QColor EntryIdle(0xFF, 0xFF, 0xFF);

// The size is in pixels, like the fixed geometry of the panel, so text and boxes keep their
// proportion whatever the screen's DPI.
QFont panelFont(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies(PanelFontFamilies);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// A label of the panel; a fitting one (the one-line message) paints a long text in a smaller type
// instead of losing its end.
QLabel* makePanelLabel(QWidget* parent, const QString& name, const QRect& geometry, const QColor& background,
                       const QFont& font, bool fitting = false)
{
    QLabel* l = fitting ? new platform::ui::FitLabel(parent) : new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setFont(font);
    platform::ui::setBackColor(l, background);
    return l;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    b->setFont(panelFont(12, false));
    b->setFocusPolicy(Qt::NoFocus);  // the keyboard stays in the entry
    return b;
}

// The explicit hide keeps the frame hidden when its host is shown later; OpenSeekPanel brings it
// up.
QFrame* makeFrame(QWidget* host, const QString& name, const QRect& geometry)
{
    auto* f = new QFrame(host);
    f->setObjectName(name);
    f->setGeometry(geometry);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    platform::ui::setBackColor(f, QColor(0x80, 0x80, 0xFF));
    f->hide();
    return f;
}

// Digits pass in every mode, and mode 1 takes nothing else. Modes 2 and 3 add slash, minus and
// plus, the rest only minus: "12-3" can be typed in mode 4, "12/3" cannot. Only typed characters
// come through here, not text set by a scan, the pad or F5.
bool acceptsChar(int mode, QChar c)
{
    if (c >= u'0' && c <= u'9')
        return true;
    if (mode == 1)
        return false;
    if (mode == 2 || mode == 3)
        return c == u'/' || c == u'-' || c == u'+';
    return c == u'-';
}

}  // namespace

// The frames must stay declared before the controls inside them, since members are initialised in
// declaration order and each control takes its frame as parent. MnySignBtn lies over the lower
// part of CdeMsgLbl and is created after it, which stacks it on top.
TSeekPanel::TSeekPanel(QWidget* host)
    : QObject(host)
    , CdeSeekFme(makeFrame(host, QStringLiteral("CdeSeekFme"), QRect(196, 126, 359, 287)))
    , CdeTitleLbl(makePanelLabel(CdeSeekFme, QStringLiteral("CdeTitleLbl"), QRect(10, 10, 340, 30),
                                 QColor(0xFF, 0x80, 0xFF), panelFont(19, true)))
    , CdeSeekLbl(makePanelLabel(CdeSeekFme, QStringLiteral("CdeSeekLbl"), QRect(10, 45, 95, 29),
                                QColor(0xFF, 0x80, 0x00), panelFont(14, true)))
    , CdeF1Btn(makeButton(CdeSeekFme, QStringLiteral("CdeF1Btn"), QStringLiteral("F1"), QRect(108, 45, 40, 31)))
    , CdeSeekTxt(new SaleFieldEdit(CdeSeekFme))
    , CdeCloseBtn(makeButton(CdeSeekFme, QStringLiteral("CdeCloseBtn"), QStringLiteral("X"), QRect(328, 45, 23, 31)))
    , CdeMsgLbl(makePanelLabel(CdeSeekFme, QStringLiteral("CdeMsgLbl"), QRect(10, 80, 339, 166),
                               QColor(0x80, 0xFF, 0xFF), panelFont(15, false)))
    , CdeMsg2Lbl(makePanelLabel(CdeSeekFme, QStringLiteral("CdeMsg2Lbl"), QRect(10, 250, 339, 27),
                                QColor(0x80, 0xFF, 0xFF), panelFont(14, true), true))
    , MnySignBtn(makeButton(CdeSeekFme, QStringLiteral("MnySignBtn"), QStringLiteral("사인패드입력(F3)"),
                            QRect(217, 217, 128, 26)))
    , CdeSeek2Fme(makeFrame(host, QStringLiteral("CdeSeek2Fme"), QRect(559, 171, 176, 118)))
    , CdeMsg3Lbl(makePanelLabel(CdeSeek2Fme, QStringLiteral("CdeMsg3Lbl"), QRect(8, 92, 160, 20),
                                QColor(0x80, 0x80, 0xFF), panelFont(12, true)))
{
    CdeTitleLbl->setAlignment(Qt::AlignCenter);
    CdeSeekLbl->setAlignment(Qt::AlignCenter);
    CdeMsgLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CdeMsgLbl->setWordWrap(true);
    CdeMsg3Lbl->setText(QStringLiteral("전표번호 입력시 필요 !"));
    MnySignBtn->hide();

    CdeSeekTxt->setObjectName(QStringLiteral("CdeSeekTxt"));
    CdeSeekTxt->setGeometry(151, 45, 174, 29);
    CdeSeekTxt->setFont(panelFont(19, true));
    CdeSeekTxt->setMaxLength(32);
    platform::ui::setFieldColor(CdeSeekTxt, EntryIdle);
    CdeSeekTxt->entered = [this] { CdeSeekTxtEnter(); };
    CdeSeekTxt->left = [this] { CdeSeekTxtExit(); };
    CdeSeekTxt->keyDown = [this](int& Key) { CdeSeekTxtKeyDown(Key); };
    CdeSeekTxt->keyPress = [this](QChar c) { CdeSeekTxtKeyPress(c); };

    // The order here fixes the slip kind: index 0 to 3 answers to F9 to F12 in CdeSeekTxtKeyDown
    // and becomes kind 1 to 4 in RunSeekPanel.
    const char16_t* const kinds[] = {u"판매전표 (F9)", u"대기전표 (F10)", u"배달전표 (F11)", u"화면전표 (F12)"};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromUtf16(kinds[i]), CdeSeek2Fme);
        r->setObjectName(QStringLiteral("ChtSelt%1Opt").arg(i + 1));
        r->setGeometry(10, 6 + i * 21, 156, 20);
        r->setFont(panelFont(13, true));
        r->setFocusPolicy(Qt::NoFocus);
        ChtSeltOpt[static_cast<std::size_t>(i)] = r;
    }

    QWidget* window = host->window();
    // The button replays F1 through the key handler, so it obeys the same busy check. The local
    // variable is needed because the handler takes the key by reference.
    connect(CdeF1Btn, &QPushButton::clicked, this, guard(window, [this] {
                int key = vk::F1;
                CdeSeekTxtKeyDown(key);
            }));
    connect(CdeCloseBtn, &QPushButton::clicked, this, guard(window, [this] { CloseSeekPanel(); }));
    connect(MnySignBtn, &QPushButton::clicked, this, guard(window, [this] { MnySignBtnClick(); }));

    // These hooks hold this, and each is a single slot: a second panel would take them over from
    // the first.
    gScannerHooks.toSeekPanel = [this](const QString& code) { TakeScannedCode(code); };
    gSdiLaunchers.openSeekPanel = [this](int mode) { OpenSeekPanel(mode); };
    gSdiLaunchers.showSeekSignButton = [this] { MnySignBtn->show(); };
}

// The hooks captured this and must not outlive it. The focus flag is cleared too, in case the
// entry goes without a leave event.
TSeekPanel::~TSeekPanel()
{
    gScannerHooks.toSeekPanel = nullptr;
    gSdiLaunchers.openSeekPanel = nullptr;
    gSdiLaunchers.showSeekSignButton = nullptr;
    giFieldFocus[5] = 0;
}

bool TSeekPanel::isOpen() const { return CdeSeekFme->isVisible(); }

// giSeekMode has to be set before SetSeekPanelMode, which reads it. Mode 4 also shows the
// slip-kind strip and starts again at the first kind. The focus is set last, when the entry is
// already on screen.
void TSeekPanel::OpenSeekPanel(int mode)
{
    giSeekMode = mode;
    SetSeekPanelMode();
    CdeSeekTxt->clear();
    CdeMsg2Lbl->clear();
    MnySignBtn->setVisible(mode == 2 && giSetVan != 3 && SelectSignOnOff == 0);
    CdeSeekFme->show();
    CdeSeekFme->raise();
    if (mode == 4) {
        ChtSeltOpt[0]->setChecked(true);
        CdeSeek2Fme->show();
        CdeSeek2Fme->raise();
    } else {
        CdeSeek2Fme->hide();
    }
    CdeSeekTxt->setFocus(Qt::OtherFocusReason);
}

// A mode outside the range leaves the earlier texts standing.
void TSeekPanel::SetSeekPanelMode()
{
    const int mode = giSeekMode;
    if (mode < SeekModeFirst || mode > SeekModeLast)
        return;
    CdeTitleLbl->setText(SeekPanelTitle(mode));
    CdeSeekLbl->setText(SeekPanelCaption(mode));
    CdeMsgLbl->setText(SeekPanelHelp(mode));
}

void TSeekPanel::HideSeekPanel()
{
    CdeSeekFme->hide();
    CdeSeek2Fme->hide();
    MnySignBtn->hide();
}

void TSeekPanel::CloseSeekPanel()
{
    // The focus moves first: hiding a focused widget would make Qt pass the focus on to a widget
    // of its own choosing.
    FocusSaleGrid();
    HideSeekPanel();
}

void TSeekPanel::RunSeekPanel()
{
    CdeMsg2Lbl->clear();
    SeekSlipKind kind = SeekSlipKind::None;
    // The checked radio's index plus one is the kind, so the third gives 3; with none checked it
    // stays None. The radios keep their check while hidden, so a kind can be passed in modes other
    // than 4.
    for (std::size_t i = 0; i < ChtSeltOpt.size(); ++i)
        if (ChtSeltOpt[i]->isChecked())
            kind = static_cast<SeekSlipKind>(i + 1);
    const SeekOutcome out = ::RunSeekPanel(giSeekMode, CdeSeekTxt->text(), kind);
    CdeMsg2Lbl->setText(out.message);
    // The entry keeps its text unless the outcome asks for clearing.
    if (out.clearEntry)
        CdeSeekTxt->clear();
}

void TSeekPanel::CdeSeekTxtEnter()
{
    giFieldFocus[5] = 1;
    platform::ui::setFieldColor(CdeSeekTxt, EntryFocused);
}

void TSeekPanel::CdeSeekTxtExit()
{
    platform::ui::setFieldColor(CdeSeekTxt, EntryIdle);
    giFieldFocus[5] = 0;
}

void TSeekPanel::CdeSeekTxtKeyPress(QChar Key)
{
    if (acceptsChar(giSeekMode, Key))
        CdeSeekTxt->insert(QString(Key));
}

// Setting Key to 0 tells the caller that the key is used up. Function keys are swallowed even
// while another action runs, whereas Enter and Esc are then left untouched.
void TSeekPanel::CdeSeekTxtKeyDown(int& Key)
{
    const int key = Key;
    const bool fkey = key >= vk::F1 && key <= vk::F1 + 11;
    if (key == vk::F1 + 9 || fkey)
        Key = 0;  // never the window menu; the panel's own otherwise
    platform::ui::ReentryGuard busy(keyBusy_);
    if (!busy)
        return;
    const int mode = giSeekMode;
    if (key == vk::Return) {
        Key = 0;
        RunSeekPanel();
        return;
    }
    if (key == vk::Escape) {
        Key = 0;
        CloseSeekPanel();
        return;
    }
    if (!fkey)
        return;
    const int f = key - vk::F1 + 1;
    switch (f) {
    case 1:
    case 2:
    case 6:
    case 7:
    case 8:
        RunSeekPanelPicker(mode, f);
        return;
    case 3:
        // In mode 2 a visible sign-pad button claims F3; otherwise F3 opens the print choice if
        // the mode has one, then reloads the texts and takes the focus back.
        if (mode == 2 && MnySignBtn->isVisible()) {
            MnySignBtnClick();
        } else if (const int kind = SeekPrintSuKind(mode); kind != 0) {
            giPrintSuSel = kind;
            callHook(gSeekPanelActions.showPrintSu);
            SetSeekPanelMode();
            CdeSeekTxt->setFocus(Qt::OtherFocusReason);
        }
        return;
    case 4:
        if (mode == 9) {
            {
                // The inner block ends the hourglass before the focus moves to the grid.
                platform::ui::BusyCursor hourglass;
                callHook(gSeekPanelActions.printCstDlvSlip);
            }
            FocusSaleGrid();
        }
        return;
    case 5:
        // Zero means there is no last slip to repeat.
        if (giLastChtNo != 0) {
            CdeSeekTxt->setText(LastSlipText());
            RunSeekPanel();
        }
        return;
    default:
        // F11 gives f = 11 and so checks index 2, the third radio. Outside mode 4, F9 to F12 do
        // nothing.
        if (mode == 4 && f >= 9)
            ChtSeltOpt[static_cast<std::size_t>(f - 9)]->setChecked(true);
        return;
    }
}

// The pad's number is only placed in the entry; Enter still has to run it. An empty answer keeps
// what was typed, and the focus returns to the entry either way.
void TSeekPanel::MnySignBtnClick()
{
    if (gSeekPanelActions.readPadNumber) {
        const QString number = gSeekPanelActions.readPadNumber();
        if (!number.isEmpty())
            CdeSeekTxt->setText(number);
    }
    CdeSeekTxt->setFocus(Qt::OtherFocusReason);
}

void TSeekPanel::TakeScannedCode(const QString& code)
{
    // A code arriving while a key's action runs (a picker is open) is dropped like the key.
    platform::ui::ReentryGuard busy(keyBusy_);
    if (!busy || !isOpen())
        return;
    // The code replaces whatever was typed and runs at once, as if Enter had followed; the busy
    // guard holds until the run is over.
    CdeSeekTxt->setText(code);
    platform::ui::guarded(CdeSeekFme->window(), [this] { RunSeekPanel(); });
}
