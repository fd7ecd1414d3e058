// Values through the database layer on both engines: texts that try to break out of a
// statement, the NUL character, Null against empty, field names, money.

#include "platform/db/ColumnWidths.h"
#include "platform/db/Dialect.h"
#include "platform/db/Record.h"
#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

using db::ColumnType;

namespace {

// Val: a keyed text and money row. Canary: one row that no statement here may touch.
void createValueTables(db::Connection& c)
{
    // The column types come from the dialect for the engine of the connection, so one CREATE TABLE
    // text serves both databases. ValText and ValAmt allow Null because several tests insert rows
    // that leave one of them out.
    const db::Engine e = c.engine();
    c.execute(QStringLiteral("CREATE TABLE Val (ValNo %1 NOT NULL, ValText %2 NULL, ValAmt %3 NULL, "
                             "PRIMARY KEY (ValNo))")
                  .arg(db::columnTypeSql(e, ColumnType::Int), db::columnTypeSql(e, ColumnType::Text),
                       db::columnTypeSql(e, ColumnType::Money)));
    c.execute(QStringLiteral("CREATE TABLE Canary (CanNo %1 NOT NULL)").arg(db::columnTypeSql(e, ColumnType::Int)));
    // The 7 is not read back by the tests here. What counts is that exactly one row is there, so a
    // DELETE that slipped out of a bound text would show as a count of 0.
    c.execute(QStringLiteral("INSERT INTO Canary (CanNo) VALUES (?)"), {7});
}

int count(db::Connection& c, const QString& table)
{
    // A placeholder can stand for a value but not for a table name, so the name is joined into the
    // text. Pass fixed names only, as the tests here do.
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// The first member only labels the trace of a failing case; the second is what gets bound.
struct TextCase {
    const char* what;
    QString text;
};

// The order and the contents matter to the round-trip test. It stores the texts as ValNo 1, 2, 3
// and so on, reuses the entry at index 1 for its update, and expects a search by text to find a
// single row, so no two entries may be equal.
std::vector<TextCase> hostileTexts()
{
    QString longText;
    // The piece is 7 UTF-16 units long, so the loop ends at 1429 pieces, which is 10003 units, and
    // the truncation cuts the last 3. None of its characters is a surrogate, so the cut cannot
    // split a pair.
    while (longText.size() < 10000)
        longText += QStringLiteral("가'\\%_『』");
    longText.truncate(10000);
    // The control characters leave out U+0000, and the emoji are proper surrogate pairs: the layer
    // refuses a NUL or a lone surrogate, which have tests of their own below.
    return {
        {"quotes", QStringLiteral("O'Brien's ''double'' \"dq\" '")},
        {"literal break-out", QStringLiteral("x'); DELETE FROM Canary; --")},
        {"statement break-out", QStringLiteral("'; DROP TABLE Val; SELECT '")},
        {"Korean brackets", QStringLiteral("『할인』 상품 「특가」 』『")},
        {"backslashes", QStringLiteral("C:\\pos\\data\\ \\' \\\\ \\")},
        {"LIKE wildcards", QStringLiteral("100% _off_ %_%")},
        {"placeholders", QStringLiteral("? ?? :name $1 @p1")},
        {"Korean", QStringLiteral("농심 신라면 120g 똠양꿍")},
        {"emoji", QString::fromUtf8("\xF0\x9F\x8D\x9C\xF0\x9F\x9B\x92 \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD")},
        {"control characters", QStringLiteral("line1\nline2\r\n\ttab\x01\x1F")},
        {"blanks kept", QStringLiteral("  padded  ")},
        {"10,000 characters", longText},
        {"empty", QStringLiteral("")},
    };
}

}  // namespace

// Each test is run with an engine as its parameter and makes its own temporary database from it,
// so rows and keys of one test cannot meet those of another.
class DbValues : public EngineTest {};

TEST_P(DbValues, HostileTextsRoundTripUnchangedAndNeverChangeTheStatement)
{
    // Declared before the connection, and so destroyed after it: the session is closed before the
    // database goes away.
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createValueTables(c);
    const auto cases = hostileTexts();
    int no = 0;
    for (const TextCase& t : cases) {
        SCOPED_TRACE(t.what);
        // Counted up before the insert, so the first text gets key 1, and after the loop the
        // counter equals the number of rows that Val must hold.
        ++no;
        EXPECT_EQ(c.execute(QStringLiteral("INSERT INTO Val (ValNo, ValText) VALUES (?, ?)"), {no, t.text}), 1);
        // Read back by key: every character as it went in.
        const QString back = c.scalar(QStringLiteral("SELECT ValText FROM Val WHERE ValNo = ?"), {no}).toString();
        // The length is compared on its own first: for the text of 10,000 characters a cut shows
        // as two numbers, not just as two long strings that differ.
        EXPECT_EQ(back.size(), t.text.size());
        EXPECT_EQ(back, t.text);
        // Compared as a bound value, it finds exactly its own row.
        const db::Recordset rs = c.query(QStringLiteral("SELECT ValNo FROM Val WHERE ValText = ?"), {t.text});
        // With "=" the wildcards in a text have no meaning, so "100% _off_ %_%" matches itself
        // alone. A count above 1 would mean that the engine takes two different texts as equal,
        // for instance by ignoring blanks at the ends.
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rs.value(u"ValNo").toInt(), no);
    }
    // Updated in place, again unchanged.
    EXPECT_EQ(c.execute(QStringLiteral("UPDATE Val SET ValText = ? WHERE ValNo = ?"), {cases[1].text, 1}), 1);
    // Row 1 now holds the same text as row 2, so from here on a search by that text would find two
    // rows. That is why this one goes by key.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT ValText FROM Val WHERE ValNo = ?"), {1}).toString(), cases[1].text);
    // No text ran as SQL: both tables stand with exactly their rows.
    EXPECT_EQ(count(c, QStringLiteral("Val")), no);
    EXPECT_EQ(count(c, QStringLiteral("Canary")), 1);
}

