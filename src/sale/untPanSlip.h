#pragma once
// The sale on the sales screen (sale/untSaleLines.h, the customer in CstCodeBuf, the trade
// partner in TrsCodeBuf, the total gcTotHab) moved into the journal's slip records: the sale
// slip before payment, its return form, and the held, screen-output and delivery slips that the
// screen stores. Also the compact line texts that the event log keeps of a slip.
//
// Slip lines: every screen line whose goods key is not 0, in line order, numbered 1, 2, 3, ..
// without gaps. The header total is gcTotHab as it stands.
//
// Every writer here runs in transactions of its own, held by guards: on an error what is open
// is rolled back (the main connection first) and the error goes up to the caller, whose
// screen keeps the sale.

#include "journal/untDbPanme.h"
#include "platform/db/Record.h"
#include "sale/untPanSnapshot.h"
#include "sale/untSaleLines.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// The slip date state: the work date (not the start date) and the work time of the last
// SetSlipDate.
inline int giSlipYear = 0;
inline int giSlipMon = 0;
inline int giSlipDay = 0;
inline QString gsSlipDate;
inline QString gsSlipTime;

void SetSlipDate();
// SetSlipDate, then PanChitCsBuf's write date and time := a new sale identity from the slip date
// and time (TakeSaleIdentity), its cashier the one logged on. False, PanChitCsBuf as it was, when
// no identity is free.
bool CopySlipDate();
// PanChitCsBuf and PanGodsCsBuf (cleared first) from the screen, with the chit number from the
// time of day, the tax buckets, the points base, the line discounts and the supply and VAT. The
// slip's date, write time and number come from the sale's identity (gsSaleWrtDate,
// gsSaleWrtTime), taken now when the sale has none yet; the slip date state follows it. False,
// nothing built, when no identity is free (TakeSaleIdentity).
bool ScreenToPanChit();
// A stored line as a screen line (the 21 line fields; the discount mark is the grid's to show).
TSaleLine SlipLineToScreen(const TPanGodsCs& g);
// Turns the slip in PanChitCsBuf and its lines into a return (amounts negated, prices kept).
void NegateSale();

// A held slip (flag 0 parked, 1 the copy kept while the payment dialog is open) from the
// screen; WatChitCsBuf then holds it with its number. Parked while online, it is also copied to
// the main database (any counter can recall it); the payment copy stays local. Both name the
// sale's identity (gsSaleWrtDate, gsSaleWrtTime) in WctSss5 (YYYYMMDD) and WctSss6 (HHMMSS) when
// it has one (a payment was attempted): recalled, the slip is that sale again.
void SaveWatSlip(int flag);
// Deletes a held slip (header and lines) of the local journal; a missing one is no error.
void RemoveWatSlip(const QString& date8, int chtNo);
// The identity of the sale whose payment the local held slip with that date (YYYYMMDD) and number
// is the copy of; empty for a slip that is no payment copy or names none.
SaleIdentity PaymentCopyIdentity(const QString& date8, int chtNo);
// The identity of the sale the local held slip (or payment copy) with that date and number was
// kept for; empty for a slip of a sale never paid, or none.
SaleIdentity HeldSlipIdentity(const QString& date8, int chtNo);
// The local held slips and payment copies that name the sale with that identity, as the held list
// shows them: a slip deleted from the list (closed) names it no more.
struct HeldSlipKey {
    QString date;  // WctDate as stored
    int chtNo = 0;
    bool paymentCopy = false;
};
std::vector<HeldSlipKey> HeldSlipsOf(const SaleIdentity& identity);
// Deletes the payment copies that name the sale with that identity, inside the caller's POS
// transaction or in one of its own.
void RemovePaymentCopiesOf(const SaleIdentity& identity);
// A screen-output slip from the screen; PrtChitCsBuf then holds it with its number.
void SavePrtSlip();
// A delivery slip from the screen with its delivery record on the main connection, in one
// transaction on each; run again when the online mode changed meanwhile.
void SaveBdlSlip();

// "i,key,qty,price,amount;" for each line i (1..210) with a goods key.
QString PanGodsLogText();
QString WatGodsLogText();
QString BdlGodsLogText();
QString PrtGodsLogText();

// Seam of the delivery writer (the sale writer's WriteDlvChit); tests observe the mode flip
// inside SaveBdlSlip through afterDeliveryWrite.
struct SlipStoreHooks {
    std::function<void()> afterDeliveryWrite;
};
inline SlipStoreHooks gSlipStoreHooks;

// A slip record copied onto another of the same layout (sale, held, delivery and screen-output
// slips share their header layout and their line layout): field by field in column order. The
// sale header's 64-bit attempt number goes into another header's 32-bit No only where it fits
// (0 otherwise: an attempt belongs to the sale alone).
template <class D, class S>
void CopySlipRecord(D& dst, const S& src)
{
    const auto df = D::fields();
    const auto sf = S::fields();
    const auto number = [&dst](const auto& member, qint64 v) {
        if (const auto* l = std::get_if<qint64 D::*>(&member))
            dst.** l = v;
        else
            dst.*std::get<int D::*>(member) = v >= INT32_MIN && v <= INT32_MAX ? static_cast<int>(v) : 0;
    };
    for (std::size_t i = 0; i < sf.size() && i < df.size(); ++i) {
        if (const auto* m = std::get_if<int S::*>(&sf[i].member))
            number(df[i].member, src.**m);
        else if (const auto* l = std::get_if<qint64 S::*>(&sf[i].member))
            number(df[i].member, src.**l);
        else if (const auto* c = std::get_if<Currency S::*>(&sf[i].member))
            dst.*std::get<Currency D::*>(df[i].member) = src.**c;
        else
            dst.*std::get<QString D::*>(df[i].member) = src.*std::get<QString S::*>(sf[i].member);
    }
}
