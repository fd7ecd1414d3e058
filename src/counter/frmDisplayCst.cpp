/*
 * Builds a read-only window of 1008 by 730 for the customer and keeps it current by polling shared
 * values. The constructor places the controls at fixed coordinates; ShowCustomerDisplay then picks
 * the second monitor, shrinks the layout to it if need be and shows the window, which makes
 * showEvent run FormShow and start the timer. From then on Timer1Timer copies the shared mirror
 * into the controls once a second and calls fillCashPanel while the payment panel is up. Nothing
 * is pushed to the window, so a change in the sale appears with the next tick.
 */
#include "counter/frmDisplayCst.h"

#include "counter/untDisplayCst.h"
#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untLogOn.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FitLabel.h"
#include "platform/ui/Monitors.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QColor kGreen(0x00, 0x80, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kBlack(0x00, 0x00, 0x00);

// Sets two palette roles because labels and frames paint their background from Window and line
// edits from Base, so one helper serves both. Without autoFillBackground a plain child widget
// would let its parent's colour show through.
void fillFieldBack(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

// The foreground counterpart of fillFieldBack: labels and check boxes draw their text with
// WindowText, line edits with Text.
void setFore(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

// Shared by label and figure, which differ in the class of label they create. An invalid colour,
// the default QColor, means no fill: the label then shows the background of its parent.
QLabel* placeLabel(QLabel* l, const QString& text, int x, int y, int w, int h, const QColor& back)
{
    l->setText(text);
    l->setGeometry(x, y, w, h);
    l->setFrameShape(QFrame::Panel);
    if (back.isValid())
        fillFieldBack(l, back);
    return l;
}

QLabel* label(QWidget* parent, const QString& text, int x, int y, int w, int h, const QColor& back = {})
{
    return placeLabel(new QLabel(parent), text, x, y, w, h, back);
}

// A figure of the sale: painted smaller when it is longer than its place.
QLabel* figure(QWidget* parent, int x, int y, int w, int h)
{
    return placeLabel(new platform::ui::FitLabel(parent), {}, x, y, w, h, Qt::white);
}

// Read-only instead of disabled, so that the text keeps its normal colour and is not greyed. With
// NoFocus the field never takes the keyboard either.
QLineEdit* field(QWidget* parent, int x, int y, int w, int h = 22)
{
    auto* e = new QLineEdit(parent);
    e->setGeometry(x, y, w, h);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The grid's character units in pixels.
int chars(double units) { return static_cast<int>(units * 8); }

// The designed widths of the grid's nine columns, in character units.
constexpr double GridColumnUnits[] = {19, 29, 15, 11, 13, 15, 7, 9, 9};

}  // namespace

// Creates each control at its designed place, with the panels after the controls they cover, since
// a later sibling is stacked on top. FormCreate comes last because it recolours controls that must
// exist by then. The timer is only prepared here; FormShow starts it.
TDisplayCstFrm::TDisplayCstFrm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DisplayCstFrm"));
    setWindowTitle(QStringLiteral("고객 표시"));
    setFixedSize(DesignSize);
    setFocusPolicy(Qt::NoFocus);
    // It takes no input: showing it leaves the cashier's keyboard on the sales screen.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    fillFieldBack(this, QColor(0x87, 0xCE, 0xEB));

    DisplayTitleLbl = label(this, {}, 0, 0, 1008, 26, QColor(0x00, 0x00, 0x80));
    setFore(DisplayTitleLbl, Qt::white);
    const QStringList captions = {u"F1 상품"_s, u"F2"_s,   u"F3"_s,  u"F4"_s,  u"F5"_s,   u"F6"_s,
                                  u"F7"_s,      u"F8"_s,   u"F9"_s,  u"F10"_s, u"F11"_s,  u"F12"_s,
                                  u"PgUp"_s,    u"PgDn"_s, u"Ins"_s, u"Del"_s, u"Home"_s, u"Ed 전표"_s};
    // The captions are defaults that FormShow replaces where the mirror has a text. The buttons
    // are 56 pixels apart, so the last one (i = 17) starts at x = 2 + 17 * 56 = 954. The list and
    // KeyBtns must both hold 18 entries.
    for (int i = 0; i < 18; ++i) {
        auto* b = new QPushButton(captions.at(i), this);
        b->setGeometry(2 + i * 56, 28, 55, 34);
        b->setFocusPolicy(Qt::NoFocus);
        b->setEnabled(false);
        KeyBtns[static_cast<std::size_t>(i)] = b;
    }

    int y = 66;
    label(this, QStringLiteral("계산대"), 2, y, 50, 22, QColor(0xFF, 0xC0, 0xC0));
    KibPosNoTxt = field(this, 54, y, 40);
    label(this, QStringLiteral("고객"), 98, y, 40, 22, QColor(0xC0, 0xFF, 0xC0));
    KibCstNoTxt = field(this, 140, y, 70);
    KibCstNameTxt = field(this, 212, y, 90);
    KibCstCompTxt = field(this, 304, y, 110);
    label(this, QStringLiteral("거래처"), 418, y, 50, 22, QColor(0xC0, 0xFF, 0xFF));
    KibTrsNoTxt = field(this, 470, y, 70);
    KibTrsNameTxt = field(this, 542, y, 140);
    label(this, QStringLiteral("작업일자"), 686, y, 64, 22, QColor(0xFF, 0xE0, 0xC0));
    KibDateTxt = field(this, 752, y, 90);
    KibTimeTxt = field(this, 844, y, 60);
    KibYoilTxt = field(this, 906, y, 30);

    vaSpread1 = new platform::SpreadGrid(this);
    vaSpread1->setGeometry(2, 92, 1004, 390);
    vaSpread1->setFocusPolicy(Qt::NoFocus);
    vaSpread1->SetMaxCols(9);
    // Rows count from 1: rows 1 to SaleLineMax are the sale lines and the extra one below them is
    // the totals row that FormShow colours and captions.
    vaSpread1->SetMaxRows(SaleLineMax + 1);
    const QStringList heads = {u"바코드"_s, u"상품명"_s, u"규격"_s, u"수량"_s, u"단가"_s,
                               u"금액"_s,   u"할인"_s,   u"비고"_s, u"기타"_s};
    // Grid columns count from 1, the heads and the width table from 0, hence c - 1. Column 1 is 19
    // units wide, which chars turns into 152 pixels.
    for (int c = 1; c <= 9; ++c) {
        vaSpread1->SetColHeader(c, heads.at(c - 1));
        vaSpread1->SetColWidth(c, chars(GridColumnUnits[c - 1]));
    }
    // Quantity, unit price and amount are figures and line up on the right; the other columns keep
    // the grid's own alignment.
    for (int c = 4; c <= 6; ++c)
        vaSpread1->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    vaSpread1->SetSelBackColor(QColor(0xE0, 0xE0, 0xE0));

    y = 486;
    label(this, QStringLiteral("합계"), 2, y, 60, 50, QColor(0xC0, 0xFF, 0xC0));
    KibTotHabLbl = figure(this, 64, y, 260, 50);
    // The size is set in pixels, so FitToMonitor later scales this font by its pixel branch and
    // not by its point branch.
    QFont big = KibTotHabLbl->font();
    big.setPixelSize(36);
    big.setBold(true);
    KibTotHabLbl->setFont(big);
    KibTotHabLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label(this, QStringLiteral("수량"), 328, y, 50, 24, QColor(0xC0, 0xC0, 0xC0));
    KibTotSuLbl = figure(this, 380, y, 90, 24);
    KibOnOffLbl = label(this, {}, 380, y + 26, 90, 24, QColor(0xDC, 0xDC, 0xDC));
    label(this, QStringLiteral("받은돈"), 474, y, 60, 24, QColor(0xC0, 0xFF, 0xFF));
    KibRecvLbl = figure(this, 536, y, 120, 24);
    label(this, QStringLiteral("거스름"), 474, y + 26, 60, 24, QColor(0xC0, 0xFF, 0xFF));
    KibSendLbl = figure(this, 536, y + 26, 120, 24);
    for (QLabel* l : {KibTotSuLbl, KibRecvLbl, KibSendLbl})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The cashier box with the logo.
    label(this, QStringLiteral("로그인"), 660, y, 120, 22, QColor(0xC0, 0xC0, 0xFF));
    KibLogIdTxt = field(this, 660, y + 24, 120);
    KibLogNameTxt = field(this, 660, y + 48, 120);
    LogoImg = new QLabel(this);
    LogoImg->setGeometry(790, y, 108, 103);
    // The picture is stretched to the label, so it follows when FitToMonitor makes the label
    // smaller.
    LogoImg->setScaledContents(true);
    // If the resource cannot be loaded the image is null and the label simply stays blank; the
    // rest of the window does not depend on it.
    const QImage logo(QStringLiteral(":/counter/display_logo.jpg"));
    LogoImg->setPixmap(QPixmap::fromImage(logo));

    // The customer information box.
    y = 540;
    const QStringList infoCaps = {u"번호"_s, u"상호명"_s, u"고객명"_s, u"바코드"_s, u"최종방문"_s,
                                  u"전화"_s, u"주소"_s,   u"구분"_s,   u"판매액"_s, u"고객점수"_s};
    // Makes one grey value label of the customer box with no text; Timer1Timer fills it from the
    // mirror.
    auto info = [this](int x, int yy, int w) { return label(this, {}, x, yy, w, 20, QColor(0xE0, 0xE0, 0xE0)); };
    for (int i = 0; i < 5; ++i)
        label(this, infoCaps.at(i), 2, y + i * 22, 60, 20, QColor(0xAD, 0xD8, 0xE6));
    // The second column starts again at the top row, hence i - 5: caption 7 lands at y = 540 + 2 *
    // 22 = 584, level with caption 2 on the left.
    for (int i = 5; i < 10; ++i)
        label(this, infoCaps.at(i), 330, y + (i - 5) * 22, 60, 20, QColor(0xAD, 0xD8, 0xE6));
    CstInfoNoLbl = info(64, y, 260);
    CstInfoCompLbl = info(64, y + 22, 260);
    // Name and grade share one row: 190 and 68 pixels with a gap of 2 make up the 260 of the other
    // rows. The two telephone labels below split their 262 in the same way.
    CstInfoNameLbl = info(64, y + 44, 190);
    CstInfoDegreeLbl = info(256, y + 44, 68);
    CstInfoBarcodeLbl = info(64, y + 66, 260);
    CstInfoLpDateLbl = info(64, y + 88, 260);
    CstInfoTele1Lbl = info(392, y, 130);
    CstInfoTele2Lbl = info(524, y, 130);
    CstInfoJusoLbl = info(392, y + 22, 262);
    CstInfoBigoLbl = info(392, y + 44, 262);
    CstInfoPanmeLbl = info(392, y + 66, 262);
    CstInfoJumsuLbl = info(392, y + 88, 262);

    DisplayBottomLbl = label(this, {}, 0, 706, 700, 24, QColor(0x00, 0x00, 0x80));
    setFore(DisplayBottomLbl, Qt::white);
    // This date and the time beside it are placeholders. They stand until the first tick, about a
    // second after the window is shown.
    DisplayBottom1Lbl = label(this, QStringLiteral("0000-00-00"), 702, 706, 140, 24, QColor(0x00, 0x00, 0x80));
    DisplayBottom2Lbl = label(this, QStringLiteral("오전 00:00:00"), 844, 706, 164, 24, QColor(0x00, 0x00, 0x80));
    setFore(DisplayBottom1Lbl, Qt::white);
    setFore(DisplayBottom2Lbl, Qt::white);

    // The payment panel over the middle of the window.
    DispCashPnl = new QFrame(this);
    // The panel covers the grid and part of the totals row while it is visible. The controls
    // inside it are its children, so their coordinates count from its corner and not from the
    // window's.
    DispCashPnl->setGeometry(154, 100, 700, 420);
    DispCashPnl->setFrameShape(QFrame::Box);
    fillFieldBack(DispCashPnl, QColor(0xF0, 0xF0, 0xF0));
    KibTitleLbl = label(DispCashPnl, QStringLiteral("계산하기"), 4, 4, 440, 30, QColor(0x00, 0x00, 0x80));
    setFore(KibTitleLbl, Qt::white);
    KibChtNoLbl = label(DispCashPnl, {}, 448, 4, 248, 30);
    label(DispCashPnl, QStringLiteral("고객"), 4, 38, 60, 22);
    CstNameLbl = label(DispCashPnl, {}, 66, 38, 200, 22, Qt::white);
    CstBigoLbl = label(DispCashPnl, {}, 268, 38, 428, 22, Qt::white);
    label(DispCashPnl, QStringLiteral("거래처"), 4, 62, 60, 22);
    TrsNameLbl = label(DispCashPnl, {}, 66, 62, 200, 22, Qt::white);
    TrsBigoLbl = label(DispCashPnl, {}, 268, 62, 428, 22, Qt::white);
    const QStringList amountCaps = {u"합계금액"_s,   u"받을현금"_s,   u"받은금액F1"_s, u"거스름돈"_s,   u"현금판매F0"_s,
                                    u"신용판매F2"_s, u"신용판매F3"_s, u"외상판매F0"_s, u"사내소비F5"_s, u"자사상품F6"_s,
                                    u"타사상품F7"_s, u"고객점수F8"_s, u"잔돈적립F9"_s};
    // Entries 0 to 3 fill the left column, 4 to 12 the right one. For i = 5 that is column 1, row
    // 1: caption at 244,116 and field at 346,116. The index is also the position in the amounts
    // array of fillCashPanel, so captions and amounts have to change together.
    for (int i = 0; i < 13; ++i) {
        const int col = i < 4 ? 0 : 1;
        const int row = i < 4 ? i : i - 4;
        auto* cap = new QPushButton(amountCaps.at(i), DispCashPnl);
        cap->setGeometry(4 + col * 240, 90 + row * 26, 100, 24);
        cap->setEnabled(false);
        cap->setFocusPolicy(Qt::NoFocus);
        auto* e = field(DispCashPnl, 106 + col * 240, 90 + row * 26, 130, 24);
        e->setAlignment(Qt::AlignRight);
        CashAmountTxt[static_cast<std::size_t>(i)] = e;
    }
    CardCap1Lbl = label(DispCashPnl, QStringLiteral("카드승인1"), 486, 90, 70, 22);
    CardCap2Lbl = label(DispCashPnl, QStringLiteral("카드승인2"), 558, 90, 70, 22);
    MnyCapLbl = label(DispCashPnl, QStringLiteral("현금영수"), 630, 90, 66, 22);
    // Entries 0 to 3 are card 1, 4 to 7 card 2 and 8 to 10 the cash receipt. The receipt has no
    // name, so its column starts one row lower and its kind stands level with the kinds of the
    // cards: i = 8 gives column 2, row 1, at 630,138.
    for (int i = 0; i < 11; ++i) {
        const int col = i < 4 ? 0 : (i < 8 ? 1 : 2);
        const int row = i < 8 ? i % 4 : (i - 8) + 1;
        ApprovalLbl[static_cast<std::size_t>(i)] =
            label(DispCashPnl, {}, 486 + col * 72, 114 + row * 24, 70, 22, Qt::white);
    }
    label(DispCashPnl, QStringLiteral("가능점수"), 486, 216, 70, 22);
    CstMoneyLbl = label(DispCashPnl, {}, 558, 216, 138, 22, Qt::white);
    MoneyChk = new QCheckBox(QStringLiteral("F11 : 현금영수증 발행"), DispCashPnl);
    MoneyChk->setGeometry(486, 250, 210, 22);
    PrintNotChk = new QCheckBox(QStringLiteral("F12 : 영수증 발행안함"), DispCashPnl);
    PrintNotChk->setGeometry(486, 276, 210, 22);
    // The boxes ignore the mouse instead of being disabled, because a disabled box would be drawn
    // grey and lose the red or blue that fillCashPanel gives it.
    for (QCheckBox* c : {MoneyChk, PrintNotChk}) {
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        c->setFocusPolicy(Qt::NoFocus);
    }
    // A child of the payment panel, so it disappears together with it, and created after the
    // panel's fields, so it lies over them while it is visible.
    SignPleasePnl = new QFrame(DispCashPnl);
    SignPleasePnl->setGeometry(40, 150, 620, 120);
    fillFieldBack(SignPleasePnl, QColor(0xFF, 0x00, 0xFF));
    SignPlzLbl = new QLabel(DspSignFixedText, SignPleasePnl);
    SignPlzLbl->setGeometry(0, 0, 620, 120);
    SignPlzLbl->setAlignment(Qt::AlignCenter);
    QFont signFont = SignPlzLbl->font();
    signFont.setPixelSize(40);
    signFont.setBold(true);
    SignPlzLbl->setFont(signFont);
    // Hidden explicitly, because a child that was never hidden would appear as soon as its parent
    // is shown. Timer1Timer decides on both panels separately.
    SignPleasePnl->hide();
    DispCashPnl->hide();

    // Named as the sales screen names them, for whoever reads the display.
    const std::pair<QWidget*, const char16_t*> names[] = {{DisplayTitleLbl, u"DisplayTitleLbl"},
                                                          {DisplayBottomLbl, u"DisplayBottomLbl"},
                                                          {DisplayBottom1Lbl, u"DisplayBottom1Lbl"},
                                                          {DisplayBottom2Lbl, u"DisplayBottom2Lbl"},
                                                          {KibPosNoTxt, u"KibPosNoTxt"},
                                                          {KibCstNoTxt, u"KibCstNoTxt"},
                                                          {KibCstNameTxt, u"KibCstNameTxt"},
                                                          {KibTrsNameTxt, u"KibTrsNameTxt"},
                                                          {KibDateTxt, u"KibDateTxt"},
                                                          {KibTimeTxt, u"KibTimeTxt"},
                                                          {KibYoilTxt, u"KibYoilTxt"},
                                                          {KibLogIdTxt, u"KibLogIdTxt"},
                                                          {vaSpread1, u"vaSpread1"},
                                                          {KibTotHabLbl, u"KibTotHabLbl"},
                                                          {KibTotSuLbl, u"KibTotSuLbl"},
                                                          {KibRecvLbl, u"KibRecvLbl"},
                                                          {KibSendLbl, u"KibSendLbl"},
                                                          {KibOnOffLbl, u"KibOnOffLbl"},
                                                          {CstInfoNameLbl, u"CstInfoNameLbl"},
                                                          {DispCashPnl, u"DispCashPnl"},
                                                          {KibTitleLbl, u"KibTitleLbl"},
                                                          {CstNameLbl, u"CstNameLbl"},
                                                          {CashAmountTxt[0], u"KibHabTxt"},
                                                          {CashAmountTxt[2], u"KibRecvTxt"},
                                                          {CashAmountTxt[3], u"KibSendTxt"},
                                                          {SignPleasePnl, u"SignPleasePnl"}};
    // The names are char16_t literals ending in a zero, as fromUtf16 needs when no length is
    // given. Of the payment amounts, entries 0, 2 and 3 are named, so these indexes must follow if
    // the order of the amounts changes.
    for (const auto& [w, name] : names)
        w->setObjectName(QString::fromUtf16(name));

    // Created stopped and owned by the window, so it is destroyed with it. The interval is also
    // the longest time the display normally lags behind the sale.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, platform::ui::guard(this, &TDisplayCstFrm::Timer1Timer));
    FormCreate();
}

// Applies the other colour scheme when giSetKibHome is 1; with any other value the constructor's
// colours stay. It runs once, from the constructor, so the setting has to be loaded before the
// window is created and a later change does not reach an existing window.
void TDisplayCstFrm::FormCreate()
{
    if (giSetKibHome != 1)
        return;
    fillFieldBack(this, QColor(0xB0, 0xC4, 0xDE));
    for (QLabel* l :
         {CstInfoNoLbl, CstInfoCompLbl, CstInfoNameLbl, CstInfoDegreeLbl, CstInfoBarcodeLbl, CstInfoTele1Lbl,
          CstInfoTele2Lbl, CstInfoJusoLbl, CstInfoBigoLbl, CstInfoPanmeLbl, CstInfoJumsuLbl, CstInfoLpDateLbl})
        fillFieldBack(l, QColor(0xE0, 0xE0, 0xE0));
    fillFieldBack(KibOnOffLbl, QColor(0xDC, 0xDC, 0xDC));
    vaSpread1->SetShadowColor(QColor(0xC0, 0xC0, 0xFF));
    for (QLineEdit* e : {KibLogIdTxt, KibLogNameTxt}) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
        e->setPalette(p);
    }
}

