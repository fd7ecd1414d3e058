// The FDK agent: the job frame and its failure texts on a scripted library, the payment jobs'
// inputs and answers, and the TCP library against the simulated agent.

#include "payment/untFdk.h"

#include "foundation/untLogOn.h"
#include "foundation/untSetup.h"
#include "payment/untCoinOut.h"
#include "payment/untVanCommons.h"
#include "platform/SystemTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A library that records every call and answers from a script.
class ScriptedFdk : public IFdkLibrary {
public:
    // Holds the calls in arrival order, with keys and values in the text. Tests compare the order
    // as well as the content, and also check that a call is absent, so a job that has to start
    // from an empty log clears this first.
    QStringList calls;
    QHash<QString, int> rc;  // by call name ("Execute") or "Input <key>"; 0 when absent
    // Answers by output key. A key missing here reads as an empty string with a normal return
    // code, so an unanswered output is not a failed call.
    QHash<QString, QString> out;
    QString tranId = QStringLiteral("T1");

    int create(const QString& ip, const QString& port) override
    {
        return note(u"Create "_s + ip + u' ' + port, u"Create"_s);
    }
    int destroy() override { return note(u"Destroy"_s, u"Destroy"_s); }
    int status() override { return note(u"Status"_s, u"Status"_s); }
    // The id is handed out even when the scripted code is a failure. That is why the failure text
    // for this step can still show [T1].
    int mkTranId(QString& id) override
    {
        id = tranId;
        return note(u"MkTranId"_s, u"MkTranId"_s);
    }
    int init(const QString& id, const QString& command, const QString& cert) override
    {
        return note(u"Init "_s + id + u' ' + command + u' ' + cert, u"Init"_s);
    }
    // Looks for a code set for this one key first, then for a plain "Input" code, then falls back
    // to 0. A script can therefore fail the second of two inputs and let the first one through.
    int input(const QString& key, const QString& value) override
    {
        calls << u"Input "_s + key + u'=' + value;
        return rc.value(u"Input "_s + key, rc.value(u"Input"_s));
    }
    int execute() override { return note(u"Execute"_s, u"Execute"_s); }
    // One scripted code covers all output keys, and the value is filled in whatever the code is. A
    // test can so combine a readable "0000" with a lost line.
    int output(const QString& key, QString& value) override
    {
        value = out.value(key);
        calls << u"Output "_s + key;
        return rc.value(u"Output"_s);
    }
    int term() override { return note(u"Term"_s, u"Term"_s); }

    // Keeps the calls whose text contains "Input ", in their order. Status, Init, Output and Term
    // drop out, so a test can compare the exact list of fields sent.
    QStringList inputs() const { return calls.filter(QStringLiteral("Input ")); }

private:
    // Logs the full text but looks the code up by the bare name, so a script for "Init" applies
    // whatever id and command were passed.
    int note(const QString& call, const QString& name)
    {
        calls << call;
        return rc.value(name);
    }
};

// Runs the jobs against ScriptedFdk with no socket involved. The request and reply blocks are
// program-wide variables, so SetUp puts those the tests depend on into a known state.
class Fdk : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto library = std::make_unique<ScriptedFdk>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        // Ownership goes to SetFdkLibrary, so lib must not be used once another library has been
        // set.
        lib = library.get();
        SetFdkLibrary(std::move(library));
        // The defaults describe an approval. Some values carry blanks on purpose, such as
        // "30012345 " and " 감사 ", so that the tests see the trimming, and the approval date has 14
        // digits so that they see where it is cut.
        lib->out = {{u"응답코드"_s, u"0000"_s},
                    {u"응답메시지1"_s, u"정상승인"_s},
                    {u"응답메시지2"_s, u" 감사 "_s},
                    {u"승인번호"_s, u"30012345 "_s},
                    {u"승인일자"_s, u"20261212153000"_s},
                    {u"가맹점번호"_s, u"701234567"_s},
                    {u"발급사명"_s, u"신한카드"_s},
                    {u"매입사코드"_s, u"0101"_s},
                    {u"매입사명"_s, u"신한"_s},
                    {u"마스킹카드번호"_s, u"942012******3456"_s},
                    {u"거래고유번호"_s, u"TX9876543210987"_s},
                    {u"카카오구분"_s, u"D"_s},
                    {u"할인금액"_s, u"500"_s},
                    {u"MSG_RET_STR"_s, u" 카드 거절 "_s}};
        gsSaupNo = u"1234567890"_s;
        gsSetDanId = u"DAN0000001"_s;
        ClearVanCardBlock();
        giSetVanCardExecute = 0;
        giSetVanKaKaoZero = 0;
        giSetVanKakaoZeroBar.clear();
        giSetVanMoneyExecute = 0;
        giSetVanMoneyNo.clear();
        giSetVanMoneySaupChk = 0;
        FdkReply.clear();
        // Records the requested pause and returns at once, so the tests can check its length
        // without waiting for it.
        gfnFdkPause = [this](int ms) { pauses << ms; };
        gfnJournalVanOutcomeUnknown = [this](const QString& detail) { journal << detail; };
    }
    void TearDown() override
    {
        // Both hooks below capture this fixture, so they have to be cleared before it is
        // destroyed.
        SetFdkLibrary(nullptr);
        gfnFdkPause = nullptr;
        gfnJournalVanOutcomeUnknown = nullptr;
        gsSaupNo.clear();
        gsSetDanId.clear();
    }
    ScriptedFdk* lib = nullptr;
    QList<int> pauses;
    QStringList journal;
};

