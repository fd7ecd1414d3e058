/*
 * Turns the database rows of a sale into text that can be compared for equality. ShopSaleContent
 * reads the rows by the sale's key and hands them to SaleContentOfRows, which renders each row as
 * name=value pairs behind a letter for its kind; a caller with the rows already in memory can
 * enter at that second step. Columns that may differ between two copies are skipped by name, and
 * rows of a repeated kind are sorted, so the order in which the database returned them does not
 * matter.
 */
#include "journal/untSaleContent.h"

#include "platform/db/Connection.h"
#include "platform/db/Record.h"

#include <algorithm>
#include <initializer_list>
#include <variant>

namespace {

// Every column of the row but the skipped ones, values in column order; texts without the
// blanks a fixed-width column pads them with.
template <class R>
QString contentRowText(const R& r, std::initializer_list<QStringView> skipped)
{
    QString text;
    for (const auto& f : R::fields()) {
        const QString name = f.column.qname();
        // Names are compared exactly, case included, so a skipped name must be spelled as the
        // record's field list spells it, or the column stays in the text.
        if (std::find(skipped.begin(), skipped.end(), name) != skipped.end())
            continue;
        text += name + u'=';
        // The member pointer's type picks the conversion. A field that is none of int, qint64,
        // Currency or QString would make std::get in the last branch throw.
        if (const auto* i = std::get_if<int R::*>(&f.member))
            text += QString::number(r.**i);
        else if (const auto* l = std::get_if<qint64 R::*>(&f.member))
            text += QString::number(r.**l);
        else if (const auto* c = std::get_if<Currency R::*>(&f.member))
            text += (r.**c).toString();
        else
            text += (r.*std::get<QString R::*>(f.member)).trimmed();
        text += u';';
    }
    return text;
}

// The rows of one kind, in an order that does not depend on the order they were read in.
template <class R>
QStringList contentRowTexts(const std::vector<R>& rows, std::initializer_list<QStringView> skipped)
{
    QStringList texts;
    for (const R& r : rows)
        texts << contentRowText(r, skipped);
    texts.sort();
    return texts;
}

// The rows of the table whose columns match the condition, every column of the record.
template <class R>
std::vector<R> readContentRows(db::Connection& conn, const QString& table, const QString& where,
                               const QVariantList& values)
{
    std::vector<R> out;
    const std::vector<db::ColumnSpec> columns = db::columnsOf<R>();
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(db::selectList(columns), table, where);
    for (db::Recordset rs = conn.query(sql, values); !rs.Eof(); rs.MoveNext())
        db::fillRecord(out.emplace_back(), rs);
    return out;
}

}  // namespace

QString SaleContent::goodsText() const
{
    std::vector<QString> parts;
    parts.reserve(lines.size());
    for (const SaleContentLine& l : lines)
        parts.push_back(l.goods.toString() + u':' + l.quantity.toString() + u':' + l.amount.toString());
    // Sorted so that the same goods entered in another order compare equal. Lines are not added
    // up: one line of 2 differs from two lines of 1.
    std::sort(parts.begin(), parts.end());
    QString t = total.toString() + u'|' + customer.toString() + u'|' + partner.toString();
    for (const QString& p : parts)
        t += u'|' + p;
    return t;
}

QString SaleContent::text() const { return rows.join(u'|'); }

SaleContent SaleContentOfRows(const SaleRows& rows)
{
    SaleContent c;
    const TPanChit& h = rows.head;
    c.total = h.GcPctHab;
    c.customer = h.GcPctCstKey;
    // The walk-in key becomes 0, so a sale read from the tables matches one in which no partner
    // was chosen; the row text below keeps the stored key.
    c.partner = h.GcPctTrsKey == kWalkInPartnerKey ? Currency() : h.GcPctTrsKey;
    for (const TPanGods& g : rows.lines)
        c.lines.push_back({g.GcPcgGdsKey, g.GcPcgSu, g.GcPcgGum});
    // The chit number moves when another counter holds it; the sent flag and the send's mark
    // differ between the queue and the main database.
    c.rows << QStringLiteral("H:") + contentRowText(h, {u"PctChtNo", u"PctJunsong", u"PctSss4"});
    // A missing breakdown row still leaves a bare L: in the list, so the position of the rows
    // after it does not shift.
    c.rows << QStringLiteral("L:") + (rows.list ? contentRowText(*rows.list, {u"PclChtNo"}) : QString());
    for (const QString& t : contentRowTexts(rows.cards, {u"PcdChtNo"}))
        c.rows << QStringLiteral("C:") + t;
    for (const QString& t : contentRowTexts(rows.lines, {u"PcgChtNo", u"PcgJunsong", u"PcgSss4"}))
        c.rows << QStringLiteral("G:") + t;
    for (const QString& t :
         contentRowTexts(rows.receipts, {u"PmoNo", u"PmoChtNo", u"PmoJunsong", u"PmoSss3", u"PmoSss4"}))
        c.rows << QStringLiteral("M:") + t;
    return c;
}

std::optional<SaleContent> ShopSaleContent(db::Connection& conn, const QString& suffix, int year, int mon, int day,
                                           int chtNo)
{
    const QVariantList key{year, mon, day, chtNo};
    const std::vector<TPanChit> head =
        readContentRows<TPanChit>(conn, QStringLiteral("PanChit") + suffix,
                                  QStringLiteral("PctYear = ? AND PctMon = ? AND PctDay = ? AND PctChtNo = ?"), key);
    if (head.empty())
        return std::nullopt;
    SaleRows rows;
    rows.head = head.front();
    // The counter number comes from the header just read and narrows the tables queried with it;
    // PanGods is read by the four-part key alone.
    const QVariantList slip = key + QVariantList{rows.head.GiPctPosNo};
    const std::vector<TPanList> list = readContentRows<TPanList>(
        conn, QStringLiteral("PanList") + suffix,
        QStringLiteral("PclYear = ? AND PclMon = ? AND PclDay = ? AND PclChtNo = ? AND PclPosNo = ?"), slip);
    if (!list.empty())
        rows.list = list.front();
    rows.cards = readContentRows<TPanCard>(
        conn, QStringLiteral("PanCard") + suffix,
        QStringLiteral("PcdYear = ? AND PcdMon = ? AND PcdDay = ? AND PcdChtNo = ? AND PcdPosNo = ?"), slip);
    rows.lines =
        readContentRows<TPanGods>(conn, QStringLiteral("PanGods") + suffix,
                                  QStringLiteral("PcgYear = ? AND PcgMon = ? AND PcgDay = ? AND PcgChtNo = ?"), key);
    rows.receipts = readContentRows<TPanMoney>(
        conn, QStringLiteral("PanMoney") + suffix,
        QStringLiteral("PmoYear = ? AND PmoMon = ? AND PmoDay = ? AND PmoChtNo = ? AND PmoPosNo = ?"), slip);
    return SaleContentOfRows(rows);
}
