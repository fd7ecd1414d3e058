/*
 * Runs the sales screen's flows with its hooks and launchers replaced by recorders. SetUp() opens
 * the databases and calls wire(), which clears the run's globals, makes a fresh SaleRecorder and
 * installs lambdas that write into the fixture's lists or return scripted answers. Tests then
 * build a sale, run a flow, and compare those lists, the table counts and the event log. The
 * lambdas hold the fixture's address, so TearDown() clears them before anything else.
 */
#include "counter/SdiRunFixture.h"

#include "backoffice/untPanHelp.h"
#include "backoffice/untWatHelp.h"
#include "counter/untCodeEntry.h"
#include "counter/untPayRun.h"
#include "counter/untSdiLaunchers.h"
#include "foundation/untDbConnect.h"
#include "payment/untCash.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "sale/untPanme.h"

namespace sdirun {

namespace {

void resetRunState()
{
    giPayBusy = 0;
    gsPayWatDate.clear();
    giPayWatChtNo = 0;
    gsLastChitDate.clear();
    giLastChtNo = 0;
    gsWdpDate.clear();
    giWdpChtNo = 0;
    giWdpPosNo = 0;
    giCashMode = 0;
    giCashCard1Done = giCashCard2Done = 0;
    giCashWriteBegun = 0;
    giCashResume = 0;
    giCashPrintNot = 0;
    giSeekMode = 0;
    gsPanHelpChit.clear();
    giPanHelpChtNo = 0;
    gsWatHelpChit.clear();
    giWatHelpChtNo = giWatHelpPosNo = giWatHelpPrint = 0;
    // Assigning empty structs drops the lambdas that point into a fixture, so this must run before
    // new ones are installed, never after.
    gSdiLaunchers = SdiLaunchers{};
    gSdiScreenHooks = SdiScreenHooks{};
    gSdiPrints = SdiPrintHooks{};
    gEntryKeyActions = EntryKeyActions{};
    gPaymentHooks = PaymentHooks{};
}

}  // namespace

std::vector<LogRow> logRows(int code)
{
    std::vector<LogRow> rows;
    // Read through goMainConn, so after the offline switch these are the POS database's rows.
    db::Recordset rs = goMainConn.query(
        QStringLiteral("SELECT PlgSel, PlgText2, PlgText1, PlgText3, PlgSetDate, PlgChtNo, PlgNo FROM PosLogs "
                       "ORDER BY PlgChtNo, PlgTime, PlgSeq"));
    while (!rs.Eof()) {
        // The title comes from PlgText2 and the detail from PlgText1. PlgText3 is reduced to
        // whether it holds more than blanks.
        LogRow r{db::fieldInt(rs.value(QStringLiteral("PlgSel"))),
                 rs.value(QStringLiteral("PlgText2")).toString().trimmed(),
                 rs.value(QStringLiteral("PlgText1")).toString().trimmed(),
                 rs.value(QStringLiteral("PlgSetDate")).toString().trimmed(),
                 db::fieldInt(rs.value(QStringLiteral("PlgChtNo"))),
                 db::fieldInt(rs.value(QStringLiteral("PlgNo"))),
                 !rs.value(QStringLiteral("PlgText3")).toString().trimmed().isEmpty()};
        // The filter works on rows already read, and MoveNext() stays outside it, or a row with
        // another code would loop forever.
        if (code == 0 || r.code == code)
            rows.push_back(r);
        rs.MoveNext();
    }
    return rows;
}

QStringList logTexts(int code)
{
    QStringList texts;
    for (const LogRow& r : logRows(code))
        texts << QStringLiteral("%1 %2|%3").arg(r.code).arg(r.title, r.detail);
    return texts;
}

void PickFirstPaymentCopy()
{
    const db::Recordset rs =
        goPosConn.query(QStringLiteral("SELECT WctDate, WctChtNo FROM WatChitCs WHERE WctYear <> 0 AND WctSss9 = 2"));
    // With no copy the picker's globals keep their values, which are empty and 0 after
    // resetRunState(). The query names no order, so the first copy is whichever row the database
    // returns first.
    if (rs.Eof())
        return;
    gsWatHelpChit = db::fieldText(rs.rows().front().value(0));
    giWatHelpChtNo = db::fieldInt(rs.rows().front().value(1));
}

void SdiRunTest::SetUp()
{
    TwoDatabaseTest::SetUp();
    if (IsSkipped())
        return;
    wire();
}

void SdiRunTest::freshDatabases()
{
    // The old pair must go first: built the other way round, its destructor would close the
    // connections the new pair had just opened. That destructor also clears the sale's hooks,
    // hence wire() afterwards.
    dbs_.reset();
    dbs_ = std::make_unique<salewrite::TwoDatabases>(GetParam());
    wire();
}

void SdiRunTest::wire()
{
    // Released before the new recorder is made, because an assignment alone would destroy the old
    // one last and its reset would wipe the new hooks. The new recorder starts empty, while the
    // fixture's own lists, such as prints and totals, keep their entries.
    sale.reset();
    sale = std::make_unique<SaleRecorder>();
    resetRunState();
    // Puts the clock back to the fixture's usual time, in case a sale built earlier moved it.
    salewrite::setWorkClock(QStringLiteral("142536"));
    gSdiScreenHooks.showTotals = [this](const QString& a, const QString& b, const QString& c, const QString& d) {
        totals << QStringList{a, b, c, d}.join(u'|');
    };
    gSdiScreenHooks.showRestoredHeld = [this](const QString& d, const QString& n) {
        wdpDate = d;
        wdpChtNo = n;
    };
    gSdiLaunchers.openSeekPanel = [this](int mode) { seekModes.push_back(mode); };
    gSdiLaunchers.askYesNo = [this](const QString& q) {
        questions << q;
        return yesNoAnswer;
    };
    gSdiLaunchers.showCash = [this] {
        ++cashShown;
        // An unset dialog is skipped, since calling an empty std::function throws; the call is
        // still counted.
        if (cashDialog)
            cashDialog();
    };
    // Makes one recorder per kind of print. The inner lambda copies the kind's pointer, which
    // stays valid because it points to a string literal. A receipt for slip 5 of 20261212 in mode
    // 1 is noted as "receipt 20261212-5 1".
    const auto record = [this](const char* kind) {
        return [this, kind](const QString& d, int n, int m) {
            prints << QStringLiteral("%1 %2-%3 %4").arg(QString::fromLatin1(kind), d).arg(n).arg(m);
        };
    };
    gSdiPrints.receipt = record("receipt");
    gSdiPrints.dlvSlip = record("delivery");
    gSdiPrints.prtSlip = record("screen");
    gSdiPrints.watSlip = record("held");
    gSdiPrints.cashReceipt = record("cashreceipt");
    gSdiPrints.drawerOpen = [this](int force) { prints << QStringLiteral("drawer %1").arg(force); };
}

void SdiRunTest::TearDown()
{
    // Runs while the fixture and databases still exist; the recorder goes next, and the databases
    // last.
    resetRunState();
    sale.reset();
    TwoDatabaseTest::TearDown();
}

void SdiRunTest::putSale(int lines)
{
    // Puts the goods on the screen only: nothing is reset and the slip buffers are not filled, so
    // lines beyond the given number keep what they held. Two lines show a total of 2003.
    Currency total;
    for (int n = 1; n <= lines; ++n) {
        SaleRecorder::putLine(n, 100 + n, QStringLiteral("88010000%1").arg(n, 5, 10, QChar(u'0')), 1, 1000 + n);
        total += Currency(1000 + n);
    }
    gcTotHab = total;
}

void SdiRunTest::buildSale(const QString& hhmmss, int lines)
{
    // Saved by value, because salewrite::buildSale() resets the sale and with it gSaleHooks;
    // without the copy the recorder would miss what follows.
    const SaleHooks hooks = gSaleHooks;
    salewrite::buildSale(hhmmss, lines);
    gSaleHooks = hooks;
}

int SdiRunTest::posRows(const QString& table, const QString& where, const QVariantList& values)
{
    return salewrite::countRows(goPosConn, table, where, values);
}

int SdiRunTest::mainRows(const QString& table, const QString& where, const QVariantList& values)
{
    return salewrite::countRows(goMainConn, table, where, values);
}

void SdiRunTest::loseTheHeadersAnswer()
{
    // Replaces any hook set before. The insert sets the flag, and the next Committed call on the
    // main database throws after the rows have landed. The flag is cleared first, so later commits
    // pass until another header is inserted.
    db::setFaultHook([seen = false](const db::Connection& c, db::FaultStep step, const QString& sql) mutable {
        if (c.databaseName() == goPosConn.databaseName())
            return;
        if (step == db::FaultStep::Statement && sql.startsWith(QStringLiteral("INSERT INTO PanChit")))
            seen = true;
        if (seen && step == db::FaultStep::Committed) {
            seen = false;
            throw db::DbError(QStringLiteral("injected: the main commit's answer is lost"), {},
                              db::DbError::Kind::UnknownOutcome);
        }
    });
}

}  // namespace sdirun
