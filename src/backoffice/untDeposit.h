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

// Told when a deposit whose earlier attempt may be on the main database cannot be confirmed there
// yet: it is booked once, when the main database answers; the same deposit is not taken again.
// Such a deposit is counted on the counter at once (listed, and taken by the cashier's next
// closing): its cash has left the drawer.
inline const QString UnconfirmedDepositText =
    QStringLiteral("* 중간입금 기록 확인불가 : 메인DB 연결 후 한 번만 기록됩니다 !");
// Told when the deposit window is left over the amount told UnconfirmedDepositText.
inline const QString UnconfirmedDepositLeftText =
    QStringLiteral("* 입력한 중간입금은 확인되지 않았지만 메인DB 연결 후 한 번만 기록됩니다 !");

// Stores a deposit of the amount (any non-zero amount, negative ones too) for the logged-on
// cashier at the work date and time, and journals it (905 "중간입금"), both or neither, as an
// attempt: its record (DepAddCs) is committed on the counter first and both databases are
// written from it alone, the journal row with its PanAttempt row in one main transaction (offline
// both wait in the queue for the send). A deposit that cannot be stored (a database error, no
// work date) throws and nothing is journalled; so does an amount beyond kCashEntryMax (the
// cashier's message). A write whose outcome was not seen throws UnconfirmedDepositText, is
// counted on the counter and its main side is settled later, once. Every deposit kept from an
// earlier press is settled first. One of the same cashier and amount in the same shift (not yet
// taken by a closing, whatever the work date says) is this press: waiting, it is booked now and the text
// returned says so (still unconfirmed: refused with UnconfirmedDepositText); booked since
// without a press of it, its note is taken and the text says so. Either way nothing more is
// written: pressed again, the amount is a new deposit. Any other of the cashier booked now is
// named in the text and leaves its note. Empty: the amount was stored by this call and nothing
// else was booked. Leaves the stored row in TemDepsCsBuf.
QString SaveDeposit(Currency amount);

// The deposits left by a failed commit or an earlier run, taken as far as they can go: found on
// the main database, only the counter's side is written (when it is not there yet); known
// absent, written as the same attempt (offline into the queue); never having reached the main
// commit, dropped; still unknown, counted on the counter. One booked here leaves a note, so that
// the cashier's next "확인" of the same amount in its shift is told it was booked rather than
// booking it again; a note goes with its shift (the closing that took its deposit). Returns
// how many still wait for the main database. Failures are logged.
int SettleDeposits() noexcept;

// Every deposit told unconfirmed whose counter's side is not written yet gets it now (its open
// TemDepsCs row, in one POS commit each): the deposit list and the closing count what was handed
// over. The closing's preview calls it first. Database errors reach the caller.
void PutWaitingDepositsOnCounter();
