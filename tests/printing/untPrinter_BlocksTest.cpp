// The slip building blocks: their texts, their widths on the 42-column paper, and what a
// printer makes of them (through the independent decoder).

#include "printing/untPrinter_Blocks.h"

#include "PrintTestSupport.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "printing/untPrinter.h"
#include "records/untCdeType_Company.h"
#include "sale/untPanme.h"
#include "sale/untSaleTotals.h"

#include <gtest/gtest.h>

using printtest::printed;

namespace {

Currency won(qint64 w) { return Currency::fromWhole(w); }
// A raw value counts ten-thousandths: raw(15000) is 1.5 and raw(16500) is 1.65. It gives the tests
// fractions that won() cannot express.
Currency raw(qint64 r) { return Currency::fromRaw(r); }

// Sets the shop record, counter, cashier and work date that the building blocks read from globals,
// so the expected lines can be written out as constants.
class SlipBlocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrnCodesInit();
        ClearComCode();
        ComCodeBuf.GsComName = QStringLiteral("한빛마트");
        ComCodeBuf.GsComPrtName = QStringLiteral("한빛마트 본점");
        ComCodeBuf.GsComTel = QStringLiteral("02-123-4567");
        ComCodeBuf.GsComAddr = QStringLiteral("서울시 중구 세종대로 110 한빛빌딩 1층 식품관 안쪽 계산대 옆");
        ComCodeBuf.GsComSaupNo = QStringLiteral("1234567890");
        ComCodeBuf.GsComPsn = QStringLiteral("홍길동");
        ComCodeBuf.GsComUptae = QStringLiteral("소매");
        ComCodeBuf.GsComJongmok = QStringLiteral("식료품 및 생활용품 잡화 일체");
        giSetPosNo = 7;
        giPcdNo = 12;
        gsPcdName = QStringLiteral("김계산");
        gsWorkDate = QStringLiteral("20261212");
        gsWorkTime = QStringLiteral("140507");
        giSetPrnBarcode = 0;
    }
    void TearDown() override
    {
        // The blocks read these globals directly, so a value left behind would change the slips of
        // later tests.
        ClearComCode();
        giSetPrnBarcode = 0;
        giSetVan = 0;
        giSetPrint = 0;
        SelectPrintOnOff = 0;
    }
};

}  // namespace

TEST_F(SlipBlocks, ShopTitleIsCentredInDoubleWidth)
{
    struct Case {
        QString printName;
        QString shopName;
        QString line;  // as printed
    };
    // Double width leaves 21 columns on the 42-column paper, and the left margin is half of the
    // rest, rounded down: 19 letters give (21 - 19) / 2 = 1 blank, 20 letters give none, the 8
    // columns of "동네가게" give 6. Of 11 syllables (22 columns) the last does not fit and is dropped
    // whole, never split into half a character.
    const Case cases[] = {
        {QStringLiteral("한빛마"), {}, QStringLiteral("«       한빛마»")},  // 6 columns: 7 blanks
        {QStringLiteral("ABCDEFGHIJKLMNOPQRS"), {}, QStringLiteral("« ABCDEFGHIJKLMNOPQRS»")},
        {QStringLiteral("ABCDEFGHIJKLMNOPQRST"), {}, QStringLiteral("«ABCDEFGHIJKLMNOPQRST»")},
        {QStringLiteral("가나다라마바사아자차카"), {}, QStringLiteral("«가나다라마바사아자차»")},  // 22 -> 21 columns
        {QString(), QStringLiteral("동네가게"), QStringLiteral("«      동네가게»")},
    };
    for (const Case& c : cases) {
        ComCodeBuf.GsComPrtName = c.printName;
        ComCodeBuf.GsComName = c.shopName;
        const QString title = PrnShopTitle();
        // Normal width returns only after the line end, so the whole title line stays double width
        // and the next line starts normal.
        EXPECT_TRUE(title.startsWith(gsPrnWideOn) && title.endsWith(gsPrnCrLf + gsPrnWideOff));
        EXPECT_EQ(printed(PrnTextToBytes(title)), (c.line + u'\n').toStdString()) << c.printName.toStdString();
    }
    // The empty print name was filled in the shop record and stays.
    EXPECT_EQ(ComCodeBuf.GsComPrtName, QStringLiteral("동네가게"));
}