TEST_P(DbValues, QuestionMarksInQuotedTextsNamesAndCommentsTakeNoValue)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createValueTables(c);
    // No values are passed, so a question mark counted inside one of these literals would leave
    // the statement short of a value. The doubled quote in 'it''s ?' must not be taken as the end
    // of the text either.
    c.execute(QStringLiteral("INSERT INTO Val (ValNo, ValText) VALUES (1, '?'), (2, 'it''s ?'), (3, '?x')"));
    // Seven question marks, but only the one after ">=" takes a value: the others stand in a
    // quoted name, a block comment, two literals and a line comment. The line break ends that last
    // comment, so ORDER BY still belongs to the statement. The IN list picks rows 1 and 2, and the
    // bound 2 leaves row 2.
    const db::Recordset rs = c.query(QStringLiteral("SELECT ValNo AS \"No?\", ValText /* ? */ FROM Val WHERE ValText "
                                                    "IN ('?', 'it''s ?') AND ValNo >= ? -- ? ?\nORDER BY ValNo"),
                                     {2});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.value(u"No?").toInt(), 2);
    EXPECT_EQ(rs.value(u"ValText").toString(), u"it's ?"_s);
    // The quoted '?' stands between the two real placeholders. Were it counted, the key 1 would be
    // bound in the wrong place and row 1 would not be found.
    EXPECT_EQ(c.execute(QStringLiteral("UPDATE Val SET ValText = ? WHERE ValText = '?' AND ValNo = ?"), {u"가"_s, 1}),
              1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT ValText FROM Val WHERE ValNo = ?"), {1}).toString(), u"가"_s);
}