// Fails one step at a time, under both commands. The steps count as 1 Status, 2 MkTranId, 3 Init,
// 4 Input and 5 Execute. The text for MAIN leaves the return code out, while the one for PAY
// carries it: Status returning 3 gives "실패" and "실패(3)". For Execute, MAIN also trims the
// library's message and PAY keeps its blanks.
TEST_F(Fdk, FirstFailingStepEndsTheFrameAndTermRunsOnce)
{
    const QList<QPair<QString, QString>> inputs = {{u"화면구분"_s, u"ENV"_s}, {u"사업자번호"_s, u"123"_s}};
    const struct {
        const char16_t* failing;  // script key
        int rc;
        int step;
        // A %1 stands for the command, so the Init row expects "Init T1 MAIN FDK" in one pass and
        // "Init T1 PAY FDK" in the other.
        const char16_t* lastCall;  // the call before Term
        const char16_t* mainText;
        const char16_t* payText;
    } cases[] = {
        {u"Status", 3, 1, u"Status", u"Call Dll :: FDK_WIN4POS_Status()\r\n결과 : 실패",
         u"Call Dll :: FDK_WIN4POS_Status()\r\n결과 : 실패(3)"},
        {u"MkTranId", -1, 2, u"MkTranId", u"Call Dll :: FDK_WIN4POS_MkTranId()\r\n결과 : [T1]",
         u"Call Dll :: FDK_WIN4POS_MkTranId()\r\n결과 : [T1](-1)"},
        {u"Init", 7, 3, u"Init T1 %1 FDK",
         u"Call Dll :: FDK_WIN4POS_Init()\r\nTranID  : [T1]\r\nMsgCmd  : [MAIN]\r\nMsgCert : [FDK]\r\n결과    : 실패",
         u"Call Dll :: FDK_WIN4POS_Init()\r\nTranID  : [T1]\r\nMsgCmd  : [PAY]\r\nMsgCert : [FDK]\r\n결과    : "
         u"실패(7)"},
        {u"Input 사업자번호", 9, 4, u"Input 사업자번호=123",
         u"Call Dll :: FDK_WIN4POS_Input()\r\nKey   : [사업자번호]\r\nValue : [123]\r\n결과  : 실패",
         u"Call Dll :: FDK_WIN4POS_Input()\r\nKey   : [사업자번호]\r\nValue : [123]\r\n결과  : 실패(9)"},
        {u"Execute", -5, 5, u"Output MSG_RET_STR", u"Call Dll :: FDK_WIN4POS_Execute()\r\n결과  : 카드 거절",
         u"Call Dll :: FDK_WIN4POS_Execute()\r\n결과[-5] :  카드 거절 "},
    };
    for (const auto& k : cases) {
        for (const QString& command : {u"MAIN"_s, u"PAY"_s}) {
            lib->calls.clear();
            // Replaces the whole script, so the failure of the previous row does not carry over
            // into this one.
            lib->rc = {{QString::fromUtf16(k.failing), k.rc}};
            const FdkJobResult job = RunFdkJob(*lib, command, inputs, {u"CATID"_s});
            const QString label = QString::fromUtf16(k.failing) + u' ' + command;
            EXPECT_FALSE(job.ok) << qPrintable(label);
            EXPECT_EQ(job.failedStep, k.step) << qPrintable(label);
            EXPECT_EQ(job.failureText, QString::fromUtf16(command == u"MAIN"_s ? k.mainText : k.payText))
                << qPrintable(label);
            // Guards the index below, which reads the call just before Term.
            ASSERT_GE(lib->calls.size(), 2);
            EXPECT_EQ(lib->calls.last(), u"Term"_s) << qPrintable(label);
            EXPECT_EQ(lib->calls.count(u"Term"_s), 1) << qPrintable(label);
            EXPECT_EQ(lib->calls.at(lib->calls.size() - 2), QString::fromUtf16(k.lastCall).arg(command))
                << qPrintable(label);
            // The outputs the caller asked for are not read after a failure. MSG_RET_STR is the
            // exception in the Execute row, because its value goes into the failure text.
            EXPECT_FALSE(lib->calls.contains(u"Output CATID"_s)) << qPrintable(label);
        }
    }
}

TEST_F(Fdk, MinusTwoHundredThreeSucceedsOnlyForMaintenance)
{
    // The same Execute code is tried on three jobs: device setup accepts it, while a PAY job fails
    // at step 5 and the cheque check returns 0.
    lib->rc = {{u"Execute"_s, -203}};
    EXPECT_EQ(FdkDeviceSetup(), u"장치 설정 성공"_s);
    EXPECT_EQ(lib->inputs(), QStringList{u"Input 화면구분=ENV"_s});
    const FdkJobResult pay = RunFdkJob(*lib, u"PAY"_s, {}, {});
    EXPECT_FALSE(pay.ok);
    EXPECT_EQ(pay.failedStep, 5);
    // The cheque check reports this failure with its own code "?" and a fixed message, not with
    // the 9999 that a card payment gets.
    EXPECT_EQ(FdkChequeCheck(), 0);
    EXPECT_EQ(gsFdkRetCode, u"?"_s);
    EXPECT_EQ(gsFdkRetMsg1, u"알수없는오류"_s);
}

