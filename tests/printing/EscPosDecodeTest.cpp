// The printer stream decoder itself, on hand-written bytes: the printer model (wrapping, double
// width, line ends) and the errors on what a printer would not understand.

#include "EscPosDecode.h"

#include <gtest/gtest.h>

namespace {

QByteArray bytes(const char* hexText) { return QByteArray::fromHex(hexText); }

}  // namespace

TEST(EscPosDecode, LinesWrapAtFortyTwoColumnsAndWideCountsDouble)
{
    // 42 columns and CR LF: one line. 42 columns and more text: the text wraps.
    const QByteArray full(42, 'a');
    escpos::Result r = escpos::decode(full + "\r\n" + full + "b\r\n\n");
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.items.size(), 4);
    EXPECT_EQ(r.items[0].columns, 42);
    EXPECT_FALSE(r.items[0].wrapped);
    EXPECT_TRUE(r.items[1].wrapped);
    EXPECT_EQ(r.items[2].text(), QStringLiteral("b"));
    EXPECT_TRUE(r.items[3].segments.isEmpty());

    // Double width across a line end; 11 Hangul in double width do not fit in one line.
    const QByteArray ga = bytes("b0a1");
    r = escpos::decode(bytes("1b2120") + "ab\r\n" + ga.repeated(11) + bytes("1b2100") + "c");
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(escpos::render(r), QStringLiteral("«ab»\n«가가가가가가가가가가»\n«가»c\n"));
    EXPECT_EQ(r.items[1].columns, 40);
    EXPECT_TRUE(r.items[2].open);  // no line end yet: still in the printer's buffer
}

TEST(EscPosDecode, CutsDrawerAndBarcodes)
{
    const escpos::Result r =
        escpos::decode(bytes("1b70004050") + bytes("1d683c1d77021d4800") + bytes("1d6b4903") + "123" +
                       bytes("1d6b4905") + "{B123" + bytes("1d6b4304") + "4901" + "\r\n" + bytes("1b69"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(escpos::render(r), QStringLiteral("[drawer pin 2 on 64 off 80]\n"
                                                "[barcode CODE128 height 60 width 2 hri 0: 123 (no code set)]\n"
                                                "[barcode CODE128 height 60 width 2 hri 0: {B123]\n"
                                                "[barcode EAN13 height 60 width 2 hri 0: 4901]\n"
                                                "\n"
                                                "[cut]\n"));
}

TEST(EscPosDecode, UnknownSequencesStopTheReading)
{
    struct Case {
        QByteArray stream;
        qsizetype offset;
        const char* part;
    };
    const Case cases[] = {
        {"ab" + bytes("07"), 2, "unknown byte 07"},
        {"ab\rc", 2, "CR not followed by LF"},
        {bytes("1b2108"), 0, "print mode"},
        {bytes("1b40"), 0, "unknown command ESC 40"},
        {"x" + bytes("1b69"), 1, "cut with text"},
        {"x" + bytes("1d6b480131"), 1, "barcode with text"},
        {bytes("1d6b48053132"), 0, "cut off"},
        {bytes("1d6b0131"), 0, "barcode system 1"},
        {bytes("b0"), 0, "cut off"},
        {bytes("c9a1"), 0, "no code page 949 character"},  // a user-defined area
        {bytes("80"), 0, "unknown byte 80"},
        {bytes("00"), 0, "unknown byte 00"},
    };
    for (const Case& c : cases) {
        const escpos::Result r = escpos::decode(c.stream);
        EXPECT_FALSE(r.ok()) << c.stream.toHex().toStdString();
        EXPECT_EQ(r.errorOffset, c.offset) << c.stream.toHex().toStdString();
        EXPECT_TRUE(r.error.contains(QLatin1StringView(c.part))) << r.error.toStdString();
        EXPECT_TRUE(escpos::render(r).contains(QStringLiteral("!! error at byte")));
    }
}