// Qt sends a show event each time the window becomes visible again, so FormShow can run more than
// once for one window and has to be repeatable.
void TDisplayCstFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    platform::ui::guarded(this, [this] { FormShow(); });
}

// Ignoring the event refuses close() and a close from the window system. hide() does not pass
// through here, so ShowCustomerDisplay can still take the display off the screen.
void TDisplayCstFrm::closeEvent(QCloseEvent* event)
{
    // The card dialog may be waiting for the signature panel: the display stays.
    event->ignore();
}

// Sets what the tick leaves alone: title, status line, counter number, cashier, key captions and
// the totals row. A change in one of these shows only when FormShow runs again. The first tick
// then brings the sale, the customer and the clock.
void TDisplayCstFrm::FormShow()
{
    // Texts from the main database (the company, the cashier, customers, partners, card issuers)
    // are shown without their control codes, wherever the window took them from.
    DisplayTitleLbl->setText(StrPrintable(gsDspMirror.title));
    DisplayBottomLbl->setText(gsDspMirror.status);
    KibPosNoTxt->setText(QString::number(giSetPosNo));
    KibLogIdTxt->setText(gsLogID);
    KibLogNameTxt->setText(StrPrintable(gsPcdName));
    // An empty caption in the mirror means that none was given, and the button keeps its present
    // text. The mirror's keyCaptions must have an entry for each of the 18 buttons.
    for (std::size_t i = 0; i < KeyBtns.size(); ++i)
        if (!gsDspMirror.keyCaptions[i].isEmpty())
            KeyBtns[i]->setText(gsDspMirror.keyCaptions[i]);
    ClearDspData();
    // Starting a running QTimer again would restart its interval, so a repeated show leaves it
    // alone.
    if (!Timer1->isActive())
        Timer1->start();
    vaSpread1->SetLock(true);
    // The totals row lies just below the last sale line. Timer1Timer never makes it the active
    // row, because it accepts giCurLine only up to SaleLineMax.
    vaSpread1->SetRowBackColor(SaleLineMax + 1, QColor(0xFF, 0xFF, 0x00));
    vaSpread1->SetRowForeColor(SaleLineMax + 1, kRed);
    vaSpread1->SetText(2, SaleLineMax + 1, SaleTotalsCaption);
}

