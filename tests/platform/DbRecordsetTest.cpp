// The client-side recordset on its own: field look-up, positions, copies.

#include "platform/db/Recordset.h"

#include <gtest/gtest.h>

namespace {

db::Recordset sample()
{
    return db::Recordset({QStringLiteral("GdsCode"), QStringLiteral("GdsName"), QStringLiteral("gdscode"),
                          QStringLiteral("상품명"), QStringLiteral("Key")},
                         {{1, QStringLiteral("라면"), 10, QStringLiteral("a"), QStringLiteral("k1")},
                          {2, QStringLiteral("우유"), 20, QStringLiteral("b"), QStringLiteral("k2")},
                          {3}});  // a short row, as built by hand
}

}  // namespace

TEST(DbRecordset, FieldLookUpAgreesWithCaseInsensitiveComparison)
{
    const db::Recordset rs = sample();
    const struct {
        const char16_t* name;
        int index;
    } cases[] = {
        {u"GdsCode", 0},  {u"GDSCODE", 0}, {u"gdscode", 0},  // the first column of a name wins
        {u"gdsNAME", 1},  {u"상품명", 3},  {u"KEY", 4},
        {u"\u212Aey", 4},  // KELVIN SIGN folds to k, as QString's own comparison takes it
        {u"GdsCod", -1},  {u"", -1},       {u"상품", -1},
    };
    for (const auto& k : cases) {
        const QStringView name(k.name);
        SCOPED_TRACE(name.toString().toStdString());
        EXPECT_EQ(rs.fieldIndex(name), k.index);
        if (k.index >= 0) {
            EXPECT_EQ(name.compare(rs.fieldName(k.index), Qt::CaseInsensitive), 0);
        }
    }
}

TEST(DbRecordset, PositionsAndValues)
{
    db::Recordset rs = sample();
    ASSERT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.fieldCount(), 5);
    EXPECT_EQ(rs.value(u"gdsname").toString(), QStringLiteral("라면"));
    EXPECT_FALSE(rs.value(u"nope").isValid());
    EXPECT_FALSE(rs.value(99).isValid());
    rs.MoveLast();
    EXPECT_EQ(rs.value(0).toInt(), 3);
    EXPECT_FALSE(rs.value(1).isValid());  // past the end of a short row
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_FALSE(rs.value(0).isValid());
    rs.MoveNext();
    EXPECT_EQ(rs.position(), 3);
    rs.MoveFirst();
    EXPECT_EQ(rs.value(u"KEY").toString(), QStringLiteral("k1"));

    const db::Recordset empty;
    EXPECT_TRUE(empty.Eof());
    EXPECT_EQ(empty.RecordCount(), 0);
    EXPECT_EQ(empty.fieldIndex(u"x"), -1);
    EXPECT_TRUE(empty.rows().empty());
}

TEST(DbRecordset, CopiesShareRowsAndKeepTheirOwnPosition)
{
    db::Recordset a = sample();
    a.MoveNext();
    db::Recordset b = a;
    b.MoveNext();
    EXPECT_EQ(a.value(0).toInt(), 2);
    EXPECT_EQ(b.value(0).toInt(), 3);
    EXPECT_EQ(&a.rows(), &b.rows());
    ASSERT_EQ(a.rows().size(), 3u);
    EXPECT_EQ(a.rows()[1][1].toString(), QStringLiteral("우유"));
    EXPECT_EQ(a.rows()[2].size(), 5);  // filled out to the column count
    EXPECT_EQ(a.columnNames(), b.columnNames());
}
