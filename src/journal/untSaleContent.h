#pragma once
// What a sale holds, as one text by which two copies of a sale are compared: every column of the
// rows its write puts on the main database (header, breakdown row, card rows, lines and cash
// receipts), but the chit number and the marks of the send, which the insert and the send may
// move. A sale's identity (its write date and time on a counter) names one content: the sale
// writer compares the attempt it writes with the one it left before and with what the main
// database holds under that identity, and the send compares a queued sale with the main
// database's before it takes one for the other. Any tender, key or price that differs makes
// another content.

#include "platform/Currency.h"
#include "records/untChtType.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class Connection;
}  // namespace db

struct SaleContentLine {
    Currency goods;
    Currency quantity;
    Currency amount;
};

struct SaleContent {
    Currency total;
    Currency customer;
    Currency partner;  // 0 for the walk-in partner
    std::vector<SaleContentLine> lines;
    // One text per row, each in an order of its own kind (header, breakdown, cards, lines, receipts).
    QStringList rows;

    // The goods part (total, customer, partner, lines): what the screen decides.
    QString goodsText() const;
    // The whole content: every row.
    QString text() const;
};

// The partner key the shop's tables keep for a sale without one.
inline const Currency kWalkInPartnerKey = Currency::fromWhole(8800000000LL);

// The rows of one sale in the shop's shape.
struct SaleRows {
    TPanChit head;
    std::optional<TPanList> list;
    std::vector<TPanCard> cards;
    std::vector<TPanGods> lines;
    std::vector<TPanMoney> receipts;
};

SaleContent SaleContentOfRows(const SaleRows& rows);

// The content of the shop-shaped sale (PanChit, PanList, PanCard, PanGods and its PanMoney rows
// with `suffix`) with that key on the connection; none when there is no such header.
std::optional<SaleContent> ShopSaleContent(db::Connection& conn, const QString& suffix, int year, int mon, int day,
                                           int chtNo);
