#pragma once
// Crediting a finished sale slip to the current customer afterwards: what the window shows of
// the slip (PanChitCsBuf) and the customer (CstCodeBuf), whether the slip is still free, and the
// save step (AddCstToPanChit, which credits a receipt once, the event line and the points slip).

#include <QString>

// The window's labels: amounts with thousands commas, empty when 0.
struct TCstPaddView {
    QString date;       // "YYYY-MM-DD"
    QString chtNo;      // chit number, plain
    QString hab;        // slip total
    QString money;      // cash part
    QString moneyBill;  // "현금영수" when the slip has a cash receipt
    QString card;       // card part
    QString yGum;       // the customer's sales amount before
    QString upGum;      // the slip's amount for a customer
    QString nGum;       // after
    QString yPoint;     // the customer's points before
    QString upPoint;    // the slip's points
    QString nPoint;     // after
};
TCstPaddView CstPaddView();

// True when the slip is on the main database and has no customer yet (points an earlier attempt
// left unfinished are settled first).
bool CstPaddSlipFree();

enum class CstPaddResult {
    Offline,       // nothing written
    NothingToAdd,  // amount and points both 0: nothing written
    Added,         // credited, journalled and the points slip printed
    Refused,       // the writer refused or failed (gone offline, the slip credited meanwhile): nothing written
    Unconfirmed,   // the main database's answer was lost: settled once it answers, nothing more credited meanwhile
};
// The save step.
CstPaddResult CstPaddSave();
// The message of a result, as the window shows it.
QString CstPaddMessage(CstPaddResult result);
// The message when the slip is no longer free.
QString CstPaddTakenText();
