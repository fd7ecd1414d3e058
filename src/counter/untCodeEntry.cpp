#include "counter/untCodeEntry.h"

#include "counter/untEntryKeys.h"
#include "counter/untPayRun.h"
#include "counter/untPriceLevels.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untStrings.h"
#include "foundation/untTypedAmount.h"
#include "foundation/untValues.h"
#include "payment/untCoinOut.h"
#include "platform/db/Connection.h"
#include "records/untCdeType.h"
#include "sale/untCoinsToCheck.h"
#include "sale/untEventLog.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"
#include "sale/untSaleTotals.h"

#include <algorithm>
#include <deque>

namespace {

constexpr int ErrorSound = 12;
constexpr int PriceWaitSound = 34;
constexpr std::size_t QueuedEntryMax = 32;

std::deque<QString>& queuedEntries()
{
    static std::deque<QString> q;
    return q;
}

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The value of a text of digits (at most 18), nothing otherwise.
std::optional<qint64> digitsValue(QStringView s)
{
    if (!allDigits(s) || s.size() > 18)
        return std::nullopt;
    return s.toLongLong();
}

EntryAction error() { return {}; }

EntryAction action(EntryKind kind, const QString& code = {}, Currency value = {}, int mode = 0)
{
    EntryAction a;
    a.kind = kind;
    a.code = code;
    a.value = value;
    a.mode = mode;
    return a;
}

QString scaleKeyText(const QString& prefix, qint64 item)
{
    return prefix + QStringLiteral("%1").arg(item, 5, 10, QChar(u'0')) + QStringLiteral("000000");
}

// A 13-character scale barcode: item code and price by the prefix's size.
EntryAction decodeScale(const QString& s, const QString& prefix, int size)
{
    const auto item = digitsValue(size == 0 ? QStringView(s).mid(2, 5) : QStringView(s).mid(2, 4));
    const auto price = digitsValue(size == 0 ? QStringView(s).mid(7, 5) : QStringView(s).mid(6, 6));
    if (!item || !price)
        return error();
    EntryAction a = action(EntryKind::ScaleBarcode, s, Currency::fromWhole(*price));
    a.keyText = scaleKeyText(prefix, *item);
    return a;
}

// "PP-code[-price]".
EntryAction manualScale(const QString& s, const QString& prefix, int size)
{
    const QString r = StrTrim(s.mid(3));
    QString itemText = r;
    QString priceText = QStringLiteral("0");
    const qsizetype dash = r.indexOf(u'-');
    if (dash >= 0) {
        itemText = StrTrim(r.left(dash));
        priceText = StrTrim(r.mid(dash + 1));
        if (itemText.isEmpty() || priceText.isEmpty() || priceText.contains(u'-'))
            return error();
    } else if (r.isEmpty()) {
        return error();
    }
    const auto item = digitsValue(itemText);
    const auto price = digitsValue(priceText);
    const qint64 itemMax = size == 0 ? 99999 : 9999;
    const qint64 priceMax = size == 0 ? 99999 : 999999;
    if (!item || !price || *item > itemMax || *price > priceMax)
        return error();
    EntryAction a = action(EntryKind::ManualScale, {}, Currency::fromWhole(*price));
    a.keyText = scaleKeyText(prefix, *item);
    a.code = a.keyText;
    return a;
}

void beep() { callHook(gSaleHooks.playWaveSound, ErrorSound); }
void fail()
{
    beep();
    FocusSaleGrid();
}

// The goods found by key read onto the sale's buffers. One that cannot be read at this counter (gone
// from main since it was found, or a row the counter's copy cannot keep) is told; nothing is added.
bool readFoundGoods(Currency key)
{
    if (AddGoodsLine(key))
        return true;
    // A sale that may not change says so itself.
    if (SaleMayChange()) {
        beep();
        callHook(gSaleHooks.showError,
                 QStringLiteral("* 상품 자료를 읽을 수 없습니다 : 메인DB의 상품 자료를 확인하세요 !"));
    }
    FocusSaleGrid();
    return false;
}

void notice(const QString& title, const QString& code, int count, const LookupFilter& filter)
{
    giPriceWait = 0;
    callHook(gSaleHooks.showBarcodeError, title, code, count, filter);
    // Goods chosen among the duplicates that wait for their price keep the price field.
    if (giPriceWait == 0)
        FocusSaleGrid();
}

LookupFilter barcodeFilter(const QString& code) { return LookupFilter::of(LookupFilter::Kind::Barcode, code); }
LookupFilter prefixFilter(const QString& code) { return LookupFilter::of(LookupFilter::Kind::ShortPrefix, code); }

const QString NotRegistered = QStringLiteral("상품 바코드 미등록");
const QString Duplicate = QStringLiteral("상품 바코드 중복");

// One found: add it; several: the duplicates notice; none: false (the caller goes on).
bool addFoundOrDuplicates(const QString& shown, const LookupFilter& filter)
{
    if (giFoundCount == 1) {
        AddGoodsByKey(gcFoundKey);
        return true;
    }
    if (giFoundCount > 1) {
        notice(Duplicate, shown, giFoundCount, filter);
        return true;
    }
    return false;
}

void goodsBarcode(const QString& code)
{
    FindGdsKeyByBarcode(code, 0);
    if (!addFoundOrDuplicates(code, barcodeFilter(code)))
        notice(NotRegistered, code, 0, barcodeFilter(code));
}

void customerBarcode(const QString& code)
{
    FindCstKeyByBarcode(code);
    if (giFoundCount == 1) {
        callHook(gSaleHooks.selectCustomer, gcFoundKey);
        FocusSaleGrid();
    } else if (giFoundCount == 0) {
        notice(QStringLiteral("고객 바코드 미등록"), code, 0, {});
    } else {
        notice(QStringLiteral("고객 바코드 중복"), code, giFoundCount, {});
    }
}

bool refuseWhenFull()
{
    if (!SaleLinesFull())
        return false;
    beep();
    callHook(gSaleHooks.showError, QStringLiteral("* 판매상품은 210개까지 입력할 수 있습니다 !"));
    FocusSaleGrid();
    return true;
}

// A scale item found by its key text: the goods at the given (rounded) price.
void addScaleItem(const EntryAction& a)
{
    FindGdsKeyByBarcode(a.keyText, 1);
    const QString& shown = a.kind == EntryKind::ManualScale ? a.keyText : a.code;
    if (giFoundCount == 0) {
        notice(QStringLiteral("저울 바코드 미등록"), shown, 0, barcodeFilter(a.keyText));
        return;
    }
    if (giFoundCount > 1) {
        notice(QStringLiteral("저울 바코드 중복"), shown, giFoundCount, barcodeFilter(a.keyText));
        return;
    }
    if (gcFoundKey.isZero()) {
        fail();
        return;
    }
    if (refuseWhenFull() || !readFoundGoods(gcFoundKey))
        return;
    Currency price = a.value;
    if (a.kind == EntryKind::ManualScale && price.isZero() && !gcGdsDanga.isZero())
        price = gcGdsDanga;
    gcGdsDanga = RoundSalePrice(price);
    CompleteLineEntry(shown);
}

// The goods just added that the merge prompt put together with an earlier line of the same
// goods: the pair is on `line` now, and the current line was left on `freeLine`, with `lines`
// lines in the sale.
struct MergedEntry {
    int line = 0;
    int freeLine = 0;
    int lines = 0;
    Currency key;
};

MergedEntry& lastMerge()
{
    static MergedEntry m;
    return m;
}

// The line a quantity typed on the entry line applies to: the current line when it holds goods;
// on a free line the goods just added, which is the line above unless the merge moved them onto
// an earlier line (then that line, while the sale is as the merge left it); 0 for none.
int quantityLine()
{
    if (!gSaleLines[giCurLine].gcLineGdsKey.isZero())
        return giCurLine;
    const MergedEntry& m = lastMerge();
    if (m.line != 0 && giCurLine == m.freeLine && CountSaleLines() == m.lines &&
        gSaleLines[m.line].gcLineGdsKey == m.key)
        return m.line;
    if (giCurLine > 1 && !gSaleLines[giCurLine - 1].gcLineGdsKey.isZero())
        return giCurLine - 1;
    return 0;
}

void applyQuantity(int mode, Currency value)
{
    const int target = quantityLine();
    if (target == 0) {
        fail();
        return;
    }
    TSaleLine& l = gSaleLines[target];
    Currency su = value;
    if (mode == 1)
        su = CurAbs(l.gcLineSu);
    else if (mode == 2)
        su = -CurAbs(l.gcLineSu);
    const auto hab = CheckedLineAmount(l.gcLineDanga, su);
    if (!hab) {
        fail();
        return;
    }
    l.gcLineSu = su;
    l.gcLineHab = *hab;
    ShowSaleLine(target, 0);
    FocusSaleGrid();
}

}  // namespace

