// The tender steps under the dialogs: routing, the approval windows' dispatch, the card's
// mobile payments and signature, the cash receipt's customer number, the cheque's fields and
// the hand-entered approvals.

#include "counter/SaleWriteFixture.h"
#include "foundation/untDbConnect.h"
#include "foundation/untLogOn.h"
#include "foundation/untSetup.h"
#include "payment/FakeVanAdapter.h"
#include "payment/VanPeer.h"
#include "payment/untCardTender.h"
#include "payment/untFdk.h"
#include "payment/untMoneyTender.h"
#include "payment/untNice.h"
#include "payment/untSupyoTender.h"
#include "payment/untVanDispatch.h"
#include "payment/untVanJobRecord.h"
#include "payment/untVanKis.h"
#include "platform/SettingsFile.h"
#include "platform/SystemTestSupport.h"
#include "records/untCdeType_Customer.h"
#include "sale/untKzbCard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace salewrite;
using paymenttest::FakeVan;
using paymenttest::FakeVanScope;

namespace {

// The network number under which the fake adapter is installed. clearBlocks selects it too, so a
// test about another network has to set giSetVan after that call.
constexpr int kVan = 10;

// Jobs take their input from and leave their answer in process-wide variables that outlive a test,
// so a test that depends on them resets them here first. The done flags must go back to 0, or a
// later check for 1 could pass on an earlier test's result.
void clearBlocks()
{
    ClearVanCardBlock();
    giSetVanCardExecute = giSetVanKaKaoZero = 0;
    giSetVanKakaoZeroBar.clear();
    giSetVanKakaoZeroSelt.clear();
    giSetVanMoneyHab = giSetVanMoneyBuga = gcVanMoneyCstKey = Currency();
    giSetVanMoneyNo.clear();
    giSetVanCardTaxSelt = 0;
    giVanCardRet = giVanMoneyRet = giVanSupyoRet = giVanCardEdtOk = giVanMoneyEdtOk = 0;
    giCardOk = giMoneyOk = 0;
    giTicStarted = 0;
    giSetVan = kVan;
}

// Counts the journal rows with the network code in PlgSel and exactly this title in PlgText2. It
// reads goMainConn, so it needs the main database open and cannot be used once a test has closed
// it.
int vanLogRows(const QString& title)
{
    return countRows(goMainConn, QStringLiteral("PosLogs"), QStringLiteral("PlgSel = ? AND PlgText2 = ?"),
                     {kVanLogCode, title});
}

// A started mailbox program wins over the network number: 9 goes to Mailbox with giTicStarted 1
// and to NiceWindow with 0. Without it the other numbers tried, 10, 3 and 4, share the approval
// window.
TEST(VanRouting, OneRuleForEveryJob)
{
    const struct {
        int tic, van;
        VanRoute route;
    } cases[] = {{1, 9, VanRoute::Mailbox},         {1, 10, VanRoute::Mailbox},       {0, 9, VanRoute::NiceWindow},
                 {0, 10, VanRoute::ApprovalWindow}, {0, 3, VanRoute::ApprovalWindow}, {0, 4, VanRoute::ApprovalWindow}};
    for (const auto& k : cases) {
        giTicStarted = k.tic;
        giSetVan = k.van;
        EXPECT_EQ(VanJobRoute(), k.route) << k.tic << " " << k.van;
    }
    // Left at 1, this would send the jobs of later tests to the mailbox.
    giTicStarted = 0;
    EXPECT_EQ(CallVanWindow({}), 0);  // a window nobody installed did nothing
}

// The VAT an adapter sees depends on the tax option, while the sale's own figure must read the
// same after the job. Of 10000, option 0 sends 0, option 1 sends 909 (10000 / 11 is 909.09) and
// option 2 sends 454, half of that without the fraction.
TEST(VanDispatch, TheAdapterGetsTheTaxOptionsVatAndTheBlockKeepsItsOwn)
{
    clearBlocks();
    FakeVan van;
    FakeVanScope scope(kVan, van);
    const struct {
        int option, sent;
    } cases[] = {{0, 0}, {1, 909}, {2, 454}};
    for (const auto& k : cases) {
        giSetVanCardTaxSelt = k.option;
        giSetVanCardHab = giSetVanMoneyHab = Currency(10000);
        // 555 is none of the three amounts sent, so finding it after the call proves that the
        // computed VAT did not stay in the block. It is set afresh each round for both jobs.
        giSetVanCardBuga = giSetVanMoneyBuga = Currency(555);
        EXPECT_EQ(CardCmitExecute(), 1);
        EXPECT_EQ(van.sentVat, Currency(k.sent)) << k.option;
        EXPECT_EQ(giSetVanCardBuga, Currency(555));
        EXPECT_EQ(MoneyCmitExecute(), 1);
        EXPECT_EQ(van.sentVat, Currency(k.sent)) << k.option;
        EXPECT_EQ(giSetVanMoneyBuga, Currency(555));
    }
    EXPECT_EQ(giVanCardRet, 1);
    EXPECT_EQ(giVanMoneyRet, 1);
    // The adapter's result comes back twice, as the return value and in the job's own result
    // variable. A 2 after the 1s above shows that it is passed on and not fixed.
    van.result = 2;
    EXPECT_EQ(SupyoCmitExecute(), 2);
    EXPECT_EQ(giVanSupyoRet, 2);
}

// Nothing is sent without a card network; each job's answer says that none is set.
TEST(VanDispatch, ANetworkWithoutAnAgentSendsNothingAndSaysSo)
{
    clearBlocks();
    // Set after clearBlocks, which selects kVan. No adapter is installed for network 3 in this
    // test.
    giSetVan = 3;
    // 7 is no answer of a job, so the 2 checked below must have been written by this call.
    giVanCardRet = 7;
    giSetVanCardBuga = Currency(555);
    // With option 1 and 10000 a sent job would carry 909 as VAT. The 555 must survive on this path
    // too, where no agent is called.
    giSetVanCardTaxSelt = 1;
    giSetVanCardHab = Currency(10000);
    EXPECT_EQ(CardCmitExecute(), 2);
    EXPECT_EQ(giVanCardRet, 2);
    EXPECT_EQ(giSetVanCardBuga, Currency(555));
    EXPECT_EQ(MoneyCmitExecute(), 2);
    EXPECT_EQ(SupyoCmitExecute(), 2);
    // The three jobs have separate message variables but give the same two lines, and the third
    // must be empty so that no text of an earlier job stays under them.
    for (const auto& [m1, m2, m3] : {std::tuple{&giSetVanCardMsg1, &giSetVanCardMsg2, &giSetVanCardMsg3},
                                     std::tuple{&giSetVanMoneyMsg1, &giSetVanMoneyMsg2, &giSetVanMoneyMsg3},
                                     std::tuple{&giSetVanSupyoMsg1, &giSetVanSupyoMsg2, &giSetVanSupyoMsg3}}) {
        EXPECT_EQ(*m1, QStringLiteral("* 카드밴사 미설정"));
        EXPECT_EQ(*m2, QStringLiteral("설정에서 선택하세요"));
        EXPECT_EQ(*m3, QString());
    }
}

// Width is counted in columns, two for a Korean syllable and one for a digit. Twelve syllables
// take 24 columns and are cut to ten; 18 digits and two syllables take 22 and lose the last
// syllable, since 18 + 2 is exactly 20.
TEST(VanDispatch, MessagesAreCutToTwentyColumnsExceptTheCheques)
{
    const QString wide = QStringLiteral("가나다라마바사아자차카타");  // 24 columns
    const QString half = QStringLiteral("123456789012345678가나");    // 22 columns
    giSetVanCardMsg1 = giSetVanMoneyMsg1 = giSetVanSupyoMsg1 = wide;
    giSetVanCardMsg3 = giSetVanMoneyMsg3 = giSetVanSupyoMsg3 = half;
    for (VanJob job : {VanJob::Card, VanJob::Money, VanJob::Supyo})
        CutVanMessages(job);
    for (const QString* m : {&giSetVanCardMsg1, &giSetVanMoneyMsg1})
        EXPECT_EQ(*m, QStringLiteral("가나다라마바사아자차"));
    for (const QString* m : {&giSetVanCardMsg3, &giSetVanMoneyMsg3})
        EXPECT_EQ(*m, QStringLiteral("123456789012345678가"));
    // Cheque messages go through the same call and must come out whole, so a caller may pass any
    // of the three jobs without asking which one it is.
    EXPECT_EQ(giSetVanSupyoMsg1, wide);
    EXPECT_EQ(giSetVanSupyoMsg3, half);
}

TEST(CardTender, SignatureThresholdAndInstalment)
{
    // The limit itself needs no signature, only more than 50000 does. The size counts and not the
    // sign, so a cancel of -50001 asks for one just as the sale did.
    const struct {
        int amount;
        bool sign;
    } signs[] = {{50000, false}, {50001, true}, {-50001, true}, {-50000, false}, {0, false}};
    for (const auto& k : signs)
        EXPECT_EQ(VanSignNeeded(Currency(k.amount)), k.sign) << k.amount;
    // Instalment months become exactly two digits: nothing typed counts as 00, 3 is padded to 03,
    // and 003 loses its extra zero instead of being cut to 00.
    const struct {
        const char* typed;
        const char* halbu;
    } halbus[] = {{"", "00"}, {"0", "00"}, {"3", "03"}, {"12", "12"}, {"003", "03"}};
    for (const auto& k : halbus)
        EXPECT_EQ(CardHalbuText(QString::fromLatin1(k.typed)), QString::fromLatin1(k.halbu)) << k.typed;
    // The scan is trimmed and an apostrophe becomes a backquote. A blank scan stays empty on
    // network 10 but turns into "#" on network 9, where the terminal can do the reading itself.
    EXPECT_EQ(KzbScannedBarcode(QStringLiteral("  28'1234 "), 10), QStringLiteral("28`1234"));
    EXPECT_EQ(KzbScannedBarcode(QStringLiteral("  "), 10), QString());
    EXPECT_EQ(KzbScannedBarcode(QString(), 9), QStringLiteral("#"));
}

// Opening with a positive amount is an approval. With no supply value set, 11000 is split into
// 10000 and 1000 VAT; a supply value already present means that the sale has made its own split,
// which must be kept.
TEST(CardTender, AnApprovalDerivesTheSupplyValueOnlyWhenNoneWasGiven)
{
    clearBlocks();
    giSetVanCardHab = Currency(11000);
    // This letter and the set giCardOk play the leftovers of an earlier payment. Opening has to
    // remove both, or the new payment would count as accepted before it was sent.
    giSetVanKakaoZeroSelt = QStringLiteral("A");
    giCardOk = 1;
    CardOpenView v = CardTenderOpen();
    EXPECT_FALSE(v.cancel);
    EXPECT_TRUE(v.kzKeys);
    EXPECT_EQ(giCardOk, 0);
    EXPECT_EQ(giSetVanCardExecute, 0);
    EXPECT_EQ(giSetVanCardGum, Currency(10000));
    EXPECT_EQ(giSetVanCardBuga, Currency(1000));
    EXPECT_EQ(giSetVanKakaoZeroSelt, QString());

    // The supply value equals the total here, so a 0 VAT is a real figure and not a missing one.
    // Deriving again would put 1000 VAT on a tax-free sale.
    giSetVanCardGum = Currency(11000);
    giSetVanCardBuga = Currency();  // a tax-free sale keeps its 0 VAT
    // Network 1 takes no mobile payments, so the view must withhold the keys that network 10 was
    // given above.
    giSetVan = 1;
    v = CardTenderOpen();
    EXPECT_FALSE(v.kzKeys);
    EXPECT_EQ(giSetVanCardGum, Currency(11000));
    EXPECT_EQ(giSetVanCardBuga, Currency());
}

// For the tests that need tables: the journal, codes and customers are read through goMainConn,
// the kept barcodes and job records through goPosConn. The blocks are cleared before each test, so
// a test starts with network kVan and an approval.
class CardTenderDb : public TwoDatabaseTest {
protected:
    void SetUp() override
    {
        TwoDatabaseTest::SetUp();
        clearBlocks();
    }
};

TEST_P(CardTenderDb, ACancelTellsTheMobilePaymentOfTheStoredCardNumber)
{
    // A kept barcode is found by payment kind, approval date and approval number together. The
    // cases below use the same date, so the approval number decides whether a row is found.
    InsertKzbCard(1, QStringLiteral("20261201"), QStringLiteral("K100"), QStringLiteral("2812345678901234"));
    InsertKzbCard(2, QStringLiteral("20261201"), QStringLiteral("Z100"), QStringLiteral("ZP999"));
    // The prefix of the stored card number tells the kind, KA for 1 and ZB for 2. The barcode then
    // comes from the kept row; without one it is what follows the prefix, 777 for KA777, except on
    // network 9, where only the first letter is dropped and B555 remains.
    const struct {
        int van;
        const char* cardNo;
        const char* cmitNo;
        int kind;
        const char* bar;
        const char* selt;
        const char* title;
    } cases[] = {
        {10, "KA777", "K100", 1, "2812345678901234", "A", "카카오페이"},  // the scanned barcode kept
        {10, "KA777", "K999", 1, "777", "A", "카카오페이"},               // none kept: the digits
        {4, "KA777", "K100", 1, "2812345678901234", "?", "카카오페이"},   // FDK writes no method letter
        {5, "ZB555", "Z100", 2, "ZP999", "?", "제로페이"},
        {9, "ZB555", "Z999", 2, "B555", "?", "제로페이"},  // NiCE's second letter stays
        {1, "KA777", "K100", 0, "", "?", ""},              // KICC knows no mobile payments
        {10, "4518421234", "C1", 0, "4518421234", "?", ""},
    };
    // Nothing is cleared between the rounds, so each opening must replace what the last one left.
    // The network 1 row follows a ZeroPay and must end with kind 0 and an empty barcode.
    for (const auto& k : cases) {
        giSetVan = k.van;
        // The negative amount alone makes this a cancel; giSetVanCardExecute is set by the opening
        // and not by the caller.
        giSetVanCardHab = Currency(-5000);
        giSetVanCardHalbu = 3;
        giSetVanCardNo = QString::fromLatin1(k.cardNo);
        giSetVanCardOrgCmitNo = QString::fromLatin1(k.cmitNo);
        giSetVanCardOrgCmitDate = QStringLiteral("20261201");
        const CardOpenView v = CardTenderOpen();
        const std::string at = std::to_string(k.van) + " " + k.cardNo + " " + k.cmitNo;
        EXPECT_TRUE(v.cancel) << at;
        EXPECT_EQ(giSetVanCardExecute, 1) << at;
        EXPECT_EQ(v.halbu, QStringLiteral("03")) << at;
        EXPECT_EQ(v.cardNo, QString::fromLatin1(k.cardNo)) << at;
        EXPECT_EQ(giSetVanKaKaoZero, k.kind) << at;
        EXPECT_EQ(giSetVanKakaoZeroBar, QString::fromLatin1(k.bar)) << at;
        EXPECT_EQ(giSetVanKakaoZeroSelt, QString::fromLatin1(k.selt)) << at;
        EXPECT_EQ(v.kzTitle, QString::fromUtf8(k.title)) << at;
    }
}

// Accepting has two effects: it sets giCardOk, and for an approved mobile payment it stores the
// barcode under kind, date and approval number, which is where the opening of a cancel looks it
// up.
TEST_P(CardTenderDb, AnApprovedMobilePaymentKeepsItsBarcodeForTheCancel)
{
    giSetVanCardExecute = 0;
    giSetVanKaKaoZero = 1;
    giSetVanKakaoZeroBar = QStringLiteral("2800001111");
    giSetVanCardCmitNo = QStringLiteral("A1");
    giSetVanCardCmitDate = QStringLiteral("20261212");
    CardTenderAccept();
    EXPECT_EQ(giCardOk, 1);
    EXPECT_EQ(ReadKzbBars(1, QStringLiteral("20261212"), QStringLiteral("A1")), QStringLiteral("2800001111"));
    CardTenderAccept();  // the same approval again: still one row, and accepted
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("KzbCardCs")), 1);

    giSetVanKaKaoZero = 0;  // a card keeps no barcode
    // A new approval number, because under A1 a wrongly written row could be hidden by the one
    // that already exists.
    giSetVanCardCmitNo = QStringLiteral("A2");
    CardTenderAccept();
    giSetVanCardExecute = 1;  // nor does a cancel
    // Kind and number A2 have no row yet, so if the cancel stored its barcode the count would rise
    // to 2.
    giSetVanKaKaoZero = 2;
    CardTenderAccept();
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("KzbCardCs")), 1);
    EXPECT_EQ(giCardOk, 1);
}

