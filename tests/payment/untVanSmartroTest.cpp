// The SMARTRO adapter against the simulated VCAT agent: the field lists of every job, the
// KakaoPay two steps, the completion and abnormal end, the signature encryption and the faults.

#include "payment/untVanSmartro.h"

#include "payment/VanPeer.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

using vantest::VanPeer;

using namespace Qt::StringLiterals;

namespace {

// Each case puts its input in the adapter's global variables, points giSmartroAgentPort at a
// simulated agent, runs one job and then checks both ends: the request the agent received and the
// globals the adapter filled. The globals outlive a test, so whatever is changed here must be put
// back.
class Smartro : public vantest::VanTest {
protected:
    void SetUp() override
    {
        VanTest::SetUp();
        // Cases with an agent that gives no usable answer wait this long, so a short limit keeps
        // them quick.
        smartroAnswerTimeoutMs = 1500;
        // The working key and its index are kept in globals and reused by later adapters. A key
        // left by an earlier test would hide the fetch that the signature test counts.
        gsVcatWorkKey.clear();
        gsVcatKeyIndex.clear();
    }
    void TearDown() override
    {
        // Tests may shorten the limit again, as the chatty agent's case does; restoring it here
        // covers them too.
        smartroAnswerTimeoutMs = 35000;
        giSmartroAgentPort = 13855;
        VanTest::TearDown();
    }
    // The request fields of request n of the agent.
    static QJsonObject fields(VanPeer& agent, int n) { return agent.request(n).value(u"fields"_s).toObject(); }
};

TEST_F(Smartro, CardApprovalFieldsProgressAndCompletion)
{
    VanPeer agent({QStringLiteral("smartro"), QStringLiteral("approve")});
    // This must come before the job starts, since the adapter finds the agent only through this
    // global.
    giSmartroAgentPort = agent.port();
    giSetVanCardHab = Currency(12000);
    giSetVanCardBuga = Currency(1091);
    giSetVanCardHalbu = 2;
    QStringList seen;
    VanJobEvents events;
    // Both callbacks write to one list, so the order between card prompts and notices is checked,
    // not just their number.
    events.cardPrompt = [&seen](bool shown) { seen << (shown ? u"card on"_s : u"card off"_s); };
    events.signNotice = [&seen](const QString& text) { seen << u"notice "_s + text; };
    SmartroVanAdapter smartro;
    EXPECT_EQ(smartro.card(events), 1);

    const QJsonObject f = fields(agent, 0);
    EXPECT_EQ(agent.request(0).value(u"op"_s).toString(), u"SendToVCat"_s);
    // The request still says 30 although the fixture cut smartroAnswerTimeoutMs to 1500: the limit
    // given to the agent does not follow the adapter's own.
    EXPECT_EQ(agent.request(0).value(u"timeout"_s).toInt(), 30);
    // The whole object is compared, so an extra field fails as surely as a missing one. The 2 set
    // above travels as two digits, "02", in field 6, and fields 12 and 13 are sent empty for an
    // approval.
    const QJsonObject expected{{u"1"_s, u"0101"_s}, {u"2"_s, u"01"_s}, {u"3"_s, u"12000"_s},
                               {u"4"_s, u"1091"_s}, {u"5"_s, u"0"_s},  {u"6"_s, u"02"_s},
                               {u"9"_s, u"1"_s},    {u"12"_s, u""_s},  {u"13"_s, u""_s}};
    EXPECT_EQ(f, expected);
    EXPECT_EQ(seen, (QStringList{u"card on"_s, u"notice "_s, u"notice 서명안내"_s, u"card off"_s}));

    EXPECT_EQ(gsVcatJobCode, u"010101"_s);
    EXPECT_EQ(gsVcatReplyMark, u"00"_s);
    EXPECT_EQ(giSetVanCardMsg1, u"00"_s);
    EXPECT_EQ(giSetVanCardMsg2, u"정상승인"_s);
    EXPECT_EQ(giSetVanCardMsg3, u"추가메시지"_s);
    EXPECT_EQ(giSetVanCardDanID, u"T987"_s);
    EXPECT_EQ(giSetVanCardBalName, u"신한카드"_s);
    EXPECT_EQ(giSetVanCardComNo, u"0101"_s);
    EXPECT_EQ(giSetVanCardComName, u"카카오페이"_s);
    EXPECT_EQ(giSetVanCardNo, u"94101234****5678"_s);
    EXPECT_EQ(giSetVanCardGamyNo, u"M123"_s);
    EXPECT_EQ(giSetVanCardCmitNo, u"12345678"_s);
    EXPECT_EQ(giSetVanCardCmitDate, u"261212"_s);
    EXPECT_EQ(gsVcatCmitNo, u"12345678"_s);
}

TEST_F(Smartro, CardCancelAndZeroPay)
{
    VanPeer agent({QStringLiteral("smartro"), QStringLiteral("approve")});
    giSmartroAgentPort = agent.port();
    // The expected fields are only those that tell the cases apart. Field 10 carries the bar
    // without its hyphens, so "98-76" ends it as 9876. The ZeroPay cancel leaves the bar out and
    // ends with 121210777: the last six digits of the original date, then the original number 777.
    const struct {
        int execute, kind;
        QString bar;
        QJsonObject expected;
    } cases[] = {
        {1,
         0,
         u""_s,
         {{u"1"_s, u"2101"_s}, {u"2"_s, u"01"_s}, {u"3"_s, u"15000"_s}, {u"12"_s, u"777"_s}, {u"13"_s, u"26121210"_s}}},
        {0, 2, u"3-1234-5678"_s, {{u"1"_s, u"0101"_s}, {u"2"_s, u"55"_s}, {u"10"_s, u"86025ZERO312345678"_s}}},
        {0, 2, u"98-76"_s, {{u"1"_s, u"0101"_s}, {u"2"_s, u"55"_s}, {u"10"_s, u"86029ZEROB9876"_s}}},
        {1, 2, u"3-1234-5678"_s, {{u"1"_s, u"2101"_s}, {u"2"_s, u"55"_s}, {u"10"_s, u"86020ZERO121210777"_s}}},
    };
    // One agent serves all cases, so n is the running request number; it stays in step only while
    // each case sends exactly one request.
    int n = 0;
    for (const auto& c : cases) {
        giSetVanCardExecute = c.execute;
        giSetVanKaKaoZero = c.kind;
        giSetVanKakaoZeroBar = c.bar;
        // A cancel is set as a negative amount, but field 3 carries it unsigned: -15000 goes out
        // as "15000".
        giSetVanCardHab = Currency(c.execute ? -15000 : 15000);
        giSetVanCardOrgCmitNo = QStringLiteral("777");
        giSetVanCardOrgCmitDate = QStringLiteral("2026121210");
        EXPECT_EQ(SmartroVanAdapter().card({}), 1);
        const QJsonObject f = fields(agent, n++);
        // Only the listed keys are compared. A key the request lacks yields an undefined value,
        // which never equals the expected string.
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(f.value(it.key()), it.value()) << n << u" field "_s << it.key().toStdString();
    }
    // The ZeroPay answer is named as such.
    EXPECT_EQ(giSetVanCardComNo, u"7700"_s);
    EXPECT_EQ(giSetVanCardComName, u"제로[카카오페이]"_s);
    // Unlike field 10, the stored number keeps the hyphens of the bar, after a leading Z.
    EXPECT_EQ(giSetVanCardNo, u"Z3-1234-5678"_s);
}

TEST_F(Smartro, KakaoPayApprovalInTwoSteps)
{
    // The method is given to the agent, not to the adapter, which has to learn it from the first
    // answer and build the second request to suit.
    for (const QString& method : {u"C"_s, u"M"_s}) {
        VanPeer agent({QStringLiteral("smartro"), QStringLiteral("approve"), method});
        giSmartroAgentPort = agent.port();
        // The recorded pauses add up within a test, and each round must show exactly one.
        pauses_.clear();
        giSetVanKaKaoZero = 1;
        giSetVanKakaoZeroBar = QStringLiteral("281234567890123456");
        giSetVanCardHab = Currency(15000);
        giSetVanCardBuga = Currency(1364);
        EXPECT_EQ(SmartroVanAdapter().card({}), 1);
        // An assertion that stops the test, because the checks below index both requests.
        ASSERT_EQ(agent.requests().size(), 2);
        const QJsonObject first = fields(agent, 0);
        EXPECT_EQ(first.value(u"1"_s).toString(), u"4101"_s);
        EXPECT_EQ(first.value(u"2"_s).toString(), u"02"_s);
        // After 84 come three digits giving the length of the rest: KAKAOREQ001 is 11 characters
        // and the amount is padded to 12, hence 023.
        EXPECT_EQ(first.value(u"10"_s).toString(), u"84023KAKAOREQ001000000015000"_s);
        EXPECT_EQ(first.value(u"70"_s).toString(), u"B281234567890123456"_s);
        EXPECT_FALSE(first.contains(u"9"_s));  // no signature in the first step
        // The pause belongs to an accepted first step; the refused one below expects none.
        EXPECT_EQ(pauses_, QList<int>{2000});

        const QJsonObject second = fields(agent, 1);
        EXPECT_EQ(second.value(u"1"_s).toString(), u"4101"_s);
        EXPECT_EQ(second.value(u"9"_s).toString(), u"1"_s);
        const QString approval = QStringLiteral("12345678    ");  // blank-padded to 12
        // The length digits follow the method's layout. For C it is 11 + 12 zeros + 37 + 16 + 12 =
        // 88, for M it is 11 + 12 + 12 + 12 = 47, so changing the width of one part means changing
        // the prefix as well.
        EXPECT_EQ(second.value(u"10"_s).toString(),
                  method == QLatin1String("C")
                      ? u"84088KAKAOREQ002000000000000"_s + QString(37, u'D') + QString(16, u'E') + approval
                      : u"84047KAKAOREQ003000000000000"_s + approval + u"000000000000"_s);
        EXPECT_EQ(giSetVanKakaoZeroSelt, method);
        EXPECT_EQ(giSetVanKakaoZeroDc, Currency(500));
        EXPECT_EQ(giSetVanCardComNo, u"3900"_s);
        EXPECT_EQ(giSetVanCardComName, QStringLiteral("카카오[카카오페이](%1:500)").arg(method));
        // K, the method and only the first 12 of the bar's 18 digits.
        EXPECT_EQ(giSetVanCardNo, u"K"_s + method + u"281234567890"_s);
    }
}

TEST_F(Smartro, KakaoPayFirstStepRefusedEndsTheApproval)
{
    VanPeer agent({QStringLiteral("smartro"), QStringLiteral("refuse")});
    giSmartroAgentPort = agent.port();
    giSetVanKaKaoZero = 1;
    giSetVanCardHab = Currency(15000);
    EXPECT_EQ(SmartroVanAdapter().card({}), 2);
    // A refusal in the first step must keep the second from being sent.
    EXPECT_EQ(agent.requests().size(), 1);
    EXPECT_TRUE(pauses_.isEmpty());
    EXPECT_EQ(giSetVanCardMsg1, u"05"_s);
    EXPECT_EQ(giSetVanCardMsg2, u"거절"_s);
}

TEST_F(Smartro, KakaoPayCancel)
{
    VanPeer agent({QStringLiteral("smartro"), QStringLiteral("approve")});
    giSmartroAgentPort = agent.port();
    giSetVanKaKaoZero = 1;
    giSetVanCardExecute = 1;
    // A cancel has no first step to learn the method from, so it must be set beforehand; it
    // becomes the last character of field 10, making its length 11 + 1 = 012.
    giSetVanKakaoZeroSelt = QStringLiteral("C");
    giSetVanKakaoZeroBar = QStringLiteral("281234567890123456");
    giSetVanCardHab = Currency(-15000);
    giSetVanCardOrgCmitNo = QStringLiteral("555");
    giSetVanCardOrgCmitDate = QStringLiteral("2026121210");
    EXPECT_EQ(SmartroVanAdapter().card({}), 1);
    const QJsonObject f = fields(agent, 0);
    EXPECT_EQ(f.value(u"1"_s).toString(), u"4201"_s);
    EXPECT_EQ(f.value(u"3"_s).toString(), u"15000"_s);
    EXPECT_EQ(f.value(u"10"_s).toString(), u"84012KAKAOREQ004C"_s);
    // The original date loses its century: 2026121210 becomes 26121210.
    EXPECT_EQ(f.value(u"13"_s).toString(), u"26121210"_s);
    // Where an approval shows the 500, the cancel shows a question mark.
    EXPECT_EQ(giSetVanCardComName, u"카카오[카카오페이](C:?)"_s);
}

TEST_F(Smartro, CashReceiptAndCheque)
{
    VanPeer agent({QStringLiteral("smartro"), QStringLiteral("approve")});
    giSmartroAgentPort = agent.port();
    // One adapter runs all three jobs in turn, so their requests are numbers 0, 1 and 2 of the
    // agent.
    SmartroVanAdapter smartro;

    // No number is set for this receipt, so the request has no field 68 and field 9 is "1". The
    // next one sets a number, which goes in field 68 with field 9 as "3".
    giSetVanMoneyHab = Currency(5000);
    giSetVanMoneyBuga = Currency(455);
    EXPECT_EQ(smartro.cashReceipt({}), 1);
    EXPECT_EQ(fields(agent, 0), (QJsonObject{{u"1"_s, u"0101"_s},
                                             {u"2"_s, u"02"_s},
                                             {u"9"_s, u"1"_s},
                                             {u"3"_s, u"5000"_s},
                                             {u"4"_s, u"455"_s},
                                             {u"6"_s, u"03"_s}}));
    EXPECT_EQ(giSetVanMoneyNo, u"94101234****5678"_s);  // field 3: the number the terminal read
    EXPECT_EQ(giSetVanMoneyCmitNo, u"12345678"_s);

    giSetVanMoneyExecute = 1;
    giSetVanMoneySaupChk = 1;
    giSetVanMoneyCancelChk = 1;  // 오류발급
    giSetVanMoneyNo = QStringLiteral("1234567890");
    giSetVanMoneyHab = Currency(-5000);
    giSetVanMoneyBuga = Currency(-455);
    giSetVanMoneyOrgCmitNo = QStringLiteral("999");
    giSetVanMoneyOrgCmitDate = QStringLiteral("2026120110");
    EXPECT_EQ(smartro.cashReceipt({}), 1);
    // The job code is not simply fields 1 and 2 joined: the request says 2111 and 02, while the
    // code reads 210102.
    EXPECT_EQ(gsVcatJobCode, u"210102"_s);
    EXPECT_EQ(fields(agent, 1), (QJsonObject{{u"1"_s, u"2111"_s},
                                             {u"2"_s, u"02"_s},
                                             {u"9"_s, u"3"_s},
                                             {u"68"_s, u"1234567890"_s},
                                             {u"3"_s, u"5000"_s},
                                             {u"4"_s, u"455"_s},
                                             {u"14"_s, u"2"_s},
                                             {u"12"_s, u"999"_s},
                                             {u"13"_s, u"26120110"_s},
                                             {u"6"_s, u"13"_s}}));

    giSetVanSupyoNo = QStringLiteral("12345678");
    giSetVanSupyoKyeja = QStringLiteral("12");
    giSetVanSupyoDate = QStringLiteral("20261201");
    giSetVanSupyoKwn = 4;
    EXPECT_EQ(smartro.cheque({}), 1);
    // Field 57 joins the number and the 12 and pads them with blanks to 14 characters. The choice
    // 4 set above becomes "16" in field 59 and an amount of 1000000 in field 60.
    EXPECT_EQ(fields(agent, 2), (QJsonObject{{u"1"_s, u"0401"_s},
                                             {u"56"_s, u"00"_s},
                                             {u"57"_s, u"1234567812    "_s},
                                             {u"58"_s, u"20261201"_s},
                                             {u"59"_s, u"16"_s},
                                             {u"60"_s, u"1000000"_s}}));
}

TEST_F(Smartro, AbnormalEndsAndFaults)
{
    // An end code or a refusal is a known result: it is shown as it came and not journalled. An
    // answer without a code (mark E) or no usable answer at all (mark -9) leaves the outcome
    // unknown, and only those cases are journalled. The -7 row shows a code without a text, which
    // leaves the second message empty.
    const struct {
        QStringList peer;
        QString msg1, msg2, mark;
        bool journalled;
    } cases[] = {
        {{u"exit"_s, u"-30"_s}, u"-30"_s, u"서버 연결 실패"_s, u"-30"_s, false},
        {{u"exit"_s, u"-7"_s}, u"-7"_s, u""_s, u"-7"_s, false},
        {{u"refuse"_s}, u"05"_s, u"거절"_s, u"05"_s, false},
        {{u"nocode"_s}, VanOutcomeUnknownText(), VanCheckTerminalText(), u"E"_s, true},
        {{u"silent"_s}, VanOutcomeUnknownText(), VanCheckTerminalText(), u"-9"_s, true},
        {{u"garbage"_s}, VanOutcomeUnknownText(), VanCheckTerminalText(), u"-9"_s, true},
        {{u"drop"_s}, VanOutcomeUnknownText(), VanCheckTerminalText(), u"-9"_s, true},
        {{u"half"_s}, VanOutcomeUnknownText(), VanCheckTerminalText(), u"-9"_s, true},
    };
    for (const auto& c : cases) {
        VanPeer agent(QStringList{QStringLiteral("smartro")} + c.peer);
        giSmartroAgentPort = agent.port();
        journal_.clear();
        giSetVanMoneyHab = Currency(5000);
        EXPECT_EQ(SmartroVanAdapter().cashReceipt({}), 2) << c.peer.join(u' ');
        EXPECT_EQ(giSetVanMoneyMsg1, c.msg1) << c.peer.join(u' ');
        EXPECT_EQ(giSetVanMoneyMsg2, c.msg2) << c.peer.join(u' ');
        EXPECT_EQ(gsVcatReplyMark, c.mark) << c.peer.join(u' ');
        EXPECT_EQ(journal_.size(), c.journalled ? 1 : 0) << c.peer.join(u' ');
    }
    journal_.clear();
    // Without a connection no request can have gone out, so the outcome is certain: a text of its
    // own and no journal entry.
    giSmartroAgentPort = vantest::closedPort();
    EXPECT_EQ(SmartroVanAdapter().cheque({}), 2);
    EXPECT_EQ(giSetVanSupyoMsg1, u"* 에이전트 연결실패"_s);
    EXPECT_TRUE(journal_.isEmpty());
}

// An agent that keeps reporting progress without ever completing holds the card window only as
// long as the agent's own time limit says (here shortened): then the outcome is unknown.
TEST_F(Smartro, AChattyAgentIsBoundedByTheWholeJobsLimit)
{
    VanPeer agent({QStringLiteral("smartro"), QStringLiteral("chatty"), QStringLiteral("100")});
    giSmartroAgentPort = agent.port();
    smartroAnswerTimeoutMs = 1000;  // each line comes within it; the job as a whole does not
    int prompts = 0;
    VanJobEvents events;
    events.cardPrompt = [&prompts](bool shown) { prompts += shown ? 1 : 0; };
    giSetVanCardHab = Currency(12000);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(SmartroVanAdapter().card(events), 2);
    // The limit is 1000 ms and the rest is slack for a slow machine. If each progress line started
    // the wait anew, the job would run past this bound.
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_GT(prompts, 3);  // the progress was delivered meanwhile
    EXPECT_EQ(giSetVanCardMsg1, VanOutcomeUnknownText());
    EXPECT_EQ(giSetVanCardMsg2, VanCheckTerminalText());
    EXPECT_EQ(gsVcatReplyMark, u"-9"_s);
    ASSERT_EQ(journal_.size(), 1);
    EXPECT_TRUE(giSetVanCardCmitNo.isEmpty());
}

TEST(VcatErrorTexts, TableAndOthers)
{
    // Blanks around the code are ignored.
    EXPECT_EQ(VcatErrorText(QStringLiteral(" -9 ")), u"TimerOut"_s);
    EXPECT_EQ(VcatErrorText(QStringLiteral("-95")), u"단말기 COM, TCP 선택오류"_s);
    // A code outside the table gives an empty text, not an error.
    EXPECT_EQ(VcatErrorText(QStringLiteral("-1")), u""_s);
}

TEST_F(Smartro, SignaturesAreEncryptedWithTheWorkingKey)
{
    giDspSignPlz = 1;
    giSetVanCardHab = Currency(60000);
    {
        // The terminal's pad, switched on: the terminal signs.
        VanPeer agent({QStringLiteral("smartro"), QStringLiteral("approve")});
        giSmartroAgentPort = agent.port();
        giSetVanDan = 1;
        EXPECT_EQ(SmartroVanAdapter().card({}), 1);
        EXPECT_EQ(fields(agent, 0).value(u"9"_s).toString(), u"2"_s);
    }
    // Pad off with the stand-by picture: the working key is fetched once, the request built so
    // far is kept and the encrypted picture goes in fields 68 and 69.
    SelectSignOnOff = 1;
    giSetSign0 = 1;
    {
        QFile sign0(VanSignFilePath(QStringLiteral("sign0.bmp")));
        ASSERT_TRUE(sign0.open(QIODevice::WriteOnly));
        // The checks below look at the key and the index in the agent's answers, not at these
        // bytes.
        sign0.write("BM-a-picture");
    }
    {
        VanPeer agent({QStringLiteral("smartro"), QStringLiteral("approve")});
        giSmartroAgentPort = agent.port();
        EXPECT_EQ(SmartroVanAdapter().card({}), 1);
        // A second, new adapter: it finds the key in the globals, so the list below has one key
        // fetch but two encryptions.
        EXPECT_EQ(SmartroVanAdapter().card({}), 1);
        const QStringList ops = [&agent] {
            QStringList out;
            for (int i = 0; i < agent.requests().size(); ++i)
                out << agent.request(i).value(u"op"_s).toString();
            return out;
        }();
        EXPECT_EQ(ops, (QStringList{u"PosToVCATSndRcv"_s, u"BmpToEncSign"_s, u"SendToVCat"_s, u"BmpToEncSign"_s,
                                    u"SendToVCat"_s}));
        // The key request carries field 1 alone, so none of the card's fields leak into it.
        EXPECT_EQ(fields(agent, 0), (QJsonObject{{u"1"_s, u"5201"_s}}));
        EXPECT_EQ(gsVcatWorkKey, u"ABCDEF0123456789"_s);
        EXPECT_EQ(gsVcatKeyIndex, u"07"_s);
        // Request 2 is the first card request, after the key fetch and the encryption. Its amount
        // shows that the fields built before those two survived them.
        const QJsonObject f = fields(agent, 2);
        EXPECT_EQ(f.value(u"1"_s).toString(), u"0101"_s);
        EXPECT_EQ(f.value(u"3"_s).toString(), u"60000"_s);
        EXPECT_EQ(f.value(u"9"_s).toString(), u"4"_s);
        EXPECT_EQ(f.value(u"68"_s).toString(), u"ENC-ABCDEF0123456789"_s);
        EXPECT_EQ(f.value(u"69"_s).toString(), u"HASH-07"_s);
    }
    // No key, or no encryption: shown, and nothing is sent.
    const struct {
        QString mode;
        QString error;
    } failures[] = {{u"nokey"_s, u"* 워킹키&인덱스받기 오류 발생 !"_s}, {u"noenc"_s, u"* 서명 암호화 오류 발생 !"_s}};
    for (const auto& c : failures) {
        VanPeer agent({QStringLiteral("smartro"), c.mode});
        giSmartroAgentPort = agent.port();
        // The key fetched above would otherwise be reused, and the "nokey" agent would never be
        // asked for one.
        gsVcatWorkKey.clear();
        errors_.clear();
        // 0 stands apart from the 2 of a refused or unknown job: here the card request never went
        // out.
        EXPECT_EQ(SmartroVanAdapter().card({}), 0) << c.mode;
        EXPECT_EQ(errors_, QStringList{c.error});
        // Other requests may have reached the agent before the failure, so each one is checked for
        // not being the card job.
        for (int i = 0; i < agent.requests().size(); ++i)
            EXPECT_NE(agent.request(i).value(u"op"_s).toString(), u"SendToVCat"_s) << c.mode;
    }
}

}  // namespace
