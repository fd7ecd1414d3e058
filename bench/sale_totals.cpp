// Re-pricing and totalling a full sale, as every shown line change runs it.
//
//   SaleReprice   210 lines, 180 of them in 30 bundle rules (sold and returned members, entry
//                 prices spread so that the order and the remainders matter): the bundle
//                 prices and the totals, from the lines as entered
//
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for medians.

#include "sale/untSaleLines.h"
#include "sale/untSaleTotals.h"
#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<TSaleLine> fullSale()
{
    std::vector<TSaleLine> lines;
    for (int i = 1; i <= SaleLineMax; ++i) {
        TSaleLine l;
        l.gcLineGdsKey = Currency(i);
        l.gsLineBarcode = QStringLiteral("880%1").arg(i, 10, 10, QChar(u'0'));
        l.gsLineName = QStringLiteral("상품 %1").arg(i);
        const int qty = (i % 7 == 0) ? -(i % 4 + 1) : (i % 4 + 1);
        const int price = 300 + (i * 37) % 900;
        l.gcLineSu = Currency(qty);
        l.gcLineDanga = Currency(price);
        l.gcLineHab = Currency(qty * price);
        l.gcLinePanme = Currency(price);
        l.gcLineGdsMech = Currency(price + 100);
        if (i <= 180) {
            l.giLineBsnNo = i % 30 + 1;
            l.giLineBsnSu = i % 3 + 2;
            l.gcLineBsnGum = Currency(1000 + (i % 30) * 50);
        }
        lines.push_back(l);
    }
    return lines;
}

void SaleReprice(benchmark::State& state)
{
    const std::vector<TSaleLine> entered = fullSale();
    for (auto _ : state) {
        for (int i = 1; i <= SaleLineMax; ++i)
            gSaleLines[i] = entered[static_cast<std::size_t>(i - 1)];
        ApplyBundlePrices();
        ShowSaleTotals();
        benchmark::DoNotOptimize(gcTotHab);
    }
    GdsLineClear(0);
}
BENCHMARK(SaleReprice)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchsupport::runBenchmarks(argc, argv); }
