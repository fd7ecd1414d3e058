/*
 * Checks that ReadTypedAmount either yields a whole amount or names a reason for refusing the
 * text, and that AmountRefusalText turns the reason into the line to show. A refused text carries
 * the value 0, the same as an empty one, so callers must look at the refusal before using the
 * value.
 */
#include "foundation/untTypedAmount.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>

// The strict reader of typed amounts: what the lenient one read as another number is refused.
TEST(untTypedAmount, TypedAmountsAreReadStrictly)
{
    struct Case {
        const char16_t* text;
        // Bounds the size on both sides of zero: -100000000 is too large even where a minus is
        // allowed.
        std::int64_t max;
        // Without this a minus is refused as Negative, except in -0, which reads as 0.
        bool negativeAllowed;
        AmountRefusal refusal;
        std::int64_t value;
    };
    // Commas must part groups of three, so 1,2345 and ,123 are malformed. Leading zeros are no
    // fault in themselves: the long run ending in 12 is read, and so is 0,123,456, but the plain 8
    // and 13 digit codes starting with zero are refused.
    const Case cases[] = {
        {u"", kCashEntryMax, false, AmountRefusal::None, 0},
        {u" 12340 ", kCashEntryMax, false, AmountRefusal::None, 12340},
        {u"12,340", kCashEntryMax, false, AmountRefusal::None, 12340},  // as the fields show it
        {u"9,999,999", kCashEntryMax, false, AmountRefusal::None, 9999999},
        {u"88012345", kCashEntryMax, false, AmountRefusal::TooLarge, 0},  // a scanned EAN-8 code
        {u"100000000", kCashEntryMax, false, AmountRefusal::TooLarge, 0},
        {u"01234565", kMoneyTextMax, false, AmountRefusal::Malformed, 0},       // codes with their zeros,
        {u"-0012345678905", kMoneyTextMax, true, AmountRefusal::Malformed, 0},  // whatever the bound
        {u"0,123,456", kMoneyTextMax, false, AmountRefusal::None, 123456},
        {u"8809512001077", kCashEntryMax, false, AmountRefusal::TooLarge, 0},         // a scanned barcode
        {u"9999999999999999999", kMoneyTextMax, false, AmountRefusal::TooLarge, 0},   // was 0
        {u"00000000000000000000012", kCashEntryMax, false, AmountRefusal::None, 12},  // zeros in front
        {u"12-34", kCashEntryMax, true, AmountRefusal::Malformed, 0},                 // was 1,234
        {u"1,2345", kCashEntryMax, false, AmountRefusal::Malformed, 0},
        {u",123", kCashEntryMax, false, AmountRefusal::Malformed, 0},
        {u"1234.5", kCashEntryMax, false, AmountRefusal::Malformed, 0},
        {u"-", kCashEntryMax, true, AmountRefusal::Malformed, 0},
        {u"+5", kCashEntryMax, true, AmountRefusal::Malformed, 0},
        {u"5원", kCashEntryMax, true, AmountRefusal::Malformed, 0},
        {u"-5,000", kCashEntryMax, true, AmountRefusal::None, -5000},
        {u"-5000", kCashEntryMax, false, AmountRefusal::Negative, 0},
        {u"-0", kCashEntryMax, false, AmountRefusal::None, 0},
        {u"-100000000", kCashEntryMax, true, AmountRefusal::TooLarge, 0},
    };
    for (const Case& c : cases) {
        const TypedAmount a = ReadTypedAmount(QString::fromUtf16(c.text), c.max, c.negativeAllowed);
        EXPECT_EQ(a.refusal, c.refusal) << QString::fromUtf16(c.text).toStdString();
        // Checked for refused rows too, so no partly read number can slip out with a refusal.
        EXPECT_EQ(a.value, Currency::fromWhole(c.value)) << QString::fromUtf16(c.text).toStdString();
    }
    EXPECT_EQ(AmountRefusalText(AmountRefusal::TooLarge), u"* 금액이 너무 큽니다 : 금액을 확인하고 다시 입력하세요 !");
    // The second argument words the same refusal for a quantity instead of an amount.
    EXPECT_EQ(AmountRefusalText(AmountRefusal::TooLarge, true),
              u"* 수량이 너무 큽니다 : 수량을 확인하고 다시 입력하세요 !");
    EXPECT_EQ(AmountRefusalText(AmountRefusal::None), QString());
}