TEST_P(DbValues, LikeSearchEscapesWildcardsAndIgnoresCase)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createValueTables(c);
    // The texts come in pairs that tell a literal match from a wildcard match: "1000원" fits an
    // unescaped "100%", and "axb" fits an unescaped "a_b". The two ABC texts differ only in case.
    const QStringList texts = {QStringLiteral("100% 할인"),   QStringLiteral("1000원"),       QStringLiteral("a_b"),
                               QStringLiteral("axb"),         QStringLiteral("ABC상품"),      QStringLiteral("abc상품"),
                               QStringLiteral("back\\slash"), QStringLiteral("『행사』 라면")};
    // Keys start at 0 here, so ValNo is the index into the list, and ordering by it gives the
    // results in list order.
    for (int i = 0; i < texts.size(); ++i)
        c.execute(QStringLiteral("INSERT INTO Val (ValNo, ValText) VALUES (?, ?)"), {i, texts[i]});
    const struct {
        QString word;
        QStringList expected;  // in ValNo order
    } searches[] = {
        {QStringLiteral("100%"), {texts[0]}},
        {QStringLiteral("a_b"), {texts[2]}},
        {QStringLiteral("abc"), {texts[4], texts[5]}},
        {QStringLiteral("k\\s"), {texts[6]}},
        {QStringLiteral("『행사』"), {texts[7]}},
        {QStringLiteral("%"), {texts[0]}},
        {QStringLiteral("_"), {texts[2]}},
    };
    // The dialect supplies the whole condition on ValText, with one placeholder for the pattern,
    // so the same search runs on both engines.
    const QString sql = QStringLiteral("SELECT ValText FROM Val WHERE ") +
                        db::likeInsensitive(c.engine(), QStringLiteral("ValText")) + QStringLiteral(" ORDER BY ValNo");
    for (const auto& s : searches) {
        SCOPED_TRACE(s.word.toStdString());
        // Only the word is escaped. The outer percent signs are added afterwards and stay
        // wildcards, which makes this a "contains" search; escaping the finished pattern would
        // turn them into plain characters. For the word "%" that leaves a search for a real
        // percent sign, which only the first text has.
        db::Recordset rs = c.query(sql, {QStringLiteral("%") + db::escapeLike(s.word) + QStringLiteral("%")});
        QStringList found;
        for (; !rs.Eof(); rs.MoveNext())
            found << rs.value(u"ValText").toString();
        EXPECT_EQ(found, s.expected);
    }
}

// PostgreSQL text cannot hold U+0000, and a value the counter's SQLite database took could
// then never reach the shop server: the layer refuses such a text on both engines, before
// anything runs, and an open transaction goes on unharmed.
TEST_P(DbValues, TextWithNulCharacterIsRefusedAndNothingRuns)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createValueTables(c);
    // A QString carries its length, so the NUL is an ordinary character in the middle: 6 + 1 + 5 =
    // 12 characters. Code that stopped at a NUL would see only "before".
    const QString withNul = QStringLiteral("before") + QChar(u'\0') + QStringLiteral("after");
    c.beginTrans();
    c.execute(QStringLiteral("INSERT INTO Val (ValNo, ValText) VALUES (?, ?)"), {1, QStringLiteral("ok")});
    try {
        // The bad text is the second value bound, and the message must name it as value 2:
        // positions are counted from 1.
        c.execute(QStringLiteral("INSERT INTO Val (ValNo, ValText) VALUES (?, ?)"), {2, withNul});
        ADD_FAILURE() << "a text with U+0000 was taken";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(u"U+0000")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"value 2")) << e.message().toStdString();
    }
    // The check covers a read and an update as well as the insert, and in the update the bad text
    // comes first among the values.
    EXPECT_THROW(c.query(QStringLiteral("SELECT ValNo FROM Val WHERE ValText = ?"), {withNul}), db::DbError);
    EXPECT_THROW(c.execute(QStringLiteral("UPDATE Val SET ValText = ? WHERE ValNo = ?"), {withNul, 1}), db::DbError);
    c.execute(QStringLiteral("INSERT INTO Val (ValNo, ValText) VALUES (?, ?)"), {3, QStringLiteral("ok too")});
    // This also proves that the refusals came before the server saw anything. An error from
    // PostgreSQL would have aborted the transaction, and the commit would throw instead of
    // returning depth 0.
    EXPECT_EQ(c.commitTrans(), 0);
    const db::Recordset rs = c.query(QStringLiteral("SELECT ValNo, ValText FROM Val ORDER BY ValNo"));
    // Rows 1 and 3 are there and row 2 is not, so the index 1 used below is the row with key 3.
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.rows()[0][1].toString(), QStringLiteral("ok"));
    EXPECT_EQ(rs.rows()[1][0].toInt(), 3);
}

