// Computing one cashier's closing over a day of 2,000 sales in the counter's own database
// (SQLite file, the program's settings): the preview (slips, deposits, shift start, card
// totals) and the card and returned-goods texts the commit adds.
//
//   ClosingCompute/day2000    2,000 slips (every 10th a return, every 3rd paid by one or two
//                             cards, every 7th on credit), 5 goods lines each, 7 deposits

#include "backoffice/untTerminate.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times the calculations behind one cashier's closing against a generated day in a new SQLite
// file. fillDay writes the slips, goods lines and deposits once through the global connection
// goPosConn, before timing starts. Each timed pass then runs CalcTemData and builds the card and
// return texts. These functions take their inputs largely from globals, so the connection,
// gcLogPsnKey and giSetVan must be set before the loop.
constexpr int kSlips = 2000;

void fillDay(db::Connection& c)
{
    for (const char* t : {"PsnCode", "TrsCode", "PanChitCs", "PanGodsCs", "TemDataCs", "TemDepsCs", "DepAddCs"})
        CreateTable(c, *FindTableDef(QString::fromLatin1(t)));
    db::Transaction tx(c);
    for (int n = 1; n <= kSlips; ++n) {
        const bool minus = n % 10 == 0;
        // One sign runs through amounts and quantities, so a return is a mirrored sale: slip 10
        // totals -1100.
        const int sign = minus ? -1 : 1;
        TPanChitCs s;
        s.GiPctYear = 2026;
        s.GiPctMon = 12;
        s.GiPctDay = 12;
        s.GsPctDate = QStringLiteral("20261212");
        s.GoPctChtNo = n;
        s.GiPctPosNo = 1;
        s.GcPctPsnKey = Currency(7);
        s.GcPctHab = Currency(sign * (1000 + n * 10));
        // Cards are tested first, so slip 21 is a card slip although 7 divides it too.
        if (n % 3 == 0) {
            s.GcPctCard1 = Currency(sign * 800);
            s.GiPctCdComNo1 = n % 4 == 0 ? 26 : 1 + n % 9;
            s.GsPctCdComName1 = QStringLiteral("카드사%1").arg(s.GiPctCdComNo1);
            // The two card parts add up to the slip total: slip 12 is 800 + 320 = 1120.
            s.GcPctCard2 = Currency(sign * (200 + n * 10));
            s.GiPctCdComNo2 = 26;
            s.GsPctCdComName2 = QStringLiteral("비씨카드");
        } else if (n % 7 == 0) {
            s.GcPctOisang = s.GcPctHab;
            s.GcPctTrsKey = Currency(41);
        } else {
            s.GcPctMoney = s.GcPctHab;
            s.GoPctMoneyBillNo = n % 5 == 0 ? n : 0;
        }
        db::insertRecord(c, QStringLiteral("PanChitCs"), s);
        for (int seq = 1; seq <= 5; ++seq) {
            TPanGodsCs g;
            g.GiPcgYear = 2026;
            g.GiPcgMon = 12;
            g.GiPcgDay = 12;
            g.GsPcgDate = s.GsPctDate;
            g.GoPcgChtNo = n;
            g.GiPcgSeqNo = seq;
            // Keys stay within 1000 to 1299 and repeat every 60 slips; slip 1 gets 1006 to 1010.
            g.GcPcgGdsKey = Currency(1000 + (n * 5 + seq) % 300);
            g.GcPcgGdsNo = g.GcPcgGdsKey;
            g.GsPcgGdsName = QStringLiteral("상품%1").arg(g.GcPcgGdsNo.wholePart());
            g.GcPcgSu = Currency(sign);
            g.GcPcgHab = Currency(sign * 200);
            db::insertRecord(c, QStringLiteral("PanGodsCs"), g);
        }
    }
    for (int d = 1; d <= 7; ++d)
        c.execute(
            QStringLiteral("INSERT INTO TemDepsCs (TmdYear, TmdMon, TmdDay, TmdDate, TmdChtNo, TmdPsnKey, TmdGum, "
                           "TmdSss3) VALUES (2026, 12, 12, '20261212', ?, 7, 10000, 0)"),
            {d});
    tx.commit();
}

void ClosingDay(benchmark::State& state)
{
    benchsupport::TempDir dir;
    benchsupport::openNewSqlite(goPosConn, dir.filePath(QStringLiteral("pos.db")));
    fillDay(goPosConn);
    // Must equal the cashier key that fillDay puts on the slips and deposits.
    gcLogPsnKey = Currency(7);
    giSetVan = 1;
    for (auto _ : state) {
        CalcTemData();
        benchmark::DoNotOptimize(CardTextOf(gTemCards, giSetVan));
        benchmark::DoNotOptimize(BanpumTextOf(ReadReturnLines()));
    }
    // Returns count as slips too. The count must start afresh on each pass, since two passes added
    // together would give 4,000.
    if (TemDataCsBuf2.GiTemCnt != kSlips)
        state.SkipWithError("not every slip was counted");
    // The connection is global and outlives this function, so it is closed before dir goes out of
    // scope.
    goPosConn.close();
}

}  // namespace

// Wall-clock time includes waits on the disk, which CPU time would miss.
BENCHMARK(ClosingDay)->Name("ClosingCompute/day2000")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchsupport::runBenchmarks(argc, argv); }
