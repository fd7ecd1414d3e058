// The entry line's dispatch as a table, and the arithmetic of the quantity, unit-price and
// amount fields.

#include "SaleTestState.h"
#include "foundation/untGetSetup5.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Feeds typed and scanned texts, single key presses and field contents to the counter's entry
// functions and compares the results with expected values. The table tests walk an array of cases
// and check one function per row, so a new rule is one more row. The scale settings they share
// pair prefixes and sizes by position: size 0 splits a label into a five-digit code and a
// five-digit price, size 1 into a four-digit code and a six-digit price. The test of quantity,
// price and amount rules instead works on global sale lines and settings, where each step starts
// from what the earlier ones left, so its order matters.
ScaleSettings scale28(int size28 = 0)
{
    ScaleSettings s;
    s.prefixes = {QStringLiteral("21"), QStringLiteral("28"), {}, {}, {}, QStringLiteral("29")};
    s.sizes = {1, size28, 0, 0, 0, 1};
    return s;
}

// Builds an expected action. Arguments left out stay empty or zero and are still compared, so a
// row also states that the classifier leaves those fields unset. The value is given in whole units
// and goes through Currency::fromWhole.
EntryAction act(EntryKind kind, const QString& code = {}, qint64 value = 0, int mode = 0, const QString& key = {})
{
    EntryAction a;
    a.kind = kind;
    a.code = code;
    a.value = Currency::fromWhole(value);
    a.mode = mode;
    a.keyText = key;
    return a;
}

// The name is looked up by the enumerator's number, so the list has to keep the order of
// EntryKind. An enumerator added in the middle needs its name at the same place, or failure
// messages name the wrong kind; one added at the end without a name reads past the array.
const char* kindName(EntryKind k)
{
    static const char* names[] = {"Error",    "QuantityField", "EmptyEnter",      "KeyList",      "QtyChangeMode",
                                  "Quantity", "CoinOut",       "Shortcut",        "ShortBarcode", "ScaleCode7",
                                  "Barcode7", "Customer",      "Barcode8",        "GoodsNo",      "Barcode12",
                                  "Barcode",  "ScaleBarcode",  "ScaleCheckError", "ManualScale",  "QtyTooLarge"};
    return names[static_cast<int>(k)];
}

}  // namespace