// Only the value 1 counts as online; any other value is shown as offline, in grey.
void TDisplayCstFrm::ShowOnlineState()
{
    if (giDbOnLine == 1) {
        KibOnOffLbl->setText(QStringLiteral("온라인"));
        setFore(KibOnOffLbl, QColor(0x80, 0x00, 0x80));
    } else {
        KibOnOffLbl->setText(QStringLiteral("오프라인"));
        setFore(KibOnOffLbl, QColor(0x80, 0x80, 0x80));
    }
}

// One refresh, run by the timer. The panels come last because the method returns early when the
// payment panel is down; whatever has to be refreshed at all times must stand before that return.
void TDisplayCstFrm::Timer1Timer()
{
    // A current line outside 1 to SaleLineMax, such as 0, leaves the highlight where it was.
    if (giCurLine >= 1 && giCurLine <= SaleLineMax)
        vaSpread1->SetActiveRow(giCurLine, 1);
    // Rewrites only the lines that CollectChangedDspLines returns; the others keep their text from
    // earlier ticks. The line number is used directly as the grid row, while row.text counts from
    // 0.
    for (int line : CollectChangedDspLines()) {
        const TSaleRow row = DspRowOf(line);
        for (int c = 1; c <= 8; ++c)
            vaSpread1->SetText(c, line, row.text[static_cast<std::size_t>(c - 1)]);
        // Both colours are set on purpose: a line that loses its scale code must go back from
        // green to black.
        vaSpread1->SetCellForeColor(1, line, row.scaleCode ? kGreen : kBlack);
    }
    ShowOnlineState();

    DisplayBottom1Lbl->setText(gsDspMirror.date);
    DisplayBottom2Lbl->setText(gsDspMirror.time);
    const QString yoil = DspWorkYoil();
    KibDateTxt->setText(DspWorkDate10());
    KibYoilTxt->setText(yoil);
    // Sunday is red, Saturday blue, and any other weekday black.
    setFore(KibYoilTxt, yoil == QStringLiteral("일") ? kRed : (yoil == QStringLiteral("토") ? kBlue : kBlack));
    KibTimeTxt->setText(DspWorkTime5());

    // The present texts of the four labels go into the array and the array is written back in the
    // same order: total, quantity, received, change. An entry that DspTotalsTick leaves as it is
    // therefore keeps its text on the screen.
    std::array<QString, 4> totals = {KibTotHabLbl->text(), KibTotSuLbl->text(), KibRecvLbl->text(), KibSendLbl->text()};
    DspTotalsTick(totals);
    KibTotHabLbl->setText(totals[0]);
    KibTotSuLbl->setText(totals[1]);
    KibRecvLbl->setText(totals[2]);
    KibSendLbl->setText(totals[3]);

    const TDspMirror& m = gsDspMirror;
    KibCstNoTxt->setText(m.cstNo);
    // The second argument of DspCstText goes with the kind of text: 0 for a name, 1 for the
    // address, 2 for a telephone number. StrPrintable is applied last, to the text that is really
    // shown.
    KibCstNameTxt->setText(StrPrintable(DspCstText(m.cstName, 0)));
    KibCstCompTxt->setText(StrPrintable(m.cstComp));
    CstInfoNoLbl->setText(m.cstInfoNo);
    CstInfoCompLbl->setText(StrPrintable(m.cstInfoComp));
    CstInfoNameLbl->setText(StrPrintable(DspCstText(m.cstInfoName, 0)));
    CstInfoDegreeLbl->setText(m.cstInfoDegree);
    CstInfoBarcodeLbl->setText(StrPrintable(m.cstInfoBarcode));
    CstInfoTele1Lbl->setText(StrPrintable(DspCstText(m.cstInfoTele1, 2)));
    CstInfoTele2Lbl->setText(StrPrintable(DspCstText(m.cstInfoTele2, 2)));
    CstInfoJusoLbl->setText(StrPrintable(DspCstText(m.cstInfoJuso, 1)));
    CstInfoBigoLbl->setText(m.cstInfoBigo);
    CstInfoPanmeLbl->setText(m.cstInfoPanme);
    CstInfoJumsuLbl->setText(m.cstInfoJumsu);
    CstInfoLpDateLbl->setText(m.cstInfoLpDate);
    KibTrsNoTxt->setText(m.trsNo);
    KibTrsNameTxt->setText(StrPrintable(m.trsName));

    // The prompt's present text is handed to DspPanelsTick in the same way as the totals, and is
    // put back only while the payment panel is up.
    QString signText = SignPlzLbl->text();
    const TDspPanels panels = DspPanelsTick(signText);
    // Showing the panel before filling it causes no flicker of old amounts, since Qt paints it
    // after this method has returned. When it is hidden, the signature panel goes with it and
    // needs no call of its own.
    DispCashPnl->setVisible(panels.cash);
    if (!panels.cash)
        return;
    SignPlzLbl->setText(signText);
    SignPleasePnl->setVisible(panels.sign);
    fillCashPanel();
}

