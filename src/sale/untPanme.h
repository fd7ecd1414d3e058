#pragma once
// The sales counter's shared state. The work date and time (gsWorkDate, gsWorkTime, giWorkYear,
// giWorkMon, giWorkDay) live in foundation/untCommons.h, where the lower layers read them.

#include "foundation/untCommons.h"

#include <array>

// The sales screen's switches, kept as machine settings of the same names: 1 = switched off.
// SelectPrintOnOff 1: the receipt of a sale is not printed (reprints print all the same).
inline int SelectPrintOnOff = 0;
inline int SelectDrawOnOff = 0;  // the cash drawer
inline int SelectCoinOnOff = 0;  // the coin dispenser
inline int SelectSignOnOff = 0;  // the signature pad

// Set by the sales screen before the payment dialog opens, read afterwards.
inline int giCashMode = 0;       // 0 sale, -1 return, -2 credit deposit; the dialog sets 1 once the sale is written
inline int giCashCard1Done = 0;  // 1: a resumed sale already had card slot 1 approved
inline int giCashCard2Done = 0;
inline int giCashWriteBegun = 0;  // 1: the resumed sale's write had begun (its slip and points are final)
inline int giCashResume = 0;      // 1 while a sale left unfinished by the previous run is resumed
inline int giCashPrintNot = 0;    // 1 when no receipt was printed

// The purpose of the sales screen's search panel, read by the slip pickers: 0 reissue or
// held-slip recall, 4 load a slip, 5 return, 6 cash receipt, 7 credit payment, 8 add points,
// 9 delivery slip.
inline int giSeekMode = 0;

// 1 while that window is shown: the sales screen gives the focus back to its grid only while
// all are 0.
inline int giTerminateOpen = 0;
inline int giTemWaitOpen = 0;
inline int giCstGodsOpen = 0;
inline int giPanListOpen = 0;
inline int giPanChitOpen = 0;
inline int giPanGodsOpen = 0;
inline int giPanTimeOpen = 0;

// The customer display's payment panel, mirrored by the payment dialog and read by the display
// every tick while giDspCashOn is 1. Texts as the payment dialog shows them; flags 0 or 1.
inline int giDspCashOn = 0;
inline int giDspSignPlz = 0;  // 0 none, 1 the fixed sign prompt, 2 gsDspSignText
inline QString gsDspSignText;
inline int giDspSignShown = 0;  // written by the display: 1 while it shows the signature panel
inline int giDspShown = 0;      // 1 while the display is shown on a second monitor
inline QString gsDspCashTitle, gsDspCashChtNo, gsDspCashCstName, gsDspCashCstBigo, gsDspCashTrsName, gsDspCashTrsBigo,
    gsDspCashHab, gsDspCashInMoney, gsDspCashRecv, gsDspCashSend, gsDspCashMoney, gsDspCashCard, gsDspCashCard2,
    gsDspCashOisang, gsDspCashCSobi, gsDspCashJaSang, gsDspCashTaSang, gsDspCashPoint, gsDspCashCoin;
inline int giDspCashCard1 = 0, giDspCashCard2 = 0, giDspCashMny = 0;
inline QString gsDspCashCardName1, gsDspCashCardGbn1, gsDspCashCardDate1, gsDspCashCardCmit1, gsDspCashCardName2,
    gsDspCashCardGbn2, gsDspCashCardDate2, gsDspCashCardCmit2, gsDspCashMnyGbn, gsDspCashMnyDate, gsDspCashMnyCmit,
    gsDspCashCstMoney;
inline int giDspCashMoneyChk = 0, giDspCashPrintNot = 0;

// An issue date chosen in the sale-slip picker for the next receipt reprint (YYYYMMDD; empty
// normally). The receipt print consumes it: empty again after every PrintReceipt.
inline QString gsPanHelpPrtDate;
// The two-character prefixes of the shop's in-store (scale) barcodes, set at the sales screen's start-up.
inline QString gsJulPrefix1;
inline QString gsJulPrefix2;
inline QString gsJulPrefix3;
inline QString gsJulPrefix4;
inline QString gsJulPrefix5;
inline QString gsJulPrefix6;

// Entry n is 1 while field n has the focus: 1 the entry line, 2 quantity, 3 unit price,
// 4 amount, 5 the search panel's entry. The serial scanner routes its codes by them.
inline std::array<int, 6> giFieldFocus{};

// The work date and time as the sales screen's clock keeps them (with gsWorkDate, gsWorkTime,
// giWorkYear .. giWorkDay of foundation/untCommons.h).
inline QString gsWorkDate10;  // "YYYY-MM-DD"
inline QString gsWorkYoil;    // weekday letter "일".."토"
inline QString gsWorkTime8;   // "HH:MM:SS"
inline int giWorkHour = 0;
inline int giWorkMin = 0;
inline int giWorkSec = 0;
// Ticks of the sales screen's 1-second timer, 0..300: the shop settings reload on a tick that
// finds 0.
inline int giTimerTick = 0;
// 1 after a report window was opened from the sales screen: the timer brings the focus back
// once every report window is closed.
inline int giReportRefocus = 0;
// 1 while the data exchange window is shown from the sales screen.
inline int giDataRecvBusy = 0;
// Read at the sales screen's start: the multi-card split setting (online only).
inline int PosMultiCardDanSelt = 0;
// How long the exit waits before it closes the connections (tests shorten it).
inline int giExitWaitMs = 2000;
// The last finished sale: its 8-digit date and number (0: none yet), set by the payment run when
// a sale is paid; the receipt reprint's default and the slip the search panel's F5 reloads.
inline QString gsLastChitDate;
inline int giLastChtNo = 0;
// The held slip restored into the sale: date YYYYMMDD (empty = none), number, and the counter
// it was parked by on the main database (0 = a held slip of this counter).
inline QString gsWdpDate;
inline int giWdpChtNo = 0;
inline int giWdpPosNo = 0;
