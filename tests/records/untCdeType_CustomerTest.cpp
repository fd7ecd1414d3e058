// Member customers: record, fills, look-ups, the per-period counter and the contact globals, on
// both engines.

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "journal/untDbCreate.h"
#include "records/untCdeType.h"
#include "support/TestSupport.h"

namespace {

// Sets just the fields the look-ups need; the others keep the values of a new TCstCode, so a test
// adds what it wants to see before inserting.
TCstCode customer(qint64 key, qint64 no, const QString& name, const QString& barcode = {})
{
    TCstCode c;
    c.GcCcdKey = Currency::fromWhole(key);
    c.GcCcdNo = Currency::fromWhole(no);
    c.GsCcdName = name;
    c.GsCcdBarcode = barcode;
    return c;
}

void insertCustomer(const TCstCode& c) { db::insertRecord(goMainConn, QStringLiteral("CstCode"), c); }

// Reads the column straight from the table, so the counter test compares what was really stored
// and not a buffer or a return value.
int storedCounter(qint64 key)
{
    return db::fieldInt(goMainConn.scalar(QStringLiteral("SELECT CcdSss2 FROM CstCode WHERE CcdKey = ?"), {key}));
}

class Customers : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({QStringLiteral("CstCode")}))
            return;
        // CstCodeBuf is a global and would otherwise carry the customer read by an earlier test
        // into this one.
        ClearCstCode();
    }
};

TEST_P(Customers, ReadByKeyOrNumberFillsEveryField)
{
    TCstCode stored;
    int k = 0;
    // Walking the field table gives each field its own number k, so two fields filled from each
    // other's columns would show up in the comparison below.
    for (const auto& f : TCstCode::fields()) {
        ++k;
        std::visit(
            [&](auto m) {
                using T = std::remove_cvref_t<decltype(stored.*m)>;
                // The third field, for example, gets 103 as an integer, raw 30001 in a money
                // column, 1003 as a key, or 고객3 as text. Text is cut to the column's width so that
                // it can come back whole.
                if constexpr (std::is_same_v<T, int> || std::is_same_v<T, qint64>)
                    stored.*m = 100 + k;
                else if constexpr (std::is_same_v<T, Currency>)
                    stored.*m = f.column.type == db::ColumnType::Money ? Currency::fromRaw(k * 10000LL + 1)
                                                                       : Currency::fromWhole(1000 + k);
                else
                    stored.*m = QStringLiteral("고객%1").arg(k).left(f.column.length);
            },
            f.member);
    }
    // Set after the loop, which has written to these two fields as well; the look-ups below need a
    // known key and number.
    stored.GcCcdKey = Currency::fromWhole(2501011200LL);
    stored.GcCcdNo = Currency(42);
    insertCustomer(stored);
    insertCustomer(customer(7, 43, QStringLiteral("다른 고객")));

    // Number 43 belongs to the other customer, so the comparison that follows fails if the number
    // decides.
    ASSERT_TRUE(ReadCstCode(stored.GcCcdKey, Currency(43)));  // the key wins over the number
    for (const auto& f : TCstCode::fields())
        std::visit([&](auto m) { EXPECT_EQ(CstCodeBuf.*m, stored.*m) << f.column.qname().toStdString(); }, f.member);

    ClearCstCode();
    // A zero key switches the look-up to the customer number.
    ASSERT_TRUE(ReadCstCode(Currency(), Currency(43)));
    EXPECT_EQ(CstCodeBuf.GsCcdName, QStringLiteral("다른 고객"));
    EXPECT_EQ(CstCodeBuf.GsCcdJuso, QString());  // Null
    EXPECT_EQ(CstCodeBuf.GcCcdJumsu, Currency());

    ClearCstCode();
    EXPECT_FALSE(ReadCstCode(Currency(), Currency()));
    // Number 42 exists, but a key that is given and not found does not fall back to the number.
    // The buffer stays as cleared.
    EXPECT_FALSE(ReadCstCode(Currency(8), Currency(42)));
    EXPECT_EQ(CstCodeBuf.GcCcdKey, Currency());
}