ScaleSettings CurrentScaleSettings()
{
    return {{gsJulPrefix1, gsJulPrefix2, gsJulPrefix3, gsJulPrefix4, gsJulPrefix5, gsJulPrefix6},
            {PosJulGumSize1, PosJulGumSize2, PosJulGumSize3, PosJulGumSize4, PosJulGumSize5, PosJulGumSize6}};
}

EntryAction ClassifyEntry(const QString& text, const ScaleSettings& scale, bool currentLineInUse)
{
    if (currentLineInUse && text.isEmpty())
        return action(EntryKind::QuantityField);
    if (text.isEmpty())
        return action(EntryKind::EmptyEnter);
    if (text == u"1000")
        return action(EntryKind::KeyList);
    if (text == u"++" || text == u"--" || text == u"+-")
        return action(EntryKind::QtyChangeMode, {}, {}, text == u"++" ? 0 : text == u"--" ? 1 : 2);

    int mode = 0;
    QString t = text;
    if (t == u"+") {
        mode = 1;
        t = QStringLiteral("0");
    } else if (t == u"-") {
        mode = 2;
        t = QStringLiteral("-0");
    }
    QString s = StrTrim(t);
    const qsizetype n = s.size();
    const QString p = StrTrim(StrLeft(s, 2));
    bool isScale = false;
    int size = 0;
    for (std::size_t i = 0; i < 6; ++i)
        if (!p.isEmpty() && p == StrTrim(scale.prefixes[i])) {
            isScale = true;
            size = scale.sizes[i];
        }

    if (s.contains(u'+'))
        return error();
    // A quantity is its value, leading zeros and all ("-0999" is -999, "00999" is 999): only a
    // value beyond 999 is too large for the entry line.
    if (s.startsWith(u'-')) {
        const auto v = digitsValue(QStringView(s).mid(1));
        if (n < 2 || n > 6 || !v)
            return error();
        if (*v > EntryQtyMax)
            return action(EntryKind::QtyTooLarge);
        return action(EntryKind::Quantity, {}, Currency::fromWhole(-*v), mode);
    }
    if (s.contains(u'-')) {
        if (!isScale || s.indexOf(u'-') != 2)
            return error();
        return manualScale(s, p, size);
    }
    if (n >= 1 && n <= 3) {
        const auto v = digitsValue(s);
        return v ? action(EntryKind::Quantity, {}, Currency::fromWhole(*v), mode) : error();
    }
    if (n == 4 && s.startsWith(u'0')) {
        const auto v = digitsValue(s);
        return v && *v >= 1 && *v <= 999 ? action(EntryKind::CoinOut, {}, Currency::fromWhole(*v)) : error();
    }
    if (n == 4 && s.startsWith(u'1')) {
        const auto v = digitsValue(s);
        return v && *v >= 1001 && *v <= 1999 ? action(EntryKind::Shortcut, {}, Currency::fromWhole(*v - 1000))
                                             : error();
    }
    // Four digits other than a coin payout or a shortcut, or five digits, are no code: a
    // quantity too large for the entry line, told rather than only beeped.
    if ((n == 4 || n == 5) && allDigits(s)) {
        const auto v = digitsValue(s);
        if (n == 5 && v && *v <= EntryQtyMax)
            return action(EntryKind::Quantity, {}, Currency::fromWhole(*v), mode);
        return action(EntryKind::QtyTooLarge);
    }
    if (n == 6)
        return action(EntryKind::ShortBarcode, u'0' + s);
    if (n == 7)
        return action(isScale ? EntryKind::ScaleCode7 : EntryKind::Barcode7, s);
    if (n == 8)
        return action(p == u"27" ? EntryKind::Customer : EntryKind::Barcode8, s);
    if (n == 10) {
        const auto a = digitsValue(QStringView(s).mid(0, 3));
        const auto b = digitsValue(QStringView(s).mid(3, 3));
        const auto c = digitsValue(QStringView(s).mid(6, 4));
        if (a && b && c && *a > 0 && *b > 0 && *c > 0)
            return action(EntryKind::GoodsNo, s, Currency::fromWhole(*digitsValue(s)));
        return error();
    }
    if (n == 12 && isScale) {
        s += EanCheckDigit(s);
        return decodeScale(s, p, size);
    }
    if (n == 12)
        return action(EntryKind::Barcode12, s);
    if (n == 13 && isScale) {
        if (s.right(1) == EanCheckDigit(s))
            return decodeScale(s, p, size);
        return action(EntryKind::ScaleCheckError, s);
    }
    if (n == 13)
        return action(p == u"27" ? EntryKind::Customer : EntryKind::Barcode, s);
    if (n == 14)
        return action(EntryKind::Barcode, s.left(13));
    return error();
}