// Length, leading digit and prefix together decide how a text is read, so rows with nearly equal
// texts guard the borders: 0999 pays out coins, 1000 opens the key list, 1001 is shortcut 1 (the
// text less 1000) and 2001 is already too large for a quantity.
TEST(CodeEntry, DispatchTable)
{
    using K = EntryKind;
    // lineInUse matters to the empty text: Enter on a line in use goes to its quantity field, on
    // an unused line it is an empty entry.
    struct Case {
        QString text;
        bool lineInUse;
        EntryAction expected;
    };
    // The full 13-digit label: prefix 28, code 01234, price 05678, check digit 2. The 12-digit row
    // expects this same text back, and the row ending in 1 fails on its check digit.
    const QString s = QStringLiteral("2801234056782");
    // The key text of a scale label is prefix, five-digit code and six zeros, whatever the size.
    // With prefix 21 (size 1), 2100120123455 splits into code 0012 and price 012345; the code is
    // padded to 00012, which gives 2100012000000 and the value 12345. Typed forms follow the same
    // widths: 28 takes codes up to 99999, 21 up to 9999 but prices up to 999999. Prefix 27 is in
    // no slot of the settings, so its 8- and 13-digit codes are customers.
    const Case cases[] = {
        {u""_s, true, act(K::QuantityField)},
        {u""_s, false, act(K::EmptyEnter)},
        {u"1000"_s, false, act(K::KeyList)},
        {u"++"_s, false, act(K::QtyChangeMode, {}, 0, 0)},
        {u"--"_s, false, act(K::QtyChangeMode, {}, 0, 1)},
        {u"+-"_s, false, act(K::QtyChangeMode, {}, 0, 2)},
        {u"+"_s, false, act(K::Quantity, {}, 0, 1)},
        {u"-"_s, false, act(K::Quantity, {}, 0, 2)},
        {u"5"_s, false, act(K::Quantity, {}, 5)},
        {u"999"_s, false, act(K::Quantity, {}, 999)},
        {u"0"_s, false, act(K::Quantity, {}, 0)},
        {u"-2"_s, false, act(K::Quantity, {}, -2)},
        {u"-999"_s, false, act(K::Quantity, {}, -999)},
        {u"-1000"_s, false, act(K::QtyTooLarge)},  // was only the error sound
        {u"-99999"_s, false, act(K::QtyTooLarge)},
        {u"-999999"_s, false, act(K::Error)},
        {u"-12a4"_s, false, act(K::Error)},
        {u"--5"_s, false, act(K::Error)},
        {u"1+2"_s, false, act(K::Error)},
        {u"12a"_s, false, act(K::Error)},  // a scanned non-digit is no quantity
        {u"0500"_s, false, act(K::CoinOut, {}, 500)},
        {u"0999"_s, false, act(K::CoinOut, {}, 999)},
        {u"0000"_s, false, act(K::Error)},
        {u"1001"_s, false, act(K::Shortcut, {}, 1)},
        {u"1999"_s, false, act(K::Shortcut, {}, 999)},
        {u"2001"_s, false, act(K::QtyTooLarge)},  // was only the error sound
        {u"9999"_s, false, act(K::QtyTooLarge)},
        {u"10000"_s, false, act(K::QtyTooLarge)},
        {u"99999"_s, false, act(K::QtyTooLarge)},
        {u"12a45"_s, false, act(K::Error)},
        {u"123456"_s, false, act(K::ShortBarcode, u"0123456"_s)},
        {u"2812345"_s, false, act(K::ScaleCode7, u"2812345"_s)},
        {u"8812345"_s, false, act(K::Barcode7, u"8812345"_s)},
        {u"27001234"_s, false, act(K::Customer, u"27001234"_s)},
        {u"88001234"_s, false, act(K::Barcode8, u"88001234"_s)},
        {u"0010020003"_s, false, act(K::GoodsNo, u"0010020003"_s, 10020003)},
        {u"0010000003"_s, false, act(K::Error)},  // a zero group
        {u"880123456789"_s, false, act(K::Barcode12, u"880123456789"_s)},
        {u"280123405678"_s, false, act(K::ScaleBarcode, s, 5678, 0, u"2801234000000"_s)},  // check digit added
        {s, false, act(K::ScaleBarcode, s, 5678, 0, u"2801234000000"_s)},
        {u"2801234056781"_s, false, act(K::ScaleCheckError, u"2801234056781"_s)},
        {u"2100120123455"_s, false, act(K::ScaleBarcode, u"2100120123455"_s, 12345, 0, u"2100012000000"_s)},
        {u"2700000012345"_s, false, act(K::Customer, u"2700000012345"_s)},
        {u"8801234567893"_s, false, act(K::Barcode, u"8801234567893"_s)},
        {u"88012345678931"_s, false, act(K::Barcode, u"8801234567893"_s)},
        {u"88012345678"_s, false, act(K::Error)},  // 11 characters
        {u"28-1234"_s, false, act(K::ManualScale, u"2801234000000"_s, 0, 0, u"2801234000000"_s)},
        {u"28-1234-0"_s, false, act(K::ManualScale, u"2801234000000"_s, 0, 0, u"2801234000000"_s)},
        {u"28-1234-5600"_s, false, act(K::ManualScale, u"2801234000000"_s, 5600, 0, u"2801234000000"_s)},
        {u"28-1234-"_s, false, act(K::Error)},
        {u"28-"_s, false, act(K::Error)},
        {u"28-1-2-3"_s, false, act(K::Error)},
        {u"28-99999-99999"_s, false, act(K::ManualScale, u"2899999000000"_s, 99999, 0, u"2899999000000"_s)},
        {u"28-100000"_s, false, act(K::Error)},
        {u"21-9999-999999"_s, false, act(K::ManualScale, u"2109999000000"_s, 999999, 0, u"2109999000000"_s)},
        {u"21-10000"_s, false, act(K::Error)},
        {u"88-1234"_s, false, act(K::Error)},  // no scale prefix
        {u"2-81234"_s, false, act(K::Error)},  // the dash not third
    };
    for (const Case& c : cases) {
        const EntryAction a = ClassifyEntry(c.text, scale28(), c.lineInUse);
        // The whole action is compared, but the message spells out kind, code and value; when
        // these look right, the difference is in mode or keyText.
        EXPECT_EQ(a, c.expected) << "'" << c.text.toStdString() << "' gives " << kindName(a.kind) << " "
                                 << a.code.toStdString() << " " << a.value.toString().toStdString();
    }
}

