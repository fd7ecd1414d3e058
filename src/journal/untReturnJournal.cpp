/*
 * Keeps the POS database's journal of returns in step with the main one and answers from it
 * whether a sale was returned already. Rows flow one way here, from the main connection to the POS
 * connection, filtered by this counter's number. The copy step uses the lookup to decide which
 * rows to insert, so both must name a sale by the same three columns.
 */
#include "journal/untReturnJournal.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "journal/untDbCreate.h"
#include "platform/CaughtError.h"
#include "platform/db/Record.h"
#include "platform/db/Recordset.h"

namespace {

const QString kReturnColumns = QStringLiteral(
    "PbkPosNo, PbkWrtDate, PbkWrtTime, PbkDate, PbkChtNo, PbkRtnPosNo, PbkRtnWrtDate, PbkRtnWrtTime, PbkRtnDate");

}  // namespace

bool MakeReturnJournalOnMain()
{
    try {
        CreateTableIfMissing(goMainConn, QStringLiteral("PanBack"));
        return true;
    } catch (const std::exception&) {
        platform::logCaughtError("making the journal of returns on the main database");
    }
    // A failed creation does not settle the answer: the table may exist although this login cannot
    // make it, so its presence is asked for.
    try {
        return goMainConn.tableExists(QStringLiteral("PanBack"));
    } catch (const std::exception&) {
        platform::logCaughtError("looking for the journal of returns on the main database");
        return false;
    }
}

void CopyReturnsOfOwnSales()
{
    const db::Recordset rs =
        goMainConn.query(QStringLiteral("SELECT ") + kReturnColumns +
                             QStringLiteral(" FROM PanBack WHERE PbkPosNo = ? AND PbkRtnPosNo <> ?"),
                         {giSetPosNo, giSetPosNo});
    db::Transaction tx(goPosConn);
    // Uses the same condition as the read above, so rows with PbkRtnPosNo equal to giSetPosNo
    // stay; the lookup in the loop then finds those and the rows inserted before it.
    goPosConn.execute(QStringLiteral("DELETE FROM PanBack WHERE PbkPosNo = ? AND PbkRtnPosNo <> ?"),
                      {giSetPosNo, giSetPosNo});
    const QString insert = QStringLiteral("INSERT INTO PanBack (") + kReturnColumns +
                           QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const QVariantList& row : rs.rows())
        // A sale this counter returned offline too keeps its queued row (the send tells the double).
        if (!ReturnedInPosJournal(db::fieldInt(row.value(0)), db::fieldText(row.value(1)), db::fieldText(row.value(2))))
            goPosConn.execute(insert, row);
    tx.commit();
}

bool ReturnedInPosJournal(int posNo, const QString& wrtDate, const QString& wrtTime)
{
    return db::fieldInt(goPosConn.scalar(QStringLiteral("SELECT COUNT(*) FROM PanBack WHERE PbkPosNo = ? AND "
                                                        "PbkWrtDate = ? AND PbkWrtTime = ?"),
                                         {posNo, wrtDate.trimmed(), wrtTime.trimmed()})) > 0;
}