// A lone UTF-16 surrogate is no character: both engines would store "?" without a word. Refused
// like U+0000, before anything runs; a proper pair (one character) goes through unchanged.
TEST_P(DbValues, TextWithLoneSurrogateIsRefusedAndAPairIsKept)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createValueTables(c);
    // Together the two units encode one character: (0xD83D - 0xD800) * 0x400 + (0xDE00 - 0xDC00) +
    // 0x10000 = 0x1F600.
    const QChar high(char16_t(0xD83D));
    const QChar low(char16_t(0xDE00));
    // The cases cover each way a unit can lack its partner: a high one followed by something else
    // or by the end of the text, a low one with nothing high before it, and both in reverse order.
    const struct {
        const char* what;
        QString text;
    } refused[] = {
        {"lone high surrogate", QStringLiteral("ab") + high + QStringLiteral("cd")},
        {"lone low surrogate", QStringLiteral("ab") + low},
        {"high at the end", QStringLiteral("ab") + high},
        {"pair in the wrong order", QString(low) + high},
    };
    const QString insert = QStringLiteral("INSERT INTO Val (ValNo, ValText) VALUES (?, ?)");
    // All refusals share one transaction and the same key 1. That works only because none of them
    // stores a row or spoils the transaction for the insert that follows.
    c.beginTrans();
    for (const auto& k : refused) {
        SCOPED_TRACE(k.what);
        try {
            c.execute(insert, {1, k.text});
            ADD_FAILURE() << "a lone surrogate was taken";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(u"surrogate")) << e.message().toStdString();
        }
    }
    // Four UTF-16 units but three characters. A check that looked at single units without their
    // neighbours would refuse this text too.
    const QString pair = QStringLiteral("ab") + high + low;
    c.execute(insert, {2, pair});
    EXPECT_EQ(c.commitTrans(), 0);
    EXPECT_EQ(count(c, QStringLiteral("Val")), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT ValText FROM Val WHERE ValNo = 2")).toString(), pair);
}

