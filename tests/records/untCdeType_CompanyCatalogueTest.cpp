// The records of the company, staff, partner, card-company and closing rows against the table
// catalogue: every field's column exists with the same type (and text length), and where the
// record follows the table, in the table's order.
#include "journal/untDbCreate.h"
#include "records/untCdeType.h"
#include "records/untChtType.h"
#include "records/untChtType_Closing.h"

#include <gtest/gtest.h>

namespace {

template <class R>
void expectCatalogueRecordMatchesTable(const QString& tableName, bool sameOrder)
{
    SCOPED_TRACE(tableName.toStdString());
    const TableDef* table = FindTableDef(tableName);
    ASSERT_NE(table, nullptr);
    qsizetype lastPos = -1;
    for (const db::ColumnSpec& col : db::columnsOf<R>()) {
        const QString name = col.qname();
        SCOPED_TRACE(name.toStdString());
        const db::ColumnSpec* t = table->column(name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->type, col.type);
        if (col.type == db::ColumnType::Char) {
            EXPECT_EQ(t->length, col.length);
        }
        EXPECT_EQ(t->notNull, col.notNull);
        if (sameOrder) {
            qsizetype pos = 0;
            while (pos < static_cast<qsizetype>(table->columns.size()) &&
                   table->columns[pos].qname().compare(name, Qt::CaseInsensitive) != 0)
                ++pos;
            EXPECT_GT(pos, lastPos) << "out of table order";
            lastPos = pos;
        }
    }
}

TEST(CompanyRecordCatalogue, RecordsMatchTheirTables)
{
    expectCatalogueRecordMatchesTable<TTemDataCs>(QStringLiteral("TemData"), true);
    expectCatalogueRecordMatchesTable<TTemDataCs>(QStringLiteral("TemDataCs"), true);
    EXPECT_EQ(FindTableDef(QStringLiteral("TemData"))->columns.size(), TTemDataCs::fields().size());
    expectCatalogueRecordMatchesTable<TComCode>(QStringLiteral("ComCode"), true);  // ComNo is not read
    expectCatalogueRecordMatchesTable<TPsnCode>(QStringLiteral("PsnCode"), true);
    EXPECT_EQ(FindTableDef(QStringLiteral("PsnCode"))->columns.size(), TPsnCode::fields().size());
    // The partner and card-company records name their columns, in an order of their own.
    expectCatalogueRecordMatchesTable<TTrsCode>(QStringLiteral("TrsCode"), false);
    EXPECT_EQ(FindTableDef(QStringLiteral("TrsCode"))->columns.size(), TTrsCode::fields().size());
    expectCatalogueRecordMatchesTable<TExtCode>(QStringLiteral("ExtCode"), false);
    EXPECT_EQ(FindTableDef(QStringLiteral("ExtCode"))->columns.size(), TExtCode::fields().size());
}

}  // namespace