TEST_F(SlipBlocks, HeaderLinesAndCashierLines)
{
    // The slip number has seven digits, but only the last six are printed: 1234567 appears as
    // 234567. Splitting at the line ends gives five lines plus an empty sixth piece, because the
    // last line is ended too.
    const QString header = PrnShopHeader(QStringLiteral("20261212"), QStringLiteral("090503"), 1234567);
    const QStringList lines = header.split(gsPrnCrLf);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("Date: 2026-12-12    ") + QStringLiteral("      Tel: 02-123-4567"));
    EXPECT_EQ(lines[1], QStringLiteral("Time: 09:05:03      ") + StrSpace(16) + QStringLiteral("234567"));
    EXPECT_EQ(lines[2], ComCodeBuf.GsComAddr);  // whole, wider than the paper
    EXPECT_EQ(lines[3], QStringLiteral("123-45-67890        ") + StrSpace(16) + QStringLiteral("홍길동"));
    // The trade text is cut at 21 columns: "식료품 및 생활용품 잡" is 6+1+2+1+8+1+2 = 21. With 4 columns
    // for "소매" and 17 blanks the line comes to 42.
    EXPECT_EQ(lines[4], QStringLiteral("소매") + StrSpace(17) + QStringLiteral("식료품 및 생활용품 잡"));
    for (int i : {0, 1, 3, 4})
        EXPECT_EQ(StrLenH(lines[i]), 42) << i;
    EXPECT_EQ(ComSaupNoText(), QStringLiteral("123-45-67890"));

    EXPECT_EQ(PrnCashierLine(0, {}),
              QStringLiteral("계산대:07 ") + StrSpace(11) + QStringLiteral("계산원:(000012)김계산") + gsPrnCrLf);
    // With no date given, the reissue line takes the work date; the time comes from gsWorkTime in
    // either case. The line is 8+2+16+2+14 = 42 columns wide.
    const QString reissue = QStringLiteral("재발행됨  Date: 2026-12-12  Time: 14:05:07") + gsPrnCrLf;
    EXPECT_EQ(PrnCashierLine(1, {}), PrnCashierLine(0, {}) + reissue);
    EXPECT_TRUE(PrnCashierLine(1, QStringLiteral("20261130"))
                    .endsWith(QStringLiteral("Date: 2026-11-30  Time: 14:05:07") + gsPrnCrLf));
    // A long name is cut on the right; the line stays 42 columns.
    gsPcdName = QStringLiteral("아주아주아주긴이름의계산원");
    // chopped(2) removes CR and LF, which would otherwise count towards the width.
    EXPECT_EQ(StrLenH(PrnCashierLine(0, {}).chopped(2)), 42);
    EXPECT_EQ(StrLenH(reissue.chopped(2)), 42);
}

