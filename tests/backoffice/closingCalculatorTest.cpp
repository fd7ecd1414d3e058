// The closing computation over slips held in memory: blocks, totals, averages, the card split
// and the three report texts.

#include "backoffice/untCoinCalc.h"
#include "backoffice/untTerminate.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One card payment of a test slip. A negative amount stands for a card return, and the name is
// UTF-8 text passed on with its blanks, so a test can give one company two spellings.
struct Card {
    int amount;
    int comNo;
    const char* name;
};

// Builds a slip from its total, its cash and its cards. Nothing checks that the tenders add up to
// the total, so tests can leave a slip without tender, or set other tenders on the result as day()
// does.
TPanChitCs slip(int hab, int money = 0, std::vector<Card> cards = {})
{
    TPanChitCs s;
    s.GcPctHab = Currency(hab);
    s.GcPctMoney = Currency(money);
    // The slip keeps its cards in three numbered sets of fields. These parallel arrays let card i
    // fill the amount, company and name of the same set, so at most three cards may be passed.
    Currency* amounts[] = {&s.GcPctCard1, &s.GcPctCard2, &s.GcPctCard3};
    int* codes[] = {&s.GiPctCdComNo1, &s.GiPctCdComNo2, &s.GiPctCdComNo3};
    QString* names[] = {&s.GsPctCdComName1, &s.GsPctCdComName2, &s.GsPctCdComName3};
    for (std::size_t i = 0; i < cards.size(); ++i) {
        *amounts[i] = Currency(cards[i].amount);
        *codes[i] = cards[i].comNo;
        *names[i] = QString::fromUtf8(cards[i].name);
    }
    return s;
}

// A day on the KICC network (BC = company 26): cash with a cash receipt, three cards on one
// slip, vouchers with points and change credited, credit, a zero slip, a card return with a
// cash receipt and a credit return.
std::vector<TPanChitCs> day()
{
    std::vector<TPanChitCs> d;
    TPanChitCs s1 = slip(10000, 10000);
    s1.GoPctMoneyBillNo = 5;
    d.push_back(s1);
    d.push_back(slip(30000, 0, {{20000, 26, "비씨카드"}, {5000, 1, "국민카드"}, {5000, 26, "비씨카드  "}}));
    // Cash 10,000, vouchers 5,000 and 3,000 and points 2,000 make up the 20,000. The credited
    // change of 500 and the discount of 700 stand outside that sum.
    TPanChitCs s3 = slip(20000, 10000);
    s3.GcPctJaSangpum = Currency(5000);
    s3.GcPctTaSangpum = Currency(3000);
    s3.GcPctCstPntToMoney = Currency(2000);
    s3.GcPctCstCoinToMoney = Currency(500);
    s3.GcPctDc = Currency(700);
    d.push_back(s3);
    TPanChitCs s4 = slip(15000);
    s4.GcPctOisang = Currency(15000);
    s4.GoPctTrsNo = 12;
    s4.GsPctTrsName = QStringLiteral("한빛상사");
    d.push_back(s4);
    // A zero slip counts on the plus side: it makes the plus count 5, so the average is 75,000 / 5
    // = 15,000 rather than 75,000 / 4 = 18,750.
    d.push_back(slip(0));
    TPanChitCs s6 = slip(-8000, -3000, {{-5000, 1, "국민카드"}});
    s6.GoPctMoneyBillNo = 9;
    d.push_back(s6);
    // The same partner as the credit sale above, so the credit text has a plus and a minus line to
    // put in order.
    TPanChitCs s7 = slip(-4000);
    s7.GcPctOisang = Currency(-4000);
    s7.GoPctTrsNo = 12;
    s7.GsPctTrsName = QStringLiteral("한빛상사");
    d.push_back(s7);
    return d;
}

// Runs one whole closing: the drawer amounts are set, the calculator takes every slip, and
// finish() comes before any result is read. The figures arrive in t, which the calculator was
// given at construction. The card totals are copied out only when the caller passes a place for
// them.
TTemDataCs computed(const std::vector<TPanChitCs>& slips, int van, TemCardTotals* cards = nullptr)
{
    TTemDataCs t;
    t.GcTemMnyInitGum = Currency(50000);
    t.GcTemMnyDpsGum = Currency(20000);
    ClosingCalculator calc(t, van);
    // Minus slips first: the credit text still lists plus lines before minus lines.
    for (auto it = slips.rbegin(); it != slips.rend(); ++it)
        calc.addSlip(*it);
    calc.finish();
    if (cards)
        *cards = calc.cards();
    return t;
}

}  // namespace

