/*
 * Numbers the attempts, stores and reads their rows in PanAttempt, and settles whether the main
 * database has that table. RequireAttemptTableOnMain is the gate before writing: it trusts a
 * remembered OnMain in gAttemptTable, otherwise asks through MakeAttemptTableOnMain, and switches
 * the main connection offline when the table is not confirmed. WritePanAttempt makes no such check
 * itself. LookUpAttemptOnMain later tells whether a given attempt reached the main database.
 */
#include "journal/untAttempt.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "journal/untDbCreate.h"
#include "platform/CaughtError.h"
#include "platform/db/Connection.h"
#include "platform/db/Record.h"
#include "platform/db/Recordset.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {

// The order is shared: the values bound in WritePanAttempt and the indexes 0 to 9 in
// ReadPanAttempt follow it, so a new column has to be added in all three places.
const QString kAttemptColumns =
    QStringLiteral("PatPosNo, PatAttNo, PatKind, PatYear, PatMon, PatDay, PatChtNo, PatDigest, PatWrtDate, PatWrtTime");

}  // namespace

AttemptNo TakeAttemptNo()
{
    // 2^63 - 2^32 numbers to draw from: two draws of a counter alike are as likely as two equal
    // 63-bit keys, whatever its database went through.
    constexpr quint64 span = (quint64{1} << 63) - static_cast<quint64>(kFirstDrawnAttemptNo);
    // bounded(span) stops at span - 1, so the highest number is 2^63 - 1, the top of a signed
    // 64-bit integer. The system generator keeps no seed here that a restart could repeat.
    return kFirstDrawnAttemptNo + static_cast<AttemptNo>(QRandomGenerator::system()->bounded(span));
}

bool AttemptFoundByNumber(AttemptNo attNo) { return attNo >= kFirstDrawnAttemptNo; }

void WritePanAttempt(const PanAttemptRow& row)
{
    goMainConn.execute(
        QStringLiteral("INSERT INTO PanAttempt (") + kAttemptColumns +
            QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {row.posNo, row.attNo, row.kind, row.year, row.mon, row.day, row.chtNo, row.digest, row.wrtDate, row.wrtTime});
}

std::optional<PanAttemptRow> ReadPanAttempt(db::Connection& conn, int posNo, AttemptNo attNo)
{
    const db::Recordset rs = conn.query(QStringLiteral("SELECT ") + kAttemptColumns +
                                            QStringLiteral(" FROM PanAttempt WHERE PatPosNo = ? AND PatAttNo = ?"),
                                        {posNo, attNo});
    // No row means that the query ran and found nothing; a failing query throws instead, and
    // LookUpAttemptOnMain relies on that difference.
    if (rs.Eof())
        return std::nullopt;
    const QVariantList& r = rs.rows().front();
    PanAttemptRow row;
    row.posNo = db::fieldInt(r.value(0));
    row.attNo = db::fieldInt64(r.value(1));
    row.kind = db::fieldInt(r.value(2));
    row.year = db::fieldInt(r.value(3));
    row.mon = db::fieldInt(r.value(4));
    row.day = db::fieldInt(r.value(5));
    row.chtNo = db::fieldInt(r.value(6));
    row.digest = db::fieldText(r.value(7)).trimmed();
    row.wrtDate = db::fieldText(r.value(8)).trimmed();
    row.wrtTime = db::fieldText(r.value(9)).trimmed();
    return row;
}

AttemptOnMain LookUpAttemptOnMain(int posNo, AttemptNo attNo) noexcept
{
    // With the main connection an alias of the POS one, the query would answer from the POS
    // database and prove nothing about the main one.
    if (giDbOnLine != 1 || goMainConn.isAliasOf(goPosConn))
        return {};
    try {
        const std::optional<PanAttemptRow> row = ReadPanAttempt(goMainConn, posNo, attNo);
        // Absent is given only after the database has answered; offline or after an error the
        // default result is returned, so a lost link is not taken for a missing attempt.
        if (!row)
            return {AttemptOutcome::Absent, 0, {}};
        return {AttemptOutcome::OnMain, row->chtNo, row->digest};
    } catch (...) {
        platform::logCaughtError("looking an attempt up on the main database");
        return {};
    }
}

namespace {

// What the last MakeAttemptTableOnMain found; none asked yet: the first writer asks.
std::optional<AttemptTable> gAttemptTable;

// Whether the main connection holds PanAttempt, asked by a statement (a link that fails throws,
// where the session's list of tables would read empty).
bool attemptTableSeen()
{
    // to_regclass gives NULL for an unknown table instead of an error, so both statements yield a
    // plain number.
    const QString sql = goMainConn.engine() == db::Engine::PostgreSQL
                            ? QStringLiteral("SELECT CASE WHEN to_regclass('panattempt') IS NULL THEN 0 ELSE 1 END")
                            : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                                             "lower(name) = 'panattempt'");
    return db::fieldInt(goMainConn.scalar(sql)) > 0;
}

AttemptTable askAttemptTable()
{
    // A failed creation is only logged, because the second look decides: a table that exists by
    // then counts, whoever made it.
    if (!attemptTableSeen()) {
        try {
            CreateTableIfMissing(goMainConn, QStringLiteral("PanAttempt"));
        } catch (const db::DbError&) {
            platform::logCaughtError("making the table of attempts on the main database");
        }
        if (!attemptTableSeen())
            return AttemptTable::Absent;
    }
    // A table whose number column could not be widened is reported as Absent although it exists.
    if (!WidenAttemptNumbers(goMainConn))
        return AttemptTable::Absent;
    return AttemptTable::OnMain;
}

bool offlineSide() { return giDbOnLine != 1 || goMainConn.isAliasOf(goPosConn); }

}  // namespace

AttemptTable MakeAttemptTableOnMain()
{
    // Set before asking, so that an exception leaves Unknown behind and not an earlier answer.
    gAttemptTable = AttemptTable::Unknown;
    const AttemptTable found = askAttemptTable();
    gAttemptTable = found;
    if (found == AttemptTable::Absent)
        qWarning().noquote() << QStringLiteral("the main database has no table of attempts the counter can write: "
                                               "money is written offline until the shop tool adds it");
    return found;
}

bool RequireAttemptTableOnMain() noexcept
{
    // Only OnMain is taken from memory; after Absent or Unknown the database is asked again on the
    // next call.
    if (offlineSide() || gAttemptTable == AttemptTable::OnMain)
        return true;
    try {
        if (MakeAttemptTableOnMain() == AttemptTable::OnMain)
            return true;
    } catch (...) {
        platform::logCaughtError("asking the main database for its table of attempts");
    }
    qWarning().noquote() << QStringLiteral("the table of attempts is not seen on the main database: the counter goes "
                                           "offline and its money is queued");
    SwitchMainOffline();
    return false;
}

QString AttemptDigest(const QString& rowsText)
{
    // The hash covers the exact UTF-8 bytes, so a changed blank or row order gives another digest;
    // the result is 64 lowercase hex characters.
    return QString::fromLatin1(QCryptographicHash::hash(rowsText.toUtf8(), QCryptographicHash::Sha256).toHex());
}
