#pragma once
// The card tender: one card slot of the payment through its approval or, in a return, its
// cancel (card, KakaoPay or ZeroPay), the hand entry of an approval obtained elsewhere, and the
// card companies of that entry. The windows (frmCard, frmVanCardEdt, frmExtHelp) are thin
// faces over these steps; the job itself goes the route of untVanDispatch.

#include "platform/Currency.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <vector>

// ---- Opening ----
// What the card dialog shows after CardTenderOpen.
struct CardOpenView {
    bool cancel = false;  // giSetVanCardExecute 1
    QString halbu;        // the instalment field ("" for an approval)
    QString cardNo;       // the stored card number of a cancel
    QString cmitNo;       // the original approval of a cancel
    QString cmitDate;
    QString kzTitle;      // "카카오페이", "제로페이" or ""
    bool kzKeys = false;  // F4/F5/F6 choose the kind (an approval with a network that knows them)
};

// Takes the card block as the payment dialog filled it: giCardOk 0, the supply value and VAT
// derived from the amount when both are 0, approval (amount above 0) or cancel, and for a
// cancel with a network that knows mobile payments the kind, method letter and barcode of the
// stored card number.
CardOpenView CardTenderOpen();

// The networks whose agents take KakaoPay and ZeroPay: KIS 10, SMARTRO 5, FDK 4, NiCE 9.
bool KzbVan(int van);
QString KzbTitle(int kind);

// The mobile payment of a stored card number in a cancel: "K" + method letter + digits is
// KakaoPay (the letter only with KIS, SMARTRO and NiCE, which write one), "Z" + ... ZeroPay;
// the barcode is the scanned one kept for the original approval when there is one, else the
// rest of the number (NiCE's "ZN", read at the terminal: "#", the terminal reads it again). Sets giSetVanKaKaoZero,
// giSetVanKakaoZeroBar and giSetVanKakaoZeroSelt.
void ParseKzbCancel(const QString& cardNo, int van, const QString& orgDate, const QString& orgNo);

// ---- The job ----
// An amount that needs the customer's signature: |amount| >= gcVanSignLimit.
bool VanSignNeeded(Currency amount);
// The instalment field's text as two digits ("" and "0" are "00").
QString CardHalbuText(const QString& typed);
// Before the scan of a mobile payment: barcode and letter emptied, its amount the job's.
void KzbPrepareScan();
// The scanned text as a barcode: quotes replaced, blanks trimmed; NiCE reads an empty one on
// its terminal ("#").
QString KzbScannedBarcode(const QString& text, int van);
// An approved or cancelled slot: giCardOk 1, and an approved mobile payment's barcode kept
// for its cancel (a failure to keep it is logged; the approval stands).
void CardTenderAccept();

// ---- Hand entry ----
struct CardKeyIn {
    QString cardNo;
    int halbu = 0;
    QString cmitNo, cmitDate;
    QString comNo;    // four digits
    QString comName;  // "" when the company is unknown
};
enum class CardKeyInMissing { None, CardNo, CmitNo, CmitDate, ComName };

// The card company code as typed: its first 4 characters as a four-digit number.
QString CardComCode(const QString& typed);
// The name of card company `code` (list 401 on the main connection), "" when unknown.
QString CardComName(const QString& code);
// Writes the hand entry where a VAN answer stands (merchant number and first two messages
// "KeyIn") and sets giVanCardEdtOk; the first missing value is returned instead and nothing is
// written. Terminal, issuer and card date are left as they are.
CardKeyInMissing CardKeyInWrite(const CardKeyIn& entry);

// ---- The card companies (list 401) ----
struct ExtHelpRow {
    QStringList cells;  // number, name
    int foreColor = -1;
    int no = 0;
    QString name;
};
Q_DECLARE_METATYPE(ExtHelpRow)

// The card companies in number order, on the main connection.
std::vector<ExtHelpRow> ReadExtHelpRows();
// Results of the card-company list: code and name, 0 and "" when none was chosen.
inline int giExtHelpResult = 0;
inline QString gsExtHelpResult;
