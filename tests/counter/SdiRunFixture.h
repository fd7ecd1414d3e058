#pragma once
// The sales screen's runs without the screen: two databases (salewrite::TwoDatabases), the
// sale's recording hooks, and the screen's hooks and launchers replaced by recorders and
// scripted dialogs. Journal rows are read back from the event log.

#include "counter/SaleWriteFixture.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace sdirun {

struct LogRow {
    int code = 0;
    QString title, detail, slipDate;
    int chtNo = 0, number = 0;
    bool snapshot = false;
};

// The event log's rows with that code (all for 0), in the order written per slip number.
std::vector<LogRow> logRows(int code = 0);
// "code title|detail" of the rows with that code (all for 0).
QStringList logTexts(int code = 0);

// The held-slips picker as a cashier uses it to recall the payment's copy a dead counter left: the
// first copy chosen (none when there is none). Installed as gSdiLaunchers.showWatHelp.
void PickFirstPaymentCopy();

class SdiRunTest : public salewrite::TwoDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The recorders, the run's state and the screen's hooks of SetUp, installed afresh.
    void wire();
    // Both databases made again, empty, and wire(): a row of a table of cases starts from nothing
    // (the payment hooks a test installed are to be installed again).
    void freshDatabases();

    // Lines 1..n on the screen (keys 100 + n, price 1000 + n), the total shown.
    static void putSale(int lines);
    // salewrite::buildSale (the sale moved into the slip buffers), the recording hooks kept.
    static void buildSale(const QString& hhmmss, int lines);
    // Rows of a table of the POS or main database.
    static int posRows(const QString& table, const QString& where = {}, const QVariantList& values = {});
    static int mainRows(const QString& table, const QString& where = {}, const QVariantList& values = {});
    // The next main commit after an insert of a slip header answers "unknown": it landed. Until the
    // fault hook is set again.
    static void loseTheHeadersAnswer();

    std::unique_ptr<SaleRecorder> sale;
    // What the screen was asked to do.
    QStringList prints;          // "kind date-number mode"
    std::vector<int> seekModes;  // search panel modes opened
    QStringList totals;          // the four total labels, "|"-joined, each time they were set
    QString wdpDate, wdpChtNo;   // the restored-held labels as last shown
    QStringList questions;       // yes/no questions asked
    int yesNoAnswer = 1;
    // The payment dialog: runs with the slip in PanChitCsBuf and giCashMode set.
    std::function<void()> cashDialog;
    int cashShown = 0;
};

}  // namespace sdirun
