#pragma once
// Mid-day deposits: cash the cashier hands from the drawer to the office during the shift,
// kept in the POS database (TemDepsCs) until the cashier's next closing marks them, and the
// optional deposit password of the shop-wide settings.

#include "foundation/untTypedAmount.h"
#include "platform/Currency.h"

#include <QString>

#include <vector>

// The text as the password prompt hands it on: ' and " become `.
QString PassWordSafe(const QString& typed);
// The shop's deposit password (shop-wide setting "PosDepositPass"); empty means none.
QString ReadDepositPassword();
// True when the typed text, as typed or with ' and " turned into `, equals the stored password
// exactly (case included).
bool DepositPasswordMatches(const QString& typed, const QString& stored);

// One open deposit as the deposit list shows it.
struct DepositRow {
    int chtNo = 0;
    Currency gum;
    QString wrtDate;  // YYYYMMDD
    QString wrtTime;  // HHMMSS
    int psnNo = 0;
    QString psnName;
};
// The logged-on cashier's open deposits of every date, in date and number order.
std::vector<DepositRow> ReadDepositList();

// The amount typed for a deposit, read strictly: negative ones too, at most kCashEntryMax either
// way (the field shows the largest with its commas).
TypedAmount ReadDepositAmount(const QString& text);

// Stores a deposit of the amount (any non-zero amount, negative ones too) for the logged-on
// cashier at the work date and time, and journals it (905 "중간입금"), both or neither: a
// deposit that cannot be stored (a database error, no work date) throws and nothing is
// journalled; so does an amount beyond kCashEntryMax (the cashier's message). Leaves the stored
// row in TemDepsCsBuf.
void SaveDeposit(Currency amount);
