// The payment's rules without a window: the split of a total over the tenders, the coin toggle,
// the card and cash-receipt jobs and the completion through the sale writer's seam.

#include "payment/untCash.h"

#include "payment/PaymentTestState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using paymenttest::PaymentState;

namespace {

Currency won(int v) { return Currency(v); }

// ---------------------------------------------------------------- the split

struct SplitCase {
    // Becomes part of the generated test's name, so it must be unique and consist of letters and
    // digits.
    std::string name;
    int total;
    // Gets the context as well as the split, so a case can check a single tender before the common
    // checks run.
    std::function<void(PaymentSplit&, CashContext&)> act;
    // The expected end state. In each row change = received - inMoney, and inMoney is the total
    // less the other tenders plus the amount kept. With 12,340 to pay and 60 kept, inMoney is
    // 12,400.
    int inMoney, received, change, kept;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

// Sets the total, lets the case act as the cashier would, then compares the four amounts. The
// split works directly on the context it was given, so the results are read from there.
TEST_P(Split, Amounts)
{
    const SplitCase& k = GetParam();
    // Keeping coins needs this setting and a customer. Both are given here so that the toggle
    // cases can work.
    PosBnsMoneyPoint = Currency(1);
    // Off, so that enterWrite does not keep the coins by itself.
    PosBnsMoneyPointSel = 0;
    PosBnsMoneyLow = Currency();
    CashContext c;
    c.customer = true;
    c.gcCashHab = won(k.total);
    PaymentSplit split(c);
    // Brings the amounts to their opening state: the whole total is due in cash and nothing has
    // been received.
    split.calc();
    k.act(split, c);
    EXPECT_EQ(c.gcCashInMoney, won(k.inMoney));
    EXPECT_EQ(c.gcCashRGum, won(k.received));
    EXPECT_EQ(c.gcCashCGum, won(k.change));
    EXPECT_EQ(c.gcCashCoinToMoney, won(k.kept));
}

// The first row enters the write button with nothing received, and the amount due is then taken as
// received exactly.
INSTANTIATE_TEST_SUITE_P(
    Payment, Split,
    ::testing::Values(SplitCase{"ExactCashAssumedAtWrite", 12340, [](PaymentSplit& s, CashContext&) { s.enterWrite(); },
                                12340, 12340, 0, 0},
                      SplitCase{"NegativeCardTakesTheTotalsSign", 12340,
                                [](PaymentSplit& s, CashContext& c) {
                                    // The total is positive, so -5,000 is turned into 5,000. That
                                    // leaves 12,340 - 5,000 = 7,340 due in cash.
                                    s.leaveCard(0, won(-5000));
                                    EXPECT_EQ(c.gcCashCard1, won(5000));
                                },
                                7340, 0, -7340, 0},
                      SplitCase{"CardBeyondWhatIsOwedIsReset", 12340,
                                [](PaymentSplit& s, CashContext& c) {
                                    // More than is owed. The slot goes back to 0 and is not cut
                                    // down to 12,340.
                                    s.leaveCard(1, won(20000));
                                    EXPECT_EQ(c.gcCashCard2, won(0));
                                },
                                12340, 0, -12340, 0},
                      SplitCase{"EmptyCardSlotTakesWhatIsOwed", 12340,
                                [](PaymentSplit& s, CashContext& c) {
                                    // With 2,340 received, entering the empty card slot fills in
                                    // the remaining 10,000. Cash due then drops to 2,340 and the
                                    // change to 0.
                                    s.leaveReceived(won(2340));
                                    s.enterCard(0);
                                    EXPECT_EQ(c.gcCashCard1, won(10000));
                                },
                                2340, 2340, 0, 0},
                      SplitCase{"CoinToggleKeepsTheChangeBelow100", 12340,
                                [](PaymentSplit& s, CashContext&) {
                                    // The change is 20,000 - 12,340 = 7,660. Its part below 100,
                                    // which is 60, is kept, so cash due rises to 12,400 and 7,600
                                    // is handed back.
                                    s.leaveReceived(won(20000));
                                    s.coinToggle(0);
                                },
                                12400, 20000, 7600, 60},
                      SplitCase{"CoinToggleTwiceDropsIt", 12340,
                                [](PaymentSplit& s, CashContext&) {
                                    // The second toggle undoes the first: the kept 60 returns to 0
                                    // and the change is 7,660 again.
                                    s.leaveReceived(won(20000));
                                    s.coinToggle(0);
                                    s.coinToggle(0);
                                },
                                12340, 20000, 7660, 0},
                      SplitCase{"RoundChangeKeepsNothing", 12400,
                                [](PaymentSplit& s, CashContext&) {
                                    // The change of 7,600 has no part below 100, so the toggle has
                                    // nothing to keep.
                                    s.leaveReceived(won(20000));
                                    s.coinToggle(0);
                                },
                                12400, 20000, 7600, 0},
                      SplitCase{"ShortfallKeepsItsMinusSign", 12340,
                                [](PaymentSplit& s, CashContext&) {
                                    // 1,234 short. The part below 100 keeps its sign, so -34 is
                                    // kept, cash due falls to 12,306 and 1,200 is still missing.
                                    s.leaveReceived(won(11106));
                                    s.coinToggle(0);
                                },
                                12306, 11106, -1200, -34},
                      SplitCase{"ShortfallBelow100IsCovered", 12340,
                                [](PaymentSplit& s, CashContext&) {
                                    // Only 5 short, so the whole shortfall is covered and the
                                    // change becomes 0.
                                    s.leaveReceived(won(12335));
                                    s.coinToggle(0);
                                },
                                12335, 12335, 0, -5},
                      SplitCase{"ShortfallNotCoveredFromTheWriteButton", 12340,
                                [](PaymentSplit& s, CashContext&) {
                                    // The same 5 won short, but with argument 1 the toggle comes
                                    // from the write button and covers nothing. The change stays
                                    // at -5.
                                    s.leaveReceived(won(12335));
                                    s.coinToggle(1);
                                },
                                12340, 12335, -5, 0},
                      SplitCase{"EditedReceivedDropsTheKeptAmount", 12340,
                                [](PaymentSplit& s, CashContext&) {
                                    // The kept 60 belonged to the old change. A new received
                                    // amount drops it, and the change is worked out afresh: 20,005
                                    // - 12,340 = 7,665.
                                    s.leaveReceived(won(20000));
                                    s.coinToggle(0);
                                    s.leaveReceived(won(20005));
                                },
                                12340, 20005, 7665, 0},
                      SplitCase{"VouchersBeyondTheTotalGiveChange", 30000,
                                [](PaymentSplit& s, CashContext&) { s.leaveVoucher(true, won(50000)); }, -20000, 0,
                                20000, 0},
                      SplitCase{"BothVoucherKinds", 30000,
                                [](PaymentSplit& s, CashContext&) {
                                    // The second voucher's sign is turned to match the total, so
                                    // 15,000 of the 30,000 is covered and 20,000 received gives
                                    // 5,000 change.
                                    s.leaveVoucher(true, won(10000));
                                    s.leaveVoucher(false, won(-5000));
                                    s.leaveReceived(won(20000));
                                },
                                15000, 20000, 5000, 0},
                      SplitCase{"InternalUseFillsTheCashToTake", 8000,
                                [](PaymentSplit& s, CashContext& c) {
                                    // The voucher covers 3,000 of the 8,000, and fillCSobi takes
                                    // the remaining 5,000, so no cash is due.
                                    s.leaveVoucher(true, won(3000));
                                    s.fillCSobi();
                                    EXPECT_EQ(c.gcCashCSobi, won(5000));
                                },
                                0, 0, 0, 0},
                      SplitCase{"InternalUseBeyondTheTotalIsReset", 8000,
                                [](PaymentSplit& s, CashContext& c) {
                                    // Beyond the total of 8,000, so it is reset to 0 just as a
                                    // card amount would be.
                                    s.leaveCSobi(won(9000));
                                    EXPECT_EQ(c.gcCashCSobi, won(0));
                                },
                                8000, 0, -8000, 0},
                      SplitCase{"ReturnFlipsATendersSign", -10000,
                                [](PaymentSplit& s, CashContext& c) {
                                    // On a return the total is negative and a positive entry is
                                    // turned to -3,000. That leaves -7,000 in cash, and with
                                    // nothing received yet the change reads 7,000.
                                    s.leaveCard(0, won(3000));
                                    EXPECT_EQ(c.gcCashCard1, won(-3000));
                                },
                                -7000, 0, 7000, 0}),
    [](const ::testing::TestParamInfo<SplitCase>& p) { return p.param.name; });

// Two ways of splitting a change. coinsOf takes the part below 1,000 in whole tens and gives 0 for
// a negative change: 12,345 gives 340. keptOf takes the part below 100 and keeps the sign: 12,345
// gives 45, and -1,234 gives -34.
TEST(PaymentSplitRules, CoinsAndKeptPartsOfAChange)
{
    const struct {
        int change, coins, kept;
    } cases[] = {{660, 660, 60}, {5, 0, 5}, {1995, 990, 95}, {12345, 340, 45},
                 {40000, 0, 0},  {0, 0, 0}, {-5, 0, -5},     {-1234, 0, -34}};
    for (const auto& k : cases) {
        EXPECT_EQ(PaymentSplit::coinsOf(won(k.change)), k.coins) << k.change;
        EXPECT_EQ(PaymentSplit::keptOf(won(k.change)), won(k.kept)) << k.change;
    }
}

TEST(PaymentSplitRules, PointsAreCappedAndFloored)
{
    // The customer may use at most 1,000 here and at least 500, so each refused amount breaks just
    // one of the two bounds.
    PosBnsMoneyLow = Currency(500);
    CashContext c;
    c.customer = true;
    c.gcCashHab = won(12340);
    c.gcCashUseAble = won(1000);
    PaymentSplit split(c);
    split.calc();

    // leavePoint returns the text to show the cashier, or an empty string when the amount is
    // taken. A refused amount is set back to 0 and not cut to the limit.
    EXPECT_EQ(split.leavePoint(won(1500)), QStringLiteral("* 고객 사용가능금액(1,000) 초과 !"));
    EXPECT_EQ(c.gcCashPntToMoney, won(0));
    EXPECT_EQ(split.leavePoint(won(300)), QStringLiteral("* 고객 최소사용가능금액(500) 미만 !"));
    EXPECT_EQ(c.gcCashPntToMoney, won(0));
    EXPECT_EQ(split.leavePoint(won(-1000)), QString());  // the sign rule first: 1,000 is allowed
    EXPECT_EQ(c.gcCashPntToMoney, won(1000));
    // Accepted points lower the cash due: 12,340 - 1,000 = 11,340.
    EXPECT_EQ(c.gcCashInMoney, won(11340));
    // The minimum is a global, so it is cleared again for the tests that follow.
    PosBnsMoneyLow = Currency();
}

TEST(PaymentSplitRules, CoinToggleOnlyWithACustomerTheSettingAndASaleOrDeposit)
{
    PosBnsMoneyPoint = Currency(1);
    // Mode 0 is a sale, -2 a deposit and -1 a return. Only the return and the row without a
    // customer are refused.
    for (const auto& [customer, mode, allowed] : {std::tuple{true, 0, true}, std::tuple{true, -2, true},
                                                  std::tuple{true, -1, false}, std::tuple{false, 0, false}}) {
        CashContext c;
        c.customer = customer;
        c.mode = mode;
        EXPECT_EQ(PaymentSplit(c).coinToggleAllowed(), allowed) << customer << " " << mode;
    }
    CashContext c;
    c.customer = true;
    PosBnsMoneyPoint = Currency();
    EXPECT_FALSE(PaymentSplit(c).coinToggleAllowed());
}

TEST(PaymentSplitRules, TheWriteButtonKeepsTheChangeWhenTheShopSaysSo)
{
    PosBnsMoneyPoint = Currency(1);
    // With this setting the write button keeps the coins without the cashier having to toggle
    // them.
    PosBnsMoneyPointSel = 1;
    CashContext c;
    c.customer = true;
    c.gcCashHab = won(12340);
    PaymentSplit split(c);
    split.leaveReceived(won(20000));
    split.coinToggle(0);  // 60 kept by hand
    // A single plain toggle here would drop the 60 already kept by hand. Because enterWrite clears
    // it before keeping it again, the result is 60 either way, and the change is 20,000 - 12,400 =
    // 7,600.
    split.enterWrite();   // toggled off, then kept again
    EXPECT_EQ(c.gcCashCoinToMoney, won(60));
    EXPECT_EQ(c.gcCashCGum, won(7600));
    // Both settings are global and would change how later tests split their amounts.
    PosBnsMoneyPointSel = 0;
    PosBnsMoneyPoint = Currency();
}

TEST(PaymentSplitRules, Tendered)
{
    // A sale is tendered when the change is not negative, so overpaying is fine. A return must
    // come out at exactly 0: a change of 10 on -100 means that only 90 was paid out.
    const struct {
        int total, change;
        bool ok;
    } cases[] = {{100, 0, true}, {100, 50, true}, {100, -1, false}, {0, 0, true}, {-100, 0, true}, {-100, 10, false}};
    for (const auto& k : cases) {
        CashContext c;
        c.gcCashHab = won(k.total);
        c.gcCashCGum = won(k.change);
        EXPECT_EQ(PaymentSplit(c).tendered(), k.ok) << k.total << " " << k.change;
    }
}

// ---------------------------------------------------------------- opening

using CashOpening = PaymentState;

TEST_F(CashOpening, ASaleStartsFromTheSlip)
{
    // A card payment already on the slip counts as paid, which leaves 12,340 - 2,000 = 10,340 due
    // in cash.
    PanChitCsBuf.GcPctCard1 = won(2000);
    PanChitCsBuf.GsPctCdComName1 = QStringLiteral("국민카드");
    PanChitCsBuf.GsPctCdGubun1 = QStringLiteral("03");
    // Marks the sale as resumed with its first card already approved. Opening turns this into
    // giCashCard1Ok, and the window may then not be closed without writing.
    giCashResume = 1;
    giCashCard1Done = 1;
    // The slip buffers and resume flags have to be filled before this call, because opening reads
    // them.
    openSlip(won(12340));
    EXPECT_EQ(gCash.title, QStringLiteral("계산하기"));
    EXPECT_EQ(gCash.chtNo, QStringLiteral("000000"));
    EXPECT_EQ(gcCashMoney, won(10340));
    EXPECT_EQ(gcCashInMoney, won(10340));
    EXPECT_EQ(gCash.giCashCard1Ok, 1);
    EXPECT_EQ(giCashNoClose, 1);  // a resumed sale with a card held can only be written
    EXPECT_EQ(gCash.status[0].name, QStringLiteral("국민카드"));
    EXPECT_EQ(gCash.status[0].gbn, QStringLiteral("03"));
    // The third buffer holds a copy of the slip as it was opened.
    EXPECT_EQ(PanChitCsBuf3.GcPctHab, won(12340));
    EXPECT_TRUE(gCash.cardsEnabled);
}

TEST_F(CashOpening, AReturnIsReKeyedAndTakesItsCashAtOnce)
{
    TPanChitCs& s = PanChitCsBuf;
    s.GsPctWrtDate = QStringLiteral("20261213");
    s.GsPctWrtTime = QStringLiteral("10:11:12");
    PanGodsCsBuf[1].GcPcgGdsKey = Currency(55);
    // The number under which the returned sale was written. It must survive in the third buffer
    // and in the title's number, while the slip and its goods line move to the new number 777.
    PanGodsCsBuf[1].GoPcgChtNo = 5;
    openSlip(won(-9000), -1);
    EXPECT_EQ(gCash.title, QStringLiteral("계산하기 (반품)"));
    EXPECT_EQ(gCash.chtNo, QStringLiteral("000005"));
    // The refund is taken as paid in full on opening, so the change is 0. The tender fields are
    // locked, and the cashier has nothing to key in.
    EXPECT_EQ(gcCashRGum, won(-9000));
    EXPECT_EQ(gcCashCGum, won(0));
    EXPECT_FALSE(gCash.tendersEnabled);
    EXPECT_EQ(giDspCashOn, 1);
    EXPECT_EQ(s.GsPctDate, QStringLiteral("20261213"));
    EXPECT_EQ(s.GiPctDay, 13);
    EXPECT_EQ(s.GoPctChtNo, 777);
    EXPECT_EQ(PanGodsCsBuf[1].GoPcgChtNo, 777);
    EXPECT_EQ(PanGodsCsBuf[1].GsPcgDate, QStringLiteral("20261213"));
    EXPECT_EQ(PanGodsCsBuf[2].GoPcgChtNo, 0);  // an empty line stays empty
    EXPECT_EQ(PanChitCsBuf3.GoPctChtNo, 5);    // the returned sale's key
    EXPECT_FALSE(gCash.moneyChkEnabled);       // the returned sale had no cash receipt
}

// ---------------------------------------------------------------- jobs

using CashJobs = PaymentState;

TEST_F(CashJobs, AnApprovedCardIsCopiedIntoTheSlipCutToItsColumns)
{
    openSlip(won(50000));
    // Plays the approval window: it fills the result globals the way an approval would and sets
    // giCardOk last. The values are longer than the slip's fields on purpose. The 19-digit DanID
    // is cut to 15, the 18-character card number to 16 and the date to its first 8 digits.
    gPaymentHooks.showCardFrm = [this] {
        ++seen_.cardShown;
        EXPECT_EQ(giSetVanCardHab, won(30000));
        giSetVanCardDanID = QStringLiteral("1234567890123456789");
        giSetVanCardComNo = QStringLiteral("07");
        giSetVanCardComName = QStringLiteral("신한카드");
        giSetVanCardNo = QStringLiteral("94101234****567890");
        // Stored on the slip as two digits, "03".
        giSetVanCardHalbu = 3;
        giSetVanCardCmitNo = QStringLiteral("30012345");
        giSetVanCardCmitDate = QStringLiteral("2026121210");
        // The first nine syllables and the space take 19 columns. The next syllable would need
        // columns 20 and 21, so it is left out whole and not cut in half.
        giSetVanCardMsg2 = QStringLiteral("정상승인되었습니다 감사합니다");
        giCardOk = 1;
    };
    gCash.gcCashCardHab2 = won(30000);
    // The argument counts the cards from 0, so 1 is the second card and the results land in the
    // slip's fields ending in 2.
    ASSERT_TRUE(CashCardExecute(1));
    const TPanChitCs& s = PanChitCsBuf;
    EXPECT_EQ(s.GsPctDanNo2, QStringLiteral("123456789012345"));
    EXPECT_EQ(s.GiPctCdComNo2, 7);
    EXPECT_EQ(s.GsPctCardNo2, QStringLiteral("94101234****5678"));
    EXPECT_EQ(s.GsPctCdGubun2, QStringLiteral("03"));
    EXPECT_EQ(s.GsPctCmitDate2, QStringLiteral("20261212"));
    EXPECT_EQ(s.GsPctCard2Msg2, QStringLiteral("정상승인되었습니다 "));  // 20 display columns
    EXPECT_EQ(s.GcPctCard2, won(30000));
    EXPECT_EQ(gCash.giCashCard2Ok, 1);
    // Once a card has been charged the window may not be left without writing the sale.
    EXPECT_EQ(giCashNoClose, 1);
    // An approval is recorded in the pending row immediately, and once only.
    EXPECT_EQ(seen_.pendings, (std::vector<std::vector<int>>{{1, 0, 1}}));
}

TEST_F(CashJobs, ARefusedOrZeroCardChangesNothing)
{
    openSlip(won(50000));
    // Shows the window without setting giCardOk, which is what a refusal or a cancel looks like to
    // the caller.
    gPaymentHooks.showCardFrm = [this] { ++seen_.cardShown; };
    EXPECT_FALSE(CashCardExecute(0));  // no amount: the window is not shown
    EXPECT_EQ(seen_.cardShown, 0);
    gCash.gcCashCardHab1 = won(1000);
    EXPECT_FALSE(CashCardExecute(0));  // shown, not approved
    EXPECT_EQ(seen_.cardShown, 1);
    EXPECT_EQ(gCash.giCashCard1Ok, 0);
    EXPECT_EQ(giCashNoClose, 0);
    // Nothing was charged, so there is nothing to record as pending and the window may still be
    // closed.
    EXPECT_TRUE(seen_.pendings.empty());
}

TEST_F(CashJobs, AReturnCancelsWithTheSalesApproval)
{
    PanChitCsBuf.GcPctCard1 = won(-4000);
    PanChitCsBuf.GsPctCardNo1 = QStringLiteral("9410");
    PanChitCsBuf.GsPctCdGubun1 = QStringLiteral("02");
    PanChitCsBuf.GsPctCmitNo1 = QStringLiteral("A1");
    PanChitCsBuf.GsPctCmitDate1 = QStringLiteral("20261201");
    openSlip(won(-4000), -1);
    // The original card number, approval number and date must be in the block before the window
    // opens, since it cancels that approval. The installment text "02" arrives as the number 2.
    gPaymentHooks.showCardFrm = [] {
        EXPECT_EQ(giSetVanCardHab, won(-4000));
        EXPECT_EQ(giSetVanCardNo, QStringLiteral("9410"));
        EXPECT_EQ(giSetVanCardHalbu, 2);
        EXPECT_EQ(giSetVanCardOrgCmitNo, QStringLiteral("A1"));
        EXPECT_EQ(giSetVanCardOrgCmitDate, QStringLiteral("20261201"));
        giCardOk = 1;
    };
    // No card job is started by hand here: on a return, writing runs the cancellation itself
    // before it calls the writer.
    EXPECT_EQ(CashWriteExecute(false, false), CashWriteResult::Written);
    EXPECT_EQ(seen_.writes, 1);
}

// ---------------------------------------------------------------- completion

using CashCompletion = PaymentState;

TEST_F(CashCompletion, APaidSaleIsWrittenOnceAndThePendingRowRemoved)
{
    openSlip(won(12340));
    // 13,000 - 12,340 gives the 660 change that the writer is expected to see.
    PaymentSplit(gCash).leaveReceived(won(13000));
    // The first argument asks for a cash receipt, the second is the no-receipt box.
    EXPECT_EQ(CashWriteExecute(false, false), CashWriteResult::Written);
    EXPECT_EQ(seen_.writes, 1);
    EXPECT_EQ(seen_.writtenRGum, won(13000));
    EXPECT_EQ(seen_.writtenCGum, won(660));
    EXPECT_EQ(seen_.pointDegrees.size(), 1u);
    // The single pending call after the write carries only zeros, which clears the row.
    EXPECT_EQ(seen_.pendings, (std::vector<std::vector<int>>{{0, 0, 0}}));
    EXPECT_EQ(giCashMode, 1);
    EXPECT_EQ(PanChitCsBuf.GcPctCstNGum, won(100));  // the points of the sale added
}

TEST_F(CashCompletion, AWriterThatAnswersRepeatIsCalledAgain)
{
    // An answer of 0 asks for another call. Two of them, followed by the writer's normal answer,
    // make three writes.
    seen_.writeAnswers = {0, 0};
    openSlip(won(1000));
    PaymentSplit(gCash).enterWrite();
    EXPECT_EQ(CashWriteExecute(false, false), CashWriteResult::Written);
    EXPECT_EQ(seen_.writes, 3);
    EXPECT_EQ(giCashMode, 1);
}

TEST_F(CashCompletion, AWriterThatNeverSettlesIsAnErrorNotAHang)
{
    // Twenty repeats in a row are more than the completion accepts. It gives up with an exception,
    // and giCashMode stays 0, so the sale does not count as written.
    seen_.writeAnswers = std::vector<int>(20, 0);
    openSlip(won(1000));
    PaymentSplit(gCash).enterWrite();
    EXPECT_THROW(CashWriteExecute(false, false), std::runtime_error);
    EXPECT_EQ(giCashMode, 0);
}

TEST_F(CashCompletion, AFailedWriteLeavesEverythingForASecondPress)
{
    seen_.throwOnWrite = 1;
    openSlip(won(12340));
    PaymentSplit(gCash).leaveReceived(won(20000));
    // A full copy taken before the attempt, to show that the amounts changed for the write are put
    // back when it throws.
    const TPanChitCs before = PanChitCsBuf;
    EXPECT_THROW(CashWriteExecute(false, false), std::runtime_error);
    EXPECT_EQ(giCashMode, 0);
    EXPECT_TRUE(seen_.pendings.empty());  // the pending row stays
    EXPECT_EQ(PanChitCsBuf.GcPctCstNGum, before.GcPctCstNGum);
    EXPECT_EQ(PanChitCsBuf.GcPctRGum, before.GcPctRGum);

    EXPECT_EQ(CashWriteExecute(false, false), CashWriteResult::Written);
    EXPECT_EQ(seen_.writes, 2);
    // 100 and not 200: what the failed attempt had added was taken out again before the second
    // press.
    EXPECT_EQ(seen_.writtenNGum, won(100));  // the points added once
    EXPECT_EQ(giCashMode, 1);
}

// What each tender field takes of a typed text, and "기록" checking the working amounts again: an
// amount put past its bound by any way (here set directly) is never written.
TEST_F(CashCompletion, TenderFieldsTakeOnlyAmountsInTheirBounds)
{
    struct Case {
        int total;
        CashField field;
        const char* text;
        // Whether the text is accepted as an amount. The refusal text must be filled in exactly
        // when it is not.
        bool taken;
    };
    // Received money and vouchers may exceed the total by at most 1,000,000, so for 950 the limit
    // is 1,000,950. The limit moves with the total, which is why 150,000,000 is refused for a
    // small sale but taken for a large one. Cards, points and internal use may not exceed what is
    // owed. The sign must suit the total, though a card amount is turned to match.
    const Case cases[] = {
        {950, CashField::Received, "99,999,999", false},  // was taken: change of 99,999,049
        {950, CashField::Received, "88012345", false},    // an EAN-8 code
        {950, CashField::Received, "1,000,950", true},    // a million-won cheque's change at most
        {950, CashField::Received, "1,000,951", false},
        {950, CashField::Received, "100000000", false},
        {150000000, CashField::Received, "150000000", true},  // a large total is paid
        {150000000, CashField::Received, "151,000,000", true},
        {950, CashField::Received, "-5000", false},
        {-950, CashField::Received, "-950", true},
        {950, CashField::Received, "12-34", false},
        {950, CashField::JaSang, "50000", true},  // vouchers beyond the total give change
        {950, CashField::JaSang, "1,000,950", true},
        {950, CashField::JaSang, "88012345", false},  // was change of 88,011,395
        {150000000, CashField::TaSang, "150000000", true},
        {950, CashField::TaSang, "8809512001077", false},
        {950, CashField::Card1, "950", true},
        {950, CashField::Card2, "-950", true},  // the sign rule turns it
        {950, CashField::Card1, "951", false},
        {950, CashField::CSobi, "5000", false},
        {950, CashField::Point, "9999999999999", false},
    };
    for (const Case& c : cases) {
        // Every row opens the slip again, so no amount taken by an earlier row counts against this
        // one.
        openSlip(won(c.total));
        QString refusal;
        const auto v = PaymentSplit(gCash).typed(c.field, QString::fromLatin1(c.text), refusal);
        EXPECT_EQ(v.has_value(), c.taken) << c.text;
        EXPECT_EQ(refusal.isEmpty(), c.taken) << c.text;
    }
    openSlip(won(950));
    // Set directly, so the check made on typing is bypassed. The value does not fit an int, so
    // won() cannot be used for it.
    gCash.gcCashJaSang = Currency::fromWhole(880951200107712LL);
    PaymentSplit(gCash).calc();
    QString refusal;
    // Returns the offending field and fills in the text to show the cashier.
    EXPECT_EQ(PaymentSplit(gCash).outOfBounds(refusal), CashField::JaSang);
    EXPECT_EQ(refusal, u"* 금액이 너무 큽니다 : 금액을 확인하고 다시 입력하세요 !");
    // Writing checks the bounds again by itself and stops before the writer is called, leaving
    // giCashMode at 0.
    EXPECT_EQ(CashWriteExecute(false, false), CashWriteResult::OutOfBounds);
    EXPECT_EQ(seen_.writes, 0);
    EXPECT_EQ(giCashMode, 0);
}

TEST_F(CashCompletion, TooLittleTenderedWritesNothing)
{
    openSlip(won(12340));
    // Leaves the change at 10,000 - 12,340 = -2,340, and a sale with a negative change is not
    // tendered.
    PaymentSplit(gCash).leaveReceived(won(10000));
    EXPECT_EQ(CashWriteExecute(false, false), CashWriteResult::NotTendered);
    EXPECT_EQ(seen_.writes, 0);
    EXPECT_EQ(giCashMode, 0);
}

// A card amount without its approval is refused before a cash receipt is issued for a write that
// would not happen, and the refusal is a result of its own (the window tells the cashier why).
TEST_F(CashCompletion, ACardAmountWithoutApprovalIsRefusedBeforeAnyReceipt)
{
    for (const int mode : {0, -2}) {
        openSlip(won(12340), mode);
        // Only enters the amount. Without the card job there is no approval behind it.
        PaymentSplit(gCash).leaveCard(0, won(2340));
        // Fills in the remaining 10,000 as cash, so the sale is fully tendered and the missing
        // approval is the only thing left to refuse.
        PaymentSplit(gCash).enterWrite();
        // This window would grant the receipt at once, so the zero count below shows that it was
        // never opened.
        gPaymentHooks.showMoneyFrm = [this] {
            ++seen_.moneyShown;
            giMoneyOk = 1;
        };
        EXPECT_EQ(CashWriteExecute(true, false), CashWriteResult::CardNotApproved) << mode;
        EXPECT_EQ(seen_.moneyShown, 0) << mode;
        EXPECT_EQ(seen_.writes, 0) << mode;
        EXPECT_EQ(gCash.giCashMnyOk, 0) << mode;
    }
}

TEST_F(CashCompletion, ACashReceiptMustBeGivenBeforeTheWrite)
{
    // The two parts add up to the total: 11,218 + 1,122 = 12,340.
    PanChitCsBuf.GcPctGum = won(11218);
    PanChitCsBuf.GcPctBuga = won(1122);
    openSlip(won(12340));
    PaymentSplit(gCash).enterWrite();
    // Shown but not approved, because giMoneyOk is not set. The write then stops before the writer
    // is called.
    gPaymentHooks.showMoneyFrm = [this] { ++seen_.moneyShown; };
    EXPECT_EQ(CashWriteExecute(true, false), CashWriteResult::Stopped);
    EXPECT_EQ(seen_.writes, 0);

    gPaymentHooks.showMoneyFrm = [this] {
        ++seen_.moneyShown;
        EXPECT_EQ(giSetVanMoneyHab, won(12340));
        EXPECT_EQ(giSetVanMoneyGum, won(11218));
        giSetVanMoneyNo = QStringLiteral("01012345678");
        // Twelve digits, of which the slip keeps the first ten.
        giSetVanMoneyCmitNo = QStringLiteral("123456789012");
        giSetVanMoneyCmitDate = QStringLiteral("20261212103045");  // date and time, as the KIS agent answers
        // Marks the receipt as one for a business, which the status line then shows as "사업자".
        giSetVanMoneySaupChk = 1;
        giMoneyOk = 1;
    };
    // The refused attempt left the sale open, so the same call can be made again with no further
    // preparation. The receipt window is then shown a second time.
    EXPECT_EQ(CashWriteExecute(true, false), CashWriteResult::Written);
    EXPECT_EQ(seen_.moneyShown, 2);
    EXPECT_EQ(seen_.writes, 1);
    EXPECT_EQ(PanMoneyCsBuf.GcPmoMoney, won(12340));
    EXPECT_EQ(PanMoneyCsBuf.GcPmoTax, won(12340));
    EXPECT_EQ(PanMoneyCsBuf.GsPmoCmitNo, QStringLiteral("1234567890"));
    EXPECT_EQ(PanMoneyCsBuf.GsPmoCmitDate, QStringLiteral("20261212"));
    EXPECT_EQ(gCash.status[2].name, QStringLiteral("사업자"));
}

TEST_F(CashCompletion, ThePrintQuestionAndTheNoReceiptBox)
{
    // With the print menu at 0 the question is asked. With the menu at 1 it depends on the print
    // selection. Ticking the no-receipt box suppresses the question and is remembered in
    // giCashPrintNot.
    const struct {
        int printMenu, selectPrint;
        bool printNot;
        int asked, printNotAfter;
    } cases[] = {{0, 0, false, 1, 0}, {1, 1, false, 1, 0}, {1, 0, false, 0, 0}, {0, 0, true, 0, 1}};
    for (const auto& k : cases) {
        // Run again for every row, so the counters and globals of the previous row do not add to
        // this one.
        SetUp();
        giSetPrintMenu = k.printMenu;
        GiSelectPrintOnOff = k.selectPrint;
        openSlip(won(1000));
        PaymentSplit(gCash).enterWrite();
        EXPECT_EQ(CashWriteExecute(false, k.printNot), CashWriteResult::Written);
        EXPECT_EQ(seen_.printAsked, k.asked) << k.printMenu << k.selectPrint << k.printNot;
        EXPECT_EQ(giCashPrintNot, k.printNotAfter);
    }
}

TEST_F(CashCompletion, UsablePointsOfTheCustomerAfterTheSale)
{
    // The rule used below: every full 10,000 of purchases is worth 1,000 won.
    PosBnsMoney = 1000;
    PosBnsGum = 10000;
    PosBnsJumsu = 1000;
    openSlip(won(1000));
    PaymentSplit(gCash).enterWrite();
    // Set after opening so that it is the figure the completion starts from. The sale itself adds
    // 100, which gives 25,100.
    PanChitCsBuf.GcPctCstNGum = won(25000);  // as read at show, before this sale's 100
    PanChitCsBuf.GcPctCstNPnt = won(1500);
    EXPECT_EQ(CashWriteExecute(false, false), CashWriteResult::Written);
    EXPECT_EQ(PanChitCsBuf.GcPctCstUseAbleGumWon, won(2000));  // 25,100 / 10,000 cut, x 1,000
    // Only full thousands can be used, so 1,500 points give 1,000.
    EXPECT_EQ(PanChitCsBuf.GcPctCstUseAblePntWon, won(1000));
}

}  // namespace