// Copies the whole payment mirror at every tick, with no test for changes. It is called only while
// the payment panel is visible.
void TDisplayCstFrm::fillCashPanel()
{
    KibTitleLbl->setText(gsDspCashTitle);
    KibChtNoLbl->setText(gsDspCashChtNo);
    CstNameLbl->setText(StrPrintable(DspCstText(gsDspCashCstName, 0)));
    CstBigoLbl->setText(gsDspCashCstBigo);
    TrsNameLbl->setText(StrPrintable(gsDspCashTrsName));
    TrsBigoLbl->setText(gsDspCashTrsBigo);
    // Pointers, so the texts are not copied just to be looped over. The order is that of the 13
    // captions in the constructor: entry 2 is the received amount, entry 3 the change.
    const std::array<const QString*, 13> amounts = {
        &gsDspCashHab,    &gsDspCashInMoney, &gsDspCashRecv,   &gsDspCashSend,  &gsDspCashMoney,
        &gsDspCashCard,   &gsDspCashCard2,   &gsDspCashOisang, &gsDspCashCSobi, &gsDspCashJaSang,
        &gsDspCashTaSang, &gsDspCashPoint,   &gsDspCashCoin};
    for (std::size_t i = 0; i < amounts.size(); ++i)
        CashAmountTxt[i]->setText(*amounts[i]);
    // Name, kind, date and approval number of card 1, then of card 2, then kind, date and number
    // of the cash receipt, matching the places ApprovalLbl was given in the constructor.
    const std::array<const QString*, 11> approvals = {&gsDspCashCardName1, &gsDspCashCardGbn1,  &gsDspCashCardDate1,
                                                      &gsDspCashCardCmit1, &gsDspCashCardName2, &gsDspCashCardGbn2,
                                                      &gsDspCashCardDate2, &gsDspCashCardCmit2, &gsDspCashMnyGbn,
                                                      &gsDspCashMnyDate,   &gsDspCashMnyCmit};
    for (std::size_t i = 0; i < approvals.size(); ++i)
        ApprovalLbl[i]->setText(StrPrintable(*approvals[i]));
    CstMoneyLbl->setText(gsDspCashCstMoney);
    // A caption turns blue for any non-zero flag, whereas the two check boxes below are ticked
    // only by the value 1.
    setFore(CardCap1Lbl, giDspCashCard1 != 0 ? kBlue : kBlack);
    setFore(CardCap2Lbl, giDspCashCard2 != 0 ? kBlue : kBlack);
    setFore(MnyCapLbl, giDspCashMny != 0 ? kBlue : kBlack);
    MoneyChk->setChecked(giDspCashMoneyChk == 1);
    PrintNotChk->setChecked(giDspCashPrintNot == 1);
    setFore(MoneyChk, MoneyChk->isChecked() ? kRed : kBlack);
    setFore(PrintNotChk, PrintNotChk->isChecked() ? kBlue : kBlack);
}