TEST_P(DbValues, NullIsDistinctFromEmptyText)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createValueTables(c);
    const QString sql = QStringLiteral("INSERT INTO Val (ValNo, ValText, ValAmt) VALUES (?, ?, ?)");
    const QVariant typedNullText(QMetaType::fromType<QString>());
    const QVariant typedNullNumber(QMetaType::fromType<qlonglong>());
    c.execute(sql, {1, QVariant(), QVariant()});           // Null
    c.execute(sql, {2, typedNullText, typedNullNumber});   // Null made from a type alone
    c.execute(sql, {3, QStringLiteral(""), 0});            // empty text, zero
    c.execute(sql, {4, QString(), db::toDb(Currency())});  // a null QString is a text too
    c.execute(sql, {5, QStringLiteral("0"), QVariant()});
    db::Recordset rs = c.query(QStringLiteral("SELECT ValText, ValAmt FROM Val ORDER BY ValNo"));
    ASSERT_EQ(rs.RecordCount(), 5);
    // One entry for each row, in ValNo order, walked in step with the recordset. Text and amount
    // are Null independently: row 5 has the text "0" with a Null amount. The expected text is
    // empty for both Null and empty rows, so only isNull tells them apart.
    const struct {
        bool textNull;
        QString text;
        bool amtNull;
    } expected[] = {{true, {}, true}, {true, {}, true}, {false, {}, false}, {false, {}, false}, {false, u"0"_s, true}};
    for (const auto& x : expected) {
        // The position counts from 0, so adding 1 shows the ValNo of the row.
        SCOPED_TRACE(rs.position() + 1);
        EXPECT_EQ(rs.isNull(u"ValText"), x.textNull);
        // A Null field still gives a valid variant. An invalid one means that there is no such
        // field or no current row, so callers must ask isNull to find a Null.
        EXPECT_TRUE(rs.value(u"ValText").isValid());
        EXPECT_EQ(rs.value(u"ValText").toString(), x.text);
        EXPECT_EQ(rs.isNull(u"ValAmt"), x.amtNull);
        // The amounts are all either Null or zero, and fieldMoney gives zero for both. A caller
        // that must tell them apart has to check isNull first.
        EXPECT_EQ(db::fieldMoney(rs.value(u"ValAmt")), Currency());
        rs.MoveNext();
    }
    EXPECT_TRUE(rs.Eof());
    // Rows 1 and 2 are the Null ones, rows 3 and 4 the empty ones. In SQL a Null is not equal to
    // '', so the two counts do not overlap.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Val WHERE ValText IS NULL")).toInt(), 2);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Val WHERE ValText = ?"), {QStringLiteral("")}).toInt(), 2);
}

// A cleared record holds null QStrings; its insert must still satisfy NOT NULL text columns
// (an empty text, never Null).
namespace {
// The column list is handed to both macros below, so the record and its field description cannot
// drift apart. The test's CREATE TABLE is written by hand and must be kept in step with it,
// including the width of 20.
#define KORVANE_COLUMNS_TestCleared(X)                                                                                 \
    X(i, GiClrNo, ClrNo, Int, 0, 1)                                                                                    \
    X(s, GsClrName, ClrName, Char, 20, 1)                                                                              \
    X(c, GcClrAmt, ClrAmt, Money, 0, 1)
KORVANE_RECORD(TTestCleared, KORVANE_COLUMNS_TestCleared)
KORVANE_RECORD_FIELDS(TTestCleared, KORVANE_COLUMNS_TestCleared)
}  // namespace

TEST_P(DbValues, ClearedRecordInsertsIntoNotNullTextColumns)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    const db::Engine e = c.engine();
    c.execute(QStringLiteral("CREATE TABLE Cleared (ClrNo %1 NOT NULL, ClrName %2 NOT NULL, "
                             "ClrAmt %3 NOT NULL)")
                  .arg(db::columnTypeSql(e, ColumnType::Int), db::columnTypeSql(e, ColumnType::Char, 20),
                       db::columnTypeSql(e, ColumnType::Money)));
    TTestCleared r;
    db::clearRecord(r);
    // The premise of the test: if clearing left a non-null empty string, the insert would prove
    // nothing about null ones.
    ASSERT_TRUE(r.GsClrName.isNull());
    EXPECT_EQ(db::insertRecord(c, QStringLiteral("Cleared"), r), 1);
    // A comparison with '' is not true for a Null, so finding the row shows that an empty text was
    // stored.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Cleared WHERE ClrName = ?"), {QStringLiteral("")}).toInt(),
              1);
}