// A quantity typed with leading zeros is its value: within 999 either way it is applied, beyond
// it the cashier is told where a large quantity goes; a text that is no number stays an error.
TEST(CodeEntry, AQuantityIsItsValueWhateverItsLeadingZeros)
{
    using K = EntryKind;
    // Unsigned four-digit texts with a leading zero are left out because they pay out coins: 0999
    // is CoinOut in the dispatch table, while -0999 and 00999 are quantities. Six digits after the
    // minus are an error even when all are zero.
    const struct {
        QString text;
        EntryAction expected;
    } cases[] = {
        {u"-0999"_s, act(K::Quantity, {}, -999)},
        {u"-00999"_s, act(K::Quantity, {}, -999)},
        {u"-00005"_s, act(K::Quantity, {}, -5)},
        {u"-0005"_s, act(K::Quantity, {}, -5)},
        {u"00999"_s, act(K::Quantity, {}, 999)},
        {u"00005"_s, act(K::Quantity, {}, 5)},
        {u"-01000"_s, act(K::QtyTooLarge)},
        {u"01000"_s, act(K::QtyTooLarge)},
        {u"-9999"_s, act(K::QtyTooLarge)},
        {u"-000000"_s, act(K::Error)},
        {u"1-2"_s, act(K::Error)},
        {u"-0-5"_s, act(K::Error)},
        {u"0-999"_s, act(K::Error)},
    };
    for (const auto& c : cases) {
        const EntryAction a = ClassifyEntry(c.text, scale28(), false);
        EXPECT_EQ(a, c.expected) << "'" << c.text.toStdString() << "' gives " << kindName(a.kind) << " "
                                 << a.value.toString().toStdString();
    }
}

TEST(CodeEntry, TheLastMatchingScalePrefixDecidesTheSize)
{
    // Prefix 28 keeps size 0 in its own slot, which would read code 01234 and price 5678. The
    // other slot reads 0123 and 405678 from the same label, so the result shows which slot won.
    ScaleSettings s = scale28(0);
    s.prefixes[5] = QStringLiteral("28");  // prefix 6 = 28 with size 1 wins over prefix 2
    const EntryAction a = ClassifyEntry(QStringLiteral("2801234056782"), s, false);
    EXPECT_EQ(a.kind, EntryKind::ScaleBarcode);
    EXPECT_EQ(a.keyText, QStringLiteral("2800123000000"));  // four-digit code 0123
    EXPECT_EQ(a.value, Currency(405678));                   // six-digit price
}