// The factor is the smallest of 1 and the two size ratios, so the design is never enlarged and
// keeps its proportions. A monitor of 1024 by 600 gives 1.016 and 0.822; the height decides, and
// the window becomes 828 pixels wide. Sizes are cut down to whole pixels, so the parts do not
// outgrow the window.
void TDisplayCstFrm::FitToMonitor(const QSize& monitor)
{
    const double factor = std::min({1.0, static_cast<double>(monitor.width()) / DesignSize.width(),
                                    static_cast<double>(monitor.height()) / DesignSize.height()});
    const auto scaled = [factor](int v) { return static_cast<int>(v * factor); };
    // Each control placed by the design (on the window and on its two panels) keeps its designed
    // place and type in two properties, so that fitting again starts from the design.
    const char* const placeKey = "designGeometry";
    const char* const typeKey = "designFont";
    // Direct children only: the inner widgets of the grid, such as its headers, are laid out by
    // the grid itself. Panel children have coordinates relative to their panel, so scaling panel
    // and children by one factor keeps them in place.
    QList<QWidget*> placed;
    for (QWidget* parent :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(DispCashPnl), static_cast<QWidget*>(SignPleasePnl)})
        placed += parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    placed << vaSpread1;
    for (QWidget* w : placed) {
        if (!w->property(placeKey).isValid()) {
            w->setProperty(placeKey, w->geometry());
            w->setProperty(typeKey, w->font());
        }
        const QRect r = w->property(placeKey).toRect();
        // At least 1 pixel each way, so that no control is cut down to an empty rectangle.
        w->setGeometry(scaled(r.x()), scaled(r.y()), std::max(1, scaled(r.width())), std::max(1, scaled(r.height())));
        QFont f = w->property(typeKey).value<QFont>();
        // pixelSize() is -1 for a font set in points, so the test tells which unit the font uses.
        // Each unit has a floor, 8 pixels or 6 points, below which the text is not reduced.
        if (f.pixelSize() > 0)
            f.setPixelSize(std::max(8, scaled(f.pixelSize())));
        else
            f.setPointSizeF(std::max(6.0, f.pointSizeF() * factor));
        w->setFont(f);
    }
    // The grid's columns and rows, from the designed character units.
    for (int c = 1; c <= 9; ++c)
        vaSpread1->SetColWidth(c, scaled(chars(GridColumnUnits[c - 1])));
    // The row height is remembered at the first call, as the geometry is, so that a second fit
    // does not shrink a height already shrunk. Rows stay at least 12 pixels high.
    if (!vaSpread1->property("designRowHeight").isValid())
        vaSpread1->setProperty("designRowHeight", vaSpread1->verticalHeader()->defaultSectionSize());
    vaSpread1->verticalHeader()->setDefaultSectionSize(
        std::max(12, scaled(vaSpread1->property("designRowHeight").toInt())));
    // The constructor fixed the size at the design's, so the limits themselves have to change; a
    // plain resize would be held at the old size.
    setFixedSize(scaled(DesignSize.width()), scaled(DesignSize.height()));
}

