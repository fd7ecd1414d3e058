// The NiCE agent: request records byte for byte, reply parsing, the reply outcomes of the
// payment jobs on a scripted library, the maintenance calls, and the TCP library against the
// simulated agent.

#include "payment/untNice.h"

#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "journal/untShopMaker.h"
#include "payment/untVanCommons.h"
#include "platform/AgentLink.h"
#include "platform/SettingsFile.h"
#include "platform/SystemTestSupport.h"
#include "sale/untPanme.h"
#include "support/EventWait.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A library that records each request and answers from a script.
class ScriptedNice : public INiceLibrary {
public:
    // Records sent through either entry point, in call order and decoded back to text, so a test
    // can read the last one or see that nothing went out.
    QStringList requests;
    // Handed back by both calls; 1 means the buffer holds a reply to parse, while 0, negative
    // values and kNiceLineLost drive the failure branches of the jobs.
    int rc = 1;
    QString reply;

    int authReq(const QByteArray& request, QByteArray& buffer) override { return answer(request, buffer); }
    int ability(const QByteArray& request, QByteArray& buffer) override { return answer(request, buffer); }

private:
    // The reply is closed by a NUL and followed by 100 blanks, as in a larger fixed buffer, so a
    // reader has to stop at the NUL. The script stays in place after a call, so a second job gets
    // the same answer until a test changes it.
    int answer(const QByteArray& request, QByteArray& buffer)
    {
        requests << NiceReplyToText(request);
        buffer = StrToAnsiFixed(reply) + QByteArray(1, '\0') + QByteArray(100, ' ');
        return rc;
    }
};

QString blanks(int n) { return QString(n, u' '); }

// The jobs take their input from globals and leave their results in globals, so the fixture sets a
// known state before a test; a value that a test needs and SetUp does not touch has to be set in
// the test itself.
class Nice : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto library = std::make_unique<ScriptedNice>();
        // The raw pointer is taken before the move hands ownership over; it may be used as long as
        // this library stays installed.
        lib = library.get();
        SetNiceLibrary(std::move(library));
        gsSetDanId = u"DAN0000001"_s;
        gsSaupNo = u"1234567890"_s;
        giSetPosNo = 3;
        // A fixed job clock lets the request headers be compared as literals: 20261212 and 153000
        // appear there as 261212153000.
        gsNiceJobDate = u"20261212"_s;
        gsNiceJobTime = u"153000"_s;
        ClearVanCardBlock();
        giSetVanCardExecute = 0;
        giSetVanKaKaoZero = 0;
        giSetVanKakaoZeroBar.clear();
        giDspSignPlz = 0;
        giVanCardRet = giVanMoneyRet = giVanSupyoRet = 0;
        giSetVanMoneyExecute = 0;
        giSetVanMoneyNo.clear();
        giSetVanMoneyHab = giSetVanMoneyBuga = Currency();
        // The hook captures this fixture, so TearDown has to take it out again before the fixture
        // is destroyed.
        gfnJournalVanOutcomeUnknown = [this](const QString& detail) { journal << detail; };
    }
    void TearDown() override
    {
        SetNiceLibrary(nullptr);
        gfnJournalVanOutcomeUnknown = nullptr;
        gsSetDanId.clear();
        gsSaupNo.clear();
    }
    // A reply of the given layout from field values (header defaults filled in).
    static QString replyOf(const QStringList& body, NiceRecord values)
    {
        // The lookup falls back to the default when the caller gave no value, so a test can still
        // override it: PackType_001 set to "F" stays "F", and left out it becomes "S".
        values.insert(u"SiteID_010"_s, values.value(u"SiteID_010"_s, u"DAN0000001"_s));
        values.insert(u"PackType_001"_s, values.value(u"PackType_001"_s, u"S"_s));
        return NiceReplyText(body, values);
    }
    ScriptedNice* lib = nullptr;
    QStringList journal;
};

TEST_F(Nice, RequestRecordsHaveTheirFixedLengths)
{
    giSetVanCardHab = Currency(15000);
    giSetVanCardBuga = Currency(1364);
    giSetVanMoneyHab = Currency(15000);
    giSetVanSupyoNo = u"12345678901234"_s;
    giSetVanSupyoGbn = 2;
    giSetVanSupyoHab = Currency(250000);
    // Three Korean characters and four digits make seven characters but ten columns, so padding by
    // character count would make the record three columns too long.
    giSetVanKakaoZeroBar = u"바코드1234"_s;  // two-column characters count twice
    const struct {
        QString (*make)();
        int length;
    } cases[] = {{MakeCreditAuthReq, 517}, {MakeKakaoAuthReq, 657}, {MakeZeroAuthReq, 397},
                 {MakeCashAuthReq, 382},   {MakeCheckAuthReq, 92},  {MakeSiteDownReq, 67}};
    // Approval and cancellation have to give the same lengths: the negative amounts and the
    // original date and number of a cancel may fill their fields but not shift or widen them.
    for (const int cancel : {0, 1}) {
        giSetVanCardExecute = giSetVanMoneyExecute = cancel;
        giSetVanCardHab = cancel ? Currency(-15000) : Currency(15000);
        giSetVanCardBuga = cancel ? Currency(-1364) : Currency(1364);
        giSetVanMoneyHab = giSetVanCardHab;
        giSetVanCardOrgCmitDate = u"20261201"_s;
        // Two Korean characters and two digits take six columns of the field, which again tells
        // column padding from character padding.
        giSetVanCardOrgCmitNo = u"승인12"_s;
        for (const auto& k : cases) {
            const QString record = k.make();
            EXPECT_EQ(StrLenH(record), k.length) << cancel;
            // Columns and encoded bytes are checked separately, because the agent is sent bytes
            // while the fields are padded by columns; both have to come to the same fixed length.
            EXPECT_EQ(StrToAnsiFixed(record).size(), k.length) << cancel;
            EXPECT_TRUE(record.endsWith(u'\r')) << k.length;
        }
    }
}