void ProcessBarcodeEntry(const QString& text)
{
    if (giSdiStartStep != 2) {
        if (queuedEntries().size() >= QueuedEntryMax) {
            beep();
            return;
        }
        queuedEntries().push_back(text);
        return;
    }
    const EntryAction action = ClassifyEntry(text, CurrentScaleSettings(), gSaleLines[giCurLine].inUse());
    const int lines = CountSaleLines();
    {
        // The line's event-log row waits until the screen shows the line and the totals.
        const PosLogHold hold;
        try {
            ExecuteEntry(action);
        } catch (const db::DbError&) {
            // The main database went away under the look-up: the counter goes offline now (as
            // its housekeeping would on its next tick) and reads the code again from its own
            // database, so that the scan is not lost. Only when the failed attempt changed no line.
            if (giDbOnLine != 1 || CountSaleLines() != lines || CheckMainOnline() != 1)
                throw;
            JournalOfflineSwitch();
            ExecuteEntry(action);
        }
    }
    callHook(gSdiScreenHooks.paintNow);
    WriteHeldLineLogs();
}

void WriteHeldLineLogs()
{
    try {
        WriteHeldPosLogs();
    } catch (const db::DbError& e) {
        // The main database went away under the row: offline now, and the rows that waited go
        // to the counter's own database, to be sent later. A row whose commit may have reached
        // the server is not written again (the error goes on).
        if (e.isUnknownOutcome() || giDbOnLine != 1 || CheckMainOnline() != 1)
            throw;
        JournalOfflineSwitch();
        WriteHeldPosLogs();
    }
}