TEST_F(SlipBlocks, GoodsLines)
{
    struct Case {
        int no, tax, zero, noPoints;
        QString name, kyg, code;
        Currency qty, price, amount;
        QString line1, line2;
    };
    // After the three-column number comes ':' for taxed, '*' for tax 1 and 'x' for tax 1 with zero
    // 1, then '@' when noPoints is set, otherwise a blank. A long name gives way so that the kyg
    // text still fits: 20 syllables shrink to 17, and 5 + 34 + 1 + 2 = 42 columns. A long kyg text
    // is itself cut, here to "500ml x". The second line has fields of 13, 6, 10 and 13 columns,
    // and a 17-digit code keeps its first 13 digits.
    const Case cases[] = {
        {7, 0, 0, 0, QStringLiteral("사과"), QStringLiteral("1kg"), QStringLiteral("8801234567893"), won(2), won(4500),
         won(9000), QStringLiteral("  7: 사과 1kg"), QStringLiteral("8801234567893     2     4,500        9,000")},
        {12, 1, 0, 1, QStringLiteral("쌀"), QString(), QStringLiteral("2000001"), won(1), won(52000), won(52000),
         QStringLiteral(" 12*@쌀"), QStringLiteral("2000001           1    52,000       52,000")},
        {3, 1, 1, 0, QStringLiteral("수출용 생수"), QStringLiteral("  500ml x 20 묶음  "), QStringLiteral("123"),
         raw(15000), won(1000), won(1500),  // a weighed quantity prints without its fraction
         QStringLiteral("  3x 수출용 생수 500ml x"), QStringLiteral("123               1     1,000        1,500")},
        {100, 0, 0, 0, QStringLiteral("가나다라마바사아자차카타파하가나다라마바"), QStringLiteral("대"),
         QStringLiteral("88012345678901234"), won(-1), won(1234567), won(-1234567),
         QStringLiteral("100: 가나다라마바사아자차카타파하가나다 대"),
         QStringLiteral("8801234567890    -1 1,234,567   -1,234,567")},
    };
    for (const Case& c : cases) {
        const QString text =
            PrnGoodsLine(c.no, c.tax, c.zero, c.noPoints, c.name, c.kyg, c.code, c.qty, c.price, c.amount);
        EXPECT_EQ(text, c.line1 + gsPrnCrLf + c.line2 + gsPrnCrLf) << c.name.toStdString();
        EXPECT_LE(StrLenH(c.line1), 42);
        EXPECT_EQ(StrLenH(c.line2), 42);
    }
}

TEST_F(SlipBlocks, TaxSummaryAndSupplyValue)
{
    // 11,000 taxable + 2,000 tax-free + 500 zero-rated, 4 pieces.
    const Currency supply = SupplyOfTotal(won(11000));
    // The zero-rated 500 is added to the supply value of 10,000, which is why 10,500 is printed
    // while the tax stays at 1,000. The fields add up to the paper width: 1+6+9+4+9+4+8+1 = 42.
    const QString text = PrnTaxSummary(won(4), won(13500), supply, won(11000) - supply, won(2000), won(500));
    EXPECT_EQ(printed(PrnTextToBytes(text + gsPrnCrLf + QStringLiteral("next"))),
              std::string("[공급가   10,500세액    1,000면세   2,000]\n"
                          "«총액:»     4«       13,500»\n"
                          "next\n"));
    // The total line has no line end: 42 columns, the next text starts on the next line.
    const escpos::Result r = escpos::decode(PrnTextToBytes(text + QStringLiteral("next")));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.items.size(), 3);
    // Five double-width characters take 10 columns, the piece count 6 and the 13-character
    // double-width total 26, which makes 42. The printer wraps by itself at that point, so adding
    // a line end here would give an empty line.
    EXPECT_EQ(r.items[1].columns, 42);
    EXPECT_TRUE(r.items[1].wrapped);
    EXPECT_EQ(r.items[2].text(), QStringLiteral("next"));

    // Too wide with commas: without them; still too wide: whole, never cut.
    const QString wide = PrnTaxSummary(won(1), won(0), won(123456789), won(1234567890), won(99999999), won(0));
    // 123,456,789 needs 11 columns but has 9, so it loses its commas and fits. 1234567890 is still
    // 10 wide without them and is printed whole, pushing the line past 42 columns.
    EXPECT_TRUE(wide.startsWith(QStringLiteral("[공급가123456789세액1234567890면세99999999]") + gsPrnCrLf));

    struct Case {
        Currency amount, supply;
    };
    // The amount is divided by 1.1, rounded to two decimals, raised by 0.5 and cut to whole won.
    // 16 / 1.1 = 14.545 becomes 14.55, then 15.05, then 15. Negative amounts mirror the positive
    // ones, so a return cancels the sale exactly.
    const Case cases[] = {
        {won(11000), won(10000)},   {won(1000), won(909)},
        {won(-11000), won(-10000)}, {won(0), won(0)},
        {won(1), won(1)},           {won(5), won(5)},
        {won(12), won(11)},         {won(16), won(15)},
        {raw(16500), won(2)},  // 1.65 / 1.1 = 1.50 -> 2.00 -> 2
        {raw(16400), won(1)},  // 1.64 / 1.1 = 1.4909 -> 1.49 -> 1.99 -> 1
        {raw(-16500), won(-2)},     {won(1234567890), won(1122334445)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SupplyOfTotal(c.amount), c.supply) << c.amount.toString().toStdString();
}