TEST_F(Nice, CreditRequestCarriesTheAmountsByColumn)
{
    giSetVanCardHab = Currency(15000);
    giSetVanCardBuga = Currency(1364);
    giSetVanCardHalbu = 3;
    gsSetDanId = u"D1"_s;  // a short terminal ID keeps every later column in place
    const QString r = MakeCreditAuthReq();
    // The 38 columns are the type 1010, the ID padded to ten, a twelve-digit sequence 1212 03
    // 153000 (month and day, the counter number 3 in two digits, the time), and the job's date and
    // time 261212 153000.
    EXPECT_EQ(r.left(38), u"1010D1        121203153000261212153000"_s);
    // No barcode takes part in a plain card sale, so the code letter and its 100 columns stay
    // blank.
    EXPECT_EQ(StrMidH(r, 39, 1 + 100), blanks(101));
    // From column 140: instalments 03, then nine digits each for 15000, 1364 and 0, then the
    // currency. These 32 columns end at 171, so the original approval starts at 172.
    EXPECT_EQ(StrMidH(r, 140, 2 + 9 + 9 + 9 + 3), u"03000015000000001364000000000KRW"_s);
    EXPECT_EQ(StrMidH(r, 172, 6 + 12 + 12), blanks(30));
    // The last column before the carriage return follows giDspSignPlz: 0 gives "N" here, and 1
    // gives "Y" in the cancel below.
    EXPECT_EQ(r.right(2), u"N\r"_s);

    giDspSignPlz = 1;
    giSetVanCardExecute = 1;
    // A cancel is held as negative amounts, but the record carries them unsigned; the message type
    // 1050 is what tells the agent that it is a cancel.
    giSetVanCardHab = Currency(-15000);
    giSetVanCardBuga = Currency(-1364);
    giSetVanCardOrgCmitDate = u"1201"_s;
    giSetVanCardOrgCmitNo = u"A1"_s;
    const QString c = MakeCreditAuthReq();
    EXPECT_EQ(c.left(4), u"1050"_s);
    // Column 142 is just past the two instalment columns at 140.
    EXPECT_EQ(StrMidH(c, 142, 18), u"000015000000001364"_s);
    // The original date is padded to 6 columns and the original number to 12, so short values do
    // not move what follows them.
    EXPECT_EQ(StrMidH(c, 172, 18), u"1201  A1          "_s);
    EXPECT_EQ(c.right(2), u"Y\r"_s);
}