TEST_P(CardTenderDb, HandEnteredCardNeedsItsFieldsAndAKnownCompany)
{
    // EcdIO separates the lists kept in ExtCode. The card companies are list 401; the row under
    // 402 is there to show that a number from another list is not found.
    testsupport::addRow(goMainConn, QStringLiteral("ExtCode"),
                        {{QStringLiteral("EcdIO"), 401},
                         {QStringLiteral("EcdKey"), 7},
                         {QStringLiteral("EcdNo"), 7},
                         {QStringLiteral("EcdName"), QStringLiteral("비씨카드")}});
    testsupport::addRow(goMainConn, QStringLiteral("ExtCode"),
                        {{QStringLiteral("EcdIO"), 401},
                         {QStringLiteral("EcdKey"), 3},
                         {QStringLiteral("EcdNo"), 3},
                         {QStringLiteral("EcdName"), QStringLiteral("국민카드")}});
    testsupport::addRow(goMainConn, QStringLiteral("ExtCode"),
                        {{QStringLiteral("EcdIO"), 402},
                         {QStringLiteral("EcdKey"), 8},
                         {QStringLiteral("EcdNo"), 8},
                         {QStringLiteral("EcdName"), QStringLiteral("다른목록")}});
    // A company code is four digits: a short entry is padded on the left, and of a longer one only
    // the first four characters count, so 000712 gives 0007.
    EXPECT_EQ(CardComCode(QStringLiteral("7")), QStringLiteral("0007"));
    EXPECT_EQ(CardComCode(QStringLiteral("000712")), QStringLiteral("0007"));
    EXPECT_EQ(CardComName(QStringLiteral("0007")), QStringLiteral("비씨카드"));
    EXPECT_EQ(CardComName(QStringLiteral("0008")), QString());  // another list
    EXPECT_EQ(CardComName(QStringLiteral("0000")), QString());

    // The rows were added as 7 and then 3 but are read in the order of their numbers, and the one
    // of list 402 is left out.
    const std::vector<ExtHelpRow> rows = ReadExtHelpRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cells, (QStringList{QStringLiteral("3"), QStringLiteral("국민카드")}));
    EXPECT_EQ(rows[1].no, 7);

    // Given a value up front, so that the last check can tell an untouched terminal number from
    // one that was overwritten or emptied.
    giSetVanCardDanID = QStringLiteral("T1");
    const CardKeyIn full{QStringLiteral("94106112"), 3,
                         QStringLiteral("30001"),    QStringLiteral("20261212"),
                         QStringLiteral("0007"),     QStringLiteral("비씨카드")};
    // The company is required by its name, which CardComName leaves empty for a code that is not
    // in the list. An unknown code therefore stops the entry just as an empty one does.
    const struct {
        QString CardKeyIn::*field;
        CardKeyInMissing missing;
    } gaps[] = {{&CardKeyIn::cardNo, CardKeyInMissing::CardNo},
                {&CardKeyIn::cmitNo, CardKeyInMissing::CmitNo},
                {&CardKeyIn::cmitDate, CardKeyInMissing::CmitDate},
                {&CardKeyIn::comName, CardKeyInMissing::ComName}};
    for (const auto& g : gaps) {
        CardKeyIn e = full;
        (e.*g.field).clear();
        // An incomplete entry must write nothing at all: the first variable stays empty and the
        // flag stays 0, so no half-filled approval can be taken for a real one.
        EXPECT_EQ(CardKeyInWrite(e), g.missing);
        EXPECT_EQ(giVanCardEdtOk, 0);
        EXPECT_EQ(giSetVanCardNo, QString());
    }
    // The complete entry comes after the gaps because it sets giVanCardEdtOk, which would make
    // their checks for 0 fail.
    EXPECT_EQ(CardKeyInWrite(full), CardKeyInMissing::None);
    EXPECT_EQ(giVanCardEdtOk, 1);
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("94106112"));
    EXPECT_EQ(giSetVanCardHalbu, 3);
    EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("30001"));
    EXPECT_EQ(giSetVanCardCmitDate, QStringLiteral("20261212"));
    EXPECT_EQ(giSetVanCardComNo, QStringLiteral("0007"));
    EXPECT_EQ(giSetVanCardComName, QStringLiteral("비씨카드"));
    // No agent answered, so these variables carry a fixed word that marks the approval as typed by
    // hand.
    for (const QString* keyIn : {&giSetVanCardGamyNo, &giSetVanCardMsg1, &giSetVanCardMsg2})
        EXPECT_EQ(*keyIn, QStringLiteral("KeyIn"));
    EXPECT_EQ(giSetVanCardMsg3, QString());
    EXPECT_EQ(giSetVanCardDanID, QStringLiteral("T1"));  // the terminal is not touched
}