TEST(ClosingCalculator, DayOfEveryTender)
{
    TemCardTotals cards;
    const TTemDataCs t = computed(day(), 1, &cards);
    struct Figure {
        const char* what;
        Currency value;
        int expected;
    };
    // Counts are wrapped in Currency so that they share one table with the amounts. The last rows
    // build on earlier ones: cash in is 10,500 - 3,000 = 7,500, and the drawer holds 50,000 -
    // 20,000 + 7,500 = 37,500.
    const Figure figures[] = {
        {"plus count", Currency(t.GiTemPlsCnt), 5},
        {"plus total", t.GcTemPlsHab, 75000},
        {"plus average", t.GcTemPlsDanga, 15000},
        {"plus discount", t.GcTemPlsDc, 700},
        {"plus cash slips", Currency(t.GiTemPlsMoneyCnt), 2},
        {"plus cash", t.GcTemPlsMoney, 20000},
        {"plus cash receipts", Currency(t.GiTemPlsMoneyBillCnt), 1},
        {"plus cash receipt amount", t.GcTemPlsMoneyBill, 10000},
        {"own vouchers", t.GcTemPlsJaSangpum, 5000},
        {"other vouchers", Currency(t.GiTemPlsTaSangpumCnt), 1},
        {"change credited", t.GcTemPlsCoin, 500},
        {"points paid", t.GcTemPlsPoint, 2000},
        {"plus card payments", Currency(t.GiTemPlsCardCnt), 3},
        {"plus card amount", t.GcTemPlsCard, 30000},
        {"plus credit", t.GcTemPlsOisang, 15000},
        {"plus cash in", t.GcTemMnyPlsInGum, 10500},
        {"minus count", Currency(t.GiTemMnsCnt), 2},
        {"minus total", t.GcTemMnsHab, -12000},
        {"minus average", t.GcTemMnsDanga, -6000},
        {"minus cash receipt amount", t.GcTemMnsMoneyBill, -3000},
        {"minus card payments", Currency(t.GiTemMnsCardCnt), 1},
        {"minus credit", t.GcTemMnsOisang, -4000},
        {"minus cash in", t.GcTemMnyMnsInGum, -3000},
        {"count", Currency(t.GiTemCnt), 7},
        {"total", t.GcTemHab, 63000},
        {"average", t.GcTemDanga, 9000},
        {"cash slips", Currency(t.GiTemMoneyCnt), 3},
        {"card payments", Currency(t.GiTemCardCnt), 4},
        {"card amount", t.GcTemCard, 25000},
        {"BC payments", Currency(t.GiTemCard0Cnt), 2},
        {"BC amount", t.GcTemCard0, 25000},
        {"other payments", Currency(t.GiTemCard1Cnt), 2},
        {"other amount", t.GcTemCard1, 0},
        {"spare class", Currency(t.GiTemCard2Cnt) + t.GcTemCard2, 0},
        {"cash in", t.GcTemMnyInGum, 7500},
        {"cash in the drawer", t.GcTemMnyNowGum, 37500},
    };
    // EXPECT_EQ does not stop the test, so one run reports every wrong figure, each by its label.
    for (const Figure& f : figures)
        EXPECT_EQ(f.value, Currency(f.expected)) << f.what;

    // A credit line is 29 columns of label and 13 of amount, a Hangul syllable taking two columns.
    // Lines follow each other without a line break, so a wrong width would shift all later ones.
    EXPECT_EQ(t.GsTemText2, QStringLiteral("000012:한빛상사              ") + QStringLiteral("       15,000") +
                                QStringLiteral("000012:한빛상사              ") + QStringLiteral("       -4,000"));
    ASSERT_EQ(cards.size(), 2u);  // trailing blanks of a name do not make a company of their own
    // Company 1 has a sale of 5,000 and a return of -5,000: the amount cancels to 0, but both
    // payments are counted and the line stays.
    EXPECT_EQ(CardTextOf(cards, 1), QStringLiteral("001:국민카드                  2          0"
                                                   "026:비씨카드                  2     25,000") +
                                        QString(42, u'-') +
                                        QStringLiteral("          카 드 합 계 :       4     25,000"
                                                       "          비 씨 카 드 :       2     25,000"
                                                       "          국민카드 외 :       2          0"));
    EXPECT_TRUE(CardTextOf({}, 1).isEmpty());
}

TEST(ClosingCalculator, EdgeCases)
{
    const TTemDataCs empty = computed({}, 1);
    EXPECT_EQ(empty.GiTemCnt, 0);
    EXPECT_EQ(empty.GcTemDanga, Currency());
    EXPECT_TRUE(empty.GsTemText2.isEmpty());
    EXPECT_EQ(empty.GcTemMnyNowGum, Currency(30000));  // initial cash - deposits

    // Plus slips give 10,000 / 3 and minus slips -10,001 / 3, so neither average divides evenly.
    const TTemDataCs thirds = computed({slip(3000), slip(3000), slip(4000), slip(-5000), slip(-5000), slip(-1)}, 1);
    EXPECT_EQ(thirds.GcTemPlsDanga, Currency(3333));
    EXPECT_EQ(thirds.GcTemMnsDanga, Currency(-3333));  // cut toward zero
    EXPECT_EQ(thirds.GcTemDanga, Currency());          // -1 / 6

    // A receipt number without cash still counts as a cash receipt, while its amount stays 0
    // because the amount comes from the cash paid.
    TPanChitCs receiptNoCash = slip(5000);
    receiptNoCash.GoPctMoneyBillNo = 3;
    const TTemDataCs r = computed({receiptNoCash}, 1);
    EXPECT_EQ(r.GiTemMoneyBillCnt, 1);
    EXPECT_EQ(r.GcTemMoneyBill, Currency());
    EXPECT_EQ(r.GiTemMoneyCnt, 0);
}