TEST_F(Fdk, CertificationReportListsTheAgentsAnswers)
{
    // Gives three of the answers and leaves the others out, so the report shows both a trimmed
    // value and labels with nothing after them.
    lib->out = {{u"CATID"_s, u" 1047000001 "_s}, {u"응답코드"_s, u"9001"_s}, {u"TMSUpDomain"_s, u"tms.example"_s}};
    lib->rc = {{u"Execute"_s, -203}};
    const QString report = FdkPosCertify();
    EXPECT_EQ(lib->inputs(), (QStringList{u"Input 화면구분=PDN"_s, u"Input 사업자번호=1234567890"_s,
                                          u"Input 제품일련번호=DAN0000001"_s}));
    const QStringList lines = report.split(kCrLf);
    // The count is 1 + 1 + 15 + 1 = 18: every answer line ends in CR LF, so the split yields one
    // more, empty, element at the end.
    ASSERT_EQ(lines.size(), 18);  // title, blank, 15 lines, and the end of the last one
    EXPECT_EQ(lines[0], u"포스인증 완료"_s);
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], u"단말기 번호 :1047000001"_s);
    EXPECT_EQ(lines[4], u"응답코드 :9001"_s);  // shown only: the run decides
    EXPECT_EQ(lines[12], u"TMSAddress :"_s);
    EXPECT_EQ(lines[16], u"TMSUpDomain :tms.example"_s);
    EXPECT_EQ(lines[17], QString());

    // A failed run returns the frame's failure text in place of the report, in the maintenance
    // form without the number.
    lib->rc = {{u"Status"_s, 1}};
    EXPECT_EQ(FdkPosCertify(), u"Call Dll :: FDK_WIN4POS_Status()\r\n결과 : 실패"_s);
}