TEST_F(Nice, MobileAndCashAndChequeFields)
{
    // KakaoPay cancel: the job's century before the original date, the instalment in the option.
    giSetVanCardExecute = 1;
    giSetVanCardHab = Currency(-20000);
    giSetVanCardHalbu = 2;
    giSetVanCardOrgCmitDate = u"20261130"_s;
    giSetVanCardOrgCmitNo = u"K300"_s;
    giSetVanKakaoZeroBar = u"281234"_s;
    const QString k = MakeKakaoAuthReq();
    EXPECT_EQ(k.left(4), u"8041"_s);
    // One letter and 24 columns of code: "B", the six digits and 18 blanks.
    EXPECT_EQ(StrMidH(k, 39, 25), u"B281234"_s + blanks(18));
    // This record has twelve-digit amounts where the card record has nine, so column positions
    // cannot be carried over from one to the other.
    EXPECT_EQ(StrMidH(k, 64, 12), u"000000020000"_s);
    // The sum comes to column 128: three amounts of 12 from column 64, then fields of 1, 3, 12 and
    // 12. The 33 columns read are the date (8), the number padded to 10, "0", "01", and an option
    // of 12 with the instalment 02 in its columns 7 and 8.
    EXPECT_EQ(StrMidH(k, 64 + 12 * 3 + 1 + 3 + 12 + 12, 8 + 10 + 1 + 2 + 12), u"20261130K300      001      02    "_s);

    // ZeroPay: a barcode from "800" is a "B" code, any other a "Q".
    giSetVanKaKaoZero = 2;
    giSetVanKakaoZeroBar = u"800123"_s;
    EXPECT_EQ(StrMidH(MakeZeroAuthReq(), 39, 4), u"B800"_s);
    giSetVanKakaoZeroBar = u"QR99"_s;
    // The kind letter is put before the code and replaces nothing, so QR99 goes out as QQR99.
    EXPECT_EQ(StrMidH(MakeZeroAuthReq(), 39, 5), u"QQR99"_s);
    giSetVanKakaoZeroBar.clear();
    // With no code there is no kind letter either: all 101 columns are blank.
    EXPECT_EQ(StrMidH(MakeZeroAuthReq(), 39, 101), blanks(101));

    // Cash receipt with an 11-digit number: "K", its length with "=", the number, "=", blanks.
    giSetVanMoneyNo = u"01012345678"_s;
    giSetVanMoneyHab = Currency(15000);
    giSetVanMoneySaupChk = 1;
    const QString m = MakeCashAuthReq();
    // The length counts the closing "=" too: 11 digits and one sign give 12. Letter, length,
    // number and sign take 15 columns, and 86 blanks fill the 101.
    EXPECT_EQ(StrMidH(m, 39, 101), u"K1201012345678="_s + blanks(86));
    // Three nine-digit amounts, 15000, 0 and 0, take columns 140 to 166, and the "1" stands in
    // column 167.
    EXPECT_EQ(StrMidH(m, 140, 28), u"0000150000000000000000000001"_s);

    // Cheque: the number padded to 14 before the denomination code, short dates padded too.
    const struct {
        int gbn, kwn;
        const char16_t* code;
        const char16_t* amount;
    } cheques[] = {{1, 1, u"13", u"000100000"},
                   {1, 4, u"16", u"001000000"},
                   {1, 9, u"00", u"000000000"},
                   {2, 1, u"19", u"000250000"}};
    for (const auto& q : cheques) {
        giSetVanSupyoGbn = q.gbn;
        giSetVanSupyoKwn = q.kwn;
        giSetVanSupyoHab = Currency(250000);
        giSetVanSupyoNo = u"1234567"_s;
        giSetVanSupyoDate = u"2612"_s;
        giSetVanSupyoKyeja = u"77"_s;
        const QString c = MakeCheckAuthReq();
        // The 37 columns are the number (14), the code (2), the amount (9), the date (6) and the
        // account (6).
        EXPECT_EQ(StrMidH(c, 39, 37),
                  u"1234567       "_s + QString::fromUtf16(q.code) + QString::fromUtf16(q.amount) + u"2612  77    "_s);
    }

    // The merchant download pads both numbers.
    gsSaupNo = u"123"_s;
    // These 29 columns from 39 reach column 67, the end of the record: "PY", the business number
    // padded to ten, 16 blanks and the carriage return.
    EXPECT_EQ(StrMidH(MakeSiteDownReq(), 39, 29), u"PY123       "_s + blanks(16) + u"\r"_s);
}

TEST_F(Nice, ANumberTooWideRefusesTheJobUnsent)
{
    // Cutting the number to nine digits would send a different amount, so building the record
    // throws instead.
    giSetVanCardHab = Currency::fromWhole(1000000000);  // ten digits in a nine-digit field
    EXPECT_THROW(MakeCreditAuthReq(), NiceFieldTooWide);
    // The job catches the exception itself: it sends nothing, reports a refusal with 2 and names
    // the field at fault in the third message.
    CardCmitExecute_NiCE();
    EXPECT_TRUE(lib->requests.isEmpty());
    EXPECT_EQ(giVanCardRet, 2);
    EXPECT_EQ(giSetVanCardMsg3, u"Amount_009"_s);
    giSetVanKaKaoZero = 1;  // twelve digits fit the KakaoPay field
    EXPECT_NO_THROW(MakeKakaoAuthReq());
}

TEST_F(Nice, ParsersCutByDisplayColumns)
{
    NiceRecord r;
    // The message field of an approval packs several values into 36 columns: the approval number
    // in 1-12, the date in 13-18, six blanks, and the masked card number in 25-36.
    QString reply = replyOf(CreditAuthResBody(), {{u"MsgType_004"_s, u"1010"_s},
                                                  {u"RepCode_004"_s, u"0000"_s},
                                                  {u"RepMsg_036"_s, u"300123456789261212      942012******"_s},
                                                  {u"IssName_020"_s, u"신한카드"_s},
                                                  {u"cr_001"_s, u"\r"_s}});
    EXPECT_EQ(StrLenH(reply), 1119);
    EXPECT_EQ(ParseCreditAuthRes(reply, r), u"0000"_s);
    // The record keeps a field at its full width: the name takes 8 of its 20 columns, so 12 blanks
    // follow. Code that shows such a value has to trim it.
    EXPECT_EQ(r.value(u"IssName_020"_s), u"신한카드"_s + blanks(12));
    EXPECT_EQ(r.value(u"cr_001"_s), u"\r"_s);
    EXPECT_EQ(gsNiceAuthNo, u"300123456789"_s);
    EXPECT_EQ(gsNiceAuthDate, u"261212"_s);
    EXPECT_EQ(gsNiceCardNo, u"942012******"_s);

    // KakaoPay: number in columns 1-10, date in 11-18.
    reply = replyOf(KakaoAuthResBody(), {{u"Reply_004"_s, u"0000"_s}, {u"Message_036"_s, u"K30012345620261212"_s}});
    EXPECT_EQ(StrLenH(reply), 944);
    EXPECT_EQ(ParseKakaoAuthRes(reply, r), u"0000"_s);
    EXPECT_EQ(gsNiceAuthNo, u"K300123456"_s);
    EXPECT_EQ(gsNiceAuthDate, u"20261212"_s);

    const struct {
        const QStringList& body;
        int length;
    } layouts[] = {
        {ZeroAuthResBody(), 647}, {CashAuthResBody(), 644}, {CheckAuthResBody(), 218}, {SiteDownResBody(), 561}};
    // With no body values given the length comes from the field widths alone, so a field added,
    // dropped or resized in a layout shows up here.
    for (const auto& l : layouts)
        EXPECT_EQ(StrLenH(replyOf(l.body, {})), l.length);

    // A reply that is not "S" has no body and no code; the cuts are emptied all the same.
    reply = replyOf(CreditAuthResBody(), {{u"PackType_001"_s, u"F"_s}, {u"RepCode_004"_s, u"0000"_s}});
    // Emptied first, so that a missing RepMsg_036 proves the parser wrote no body rather than left
    // an old one.
    r.clear();
    EXPECT_EQ(ParseCreditAuthRes(reply, r), QString());
    EXPECT_FALSE(r.contains(u"RepMsg_036"_s));
    // The parse before this one left K300123456 here; without the reset a rejected reply would
    // seem to carry an earlier approval number.
    EXPECT_EQ(gsNiceAuthNo, QString());
    // A short reply leaves fields short or empty.
    r.clear();
    // The cut falls before the message begins, so the code is still read and the message comes
    // back empty instead of failing the parse.
    EXPECT_EQ(ParseCheckAuthRes(replyOf(CheckAuthResBody(), {{u"RepCode_004"_s, u"00"_s}}).left(102), r), u"00"_s);
    EXPECT_EQ(r.value(u"RepMsg_036"_s), QString());
}

