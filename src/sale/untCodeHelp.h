#pragma once
// What the code look-ups (goods, customers, trade partners) share: the three search texts made
// quote-safe and tested for their minimum widths, the condition they build (bound values only),
// one row of a customer or partner list, the digit shortcuts and the key of a row.

#include "platform/Currency.h"

#include <QString>
#include <QVariantList>

#include <array>

// A condition on the look-up's table (alias A) with its bound values; empty text: none.
struct TCodeHelpCondition {
    QString sql;
    QVariantList values;
};

// The three box texts, each made quote-safe (' and " become `) and trimmed in place. The box
// (0, 1, 2) whose text refuses the search, -1 when it may run: all three empty refuses on box
// 0; a first or second text narrower than 2 display columns or a third narrower than 4 refuses
// on its own box.
int CodeHelpTexts(std::array<QString, 3>& texts);

// The condition of the texts that are not empty: parts joined by " AND ", the whole in
// brackets. Each part is built by the function given for its box.
template <class PartOf>
TCodeHelpCondition CodeHelpJoin(const std::array<QString, 3>& texts, PartOf partOf)
{
    TCodeHelpCondition cond;
    QString sql;
    for (int box = 0; box < 3; ++box) {
        const QString& text = texts[static_cast<std::size_t>(box)];
        if (text.isEmpty())
            continue;
        if (!sql.isEmpty())
            sql += QStringLiteral(" AND ");
        sql += partOf(box, text, cond.values);
    }
    cond.sql = u'(' + sql + u')';
    return cond;
}

// "(" + the word conditions of text over every column (blank mode, or dash mode), joined by
// " OR " + ")": each blank-separated word must occur in one column, with its blanks (dashes)
// ignored; letter case does not count.
QString CodeHelpWords(std::initializer_list<const char*> columns, const QString& text, bool dashes,
                      QVariantList& values);

// One row of the customer or partner look-up: the texts of its 12 columns (the key in the last)
// and whether the whole row is silver (a record set aside).
struct TCodeHelpRow {
    std::array<QString, 12> text;
    bool silver = false;
};

// The key of a row's last column ("0" or empty: 0).
Currency CodeHelpRowKey(const QString& keyText);
// The row a digit shortcut moves to ('1'..'9' rows 1..9, '0' row 10); 0 when the grid has fewer
// rows or the character is no digit.
int CodeHelpHotkeyRow(QChar digit, int rowCount);