TEST_F(Fdk, StartAndStopCountZeroAndOneAsSuccess)
{
    const struct {
        int rc;
        bool ok;
    } cases[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
    for (const auto& k : cases) {
        // 7 is neither of the two values the calls store, so a 7 found afterwards proves that a
        // failed start or stop left the flag alone.
        giFdkStarted = 7;
        lib->rc = {{u"Create"_s, k.rc}, {u"Destroy"_s, k.rc}};
        EXPECT_EQ(FdkStart(), k.ok ? u"Win4POS 구동 성공"_s : u"Win4POS 구동 실패"_s) << k.rc;
        EXPECT_EQ(giFdkStarted, k.ok ? 1 : 7) << k.rc;
        EXPECT_EQ(FdkStop(), k.ok ? u"Win4POS 종료 성공"_s : u"Win4POS 종료 실패"_s) << k.rc;
        EXPECT_EQ(giFdkStarted, k.ok ? 0 : 7) << k.rc;
    }
    // The address and port come from the defaults, as this fixture sets neither.
    EXPECT_EQ(lib->calls.first(), u"Create 127.0.0.1 2003"_s);
    giFdkStarted = 0;
}

TEST_F(Fdk, CardApprovalSendsTheBlockAndFillsItFromTheReply)
{
    // Amounts go out as plain whole numbers, 15000 and 1364, and the instalment count is padded to
    // two digits, so 3 becomes "03".
    giSetVanCardHab = Currency(15000);
    giSetVanCardBuga = Currency(1364);
    giSetVanCardHalbu = 3;
    EXPECT_EQ(FdkCardPay(), 1);
    EXPECT_EQ(lib->inputs(), (QStringList{u"Input 거래구분=CRD"_s, u"Input 사업자번호=1234567890"_s,
                                          u"Input 제품일련번호=DAN0000001"_s, u"Input 요청금액=15000"_s,
                                          u"Input 봉사료=0"_s, u"Input 세금=1364"_s, u"Input 할부=03"_s}));
    EXPECT_TRUE(lib->calls.contains(u"Init T1 PAY FDK"_s));
    // 할부 is sent as an input and also read back as an output, so the name turns up on both sides
    // of the job.
    EXPECT_TRUE(lib->calls.contains(u"Output 할부"_s));
    EXPECT_EQ(giSetVanCardDanID, u"DAN0000001"_s);
    EXPECT_EQ(giSetVanCardBalName, u"신한카드"_s);
    EXPECT_EQ(giSetVanCardComNo, u"0101"_s);
    EXPECT_EQ(giSetVanCardComName, u"신한"_s);
    EXPECT_EQ(giSetVanCardNo, u"942012******3456"_s);
    EXPECT_EQ(giSetVanCardGamyNo, u"701234567"_s);
    EXPECT_EQ(giSetVanCardCmitNo, u"30012345"_s);
    // The card block keeps the first 8 of the 14 digits: 20261212153000 becomes 20261212.
    EXPECT_EQ(giSetVanCardCmitDate, u"20261212"_s);
    EXPECT_EQ(gsFdkRetCode, u"0000"_s);
    EXPECT_EQ(gsFdkRetMsg2, u"감사"_s);
    EXPECT_EQ(giSetVanCardHab, Currency(15000));  // request fields stay
}

// Cancels the same sale three ways, with giSetVanKaKaoZero choosing CRD, KAO or ZRO. The block
// holds negative amounts, and -10000 and -909 are sent as 10000 and 909. The original date goes
// out six characters wide: 20261201 becomes 261201, and the short 1201 is filled with blanks on
// the left. The original transaction number is sent under 거래고유번호 for KAO and under 바코드번호 for ZRO,
// and not at all for CRD.
TEST_F(Fdk, CancelsTurnTheSignAndSendTheOriginal)
{
    const struct {
        int kind;
        const char16_t* date;
        QStringList expected;
    } cases[] = {
        {0,
         u"20261201",
         {u"Input 거래구분=CRD"_s, u"Input 취소구분=Y"_s, u"Input 사업자번호=1234567890"_s,
          u"Input 제품일련번호=DAN0000001"_s, u"Input 요청금액=10000"_s, u"Input 봉사료=0"_s, u"Input 세금=909"_s,
          u"Input 할부=00"_s, u"Input 원거래일자=261201"_s, u"Input 원승인번호=A77"_s}},
        {1,
         u"1201",
         {u"Input 거래구분=KAO"_s, u"Input 업무구분=Y"_s, u"Input 사업자번호=1234567890"_s,
          u"Input 제품일련번호=DAN0000001"_s, u"Input 요청금액=10000"_s, u"Input 봉사료=0"_s, u"Input 세금=909"_s,
          u"Input 할부=00"_s, u"Input 원거래일자=  1201"_s, u"Input 원승인번호=A77"_s,
          u"Input 거래고유번호=TX1111222233334444"_s}},
        {2,
         u"20261201",
         {u"Input 거래구분=ZRO"_s, u"Input 업무구분=Y"_s, u"Input 사업자번호=1234567890"_s,
          u"Input 제품일련번호=DAN0000001"_s, u"Input 요청금액=10000"_s, u"Input 봉사료=0"_s, u"Input 세금=909"_s,
          u"Input 할부=00"_s, u"Input 원거래일자=261201"_s, u"Input 원승인번호=A77"_s,
          u"Input 바코드번호=TX1111222233334444"_s}},
    };
    for (const auto& k : cases) {
        // The log is compared as a whole below, so the calls of the previous kind have to go
        // first.
        lib->calls.clear();
        giSetVanCardExecute = 1;
        giSetVanKaKaoZero = k.kind;
        giSetVanCardHab = Currency(-10000);
        giSetVanCardBuga = Currency(-909);
        giSetVanCardOrgCmitDate = QString::fromUtf16(k.date);
        giSetVanCardOrgCmitNo = u"A77"_s;
        giSetVanKakaoZeroBar = u"TX1111222233334444"_s;
        EXPECT_EQ(FdkCardPay(), 1) << k.kind;
        EXPECT_EQ(lib->inputs(), k.expected) << k.kind;
        EXPECT_FALSE(lib->calls.contains(u"Input 업무구분=I"_s)) << k.kind;  // no inquiry for a cancel
    }
    // The last case was ZRO, so the number is a "Z" and the first 12 characters of the number that
    // was sent, TX1111222233334444. The scripted reply holds a different number, which shows that
    // it was not used here.
    EXPECT_EQ(giSetVanCardNo, u"ZTX1111222233"_s);
    // The pause belongs between an inquiry and its approval. A cancel has no inquiry, so there is
    // none.
    EXPECT_TRUE(pauses.isEmpty());
}

// An approval of this kind is two complete frames: an inquiry with the scanned barcode, then a
// payment that carries the transaction number the inquiry returned.
TEST_F(Fdk, KakaoPayApprovalRunsTheInquiryFirstAndRecordsItsNumber)
{
    giSetVanKaKaoZero = 1;
    giSetVanCardHab = Currency(20000);
    giSetVanKakaoZeroBar = u"281234567890123456"_s;
    lib->out[u"카카오구분"_s] = u"C"_s;  // the inquiry keeps the discount for C, the approval drops it
    EXPECT_EQ(FdkCardPay(), 1);
    const QStringList inputs = lib->inputs();
    // 6 inputs belong to the inquiry and 8 to the approval. The approval ends with the transaction
    // number from the first reply.
    ASSERT_EQ(inputs.size(), 6 + 8);
    EXPECT_EQ(inputs.mid(0, 6), (QStringList{u"Input 거래구분=KAO"_s, u"Input 업무구분=I"_s,
                                             u"Input 사업자번호=1234567890"_s, u"Input 제품일련번호=DAN0000001"_s,
                                             u"Input 요청금액=20000"_s, u"Input 바코드번호=281234567890123456"_s}));
    EXPECT_EQ(inputs.last(), u"Input 거래고유번호=TX9876543210987"_s);
    EXPECT_EQ(lib->calls.count(u"Term"_s), 2);
    // One pause of 2000 ms for the two frames, taken through the hook.
    EXPECT_EQ(pauses, QList<int>{2000});
    // The transaction number replaces the scanned barcode in the block. A later cancel sends this
    // field, so it needs the number and not the barcode.
    EXPECT_EQ(giSetVanKakaoZeroBar, u"TX9876543210987"_s);
    // "K" and the first 12 characters of TX9876543210987.
    EXPECT_EQ(giSetVanCardNo, u"KTX9876543210"_s);
    EXPECT_EQ(giSetVanKakaoZeroSelt, u"C"_s);
    // The script answers a discount of 500, yet the block ends with zero because the kind is C.
    // The 0 in the name below comes out of the same rule.
    EXPECT_EQ(giSetVanKakaoZeroDc, Currency());
    EXPECT_EQ(giSetVanCardComName, u"신한(C:0)"_s);
    // The script has no answer for 할부, so this "00" cannot have come from the library.
    EXPECT_EQ(FdkReply.value(u"할부"_s), u"00"_s);

    // A refused inquiry ends the approval before any payment call, with the inquiry's reply.
    lib->calls.clear();
    pauses.clear();
    lib->out[u"응답코드"_s] = u"7001"_s;
    EXPECT_EQ(FdkCardPay(), 0);
    // A single Term means that one frame was run, the inquiry, and that the payment frame was not
    // opened.
    EXPECT_EQ(lib->calls.count(u"Term"_s), 1);
    EXPECT_EQ(gsFdkRetCode, u"7001"_s);
    EXPECT_TRUE(pauses.isEmpty());
}

// Runs each code through the card job, the cash receipt job and FdkCodeApproves, which have to
// agree. "0000", "00" and the empty code approve. "-0" and "0 0" refuse although they hold no
// digit other than zero, so the check is stricter than a comparison with the number 0.
TEST_F(Fdk, ReplyCodesThatApprove)
{
    // An empty code approves, as a charged card must never go unrecorded.
    const struct {
        const char16_t* code;
        int result;
    } cases[] = {{u"0000", 1}, {u"00", 1}, {u"", 1},     {u"9998", 0}, {u"9999", 0}, {u"8001", 0},
                 {u"0001", 0}, {u"XX", 0}, {u"A000", 0}, {u"000A", 0}, {u"-0", 0},   {u"0 0", 0}};
    for (const auto& k : cases) {
        lib->out[u"응답코드"_s] = QString::fromUtf16(k.code);
        giSetVanCardHab = Currency(1000);
        EXPECT_EQ(FdkCardPay(), k.result) << qPrintable(QString::fromUtf16(k.code));
        EXPECT_EQ(FdkCodeApproves(QString::fromUtf16(k.code)), k.result == 1) << qPrintable(QString::fromUtf16(k.code));
        // A code with letters refuses even where the number conversion reads it as 0.
        giSetVanMoneyHab = Currency(1000);
        EXPECT_EQ(FdkCashReceipt(), k.result) << qPrintable(QString::fromUtf16(k.code));
    }
    // The program's own codes for failures before and during the run.
    lib->rc = {{u"Status"_s, 1}};
    // A failure before Execute gives 9998 and one in Execute gives 9999. With 9998 the customer
    // cannot have been charged, as the run was not reached.
    EXPECT_EQ(FdkCardPay(), 0);
    EXPECT_EQ(gsFdkRetCode, u"9998"_s);
    // The frame's failure text stands in for the agent's message, in the PAY form with the return
    // code.
    EXPECT_EQ(gsFdkRetMsg1, u"Call Dll :: FDK_WIN4POS_Status()\r\n결과 : 실패(1)"_s);
    EXPECT_EQ(gsFdkRetMsg2, QString());
    lib->rc = {{u"Execute"_s, -203}};
    EXPECT_EQ(FdkCardPay(), 0);
    EXPECT_EQ(gsFdkRetCode, u"9999"_s);
}

// Without a number in the block, the request leaves 식별번호 out and the masked number of the reply is
// stored. With one, the number is sent and the block keeps its own.
TEST_F(Fdk, CashReceiptWithAndWithoutANumber)
{
    giSetVanMoneyHab = Currency(30000);
    giSetVanMoneyBuga = Currency(2727);
    EXPECT_EQ(FdkCashReceipt(), 1);
    EXPECT_EQ(lib->inputs(), (QStringList{u"Input 거래구분=CSH"_s, u"Input 사업자번호=1234567890"_s,
                                          u"Input 제품일련번호=DAN0000001"_s, u"Input 요청금액=30000"_s,
                                          u"Input 봉사료=0"_s, u"Input 세금=2727"_s, u"Input 사용구분=00"_s}));
    EXPECT_EQ(giSetVanMoneyNo, u"942012******3456"_s);
    EXPECT_EQ(giSetVanMoneyCmitDate, u"20261212153000"_s);  // not cut
    EXPECT_EQ(giSetVanMoneyDanID, u"DAN0000001"_s);

    lib->calls.clear();
    giSetVanMoneyExecute = 1;
    giSetVanMoneyHab = Currency(-30000);
    giSetVanMoneyBuga = Currency(-2727);
    giSetVanMoneyOrgCmitDate = u"20261130"_s;
    giSetVanMoneyOrgCmitNo = u"C1"_s;
    giSetVanMoneySaupChk = 1;
    // 17 digits, of which the first 13 are sent: 12345678901234567 goes out as 1234567890123. The
    // block keeps all 17, as the last check shows.
    giSetVanMoneyNo = u"12345678901234567"_s;
    EXPECT_EQ(FdkCashReceipt(), 1);
    // mid(1) skips 거래구분, which the approval above has already covered. The amounts have lost their
    // sign here too.
    EXPECT_EQ(
        lib->inputs().mid(1),
        (QStringList{u"Input 취소구분=Y"_s, u"Input 사업자번호=1234567890"_s, u"Input 제품일련번호=DAN0000001"_s,
                     u"Input 요청금액=30000"_s, u"Input 봉사료=0"_s, u"Input 세금=2727"_s, u"Input 원거래일자=261130"_s,
                     u"Input 원승인번호=C1"_s, u"Input 사용구분=98"_s, u"Input 식별번호=1234567890123"_s}));
    EXPECT_EQ(giSetVanMoneyNo, u"12345678901234567"_s);
}

TEST_F(Fdk, ChequeIsValidOnlyWhenTheAgentApprovesIt)
{
    lib->out[u"응답코드"_s] = u"0000"_s;
    EXPECT_EQ(FdkChequeCheck(), 1);
    // The job sends no input at all. Only the command CHK in Init tells it apart from a payment.
    EXPECT_TRUE(lib->inputs().isEmpty());
    EXPECT_TRUE(lib->calls.contains(u"Init T1 CHK FDK"_s));
    lib->out[u"응답코드"_s] = u"6001"_s;
    lib->out[u"응답메시지1"_s] = u"사고수표"_s;
    EXPECT_EQ(FdkChequeCheck(), 0);
    EXPECT_EQ(gsFdkRetCode, u"6001"_s);
    EXPECT_EQ(gsFdkRetMsg1, u"사고수표"_s);
    // No code, or one that is no number, is no verdict on the cheque.
    for (const QString& code : {QString(), u"XX"_s, u"A000"_s}) {
        // The empty code is where the two rules part: a payment counts it as approved so that a
        // charge is not lost, while a cheque must not pass without an explicit approval.
        lib->out[u"응답코드"_s] = code;
        EXPECT_EQ(FdkChequeCheck(), 0) << qPrintable(code);
    }
    // The line lost while the outputs were read: whatever was read, the verdict is unknown.
    lib->out[u"응답코드"_s] = u"0000"_s;
    // The script still serves "0000" while each output reports the lost line, so the result of 0
    // comes from the line state and not from the reply code.
    lib->rc = {{u"Output"_s, kFdkLineLost}};
    EXPECT_EQ(FdkChequeCheck(), 0);
    EXPECT_EQ(giFdkOutcomeUnknown, 1);
}

// The adapter turns a job result of 1 into 1 and a result of 0 into 2, and copies the reply code
// and the two messages into the message fields of the block the job belongs to.
TEST_F(Fdk, AdapterMapsTheJobOntoTheBlock)
{
    FdkVanAdapter adapter;
    giSetVanCardHab = Currency(5000);
    EXPECT_EQ(adapter.card({}), 1);
    EXPECT_EQ(giSetVanCardMsg1, u"0000"_s);
    EXPECT_EQ(giSetVanCardMsg2, u"정상승인"_s);
    EXPECT_EQ(giSetVanCardMsg3, u"감사"_s);
    lib->out[u"응답코드"_s] = u"6001"_s;
    EXPECT_EQ(adapter.cheque({}), 2);
    EXPECT_EQ(giSetVanSupyoMsg1, u"6001"_s);
    giSetVanMoneyHab = Currency(5000);
    EXPECT_EQ(adapter.cashReceipt({}), 2);
    EXPECT_EQ(giSetVanMoneyMsg1, u"6001"_s);
    // Refusals are definite answers, so none of the jobs so far may have written to the journal.
    EXPECT_TRUE(journal.isEmpty());

    // The answer lost while it was read: the agent may have approved.
    lib->rc = {{u"Output"_s, kFdkLineLost}};
    lib->out[u"응답코드"_s] = u"0000"_s;
    EXPECT_EQ(adapter.card({}), 2);
    // An unknown outcome replaces the reply code and message with fixed texts that send the
    // cashier to the terminal. The "0000" that was read must not show up as an approval.
    EXPECT_EQ(giSetVanCardMsg1, VanOutcomeUnknownText());
    EXPECT_EQ(giSetVanCardMsg2, VanCheckTerminalText());
    EXPECT_EQ(journal, QStringList{u"FDK 카드"_s});

    RegisterFdkVanAdapter();
    EXPECT_NE(MakeVanAdapter(4), nullptr);
    // The registry outlives this test, so the entry for 4 is taken out again.
    RegisterVanAdapter(4, nullptr);
}

// ---- Through the simulated agent ----

class Agent : public platformtest::AgentPeer {
public:
    // Starts the simulated agent as a program. The first argument picks its behaviour, such as
    // "approve" or "drop", and a further one refines it, such as the delay.
    explicit Agent(const QStringList& args) : AgentPeer(u"fdk_agent"_s, args) {}
    QStringList calls() { return lines(); }
};

// Runs the same jobs over a real socket to the simulated agent. Each test has to set
// giFdkAgentPort to its agent's port before it calls FdkStart.
class FdkAgent : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops whatever library was set, so the TCP library is used from here on.
        SetFdkLibrary(nullptr);
        // Short limits keep the tests with a silent agent quick. TearDown puts back 5000 and
        // 180000.
        fdkCallTimeoutMs = 1000;
        fdkExecuteTimeoutMs = 1000;
        gsSaupNo = u"1234567890"_s;
        gsSetDanId = u"DAN0000001"_s;
        ClearVanCardBlock();
        giSetVanCardExecute = 0;
        giSetVanKaKaoZero = 0;
        giSetVanCardHab = Currency(12000);
        gfnFdkPause = [](int) {};
        gfnJournalVanOutcomeUnknown = [this](const QString& detail) { journal << detail; };
    }
    void TearDown() override
    {
        SetFdkLibrary(nullptr);
        fdkCallTimeoutMs = 5000;
        fdkExecuteTimeoutMs = 180000;
        giFdkAgentPort = 2003;
        giFdkStarted = 0;
        gfnFdkPause = nullptr;
        gfnJournalVanOutcomeUnknown = nullptr;
    }
    QStringList journal;
};

