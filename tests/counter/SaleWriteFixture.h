#pragma once
// Two databases for the sale writer's tests: the main database on the engine of the test and
// the counter's POS database (always SQLite), both with their whole table sets, and sales built
// as the sales screen and the payment dialog build them.

#include "counter/SaleTestState.h"
#include "platform/Currency.h"
#include "platform/db/Connection.h"
#include "support/TestSupport.h"

#include <QString>

#include <memory>

namespace salewrite {

inline const QString kToday = QStringLiteral("20261212");
inline constexpr int kPosNo = 3;

// Work date kToday, the given time; counter kPosNo, cashier 7, online.
void setWorkClock(const QString& hhmmss);
// A sale of `lines` goods lines (keys 100.., quantity 1, price 1000 + line) on the screen and
// moved into the slip buffers, with the payment's slip copy taken (PanChitCsBuf3).
void buildSale(const QString& hhmmss, int lines);
// The payment dialog's tender fields: all in cash, with a cash receipt of `receipt` won (0: none).
void payCash(Currency receipt = Currency());
// Paid with card slots 1 and (when two) 2.
void payCards(bool two);
// The next main commit after a statement that inserts a sale header (PanChit) lands, and then its
// answer is lost (an unknown outcome), or the counter dies there (every later step of either
// database fails, until the hook is taken away).
void cutAfterMainCommit(bool killed);
// The only write queued offline, the journal's slip written at `wrtTime`, laid down as an earlier
// version wrote it: no attempt queued it (no AtqRowCs nor PanAttempt row on the counter) and the
// journal's row names none.
void queuedByAnEarlierVersion(const QString& wrtTime);
// Rows of a table (whole name) matching the condition (bound values).
int countRows(db::Connection& c, const QString& table, const QString& where = {}, const QVariantList& values = {});

// Opens goMainConn on a fresh database of the engine and goPosConn on a fresh SQLite one; both
// with their tables. Online.
class TwoDatabases {
public:
    explicit TwoDatabases(db::Engine mainEngine);
    ~TwoDatabases();
    TwoDatabases(const TwoDatabases&) = delete;
    TwoDatabases& operator=(const TwoDatabases&) = delete;
    // The main connection becomes the POS database (the offline switch).
    static void goOffline();
    QString mainText() const { return main_->connectionText(); }
    QString posText() const { return pos_->connectionText(); }

private:
    std::unique_ptr<testsupport::TempDatabase> main_;
    std::unique_ptr<testsupport::TempDatabase> pos_;
};

// Base of the tests that run with TwoDatabases, the main database on each engine.
class TwoDatabaseTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<TwoDatabases> dbs_;
};

}  // namespace salewrite
