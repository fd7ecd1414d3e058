#pragma once
// The cash-receipt tender: one cash receipt issued or cancelled, its hand entry, and the
// customer's stored number. The window (frmMoney, frmVanMoneyEdt) is a thin face over these
// steps.

#include "journal/untDbPanme.h"
#include "platform/Currency.h"

#include <QString>

// What the cash-receipt dialog shows after MoneyTenderOpen.
struct MoneyOpenView {
    bool cancel = false;  // giSetVanMoneyExecute 1
    QString cmitNo, cmitDate;
    int reason = 0;         // 0 거래취소, 1 오류발급, 2 기타
    bool business = false;  // MnySaupChk
    bool customer = false;  // a customer is on the slip
    QString cstNo, cstName, cstBank;
};

// Takes the cash-receipt block: giMoneyOk 0, issue (amount above 0) or cancel, and the
// customer of the slip (ReadCstInfo) when the block names one.
MoneyOpenView MoneyTenderOpen();
// The previous number offered by F5 when it is digits only; "" otherwise.
QString MoneyPrevNumber(const QString& label);
// The number field as sent: quotes replaced, trimmed, at most 13 display columns.
QString MoneyNumberText(const QString& typed);
// The next cancel reason: 거래취소 -> 오류발급 -> 기타 -> 거래취소.
int NextCancelReason(int reason);
// An issued or cancelled receipt: giMoneyOk 1. After an approval window (not the mailbox), the
// number of more than 9 characters becomes the customer's stored number; a failure to store it
// is logged and the receipt stands.
void MoneyTenderAccept(bool viaWindow);
// The date of an approval as the agent answers it (date and time "YYYYMMDDhhmmss", or a date of
// 8 or 6 digits): the date alone, as the slip's receipt keeps it.
QString VanApprovalDate(const QString& answer);
// The approved receipt of the cash-receipt block put in m for that amount, each text cut to the
// journal's column and the approval date to its date: the amount and its tax parts, the kind,
// the terminal, the number it was issued to, the approval and the messages.
void MoneyTenderToReceipt(TPanMoneyCs& m, Currency amount);

// ---- Hand entry ----
struct MoneyKeyIn {
    QString no;
    int saupChk = 0;
    QString cmitNo, cmitDate;
};
enum class MoneyKeyInMissing { None, No, CmitNo, CmitDate };

// Writes the hand entry where a VAN answer stands (terminal and first two messages "KeyIn")
// and sets giVanMoneyEdtOk; the first missing value is returned instead and nothing is written.
MoneyKeyInMissing MoneyKeyInWrite(const MoneyKeyIn& entry);