namespace {

// The entries that name goods or a customer on their own, whatever the sale on the screen holds.
bool codeForNextSale(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Shortcut:
    case EntryKind::ShortBarcode:
    case EntryKind::ScaleCode7:
    case EntryKind::Barcode7:
    case EntryKind::Customer:
    case EntryKind::Barcode8:
    case EntryKind::GoodsNo:
    case EntryKind::Barcode12:
    case EntryKind::Barcode:
    case EntryKind::ScaleBarcode:
    case EntryKind::ManualScale:
        return true;
    default:
        return false;
    }
}

}  // namespace

void RunQueuedEntries()
{
    while (giSdiStartStep == 2 && !queuedEntries().empty()) {
        const QString text = queuedEntries().front();
        queuedEntries().pop_front();
        ProcessBarcodeEntry(text);
    }
}

int QueuedEntryCount() { return static_cast<int>(queuedEntries().size()); }

void ExecuteEntry(const EntryAction& a)
{
    // Asked before any look-up or picker: a sale that may be on the main database as it was paid
    // takes no line, quantity or customer. Found there, it is finished as written and leaves the
    // screen: a code (the next customer's goods or card) is then the next sale's first entry. A
    // payment left waiting with no goods shown is another matter: a code scanned on that empty
    // screen is most likely its own customer's goods rung up again, and only resumes it.
    const bool leftWaited = LeftPaymentWaits();
    if (!ScreenEntryMayRun(a.kind) &&
        !(!leftWaited && codeForNextSale(a.kind) && CountSaleLines() == 0 && ScreenEntryMayRun(a.kind)))
        return;
    switch (a.kind) {
    case EntryKind::Error:
        fail();
        return;
    case EntryKind::QtyTooLarge:
        fail();
        callHook(gSaleHooks.showError, EntryQtyTooLargeText);
        return;
    case EntryKind::QuantityField:
        callHook(gSaleHooks.focus, SaleFocus::Quantity);
        return;
    case EntryKind::EmptyEnter:
        callHook(gSaleHooks.startPayment);
        return;
    case EntryKind::KeyList:
        callHook(gSaleHooks.showKeyList);
        FocusSaleGrid();
        return;
    case EntryKind::QtyChangeMode:
        SetQtyChangeMode(a.mode);
        FocusSaleGrid();
        return;
    case EntryKind::Quantity:
        applyQuantity(a.mode, a.value);
        return;
    case EntryKind::CoinOut: {
        const SdiHourglass hourglass;
        // What left the dispenser is journalled as paid out: all of it, or the part paid before
        // the coins ran short. A refusal (none configured, the port not open) pays nothing; the
        // payout told the cashier why.
        if (gSaleHooks.coinOutExecute) {
            const int answer = gSaleHooks.coinOutExecute(1, a.value);
            const int paid = CoinsPaidOut(a.value, answer);
            if (paid > 0)
                SaleLog(6, poslog::CoinOut, QString::number(paid), giCurLine);
            // Whether the coins left is unknown (journalled by the payout): kept to be checked
            // by hand, which the closing shows.
            if (answer == kCoinOutUnknown)
                KeepTypedCoinsToCheck(CoinsPaidOut(a.value, 0));
        }
        FocusSaleGrid();
        return;
    }
    case EntryKind::Shortcut:
        ClearKeyCode();
        ClearKeyCode2();
        if (ReadKeyCode(static_cast<int>(a.value.wholePart())) != 0)
            AddGoodsByKey(KeyCodeBuf.GcKeyGcdKey);
        else
            FocusSaleGrid();
        return;
    case EntryKind::ShortBarcode:
        FindGdsKeyByShortBarcode(a.code);
        if (!addFoundOrDuplicates(a.code + u'?', prefixFilter(a.code)))
            notice(NotRegistered, a.code + u'?', 0, prefixFilter(a.code));
        return;
    case EntryKind::ScaleCode7:
        FindGdsKeyByBarcode(a.code, 2);
        if (!addFoundOrDuplicates(a.code, barcodeFilter(a.code)))
            notice(NotRegistered, a.code, 0, barcodeFilter(a.code));
        return;
    case EntryKind::Barcode7: {
        FindGdsKeyByBarcode(a.code, 0);
        if (addFoundOrDuplicates(a.code, barcodeFilter(a.code)))
            return;
        FindGdsKeyByShortBarcode(a.code);
        if (addFoundOrDuplicates(a.code + u'?', prefixFilter(a.code)))
            return;
        goodsBarcode(u'0' + a.code);
        return;
    }
    case EntryKind::Customer:
        customerBarcode(a.code);
        return;
    case EntryKind::Barcode8:
        FindGdsKeyByBarcode(a.code, 0);
        if (addFoundOrDuplicates(a.code, barcodeFilter(a.code)))
            return;
        FindCstKeyByBarcode(a.code);
        if (giFoundCount == 1) {
            callHook(gSaleHooks.selectCustomer, gcFoundKey);
            FocusSaleGrid();
        } else {
            notice(NotRegistered, a.code, 0, barcodeFilter(a.code));
        }
        return;
    case EntryKind::GoodsNo:
        FindGdsKeyByNo(a.value);
        if (giFoundCount == 1)
            AddGoodsByKey(gcFoundKey);
        else
            notice(QStringLiteral("상품 번호 미등록"), a.code, 0,
                   LookupFilter::of(LookupFilter::Kind::GoodsNo, {}, a.value));
        return;
    case EntryKind::Barcode12:
        FindGdsKeyByBarcode(a.code, 0);
        if (!addFoundOrDuplicates(a.code, barcodeFilter(a.code)))
            goodsBarcode(u'0' + a.code);
        return;
    case EntryKind::Barcode:
        goodsBarcode(a.code);
        return;
    case EntryKind::ScaleBarcode:
    case EntryKind::ManualScale:
        addScaleItem(a);
        return;
    case EntryKind::ScaleCheckError:
        notice(QStringLiteral("저울 바코드 오류"), a.code, 0, {});
        return;
    }
}