TEST_F(FdkAgent, JobsThroughTheAgent)
{
    Agent agent({u"approve"_s});
    ASSERT_GT(agent.port(), 0);
    giFdkAgentPort = agent.port();
    EXPECT_EQ(FdkStart(), u"Win4POS 구동 성공"_s);
    FdkVanAdapter adapter;
    EXPECT_EQ(adapter.card({}), 1);
    EXPECT_EQ(giSetVanCardCmitNo, u"30012345"_s);
    EXPECT_EQ(giSetVanCardNo, u"942012******3456"_s);
    // KakaoPay: the inquiry, then the approval with the inquiry's number.
    giSetVanKaKaoZero = 1;
    giSetVanKakaoZeroBar = u"281234567890123456"_s;
    EXPECT_EQ(adapter.card({}), 1);
    EXPECT_EQ(giSetVanCardNo, u"KTX9876543210"_s);
    // This fixture's SetUp does not touch the cash receipt block, so the request is prepared here.
    // The empty number lets the masked one from the reply be stored.
    giSetVanMoneyExecute = 0;
    giSetVanMoneyNo.clear();
    giSetVanMoneyHab = Currency(3000);
    EXPECT_EQ(adapter.cashReceipt({}), 1);
    EXPECT_EQ(giSetVanMoneyNo, u"942012******3456"_s);
    EXPECT_EQ(adapter.cheque({}), 1);
    EXPECT_EQ(FdkStop(), u"Win4POS 종료 성공"_s);
    const QStringList calls = agent.calls();
    EXPECT_EQ(calls.first(), u"Create 127.0.0.1 %1"_s.arg(agent.port()));
    EXPECT_TRUE(calls.contains(u"Input 요청금액=12000"_s));
    EXPECT_TRUE(calls.contains(u"Input 거래고유번호=TX9876543210987"_s));
    // The agent logs Init without a transaction id, unlike the scripted library, which logs "Init
    // T1 CHK FDK".
    EXPECT_TRUE(calls.contains(u"Init CHK FDK"_s));
    EXPECT_EQ(calls.count(u"Term"_s), 5);  // card, inquiry, KakaoPay, cash receipt, cheque
    EXPECT_EQ(calls.last(), u"Destroy"_s);
}

