#pragma once
// What a sale holds, as one text by which two copies of a sale are compared: the total, the card
// and credit tenders, the customer, the partner, the card approvals and the lines (goods,
// quantity, amount; in any order). A sale's identity (its write date and time on a counter)
// names one content: the sale writer compares the attempt it writes with the one it left before
// and with what the main database holds under that identity, and the send compares a queued
// sale with the main database's before it takes one for the other.

#include "platform/Currency.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace db {
class Connection;
class Recordset;
}  // namespace db

struct SaleContentLine {
    Currency goods;
    Currency quantity;
    Currency amount;
};

struct SaleContent {
    Currency total;
    Currency card;
    Currency credit;
    Currency customer;
    Currency partner;  // 0 for the walk-in partner
    QStringList approvals;
    std::vector<SaleContentLine> lines;

    // The goods part (total, customer, partner, lines): what the screen decides.
    QString goodsText() const;
    // The whole content (the goods part, tenders and approvals).
    QString text() const;
};

// The partner key the shop's tables keep for a sale without one.
inline const Currency kWalkInPartnerKey = Currency::fromWhole(8800000000LL);

// The total, card, credit, customer and partner from the first five values of a header row.
SaleContent SaleContentOfHead(const QVariantList& head);
// The lines from rows of goods key, quantity and amount.
void AddSaleContentLines(SaleContent& content, const db::Recordset& lines);

// The content of the shop-shaped sale (PanChit, PanGods, PanCard with `suffix`) with that key on
// the connection; none when there is no such header.
std::optional<SaleContent> ShopSaleContent(db::Connection& conn, const QString& suffix, int year, int mon, int day,
                                           int chtNo);