void AddGoodsByKey(Currency key)
{
    if (key.isZero() || giSdiStartStep != 2) {
        fail();
        return;
    }
    if (refuseWhenFull() || !readFoundGoods(key))
        return;
    CompleteLineEntry({});
}

void CompleteLineEntry(const QString& code)
{
    // Goods also come from the search panel and the look-up windows, past the screen's keys.
    if (!SaleMayChange()) {
        FocusSaleGrid();
        return;
    }
    giPriceWait = 0;
    lastMerge() = {};
    if (refuseWhenFull())
        return;
    const bool curInUse = gSaleLines[giCurLine].inUse();
    if ((curInUse && giCurLine != SaleLineMax) || (giCurLine > 1 && !gSaleLines[giCurLine - 1].inUse()))
        GoToFreeLine();
    if (!GdsCodeBuf.GcGcdKey.isZero()) {
        const int line = giCurLine;
        GdsLineAdd(line, code);
        ShowSaleLine(line, 0);
        if (!gSaleLines[line].gcLineDanga.isZero()) {
            MoveLineDown();
            if (const int merged = MergeRepeatedGoods(line); merged != 0)
                lastMerge() = {merged, giCurLine, CountSaleLines(), gSaleLines[merged].gcLineGdsKey};
        } else {
            giPriceWait = 1;
            callHook(gSaleHooks.focus, SaleFocus::UnitPrice);
            callHook(gSaleHooks.playWaveSound, PriceWaitSound);
        }
    } else {
        GdsLineClear(giCurLine);
        ShowSaleLine(giCurLine, 0);
        FocusSaleGrid();
    }
}