TEST_F(Nice, ReplyOutcomesOfTheCardJob)
{
    const QString approved = replyOf(CreditAuthResBody(), {{u"MsgType_004"_s, u"1010"_s},
                                                           {u"RepCode_004"_s, u"0000"_s},
                                                           {u"RepMsg_036"_s, u"300123456789261212      942012******"_s},
                                                           {u"ShopNo_015"_s, u"7012"_s},
                                                           {u"IssName_020"_s, u"신한카드"_s},
                                                           {u"Buycode_004"_s, u"0101"_s},
                                                           {u"BuyName_020"_s, u"신한"_s},
                                                           {u"PrintMsg1_028"_s, u"정상승인"_s}});
    // Each row gives the return value, the scripted reply, the expected giVanCardRet and the three
    // messages. A reply with a code other than 0000 shows code and text, an unreadable one shows
    // "E" and the raw text, and return 0 splits its text after eight columns, E0000012 from 통신장애.
    // A lost line is told as an unknown outcome, because the charge may have gone through.
    const struct {
        int rc;
        QString reply;
        int ret;
        QString m1, m2, m3;
    } cases[] = {
        {1, approved, 1, u"정상승인"_s, {}, {}},
        {1,
         replyOf(CreditAuthResBody(), {{u"RepCode_004"_s, u"8001"_s}, {u"RepMsg_036"_s, u"한도초과"_s}}),
         2,
         u"8001"_s,
         u"한도초과"_s,
         {}},
        {1, u"0000garbled"_s, 2, u"E"_s, u"응답전문에러발생"_s, u"0000garbled"_s},
        {-1, {}, 2, u"R(-1)"_s, u"함수승인요청오류(환경설정)"_s, {}},
        {0, u"E0000012통신장애"_s, 2, u"R(0)"_s, u"E0000012"_s, u"통신장애"_s},
        {kNiceLineLost, {}, 2, VanOutcomeUnknownText(), VanCheckTerminalText(), {}},
    };
    for (const auto& k : cases) {
        lib->rc = k.rc;
        lib->reply = k.reply;
        // Reset so that the result read below was set by this run and not by the previous row.
        giVanCardRet = 0;
        giSetVanCardHab = Currency(1000);
        CardCmitExecute_NiCE();
        EXPECT_EQ(giVanCardRet, k.ret) << k.rc;
        EXPECT_EQ(giSetVanCardMsg1, k.m1) << k.rc;
        EXPECT_EQ(giSetVanCardMsg2, k.m2) << k.rc;
        EXPECT_EQ(giSetVanCardMsg3, k.m3) << k.rc;
    }
    // Checked after all six rows: the lost line alone is journalled, since the other rows have a
    // definite result.
    EXPECT_EQ(journal, QStringList{u"NiCE 카드"_s});
    // The last row ended in a lost line, so the approval is run again before the result fields are
    // compared.
    lib->rc = 1;
    lib->reply = approved;
    CardCmitExecute_NiCE();
    EXPECT_EQ(giSetVanCardDanID, u"DAN0000001"_s);
    EXPECT_EQ(giSetVanCardBalName, u"신한카드"_s);
    EXPECT_EQ(giSetVanCardComNo, u"0101"_s);
    EXPECT_EQ(giSetVanCardComName, u"신한"_s);
    // Card number, approval number and date are not fields of their own; they come from the cuts
    // of RepMsg_036.
    EXPECT_EQ(giSetVanCardNo, u"942012******"_s);
    EXPECT_EQ(giSetVanCardGamyNo, u"7012"_s);
    EXPECT_EQ(giSetVanCardCmitNo, u"300123456789"_s);
    EXPECT_EQ(giSetVanCardCmitDate, u"261212"_s);
}

