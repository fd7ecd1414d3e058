// The KIS adapter and the signature choice against the simulated agent and pad.

#include "payment/untVanKis.h"

#include "payment/VanPeer.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using vantest::VanPeer;

using namespace Qt::StringLiterals;

namespace {

// Runs the KIS adapter against an agent process, with a second process for the signature pad. A
// test fills the global request fields and calls the adapter, then reads the request the agent
// kept as JSON to see what was sent, and the globals to see what came back. After cards, mobile
// payments, cash receipts and cheques come the faults: a clear refusal just ends the job, while an
// answer that cannot be understood may hide a charge and is journalled as an unknown outcome. The
// last tests check which signature picture goes with a card request.
class Kis : public vantest::VanTest {
protected:
    void SetUp() override
    {
        VanTest::SetUp();
        // The silent agent makes the adapter wait this long, while the agent with a 300 ms delay
        // still has to fit inside it. TearDown sets the long wait again because the variable
        // outlives the test.
        kisAnswerTimeoutMs = 1500;
    }
    void TearDown() override
    {
        kisAnswerTimeoutMs = 100000;
        VanTest::TearDown();
    }
    // Sets amount and tax and nothing else. A cancel needs negative values here and
    // giSetVanCardExecute set to 1 by the test itself.
    static void cardOf(int won, int vat)
    {
        giSetVanCardHab = Currency(won);
        giSetVanCardBuga = Currency(vat);
    }
};

TEST_F(Kis, CardApprovalSendsTheBlockAndCopiesTheAnswer)
{
    VanPeer agent({QStringLiteral("kis"), QStringLiteral("approve")});
    giKisAgentPort = agent.port();
    cardOf(12000, 1091);
    giSetVanCardHalbu = 3;
    KisVanAdapter kis;
    EXPECT_EQ(kis.card({}), 1);

    const QJsonObject sent = agent.request(0);
    EXPECT_EQ(sent.value(u"op"_s).toString(), u"KIS_Approval"_s);
    EXPECT_EQ(sent.value(u"inTranCode"_s).toString(), u"D1"_s);
    EXPECT_EQ(sent.value(u"inTranAmt"_s).toString(), u"12000"_s);
    EXPECT_EQ(sent.value(u"inVatAmt"_s).toString(), u"1091"_s);
    // The instalment count goes out as two digits, 3 as 03, while the amounts are plain digits
    // without padding.
    EXPECT_EQ(sent.value(u"inInstallment"_s).toString(), u"03"_s);
    EXPECT_EQ(sent.value(u"inSvcAmt"_s).toString(), u"0"_s);
    EXPECT_EQ(sent.value(u"inOrgAuthNo"_s).toString(), u""_s);
    EXPECT_EQ(sent.value(u"inSignYN"_s).toString(), u"N"_s);
    EXPECT_EQ(sent.value(u"inSignFileName"_s).toString(), u""_s);

    EXPECT_EQ(giSetVanCardMsg1, u"0000"_s);
    EXPECT_EQ(giSetVanCardMsg2, u"정상승인"_s);
    EXPECT_EQ(giSetVanCardDanID, u"1234567890"_s);
    EXPECT_EQ(giSetVanCardBalName, u"신한"_s);
    EXPECT_EQ(giSetVanCardComNo, u"0101"_s);
    EXPECT_EQ(giSetVanCardComName, u"신한카드"_s);
    EXPECT_EQ(giSetVanCardNo, u"94101234****5678"_s);
    EXPECT_EQ(giSetVanCardGamyNo, u"998877"_s);
    EXPECT_EQ(giSetVanCardCmitNo, u"30012345"_s);
    // The answer's date is kept with its time, fourteen digits in all; the mobile payments below
    // end up with eight.
    EXPECT_EQ(giSetVanCardCmitDate, u"20261212103045"_s);
    EXPECT_TRUE(journal_.isEmpty());
}

TEST_F(Kis, CardCancelSendsPositiveAmountsAndTheShortOriginalDate)
{
    VanPeer agent({QStringLiteral("kis"), QStringLiteral("approve")});
    giKisAgentPort = agent.port();
    cardOf(-12000, -1091);
    giSetVanCardExecute = 1;
    giSetVanCardOrgCmitNo = QStringLiteral("30012345");
    giSetVanCardOrgCmitDate = QStringLiteral("20251122");
    KisVanAdapter kis;
    EXPECT_EQ(kis.card({}), 1);
    const QJsonObject sent = agent.request(0);
    // giSetVanCardExecute chooses D2 over D1. The code alone tells the agent that this is a
    // cancel, since -12000 and -1091 lose their signs, and of the original date 20251122 the last
    // six digits are sent.
    EXPECT_EQ(sent.value(u"inTranCode"_s).toString(), u"D2"_s);
    EXPECT_EQ(sent.value(u"inTranAmt"_s).toString(), u"12000"_s);
    EXPECT_EQ(sent.value(u"inVatAmt"_s).toString(), u"1091"_s);
    EXPECT_EQ(sent.value(u"inOrgAuthDate"_s).toString(), u"251122"_s);
    EXPECT_EQ(sent.value(u"inOrgAuthNo"_s).toString(), u"30012345"_s);
}

TEST_F(Kis, MobilePaymentsRewriteTheAnswer)
{
    giSetVanKakaoZeroBar = QStringLiteral("281234567890123456");
    cardOf(15000, 1364);
    {
        VanPeer agent({QStringLiteral("kis"), QStringLiteral("approve")});
        giKisAgentPort = agent.port();
        giSetVanKaKaoZero = 1;
        KisVanAdapter kis;
        EXPECT_EQ(kis.card({}), 1);
        const QJsonObject sent = agent.request(0);
        // With giSetVanKaKaoZero set, the same card() call takes another route: a different
        // operation and transaction code, and the scanned barcode as an extra field. The trade
        // type is AC for the payment and RR for the cancel further down.
        EXPECT_EQ(sent.value(u"op"_s).toString(), u"KIS_ICApproval"_s);
        EXPECT_EQ(sent.value(u"inTranCode"_s).toString(), u"EP"_s);
        EXPECT_EQ(sent.value(u"inTradeType"_s).toString(), u"AC"_s);
        EXPECT_EQ(sent.value(u"inBarCodeNumber"_s).toString(), giSetVanKakaoZeroBar);
        EXPECT_EQ(gsKisAnswerMark, u"응답"_s);
        EXPECT_EQ(giSetVanKaKaoZero, 1);
        EXPECT_EQ(giSetVanCardComNo, u"3900"_s);
        // The name is put together from the answer, and the discount of 500 appears twice: inside
        // this text and as an amount in giSetVanKakaoZeroDc.
        EXPECT_EQ(giSetVanCardComName, u"카카오[카카오페이](C:500)"_s);
        EXPECT_EQ(giSetVanKakaoZeroDc, Currency(500));
        // In place of a card number the field gets a prefix and the first twelve digits of the
        // barcode: KC and 281234567890 out of 281234567890123456. The second payment kind uses Z
        // as its prefix.
        EXPECT_EQ(giSetVanCardNo, u"KC281234567890"_s);
        EXPECT_EQ(giSetVanCardCmitDate, u"20261212"_s);
    }
    {
        // The cancel carries the last 8 characters of the original date.
        VanPeer agent({QStringLiteral("kis"), QStringLiteral("approve"), QStringLiteral("ZRP")});
        giKisAgentPort = agent.port();
        giSetVanKaKaoZero = 2;
        giSetVanCardExecute = 1;
        cardOf(-15000, -1364);
        giSetVanCardOrgCmitDate = QStringLiteral("2026121210");
        giSetVanCardOrgCmitNo = QStringLiteral("777");
        KisVanAdapter kis;
        EXPECT_EQ(kis.card({}), 1);
        const QJsonObject sent = agent.request(0);
        EXPECT_EQ(sent.value(u"inTradeType"_s).toString(), u"RR"_s);
        EXPECT_EQ(sent.value(u"inTranAmt"_s).toString(), u"15000"_s);
        // 2026121210 has ten characters, so dropping the first two leaves 26121210. A card cancel
        // would send six characters here, so the two routes cut the date differently.
        EXPECT_EQ(sent.value(u"inOrgAuthDate"_s).toString(), u"26121210"_s);
        EXPECT_EQ(giSetVanKaKaoZero, 2);
        EXPECT_EQ(giSetVanCardComNo, u"7700"_s);
        EXPECT_EQ(giSetVanCardComName, u"제로[제로페이]"_s);
        EXPECT_EQ(giSetVanCardNo, u"Z281234567890"_s);
    }
}

TEST_F(Kis, A77fbAnswerIsRepeatedOnceAsRiAndStaysRefused)
{
    // Whatever the repeat answers, u"0000"_s included, the job is not approved; the repeat's answer
    // is journalled for the check at the terminal.
    for (const QString& repeat : {u"0000"_s, u"77FB"_s}) {
        VanPeer agent({QStringLiteral("kis"), QStringLiteral("77fb"), repeat});
        giKisAgentPort = agent.port();
        journal_.clear();
        cardOf(30000, 0);
        // Emptied before the job, so that finding it empty afterwards shows that neither of the
        // two answers left an approval number.
        giSetVanCardCmitNo.clear();
        KisVanAdapter kis;
        EXPECT_EQ(kis.card({}), 2) << repeat;
        // Code and text stay those of the first answer, even in the round where the repeat comes
        // back with 0000.
        EXPECT_EQ(giSetVanCardMsg1, u"77FB"_s);
        EXPECT_EQ(giSetVanCardMsg2, u"재조회요망"_s);
        EXPECT_TRUE(giSetVanCardCmitNo.isEmpty());
        // Two requests and no more: when the repeat is answered with 77FB again, it is not
        // repeated a second time.
        ASSERT_EQ(agent.requests().size(), 2) << repeat;
        const QJsonObject again = agent.request(1);
        EXPECT_EQ(again.value(u"inTranCode"_s).toString(), u"RI"_s);
        EXPECT_EQ(again.value(u"inTranAmt"_s).toString(), u"30000"_s);
        ASSERT_EQ(journal_.size(), 1);
        EXPECT_TRUE(journal_[0].contains(QStringLiteral("RI 응답 0 ") + repeat)) << journal_[0];
    }
}

TEST_F(Kis, CashReceiptIssueAndCancel)
{
    VanPeer agent({QStringLiteral("kis"), QStringLiteral("approve")});
    giKisAgentPort = agent.port();
    giSetVanMoneyHab = Currency(22000);
    giSetVanMoneyBuga = Currency(2000);
    KisVanAdapter kis;
    EXPECT_EQ(kis.cashReceipt({}), 1);
    QJsonObject sent = agent.request(0);
    EXPECT_EQ(sent.value(u"inTranCode"_s).toString(), u"CC"_s);
    // For a cash receipt this field does not hold instalments: it follows giSetVanMoneySaupChk, 00
    // when that is not set and 01 in the cancel below.
    EXPECT_EQ(sent.value(u"inInstallment"_s).toString(), u"00"_s);
    EXPECT_EQ(sent.value(u"inCashAuthId"_s).toString(), u""_s);
    EXPECT_EQ(sent.value(u"inSignYN"_s).toString(), u"N"_s);
    EXPECT_EQ(giSetVanMoneyNo, u"01012345678"_s);  // the number the agent read
    EXPECT_EQ(giSetVanMoneyCmitNo, u"30012345"_s);
    EXPECT_EQ(giSetVanMoneyDanID, u"1234567890"_s);

    giSetVanMoneyExecute = 1;
    giSetVanMoneySaupChk = 1;
    giSetVanMoneyHab = Currency(-22000);
    giSetVanMoneyBuga = Currency(-2000);
    giSetVanMoneyNo = QStringLiteral("1234567890");
    giSetVanMoneyOrgCmitNo = QStringLiteral("555");
    giSetVanMoneyOrgCmitDate = QStringLiteral("20261201");
    EXPECT_EQ(kis.cashReceipt({}), 1);
    // The same adapter object and agent serve both jobs, so the cancel is the agent's second
    // request, at index 1.
    sent = agent.request(1);
    EXPECT_EQ(sent.value(u"inTranCode"_s).toString(), u"CR"_s);
    EXPECT_EQ(sent.value(u"inTranAmt"_s).toString(), u"22000"_s);
    EXPECT_EQ(sent.value(u"inInstallment"_s).toString(), u"01"_s);
    // A number that is already known goes along with the request. The issue above had none and
    // sent an empty field, leaving it to the agent to read one.
    EXPECT_EQ(sent.value(u"inCashAuthId"_s).toString(), u"1234567890"_s);
    EXPECT_EQ(sent.value(u"inOrgAuthDate"_s).toString(), u"261201"_s);
    EXPECT_EQ(giSetVanMoneyNo, u"1234567890"_s);  // kept: it was not empty
}

TEST_F(Kis, ChequeInquiry)
{
    VanPeer agent({QStringLiteral("kis"), QStringLiteral("approve")});
    giKisAgentPort = agent.port();
    // With giSetVanSupyoGbn 2 the type is 19 and the amount is the one given, 250000. With 1 the
    // kind decides both: 2 gives type 14 and 300000 although the amount is 0, and 7 leaves type
    // and amount empty while the inquiry is still sent.
    const struct {
        int gbn, kwn;
        int hab;
        QString type, amount;
    } cases[] = {{2, 0, 250000, u"19"_s, u"250000"_s}, {1, 2, 0, u"14"_s, u"300000"_s}, {1, 7, 0, u""_s, u""_s}};
    int n = 0;
    for (const auto& c : cases) {
        giSetVanSupyoGbn = c.gbn;
        giSetVanSupyoKwn = c.kwn;
        giSetVanSupyoHab = Currency(c.hab);
        giSetVanSupyoNo = QStringLiteral("12345678");
        giSetVanSupyoKyeja = QStringLiteral("654321");
        giSetVanSupyoDate = QStringLiteral("20261201");
        KisVanAdapter kis;
        EXPECT_EQ(kis.cheque({}), 1);
        // One agent collects the requests of all three rounds, so the index has to advance by one
        // with each round.
        const QJsonObject sent = agent.request(n++);
        EXPECT_EQ(sent.value(u"inTranCode"_s).toString(), u"C1"_s);
        EXPECT_EQ(sent.value(u"inCheckType"_s).toString(), c.type);
        EXPECT_EQ(sent.value(u"inTranAmt"_s).toString(), c.amount);
        EXPECT_EQ(sent.value(u"inCheckNumber"_s).toString(), u"12345678"_s);
        EXPECT_EQ(sent.value(u"inCheckAccountNo"_s).toString(), u"654321"_s);
        EXPECT_EQ(sent.value(u"inCheckIssueDate"_s).toString(), u"20261201"_s);
    }
}

TEST_F(Kis, EveryFaultOfTheAgentEndsTheJobRefused)
{
    // The first two agents give a readable answer, so its code is shown and nothing is journalled.
    // After the other four nobody can tell whether the card was charged, so the message sends the
    // operator to the terminal and one journal entry is written.
    const struct {
        QStringList peer;
        QString msg1, msg2;
        bool journalled;
    } cases[] = {
        {{u"refuse"_s}, u"8035"_s, u"한도초과"_s, false},
        {{u"rtn"_s}, u"-5"_s, u""_s, false},
        {{u"silent"_s}, VanOutcomeUnknownText(), VanCheckTerminalText(), true},
        {{u"garbage"_s}, VanOutcomeUnknownText(), VanCheckTerminalText(), true},
        {{u"drop"_s}, VanOutcomeUnknownText(), VanCheckTerminalText(), true},
        {{u"half"_s}, VanOutcomeUnknownText(), VanCheckTerminalText(), true},
    };
    for (const auto& c : cases) {
        VanPeer agent(QStringList{QStringLiteral("kis")} + c.peer);
        giKisAgentPort = agent.port();
        journal_.clear();
        ClearVanCardBlock();
        cardOf(12000, 0);
        KisVanAdapter kis;
        EXPECT_EQ(kis.card({}), 2) << c.peer.join(u' ');
        EXPECT_EQ(giSetVanCardMsg1, c.msg1) << c.peer.join(u' ');
        EXPECT_EQ(giSetVanCardMsg2, c.msg2) << c.peer.join(u' ');
        // Holds for the unknown outcomes too: without an approval number the job cannot be taken
        // for a paid one.
        EXPECT_TRUE(giSetVanCardCmitNo.isEmpty());
        EXPECT_EQ(journal_.size(), c.journalled ? 1 : 0) << c.peer.join(u' ');
    }
    // An answer inside the wait is taken; nothing listening: unreachable, nothing to check.
    {
        VanPeer agent({QStringLiteral("kis"), QStringLiteral("delay"), QStringLiteral("300")});
        giKisAgentPort = agent.port();
        EXPECT_EQ(KisVanAdapter().card({}), 1);
    }
    journal_.clear();
    // No connection means that no request went out, so there is no charge to look for. The job
    // ends with 2 and a plain message, without a journal entry.
    giKisAgentPort = vantest::closedPort();
    EXPECT_EQ(KisVanAdapter().cashReceipt({}), 2);
    EXPECT_EQ(giSetVanMoneyMsg1, u"* 에이전트 연결실패"_s);
    EXPECT_EQ(giSetVanMoneyMsg2, u"KIS"_s);
    EXPECT_TRUE(journal_.isEmpty());
    giKisAgentPort = 1515;
}

// An answer whose outRtn is not a small integer (a text, missing, a fraction, past 16 bits) is not
// the agent's protocol; when it carries an approval the card may have been charged: the outcome
// is unknown, never a plain refusal, and never an approval.
TEST_F(Kis, AnApprovalWithoutANumericResultIsAnUnknownOutcome)
{
    // Three ways into the adapter that must treat such an answer alike. The money flag tells the
    // checks below which message fields and which amount belong to the job.
    const struct {
        const char16_t* name;
        std::function<int(KisVanAdapter&)> run;
        bool money;
    } jobs[] = {
        {u"card", [](KisVanAdapter& kis) { return kis.card({}); }, false},
        {u"kakao",
         [](KisVanAdapter& kis) {
             giSetVanKaKaoZero = 1;
             giSetVanKakaoZeroBar = u"281234567890123456"_s;
             return kis.card({});
         },
         false},
        {u"cash receipt", [](KisVanAdapter& kis) { return kis.cashReceipt({}); }, true},
    };
    // Maps the agent's variant to the way the journal shows outRtn. A text is recorded as 0 and a
    // missing value as 없음, while 0.5 and 70000 appear as they came; 70000 is past the 32767 that a
    // signed 16-bit value can hold.
    const std::map<QString, QString> readAs{{QString(), u"outRtn:0"_s},
                                            {u"missing"_s, u"outRtn:없음"_s},
                                            {u"0.5"_s, u"outRtn:0.5"_s},
                                            {u"70000"_s, u"outRtn:70000"_s}};
    for (const auto& [variant, read] : readAs) {
        VanPeer agent({u"kis"_s, u"rtntext"_s, variant});
        giKisAgentPort = agent.port();
        for (const auto& job : jobs) {
            const QString at = QString::fromUtf16(job.name) + u' ' + variant;
            journal_.clear();
            ClearVanCardBlock();
            // The kakao job sets this to 1, so without the reset the card job of the next variant
            // would run as a mobile payment.
            giSetVanKaKaoZero = 0;
            cardOf(12000, 0);
            // Differs from the card's 12000 on purpose: the journal row has to show the amount of
            // the job that ran, 5000 for the cash receipt.
            giSetVanMoneyHab = Currency(5000);
            giSetVanMoneyCmitNo.clear();
            KisVanAdapter kis;
            EXPECT_EQ(job.run(kis), 2) << at;
            const VanMessages m = job.money ? VanMoneyMessages() : VanCardMessages();
            EXPECT_EQ(m.msg1, VanOutcomeUnknownText()) << at;
            EXPECT_EQ(m.msg2, VanCheckTerminalText()) << at;
            EXPECT_TRUE(giSetVanCardCmitNo.isEmpty()) << at;
            EXPECT_TRUE(giSetVanMoneyCmitNo.isEmpty()) << at;
            ASSERT_EQ(journal_.size(), 1) << at;
            // What was read goes to the journal, for the check at the terminal.
            const QString row = journal_.first();
            // The approval number the agent sent is kept in the journal alone. The global field
            // stays empty, yet someone at the terminal still has the number to search for.
            EXPECT_TRUE(row.contains(u"승인번호:30012345"_s)) << row;
            EXPECT_TRUE(row.contains(read)) << row;
            EXPECT_TRUE(row.contains(job.money ? u"금액:5000"_s : u"금액:12000"_s)) << row;
        }
    }
    giSetVanKaKaoZero = 0;
    giKisAgentPort = 1515;
}

// An answer with neither a numeric result nor any reply or approval in it is not the agent's
// protocol either: the card may have been charged, so it is journalled as unknown, not refused.
TEST_F(Kis, AnAnswerWithoutResultOrApprovalIsAnUnknownOutcome)
{
    VanPeer agent({u"kis"_s, u"noresult"_s});
    giKisAgentPort = agent.port();
    // Cards and cash receipts report through separate message fields, so both are run, and the
    // flag picks the fields to compare.
    for (const bool money : {false, true}) {
        journal_.clear();
        ClearVanCardBlock();
        cardOf(12000, 0);
        giSetVanMoneyHab = Currency(5000);
        KisVanAdapter kis;
        EXPECT_EQ(money ? kis.cashReceipt({}) : kis.card({}), 2) << money;
        const VanMessages m = money ? VanMoneyMessages() : VanCardMessages();
        EXPECT_EQ(m.msg1, VanOutcomeUnknownText()) << money;
        EXPECT_EQ(m.msg2, VanCheckTerminalText()) << money;
        ASSERT_EQ(journal_.size(), 1) << money;
        EXPECT_TRUE(journal_.first().contains(u"outRtn:없음"_s)) << journal_.first();
    }
    giKisAgentPort = 1515;
}

// ---- The signature choice ----

TEST_F(Kis, SignatureChoiceWithoutDrivingThePad)
{
    const QString sign = VanSignFilePath(QStringLiteral("sign.bmp"));
    const QString sign0 = VanSignFilePath(QStringLiteral("sign0.bmp"));
    // Y leaves the signing to the terminal, which gets the path for the picture. N with a path
    // hands over a picture that exists already, and N without a path sends no signature at all.
    const struct {
        int plz, dan, padOff, sign0;
        QString yn;
        QString file;
    } cases[] = {
        {0, 1, 0, 1, u"N"_s, {}},     // below the limit
        {1, 1, 0, 1, u"Y"_s, sign},   // the terminal's pad takes it
        {1, 0, 1, 1, u"N"_s, sign0},  // pad off: the stand-by picture
        {1, 0, 1, 0, u"N"_s, {}},     // pad off, no stand-by picture
        {1, 2, 1, 1, u"N"_s, sign0},  // the own pad, switched off
    };
    VanPeer agent({QStringLiteral("kis"), QStringLiteral("approve")});
    giKisAgentPort = agent.port();
    int n = 0;
    for (const auto& c : cases) {
        giDspSignPlz = c.plz;
        giSetVanDan = c.dan;
        SelectSignOnOff = c.padOff;
        giSetSign0 = c.sign0;
        cardOf(60000, 0);
        EXPECT_EQ(KisVanAdapter().card({}), 1);
        const QJsonObject sent = agent.request(n++);
        EXPECT_EQ(sent.value(u"inSignYN"_s).toString(), c.yn) << n;
        EXPECT_EQ(sent.value(u"inSignFileName"_s).toString(), c.file) << n;
    }
    EXPECT_TRUE(sign.startsWith(folder_.path()));
    // No case drives the own pad, not even the last one, where it is chosen but switched off; so
    // no pad error may be shown.
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(Kis, TheOwnPadSignsOrFallsBackToTheStandByPicture)
{
    giDspSignPlz = 1;
    // Selects the own pad. SelectSignOnOff is not set here, and with a signature required the
    // adapter has to ask the pad before it sends the card request.
    giSetVanDan = 2;
    giSetPosNo = 7;
    gsWorkDate = QStringLiteral("20261212");
    VanPeer agent({QStringLiteral("kis"), QStringLiteral("approve")});
    giKisAgentPort = agent.port();
    {
        VanPeer pad({QStringLiteral("pad"), QStringLiteral("approve")});
        setPadPort(pad.port());
        // Card number and terminal number are set before the call because the adapter builds the
        // pad's texts from them; the agent's answer comes later and cannot supply them.
        giSetVanCardNo = QStringLiteral("9410");
        giSetVanCardDanID = QStringLiteral("T1");
        cardOf(60000, 0);
        EXPECT_EQ(KisVanAdapter().card({}), 1);
        const QString path = VanSignFilePath(QStringLiteral("sign.bmp"));
        EXPECT_EQ(agent.request(0).value(u"inSignFileName"_s).toString(), path);
        EXPECT_EQ(agent.request(0).value(u"inSignYN"_s).toString(), u"N"_s);
        QFile picture(path);
        ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
        // BM is the signature at the start of a bitmap file, so this shows that a picture was
        // written and not an empty or raw file.
        EXPECT_TRUE(picture.readAll().startsWith("BM"));
        // The signature request is the second one the pad receives, hence index 1.
        const QJsonObject asked = pad.request(1);
        EXPECT_EQ(asked.value(u"op"_s).toString(), u"elecSign"_s);
        // The four digits 9410 are filled up on the right with zeros to the fixed width of 20.
        EXPECT_EQ(asked.value(u"cardInfo"_s).toString(), u"94100000000000000000"_s);
        // The fixed width is the sum of the parts: 16 for the terminal number, 12 for the till and
        // receipt part, 6 for the date and 12 for the amount.
        EXPECT_EQ(asked.value(u"tranInfo"_s).toString().size(), 46);
        EXPECT_TRUE(errors_.isEmpty());
    }
    // A pad error (or no pad at all) is shown and the stand-by picture goes instead.
    giSetSign0 = 1;
    for (const QString& mode : {u"error"_s, u"none"_s}) {
        errors_.clear();
        VanPeer pad({QStringLiteral("pad"), mode});
        // Port 0 stands for having no pad, although a pad process is running in this round too.
        setPadPort(mode == QLatin1String("none") ? 0 : pad.port());
        // A failed signature does not stop the sale: the card request still goes out and is
        // approved.
        EXPECT_EQ(KisVanAdapter().card({}), 1);
        // The agent has been collecting requests since the start of the test, so the newest one
        // belongs to this round. The size check avoids calling last() on an empty list, which is
        // not allowed.
        EXPECT_EQ(agent.requests().size() > 0 ? QJsonDocument::fromJson(agent.requests().last().toUtf8())
                                                    .object()
                                                    .value(u"inSignFileName"_s)
                                                    .toString()
                                              : QString(),
                  VanSignFilePath(QStringLiteral("sign0.bmp")));
        // Exactly one message per round; the list is emptied before each, and both faults show the
        // same number 3.
        EXPECT_EQ(errors_, QStringList{QStringLiteral("* 사인패드 오류 발생 [3] !")}) << mode;
    }
    setPadPort(0);
}

TEST(KisPadTexts, FillAndCut)
{
    // The number has 22 digits and is cut after the twentieth, the counterpart of filling up a
    // short one.
    EXPECT_EQ(KisPadCardInfo(QStringLiteral("9410123456789012345678")), u"94101234567890123456"_s);
    // T1234 is filled with zeros to 16 characters. Till 7 becomes 007, and 1234567 keeps its last
    // six digits, 234567, followed by 000. The date loses its century, and 60000 is filled on the
    // left to 12 digits.
    EXPECT_EQ(KisPadTranInfo(QStringLiteral("T1234"), 7, 1234567, QStringLiteral("20261212"), 60000),
              u"T123400000000000"_s + QStringLiteral("007234567000") + u"261212"_s + u"000000060000"_s);
}

}  // namespace