// ---------------------------------------------------------------- entry line keys

int EntryShortcutNumber(int layout, QChar ch)
{
    struct Range {
        const char16_t* chars;
        int first;
    };
    // Each run of characters numbers on from its first number.
    static const Range layout0[] = {{u"`", 4},          {u"=\\", 16}, {u"QWERTYUIOP", 18}, {u"[]", 28},
                                    {u"ASDFGHJKL", 30}, {u";'", 39},  {u"ZXCVBNM", 41},    {u",./", 48}};
    static const Range layout2[] = {{u"'\"!@#$%&\\", 3}, {u"^<*?>,", 14},   {u"_:|", 20}, {u"ABCDEFGHI", 25},
                                    {u"JKLMNOPQR", 36},  {u"STUVWXYZ", 47}, {u"/", 55},   {u"()~}[];.=", 58}};
    const auto find = [](const auto& ranges, QChar c) {
        for (const Range& r : ranges) {
            const qsizetype at = QStringView(r.chars).indexOf(c);
            if (at >= 0)
                return r.first + static_cast<int>(at);
        }
        return 0;
    };
    if (layout == 0)
        return find(layout0, ch.toUpper());
    if (layout == 2)
        return find(layout2, ch);
    return 0;
}

EntryKey EntryKeyPress(int layout, const QString& text, QChar ch)
{
    const bool empty = StrTrim(text).isEmpty();
    int number = 0;
    if (layout == 0 && empty)
        number = EntryShortcutNumber(0, ch);
    if (layout == 2) {
        if (!empty && (ch == u'=' || ch == u'.'))
            return {EntryKey::Kind::Replace, text + (ch == u'=' ? QStringLiteral("00") : QStringLiteral("000")), 0};
        if (empty)
            number = EntryShortcutNumber(2, ch);
    }
    if (number != 0)
        return {EntryKey::Kind::Shortcut, {}, number};
    if (ch == u' ')
        return {EntryKey::Kind::Space, {}, 0};
    if ((ch >= u'0' && ch <= u'9') || ch == u'+' || ch == u'-')
        return {EntryKey::Kind::Insert, QString(ch), 0};
    return {};
}