// Fields are given by number: 2 is the quantity, 3 the unit price, 4 the amount. The quantity
// accepts a leading minus, the price refuses it, and an empty text yields no value rather than
// zero.
TEST(EntryFields, ValuesHaveLengthLimits)
{
    struct Case {
        int field;
        const char* text;
        std::optional<qint64> value;
    };
    const Case cases[] = {
        {2, "12", 12},
        {2, "-12", -12},
        {2, "-9999", -9999},
        {2, "-10000", std::nullopt},  // beyond the quantity column
        {2, "880951", std::nullopt},  // a scanned code cut to the field
        {2, "1234567", std::nullopt},
        {2, "1-2", std::nullopt},
        {2, "", std::nullopt},
        {3, "9999999", 9999999},
        {3, "10000000", std::nullopt},  // beyond the price column
        {3, "99999999999", std::nullopt},
        {3, "-5", std::nullopt},
        {4, "5000", 5000},
        {4, "5.0", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto v = FieldValue(c.field, QString::fromLatin1(c.text));
        EXPECT_EQ(v.has_value(), c.value.has_value()) << c.field << " " << c.text;
        // EXPECT_EQ does not stop the test, so both optionals are checked before they are
        // dereferenced; a mismatch in presence is already reported above.
        if (v && c.value) {
            EXPECT_EQ(*v, Currency::fromWhole(*c.value)) << c.field << " " << c.text;
        }
    }
}

// In layout 2 the '.' key appends three zeros and '=' two; in layout 0 the '.' is dropped.
TEST(EntryFields, KeyPressFilterAndLayoutTwoShortcuts)
{
    // For a dropped key the caret column is a filler and is not compared.
    struct Case {
        int field, layout;
        const char* text;
        int from, selected;  // the caret, or the selection
        char ch;
        const char* result;  // nullptr: dropped
        int caret;
    };
    // The selection is taken out before the length is checked: six selected digits in a full
    // quantity field leave room for the 3, while the same field without a selection drops a 7.
    // With 1500, caret 1 and two characters selected, 9 gives 1, 9, 0 and the caret after the 9.
    // Typing is bounded by length and not by value: six digits fit the quantity field, though
    // FieldValue refuses 880951.
    const Case cases[] = {
        {3, 2, "5", 1, 0, '.', "5000", 4},
        {3, 0, "5", 1, 0, '.', nullptr, 0},
        {3, 2, "5", 1, 0, '=', "500", 3},
        {3, 2, "15", 0, 0, '=', "1500", 4},  // appended at the end wherever the caret is
        {2, 0, "", 0, 0, '-', "-", 1},
        {3, 0, "", 0, 0, '-', nullptr, 0},
        {4, 0, "", 0, 0, '-', nullptr, 0},
        {2, 0, "1", 1, 0, '+', nullptr, 0},
        {4, 0, "12", 2, 0, 'a', nullptr, 0},
        {2, 0, "12345", 5, 0, '6', "123456", 6},
        {2, 0, "123456", 6, 0, '7', nullptr, 0},
        {3, 2, "12345678", 8, 0, '.', nullptr, 0},
        {3, 0, "1500", 1, 0, '2', "12500", 2},  // a digit lands at the caret
        {3, 0, "1500", 0, 0, '9', "91500", 1},
        {3, 0, "1500", 1, 2, '9', "190", 2},  // and takes the place of the selection
        {2, 0, "123456", 0, 6, '3', "3", 1},  // a full field with its text selected
    };
    for (const Case& c : cases) {
        const auto r =
            FieldKeyPress(c.field, c.layout, QString::fromLatin1(c.text), c.from, c.selected, QChar::fromLatin1(c.ch));
        EXPECT_EQ(r.has_value(), c.result != nullptr) << c.field << c.layout << c.text << c.ch;
        if (r && c.result) {
            EXPECT_EQ(r->text, QString::fromLatin1(c.result)) << c.text << c.from << c.ch;
            EXPECT_EQ(r->caret, c.caret) << c.text << c.from << c.ch;
        }
    }
}

TEST(EntryFields, MoneyProductsOutOfRangeAreRefused)
{
    // Ten nines times 99 is 989999999901, which is accepted with either sign; times 101 there is
    // no result, so a caller must check the optional before using it.
    const Currency price = Currency::fromWhole(9999999999LL);
    EXPECT_EQ(CheckedLineAmount(Currency(1500), Currency(-3)), Currency(-4500));
    EXPECT_EQ(CheckedLineAmount(price, Currency(99)), Currency::fromWhole(989999999901LL));
    EXPECT_EQ(CheckedLineAmount(price, Currency(-99)), Currency::fromWhole(-989999999901LL));
    EXPECT_FALSE(CheckedLineAmount(price, Currency(101)).has_value());  // would come back as 0
    EXPECT_FALSE(CheckedLineAmount(price, Currency(-99999)).has_value());
    // 210 lines at the widest amount still add up inside the money range.
    Currency total;
    // The sum itself has no range check, so the limit on one line has to leave room for a full
    // receipt. Raising that limit means checking this total again.
    for (int i = 0; i < SaleLineMax; ++i)
        total += *CheckedLineAmount(price, Currency(99));
    EXPECT_EQ(total, Currency::fromWhole(989999999901LL * SaleLineMax));
}

TEST(EntryFields, QuantityPriceAndAmountRules)
{
    SaleRecorder rec;
    gsJulPrefix1 = QStringLiteral("28");
    SaleRecorder::putLine(1, 1, QStringLiteral("8801"), 1, 1500, 1500);
    SaleRecorder::putLine(2, 2, QStringLiteral("2801234056782"), 1, 5670, 6000);
    SaleRecorder::putLine(3, 3, QStringLiteral("8803"), 2, 0, 0);

    // The Apply functions work on the line in giCurLine and move it afterwards, so it is set again
    // before each call whose line matters.
    giCurLine = 1;
    ApplyLineQty(0, QStringLiteral("-3"));
    EXPECT_EQ(gSaleLines[1].gcLineSu, Currency(-3));
    EXPECT_EQ(gSaleLines[1].gcLineHab, Currency(-4500));
    EXPECT_EQ(giCurLine, 4);  // down 0: the next free line

    giCurLine = 1;
    ApplyLineQty(1, QStringLiteral("9999999"));  // too long: refused, line kept
    EXPECT_EQ(gSaleLines[1].gcLineSu, Currency(-3));
    // One sound in the list also shows that the accepted -3 before it made none.
    EXPECT_EQ(rec.sounds, std::vector<int>{12});

    PosGdsDanga = 1;  // prices of goods with an A price are fixed
    EXPECT_FALSE(LinePriceMayChange(1));
    EXPECT_TRUE(LinePriceMayChange(2));  // scale code
    EXPECT_TRUE(LinePriceMayChange(3));  // no A price
    giCurLine = 1;
    ApplyLinePrice(1, QStringLiteral("1000"));
    // The refused price leaves the old 1500 in place.
    EXPECT_EQ(gSaleLines[1].gcLineDanga, Currency(1500));

    giCurLine = 2;
    ApplyLinePrice(1, QStringLiteral("5678"));  // rounded like a scale price
    EXPECT_EQ(gSaleLines[2].gcLineDanga, Currency(5670));
    EXPECT_EQ(giCurLine, 3);  // down 1 stays below

    PosHabMove = 1;
    EXPECT_FALSE(LineAmountMayChange(1));
    PosGdsDanga = 0;
    EXPECT_TRUE(LineAmountMayChange(1));
    giCurLine = 1;  // quantity -3: a typed amount becomes negative
    ApplyLineAmount(1, QStringLiteral("4001"));
    // 4001 is cut to 4000 and takes the sign of the quantity. The price is then 4000 / 3 =
    // 1333.33, kept as 1333. The amount is not worked out again from that price, which would give
    // -3999.
    EXPECT_EQ(gSaleLines[1].gcLineHab, Currency(-4000));
    EXPECT_EQ(gSaleLines[1].gcLineDanga, Currency(1333));

    giCurLine = 3;
    // Without a quantity no price can be divided out of the amount, so the typed 500 changes
    // neither field.
    gSaleLines[3].gcLineSu = Currency();
    ApplyLineAmount(1, QStringLiteral("500"));
    EXPECT_TRUE(gSaleLines[3].gcLineHab.isZero());
    EXPECT_TRUE(gSaleLines[3].gcLineDanga.isZero());
}

// Letters act as shortcuts while the entry line is empty or blank; once it holds text, layout 0
// drops them and a digit is inserted.
TEST(CodeEntry, EntryLineKeysByLayout)
{
    using K = EntryKey::Kind;
    struct Case {
        int layout;
        const char* text;
        char ch;
        EntryKey expected;
    };
    // Shortcut numbers in layout 0 run along the keyboard rows, in either letter case: q is 18 and
    // P, nine keys further, is 27. Layout 2 has its own numbering, and layout 1 gives nothing for
    // a letter. Insert carries just the typed character, Replace the whole new text, such as 500
    // for '=' after 5. An empty EntryKey stands for a dropped key.
    const Case cases[] = {
        {0, "", '`', {K::Shortcut, {}, 4}},
        {0, "", '=', {K::Shortcut, {}, 16}},
        {0, "", '\\', {K::Shortcut, {}, 17}},
        {0, "", 'q', {K::Shortcut, {}, 18}},
        {0, "", 'P', {K::Shortcut, {}, 27}},
        {0, "", ']', {K::Shortcut, {}, 29}},
        {0, "", 'l', {K::Shortcut, {}, 38}},
        {0, "", '\'', {K::Shortcut, {}, 40}},
        {0, "", 'm', {K::Shortcut, {}, 47}},
        {0, "", '/', {K::Shortcut, {}, 50}},
        {0, " ", 'a', {K::Shortcut, {}, 30}},  // a blank text counts as empty
        {0, "12", 'a', {}},
        {0, "12", '5', {K::Insert, QStringLiteral("5"), 0}},
        {0, "", ' ', {K::Space, {}, 0}},
        {0, "1", '+', {K::Insert, QStringLiteral("+"), 0}},
        {2, "", '\'', {K::Shortcut, {}, 3}},
        {2, "", '&', {K::Shortcut, {}, 10}},
        {2, "", '\\', {K::Shortcut, {}, 11}},
        {2, "", ',', {K::Shortcut, {}, 19}},
        {2, "", '|', {K::Shortcut, {}, 22}},
        {2, "", 'I', {K::Shortcut, {}, 33}},
        {2, "", 'J', {K::Shortcut, {}, 36}},
        {2, "", 'Z', {K::Shortcut, {}, 54}},
        {2, "", '/', {K::Shortcut, {}, 55}},
        {2, "", '=', {K::Shortcut, {}, 66}},
        {2, "5", '=', {K::Replace, QStringLiteral("500"), 0}},
        {2, "5", '.', {K::Replace, QStringLiteral("5000"), 0}},
        {1, "", 'a', {}},
        {1, "", '7', {K::Insert, QStringLiteral("7"), 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntryKeyPress(c.layout, QString::fromLatin1(c.text), QChar::fromLatin1(c.ch)), c.expected)
            << c.layout << " '" << c.text << "' " << c.ch;
}