// If an agent throws after a request, the card may or may not have been charged. The dispatch
// turns the exception into result 2, puts the sale's VAT back, and tells the cashier that the
// outcome is unknown and the terminal is to be checked, which a plain refusal would not say.
TEST_P(CardTenderDb, AThrowingAgentIsAnUnknownOutcomeThatIsJournalled)
{
    FakeVan van;
    van.fail = true;
    FakeVanScope scope(kVan, van);
    giSetVanCardHab = giSetVanMoneyHab = Currency(12000);
    giSetVanCardBuga = giSetVanMoneyBuga = Currency(1091);
    giSetVanCardTaxSelt = 1;
    EXPECT_EQ(CardCmitExecute(), 2);
    EXPECT_EQ(giVanCardRet, 2);
    EXPECT_EQ(giSetVanCardBuga, Currency(1091));
    EXPECT_EQ(giSetVanCardMsg2, VanOutcomeUnknownText());
    EXPECT_EQ(giSetVanCardMsg3, VanCheckTerminalText());
    EXPECT_EQ(MoneyCmitExecute(), 2);
    EXPECT_EQ(giSetVanMoneyMsg2, VanOutcomeUnknownText());
    EXPECT_EQ(SupyoCmitExecute(), 2);
    EXPECT_EQ(vanLogRows(QStringLiteral("승인결과불명")), 2);  // a cheque inquiry charges nobody

    // The journal counts are taken before this line, since vanLogRows reads the same connection.
    goMainConn.close();  // a journal that fails too never stops the job's answer
    EXPECT_EQ(CardCmitExecute(), 2);
    EXPECT_EQ(giSetVanCardBuga, Currency(1091));
}

