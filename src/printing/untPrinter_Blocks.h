#pragma once
// The slip building blocks: every slip and report is composed on one 42-column paper format
// from these conventions and blocks. Each block returns its text; none prints.
//
// Paper: 42 columns in normal width, 21 in double width (between gsPrnWideOn and gsPrnWideOff);
// widths are display columns (StrLenH: " " to "~" and control codes 1, everything else 2; a
// two-column character is never split). Every line ends with CR LF except three lines of
// exactly 42 columns (the total line of PrnTaxSummary and the two time lines of the closing
// report): the printer goes on to the next line by itself because the line is full.
// Texts of the databases and of the agents (names, addresses, messages) print with their control
// codes as blanks (StrPrintable): only a layout's own control strings reach the printer as
// commands, never an ESC, a line end or a TAB stored in a goods name.
// Money and quantities print as money texts (CurToMoneyStr: thousands commas, fraction dropped).
// A value wider than a right-aligned field loses its left part, one wider than a left-aligned
// field its right part; the three figures of the tax line and the amounts of the closing report
// print whole (PrnMoneyFit).
//
// Identification numbers (printed as barcodes, scanned back by the sales screen):
//   sale slip: YYMMDD + last 6 digits of the slip number + SlipCheckNo of the total (14 digits);
//   delivery / screen / held slip: YYMMDD + last 2 digits of giSetPosNo + last 4 digits of the
//   slip number + kind "1" / "2" / "3" (13 digits).

#include "platform/Currency.h"

#include <QString>

// ---- Composition state of the print operations ----
inline QString gsPrnText;       // the slip being composed; sent whole
inline QString gsPrnCardText;   // the card approval blocks of the sale being printed
inline QString gsPrnPointText;  // the customer and points block of the sale being printed
inline QString gsPrnBarId;      // the identification number printed as barcode
inline QString gsPrnBarLabel;   // shown after "식별번호: " when it differs from the barcode data
inline int giPrnLineNo = 0;     // running number of the goods lines of the current slip

// Kinds of the 13-digit identification numbers.
enum PrnSlipKind { PrnKindDelivery = 1, PrnKindScreen = 2, PrnKindHeld = 3 };

// ---- Print operation rules ----
// Whether a print operation goes ahead: only with printer type 4 or 5; in mode 0 also only while
// the receipt switch SelectPrintOnOff is not 1, unless the operation ignores the switch
// (ignoreSwitch: the closing report). Modes 1 and 2 (reprints) ignore the switch.
bool PrnOperationAllowed(int mode, bool ignoreSwitch = false);

// ---- Lines ----
QString PrnSepLine();   // 42 "-" + CR LF
QString PrnSepLine2();  // 42 "=" + CR LF (closing report)
QString PrnSlipEnd();   // five CR LF, then ESC "i" (cut)
// A 14-column label ending in " : " and the value right-aligned in 28 columns, CR LF.
QString PrnLabelLine(const QString& label, const QString& value);
QString PrnMoney(Currency v);                                  // CurToMoneyStr of the amount
QString PrnLine(const QString& text);                          // the text + CR LF
QString PrnLabelMoney(const QString& label, Currency amount);  // PrnLabelLine of PrnMoney
// An amount right-aligned in width columns: its money text, without the thousands separators
// when that is too wide, and whole even when that is still too wide (a cut figure would print a
// wrong amount).
QString PrnMoneyFit(Currency v, int width);

// ---- Blocks ----
// The shop's print name in double width, centred in 21 columns (cut to 21); an empty print
// name in ComCodeBuf is first replaced by the shop name, in the buffer itself.
QString PrnShopTitle();
// Five header lines of 20 + 22 columns: date (8 digits) and telephone, time (6 digits) and the
// slip number (6 digits), the address whole, business number and representative, business type
// and item.
QString PrnShopHeader(const QString& date, const QString& time, int number);
// The shop's business registration number as 3-2-5 digits.
QString ComSaupNoText();
// The counter (last two digits of giSetPosNo) in 10 columns and "계산원:(" + the cashier's
// number as 6 digits + ")" + name, cut to 32 and right-aligned in 32, CR LF.
QString PrnCashierIdLine(int psnNo, const QString& psnName);
// The counter and cashier line of the logged-on cashier; kind 1 adds the reissue line with date (8 digits; the work
// date when empty) and the work time.
QString PrnCashierLine(int kind, const QString& date);
// "식별번호: " + label (data when empty), then the barcode (height 60, module width 2, no
// human-readable text) of data: CODE93 when giSetPrnBarcode is 0, otherwise CODE128; CR LF.
QString PrnBarcodeBlock(const QString& data, const QString& label);
// Two lines: number, tax mark (":" taxable, "*" tax-free, "x" zero-rated), point mark ("@" no
// customer points) and name with its size (kyg); then code 13 + quantity 6 + price 10 + amount 13.
QString PrnGoodsLine(int lineNo, int taxKind, int zeroRated, int pointExcluded, const QString& name, const QString& kyg,
                     const QString& code, Currency qty, Currency price, Currency amount);
// The tax line "[공급가 … 세액 … 면세 …]" (zero-rated sales count as supply) and the total line
// in double width, which has no CR LF (42 columns).
QString PrnTaxSummary(Currency qty, Currency total, Currency supply, Currency tax, Currency taxFree,
                      Currency zeroRated);
// The configured card network's name (giSetVan): 10 "KiS", 1 "KiCC", 4 "FDK", 5 "SMARTRO",
// 9 "NiCE", otherwise "".
QString VanNameText();

// ---- Identification numbers ----
// 14 digits of a sale slip (date YYYYMMDD).
QString SaleSlipIdNo(const QString& date, int number, Currency total);
// 13 digits of a delivery, screen or held slip of this counter.
QString SlipIdNo13(const QString& date, int number, PrnSlipKind kind);