TEST_F(Nice, KakaoPayRepliesOfBothKinds)
{
    giSetVanKaKaoZero = 1;
    giSetVanCardHab = Currency(20000);
    // Charged to a card, barcode scanned at the counter: "KB" and the scanned code.
    giSetVanKakaoZeroBar = u"2812345678901234"_s;
    // A KakaoPay request may be answered in the card layout; the reply's own message type, 1010
    // here, chooses the parser, not the type of the request.
    lib->reply = replyOf(
        CreditAuthResBody(),
        {{u"MsgType_004"_s, u"1010"_s}, {u"RepCode_004"_s, u"0000"_s}, {u"AddInfo2_064"_s, u"xxxxKAKAOBARCODE9876"_s}});
    CardCmitExecute_NiCE();
    EXPECT_EQ(giVanCardRet, 1);
    EXPECT_EQ(NiceReplyKind, 1);
    // "KB" and the first 12 characters of the scanned code: 2812345678901234 gives 281234567890.
    EXPECT_EQ(giSetVanCardNo, u"KB281234567890"_s);
    // "#": the terminal reads the code, which comes back from column 5 of AddInfo2.
    giSetVanKakaoZeroBar = u"#"_s;
    CardCmitExecute_NiCE();
    // "#" is a mark for the job and not a code, so it must not reach the agent: the letter and the
    // 24 code columns go out blank.
    EXPECT_EQ(StrMidH(lib->requests.last(), 39, 25), blanks(25));
    // The job overwrites its own input with the code that came back, which is why "#" has to be
    // set again before the next request of this kind.
    EXPECT_EQ(giSetVanKakaoZeroBar, u"KAKAOBARCODE9876"_s);
    EXPECT_EQ(giSetVanCardNo, u"KQKAKAOBARCODE"_s);

    // A KakaoPay money reply.
    giSetVanKakaoZeroBar = u"#"_s;
    // Type 8042 chooses the KakaoPay layout, whose fields have other names: the code comes from
    // BarcodeData_037, the approval from Message_036 and the shown text from Notification_050.
    lib->reply = replyOf(KakaoAuthResBody(), {{u"MsgType_004"_s, u"8042"_s},
                                              {u"Reply_004"_s, u"0000"_s},
                                              {u"Message_036"_s, u"K30012345620261212"_s},
                                              {u"Issuer_020"_s, u"카카오페이"_s},
                                              {u"AcquierCd_004"_s, u"0901"_s},
                                              {u"Acquier_020"_s, u"카카오"_s},
                                              {u"Notification_050"_s, u"카카오페이 승인"_s},
                                              {u"BarcodeData_037"_s, u"QRCODE1234567890"_s}});
    CardCmitExecute_NiCE();
    EXPECT_EQ(giVanCardRet, 1);
    EXPECT_EQ(NiceReplyKind, 8);
    EXPECT_EQ(giSetVanCardMsg1, u"카카오페이 승인"_s);
    EXPECT_EQ(giSetVanCardBalName, u"카카오페이"_s);
    EXPECT_EQ(giSetVanCardGamyNo, u"-"_s);
    EXPECT_EQ(giSetVanCardCmitNo, u"K300123456"_s);
    EXPECT_EQ(giSetVanCardCmitDate, u"20261212"_s);
    EXPECT_EQ(giSetVanCardNo, u"KQQRCODE123456"_s);

    // An unknown message type is refused even with reply code 0000, because there is no telling
    // which layout its fields follow.
    lib->reply = replyOf(KakaoAuthResBody(), {{u"MsgType_004"_s, u"8044"_s}, {u"Reply_004"_s, u"0000"_s}});
    CardCmitExecute_NiCE();
    EXPECT_EQ(giVanCardRet, 2);
    EXPECT_EQ(giSetVanCardMsg1, u"R(?)"_s);
    EXPECT_EQ(giSetVanCardMsg2, u"카카오승인오류(미상)"_s);
}

TEST_F(Nice, ZeroPayCardNumbers)
{
    giSetVanKaKaoZero = 2;
    giSetVanCardHab = Currency(5000);
    // The message field is cut as for a card, so its last 12 columns hold ZP1234567890, the number
    // used when no code was scanned.
    lib->reply = replyOf(ZeroAuthResBody(), {{u"RepCode_004"_s, u"0000"_s},
                                             {u"RepMsg_036"_s, u"Z00000000001261212      ZP1234567890"_s},
                                             {u"MerchantNo_015"_s, u"M1"_s}});
    const struct {
        const char16_t* barcode;
        const char16_t* cardNo;
    } cases[] = {
        {u"8001234567890123", u"ZB800123456789"}, {u"QR1234567890123", u"ZQQR1234567890"}, {u"", u"ZNZP1234567890"}};
    for (const auto& k : cases) {
        giSetVanKakaoZeroBar = QString::fromUtf16(k.barcode);
        CardCmitExecute_NiCE();
        EXPECT_EQ(giVanCardRet, 1);
        EXPECT_EQ(giSetVanCardNo, QString::fromUtf16(k.cardNo));
        EXPECT_EQ(giSetVanCardGamyNo, u"M1"_s);
    }
}