// A refusal and a failed Execute both come back as answers over a working line, so the outcome is
// known: result 2, a code for the cashier and nothing in the journal.
TEST_F(FdkAgent, RefusalsAndFailuresAreAnswersNotUnknowns)
{
    for (const auto& [mode, code] : {std::pair{u"refuse"_s, u"8001"_s}, std::pair{u"fail"_s, u"9999"_s}}) {
        Agent agent({mode});
        ASSERT_GT(agent.port(), 0);
        giFdkAgentPort = agent.port();
        ASSERT_EQ(FdkStart(), u"Win4POS 구동 성공"_s);
        FdkVanAdapter adapter;
        EXPECT_EQ(adapter.card({}), 2) << qPrintable(mode);
        EXPECT_EQ(giSetVanCardMsg1, code) << qPrintable(mode);
        FdkStop();
    }
    // Holds the text of the last mode, "fail", where Execute returned -5 and the agent's message
    // was added.
    EXPECT_EQ(giSetVanCardMsg2, u"Call Dll :: FDK_WIN4POS_Execute()\r\n결과[-5] : 단말기 오류 "_s);
    EXPECT_TRUE(journal.isEmpty());
}

// The agent accepts the start but gives no usable answer to the card job. Since the card may have
// been charged, the result is an unknown outcome, journalled once, and not a plain refusal.
TEST_F(FdkAgent, ALostRunIsAnUnknownOutcomeAndBounded)
{
    for (const QString& mode : {u"silent"_s, u"garbage"_s, u"drop"_s}) {
        journal.clear();
        Agent agent({mode});
        ASSERT_GT(agent.port(), 0);
        giFdkAgentPort = agent.port();
        ASSERT_EQ(FdkStart(), u"Win4POS 구동 성공"_s);
        QElapsedTimer clock;
        clock.start();
        FdkVanAdapter adapter;
        EXPECT_EQ(adapter.card({}), 2) << qPrintable(mode);
        // A loose upper limit. With both time-outs at 1000 ms, a job that kept waiting or
        // repeating would run past it.
        EXPECT_LT(clock.elapsed(), 8000) << qPrintable(mode);
        EXPECT_EQ(giSetVanCardMsg1, VanOutcomeUnknownText()) << qPrintable(mode);
        EXPECT_EQ(giSetVanCardMsg2, VanCheckTerminalText()) << qPrintable(mode);
        EXPECT_EQ(journal, QStringList{u"FDK 카드"_s}) << qPrintable(mode);
        EXPECT_TRUE(giSetVanCardCmitNo.isEmpty());
    }
    // A delayed answer within the time-out is an ordinary approval.
    Agent agent({u"delay"_s, u"300"_s});
    // 300 ms lies well inside the 1000 ms allowed for Execute, so a slow answer must not be taken
    // for a lost one.
    giFdkAgentPort = agent.port();
    ASSERT_EQ(FdkStart(), u"Win4POS 구동 성공"_s);
    EXPECT_EQ(FdkVanAdapter().card({}), 1);
}