TEST_F(SlipBlocks, BarcodeBlocksAndIdentificationNumbers)
{
    const QString id = SaleSlipIdNo(QStringLiteral("20261212"), 123456, won(15000));
    EXPECT_EQ(id, QStringLiteral("26121212345625"));
    // The number starts with the date as yymmdd and the last six digits of the slip number, so
    // 1234567 contributes 234567. Two more digits follow, 14 in all.
    EXPECT_EQ(SaleSlipIdNo(QStringLiteral("20260105"), 1234567, won(1234567890)), QStringLiteral("26010523456701"));
    // Thirteen digits: yymmdd, two of the counter, four of the slip number and one for the kind.
    // Slip 25 at counter 7 gives 261212 07 0025 2. Longer numbers keep their last digits: counter
    // 112 becomes 12 and slip 123456 becomes 3456.
    EXPECT_EQ(SlipIdNo13(QStringLiteral("20261212"), 25, PrnKindScreen), QStringLiteral("2612120700252"));
    giSetPosNo = 112;
    EXPECT_EQ(SlipIdNo13(QStringLiteral("20261212"), 123456, PrnKindHeld), QStringLiteral("2612121234563"));
    EXPECT_EQ(SlipIdNo13(QStringLiteral("20261212"), 3, PrnKindDelivery), QStringLiteral("2612121200031"));

    // The three GS commands before the barcode set height 60 (0x3c), width 2 and no readable
    // digits. The barcode command then carries its length, 0x0e for the 14 digits that follow, so
    // length and text must change together.
    const QByteArray code93 = PrnTextToBytes(PrnBarcodeBlock(id, {}));
    EXPECT_EQ(code93, PrnTextToBytes(QStringLiteral("식별번호: 26121212345625\r\n")) +
                          QByteArray::fromHex("1d683c 1d7702 1d4800 1d6b48 0e") + "26121212345625\r\n");
    EXPECT_EQ(printed(code93), std::string("식별번호: 26121212345625\n"
                                           "[barcode CODE93 height 60 width 2 hri 0: 26121212345625]\n"
                                           "\n"));
    // Setting 1 switches to CODE128. The second argument replaces only the readable number: the
    // paper shows 261212* while the barcode still carries all 14 digits.
    giSetPrnBarcode = 1;
    EXPECT_EQ(printed(PrnTextToBytes(PrnBarcodeBlock(id, id.left(6) + u'*'))),
              std::string("식별번호: 261212*\n"
                          "[barcode CODE128 height 60 width 2 hri 0: 26121212345625 (no code set)]\n"
                          "\n"));
}