// A cheque inquiry charges nobody: one whose agent broke off, and its record left open by an
// earlier run, are never told nor journalled as a possible charge.
TEST_P(CardTenderDb, AChequeInquiryWithoutAnswerIsNeverToldAsAPossibleCharge)
{
    FakeVan van;
    van.fail = true;
    FakeVanScope scope(kVan, van);
    giSetVanSupyoHab = Currency(100000);
    // A lambda, so that the messages are read at the time of the check and not before the job has
    // run.
    const auto told = [] { return QStringList{giSetVanSupyoMsg1, giSetVanSupyoMsg2}; };
    const QStringList noAnswer{QStringLiteral("* 수표조회 응답없음"), QStringLiteral("다시 조회하세요")};
    EXPECT_EQ(SupyoCmitExecute(), 2);
    EXPECT_EQ(told(), noAnswer);
    EXPECT_EQ(vanLogRows(VanOutcomeUnknownTitle()), 0);

    // Recording without a result leaves an open row in VanJobCs. ResetVanJobRun then makes it look
    // like the row of an earlier run, which is what ReportUnknownVanJobs searches for.
    RecordVanJob(VanJob::Supyo, VanRoute::ApprovalWindow);
    ResetVanJobRun();  // the run ended
    EXPECT_EQ(ReportUnknownVanJobs(), QString());
    EXPECT_EQ(vanLogRows(VanOutcomeUnknownTitle()), 0);
    // The record is removed although nothing was told. Left in place, it would be looked at again
    // at each later report.
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("VanJobCs")), 0);
}

