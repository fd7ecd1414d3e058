#pragma once
// The entry line's dispatch: a typed or scanned text becomes a quantity, a command, a coin
// payout, a shortcut number, a scale barcode, a goods barcode, a customer barcode or a goods
// number. The classifier is pure; the executor runs the look-ups and the line completion.
// Also the arithmetic of the quantity, unit-price and amount fields.

#include "platform/Currency.h"
#include "sale/untSaleLines.h"

#include <QString>

#include <array>
#include <optional>

inline int giScreenBusy = 0;  // 1 while a slip is restored or parked: the entry ignores keys
inline int giPriceWait = 0;   // 1 after a line was added at price 0 and its price field opened
inline int giEntryField = 1;  // the entry field last entered: 1 entry line, 2 qty, 3 price, 4 amount

// The scale settings the dispatch uses: prefix n (two characters) and its size (0: a
// five-digit item code and five-digit price; otherwise four and six digits).
struct ScaleSettings {
    std::array<QString, 6> prefixes;
    std::array<int, 6> sizes{};
};
// gsJulPrefix1..6 and PosJulGumSize1..6.
ScaleSettings CurrentScaleSettings();

enum class EntryKind {
    Error,            // sound 12
    QuantityField,    // open the quantity field of the current line
    EmptyEnter,       // start the payment
    KeyList,          // the shortcut-key list
    QtyChangeMode,    // mode 0 "++", 1 "--", 2 "+-"
    Quantity,         // mode 0 set, 1 positive, 2 negative; value
    CoinOut,          // value won
    Shortcut,         // shortcut number value
    ShortBarcode,     // 6 digits: the 8-character barcodes beginning with code ("0" + S)
    ScaleCode7,       // 7 characters with a scale prefix
    Barcode7,         // 7 characters: barcode, short search, then "0" + code
    Customer,         // customer barcode
    Barcode8,         // goods barcode, else exactly one customer
    GoodsNo,          // 10-digit goods number value
    Barcode12,        // barcode, then "0" + code
    Barcode,          // 13 characters (or the first 13 of 14)
    ScaleBarcode,     // a decoded scale barcode: key text, item price, code shown
    ScaleCheckError,  // a 13-character scale code with a wrong check digit
    ManualScale,      // "PP-code[-price]": key text, typed price (0 = the goods' own)
    QtyTooLarge,      // 4 or 5 digits (with "-": to 5) that are no code: a quantity beyond 999
};

struct EntryAction {
    EntryKind kind = EntryKind::Error;
    int mode = 0;
    Currency value;
    QString code;     // the code searched or shown
    QString keyText;  // scale items: prefix + item code (5 digits) + "000000"
    friend bool operator==(const EntryAction&, const EntryAction&) = default;
};

// The largest quantity the entry line takes, either sign; a larger one goes into the line's
// quantity field.
inline constexpr qint64 EntryQtyMax = 999;
// What the cashier reads when a quantity typed into the entry line is beyond EntryQtyMax.
inline const QString EntryQtyTooLargeText =
    QStringLiteral("* 입력줄의 수량은 999까지입니다 : 큰 수량은 상품 줄에서 [Enter]로 수량칸에 입력하세요 !");

// Classifies the entry text; currentLineInUse: the current line's barcode is not empty.
EntryAction ClassifyEntry(const QString& text, const ScaleSettings& scale, bool currentLineInUse);

// Dispatches an entry text (Enter on the entry line, the serial scanner). While the sales
// screen's start-up has not completed (giSdiStartStep not 2) the text waits in a short queue
// and runs by RunQueuedEntries; a full queue refuses with sound 12.
// The event-log rows of the lines it puts on the grid are written after the screen has
// painted them (gSdiScreenHooks.paintNow, then WriteHeldLineLogs).
void ProcessBarcodeEntry(const QString& text);
// Writes the event-log rows that wait (WriteHeldPosLogs). When the main database no longer
// answers, the counter goes offline (journalled) and the rows go to its own database.
void WriteHeldLineLogs();
void RunQueuedEntries();
int QueuedEntryCount();
// Runs a classified action, after the screen's guard (ScreenEntryMayRun).
void ExecuteEntry(const EntryAction& action);
// Adds goods key (a shortcut, a picked goods): sound 12 for key 0 or a full sale.
void AddGoodsByKey(Currency key);
// Puts GdsCodeBuf into a line after a look-up; code is the line's code text or empty.
void CompleteLineEntry(const QString& code);

// A character typed into the entry line (layout giSetKey: 0 ordinary keyboard, 2 POS
// keyboard; text the entry's text so far).
struct EntryKey {
    enum class Kind {
        Drop,      // the character is dropped
        Insert,    // the character goes into the text
        Replace,   // the text becomes text (layout 2: "=" appends "00", "." appends "000")
        Shortcut,  // shortcut key number
        Space,     // the payment starts
    };
    Kind kind = Kind::Drop;
    QString text;
    int number = 0;
    friend bool operator==(const EntryKey&, const EntryKey&) = default;
};
EntryKey EntryKeyPress(int layout, const QString& text, QChar ch);
// The shortcut number of a character on an empty entry line; 0 when none.
int EntryShortcutNumber(int layout, QChar ch);
// Shortcut key number: its goods, or the second-level picker's choice for a key with several.
// Nothing while giScreenBusy is 1 or when the screen's guard refuses it (ScreenKeyMayRun).
void RunShortcutKey(int number);

// ---------------------------------------------------------------- entry fields
inline constexpr int QtyFieldMaxLength = 6;                 // with the sign
inline constexpr int MoneyFieldMaxLength = 10;              // digits
inline constexpr qint64 LineAmountMax = 999'999'999'999LL;  // won: the widest money product
// The most a cashier types into a line: a quantity the grid's and the receipt's quantity columns
// show whole (LineQtyMax, -9,999), a unit price or amount the grid shows whole (seven digits); a
// code scanned into a field is never taken as a quantity or a price.
inline constexpr qint64 LineMoneyTypedMax = 9'999'999;

// The value of a field's text: field 2 quantity (digits with an optional leading "-"), 3 unit
// price, 4 amount (digits only), within the bounds above; nothing for an empty, malformed, too
// long or too large text.
std::optional<Currency> FieldValue(int field, const QString& text);
// Why a field's text is refused (the cashier's message), empty when it is taken or empty.
QString LineFieldRefusal(int field, const QString& text);
// a x b cut to whole won; nothing when the product leaves the money range.
std::optional<Currency> CheckedLineAmount(Currency a, Currency b);
// A field's text and its caret.
struct FieldText {
    QString text;
    int caret = 0;
    bool operator==(const FieldText&) const = default;
};
// A character typed into field 2..4 with layout over `selected` characters of `text` from
// `from` (the caret when none is selected): the new text and caret, or nothing when the
// character is dropped. A digit (and "-" in the quantity) takes the place of the selection, at
// the caret; layout 2 appends "00" for "=" and "000" for "." at the end, the caret after them.
std::optional<FieldText> FieldKeyPress(int field, int layout, const QString& text, int from, int selected, QChar ch);
// The unit price of the line may be changed / its amount typed.
bool LinePriceMayChange(int line);
bool LineAmountMayChange(int line);
// The typed quantity, unit price or amount applied to the current line; a refused value plays
// sound 12 and leaves the line as it was. down 0 ends at the next free line. The field's keys run
// them through the screen's guard (RunLineFieldKey).
void ApplyLineQty(int down, const QString& text);
void ApplyLinePrice(int down, const QString& text);
void ApplyLineAmount(int down, const QString& text);
