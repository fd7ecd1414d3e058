/*
 * Brings the sale's globals back to a known start and records what the sale asks of its hooks. A
 * SaleRecorder resets the state, then installs hooks that write into its own lists; its destructor
 * resets again, so no hook outlives the object it points to. Since ResetSaleState() also empties
 * gSaleHooks, calling it while a recorder lives silences that recorder.
 */
#include "SaleTestState.h"

#include "counter/untEntryFKeys.h"
#include "counter/untEntryKeys.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "records/untCdeType.h"

void ResetSaleState()
{
    GdsLineClear(0);
    DspLinesClear();
    for (TSaleRow& r : gSaleRows)
        r = TSaleRow{};
    giCurLine = 1;
    gcTotHab = Currency();
    gcTotSu = Currency();
    giPriceWait = 0;
    giScreenBusy = 0;
    giGdsRepeatOpen = 0;
    gsJulPrefix1 = gsJulPrefix2 = gsJulPrefix3 = gsJulPrefix4 = gsJulPrefix5 = gsJulPrefix6 = QString();
    PosJulGumSize1 = PosJulGumSize2 = PosJulGumSize3 = PosJulGumSize4 = PosJulGumSize5 = PosJulGumSize6 = 0;
    PosJulRound = 0;
    PosGdsDanga = 0;
    PosHabMove = 0;
    giSetGdsAddNot = 0;
    giSetTrsSel = 0;
    giSetTrsTps = 0;
    giTrsPrsNow = 0;
    giPromoActive = 0;
    ClearCstCode();
    ClearTrsCode();
    ClearGdsCode();
    ClearBsnCode();
    ClearBssNo();
    ClearTrsPris();
    gcGdsDanga = Currency();
    gSaleHooks = SaleHooks{};
}

SaleRecorder::SaleRecorder()
{
    ResetSaleState();
    // ResetSaleState() does not touch this global, so the destructor sets it back to 0 itself.
    giSdiStartStep = 2;
    SaleHooks& h = gSaleHooks;
    h.playWaveSound = [this](int n) { sounds.push_back(n); };
    h.writeLineLog = [this](int code, const QString& title, const QString& detail, int number) {
        log.push_back({code, title, detail, number});
    };
    h.showBarcodeError = [this](const QString& title, const QString& code, int count, const LookupFilter& f) {
        notices.push_back({title, code, count, f});
    };
    h.focus = [this](SaleFocus f) { focus.push_back(f); };
    h.showError = [this](const QString& m) { errors.push_back(m); };
    h.selectCustomer = [this](Currency k) { customers.push_back(k); };
    // The answer is read when the hook runs, so a test can change coinAnswer between two calls;
    // mergeAnswer works the same way.
    h.coinOutExecute = [this](int, Currency v) {
        coins.push_back(v);
        return coinAnswer;
    };
    h.startPayment = [this] { ++payments; };
    h.saveWavSetting = [this](const QString& n, const QString& v) { wav.emplace_back(n, v); };
    h.showKeyList = [this] { ++keyLists; };
    h.askMergeRepeat = [this](const QString&, int, const QString&, const QString&, Currency) {
        ++mergeAsked;
        return mergeAnswer;
    };
}

SaleRecorder::~SaleRecorder()
{
    // Clears the hooks while the lists they write to still exist. Two recorders must not overlap:
    // the older one's end would wipe the newer one's hooks.
    ResetSaleState();
    giSdiStartStep = 0;
}

void SaleRecorder::putLine(int line, qint64 key, const QString& code, int qty, int price, int aPrice)
{
    // Fills the line only; the caller sets gcTotHab. The amount is multiplied as int before it
    // becomes Currency, so quantity times price must fit an int: 2 at 1500 gives 3000.
    TSaleLine& l = gSaleLines[line];
    l.gcLineGdsKey = Currency::fromWhole(key);
    l.gsLineBarcode = code;
    l.gsLineName = QStringLiteral("상품%1").arg(key);
    l.gcLineSu = Currency(qty);
    l.gcLineDanga = Currency(price);
    l.gcLineHab = Currency(qty * price);
    l.gcLinePanme = Currency(price);
    l.gcLineGdsMech = Currency(aPrice);
}

void PressEntryKey(int vk)
{
    // Installed on each press, so a test need not do it beforehand.
    InstallEntryFKeys();
    RunEntryLineKey(vk);
}
