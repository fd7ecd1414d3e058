// The KICC adapter: its request texts, the reply parser and the exchange against the simulated
// HTTP agent.

#include "payment/untVanKicc.h"

#include "payment/VanPeer.h"

#include <gtest/gtest.h>

using vantest::VanPeer;

using namespace Qt::StringLiterals;

namespace {

// Exercises the KICC adapter from request to result. Request fields sit in globals, a builder
// turns them into one text of fields separated by ^, the adapter sends it to an agent process at
// giKiccAgentPort, and the parts of the reply land back in globals, with 1 for an approval and 2
// for the refusals and faults tried here. The builders and the parser are also called directly,
// without an agent. The fixture shortens the wait and, because port and wait are globals that
// outlive a test, sets both again afterwards.
class Kicc : public vantest::VanTest {
protected:
    void SetUp() override
    {
        VanTest::SetUp();
        // Long enough for the agent that delays its answer by 300 ms, and short enough that the
        // silent one does not hold up the run.
        kiccTimeoutMs = 1500;
    }
    void TearDown() override
    {
        kiccTimeoutMs = 60000;
        giKiccAgentPort = 80;
        VanTest::TearDown();
    }
};

TEST_F(Kicc, RequestTexts)
{
    QString bad;
    giSetVanCardHab = Currency(12000);
    giSetVanCardBuga = Currency(1091);
    // An approval is D1 with the amount in the third field, the instalments as two digits and the
    // tax behind an M. The fallback text makes a request that was not built fail the comparison
    // instead of reading an empty optional.
    EXPECT_EQ(KiccCardRequest(bad).value_or(u"-"_s), u"D1^^12000^00^^^^^^^^30^M1091^^"_s);

    giSetVanCardExecute = 1;
    giSetVanCardHab = Currency(-12000);
    giSetVanCardBuga = Currency(-1091);
    giSetVanCardHalbu = 3;
    giSetVanCardOrgCmitDate = QStringLiteral("20251122");
    giSetVanCardOrgCmitNo = QStringLiteral("12345678");
    // A cancel changes the code to D4 and drops the signs of amount and tax: -12000 goes out as
    // 12000. Three instalments become 03, and the original date loses its century, 20251122
    // becoming 251122.
    EXPECT_EQ(KiccCardRequest(bad).value_or(u"-"_s), u"D4^^12000^03^251122^12345678^^^^^^30^M1091^^"_s);

    giSetVanMoneyHab = Currency(22000);
    giSetVanMoneyBuga = Currency(2000);
    EXPECT_EQ(KiccMoneyRequest(bad).value_or(u"-"_s), u"B1^00^22000^^^^^^^^^30^M2000"_s);
    giSetVanMoneyExecute = 1;
    giSetVanMoneySaupChk = 1;
    giSetVanMoneyHab = Currency(-22000);
    giSetVanMoneyBuga = Currency(-2000);
    giSetVanMoneyOrgCmitDate = QStringLiteral("2026-12-01");  // a stored date may hold u"-"_s
    giSetVanMoneyOrgCmitNo = QStringLiteral("A/1.2");
    // giSetVanMoneySaupChk turns the second field from 00 into 01, and the cancel code is B2. The
    // negative amount and tax go out positive here too.
    EXPECT_EQ(KiccMoneyRequest(bad).value_or(u"-"_s), u"B2^01^22000^^-12-01^A/1.2^^^^^^30^M2000"_s);

    giSetVanSupyoKwn = 2;
    giSetVanSupyoDate = QStringLiteral("20261201");
    giSetVanSupyoNo = QStringLiteral("1234567801020304");
    // giSetVanSupyoKwn 2 gives the amount 300000 and the code 14, though no amount is set here.
    // Unlike the cancel date of the card, the cheque's date keeps its eight digits.
    EXPECT_EQ(KiccSupyoRequest(bad).value_or(u"-"_s),
              u"C1^^300000^14^20261201"_s + QString(15, u'^') + u"1234567801020304"_s);
    EXPECT_TRUE(bad.isEmpty());
}

TEST_F(Kicc, AFieldThatWouldBreakTheRequestRefusesTheJobUnsent)
{
    VanPeer agent({QStringLiteral("kicc"), QStringLiteral("approve")});
    giKiccAgentPort = agent.port();
    giSetVanCardExecute = 1;
    giSetVanCardHab = Currency(-1000);
    // A ^ would shift the fields behind it, and &, # and % have a meaning of their own in a URL:
    // 12&REQ=x would read as a further parameter. A blank or tab inside the number is refused as
    // well.
    for (const QString& no : {u"12^34"_s, u"12&REQ=x"_s, u"12#3"_s, u"1%20"_s, u"12 34"_s, u"12\t34"_s}) {
        journal_.clear();
        giSetVanCardOrgCmitNo = no;
        // The job ends with 2, a message and one journal entry, though nothing is sent. The
        // journal is emptied each round so that the entry can be counted.
        EXPECT_EQ(KiccVanAdapter().card({}), 2) << no;
        EXPECT_EQ(giSetVanCardMsg1, u"?"_s);
        EXPECT_EQ(giSetVanCardMsg2, u"* 요청값 오류"_s);
        EXPECT_EQ(journal_.size(), 1) << no;
    }
    // Outer blanks are no part of the field.
    giSetVanCardOrgCmitNo = QStringLiteral(" 1234 ");
    EXPECT_EQ(KiccVanAdapter().card({}), 1) << giSetVanCardMsg1.toStdString() << "|" << giSetVanCardMsg2.toStdString();
    // One request in total, so none of the six refused numbers reached the agent.
    ASSERT_EQ(agent.requests().size(), 1);
    EXPECT_TRUE(agent.requests()[0].contains(QStringLiteral("^1234^")));
}

TEST(KiccReply, Parse)
{
    // The parser finds its keys without needing the wrapper, so a bare list gives the same values
    // as a jsonp call. Text without the keys yields empty values.
    const struct {
        QString reply;
        QString suc;
        QString rs04;
        QString msg;
    } cases[] = {
        {u"jsonp12345678983543344({SUC:'00',RS04:'0000'})"_s, u"00"_s, u"0000"_s, u""_s},
        {u"SUC:'00',RS04:'0000'"_s, u"00"_s, u"0000"_s, u""_s},
        {u""_s, u""_s, u""_s, u""_s},
        {u"garbage"_s, u""_s, u""_s, u""_s},
        {u"({SUC:'00',XRS04:'1111',MSG:\"a\"})"_s, u"00"_s, u"1111"_s,
         u"\"a\""_s},                                                              // a key anywhere; double quotes kept
        {u"({SUC:'00',RS04:'1',RS04:'2',MSG:'x,y'})"_s, u"00"_s, u"2"_s, u"x"_s},  // the last wins; cut at commas
        {u"({SUC: '00' ,RS04:' 0000 '})"_s, u"00"_s, u"0000"_s, u""_s},            // trimmed
    };
    for (const auto& c : cases) {
        // An old message is put in beforehand to show that a reply without MSG clears it;
        // otherwise the text of an earlier job could be shown for this one.
        gsKiccMsg = QStringLiteral("old");
        // SUC is the return value, while RS04 and MSG come back through globals, so a caller has
        // to use them before the next parse.
        EXPECT_EQ(ParseKiccReply(c.reply), c.suc) << c.reply;
        EXPECT_EQ(gsKiccRs04, c.rs04) << c.reply;
        EXPECT_EQ(gsKiccMsg, c.msg) << c.reply;
    }
}

TEST_F(Kicc, CardApprovalThroughTheAgent)
{
    // The agent answers in three variants, and the same values must come out of each, the Korean
    // texts included.
    for (const QString& variant : {u""_s, u"bare"_s, u"cp949"_s}) {
        VanPeer agent({QStringLiteral("kicc"), QStringLiteral("approve"), variant});
        giKiccAgentPort = agent.port();
        ClearVanCardBlock();
        giSetVanCardHab = Currency(12000);
        giSetVanCardBuga = Currency(1091);
        EXPECT_EQ(KiccVanAdapter().card({}), 1) << variant;
        EXPECT_EQ(agent.requests(), QStringList{QStringLiteral("D1^^12000^00^^^^^^^^30^M1091^^")});
        EXPECT_EQ(giSetVanCardMsg1, u"0000"_s);
        EXPECT_EQ(giSetVanCardMsg2, u"정상승인"_s) << variant;
        EXPECT_EQ(giSetVanCardMsg3, u"감사합니다"_s);
        EXPECT_EQ(giSetVanCardDanID, u"T1234"_s);
        EXPECT_EQ(giSetVanCardNo, u"01012345678"_s);
        EXPECT_EQ(giSetVanCardComNo, u"026"_s);
        EXPECT_EQ(giSetVanCardComName, u"신한"_s);
        EXPECT_EQ(giSetVanCardBalName, u"신한카드"_s);
        EXPECT_EQ(giSetVanCardGamyNo, u"99887766"_s);
        EXPECT_EQ(giSetVanCardCmitNo, u"123456789"_s);
        EXPECT_EQ(giSetVanCardCmitDate, u"261212"_s);
    }
}

TEST_F(Kicc, CashReceiptTakesTheNumberTheAgentRead)
{
    VanPeer agent({QStringLiteral("kicc"), QStringLiteral("approve")});
    giKiccAgentPort = agent.port();
    giSetVanMoneyNo = QStringLiteral("typed");
    giSetVanMoneyHab = Currency(5000);
    EXPECT_EQ(KiccVanAdapter().cashReceipt({}), 1);
    EXPECT_EQ(agent.requests(), QStringList{QStringLiteral("B1^00^5000^^^^^^^^^30^M0")});
    // The typed number was not part of the request, and the one in the reply overwrites it.
    EXPECT_EQ(giSetVanMoneyNo, u"01012345678"_s);
    EXPECT_EQ(giSetVanMoneyCmitNo, u"123456789"_s);
    EXPECT_EQ(giSetVanMoneyCmitDate, u"261212"_s);
    EXPECT_EQ(giSetVanMoneyDanID, u"T1234"_s);
}

TEST_F(Kicc, ChequeInquiryAndEveryFault)
{
    giSetVanSupyoKwn = 1;
    giSetVanSupyoDate = QStringLiteral("20261201");
    giSetVanSupyoNo = QStringLiteral("12345678");
    // The faults fall into two groups. A reply that arrives without a usable code gives ? and the
    // unknown-error text, while silence, a lost connection, half a reply or garbage gives the text
    // that asks for a new inquiry. The journal stays empty in all of these cases.
    const struct {
        QStringList peer;
        int result;
        QString msg1, msg2;
        bool journalled;
    } cases[] = {
        {{u"approve"_s}, 1, u"0000"_s, u"정상승인"_s, false},
        {{u"refuse"_s}, 2, u"8035"_s, u"정상승인"_s, false},
        {{u"refuse"_s, u"fail"_s}, 2, u"?"_s, u"알수없는오류"_s, false},
        {{u"empty"_s}, 2, u"?"_s, u"알수없는오류"_s, false},
        {{u"silent"_s}, 2, u"* 수표조회 응답없음"_s, u"다시 조회하세요"_s, false},
        {{u"drop"_s}, 2, u"* 수표조회 응답없음"_s, u"다시 조회하세요"_s, false},
        {{u"half"_s}, 2, u"* 수표조회 응답없음"_s, u"다시 조회하세요"_s, false},
        {{u"garbage"_s}, 2, u"* 수표조회 응답없음"_s, u"다시 조회하세요"_s, false},
        {{u"delay"_s, u"300"_s}, 1, u"0000"_s, u"정상승인"_s, false},
    };
    for (const auto& c : cases) {
        VanPeer agent(QStringList{QStringLiteral("kicc")} + c.peer);
        giKiccAgentPort = agent.port();
        journal_.clear();
        EXPECT_EQ(KiccVanAdapter().cheque({}), c.result) << c.peer.join(u' ');
        EXPECT_EQ(giSetVanSupyoMsg1, c.msg1) << c.peer.join(u' ');
        EXPECT_EQ(giSetVanSupyoMsg2, c.msg2) << c.peer.join(u' ');
        EXPECT_EQ(journal_.size(), c.journalled ? 1 : 0) << c.peer.join(u' ');
        // giSetVanSupyoKwn 1 gives 100000 and 13. The same request is expected in each case, as
        // the agents differ in how they answer and not in what they are asked.
        EXPECT_EQ(agent.requests().value(0), u"C1^^100000^13^20261201"_s + QString(15, u'^') + u"12345678"_s);
    }
    journal_.clear();
    // Nothing listens on this port, so the connection itself fails. That has a message of its own,
    // apart from an agent that was reached and gave no answer.
    giKiccAgentPort = vantest::closedPort();
    EXPECT_EQ(KiccVanAdapter().cheque({}), 2);
    EXPECT_EQ(giSetVanSupyoMsg1, u"* 에이전트 연결실패"_s);
    EXPECT_EQ(giSetVanSupyoMsg2, u"KICC"_s);
    EXPECT_TRUE(journal_.isEmpty());
}

}  // namespace
