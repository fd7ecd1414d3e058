/*
 * Checks the registry readers and setters against the main database, on the engines named at the
 * end. Tests seed and inspect rows with direct SQL through goMainConn, the same global connection
 * the functions under test write to, so both sides see one state. The last argument of a call
 * picks the table: 0 stands for KibRegistry, other values for KibKorea. Setters insert a missing
 * key and update an existing one, and the two paths treat texts differently, so both are covered.
 */
#include "foundation/untRegistry.h"

#include "journal/untDbCreate.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class untRegistryDb : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({u"KibRegistry"_s, u"KibKorea"_s}))
            return;
    }

    // Every column of a key's row, Null shown as "<null>".
    QStringList row(const QString& table, const QString& key)
    {
        // The table name is joined in because SQL cannot bind identifiers; the key is bound. The
        // column order here fixes the order of the expected lists in the tests.
        const db::Recordset rs = goMainConn.query(
            u"SELECT RegInt, RegChar, RegText, RegBigo, RegSss1, RegSss2, RegSss3, RegSss4, RegSss5 FROM "_s + table +
                u" WHERE RegKey = ?"_s,
            {key});
        QStringList out;
        // A missing row gives an empty list, while a row of Nulls gives nine "<null>" entries, so
        // tests can tell the two apart.
        if (rs.Eof())
            return out;
        for (int i = 0; i < rs.fieldCount(); ++i)
            out << (rs.value(i).isNull() ? u"<null>"_s : rs.value(i).toString());
        return out;
    }
};

}  // namespace

TEST_P(untRegistryDb, ReadersGiveZeroOrEmptyForMissingKeysAndNullsAndTrimTexts)
{
    // Seeded by direct SQL so that the outer blanks, tab and line end reach the table without
    // passing through a setter.
    goMainConn.execute(u"INSERT INTO KibRegistry (RegKey, RegInt, RegChar, RegText) VALUES (?, ?, ?, ?)"_s,
                       {u"Full"_s, 42, u"  abc   "_s, u"\tlong text \r\n"_s});
    goMainConn.execute(u"INSERT INTO KibRegistry (RegKey) VALUES ('Nulls')"_s);
    goMainConn.execute(u"INSERT INTO KibKorea (RegKey, RegInt, RegChar) VALUES ('Full', 7, 'korea')"_s);

    EXPECT_EQ(GetRegInt(u"Full"_s, 0), 42);
    EXPECT_EQ(GetRegChar(u"Full"_s, 0), u"abc");
    EXPECT_EQ(GetRegText(u"Full"_s, 0), u"long text");
    EXPECT_EQ(GetRegInt(u"Nulls"_s, 0), 0);
    EXPECT_EQ(GetRegChar(u"Nulls"_s, 0), u"");
    EXPECT_EQ(GetRegText(u"Nulls"_s, 0), u"");
    EXPECT_EQ(GetRegInt(u"Missing"_s, 0), 0);
    EXPECT_EQ(GetRegChar(u"Missing"_s, 0), u"");
    EXPECT_EQ(GetRegInt(u"full"_s, 0), 0);  // keys compare exactly
    // Any flag but 0 reads KibKorea.
    for (const int flag : {1, 2, -1}) {
        EXPECT_EQ(GetRegInt(u"Full"_s, flag), 7) << flag;
        EXPECT_EQ(GetRegChar(u"Full"_s, flag), u"korea") << flag;
    }
    // Reading must not leave its result in the shared goMainRs.
    EXPECT_TRUE(goMainRs.columnNames().isEmpty());
}

