// Composing a receipt from the slip building blocks and converting it into printer bytes.
//
//   ReceiptCompose/30      shop title, header, 30 goods lines with Korean names, tax summary,
//                          payment lines, cashier line, barcode and slip end, then the printer
//                          bytes (code page 949) of the whole text
//   ReceiptBytes/30        the conversion alone, on the same text
//   SaleReceipt/30         the sale receipt layout of a slip in the journal's buffers: 30 goods
//                          lines, two card payments (and the card-sale slip that follows), a
//                          customer with points, then the printer bytes
//
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for medians.

#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untSetup.h"
#include "journal/untDbPanme.h"
#include "printing/untPrinter.h"
#include "printing/untPrinter_Blocks.h"
#include "printing/untPrinter_Sale.h"
#include "records/untCdeType_Company.h"
#include "sale/untPanme.h"
#include "sale/untSaleTotals.h"
#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <tuple>

namespace {

const char16_t* const kNames[] = {u"신선 사과",   u"유기농 두부", u"국산 콩나물", u"한우 불고기", u"제주 감귤",
                                  u"바나나 우유", u"새우깡",      u"참이슬 소주", u"햇반 큰공기", u"오뚜기 카레"};

// Puts fixed shop, cashier, date and time values into the program's globals, so the composed text
// doesn't depend on the day of the run. Each benchmark calls it first and can therefore run alone
// under a filter.
void setUpShop()
{
    PrnCodesInit();
    ComCodeBuf.GsComName = QStringLiteral("한빛마트");
    ComCodeBuf.GsComPrtName = QStringLiteral("한빛마트 본점");
    ComCodeBuf.GsComTel = QStringLiteral("02-123-4567");
    ComCodeBuf.GsComAddr = QStringLiteral("서울시 중구 세종대로 110");
    ComCodeBuf.GsComSaupNo = QStringLiteral("1234567890");
    ComCodeBuf.GsComPsn = QStringLiteral("홍길동");
    ComCodeBuf.GsComUptae = QStringLiteral("소매");
    ComCodeBuf.GsComJongmok = QStringLiteral("식료품");
    giSetPosNo = 1;
    giPcdNo = 1;
    gsPcdName = QStringLiteral("김계산");
    gsWorkDate = QStringLiteral("20261212");
    gsWorkTime = QStringLiteral("140507");
}

// Builds the text from setUpShop's globals and arithmetic on the line number, so equal line counts
// give equal input.
QString composeReceipt(int lines)
{
    QString text = PrnShopTitle() + PrnShopHeader(gsWorkDate, gsWorkTime, 142570) + PrnSepLine();
    Currency total, taxable, qtyTotal;
    for (int i = 1; i <= lines; ++i) {
        const Currency qty(1 + i % 3);
        const Currency price(500 + (i * 37 % 50) * 100);
        const Currency amount = Currency::fromWhole(qty.wholePart() * price.wholePart());
        text += PrnGoodsLine(i, i % 7 == 0 ? 1 : 0, 0, i % 5 == 0 ? 1 : 0, QString::fromUtf16(kNames[i % 10]),
                             QStringLiteral("%1g").arg(100 + i), QStringLiteral("88012345%1").arg(10000 + i), qty,
                             price, amount);
        total += amount;
        qtyTotal += qty;
        // Every seventh line carries the tax flag 1 and stays out of the taxable sum; with 30
        // lines these are 7, 14, 21 and 28.
        if (i % 7 != 0)
            taxable += amount;
    }
    // The tax is taken as taxable - supply and the untaxed part as total - taxable, so the three
    // parts add up to the total however SupplyOfTotal rounds.
    const Currency supply = SupplyOfTotal(taxable);
    text += PrnSepLine() + PrnTaxSummary(qtyTotal, total, supply, taxable - supply, total - taxable, Currency());
    // The payment amounts are fixed texts and don't follow the total when the line count changes.
    text += PrnLabelLine(QStringLiteral("현 금 금 액 : "), QStringLiteral("50,000"));
    text += PrnSepLine() + PrnLabelLine(QStringLiteral("받 은 금 액 : "), QStringLiteral("50,000")) +
            PrnLabelLine(QStringLiteral("거 스 름 돈 : "), QStringLiteral("1,200"));
    text += PrnSepLine() + QStringLiteral("상품명 앞 *표시는 면세 상품임. x표시 영세.") + gsPrnCrLf;
    text +=
        PrnCashierLine(0, {}) + gsPrnCrLf + PrnBarcodeBlock(SaleSlipIdNo(gsWorkDate, 142570, total), {}) + PrnSlipEnd();
    return text;
}

void ReceiptCompose(benchmark::State& state)
{
    setUpShop();
    const int lines = static_cast<int>(state.range(0));
    qsizetype bytes = 0;
    for (auto _ : state) {
        // Composing stays inside the loop, so building the strings is timed together with the
        // conversion.
        const QByteArray out = PrnTextToBytes(composeReceipt(lines));
        bytes = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(ReceiptCompose)->Arg(30)->Unit(benchmark::kMicrosecond);

void ReceiptBytes(benchmark::State& state)
{
    setUpShop();
    // Composed once before the loop, which leaves only the conversion in the measured time.
    const QString text = composeReceipt(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QByteArray out = PrnTextToBytes(text);
        benchmark::DoNotOptimize(out.constData());
    }
}
BENCHMARK(ReceiptBytes)->Arg(30)->Unit(benchmark::kMicrosecond);

// A paid sale slip in the journal's buffers: lines, cash and two card slots, a customer.
void fillSaleSlip(int lines)
{
    // Needs setUpShop to have run, because the slip copies its date, time and till number.
    ResetJournal();
    TPanChitCs& c = PanChitCsBuf;
    c.GsPctDate = gsWorkDate;
    c.GoPctChtNo = 142570;
    c.GsPctWrtTime = gsWorkTime;
    c.GiPctPosNo = giSetPosNo;
    c.GiPctOnLineChk = 1;
    Currency total;
    for (int i = 1; i <= lines; ++i) {
        // Goods lines start at slot 1, and `lines` must stay within the buffer's slots.
        TPanGodsCs& l = PanGodsCsBuf[i];
        l.GcPcgGdsKey = Currency(i);
        l.GsPcgGdsBarcode = QStringLiteral("88012345%1").arg(10000 + i);
        l.GsPcgGdsName = QString::fromUtf16(kNames[i % 10]);
        l.GsPcgGdsKyg = QStringLiteral("%1g").arg(100 + i);
        l.GcPcgSu = Currency(1 + i % 3);
        l.GcPcgDanga = Currency::fromWhole(500 + (i * 37 % 50) * 100);
        l.GcPcgGdsMech = i % 4 == 0 ? l.GcPcgDanga + Currency(200) : Currency();
        l.GcPcgHab = Currency::fromWhole(l.GcPcgSu.wholePart() * l.GcPcgDanga.wholePart());
        l.GiPcgTax = i % 7 == 0 ? 1 : 0;
        l.GiPcgGdsCstNot = i % 5 == 0 ? 1 : 0;
        total += l.GcPcgHab;
    }
    c.GcPctHab = total;
    c.GcPctCard1 = Currency(20000);
    c.GcPctCard2 = Currency(10000);
    c.GcPctCard = c.GcPctCard1 + c.GcPctCard2;
    // The card parts are a constant 30,000, so this remainder is positive only from five lines up:
    // four lines total 29,300, five total 41,300.
    c.GcPctMoney = total - c.GcPctCard;
    c.GcPctRGum = c.GcPctMoney;
    // The tuples hold pointers, so the copies made by `auto` still write into the slip's own
    // fields.
    for (auto [no, name, gamy] : {std::tuple{&c.GsPctCardNo1, &c.GsPctCdComName1, &c.GsPctGamyNo1},
                                  std::tuple{&c.GsPctCardNo2, &c.GsPctCdComName2, &c.GsPctGamyNo2}}) {
        *no = QStringLiteral("941012******3456");
        *name = QStringLiteral("한빛카드");
        *gamy = QStringLiteral("701234567");
    }
    c.GsPctCdGubun1 = c.GsPctCdGubun2 = QStringLiteral("00");
    c.GcPctCstKey = Currency(31);
    c.GcPctCstNo = Currency(20315);
    c.GsPctCstName = QStringLiteral("이고객");
    c.GcPctCstNPnt = Currency(1500);
    c.GcPctCstAddPnt = Currency(80);
    PosCardCnt = 0;  // the card-sale slip follows
}

void SaleReceipt(benchmark::State& state)
{
    setUpShop();
    // Filled once, after setUpShop and outside the loop, so only the layout and the conversion are
    // timed.
    fillSaleSlip(static_cast<int>(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray out = PrnTextToBytes(PrnSaleReceiptText(0, {}));
        bytes = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(SaleReceipt)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchsupport::runBenchmarks(argc, argv); }
