#pragma once
// The money oracle of the tests: judges what the counter's journal and the main database hold
// after any run, without any of the program's own row builders, contents or digests.
//
// Column check: every sale slip of the counter's journal (PanChitCs with its PanGodsCs lines and
// PanMoneyCs receipts) is looked up on the main database by its counter and write date and time,
// and the main rows (PanChit, PanList, PanCard, PanGods, PanMoney) are compared with it column by
// column through a mapping written here from the field tables of the sale writer: which journal
// column goes to which main column and how (the same value, a sum, a fixed value, cut text).
// Each difference is named: table, slip, column, the value expected and the value found. The
// sent marks are the send's (a slip written offline is marked when it is moved to main): only a
// slip written online must carry its mark on main.
//
// Exactly once: the journal and main hold the same sales of the counter (none on one side only,
// none twice); every sale the cashier was told paid is on both once, every one told not paid on
// neither; every approval the fake agents gave is on both databases with its sale, or was told to
// the cashier as not booked; no attempt is left unsettled and nothing queued for the send.
//
// Tables are the single ones or the monthly ones (name + YYYYMM) where those exist.

#include "platform/Currency.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace oracle {

// What the cashier was told and what the fake agents gave, kept by the test.
struct Ledger {
    enum class Told {
        Paid,     // "written": on both databases once
        NotPaid,  // cancelled, or refused before it could reach main: on neither
        Unknown,  // an error after which it may be written: on both once or on neither
    };
    // A sale, return or credit sale rung up in the test, known by a goods key no other sale of
    // the run has.
    struct Sale {
        qint64 goodsKey = 0;
        bool isReturn = false;
        Told told = Told::Unknown;
        QString what;
    };
    // A payment onto a stored credit slip (known by a goods key of that slip).
    struct Deposit {
        qint64 goodsKey = 0;
        Told told = Told::Unknown;
        QString what;
    };
    std::vector<Sale> sales;
    std::vector<Deposit> deposits;
    QStringList cardApprovals;     // approval numbers of card payments the agent approved
    QStringList receiptApprovals;  // approval numbers of cash receipts the agent issued
    QStringList toldUnbooked;      // approvals the cashier was told are on no sale
};

// Mismatches of every journal slip of counter `posNo` against main; empty when all agree.
QStringList compareColumns(db::Connection& pos, db::Connection& main, int posNo);

// Mismatches of the exactly-once checks against the ledger; empty when all hold.
QStringList checkExactlyOnce(db::Connection& pos, db::Connection& main, int posNo, const Ledger& ledger);

// Both checks.
QStringList judge(db::Connection& pos, db::Connection& main, int posNo, const Ledger& ledger);

}  // namespace oracle