void RunShortcutKey(int number)
{
    if (giScreenBusy == 1 || !ScreenKeyMayRun(ScreenKey::Shortcut))
        return;
    ClearKeyCode();
    ClearKeyCode2();
    const int found = ReadKeyCode(number);
    if (found == 1) {
        AddGoodsByKey(KeyCodeBuf.GcKeyGcdKey);
    } else if (found == 2) {
        const Currency chosen = gSaleHooks.showGdsSelect ? gSaleHooks.showGdsSelect() : Currency();
        if (!chosen.isZero())
            AddGoodsByKey(chosen);
    }
}

// ---------------------------------------------------------------- entry fields

namespace {
// A field's text read strictly within its bound (field 2 quantity, 3 and 4 money).
TypedAmount typedLineValue(int field, const QString& text)
{
    if (field == 2)
        return ReadTypedAmount(text, LineQtyMax, true);
    return ReadTypedAmount(text, LineMoneyTypedMax, false);
}
}  // namespace

std::optional<Currency> FieldValue(int field, const QString& text)
{
    if (field < 2 || field > 4 || text.isEmpty() ||
        !allDigits(QStringView(text).mid(field == 2 && text.startsWith(u'-') ? 1 : 0)))
        return std::nullopt;
    if (text.size() > (field == 2 ? QtyFieldMaxLength : MoneyFieldMaxLength))
        return std::nullopt;
    const TypedAmount typed = typedLineValue(field, text);
    return typed.ok() ? std::optional<Currency>(typed.value) : std::nullopt;
}

QString LineFieldRefusal(int field, const QString& text)
{
    if (field < 2 || field > 4 || text.isEmpty())
        return {};
    return AmountRefusalText(typedLineValue(field, text).refusal, field == 2);
}

std::optional<Currency> CheckedLineAmount(Currency a, Currency b)
{
    // The money products give 0 beyond twelve integer digits: refuse before, never a wrong 0.
    // 210 such lines still add up inside the money range.
    constexpr Int128 limit = static_cast<Int128>(LineAmountMax) * Currency::Scale * Currency::Scale;
    const Int128 product = static_cast<Int128>(a.raw()) * b.raw();
    if (product > limit || product < -limit)
        return std::nullopt;
    return CurMul(1, a, b);
}