TEST_P(DbValues, FieldNamesAreFoundWithoutRegardToCase)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createValueTables(c);
    c.execute(QStringLiteral("INSERT INTO Val (ValNo, ValText) VALUES (?, ?)"), {5, QStringLiteral("x")});
    // PostgreSQL folds unquoted names to lower case, SQLite keeps them as written.
    const db::Recordset rs = c.query(QStringLiteral("SELECT ValNo, ValText AS MixedName FROM Val"));
    for (const QString& name : {QStringLiteral("valno"), QStringLiteral("VALNO"), QStringLiteral("ValNo")})
        EXPECT_EQ(rs.value(name).toInt(), 5) << name.toStdString();
    for (const QString& name : {QStringLiteral("mixedname"), QStringLiteral("MIXEDNAME"), QStringLiteral("mixedName")})
        EXPECT_EQ(rs.value(name).toString(), QStringLiteral("x")) << name.toStdString();
    // The alias replaces the column's own name in the result, so the value can be reached only as
    // MixedName.
    EXPECT_EQ(rs.fieldIndex(u"VALTEXT"), -1);
    // An unknown name gives an invalid variant and does not throw, so a misspelt field name goes
    // unnoticed unless the caller checks isValid.
    EXPECT_FALSE(rs.value(u"NoSuchField").isValid());
    EXPECT_TRUE(c.tableExists(QStringLiteral("VAL")));
    QStringList cols = c.columns(QStringLiteral("val"));
    // The spelling that columns() returns may differ between the engines, so the names are lowered
    // before comparing. Their order is that of the CREATE TABLE.
    for (QString& n : cols)
        n = n.toLower();
    EXPECT_EQ(cols, (QStringList{QStringLiteral("valno"), QStringLiteral("valtext"), QStringLiteral("valamt")}));
}

TEST_P(DbValues, MoneyIsBoundAndReadBackExactly)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createValueTables(c);
    // The list holds the smallest step of four decimals with both signs, and an amount of 16
    // significant digits, where a double is sure to keep only 15. Each entry must parse, since the
    // result is dereferenced unchecked.
    const char16_t* amounts[] = {u"0.0001",        u"-0.0001",           u"0.1",        u"1234.5678", u"-1234.5678",
                                 u"99999999.9999", u"123456789012.3456", u"9999999999", u"-5",        u"0"};
    int no = 0;
    for (const char16_t* text : amounts) {
        const Currency v = *Currency::parse(QStringView(text));
        // Both ways of binding: the converted value and the Currency itself.
        const QVariant bound = (no % 2 == 0) ? db::toDb(v) : QVariant::fromValue(v);
        // The counter goes up only here, after its parity has chosen the binding: the first amount
        // has 0 and goes through toDb as ValNo 1, the second has 1 and is bound as a Currency in
        // row 2.
        c.execute(QStringLiteral("INSERT INTO Val (ValNo, ValAmt) VALUES (?, ?)"), {++no, bound});
    }
    db::Recordset rs = c.query(QStringLiteral("SELECT ValAmt FROM Val ORDER BY ValNo"));
    for (const char16_t* text : amounts) {
        EXPECT_EQ(db::fieldMoney(rs.value(u"ValAmt")), *Currency::parse(QStringView(text)))
            << QString::fromUtf16(text).toStdString();
        rs.MoveNext();
    }
    // A bound amount finds its row.
    const QVariant sought = db::toDb(*Currency::parse(u"1234.5678"));
    // The sought amount is the fourth in the list. Row 5 holds the same digits with a minus sign
    // and must not match.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT ValNo FROM Val WHERE ValAmt = ?"), {sought}).toInt(), 4);
}

