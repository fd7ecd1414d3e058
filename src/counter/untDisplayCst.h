#pragma once
// The customer display's shared block and what its once-a-second refresh decides: which grid
// rows changed, the totals with the blank-once rule, the masked customer texts and the
// payment and signature panels. The window (frmDisplayCst) only shows what these give.

#include "sale/untPanme.h"
#include "sale/untSaleLines.h"
#include "sale/untSaleTotals.h"

#include <QString>

#include <array>
#include <cstddef>
#include <vector>

// Texts the sales screen copies from its own controls for the display.
struct TDspMirror {
    QString title;   // company header, read at the display's show
    QString status;  // status line, read at the display's show
    // The sales screen's two start texts "0000-00-00" and "00:00:00"; not shown.
    QString startDate, startTime;
    // Captions of F1..F12, PgUp, PgDn, Ins, Del, Home, End; read at the display's show.
    std::array<QString, 18> keyCaptions;
    QString date;  // YYYY-MM-DD
    QString time;  // "오전 09:05:00"
    // KibTotHabLbl, KibTotSuLbl, KibRecvLbl, KibSendLbl.
    std::array<QString, 4> totals;
    // KibCstNoTxt, KibCstNameTxt, KibCstCompTxt.
    QString cstNo, cstName, cstComp;
    // The customer information box.
    QString cstInfoNo, cstInfoComp, cstInfoName, cstInfoDegree, cstInfoBarcode, cstInfoTele1, cstInfoTele2, cstInfoJuso,
        cstInfoBigo, cstInfoPanme, cstInfoJumsu, cstInfoLpDate;
    QString trsNo, trsName;  // KibTrsNoTxt, KibTrsNameTxt
    // Copied by the sales screen, not shown by the display.
    QString promotion;
    std::array<QString, 10> trsInfo;
    QString goodsName;
};

inline TDspMirror gsDspMirror;
// The totals the display last took over while GiSelectCdpClear is on.
inline QString gsCdpMark1, gsCdpMark2, gsCdpMark3, gsCdpMark4;
inline int giCdpClearOnce = 0;  // 1: the next change of the totals blanks them once

// The fixed signature prompt.
inline const QString DspSignFixedText = QStringLiteral("서명 부탁드려요 ^^*");

// Empties every text of the block and zeroes its flags (the display's show).
void ClearDspData();
// The signature handshake and the payment panel off, the display not shown: the sales screen's
// first activation, before it shows the display.
void ResetDspFlags();

// ---------------------------------------------------------------- what the sales screen writes

// The sales screen's status line: the program and its version, 45 blanks, the counter's line.
QString SdiStatusText();
// The sales screen's show: the title emptied, the status line, the two start texts and the
// captions of its buttons F1..F12, PgUp, PgDn, Ins, Del, Home, End.
void DspMirrorShow(const std::array<QString, 18>& keyCaptions);
// The title entry: the company header of ComCodeBuf (ComShopLine); the sales screen's first
// activation, once the company record is read.
void DspMirrorTitle();

// The screen's texts the timer copies every second, in this order: KibTotHabLbl, KibTotSuLbl,
// KibRecvLbl, KibSendLbl, KibCstNoTxt, KibCstNameTxt, KibCstCompTxt, CstInfoNoLbl, CstInfoCompLbl,
// CstInfoNameLbl, CstInfoDegreeLbl, CstInfoBarcodeLbl, CstInfoTele1Lbl, CstInfoTele2Lbl,
// CstInfoJusoLbl, CstInfoBigoLbl, CstInfoPanmeLbl, CstInfoJumsuLbl, CstInfoLpDateLbl, KibTrsNoTxt,
// KibTrsNameTxt, TrsInfoNoLbl, TrsInfoNameLbl, TrsInfoPsnLbl, TrsInfoSaupNoLbl, TrsInfoTele1Lbl,
// TrsInfoTele2Lbl, TrsInfoJusoLbl, TrsInfoBigoLbl, TrsInfoYMisuLbl, TrsInfoNMisuLbl, GdsInfoNameLbl.
inline constexpr std::size_t DspLabelCount = 32;
using TDspLabelTexts = std::array<QString, DspLabelCount>;
// One tick of the sales screen's timer: the date (YYYY-MM-DD), the clock text and the labels.
void DspMirrorTick(const QString& date, const QString& time, const TDspLabelTexts& labels);
// The promotion entry: each non-empty receipt header text PosPrnHead1..3 followed by " ‡ ", two
// line feeds, each non-empty footer text PosPrnMsg1..5 followed by " ‡ " (the footer part alone
// without header texts).
QString DspPromotionText();

// Compares the eight shown fields of every line with the display's copy; a changed line is
// copied whole into the copy and its number returned, in line order.
std::vector<int> CollectChangedDspLines();
// What the display shows in row `line` (from its copy): texts of columns 1..8 and the scale
// colour of column 1.
TSaleRow DspRowOf(int line);

// The four total labels for this refresh (GiSelectCdpClear, gsCdpMark1..4, giCdpClearOnce);
// `shown` holds the labels as they are and is changed where the rule says.
void DspTotalsTick(std::array<QString, 4>& shown);

// A customer text as the display shows it: clear when PosCstDisplayNot is 0, else masked with
// MaskText of the kind (0 names, 1 digits, 2 telephone numbers).
QString DspCstText(const QString& text, int kind);

// The payment and signature panels of one refresh; sets giDspSignShown.
struct TDspPanels {
    bool cash = false;
    bool sign = false;
};
// signText keeps the last prompt and is replaced for giDspSignPlz 1 and 2.
TDspPanels DspPanelsTick(QString& signText);

// The work date, weekday and time of the sales screen (gsWorkDate, gsWorkTime) as the
// display's header shows them: "YYYY-MM-DD", "일".."토" and "HH:MM"; empty while not set.
QString DspWorkDate10();
QString DspWorkYoil();
QString DspWorkTime5();