TEST_F(Nice, CashReceiptAndChequeJobs)
{
    giSetVanMoneyHab = Currency(10000);
    lib->reply = replyOf(CashAuthResBody(), {{u"RepCode_004"_s, u"0000"_s},
                                             {u"RepMsg_036"_s, u"C00000000077261212"_s},
                                             {u"PrintCardNo_020"_s, u"010****5678"_s},
                                             {u"PrintMsg1_028"_s, u"현금영수증 승인"_s}});
    MoneyCmitExecute_NiCE();
    EXPECT_EQ(giVanMoneyRet, 1);
    // giSetVanMoneyNo is input and output at once: the masked number from the reply replaces the
    // one the request was built from.
    EXPECT_EQ(giSetVanMoneyNo, u"010****5678"_s);
    EXPECT_EQ(giSetVanMoneyCmitNo, u"C00000000077"_s);
    EXPECT_EQ(giSetVanMoneyDanID, u"DAN0000001"_s);
    EXPECT_EQ(giSetVanMoneyMsg1, u"현금영수증 승인"_s);

    giSetVanSupyoGbn = 1;
    giSetVanSupyoKwn = 1;
    // On success the first message is the agent's text; on a refusal, as below, it is the reply
    // code.
    lib->reply = replyOf(CheckAuthResBody(), {{u"RepCode_004"_s, u"0000"_s}, {u"RepMsg_036"_s, u"정상수표입니다"_s}});
    SupyoCmitExecute_NiCE();
    EXPECT_EQ(giVanSupyoRet, 1);
    EXPECT_EQ(giSetVanSupyoMsg1, u"정상수표입니다"_s);
    lib->reply = replyOf(CheckAuthResBody(), {{u"RepCode_004"_s, u"6001"_s}, {u"RepMsg_036"_s, u"사고수표"_s}});
    SupyoCmitExecute_NiCE();
    EXPECT_EQ(giVanSupyoRet, 2);
    EXPECT_EQ(giSetVanSupyoMsg1, u"6001"_s);
}

TEST_F(Nice, MaintenanceCalls)
{
    lib->reply = u"PC0011"_s + u"01012345678"_s;
    const QString sno = NiceInputSno();
    EXPECT_EQ(lib->requests.last(), u"PC000000000핸폰번호입력요청\r"_s);
    // A return of 1 puts "#" before the reply. NiceSignNumber relies on that mark and gives back
    // what follows "#PC0011"; the "Req(0)" form of a failed call is turned down.
    EXPECT_EQ(sno, u"#PC001101012345678"_s);
    QString number;
    EXPECT_TRUE(NiceSignNumber(sno, number));
    EXPECT_EQ(number, u"01012345678"_s);
    EXPECT_FALSE(NiceSignNumber(u"Req(0)x"_s, number));

    // Longer than the key exchange passes on: it keeps 255 characters, while the status call below
    // returns all 300.
    lib->reply = QString(300, u'a');
    EXPECT_EQ(NiceKeyChange(), u"#"_s + QString(255, u'a'));
    EXPECT_EQ(lib->requests.last(), u"KC\r"_s);
    EXPECT_EQ(NiceDaemonStatus(), u"#확인"_s + QString(300, u'a'));
    lib->rc = 3;
    lib->reply = u"no pad"_s;
    EXPECT_EQ(NiceInputSno(), u"Req(3)no pad"_s);
}

TEST_F(Nice, MerchantDownloadResultLines)
{
    lib->reply = replyOf(SiteDownResBody(), {{u"MsgType_004"_s, u"8071"_s},
                                             {u"RepCode_004"_s, u"0000"_s},
                                             {u"RepMsg_036"_s, u" 다운로드 완료 "_s},
                                             {u"ShopName_030"_s, u"행복마트"_s}});
    EXPECT_EQ(NiceSiteDown(), u"다운로드 완료"_s);
    EXPECT_EQ(StrLenH(lib->requests.last()), 67);
    // The names appear without their width suffix, the values without padding, and an empty field
    // still keeps its place.
    EXPECT_TRUE(gsNiceSiteDownText.startsWith(u"MsgType:8071/SiteID:DAN0000001/MsgSeqNo:/"_s));
    EXPECT_TRUE(gsNiceSiteDownText.contains(u"/ShopName:행복마트/"_s));
    EXPECT_TRUE(gsNiceSiteDownText.endsWith(u"/cr:"_s));
    // 23 separators mean 24 fields; none of the values scripted here contains a slash.
    EXPECT_EQ(gsNiceSiteDownText.count(u'/'), 23);

    const struct {
        int rc;
        QString reply;
        QString line;
    } cases[] = {
        {1, replyOf(SiteDownResBody(), {{u"RepCode_004"_s, u"7001"_s}, {u"RepMsg_036"_s, u"미등록"_s}}),
         u"7001:미등록"_s},
        {1, u" short "_s, u"E:short"_s},
        {-1, {}, u"R(-1):함수승인요청오류(환경설정)"_s},
        {0, u"E0000012통신장애 "_s, u"R(0):E0000012:통신장애"_s},
    };
    for (const auto& k : cases) {
        lib->rc = k.rc;
        lib->reply = k.reply;
        EXPECT_EQ(NiceSiteDown(), k.line);
        // The successful download above filled this text, so an empty one shows that a failed
        // download does not leave the earlier merchant's data standing.
        EXPECT_EQ(gsNiceSiteDownText, QString());
    }
}

// ---- Through the simulated agent ----

