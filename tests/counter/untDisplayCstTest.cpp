// What the customer display's refresh decides: changed rows, the blank-once totals, masking and
// the payment and signature panels.

#include "counter/untDisplayCst.h"

#include "SaleTestState.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untLogOn.h"

#include <gtest/gtest.h>

#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Drives the customer display's decisions without a window or a database: the tests change the
// sale lines, the mirror or the switches, call one refresh step and look at what it returns.
// Several steps remember the previous call, so a test is a sequence of ticks whose order counts.
// The fixture therefore starts with empty display lines and all switches off.
class DisplayCst : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSaleState();
        // A line is reported only when it differs from what was last collected, so a line left
        // over from another test could pass as unchanged.
        for (TDspLine& d : gDspLines)
            d = TDspLine{};
        ClearDspData();
        GiSelectCdpClear = 0;
        giCdpClearOnce = 0;
        PosCstDisplayNot = 0;
        // Codes that begin with 21 are candidates for scale codes in these tests.
        gsJulPrefix1 = u"21"_s;
    }
    void TearDown() override
    {
        ResetSaleState();
        GiSelectCdpClear = 0;
        PosCstDisplayNot = 0;
        gsJulPrefix1.clear();
    }
    SaleRecorder rec_;
};

}  // namespace

TEST_F(DisplayCst, OnlyChangedLinesAreRewrittenWhole)
{
    SaleRecorder::putLine(1, 1, u"8801234567890"_s, 2, 1500);
    SaleRecorder::putLine(3, 2, u"2112345000017"_s, 1, 3000);
    EXPECT_EQ(CollectChangedDspLines(), (std::vector<int>{1, 3}));
    // Collecting uses up the changes: the same lines are not reported twice.
    EXPECT_TRUE(CollectChangedDspLines().empty());  // idle: nothing to draw

    gSaleLines[3].gcLineSu = Currency(4);  // the quantity alone
    EXPECT_EQ(CollectChangedDspLines(), (std::vector<int>{3}));
    // The row comes back complete although only the quantity changed. The price column stays at
    // 3,000 and is not multiplied by the 4.
    const TSaleRow row = DspRowOf(3);
    EXPECT_EQ(row.text[0], u"2112345000017"_s);
    EXPECT_EQ(row.text[3], u"4"_s);
    EXPECT_EQ(row.text[4], u"3,000"_s);
    EXPECT_TRUE(row.scaleCode);

    // Emptying a line is a change too. It has to be reported once, with blank texts, or the old
    // goods would stay on the display.
    gSaleLines[1] = TSaleLine{};  // the sales screen clears the line
    EXPECT_EQ(CollectChangedDspLines(), (std::vector<int>{1}));
    const TSaleRow empty = DspRowOf(1);
    for (const QString& t : empty.text)
        EXPECT_TRUE(t.isEmpty());
}

TEST_F(DisplayCst, ScaleColourNeedsAPrefixAndAScaleLength)
{
    // With prefix 21, the codes of 13 and 7 digits count as scale codes. Those of 12 and 8 digits
    // fail on length, and the last one has 13 digits but the wrong prefix.
    const struct {
        QString code;
        bool green;
    } cases[] = {{u"2112345000017"_s, true},
                 {u"2112345"_s, true},
                 {u"211234500001"_s, false},
                 {u"21123450"_s, false},
                 {u"8812345000017"_s, false}};
    int line = 1;
    for (const auto& c : cases) {
        SaleRecorder::putLine(line, line, c.code, 1, 100);
        ++line;
    }
    // Called for its effect, not its result: the rows are read after the changes have been
    // collected, as in the refresh.
    CollectChangedDspLines();
    // Counting restarts at 1 so that each case meets the line it was put on.
    line = 1;
    for (const auto& c : cases)
        EXPECT_EQ(DspRowOf(line++).scaleCode, c.green) << c.code.toStdString();
}