// The line drops while the answer is read: a card and a cash receipt end with their outcome
// unknown, whichever output the line was lost at; a cheque inquiry, which charges nobody, ends
// without an answer (its reply code may have been read as "0000" already, or not at all), told as
// such and never journalled as a charge whose outcome is unknown.
TEST_F(FdkAgent, ALineLostWhileTheOutputsAreReadLeavesAPaymentUnknownAndAChequeUnanswered)
{
    const struct {
        // Arguments for the agent. Where a second one is given, it names the output at which the
        // line drops, so the loss falls at different points of the reply.
        QStringList peer;
        // Picks the adapter call below and is also the last word of the expected journal entry, so
        // the spelling matters.
        const char16_t* job;
    } cases[] = {
        {{u"dropout"_s}, u"카드"},
        {{u"dropout"_s}, u"현금영수"},
        {{u"dropout"_s}, u"수표조회"},
        {{u"dropout"_s, u"응답일시"_s}, u"수표조회"},
        {{u"dropout"_s, u"승인번호"_s}, u"카드"},
    };
    for (const auto& k : cases) {
        const QString job = QString::fromUtf16(k.job);
        const QString at = k.peer.join(u' ') + u' ' + job;
        journal.clear();
        Agent agent(k.peer);
        ASSERT_GT(agent.port(), 0);
        giFdkAgentPort = agent.port();
        ASSERT_EQ(FdkStart(), u"Win4POS 구동 성공"_s);
        FdkVanAdapter adapter;
        // The approval numbers are emptied for each case, so the isEmpty checks at the end cannot
        // fail on, or be satisfied by, something an earlier job left behind.
        giSetVanMoneyHab = Currency(3000);
        giSetVanMoneyNo.clear();
        giSetVanMoneyCmitNo.clear();
        giSetVanCardCmitNo.clear();
        int result = 0;
        QString msg1, msg2;
        if (job == u"카드"_s) {
            result = adapter.card({});
            msg1 = giSetVanCardMsg1, msg2 = giSetVanCardMsg2;
        } else if (job == u"현금영수"_s) {
            result = adapter.cashReceipt({});
            msg1 = giSetVanMoneyMsg1, msg2 = giSetVanMoneyMsg2;
        } else {
            result = adapter.cheque({});
            msg1 = giSetVanSupyoMsg1, msg2 = giSetVanSupyoMsg2;
        }
        EXPECT_EQ(result, 2) << qPrintable(at);
        if (job == u"수표조회"_s) {
            // The cashier is told to ask again, which is harmless for an inquiry. The payment
            // texts would send them to look for a charge that cannot exist.
            EXPECT_EQ(msg1, u"* 수표조회 응답없음"_s) << qPrintable(at);
            EXPECT_EQ(msg2, u"다시 조회하세요"_s) << qPrintable(at);
            EXPECT_TRUE(journal.isEmpty()) << qPrintable(at);
        } else {
            EXPECT_EQ(msg1, VanOutcomeUnknownText()) << qPrintable(at);
            EXPECT_EQ(msg2, VanCheckTerminalText()) << qPrintable(at);
            EXPECT_EQ(journal, QStringList{u"FDK "_s + job}) << qPrintable(at);
        }
        EXPECT_TRUE(giSetVanCardCmitNo.isEmpty()) << qPrintable(at);
        EXPECT_TRUE(giSetVanMoneyCmitNo.isEmpty()) << qPrintable(at);
        // The lost job was executed once. Repeating it could charge the customer a second time.
        EXPECT_EQ(agent.calls().count(u"Execute"_s), 1) << qPrintable(at);
    }
}