// The simulated agent, its port set as "NICE" in the settings.
class NiceAgentPeer {
public:
    // The port is saved once the agent is ready, and the setting outlives this object, so a test
    // asserts ready() before it runs a job; otherwise the job would go to whatever port was saved
    // earlier.
    explicit NiceAgentPeer(const QStringList& args) : peer_(u"nice_agent"_s, args)
    {
        if (peer_.ready())
            SaveSetting(KibPanme, u"Agents"_s, u"NICE"_s, QString::number(peer_.port()));
    }
    bool ready() const { return peer_.ready(); }
    // One line for each call the agent took: the entry point, then for a record its message type
    // and length, as in "auth 1010 517".
    QStringList requests() { return peer_.lines(); }

private:
    platformtest::AgentPeer peer_;
};

class NiceAgent : public Nice {
protected:
    void SetUp() override
    {
        Nice::SetUp();
        // Replaces the scripted library that the base class has just installed, so the jobs go
        // over TCP; lib must not be used in these tests.
        SetNiceLibrary(nullptr);
        // One second, so that a silent agent does not hold the test for the normal 180000 ms,
        // which TearDown puts back because the value is global.
        niceCallTimeoutMs = 1000;
    }
    void TearDown() override
    {
        niceCallTimeoutMs = 180000;
        Nice::TearDown();
    }
};

TEST_F(NiceAgent, JobsThroughTheAgent)
{
    NiceAgentPeer agent({u"approve"_s});
    ASSERT_TRUE(agent.ready());
    giSetVanCardHab = Currency(15000);
    CardCmitExecute_NiCE();
    EXPECT_EQ(giVanCardRet, 1);
    EXPECT_EQ(giSetVanCardCmitNo, u"30012345"_s);
    EXPECT_EQ(giSetVanCardBalName, u"신한카드"_s);
    giSetVanKaKaoZero = 1;
    giSetVanKakaoZeroBar = u"#"_s;
    CardCmitExecute_NiCE();
    EXPECT_EQ(giVanCardRet, 1);
    // The agent returned the code itself, as "#" asked: "KQ" and its first 12 characters.
    EXPECT_EQ(giSetVanCardNo, u"KQ281234567890"_s);
    giSetVanKaKaoZero = 2;
    giSetVanKakaoZeroBar = u"8001234567890"_s;
    CardCmitExecute_NiCE();
    EXPECT_EQ(giVanCardRet, 1);
    EXPECT_EQ(giSetVanCardNo, u"ZB800123456789"_s);
    giSetVanMoneyHab = Currency(3000);
    MoneyCmitExecute_NiCE();
    EXPECT_EQ(giVanMoneyRet, 1);
    EXPECT_EQ(giSetVanMoneyNo, u"010****5678"_s);
    giSetVanSupyoGbn = 1;
    giSetVanSupyoKwn = 1;
    giSetVanSupyoNo = u"12345678901234"_s;
    SupyoCmitExecute_NiCE();
    EXPECT_EQ(giVanSupyoRet, 1);
    EXPECT_EQ(giSetVanSupyoMsg1, u"정상수표"_s);
    EXPECT_TRUE(NiceDaemonStatus().startsWith(u"#확인DC OK"_s));
    EXPECT_EQ(NiceSiteDown(), u"다운로드 완료"_s);
    // The list checks order and size together; the lengths are those of the fixed records, and a
    // call sent twice or left out would show here.
    EXPECT_EQ(agent.requests(),
              (QStringList{u"auth 1010 517"_s, u"auth 8040 657"_s, u"auth 8050 397"_s, u"auth 5010 382"_s,
                           u"auth 6080 92"_s, u"ability DC"_s, u"auth 8071 67"_s}));
}

TEST_F(NiceAgent, RefusalsAndLostLines)
{
    {
        NiceAgentPeer agent({u"refuse"_s});
        ASSERT_TRUE(agent.ready());
        giSetVanMoneyHab = Currency(1000);
        MoneyCmitExecute_NiCE();
        EXPECT_EQ(giVanMoneyRet, 2);
        EXPECT_EQ(giSetVanMoneyMsg1, u"8001"_s);
        EXPECT_EQ(giSetVanMoneyMsg2, u"한도초과"_s);
    }
    // In all three modes the request had reached the agent before the exchange failed, so the job
    // cannot know whether the card was charged and has to say so and journal it.
    for (const QString& mode : {u"silent"_s, u"garbage"_s, u"drop"_s}) {
        journal.clear();
        NiceAgentPeer agent({mode});
        ASSERT_TRUE(agent.ready());
        QElapsedTimer clock;
        clock.start();
        giSetVanCardHab = Currency(1000);
        CardCmitExecute_NiCE();
        // Well above the one-second call timeout, yet low enough to show that the job does not
        // wait without end.
        EXPECT_LT(clock.elapsed(), 8000) << qPrintable(mode);
        EXPECT_EQ(giVanCardRet, 2) << qPrintable(mode);
        EXPECT_EQ(giSetVanCardMsg1, VanOutcomeUnknownText()) << qPrintable(mode);
        EXPECT_EQ(journal, QStringList{u"NiCE 카드"_s}) << qPrintable(mode);
        if (mode == u"drop"_s) {  // a pad request tells what was lost
            EXPECT_EQ(NiceDaemonStatus(), u"Req(-9000)NOREPLY NiCE 에이전트 응답없음"_s);
        }
    }
    // Nobody listening: nothing was sent, and the job says so.
    quint16 unused = 0;
    {
        // Listening without naming a port lets the system pick a free one; the probe closes at the
        // end of the block, which leaves a port number with nobody behind it.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        unused = probe.serverPort();
    }
    SaveSetting(KibPanme, u"Agents"_s, u"NICE"_s, QString::number(unused));
    journal.clear();
    CardCmitExecute_NiCE();
    EXPECT_EQ(giVanCardRet, 2);
    EXPECT_EQ(giSetVanCardMsg1, u"R(0)"_s);
    EXPECT_EQ(giSetVanCardMsg2, u"NOAGENT"_s);
    // No connection means no charge could have been made, so there is no unknown outcome to
    // journal.
    EXPECT_TRUE(journal.isEmpty());
}

