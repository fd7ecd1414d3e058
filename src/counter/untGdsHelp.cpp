/*
 * Builds the conditions of the goods search, reads the matching goods as display rows and adds a
 * chosen one to the sale. A condition is SQL text with ? marks plus their values in the same
 * order, made from the three search boxes or from a LookupFilter. ReadGdsHelp appends it to a
 * fixed query; an empty condition adds no restriction.
 */
#include "counter/untGdsHelp.h"

#include "counter/untCodeEntry.h"
#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/db/Dialect.h"
#include "sale/untSaleTotals.h"

GdsHelpBox GdsHelpCondition(const QString& name, const QString& kyg, const QString& barcode, TGdsHelpCondition& cond)
{
    cond = {};
    // The index here is the box number in the callback below, and one more gives the GdsHelpBox
    // value: a refusal at index 1 returns 2, with cond left empty.
    std::array<QString, 3> texts{name, kyg, barcode};
    const int refused = CodeHelpTexts(texts);
    if (refused >= 0)
        return static_cast<GdsHelpBox>(refused + 1);
    cond = CodeHelpJoin(texts, [](int box, const QString& text, QVariantList& values) {
        if (box == 0)
            return CodeHelpWords({"A.GcdName"}, text, false, values);
        if (box == 1)
            return CodeHelpWords({"A.GcdKyg"}, text, false, values);
        return CodeHelpWords({"A.GcdBarcode", "A.GcdBoxBarcode", "A.GcdMBoxBarcode", "A.GcdBBoxBarcode"}, text, false,
                             values);
    });
    return GdsHelpBox::None;
}

TGdsHelpCondition GdsHelpFilterCondition(const LookupFilter& filter)
{
    // With the connection closed the text is built for SQLite, so a condition can still be made.
    const db::Engine engine = goMainConn.isOpen() ? goMainConn.engine() : db::Engine::SQLite;
    const QString key = db::codeKeySql(engine, QStringLiteral("A.GcdBarcode"));
    switch (filter.kind) {
    case LookupFilter::Kind::None:
        return {};
    case LookupFilter::Kind::Barcode:
        return {key + QStringLiteral(" = ?"), {db::codeKey(filter.text)}};
    case LookupFilter::Kind::ShortPrefix: {
        // Letter case of the prefix does not count; its blanks do.
        QString prefix = db::codeKey(filter.text + u'.');
        // The dot kept a blank at the end of the prefix from being the last character codeKey saw;
        // it is dropped once the key is made.
        prefix.chop(1);
        // For a prefix of three characters the values are 3 and the prefix. The length counts code
        // points, as substr does in SQLite, because a QString stores some characters as two units.
        return {QStringLiteral("length(") + key + QStringLiteral(") = 8 AND substr(") + key +
                    QStringLiteral(", 1, ?) = ?"),
                {static_cast<int>(prefix.toUcs4().size()), prefix}};
    }
    case LookupFilter::Kind::GoodsNo:
        return {QStringLiteral("A.GcdNo = ?"), {QVariant::fromValue<qlonglong>(filter.number.wholePart())}};
    case LookupFilter::Kind::GoodsSearch: {
        TGdsHelpCondition cond;
        QStringList parts;
        // Number and text add four alternatives each: 1500 with text "1500" gives eight parts and
        // eight values. A number of zero or less adds none.
        if (filter.number > Currency(0)) {
            for (const char* column : {"A.GcdNo", "A.GcdMech", "A.GcdMech2", "A.GcdSalega"}) {
                parts << QString::fromLatin1(column) + QStringLiteral(" = ?");
                cond.values << QVariant::fromValue(filter.number);
            }
        }
        if (!filter.text.isEmpty()) {
            // Escaped to suit the ESCAPE clause below, so a typed % matches only itself.
            const QString pattern = u'%' + db::escapeLike(filter.text) + u'%';
            for (const char* column : {"A.GcdBarcode", "A.GcdBoxBarcode", "A.GcdMBoxBarcode", "A.GcdBBoxBarcode"}) {
                parts << QString::fromLatin1(column) + QStringLiteral(" LIKE ? ESCAPE '\\'");
                cond.values << pattern;
            }
        }
        if (!parts.isEmpty())
            cond.sql = u'(' + parts.join(QStringLiteral(" OR ")) + u')';
        return cond;
    }
    case LookupFilter::Kind::CustomerSearch:
    case LookupFilter::Kind::PartnerSearch:
        return {};  // not a goods condition
    }
    return {};
}

std::vector<TGdsHelpRow> ReadGdsHelp(const TGdsHelpCondition& cond)
{
    // The left join keeps goods without a GdsAbcd row. Numbers ending in 0000 are left out:
    // 10010000 is skipped, 10010001 is listed. The loop reads by column position, so a column
    // inserted here shifts the indexes after it.
    QString sql = QStringLiteral(
        "SELECT A.GcdNo, A.GcdBarcode, A.GcdName, A.GcdKyg, A.GcdTax, A.GcdZTax, B.GabDegree, A.GcdMech, "
        "A.GcdMech2, A.GcdSalega, A.GcdBoxBarcode, A.GcdMBoxBarcode, A.GcdBBoxBarcode, A.GcdPSel1, A.GcdKey "
        "FROM GdsCode A LEFT OUTER JOIN GdsAbcd B ON A.GcdKey = B.GabKey WHERE A.GcdNo % 10000 <> 0");
    // The brackets keep an OR in the condition from bypassing the number test above.
    if (!cond.sql.isEmpty())
        sql += QStringLiteral(" AND (") + cond.sql + u')';
    sql += QStringLiteral(" ORDER BY A.GcdNo");
    const db::Recordset rs = goMainConn.query(sql, cond.values);
    std::vector<TGdsHelpRow> rows;
    rows.reserve(static_cast<std::size_t>(rs.RecordCount()));
    for (const QVariantList& r : rs.rows()) {
        TGdsHelpRow row;
        auto& t = row.text;
        t[0] = CurToStr10(0, FieldCur(r.at(0)));
        t[1] = FieldStr(r.at(1));
        t[2] = FieldStr(r.at(2));
        t[3] = FieldStr(r.at(3));
        const int tax = FieldLng(r.at(4));
        const int zeroTax = FieldLng(r.at(5));
        t[4] = tax == 0 ? QStringLiteral("과세") : (zeroTax != 0 ? QStringLiteral("영세") : QStringLiteral("면세"));
        // Also true for 영세, since both kinds have a nonzero GcdTax.
        row.taxFree = tax != 0;
        t[5] = FieldStr(r.at(6));
        t[6] = CurToMoneyStr(0, FieldCur(r.at(7)));
        t[7] = CurToMoneyStr(0, FieldCur(r.at(8)));
        t[8] = CurToMoneyStr(0, FieldCur(r.at(9)));
        t[9] = FieldStr(r.at(10));
        t[10] = FieldStr(r.at(11));
        t[11] = FieldStr(r.at(12));
        row.silver = FieldLng(r.at(13)) != 0;
        t[12] = CurToStr10(0, FieldCur(r.at(14)));
        row.scaleCode = IsScaleBarcode(t[1]);
        rows.push_back(std::move(row));
    }
    return rows;
}

void SellGdsHelpKey(Currency key)
{
    // The grid taking the focus closes the search panel; a line then added may open its price.
    FocusSaleGrid();
    // A zero key adds no line; the focus has moved to the grid all the same.
    if (!key.isZero())
        AddGoodsByKey(key);
}