TEST_F(DisplayCst, TotalsBlankOnceAfterACompletedSale)
{
    // Carried from tick to tick like the texts on the display, so a tick that leaves it alone
    // keeps the old totals visible.
    std::array<QString, 4> shown;
    const auto screen = [](const QString& hab) { gsDspMirror.totals = {hab, u"1"_s, QString(), QString()}; };

    // Switched off: the totals always follow the sales screen.
    screen(u"1,000"_s);
    // The blanking is requested, but with GiSelectCdpClear at 0 the request has no effect on the
    // totals.
    giCdpClearOnce = 1;
    DspTotalsTick(shown);
    EXPECT_EQ(shown[0], u"1,000"_s);

    GiSelectCdpClear = 1;
    giCdpClearOnce = 0;
    screen(u"2,000"_s);
    DspTotalsTick(shown);
    EXPECT_EQ(shown[0], u"2,000"_s);  // during a sale they follow
    screen(u"5,000"_s);
    DspTotalsTick(shown);
    EXPECT_EQ(shown[0], u"5,000"_s);

    giCdpClearOnce = 1;  // the sale was completed; the screen still shows its totals
    DspTotalsTick(shown);
    EXPECT_EQ(shown[0], u"5,000"_s);
    // The request stays pending while the sales screen still shows totals; using it up here would
    // lose the blanking that is due later.
    EXPECT_EQ(giCdpClearOnce, 1);

    screen(QString());  // cleared for the next sale: blank once
    DspTotalsTick(shown);
    EXPECT_TRUE(shown[0].isEmpty());
    // The blank screen has used up the request, so from here on the totals follow the sales screen
    // again.
    EXPECT_EQ(giCdpClearOnce, 0);
    DspTotalsTick(shown);
    EXPECT_TRUE(shown[0].isEmpty());

    screen(u"700"_s);  // the next sale's first line
    DspTotalsTick(shown);
    EXPECT_EQ(shown[0], u"700"_s);
}

