#include "journal/untSaleContent.h"

#include "platform/db/Connection.h"
#include "platform/db/Record.h"

#include <algorithm>

namespace {

const QString kTwoCards = QStringLiteral("*카드2건승인*");

}  // namespace

QString SaleContent::goodsText() const
{
    std::vector<QString> parts;
    parts.reserve(lines.size());
    for (const SaleContentLine& l : lines)
        parts.push_back(l.goods.toString() + u':' + l.quantity.toString() + u':' + l.amount.toString());
    std::sort(parts.begin(), parts.end());
    QString t = total.toString() + u'|' + customer.toString() + u'|' + partner.toString();
    for (const QString& p : parts)
        t += u'|' + p;
    return t;
}

QString SaleContent::text() const
{
    return goodsText() + QStringLiteral("#") + card.toString() + u'|' + credit.toString() + u'|' + approvals.join(u',');
}

SaleContent SaleContentOfHead(const QVariantList& head)
{
    SaleContent c;
    c.total = db::fieldMoney(head.value(0));
    c.card = db::fieldMoney(head.value(1));
    c.credit = db::fieldMoney(head.value(2));
    c.customer = db::fieldMoney(head.value(3));
    c.partner = db::fieldMoney(head.value(4));
    if (c.partner == kWalkInPartnerKey)
        c.partner = Currency();
    return c;
}

void AddSaleContentLines(SaleContent& content, const db::Recordset& lines)
{
    for (const QVariantList& r : lines.rows())
        content.lines.push_back({db::fieldMoney(r.value(0)), db::fieldMoney(r.value(1)), db::fieldMoney(r.value(2))});
}

std::optional<SaleContent> ShopSaleContent(db::Connection& conn, const QString& suffix, int year, int mon, int day,
                                           int chtNo)
{
    const QVariantList key{year, mon, day, chtNo};
    const db::Recordset head = conn.query(
        QStringLiteral("SELECT PctHab, PctCard, PctOisang, PctCstKey, PctTrsKey, PctCardNo, PctCmitNo FROM PanChit%1 "
                       "WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND PctChtNo = ?")
            .arg(suffix),
        key);
    if (head.Eof())
        return std::nullopt;
    const QVariantList& h = head.rows().front();
    SaleContent c = SaleContentOfHead(h);
    if (db::fieldText(h.value(5)).trimmed() == kTwoCards) {
        const db::Recordset cards = conn.query(
            QStringLiteral("SELECT PcdCmitNo FROM PanCard%1 WHERE PcdYear = ? AND PcdMon = ? AND PcdDay = ? AND "
                           "PcdChtNo = ? ORDER BY PcdSeqNo")
                .arg(suffix),
            key);
        for (const QVariantList& r : cards.rows())
            if (const QString approval = db::fieldText(r.value(0)).trimmed(); !approval.isEmpty())
                c.approvals << approval;
    } else if (const QString cmit = db::fieldText(h.value(6)).trimmed(); !cmit.isEmpty()) {
        c.approvals << cmit;
    }
    const db::Recordset lines =
        conn.query(QStringLiteral("SELECT PcgGdsKey, PcgSu, PcgGum FROM PanGods%1 WHERE PcgYear = ? AND PcgMon = ? AND "
                                  "PcgDay = ? AND PcgChtNo = ?")
                       .arg(suffix),
                   key);
    AddSaleContentLines(c, lines);
    return c;
}