TEST_P(Customers, SummaryInfoAndPoints)
{
    TCstCode c = customer(10, 5, QStringLiteral("김민수  "), QStringLiteral("2900000000057"));
    c.GiCcdDegree = 3;
    c.GcCcdPanme = Currency(150000);
    c.GcCcdJumsu = *Currency::parse(u"1234.5");
    c.GsCcdJuso = QStringLiteral("서울시 중구");
    c.GsCcdTel = QStringLiteral("02-123-4567");
    c.GsCcdHp = QStringLiteral("010-1234-5678");
    c.GsCcdEmail = QStringLiteral("민수상회");
    c.GsCcdPost = QStringLiteral("100100");
    c.GsCcdBank = QStringLiteral("01012345678");
    insertCustomer(c);

    // The starting values are all different from zero or empty, so the first call shows what a
    // miss does to each argument: number, name and degree stay, while the two amounts become zero.
    Currency no(99);
    QString name = QStringLiteral("keep");
    int degree = 9;
    Currency panme(1);
    Currency jumsu(1);
    GetCstSummary(Currency(11), Currency(), no, name, degree, panme, jumsu);
    EXPECT_EQ(no, Currency(99));
    EXPECT_EQ(name, QStringLiteral("keep"));
    EXPECT_EQ(degree, 9);
    EXPECT_EQ(panme, Currency());
    EXPECT_EQ(jumsu, Currency());
    // With key 0 the customer is found by number 5, and the name comes back without its trailing
    // blanks.
    GetCstSummary(Currency(), Currency(5), no, name, degree, panme, jumsu);
    EXPECT_EQ(no, Currency(5));
    EXPECT_EQ(name, QStringLiteral("김민수"));
    EXPECT_EQ(degree, 3);
    EXPECT_EQ(panme, Currency(150000));
    EXPECT_EQ(jumsu, *Currency::parse(u"1234.5"));

    ReadCstInfo(Currency(10));
    EXPECT_EQ(gcCstNo, Currency(5));
    EXPECT_EQ(gsCstName, QStringLiteral("김민수"));
    EXPECT_EQ(gsCstJuso, QStringLiteral("서울시 중구"));
    EXPECT_EQ(gsCstTel, QStringLiteral("02-123-4567"));
    EXPECT_EQ(gsCstHp, QStringLiteral("010-1234-5678"));
    EXPECT_EQ(gsCstEmail, QStringLiteral("민수상회"));
    EXPECT_EQ(giCstDegree, 3);
    EXPECT_EQ(gsCstBarcode, QStringLiteral("2900000000057"));
    EXPECT_EQ(gsCstPost, QStringLiteral("100100"));
    EXPECT_EQ(gsCstBank, QStringLiteral("01012345678"));
    // The globals still hold customer 10 when key 0 is read, so the empty values show that a miss
    // clears them, unlike ReadCstCode, which leaves its buffer alone.
    for (qint64 key : {0, 11}) {
        ReadCstInfo(Currency::fromWhole(key));
        EXPECT_EQ(gcCstNo, Currency());
        EXPECT_EQ(giCstDegree, 0);
        for (const QString* s :
             {&gsCstName, &gsCstJuso, &gsCstTel, &gsCstHp, &gsCstEmail, &gsCstBarcode, &gsCstPost, &gsCstBank})
            EXPECT_TRUE(s->isEmpty()) << key;
    }

    // Points: only the two point fields of the buffer change; an unknown key changes nothing.
    CstCodeBuf.GsCcdName = QStringLiteral("buffer");
    ReadCstPoints(Currency(10));
    EXPECT_EQ(CstCodeBuf.GcCcdPanme, Currency(150000));
    EXPECT_EQ(CstCodeBuf.GcCcdJumsu, *Currency::parse(u"1234.5"));
    EXPECT_EQ(CstCodeBuf.GsCcdName, QStringLiteral("buffer"));
    // 7 differs from the stored 1234.5, so finding it again after the unknown key proves that
    // nothing was written.
    CstCodeBuf.GcCcdJumsu = Currency(7);
    ReadCstPoints(Currency(11));
    EXPECT_EQ(CstCodeBuf.GcCcdJumsu, Currency(7));
}