// Order matters here: screen, size and position are settled before show(), so the window appears
// in its final place. FormShow has already run when show() returns.
bool ShowCustomerDisplay(TDisplayCstFrm& display)
{
    // Cleared first, so that each way out before the end leaves it at 0.
    giDspShown = 0;
    const QList<QRect> monitors = platform::monitorGeometries();
    // monitors.at(1) below needs a second entry. The display is also hidden here in case an
    // earlier call had shown it.
    if (giSetDisp != 5 || monitors.size() < 2) {
        display.hide();
        return false;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Asking for the window id forces Qt to create the native window; before the first show
    // windowHandle() would otherwise be null and no screen could be set.
    display.winId();
    if (QWindow* w = display.windowHandle()) {
        for (QScreen* s : screens)
            if (s->geometry() == monitors.at(1))
                w->setScreen(s);
    }
    display.FitToMonitor(monitors.at(1).size());
    display.move(monitors.at(1).topLeft());
    // The window system may still hand it the activation: the cashier's window keeps it.
    QWidget* cashier = QApplication::activeWindow();
    display.show();
    // The active window was noted before show(), since afterwards it could be the display itself.
    // It is null when no window of this program was active, and then there is nothing to give
    // back.
    if (cashier != nullptr && QApplication::activeWindow() != cashier)
        cashier->activateWindow();
    giDspShown = 1;
    return true;
}
