/*
 * Search input becomes an SQL condition with bound values, and that condition selects the grid
 * rows of customers or trade partners. A condition comes either from three typed texts, which can
 * be refused, or from a structured filter, whose parts are joined with OR; the matching Read
 * function then adds it to its own statement and runs it on goMainConn. Throughout, values must be
 * appended in the order in which their placeholders appear in the SQL. The conditions name their
 * columns through the alias A, which both statements give to their main table.
 */
#include "backoffice/untCstHelp.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/db/Dialect.h"
#include "records/untCdeType.h"

#include <QStringList>

namespace {

// The reserved partners that no look-up lists.
constexpr qint64 kReservedTrs1 = 8800000000LL;
constexpr qint64 kReservedTrs2 = 8800000001LL;

QVariant whole(Currency v) { return QVariant::fromValue<qlonglong>(v.wholePart()); }

// The telephone part of a filter: any of the columns (dashes removed) matching the text (dashes
// removed) as the match says; "" for no telephone condition. normalOnly names the column that
// must be 0 or empty for EndsWithNormalOnly.
QString phoneCondition(std::initializer_list<const char*> columns, const LookupFilter& filter, const char* normalOnly,
                       QVariantList& values)
{
    // Dashes go from the text here and from the column in the SQL below, so "12-34" typed finds
    // "1234" stored, and the reverse.
    const QString digits = QString(filter.text).remove(u'-').trimmed();
    if (digits.isEmpty() || filter.phoneMatch == LookupFilter::PhoneMatch::None)
        return {};
    const bool equals = filter.phoneMatch == LookupFilter::PhoneMatch::Equals;
    // Escaped so that a percent sign or underscore in the text is matched as itself; this relies
    // on the ESCAPE clause below.
    QString pattern = db::escapeLike(digits);
    // "1234" becomes "%1234%" for Contains and "%1234" for the two kinds of ends-with match;
    // Equals uses no pattern.
    if (filter.phoneMatch == LookupFilter::PhoneMatch::Contains)
        pattern = u'%' + pattern + u'%';
    else if (!equals)
        pattern = u'%' + pattern;
    QStringList any;
    for (const char* c : columns) {
        const QString expr = QStringLiteral("Replace(") + QString::fromLatin1(c) + QStringLiteral(",'-','')");
        any << (equals ? expr + QStringLiteral(" = ?") : expr + QStringLiteral(" LIKE ? ESCAPE '\\'"));
        // One value for each column, since each column brings its own placeholder; Equals binds
        // the unescaped text because it does not use LIKE.
        values << (equals ? digits : pattern);
    }
    QString sql = u'(' + any.join(QStringLiteral(" OR ")) + u')';
    // The inner parentheses make the extra test apply to all the columns and not just the last one
    // of the OR; COALESCE lets a null state count as 0.
    if (filter.phoneMatch == LookupFilter::PhoneMatch::EndsWithNormalOnly)
        sql = u'(' + sql + QStringLiteral(" AND COALESCE(") + QString::fromLatin1(normalOnly) +
              QStringLiteral(", 0) = 0)");
    return sql;
}

// Joins the parts that are not empty. A part left empty must have added nothing to values, or the
// placeholders and values would no longer pair up.
TCodeHelpCondition anyOf(const QStringList& parts, const QVariantList& values)
{
    QStringList used;
    for (const QString& p : parts)
        if (!p.isEmpty())
            used << p;
    if (used.isEmpty())
        return {};
    return {u'(' + used.join(QStringLiteral(" OR ")) + u')', values};
}

// Zero shows as blank; ReadCstHelp uses this for the partner number, which the outer join leaves
// null for a customer without a partner.
QString cstNumberText(Currency v) { return v.isZero() ? QString() : QString::number(v.wholePart()); }

}  // namespace

QString CstDegreeName(int degree)
{
    static const char* const kNames[] = {"일반", "우대", "특별", "우수", "VIP"};
    return degree >= 0 && degree <= 4 ? QString::fromUtf8(kNames[degree]) : QString();
}

int CstHelpCondition(const std::array<QString, 3>& texts0, TCodeHelpCondition& cond)
{
    // Emptied first, so a refused search leaves no earlier condition behind.
    cond = {};
    // A copy, because CodeHelpTexts adjusts the texts in place and the caller's must stay as
    // typed.
    std::array<QString, 3> texts = texts0;
    const int refused = CodeHelpTexts(texts);
    if (refused >= 0)
        return refused;
    cond = CodeHelpJoin(texts, [](int box, const QString& text, QVariantList& values) {
        if (box == 0)
            return CodeHelpWords({"A.CcdName"}, text, false, values);
        if (box == 1)
            return CodeHelpWords({"A.CcdEmail"}, text, false, values);
        return CodeHelpWords({"A.CcdTel", "A.CcdHp"}, text, true, values);
    });
    return -1;
}

TCodeHelpCondition CstHelpFilterCondition(const LookupFilter& filter)
{
    if (filter.kind != LookupFilter::Kind::CustomerSearch)
        return {};
    QVariantList values;
    QString number;
    // The number's value goes in before the telephone's, as its part stands first. Number 12 with
    // "12-34" and Contains binds 12, "%1234%", "%1234%".
    if (filter.number > Currency(0)) {
        number = QStringLiteral("A.CcdNo = ?");
        values << whole(filter.number);
    }
    const QString phone = phoneCondition({"A.CcdTel", "A.CcdHp"}, filter, "A.CcdSss5", values);
    // With neither a number nor a telephone the condition is empty, which ReadCstHelp takes as no
    // restriction.
    return anyOf({number, phone}, values);
}