TEST(ClosingCalculator, BcCardFollowsTheNetwork)
{
    const struct {
        // The company number meaning BC depends on the network: 26 counts on network 1 but not on
        // 10, where 1 does.
        int van, comNo;
        bool bc;
    } cases[] = {{1, 26, true}, {1, 1, false}, {4, 1, true},    {5, 400, true}, {5, 1, false},
                 {9, 1, true},  {10, 1, true}, {10, 26, false}, {3, 1, false},  {0, 26, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsBcCard(c.van, c.comNo), c.bc) << c.van << "/" << c.comNo;
        // The same pair goes through a whole closing, to show that the payment lands in exactly
        // one of the two card classes.
        const TTemDataCs t = computed({slip(1000, 0, {{1000, c.comNo, "카드"}})}, c.van);
        EXPECT_EQ(t.GiTemCard0Cnt, c.bc ? 1 : 0);
        EXPECT_EQ(t.GiTemCard1Cnt, c.bc ? 0 : 1);
    }
}

TEST(ClosingCalculator, ReturnedGoodsText)
{
    const std::vector<TemReturnLine> lines{
        {QStringLiteral("콜라"), QStringLiteral("1.5L"), Currency(-2), Currency(-3000)},
        {QStringLiteral("아주긴이름의상품입니다정말로길어요"), {}, Currency(1), Currency(-12500)},
    };
    // Name and spec share 24 columns, followed by 7 for the quantity and 11 for the amount. The
    // long name is cut after its twelfth syllable, exactly 24 columns.
    EXPECT_EQ(BanpumTextOf(lines), QStringLiteral("콜라 1.5L                    -2     -3,000"
                                                  "아주긴이름의상품입니다정      1    -12,500"));
    EXPECT_TRUE(BanpumTextOf({}).isEmpty());
}

// The texts are read in lines of 42 columns: an amount wider than its column keeps every digit
// and stands apart from its neighbour; the label gives way, and every line stays 42 wide.
TEST(ClosingCalculator, AmountsWiderThanTheirColumnsKeepEveryDigit)
{
    // With its separators this amount takes 13 columns, more than the 11 that card and returned
    // goods lines normally give it.
    const Currency wide(1004403112);
    // The key is company number and name, the value is payment count and amount.
    const QString cards = CardTextOf({{{1, QStringLiteral("국민카드")}, {1234567, wide}}}, 1);
    const struct {
        const char* what;
        QString text;
        QString expected;
    } cases[] = {
        {"card line", StrMidH(cards, 1, 42), QStringLiteral("001:국민카드       1,234,567 1,004,403,112")},
        {"card total", StrMidH(cards, 85, 42), QStringLiteral("    카 드 합 계 :  1,234,567 1,004,403,112")},
        {"credit line", CreditLineOf(12, QStringLiteral("한빛상사"), Currency::fromWhole(-922337203685477)),
         QStringLiteral("000012:한빛상사       -922,337,203,685,477")},
        {"returned goods", BanpumTextOf({{QStringLiteral("콜라"), QStringLiteral("1.5L"), Currency(-2), -wide}}),
         QStringLiteral("콜라 1.5L                -2 -1,004,403,112")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.text, c.expected);
        EXPECT_EQ(StrLenH(c.text), 42);
    }
    // Five lines: one company, the dashes and three totals. The total line therefore starts at
    // column 85, after two lines of 42, as StrMidH counts from 1.
    EXPECT_EQ(StrLenH(cards), 42 * 5);
}

TEST(CoinCalc, CountsAmountsAndTotals)
{
    // The nine texts are counts by denomination, largest first. Empty texts count as 0, and
    // separators and surrounding blanks are accepted.
    const CoinCount c = CalcCoin({QStringLiteral("3"),
                                  {},
                                  QStringLiteral("1,000"),
                                  QStringLiteral("10000"),
                                  QStringLiteral("-5"),
                                  QStringLiteral(" 2 "),
                                  {},
                                  {},
                                  QStringLiteral("7")});
    EXPECT_EQ(c.counts[2], Currency(1000));
    EXPECT_EQ(c.counts[3], Currency());  // above 9,999
    EXPECT_EQ(c.counts[4], Currency());  // below 0
    EXPECT_EQ(c.amounts[0], Currency(300000));
    // 3 x 100,000 + 1,000 x 10,000 = 10,300,000.
    EXPECT_EQ(c.tot1, Currency(10300000));
    // Both counts entered in this group are out of range and became 0, so they add nothing.
    EXPECT_EQ(c.tot2, Currency());
    // 2 x 500 + 7 x 10 = 1,070.
    EXPECT_EQ(c.tot3, Currency(1070));
    EXPECT_EQ(c.total, c.tot1 + c.tot2 + c.tot3);
    EXPECT_EQ(CoinText(c.counts[2]), QStringLiteral("1,000"));
    // A zero count is shown as empty text, not as "0".
    EXPECT_TRUE(CoinText(c.counts[3]).isEmpty());
}