std::optional<FieldText> FieldKeyPress(int field, int layout, const QString& text, int from, int selected, QChar ch)
{
    const int max = field == 2 ? QtyFieldMaxLength : MoneyFieldMaxLength;
    if (layout == 2 && (ch == u'=' || ch == u'.')) {
        const QString added = ch == u'=' ? QStringLiteral("00") : QStringLiteral("000");
        if (text.size() + added.size() > max)
            return std::nullopt;
        const QString result = text + added;
        return FieldText{result, static_cast<int>(result.size())};
    }
    if (!((ch >= u'0' && ch <= u'9') || (field == 2 && ch == u'-')))
        return std::nullopt;
    from = std::clamp(from, 0, static_cast<int>(text.size()));
    selected = std::clamp(selected, 0, static_cast<int>(text.size()) - from);
    if (text.size() - selected + 1 > max)
        return std::nullopt;
    QString result = text;
    result.replace(from, selected, ch);
    return FieldText{result, from + 1};
}

bool LinePriceMayChange(int line)
{
    const TSaleLine& l = gSaleLines[line];
    return IsScaleBarcode(l.gsLineBarcode) || l.gcLineGdsMech.isZero() || PosGdsDanga == 0;
}

bool LineAmountMayChange(int line)
{
    const TSaleLine& l = gSaleLines[line];
    return IsScaleBarcode(l.gsLineBarcode) || l.gcLineGdsMech.isZero() || (PosGdsDanga == 0 && PosHabMove == 1);
}

namespace {

// A typed value on the current line: when allowed, apply changes the line (false: refused with
// the error sound, the line as it was), then the line is shown, the current line moves down and,
// with merge, the line is offered for merging. Ends on the grid, at the next free line for down 0.
// The field's key passed the screen's guard (RunLineFieldKey).
template <class Apply>
void editCurrentLine(int down, bool allowed, bool merge, Apply apply)
{
    const int line = giCurLine;
    if (allowed) {
        if (!apply(gSaleLines[line])) {
            beep();
        } else {
            ShowSaleLine(line, 0);
            MoveLineDown();
            if (merge)
                MergeRepeatedGoods(line);
        }
    }
    FocusSaleGrid();
    if (down == 0)
        GoToFreeLine();
}

}  // namespace

void ApplyLineQty(int down, const QString& text)
{
    const bool allowed = !text.isEmpty() && !gSaleLines[giCurLine].gcLineGdsKey.isZero();
    editCurrentLine(down, allowed, false, [&](TSaleLine& l) {
        const auto su = FieldValue(2, text);
        const auto hab = su ? CheckedLineAmount(l.gcLineDanga, *su) : std::nullopt;
        if (!hab)
            return false;
        l.gcLineSu = *su;
        l.gcLineHab = *hab;
        return true;
    });
}

void ApplyLinePrice(int down, const QString& text)
{
    const bool allowed = !text.isEmpty() && gSaleLines[giCurLine].inUse() && LinePriceMayChange(giCurLine);
    editCurrentLine(down, allowed, true, [&](TSaleLine& l) {
        const auto typed = FieldValue(3, text);
        const Currency price = typed ? RoundSalePrice(*typed) : Currency();
        const auto hab = typed ? CheckedLineAmount(price, l.gcLineSu) : std::nullopt;
        if (!hab)
            return false;
        l.gcLineDanga = price;
        l.gcLineHab = *hab;
        return true;
    });
}

void ApplyLineAmount(int down, const QString& text)
{
    const bool allowed = !text.isEmpty() && gSaleLines[giCurLine].inUse() && LineAmountMayChange(giCurLine);
    editCurrentLine(down, allowed, true, [&](TSaleLine& l) {
        const auto typed = FieldValue(4, text);
        if (!typed)
            return false;
        Currency amount = RoundSalePrice(*typed);
        if (l.gcLineSu.isZero())
            amount = Currency();
        if (l.gcLineSu < Currency() && amount > Currency())
            amount = -amount;
        l.gcLineHab = amount;
        l.gcLineDanga = CurDiv(1, amount, l.gcLineSu);
        return true;
    });
}