std::vector<TCodeHelpRow> ReadCstHelp(const TCodeHelpCondition& cond)
{
    // Read by position below: columns 0 to 10 fill the texts of the same index, 11 is the key and
    // 12 sets silver. A column added in the middle shifts them all.
    QString sql = QStringLiteral(
        "SELECT A.CcdNo, A.CcdBarcode, A.CcdName, A.CcdDegree, A.CcdEmail, A.CcdTel, A.CcdHp, A.CcdJuso, B.TcdNo, "
        "B.TcdName, A.CcdLpDate, A.CcdKey, A.CcdSss5 FROM CstCode A LEFT OUTER JOIN TrsCode B ON A.CcdTrsKey = "
        "B.TcdKey");
    if (!cond.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + cond.sql;
    // An empty state before 0 and an empty last purchase after every date, on both engines.
    sql += QStringLiteral(" ORDER BY CASE WHEN A.CcdSss5 IS NULL THEN 0 ELSE 1 END, A.CcdSss5, "
                          "CASE WHEN A.CcdLpDate IS NULL THEN 1 ELSE 0 END, A.CcdLpDate DESC, A.CcdNo");
    const db::Recordset rs = goMainConn.query(sql, cond.values);
    std::vector<TCodeHelpRow> rows;
    rows.reserve(static_cast<std::size_t>(rs.RecordCount()));
    for (const QVariantList& r : rs.rows()) {
        TCodeHelpRow row;
        auto& t = row.text;
        t[0] = QString::number(FieldCur(r.at(0)).wholePart());
        t[1] = FieldStr(r.at(1));
        t[2] = FieldStr(r.at(2));
        t[3] = CstDegreeName(FieldLng(r.at(3)));
        for (int i = 4; i <= 7; ++i)
            t[static_cast<std::size_t>(i)] = FieldStr(r.at(i));
        t[8] = cstNumberText(FieldCur(r.at(8)));
        t[9] = FieldStr(r.at(9));
        t[10] = FieldStr(r.at(10));
        t[11] = CurToStr10(0, FieldCur(r.at(11)));
        row.silver = FieldLng(r.at(12)) != 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

int TrsHelpCondition(const std::array<QString, 3>& texts0, TCodeHelpCondition& cond)
{
    cond = {};
    std::array<QString, 3> texts = texts0;
    const int refused = CodeHelpTexts(texts);
    if (refused >= 0)
        return refused;
    cond = CodeHelpJoin(texts, [](int box, const QString& text, QVariantList& values) {
        if (box == 0)
            return CodeHelpWords({"A.TcdName"}, text, false, values);
        if (box == 1)
            return CodeHelpWords({"A.TcdPsn"}, text, false, values);
        // The third box is compared with four telephone columns here, where customers have two.
        return CodeHelpWords({"A.TcdTele1", "A.TcdTele2", "A.TcdMbTele", "A.TcdDamTele"}, text, true, values);
    });
    return -1;
}

TCodeHelpCondition TrsHelpFilterCondition(const LookupFilter& filter)
{
    if (filter.kind != LookupFilter::Kind::PartnerSearch)
        return {};
    QVariantList values;
    QStringList parts;
    if (filter.number > Currency(0)) {
        parts << QStringLiteral("A.TcdNo = ?");
        values << whole(filter.number);
    }
    if (!filter.businessNo.trimmed().isEmpty()) {
        parts << QStringLiteral("Replace(A.TcdSaupNo,'-','') = ?");
        values << QString(filter.businessNo).remove(u'-').trimmed();
    }
    // For partners the state that must be 0 or null is TcdDegree. An empty telephone part may be
    // added, as anyOf skips it.
    parts << phoneCondition({"A.TcdTele1", "A.TcdTele2", "A.TcdMbTele", "A.TcdDamTele"}, filter, "A.TcdDegree", values);
    return anyOf(parts, values);
}

std::vector<TCodeHelpRow> ReadTrsHelp(const TCodeHelpCondition& cond)
{
    QString sql = QStringLiteral(
        "SELECT A.TcdNo, A.TcdName, A.TcdPsn, A.TcdUpjong, A.TcdTele1, A.TcdTele2, A.TcdSaupNo, A.TcdMbTele, "
        "A.TcdDamdang, A.TcdDamTele, A.TcdJuso, A.TcdKey, A.TcdDegree FROM TrsCode A "
        "WHERE (A.TcdIO = 1 AND A.TcdKey <> ? AND A.TcdKey <> ?)");
    // The two reserved keys come first because their placeholders precede those of the condition.
    QVariantList values{QVariant::fromValue<qlonglong>(kReservedTrs1), QVariant::fromValue<qlonglong>(kReservedTrs2)};
    if (!cond.sql.isEmpty()) {
        // The parentheses keep an OR inside the condition from letting in rows that the kind and
        // reserved-key tests exclude.
        sql += QStringLiteral(" AND (") + cond.sql + u')';
        values += cond.values;
    }
    sql += QStringLiteral(" ORDER BY A.TcdNo");
    const db::Recordset rs = goMainConn.query(sql, values);
    std::vector<TCodeHelpRow> rows;
    rows.reserve(static_cast<std::size_t>(rs.RecordCount()));
    for (const QVariantList& r : rs.rows()) {
        TCodeHelpRow row;
        auto& t = row.text;
        t[0] = QString::number(FieldCur(r.at(0)).wholePart());
        for (int i = 1; i <= 10; ++i)
            t[static_cast<std::size_t>(i)] = FieldStr(r.at(i));
        // Replaces the plain business number that the loop has just copied, so it must follow the
        // loop.
        t[6] = SaupNoText(t[6]);
        t[11] = CurToStr10(0, FieldCur(r.at(11)));
        row.silver = FieldLng(r.at(12)) != 0;
        rows.push_back(std::move(row));
    }
    return rows;
}