// A cheque inquiry charges nobody: one whose agent never answered, answered what is no reply or
// dropped the line says only that no answer came, and journals nothing.
TEST_F(NiceAgent, AChequeInquiryWithoutAnswerIsToldAsSuchNeverAsACharge)
{
    giSetVanSupyoGbn = 1;
    giSetVanSupyoKwn = 1;
    giSetVanSupyoNo = u"12345678"_s;
    giSetVanSupyoDate = u"261201"_s;
    for (const QString& mode : {u"silent"_s, u"garbage"_s, u"drop"_s}) {
        journal.clear();
        NiceAgentPeer agent({mode});
        ASSERT_TRUE(agent.ready());
        giVanSupyoRet = 0;
        SupyoCmitExecute_NiCE();
        EXPECT_EQ(giVanSupyoRet, 2) << qPrintable(mode);
        EXPECT_EQ(giSetVanSupyoMsg1, u"* 수표조회 응답없음"_s) << qPrintable(mode);
        EXPECT_EQ(giSetVanSupyoMsg2, u"다시 조회하세요"_s) << qPrintable(mode);
        EXPECT_TRUE(journal.isEmpty()) << qPrintable(mode) << journal.join(u',');
        // A single request shows that the job does not repeat the inquiry by itself; asking again
        // is left to the cashier.
        EXPECT_EQ(agent.requests().size(), 1) << qPrintable(mode);
    }
}

// A fresh demo counter names the port of every agent of group [Agents]: a NiCE job reaches the
// agent standing on the NiCE port it names (no "R(0) / NOAGENT"), and the pad and the coin
// dispenser of the counter's default COM ports have theirs.
TEST_F(NiceAgent, TheDemoCounterNamesEveryAgentsPort)
{
    // The agents' ports written here would outlive the test in this program's settings file: the
    // later tests reach their own simulated agents through their own ports.
    struct ForgetPorts {
        // A destructor does this because a failed ASSERT and GTEST_SKIP both return from the test
        // early; it is declared before the settings are written, so each of those exits passes
        // through it.
        ~ForgetPorts()
        {
            for (const ShopDemoAgent& a : ShopDemoAgents)
                SaveSetting(KibPanme, u"Agents"_s, QString::fromLatin1(a.name), QString());
        }
    } forget;
    ASSERT_TRUE(WriteCounterSettings(u"server=;driver={SQLite};uid=;pwd=;database=main.db"_s,
                                     u"server=;driver={SQLite};uid=;pwd=;database=pos.db"_s, 1, true));
    for (const ShopDemoAgent& a : ShopDemoAgents)
        EXPECT_EQ(platform::agentPort(QString::fromLatin1(a.name)), a.port) << a.name;
    // The loop above checks what the table holds and would not miss an agent taken out of it, so
    // the required names are listed here once more.
    for (const char* name : {"KIS", "KICC", "SMARTRO", "NICE", "SIGN3", "COIN2"})
        EXPECT_GT(platform::agentPort(QString::fromLatin1(name)), 0) << name;

    const int nicePort = platform::agentPort(u"NICE"_s);
    // The port is fixed by the demo settings, so a clash with another program cannot be avoided by
    // choosing a different one.
    if (platformtest::portHeldByAnotherProgram(nicePort))
        GTEST_SKIP() << "port " << nicePort
                     << " is held by another program on this machine: the demo's agent cannot listen there";
    // Started by hand, since this agent has to listen on the port named in the settings and gets
    // it through its environment.
    QProcess agent;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"KORVANE_PEER_PORT"_s, QString::number(nicePort));
    agent.setProcessEnvironment(env);
    agent.start(platformtest::peerPath(u"nice_agent"_s), {u"approve"_s});
    ASSERT_TRUE(agent.waitForStarted(testsupport::kEventWaitMs));
    // The agent's first line names its port; waiting for it keeps the job from connecting before
    // anyone listens.
    ASSERT_TRUE(agent.waitForReadyRead(testsupport::kEventWaitMs)) << "the agent could not listen on port " << nicePort;
    EXPECT_EQ(QString::fromUtf8(agent.readLine()).trimmed(), u"port %1"_s.arg(nicePort));
    giSetVanCardHab = Currency(15000);
    CardCmitExecute_NiCE();
    EXPECT_EQ(giVanCardRet, 1) << giSetVanCardMsg1.toStdString() << " " << giSetVanCardMsg2.toStdString();
    EXPECT_EQ(giSetVanCardCmitNo, u"30012345"_s);
    // Closing its input lets the agent end by itself; it is killed if it has not done so within
    // three seconds, so the port is not left occupied.
    agent.closeWriteChannel();
    if (!agent.waitForFinished(3000))
        agent.kill();
}

}  // namespace