TEST_F(DisplayCst, CustomerTextsAreMaskedOnlyWhenTheShopSaysSo)
{
    // With the switch at 0 the text passes through unchanged.
    EXPECT_EQ(DspCstText(u"홍길동"_s, 0), u"홍길동"_s);
    PosCstDisplayNot = 1;
    // Kind 0 stars every second character but spares Latin letters and blanks, so in "Kim 민수" only
    // the sixth is hidden. Kind 2 keeps the first digit of the middle group and always puts three
    // stars after it, so 123 becomes 1*** and the text grows by one. Kind 1 stars each digit and
    // keeps the hyphen.
    const struct {
        QString text;
        int kind;
        QString shown;
    } cases[] = {
        {u"홍길동"_s, 0, u"홍*동"_s},
        {u"남궁민수"_s, 0, u"남*민*"_s},
        {u"Kim 민수"_s, 0, u"Kim 민*"_s},
        {u"010-1234-5678"_s, 2, u"010-1***-5678"_s},
        {u"02-123-4567"_s, 2, u"02-1***-4567"_s},
        {u"서울 중구 12-3"_s, 1, u"서울 중구 **-*"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DspCstText(c.text, c.kind), c.shown) << c.text.toStdString();
}

TEST_F(DisplayCst, PaymentAndSignaturePanels)
{
    QString sign = u"이전"_s;
    // Starts as shown, so that the 0 expected below proves the tick resets it.
    giDspSignShown = 1;
    giDspSignPlz = 1;
    TDspPanels p = DspPanelsTick(sign);  // no payment: no panel, whatever the prompt
    EXPECT_FALSE(p.cash);
    EXPECT_FALSE(p.sign);
    EXPECT_EQ(giDspSignShown, 0);

    giDspCashOn = 1;
    p = DspPanelsTick(sign);
    EXPECT_TRUE(p.cash && p.sign);
    EXPECT_EQ(sign, DspSignFixedText);
    EXPECT_EQ(giDspSignShown, 1);

    giDspSignPlz = 2;  // an empty own text still counts as shown
    p = DspPanelsTick(sign);
    EXPECT_TRUE(p.sign);
    EXPECT_TRUE(sign.isEmpty());
    EXPECT_EQ(giDspSignShown, 1);

    giDspSignPlz = 7;  // unknown: keeps the last text
    sign = u"last"_s;
    DspPanelsTick(sign);
    EXPECT_EQ(sign, u"last"_s);

    // Without a prompt only the signature panel goes; the payment panel depends on giDspCashOn
    // alone.
    giDspSignPlz = 0;
    p = DspPanelsTick(sign);
    EXPECT_TRUE(p.cash);
    EXPECT_FALSE(p.sign);
    EXPECT_EQ(giDspSignShown, 0);
}

TEST_F(DisplayCst, TheSalesScreenFillsTheMirror)
{
    // A leftover title, which showing the screen must clear.
    gsDspMirror.title = u"earlier"_s;
    std::array<QString, 18> captions;
    captions.front() = u"F1 상품"_s;
    captions.back() = u"Ed 전표"_s;
    DspMirrorShow(captions);
    // A reference, so the checks after the tick see the mirror as it is then.
    const TDspMirror& m = gsDspMirror;
    EXPECT_TRUE(m.title.isEmpty());
    EXPECT_TRUE(m.status.contains(QString(45, u' ')));
    EXPECT_EQ(m.startDate, u"0000-00-00"_s);
    EXPECT_EQ(m.startTime, u"00:00:00"_s);
    EXPECT_EQ(m.keyCaptions, captions);

    // The timer's copy: each of the 32 texts lands in its own entry.
    TDspLabelTexts labels;
    // Each text is unique, so two swapped entries cannot go unnoticed.
    for (std::size_t i = 0; i < DspLabelCount; ++i)
        labels[i] = u"text%1"_s.arg(i);
    DspMirrorTick(u"2026-03-14"_s, u"오후 3:05:09"_s, labels);
    EXPECT_EQ(m.date, u"2026-03-14"_s);
    EXPECT_EQ(m.time, u"오후 3:05:09"_s);
    const struct {
        std::size_t index;
        // Bound to the mirror's own field. The partner's ten info texts start at 21, so trsInfo[9]
        // is entry 30.
        const QString& entry;
    } cases[] = {{0, m.totals[0]},      {1, m.totals[1]},     {2, m.totals[2]},    {3, m.totals[3]},
                 {4, m.cstNo},          {5, m.cstName},       {6, m.cstComp},      {7, m.cstInfoNo},
                 {10, m.cstInfoDegree}, {12, m.cstInfoTele1}, {14, m.cstInfoJuso}, {18, m.cstInfoLpDate},
                 {19, m.trsNo},         {20, m.trsName},      {21, m.trsInfo[0]},  {30, m.trsInfo[9]},
                 {31, m.goodsName}};
    for (const auto& c : cases)
        EXPECT_EQ(c.entry, labels[c.index]) << c.index;
    EXPECT_EQ(m.keyCaptions, captions);  // the tick leaves what the show wrote
}

TEST_F(DisplayCst, PromotionTextJoinsTheReceiptTexts)
{
    // Each text is trimmed, blank ones are skipped and " ‡ " follows each one kept. The empty line
    // after the heads appears only when there is a head, even if no message follows it.
    const struct {
        QStringList heads, msgs;
        QString text;
    } cases[] = {
        {{u"코바네마트"_s, QString(), u" 행사중 "_s}, {u"감사합니다"_s}, u"코바네마트 ‡ 행사중 ‡ \n\n감사합니다 ‡ "_s},
        {{}, {QString(), u"또 오세요"_s}, u"또 오세요 ‡ "_s},
        {{u"코바네마트"_s}, {}, u"코바네마트 ‡ \n\n"_s},
        {{}, {}, QString()},
    };
    QString* const heads[] = {&PosPrnHead1, &PosPrnHead2, &PosPrnHead3};
    QString* const msgs[] = {&PosPrnMsg1, &PosPrnMsg2, &PosPrnMsg3, &PosPrnMsg4, &PosPrnMsg5};
    for (const auto& c : cases) {
        // value() gives an empty text past the end of the list, so every global is overwritten and
        // nothing carries over from the previous case.
        for (std::size_t i = 0; i < std::size(heads); ++i)
            *heads[i] = c.heads.value(static_cast<qsizetype>(i));
        for (std::size_t i = 0; i < std::size(msgs); ++i)
            *msgs[i] = c.msgs.value(static_cast<qsizetype>(i));
        EXPECT_EQ(DspPromotionText(), c.text) << c.text.toStdString();
    }
    // The receipt texts are globals, so they are emptied for the tests that follow.
    for (QString* t : heads)
        t->clear();
    for (QString* t : msgs)
        t->clear();
}