TEST_P(CardTenderDb, ALateApprovalFoundAtOpeningIsToldAndJournalled)
{
    // What the IC program approved for a job left earlier; the block holds the next job's.
    ASSERT_TRUE(platform::SaveSettingValues(KibPanme, KibPosSet,
                                            {{QStringLiteral("giSetVanCardCmitNo"), QStringLiteral("IC10000")},
                                             {QStringLiteral("giSetVanCardCmitDate"), QStringLiteral("20261212")},
                                             {QStringLiteral("giSetVanCardHab"), QStringLiteral("10000")},
                                             {QStringLiteral("giSetVanCardNo"), QStringLiteral("94101234****5678")}}));
    // The flag tells the state of the mailbox: -1 is free, 0 a job still waiting, 1 an approval
    // and 2 a refusal. Writing 1 makes the values saved above an approval that nobody has fetched.
    ASSERT_TRUE(WriteVanJobFlag(VanJob::Card, 1));
    // The block holds 5000 and the mailbox 10000, so the text and the journal can only pass if
    // their amount comes from the mailbox.
    giSetVanCardHab = Currency(5000);
    giSetVanCardCmitNo.clear();
    const QString told = OpenVanJob(VanJob::Card);
    EXPECT_TRUE(told.contains(QStringLiteral("카드"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("IC10000"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("10,000"))) << told.toStdString();
    // Once told, the approval is taken out by setting the flag free; otherwise the next job would
    // find it and take it for its own answer.
    EXPECT_EQ(ReadVanJobFlag(VanJob::Card), -1);
    EXPECT_EQ(vanLogRows(QStringLiteral("늦은승인")), 1);
    EXPECT_EQ(goMainConn
                  .scalar(QStringLiteral("SELECT PlgText1 FROM PosLogs WHERE PlgSel = ? AND PlgText2 = ?"),
                          {kVanLogCode, QStringLiteral("늦은승인")})
                  .toString(),
              QStringLiteral("카드 승인번호:IC10000 승인일자:20261212 금액:10000 카드:94101234****5678"));
    // The opening runs while the next payment is already prepared, so the late approval may be
    // reported but must not overwrite that payment's amount or give it a number.
    EXPECT_EQ(giSetVanCardHab, Currency(5000));  // the block is not touched
    EXPECT_TRUE(giSetVanCardCmitNo.isEmpty());

    // An approval of another amount than the job sent is not simply taken; a refusal charges
    // nothing, whatever amount it names.
    ASSERT_TRUE(WriteVanJobFlag(VanJob::Card, 1));
    // The flag was set free above but the saved amount is still 10000, so a job that sent 5000
    // does not match and one that sent 10000 does. A cheque inquiry is not held to the amount.
    EXPECT_FALSE(VanAnswerMatches(VanJob::Card, Currency(5000)));
    EXPECT_TRUE(VanAnswerMatches(VanJob::Card, Currency(10000)));
    EXPECT_TRUE(VanAnswerMatches(VanJob::Supyo, Currency(5000)));
    ASSERT_TRUE(WriteVanJobFlag(VanJob::Card, 2));
    EXPECT_TRUE(VanAnswerMatches(VanJob::Card, Currency(5000)));
    // A late refusal is only set back; a job still pending is left to its program.
    ASSERT_TRUE(WriteVanJobFlag(VanJob::Card, 2));
    EXPECT_EQ(TakeLateVanAnswer(VanJob::Card), QString());
    EXPECT_EQ(ReadVanJobFlag(VanJob::Card), -1);
    ASSERT_TRUE(WriteVanJobFlag(VanJob::Card, 0));
    // A pending job gives the same empty text as a refusal, so a caller has to read the flag to
    // tell them apart: it stays 0 here and went to -1 above.
    EXPECT_EQ(TakeLateVanAnswer(VanJob::Card), QString());
    EXPECT_EQ(ReadVanJobFlag(VanJob::Card), 0);
    EXPECT_EQ(vanLogRows(QStringLiteral("늦은승인")), 1);
    // A refusal or a job never answered: nothing to tell; a job still waiting keeps the mailbox
    // busy (its answer is waited for before the next request is written).
    for (int flag : {0, 2, -1}) {
        ASSERT_TRUE(WriteVanJobFlag(VanJob::Money, flag));
        EXPECT_EQ(OpenVanJob(VanJob::Money), QString()) << flag;
        EXPECT_EQ(ReadVanJobFlag(VanJob::Money), flag == 0 ? 0 : -1);
    }
    giSetVanMoneyHab = Currency(3000);
    // Giving up the wait has its own journal title. It must not count as a late approval, because
    // no answer has been seen.
    AbandonVanJob(VanJob::Money);
    EXPECT_EQ(vanLogRows(QStringLiteral("승인대기중단")), 1);
    EXPECT_EQ(vanLogRows(QStringLiteral("늦은승인")), 1);
}

// The number used for a cash receipt is kept in the customer's CcdBank and offered again at the
// next opening. It is replaced only when the receipt went through the window and the number has at
// least ten digits.
TEST_P(CardTenderDb, TheCustomersNumberIsKeptAfterAWindowsIssueOfMoreThanNineDigits)
{
    testsupport::addRow(goMainConn, QStringLiteral("CstCode"),
                        {{QStringLiteral("CcdKey"), 21},
                         {QStringLiteral("CcdNo"), 21},
                         {QStringLiteral("CcdName"), QStringLiteral("홍길동")},
                         {QStringLiteral("CcdBank"), QStringLiteral("01011112222")}});
    const auto stored = [] {
        return goMainConn.scalar(QStringLiteral("SELECT CcdBank FROM CstCode WHERE CcdKey = 21")).toString().trimmed();
    };
    // The key chooses whose name and number the opening loads and whose row the accept updates. It
    // must be set before both.
    gcVanMoneyCstKey = Currency(21);
    giSetVanMoneyHab = Currency(5000);
    const MoneyOpenView v = MoneyTenderOpen();
    EXPECT_FALSE(v.cancel);
    EXPECT_EQ(v.cstName, QStringLiteral("홍길동"));
    EXPECT_EQ(v.cstBank, QStringLiteral("01011112222"));
    // The order matters, because all cases write to the same customer: the two that must leave the
    // stored number alone come before the one that replaces it.
    const struct {
        const char* no;
        bool viaWindow;
        const char* kept;
    } cases[] = {{"123456789", true, "01011112222"},
                 {"0212345678", false, "01011112222"},  // the mailbox path leaves it
                 {"0212345678", true, "0212345678"}};
    for (const auto& k : cases) {
        // Reset each round, so that every case proves its own accept, including those that keep no
        // number.
        giMoneyOk = 0;
        giSetVanMoneyNo = QString::fromLatin1(k.no);
        MoneyTenderAccept(k.viaWindow);
        EXPECT_EQ(giMoneyOk, 1);
        EXPECT_EQ(stored(), QString::fromLatin1(k.kept)) << k.no << " " << k.viaWindow;
    }
}

// NiCE's ZeroPay read at the terminal ("ZN" + its card number): the approval keeps what its
// cancel needs, and the cancel the terminal is sent is one it can match (no barcode of the
// counter's, the original approval), with or without the KzbCardCs row.
TEST_P(CardTenderDb, ANiceZeroPayReadAtTheTerminalIsCancelledByTheTerminal)
{
    platformtest::AgentPeer agent(QStringLiteral("nice_agent"), {QStringLiteral("approve")});
    ASSERT_TRUE(agent.ready());
    // The peer picks its own port, so the setting has to point to it before the first NiCE call.
    SaveSetting(KibPanme, QStringLiteral("Agents"), QStringLiteral("NICE"), QString::number(agent.port()));
    gsSetDanId = QStringLiteral("DAN0000001");
    giSetVan = 9;
    const auto approve = [](const QString& scanned) {
        // The order counts. clearBlocks selects network 10, so 9 is set again, and the kind and
        // barcode are set after the opening because an approval's opening clears what an earlier
        // payment left.
        clearBlocks();
        giSetVan = 9;
        giSetVanCardHab = Currency(5000);
        CardTenderOpen();
        giSetVanKaKaoZero = 2;
        giSetVanKakaoZeroBar = KzbScannedBarcode(scanned, 9);
        NiceReadJobClock();
        CardCmitExecute_NiCE();
        // Only an approval is accepted, since accepting is what stores the barcode row that the
        // cancel will look for.
        if (giVanCardRet == 1)
            CardTenderAccept();
        return giSetVanCardNo;
    };
    // Sets no kind or barcode of its own: the opening must work them out from the stored card
    // number and the kept row, as it does at the counter.
    const auto cancel = [](const QString& cardNo) {
        clearBlocks();
        giSetVan = 9;
        giSetVanCardHab = Currency(-5000);
        giSetVanCardNo = cardNo;
        giSetVanCardOrgCmitNo = QStringLiteral("30012345");
        // A six-digit date, the same form under which the approval's row is kept. With eight
        // digits the lookup would miss that row.
        giSetVanCardOrgCmitDate = QStringLiteral("261212");
        CardTenderOpen();
        NiceReadJobClock();
        CardCmitExecute_NiCE();
        return giVanCardRet;
    };
    // An empty scan on network 9 leaves the reading to the terminal, and the card number comes
    // back as ZN and the masked digits. The row then keeps a marker instead of a barcode.
    const QString terminalRead = approve(QString());
    EXPECT_EQ(terminalRead, QStringLiteral("ZN942012******"));
    EXPECT_EQ(giVanCardRet, 1);
    EXPECT_EQ(ReadKzbBars(2, QStringLiteral("261212"), QStringLiteral("30012345")), NiceTerminalReads());
    EXPECT_EQ(cancel(terminalRead), 1) << giSetVanCardMsg1.toStdString() << " " << giSetVanCardMsg2.toStdString();
    EXPECT_EQ(giSetVanKaKaoZero, 2);
    // Without the row (the approval made on another counter) the cancel goes the same way.
    goPosConn.execute(QStringLiteral("DELETE FROM KzbCardCs"));
    EXPECT_EQ(cancel(terminalRead), 1) << giSetVanCardMsg1.toStdString() << " " << giSetVanCardMsg2.toStdString();
    // A ZeroPay with the customer's barcode is cancelled with that barcode, kept at its approval.
    EXPECT_EQ(approve(QStringLiteral("800123456789012345")), QStringLiteral("ZB800123456789"));
    EXPECT_EQ(cancel(QStringLiteral("ZB800123456789")), 1) << giSetVanCardMsg1.toStdString();
    // One line for each request in the order of the calls above: 8050 for the two approvals and
    // 8051 for the three cancels. It is checked before the refused cancel below, which would add
    // another.
    EXPECT_EQ(agent.lines(), (QStringList{QStringLiteral("auth 8050 397"), QStringLiteral("auth 8051 397"),
                                          QStringLiteral("auth 8051 397"), QStringLiteral("auth 8050 397"),
                                          QStringLiteral("auth 8051 397")}));
    // The agent refuses a cancel it cannot match (here: the barcode a terminal reading never had).
    clearBlocks();
    giSetVan = 9;
    giSetVanCardExecute = 1;
    giSetVanKaKaoZero = 2;
    giSetVanCardHab = Currency(-5000);
    giSetVanCardOrgCmitNo = QStringLiteral("30012345");
    giSetVanCardOrgCmitDate = QStringLiteral("261212");
    // What is left of the stored card number without its first letter. CardTenderOpen is skipped
    // here, because it would replace this barcode with one that can be matched.
    giSetVanKakaoZeroBar = QStringLiteral("N942012******");
    CardCmitExecute_NiCE();
    EXPECT_EQ(giVanCardRet, 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("8102"));
    // The terminal number is not part of clearBlocks, so it is emptied here for the tests that
    // follow.
    gsSetDanId.clear();
}

// A technician looks for the jobs of unknown outcome by their code and title: every network
// writes the same row, whichever agent lost the line.
TEST_P(CardTenderDb, EveryNetworksUnknownOutcomeIsOneRowUnderOneTitle)
{
    gVanAgentHooks = {};
    // Shortened so that a lost line does not hold up the test. It is process-wide and therefore
    // set back before the checks.
    vanConnectTimeoutMs = 1000;
    {
        vantest::VanPeer kis({QStringLiteral("kis"), QStringLiteral("drop")});
        giKisAgentPort = kis.port();
        giSetVanCardHab = Currency(1000);
        // The adapter is called directly and not through CardCmitExecute, so the journal row
        // counted below has to come from the network's own code.
        EXPECT_EQ(KisVanAdapter().card({}), 2);
        giKisAgentPort = 1515;
    }
    {
        platformtest::AgentPeer fdk(QStringLiteral("fdk_agent"), {QStringLiteral("drop")});
        ASSERT_TRUE(fdk.ready());
        giFdkAgentPort = fdk.port();
        fdkCallTimeoutMs = 1000;
        SetFdkLibrary(nullptr);
        // The agent must be started first; otherwise the 2 below could come from a failed start
        // and not from the line lost during the payment.
        ASSERT_EQ(FdkStart(), QStringLiteral("Win4POS 구동 성공"));
        EXPECT_EQ(FdkVanAdapter().card({}), 2);
        SetFdkLibrary(nullptr);
        // The port, the started flag and the timeout are shared by the whole process and would
        // otherwise point later jobs at a peer that is gone.
        giFdkAgentPort = 2003;
        giFdkStarted = 0;
        fdkCallTimeoutMs = 5000;
    }
    {
        platformtest::AgentPeer nice(QStringLiteral("nice_agent"), {QStringLiteral("drop")});
        ASSERT_TRUE(nice.ready());
        SaveSetting(KibPanme, QStringLiteral("Agents"), QStringLiteral("NICE"), QString::number(nice.port()));
        SetNiceLibrary(nullptr);
        giSetVanCardHab = Currency(1000);
        CardCmitExecute_NiCE();
        EXPECT_EQ(giVanCardRet, 2);
    }
    vanConnectTimeoutMs = 3000;
    // Counting by the function and by the written text ties the two together. The total of all
    // journal rows then shows that no network wrote a second row or used another title.
    EXPECT_EQ(vanLogRows(VanOutcomeUnknownTitle()), 3);
    EXPECT_EQ(vanLogRows(QStringLiteral("승인결과불명")), 3);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PosLogs")), 3);
}

// Runs the parameterized tests of CardTenderDb once for each database engine. Without this line
// googletest would have no parameters to run them with.
KORVANE_INSTANTIATE_ENGINES(CardTenderDb);

TEST(MoneyTender, CancelReasonsPreviousNumberAndHandEntry)
{
    clearBlocks();
    giSetVanMoneyHab = Currency(-5000);
    // The opening hands this on as the view's reason, and giSetVanMoneyCancelChk and
    // giSetVanMoneySaupChk are not reset by clearBlocks, so both are set here.
    giSetVanMoneyCancelChk = 1;
    giSetVanMoneySaupChk = 1;
    giSetVanMoneyOrgCmitNo = QStringLiteral("M1");
    const MoneyOpenView v = MoneyTenderOpen();
    EXPECT_TRUE(v.cancel);
    EXPECT_EQ(giSetVanMoneyExecute, 1);
    EXPECT_EQ(v.reason, 1);
    EXPECT_TRUE(v.business);
    EXPECT_EQ(v.cmitNo, QStringLiteral("M1"));
    // clearBlocks left the customer key at 0, which means a receipt without a customer. That is
    // why this test needs no database.
    EXPECT_FALSE(v.customer);
    // The reason key steps through 0, 1 and 2 and then starts again, so repeated presses stay
    // within the three values.
    EXPECT_EQ(NextCancelReason(0), 1);
    EXPECT_EQ(NextCancelReason(1), 2);
    EXPECT_EQ(NextCancelReason(2), 0);

    // A previous number is offered only if it is all digits once trimmed; one with hyphens is
    // dropped, not repaired. A typed number is handled differently: it is trimmed and cut to 13
    // characters, so 16 digits lose their last three.
    EXPECT_EQ(MoneyPrevNumber(QStringLiteral(" 01012345678 ")), QStringLiteral("01012345678"));
    EXPECT_EQ(MoneyPrevNumber(QStringLiteral("010-1234-5678")), QString());
    EXPECT_EQ(MoneyPrevNumber(QStringLiteral("  ")), QString());
    EXPECT_EQ(MoneyNumberText(QStringLiteral(" 0101234567890123 ")), QStringLiteral("0101234567890"));

    const MoneyKeyIn full{QStringLiteral("01012345678"), 1, QStringLiteral("M9"), QStringLiteral("20261212")};
    for (QString MoneyKeyIn::*f : {&MoneyKeyIn::no, &MoneyKeyIn::cmitNo, &MoneyKeyIn::cmitDate}) {
        MoneyKeyIn e = full;
        (e.*f).clear();
        EXPECT_NE(MoneyKeyInWrite(e), MoneyKeyInMissing::None);
        EXPECT_EQ(giVanMoneyEdtOk, 0);
    }
    // The loop above only shows that something is missing. This pins which field is named when the
    // date is the one left out.
    MoneyKeyIn noDate = full;
    noDate.cmitDate.clear();
    EXPECT_EQ(MoneyKeyInWrite(noDate), MoneyKeyInMissing::CmitDate);
    EXPECT_EQ(MoneyKeyInWrite(full), MoneyKeyInMissing::None);
    EXPECT_EQ(giVanMoneyEdtOk, 1);
    EXPECT_EQ(giSetVanMoneyNo, QStringLiteral("01012345678"));
    EXPECT_EQ(giSetVanMoneySaupChk, 1);
    EXPECT_EQ(giSetVanMoneyCmitNo, QStringLiteral("M9"));
    // Unlike the hand-entered card, the terminal number is marked here as well.
    for (const QString* keyIn : {&giSetVanMoneyDanID, &giSetVanMoneyMsg1, &giSetVanMoneyMsg2})
        EXPECT_EQ(*keyIn, QStringLiteral("KeyIn"));
    EXPECT_EQ(giSetVanMoneyMsg3, QString());
}

TEST(SupyoTender, FieldsAreCutAndTheInquiryNeedsItsFields)
{
    // Characters that are not digits are dropped and the rest is cut to the field's length, so
    // 26-12-01 becomes the six digits 261201.
    EXPECT_EQ(SupyoDigits(QStringLiteral("123456789012345"), 14), QStringLiteral("12345678901234"));
    EXPECT_EQ(SupyoDigits(QStringLiteral("26-12-01"), 6), QStringLiteral("261201"));
    // Empty passes the length check, because a missing field is reported by SupyoFillBlock. Only a
    // partly typed field, such as four digits of six, fails here.
    EXPECT_TRUE(SupyoLengthOk(QString(), 6));
    EXPECT_TRUE(SupyoLengthOk(QStringLiteral("261201"), 6));
    EXPECT_FALSE(SupyoLengthOk(QStringLiteral("2612"), 6));
    // The 13th digit is a check digit. The first twelve, weighted 2 to 9 and then 2 to 5, add up
    // to 122; the remainder by 11 is 1, and 11 - 1 = 10 gives the final digit 0. Ending in 7
    // therefore fails.
    EXPECT_TRUE(SupyoJuminOk(QStringLiteral("800101"), QStringLiteral("1234560")));
    EXPECT_FALSE(SupyoJuminOk(QStringLiteral("800101"), QStringLiteral("1234567")));
    // Joined, these are the same 13 digits as the valid number, but split as five and eight. Each
    // part must have its own length.
    EXPECT_FALSE(SupyoJuminOk(QStringLiteral("80010"), QStringLiteral("11234560")));

    // A cashier's cheque needs its number and date only; the rest goes out empty.
    SupyoEntry cashiers;
    cashiers.kwn = 3;
    cashiers.no = QStringLiteral("12345678011234");
    cashiers.date = QStringLiteral("261201");
    // A text from the last inquiry, which filling the block has to remove so that it is not shown
    // as the answer to the new one.
    giSetVanSupyoMsg1 = QStringLiteral("old");
    EXPECT_EQ(SupyoFillBlock(cashiers), SupyoMissing::None);
    EXPECT_EQ(giSetVanSupyoGbn, 1);
    EXPECT_EQ(giSetVanSupyoKwn, 3);
    EXPECT_EQ(giSetVanSupyoNo, QStringLiteral("12345678011234"));
    EXPECT_EQ(giSetVanSupyoHab, Currency());
    EXPECT_EQ(giSetVanSupyoJumin, QString());
    EXPECT_EQ(giSetVanSupyoMsg1, QString());

    const SupyoEntry personal{2,
                              1,
                              QStringLiteral("12345678011234"),
                              QStringLiteral("261201"),
                              QStringLiteral("123456"),
                              QStringLiteral("1,000,000"),
                              QStringLiteral("800101"),
                              QStringLiteral("1234560")};
    // A personal cheque also needs its account number and amount. Clearing one half of the
    // resident number still fills the block; only both halves empty, tried below, count as
    // missing.
    const struct {
        QString SupyoEntry::*field;
        SupyoMissing missing;
    } gaps[] = {{&SupyoEntry::no, SupyoMissing::No},       {&SupyoEntry::date, SupyoMissing::Date},
                {&SupyoEntry::accNo, SupyoMissing::AccNo}, {&SupyoEntry::gum, SupyoMissing::Gum},
                {&SupyoEntry::jumin1, SupyoMissing::None}, {&SupyoEntry::jumin2, SupyoMissing::None}};
    for (const auto& g : gaps) {
        SupyoEntry e = personal;
        (e.*g.field).clear();
        EXPECT_EQ(SupyoFillBlock(e), g.missing);
    }
    SupyoEntry noJumin = personal;
    noJumin.jumin1.clear();
    noJumin.jumin2.clear();
    EXPECT_EQ(SupyoFillBlock(noJumin), SupyoMissing::Jumin);
    EXPECT_EQ(SupyoFillBlock(personal), SupyoMissing::None);
    // The amount is typed with thousands separators and must arrive as the plain number; the two
    // halves of the resident number are joined without a dash.
    EXPECT_EQ(giSetVanSupyoHab, Currency(1000000));
    EXPECT_EQ(giSetVanSupyoJumin, QStringLiteral("8001011234560"));
    EXPECT_EQ(giSetVanSupyoKyeja, QStringLiteral("123456"));
    // Clearing also takes the kind back to 0, a value that neither of the cheques filled above
    // leaves, so an emptied block can be told from a filled one.
    SupyoClearBlock();
    EXPECT_EQ(giSetVanSupyoGbn, 0);
    EXPECT_EQ(giSetVanSupyoNo, QString());
    EXPECT_EQ(giSetVanSupyoHab, Currency());
}

}  // namespace