// The agent keeps one job open. A second job started from the event loop that the first one's
// wait keeps running (a second button of the setup dialog) is refused without a call on the
// line, and the first job gets its own answers.
TEST_F(FdkAgent, ASecondJobIsRefusedWhileOneIsOpen)
{
    Agent agent({u"delay"_s, u"400"_s});
    ASSERT_GT(agent.port(), 0);
    giFdkAgentPort = agent.port();
    // Leaves ample room for the 400 ms delay, so the first job cannot time out while the second
    // one is being tried.
    fdkExecuteTimeoutMs = 3000;
    QString second, stopped;
    bool secondTried = false;
    // Stands in for the window layer's wait and uses it to start a second job at the moment the
    // first is open. FdkStart also waits but opens no job, so FdkJobOpen keeps the attempt out of
    // that wait.
    payment::waitForDevice = [&](const std::function<bool()>& done, int timeoutMs) {
        if (!secondTried && FdkJobOpen()) {
            // Set before the nested calls, so that a wait entered from inside them would not start
            // another attempt.
            secondTried = true;
            second = FdkDeviceSetup();
            stopped = FdkStop();
        }
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Asks once more after the loop, so an answer that arrived in the last round still counts
        // when the time is up.
        return done();
    };
    SetFdkLibrary(nullptr);  // made anew with the wait above
    ASSERT_EQ(FdkStart(), u"Win4POS 구동 성공"_s);
    EXPECT_EQ(FdkPosCertify().left(7), u"포스인증 완료"_s);
    payment::waitForDevice = nullptr;
    EXPECT_TRUE(secondTried);
    // The refusal looks like a failed Status call but has its own reason in brackets. The count of
    // Status calls below shows that it did not reach the agent.
    EXPECT_EQ(second, u"Call Dll :: FDK_WIN4POS_Status()\r\n결과 : 실패 (다른 작업 진행 중)"_s);
    EXPECT_EQ(stopped, u"Win4POS 종료 실패"_s);
    EXPECT_FALSE(FdkJobOpen());
    const QStringList calls = agent.calls();
    EXPECT_EQ(calls.count(u"Status"_s), 1);
    EXPECT_EQ(calls.count(u"Term"_s), 1);
    // FdkStop was refused as well. A Destroy in the middle of the job would have closed the agent
    // under the first caller.
    EXPECT_FALSE(calls.contains(u"Destroy"_s));
    EXPECT_FALSE(calls.contains(u"Input 화면구분=ENV"_s));
    // Once it is closed, the next job runs.
    EXPECT_EQ(FdkDeviceSetup(), u"장치 설정 성공"_s);
}

TEST_F(FdkAgent, NoAgentMeansNoStartAndNoJob)
{
    // The failed start leaves giFdkStarted at 0. The card job then fails before Execute, which
    // makes it a certain non-payment: code 9998 and no journal entry.
    giFdkAgentPort = 1;  // nothing listens on port 1
    giFdkStarted = 0;
    EXPECT_EQ(FdkStart(), u"Win4POS 구동 실패"_s);
    EXPECT_EQ(giFdkStarted, 0);
    EXPECT_EQ(FdkVanAdapter().card({}), 2);
    EXPECT_EQ(giSetVanCardMsg1, u"9998"_s);
    EXPECT_TRUE(journal.isEmpty());
}

}  // namespace