TEST_F(SlipBlocks, LinesNamesAndTheGate)
{
    EXPECT_EQ(printed(PrnTextToBytes(PrnSepLine() + PrnSepLine2())),
              (QString(42, u'-') + u'\n' + QString(42, u'=') + u'\n').toStdString());
    EXPECT_EQ(printed(PrnTextToBytes(PrnSlipEnd())), std::string("\n\n\n\n\n[cut]\n"));
    const QString label = PrnLabelLine(QStringLiteral("현 금 금 액 : "), QStringLiteral("13,500"));
    // The label is 14 columns and the amount 6, which leaves 22 blanks to reach 42.
    EXPECT_EQ(label, QStringLiteral("현 금 금 액 : ") + StrSpace(22) + QStringLiteral("13,500\r\n"));
    EXPECT_EQ(StrLenH(label.chopped(2)), 42);

    // Codes without a name, here 3 and 0, give an empty text rather than an error.
    const std::pair<int, const char*> vans[] = {{10, "KiS"}, {1, "KiCC"}, {4, "FDK"}, {5, "SMARTRO"},
                                                {9, "NiCE"}, {3, ""},     {0, ""}};
    for (const auto& [van, name] : vans) {
        giSetVan = van;
        EXPECT_EQ(VanNameText(), QString::fromLatin1(name)) << van;
    }

    struct Gate {
        int printer, receiptSwitch, mode;
        bool ignoreSwitch, allowed;
    };
    // Two conditions must hold. The printer type must be 4 or 5 here, and neither mode nor
    // ignoreSwitch makes up for another type. With the receipt switch at 1, mode 0 is refused
    // unless ignoreSwitch is set, while modes 1 and 2 pass.
    const Gate gates[] = {
        {4, 0, 0, false, true},  {5, 0, 0, false, true}, {0, 0, 0, false, false}, {3, 0, 1, false, false},
        {4, 1, 0, false, false}, {4, 1, 1, false, true}, {4, 1, 2, false, true},  {4, 1, 0, true, true},
    };
    for (const Gate& g : gates) {
        giSetPrint = g.printer;
        SelectPrintOnOff = g.receiptSwitch;
        EXPECT_EQ(PrnOperationAllowed(g.mode, g.ignoreSwitch), g.allowed)
            << g.printer << ' ' << g.receiptSwitch << ' ' << g.mode;
    }
}

TEST_F(SlipBlocks, AComposedSlipPrintsAsLaidOut)
{
    ComCodeBuf.GsComAddr = QStringLiteral("서울시 중구 세종대로 110");
    giSetPrnBarcode = 0;
    QString slip =
        PrnShopTitle() + PrnShopHeader(QStringLiteral("20261212"), QStringLiteral("140507"), 142570) + PrnSepLine();
    slip += PrnGoodsLine(1, 0, 0, 0, QStringLiteral("사과"), QStringLiteral("1kg"), QStringLiteral("8801234567893"),
                         won(2), won(4500), won(9000));
    slip += PrnGoodsLine(2, 1, 0, 1, QStringLiteral("두부"), QString(), QStringLiteral("8809876543210"), won(1),
                         won(2000), won(2000));
    // Only the taxed 9,000 is split: 9,000 / 1.1 = 8,181.82 gives 8,182 supply and 818 tax. The
    // tax is the remainder, so both parts always add up to the amount paid. The tax-free 2,000
    // goes in separately.
    const Currency supply = SupplyOfTotal(won(9000));
    slip += PrnSepLine() + PrnTaxSummary(won(3), won(11000), supply, won(9000) - supply, won(2000), won(0));
    slip += PrnLabelLine(QStringLiteral("현 금 금 액 : "), QStringLiteral("11,000"));
    slip += PrnCashierLine(0, {}) + gsPrnCrLf +
            PrnBarcodeBlock(SaleSlipIdNo(QStringLiteral("20261212"), 142570, won(11000)), {}) + PrnSlipEnd();

    // The expected text holds the joints between the blocks as well. The label line starts on a
    // line of its own although the total line before it has no line end, and the six empty lines
    // before the cut are one from the barcode block and five from the slip end.
    EXPECT_EQ(printed(PrnTextToBytes(slip)), std::string(R"(«    한빛마트 본점»
Date: 2026-12-12          Tel: 02-123-4567
Time: 14:05:07                      142570
서울시 중구 세종대로 110
123-45-67890                        홍길동
소매                 식료품 및 생활용품 잡
------------------------------------------
  1: 사과 1kg
8801234567893     2     4,500        9,000
  2*@두부
8809876543210     1     2,000        2,000
------------------------------------------
[공급가    8,182세액      818면세   2,000]
«총액:»     3«       11,000»
현 금 금 액 :                       11,000
계산대:07            계산원:(000012)김계산

식별번호: 26121214257009
[barcode CODE93 height 60 width 2 hri 0: 26121214257009]






[cut]
)"));
}