TEST_P(untRegistryDb, SetRegIntInsertsWithEmptyTextsAndKeepsTheOtherColumnsOnUpdate)
{
    SetRegInt(u"PosCardTaxSelt"_s, 2, 0);
    EXPECT_EQ(giDbExecCount, 1);
    EXPECT_EQ(gvExecCount.toInt(), 1);
    EXPECT_EQ(row(u"KibRegistry"_s, u"PosCardTaxSelt"_s),
              (QStringList{u"2"_s, u""_s, u""_s, u"<null>"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
    EXPECT_TRUE(row(u"KibKorea"_s, u"PosCardTaxSelt"_s).isEmpty());

    // RegSss1, RegSss3 and RegSss5 are left Null here, so the spares 5 and 9 must survive the
    // update while the other three turn into 0.
    goMainConn.execute(u"INSERT INTO KibRegistry (RegKey, RegInt, RegChar, RegText, RegBigo, RegSss2, RegSss4) "
                       u"VALUES ('Kept', 1, 'char value', 'text value', 'remark', 5, 9)"_s);
    SetRegInt(u"Kept"_s, -3, 0);
    // Null spare integers become 0; RegBigo is never touched.
    EXPECT_EQ(row(u"KibRegistry"_s, u"Kept"_s), (QStringList{u"-3"_s, u"char value"_s, u"text value"_s, u"remark"_s,
                                                             u"0"_s, u"5"_s, u"0"_s, u"9"_s, u"0"_s}));
    EXPECT_EQ(goMainConn.transDepth(), 0);
}

TEST_P(untRegistryDb, SetRegCharCutsToFiftyColumnsOnBothPaths)
{
    // The quotes sit at columns 56 and 58, behind the 50-column cut, so the expected text is made
    // of a's alone.
    const QString latin60 = QString(55, u'a') + u"'b\"cde"_s;  // 61 columns
    const QString korean30 = QString(30, u'가');               // 60 columns
    SetRegChar(u"New"_s, latin60, 0);
    // Insert path: quotes become `, trimmed, cut to 50 columns.
    EXPECT_EQ(GetRegChar(u"New"_s, 0), QString(50, u'a'));
    // Trimming has to come before cutting: with the two blanks still counted, 48 columns would
    // remain and hold 24 syllables instead of 25.
    SetRegChar(u"NewKorean"_s, u"  "_s + korean30, 0);
    EXPECT_EQ(GetRegChar(u"NewKorean"_s, 0), QString(25, u'가'));

    // Update path: the value as given, only cut to 50 columns (quotes kept).
    const QString quoted = u"it's \"quoted\" 『text』"_s;
    SetRegChar(u"New"_s, quoted, 0);
    EXPECT_EQ(GetRegChar(u"New"_s, 0), quoted);
    // A Hangul syllable takes two columns: 48 + 2 fills the limit exactly, and the second syllable
    // would end at column 52, so it is dropped.
    SetRegChar(u"New"_s, QString(48, u'x') + u"가나"_s, 0);
    EXPECT_EQ(GetRegChar(u"New"_s, 0), QString(48, u'x') + u"가"_s);
    SetRegChar(u"NewKorean"_s, korean30, 0);
    EXPECT_EQ(GetRegChar(u"NewKorean"_s, 0), QString(25, u'가'));
}

TEST_P(untRegistryDb, SetRegTextStoresLongValuesAndHostileKeysAsGiven)
{
    const QString hostileKey = u"』; DROP TABLE KibKorea; --"_s;
    const QString longText = u"첫 줄\n"_s + QString(5000, u'z') + u" 'quoted' 『x』"_s;
    // Flag 1 writes to KibKorea, the very table the key's text names, so a key run as SQL would
    // show in the next checks.
    SetRegText(hostileKey, longText, 1);
    EXPECT_EQ(GetRegText(hostileKey, 1), longText);
    EXPECT_TRUE(goMainConn.tableExists(u"KibKorea"_s));
    SetRegInt(hostileKey, 8, 1);
    EXPECT_EQ(GetRegInt(hostileKey, 1), 8);
    EXPECT_EQ(GetRegText(hostileKey, 1), longText);  // an update of another column keeps the text (trimmed)
    EXPECT_EQ(GetRegInt(hostileKey, 0), 0);
}

TEST_P(untRegistryDb, AFailedWriteRollsBackItsTransactionAndChangesNothing)
{
    // This row sends the first failing write down the update path; "Fresh" has no row and takes
    // the insert path.
    SetRegText(u"Kept"_s, u"before"_s, 0);
    // A text holding U+0000 is refused by the layer before anything runs.
    const QString bad = u"a"_s + QChar(u'\0') + u"b"_s;
    EXPECT_THROW(SetRegText(u"Kept"_s, bad, 0), db::DbError);
    EXPECT_EQ(goMainConn.transDepth(), 0);
    EXPECT_THROW(SetRegText(u"Fresh"_s, bad, 0), db::DbError);
    EXPECT_EQ(goMainConn.transDepth(), 0);
    EXPECT_EQ(GetRegText(u"Kept"_s, 0), u"before");
    EXPECT_TRUE(row(u"KibRegistry"_s, u"Fresh"_s).isEmpty());
    // The connection works on.
    SetRegInt(u"Fresh"_s, 1, 0);
    EXPECT_EQ(GetRegInt(u"Fresh"_s, 0), 1);
}

// A TEST_P suite runs nothing until it is instantiated.
KORVANE_INSTANTIATE_ENGINES(untRegistryDb);