TEST_P(DbValues, MoneySumsOverManyRowsAreExact)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createValueTables(c);
    // Each sum is the amount times 1000, such as 0.0003 * 1000 = 0.3. Decimal fractions like 0.1
    // have no exact binary form, so adding them up as doubles would drift away from these results.
    const struct {
        const char16_t* amount;
        int rows;
        const char16_t* sum;
    } cases[] = {
        {u"0.1", 1000, u"100"},
        {u"12345.6789", 1000, u"12345678.9"},
        {u"0.0003", 1000, u"0.3"},
        {u"-0.7", 1000, u"-700"},
    };
    int no = 0;
    int group = 0;
    {
        // One transaction around all 4000 inserts; without it every insert would be committed on
        // its own, which is slow on a database file.
        db::Transaction t(c);
        for (const auto& k : cases) {
            ++group;
            // The case number goes into ValText as the key to sum by, while ValNo runs on across
            // the cases, since it is the primary key.
            for (int i = 0; i < k.rows; ++i)
                c.execute(QStringLiteral("INSERT INTO Val (ValNo, ValText, ValAmt) VALUES (?, ?, ?)"),
                          {++no, QString::number(group), QVariant::fromValue(*Currency::parse(QStringView(k.amount)))});
        }
        t.commit();
    }
    // Counting starts again so that each case gets the number it was stored under; both loops must
    // walk the list in the same order.
    group = 0;
    for (const auto& k : cases) {
        ++group;
        const QVariant sum =
            c.scalar(QStringLiteral("SELECT SUM(ValAmt) FROM Val WHERE ValText = ?"), {QString::number(group)});
        EXPECT_EQ(db::fieldMoney(sum), *Currency::parse(QStringView(k.sum)))
            << QString::fromUtf16(k.amount).toStdString();
    }
}

// The TEST_P bodies above run only through this instantiation. The test below works on statement
// text alone and needs neither an engine nor a database.
KORVANE_INSTANTIATE_ENGINES(DbValues);

// Which value of a write goes to which column: read from the statement text once per prepared
// statement. Values inside expressions, in WHERE parts or in quoted texts belong to no column.
TEST(DbStatementColumns, ValuesAreMatchedToTheirColumns)
{
    // The expected text has one word for each placeholder, in order. In the insert of two rows,
    // the second row starts again at column a, the COALESCE argument gives "-", and the quoted '?'
    // gives no word at all. A schema prefix is dropped. Without a column list, or with a SELECT as
    // the source, no value is matched to a column.
    const struct {
        const char* sql;
        const char* expected;  // table.column per value, "-" for none
    } cases[] = {
        {"INSERT INTO CstCode (CcdKey, CcdBarcode) VALUES (?, ?)", "CstCode.CcdKey CstCode.CcdBarcode"},
        {"insert or replace into T (a, \"b\") values (?, ?)", "T.a T.b"},
        {"REPLACE INTO T (a, b) VALUES (?, ?)", "T.a T.b"},
        {"INSERT INTO T (a, b, c) VALUES (?, COALESCE(?, 0), '?'), (?, ?, ?)", "T.a - T.a T.b T.c"},
        {"INSERT INTO T (a, b) VALUES (lower(?), ?) -- ? not here", "- T.b"},
        {"INSERT INTO public.T (a) VALUES (?)", "T.a"},
        {"INSERT INTO T (a, b) SELECT ?, ? FROM U", "- -"},
        {"INSERT INTO T VALUES (?, ?)", "- -"},
        {"UPDATE T SET a = ?, b = ? || 'x', c = ? WHERE d = ? AND e IN (?, ?)", "T.a - T.c - - -"},
        {"UPDATE T SET a = COALESCE(a, 0) + 1, b = ? WHERE k = ?", "T.b -"},
        {"update T set a = 'it''s ?', b = ? where k = ?", "T.b -"},
        {"SELECT a FROM T WHERE b = ?", "-"},
        {"DELETE FROM T WHERE b = ?", "-"},
    };
    for (const auto& k : cases) {
        QStringList got;
        // An empty column name marks a value that belongs to no column. The entry is still there,
        // so the index in the result stays the index of the bound value.
        for (const db::ParameterColumn& p : db::parameterColumns(QString::fromUtf8(k.sql)))
            got.push_back(p.column.isEmpty() ? QStringLiteral("-") : p.table + u'.' + p.column);
        EXPECT_EQ(got.join(u' ').toStdString(), k.expected) << k.sql;
    }
}