TEST_P(Customers, PeriodCounter)
{
    insertCustomer(customer(10, 1, QStringLiteral("a")));  // CcdSss2 Null
    struct Step {
        const char* period;
        int limit;
        bool result;
        int stored;
    };
    // Each step goes on from what the step before it stored, so the order counts. The stored
    // number is the period followed by a two-digit count: the first call for 1125 gives 112501,
    // the second 112502, and the third finds the count at limit 2, returns false and stores
    // nothing.
    const Step steps[] = {
        {"1125", 2, true, 112501},  {"1125", 2, true, 112502},
        {"1125", 2, false, 112502}, {"1126", 2, true, 112601},  // a new period restarts without looking at the limit
        {"1126", 0, false, 112601},                             // limit 0: nothing more this period
        {"1127", 0, true, 112701},  {"1127", -1, false, 112701},
        {"0105", 1, true, 10501},  // stored without its leading zero
        {"0105", 2, true, 10502},  // and read back as 010501
    };
    for (const Step& s : steps) {
        EXPECT_EQ(IncCstPeriodCount(QString::fromLatin1(s.period), s.limit, Currency(10)), s.result)
            << s.period << " limit " << s.limit;
        EXPECT_EQ(storedCounter(10), s.stored) << s.period << " limit " << s.limit;
    }

    // The count stops at 99; above that every call of the period is still granted.
    goMainConn.execute(QStringLiteral("UPDATE CstCode SET CcdSss2 = 112598 WHERE CcdKey = 10"));
    // Limit 150 is out of reach for a two-digit count. 98 goes to 99 and stays there, since one
    // more would turn 112599 into 112600 and so change the period digits.
    for (int expected : {112599, 112599, 112599}) {
        EXPECT_TRUE(IncCstPeriodCount(QStringLiteral("1125"), 150, Currency(10)));
        EXPECT_EQ(storedCounter(10), expected);
    }

    // Unknown customer: counted from zero, granted, nothing stored.
    EXPECT_TRUE(IncCstPeriodCount(QStringLiteral("1125"), 1, Currency(11)));
    // Still one row: counting for an unknown customer does not insert one.
    EXPECT_EQ(goMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM CstCode")).toInt(), 1);
}

TEST_P(Customers, CashReceiptNumberIsCutToTwentyColumnsAndStoredVerbatim)
{
    insertCustomer(customer(10, 1, QStringLiteral("a")));
    struct Case {
        QString text;
        QString stored;
    };
    // Digits take one column and Hangul syllables two. Eighteen digits and a syllable make exactly
    // 20 and are kept; nineteen and a syllable make 21, so the syllable is dropped and 19 columns
    // remain. The last case loses its outer blanks but keeps its quotes and wildcard characters.
    const Case cases[] = {
        {QStringLiteral("0101234567812345678901"), QStringLiteral("01012345678123456789")},
        {QStringLiteral("가나다라마바사아자차카"), QStringLiteral("가나다라마바사아자차")},  // 2 columns each
        {QStringLiteral("123456789012345678가"), QStringLiteral("123456789012345678가")},
        {QStringLiteral("1234567890123456789가"), QStringLiteral("1234567890123456789")},  // never half a character
        {QStringLiteral("  '『x』\"%_  "), QStringLiteral("'『x』\"%_")},
    };
    for (const Case& c : cases) {
        UpdateCstBank(c.text, Currency(10));
        EXPECT_EQ(goMainConn.scalar(QStringLiteral("SELECT CcdBank FROM CstCode WHERE CcdKey = 10")).toString(),
                  c.stored)
            << c.text.toStdString();
    }
    UpdateCstBank(QStringLiteral("999"), Currency(11));  // unknown key: no row changes
    // The text of the last case above is still stored for customer 10.
    EXPECT_EQ(goMainConn.scalar(QStringLiteral("SELECT CcdBank FROM CstCode WHERE CcdKey = 10")).toString(),
              QStringLiteral("'『x』\"%_"));
}

TEST_P(Customers, BarcodeSearchWithDuplicates)
{
    // The customer with the higher number 12 has the lower key 20, so expecting key 20 shows that
    // the number, not the key, picks the winner among duplicates.
    insertCustomer(customer(30, 9, QStringLiteral("a"), QStringLiteral("2900000000011")));
    insertCustomer(customer(20, 12, QStringLiteral("b"), QStringLiteral("2900000000011")));
    insertCustomer(customer(10, 3, QStringLiteral("c"), QStringLiteral("29'『_%")));
    FindCstKeyByBarcode(QStringLiteral("2900000000011"));
    EXPECT_EQ(giFoundCount, 2);
    EXPECT_EQ(gcFoundKey, Currency(20));  // the highest customer number
    FindCstKeyByBarcode(QStringLiteral("29'『_%"));
    EXPECT_EQ(giFoundCount, 1);
    EXPECT_EQ(gcFoundKey, Currency(10));
    // As a pattern, 29% would match all three cards. The search before this loop left count 1 and
    // key 10, so the zeros also show that a miss resets both globals.
    for (const char* miss : {"29%", "2900000000011 x", ""}) {
        FindCstKeyByBarcode(QString::fromUtf8(miss));
        EXPECT_EQ(giFoundCount, 0) << miss;
        EXPECT_EQ(gcFoundKey, Currency()) << miss;
    }
}

// Membership cards match as the goods' barcodes do: without regard to ASCII letter case and
// trailing blanks, with every other character as it is.
TEST_P(Customers, BarcodeSearchIgnoresLetterCaseAndTrailingBlanks)
{
    // The stored code has mixed case and trailing blanks itself, so both sides of the comparison
    // have to be evened out, not just the scanned code.
    insertCustomer(customer(10, 1, QStringLiteral("a"), QStringLiteral("MC12ab  ")));
    insertCustomer(customer(20, 2, QStringLiteral("b"), QStringLiteral("Émile7")));
    // Key 0 marks a code that must not be found. A trailing tab is not a blank and therefore
    // counts as a character.
    const struct {
        const char* code;
        qint64 key;
    } cases[] = {
        {"mc12ab", 10}, {"MC12AB", 10}, {"Mc12Ab   ", 10}, {"MC12AB\t", 0}, {" MC12AB", 0},
        {"MC12 AB", 0}, {"Émile7", 20}, {"ÉMILE7", 20},    {"émile7", 0},  // letters beyond ASCII keep their case
    };
    for (const auto& c : cases) {
        FindCstKeyByBarcode(QString::fromUtf8(c.code));
        EXPECT_EQ(giFoundCount, c.key != 0 ? 1 : 0) << c.code;
        EXPECT_EQ(gcFoundKey, Currency::fromWhole(c.key)) << c.code;
    }
}

// The customer look-up window's search by name and by telephone (untCommons' SqlLikeWords over
// this table): words match anywhere without regard to letter case; blanks (names) or dashes
// (telephones) in the stored value are ignored; ', 『, % and _ are ordinary characters.
TEST_P(Customers, WordSearchByNameAndTelephone)
{
    // Row 6 differs from row 4 only where row 4 has its underscore; it would turn up in the search
    // for a_b if the underscore worked as a wildcard.
    const struct {
        qint64 key;
        const char* name;
        const char* tel;
        const char* hp;
    } rows[] = {
        {1, "KIM Min Su", "02-123-4567", "010-1111-2222"},
        {2, "김 민수", "", "010-3333-4444"},
        {3, "50% 할인회원", "031-555-6666", ""},
        {4, "a_b 상회", "", ""},
        {5, "O'Neil 『홍』", "", ""},
        {6, "axb 상회", "", ""},
    };
    for (const auto& r : rows) {
        TCstCode c = customer(r.key, r.key, QString::fromUtf8(r.name));
        c.GsCcdTel = QString::fromUtf8(r.tel);
        c.GsCcdHp = QString::fromUtf8(r.hp);
        insertCustomer(c);
    }
    // SqlLikeWords returns the condition with placeholders and adds their values to the list,
    // which then goes to the query together with the text. The 0 here selects the name rules;
    // byPhone passes 1 for telephones.
    const auto byName = [](const QString& words) {
        QVariantList values;
        const QString sql = QStringLiteral("SELECT CcdKey FROM CstCode A WHERE ") +
                            SqlLikeWords(QStringLiteral("A.CcdName"), words, 0, values) +
                            QStringLiteral(" ORDER BY CcdKey");
        QList<qint64> keys;
        for (db::Recordset rs = goMainConn.query(sql, values); !rs.Eof(); rs.MoveNext())
            keys.push_back(db::fieldMoney(rs.value(u"CcdKey")).wholePart());
        return keys;
    };
    const auto byPhone = [](const QString& words) {
        QVariantList values;
        // Both calls add to one list, CcdTel before CcdHp, the order in which their conditions
        // stand in the statement. Placeholders are filled by position, so the two orders have to
        // agree.
        const QString tel = SqlLikeWords(QStringLiteral("A.CcdTel"), words, 1, values);
        const QString hp = SqlLikeWords(QStringLiteral("A.CcdHp"), words, 1, values);
        const QString sql = QStringLiteral("SELECT CcdKey FROM CstCode A WHERE ((") + tel + QStringLiteral(") OR (") +
                            hp + QStringLiteral(")) ORDER BY CcdKey");
        QList<qint64> keys;
        for (db::Recordset rs = goMainConn.query(sql, values); !rs.Eof(); rs.MoveNext())
            keys.push_back(db::fieldMoney(rs.value(u"CcdKey")).wholePart());
        return keys;
    };
    // Each word is looked for on its own: kim and su both occur in KIM Min Su although Min stands
    // between them.
    EXPECT_EQ(byName(QStringLiteral("kim su")), (QList<qint64>{1}));
    EXPECT_EQ(byName(QStringLiteral("김민수")), (QList<qint64>{2}));  // the stored blank is ignored
    EXPECT_EQ(byName(QStringLiteral("%")), (QList<qint64>{3}));
    EXPECT_EQ(byName(QStringLiteral("a_b")), (QList<qint64>{4}));
    EXPECT_EQ(byName(QStringLiteral("'")), (QList<qint64>{5}));
    EXPECT_EQ(byName(QStringLiteral("『홍』")), (QList<qint64>{5}));
    EXPECT_EQ(byName(QStringLiteral("상회")), (QList<qint64>{4, 6}));
    // 02-123-4567 is compared as 021234567, which contains these digits.
    EXPECT_EQ(byPhone(QStringLiteral("1234567")), (QList<qint64>{1}));
    EXPECT_EQ(byPhone(QStringLiteral("33334444")), (QList<qint64>{2}));
    EXPECT_EQ(byPhone(QStringLiteral("555 6666")), (QList<qint64>{3}));
    // As a wildcard, the underscore would match any telephone that is not empty.
    EXPECT_EQ(byPhone(QStringLiteral("_")), (QList<qint64>{}));
}

KORVANE_INSTANTIATE_ENGINES(Customers);

}  // namespace
