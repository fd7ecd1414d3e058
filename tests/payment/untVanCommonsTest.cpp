// The VAN helpers and the IC program's mailbox in the machine settings.

#include "payment/untVanCommons.h"

#include "foundation/untSetup.h"
#include "platform/SettingsFile.h"
#include "platform/SystemTestSupport.h"
#include "sale/untPanme.h"
#include "support/EventWait.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Checks the small text and tax helpers first, then the mailbox through which jobs pass to the IC
// program. A job is written from global request fields into the settings store with its flag at 0;
// an answer comes back as stored values and a flag, which polling turns into a result while it
// copies the values into the globals and sets the flag to -1. Since those globals outlive a test,
// the mailbox fixture resets the flags and card fields and uses a settings file of its own. The
// last test runs the other side as a real process instead of storing answers by hand.
TEST(VanHelpers, CalcVat)
{
    // Mode 0 takes an eleventh rounded to the nearest unit: 12340 / 11 = 1121.8 gives 1122. Mode 1
    // gives half of that tax without rounding up: for 10000 the half of 909 is 454.5 and becomes
    // 454. The sign of the amount carries over to the tax.
    const struct {
        int mode, amount, vat;
    } cases[] = {{0, 10000, 909}, {0, -10000, -909}, {0, 0, 0},       {0, 11, 1},
                 {1, 10000, 454}, {1, -10000, -454}, {0, 12340, 1122}};
    for (const auto& k : cases)
        EXPECT_EQ(CalcVat(k.mode, Currency(k.amount)), Currency(k.vat)) << k.mode << " " << k.amount;
}

TEST(VanHelpers, FixedWidthCodePageBytes)
{
    EXPECT_EQ(StrToAnsiFixed(QStringLiteral("AB")), QByteArray("AB"));
    EXPECT_EQ(StrToAnsiFixed(QStringLiteral("~")), QByteArray("~"));
    EXPECT_EQ(StrToAnsiFixed(QString()), QByteArray());
    EXPECT_EQ(StrToAnsiFixed(QStringLiteral("한글")), QByteArray::fromHex("c7d1b1db"));
    EXPECT_EQ(StrToAnsiFixed(QStringLiteral("똠")), QByteArray::fromHex("8c63"));  // beyond EUC-KR
    // Characters without a code page 949 form keep their two columns.
    EXPECT_EQ(StrToAnsiFixed(QStringLiteral("a\u0E01b")), QByteArray("axxb"));
    // Just the length is checked: one byte for the digit and two for the replaced character.
    EXPECT_EQ(StrToAnsiFixed(QStringLiteral("1\u00FF")).size(), 3);

    // The explicit length of 17 keeps the zero byte and the tail inside the array. The text ends
    // at that zero and loses its outer blanks, which leaves 12345.
    EXPECT_EQ(AnsiZToText(QByteArray("  12345  \0garbage", 17)), QStringLiteral("12345"));
    EXPECT_EQ(AnsiZToText(QByteArray::fromHex("c7d1b1db20")), QStringLiteral("한글"));
    EXPECT_EQ(AnsiZToText(QByteArray()), QString());
}

TEST(VanHelpers, TaxOptionIsUndoneWhateverTheAdapterDid)
{
    const struct {
        int option, sent;
    } cases[] = {{0, 0}, {1, 909}, {2, 454}};
    for (const auto& k : cases) {
        Currency vat(777);
        try {
            // The scope replaces the tax for as long as it lives: of 10000, option 0 sends none,
            // option 1 sends 909 and option 2 sends 454. 777 is none of these, so finding it again
            // afterwards proves that the old value was put back.
            VanTaxOptionScope scope(vat, Currency(10000), k.option);
            EXPECT_EQ(vat, Currency(k.sent));
            // Leaving by exception runs the scope's destructor before the handler is entered, so
            // the restoring has to happen there and not in a statement after the adapter call.
            throw std::runtime_error("adapter failed");
        } catch (const std::runtime_error&) {}
        EXPECT_EQ(vat, Currency(777));
    }
}

// ---------------------------------------------------------------- mailbox

QString stored(const QString& name) { return platform::GetSettingValue(KibPanme, KibPosSet, name); }
// Plays the IC program's part: it writes straight into the store and leaves the globals alone, so
// a test can give the two sides different values.
void store(const QString& name, const QString& value) { platform::SaveSettingValue(KibPanme, KibPosSet, name, value); }

class Mailbox : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    // Built from dir_, so dir_ has to be declared before it. Members are destroyed in reverse
    // order, which ends this scope before the directory is removed.
    testsupport::EnvScope settings_{"KORVANE_SETTINGS", dir_.filePath(QStringLiteral("mailbox.ini"))};

    void SetUp() override
    {
        // -1 is the idle value, which a poll answers with 0, so a test starts with no job pending
        // and no answer waiting.
        for (VanJob job : {VanJob::Card, VanJob::Money, VanJob::Supyo, VanJob::Sign})
            WriteVanJobFlag(job, -1);
        ClearVanCardBlock();
        SelectSignOnOff = 0;
        // The tests below expect this choice in the store as 1, after a card job and after a cash
        // receipt job.
        giSetVanCardTaxSelt = 1;
    }
};

TEST_F(Mailbox, ACardJobIsWrittenWholeWithItsFlagLast)
{
    giSetVanCardExecute = 1;
    giSetVanCardHab = Currency(-12000);
    giSetVanCardHalbu = 3;
    giSetVanCardOrgCmitNo = QStringLiteral("A1");
    ASSERT_TRUE(WriteVanCardJob());
    // The flag at 0 marks the job as pending. Values are read back from the store as text, the
    // form in which the other process meets them; the cancel amount keeps its minus sign here.
    EXPECT_EQ(stored(QStringLiteral("giVanCardDanFlg")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("giSetVanCardExecute")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("giSetVanCardHab")), QStringLiteral("-12000"));
    EXPECT_EQ(stored(QStringLiteral("giSetVanCardHalbu")), QStringLiteral("3"));
    EXPECT_EQ(stored(QStringLiteral("giSetVanCardOrgCmitNo")), QStringLiteral("A1"));
    EXPECT_EQ(stored(QStringLiteral("giSetVanCardTaxSelt")), QStringLiteral("1"));
}

TEST_F(Mailbox, TheSignatureNeedStartsAt50001)
{
    // The limit applies to the size of the amount, not its sign: 50000 needs no signature, while
    // 50001 and a cancel of -50001 both do.
    for (const auto& [amount, sign] : {std::pair{50000, "0"}, std::pair{50001, "1"}, std::pair{-50001, "1"}}) {
        giSetVanCardHab = Currency(amount);
        ASSERT_TRUE(WriteVanCardJob());
        EXPECT_EQ(stored(QStringLiteral("giSetDspCashSignOnOff")), QString::fromLatin1(sign)) << amount;
    }
}

TEST_F(Mailbox, AnAnswerIsActedOnOnceAndMissingValuesKeepTheRequest)
{
    giSetVanCardHab = Currency(30000);
    giSetVanCardHalbu = 2;
    ASSERT_TRUE(WriteVanCardJob());
    // Nothing happens while the job is pending or the flag is empty or idle.
    for (const char* flag : {"0", "", "-1"}) {
        store(QStringLiteral("giVanCardDanFlg"), QString::fromLatin1(flag));
        EXPECT_EQ(PollVanJob(VanJob::Card), 0) << flag;
    }
    // The IC program answers: approval values, an empty message, the flag last.
    store(QStringLiteral("giSetVanCardCmitNo"), QStringLiteral("30012345"));
    store(QStringLiteral("giSetVanCardMsg1"), QString());
    store(QStringLiteral("giSetVanCardHalbu"), QStringLiteral("5"));
    // Set in memory while the store holds an empty text. Reading has to tell an empty value, which
    // replaces the old one, from an absent value, which does not.
    giSetVanCardMsg1 = QStringLiteral("old");
    store(QStringLiteral("giSetVanCardHab"), QStringLiteral("31000"));
    // The flag goes in after the values because a poll that sees it takes the answer at once; a
    // value stored later would miss that poll.
    store(QStringLiteral("giVanCardDanFlg"), QStringLiteral("1"));

    EXPECT_EQ(PollVanJob(VanJob::Card), 1);
    EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("30012345"));
    EXPECT_EQ(giSetVanCardMsg1, QString());  // an empty answer replaces
    EXPECT_EQ(giSetVanCardHalbu, 5);         // request fields too
    EXPECT_EQ(giSetVanCardHab, Currency(31000));
    // Taking the answer puts the flag back to idle, which keeps the next poll from acting on the
    // same approval again.
    EXPECT_EQ(stored(QStringLiteral("giVanCardDanFlg")), QStringLiteral("-1"));
    EXPECT_EQ(PollVanJob(VanJob::Card), 0);  // once only
}

// The IC program's answer is read as every agent's: a zero character (which neither database
// keeps) or a printer command in a text becomes a blank, in the answer seen before it is taken too.
TEST_F(Mailbox, AnAnswersTextsAreReadWithoutControlCodes)
{
    giSetVanCardHab = Currency(30000);
    ASSERT_TRUE(WriteVanCardJob());
    store(QStringLiteral("giSetVanCardCmitNo"), QStringLiteral("3001") + QChar(0) + QStringLiteral("2345"));
    // The escape character alone turns into a blank; the p after it is an ordinary letter and
    // stays, giving 신한 p카드.
    store(QStringLiteral("giSetVanCardComName"), QStringLiteral("신한") + QChar(0x1B) + QStringLiteral("p카드"));
    store(QStringLiteral("giVanCardDanFlg"), QStringLiteral("1"));

    // Peeking leaves the flag in place, so the poll that follows still returns 1 and fills the
    // globals.
    EXPECT_EQ(PeekVanAnswer(VanJob::Card).cmitNo, QStringLiteral("3001 2345"));
    EXPECT_EQ(PollVanJob(VanJob::Card), 1);
    EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("3001 2345"));
    EXPECT_EQ(giSetVanCardComName, QStringLiteral("신한 p카드"));
    EXPECT_EQ(giSetVanCardHab, Currency(30000));
}

TEST_F(Mailbox, AFieldMissingFromTheStoreKeepsItsValue)
{
    giSetVanSupyoHab = Currency(100000);
    giSetVanSupyoMsg1 = QStringLiteral("before");
    store(QStringLiteral("giSetVanSupyoMsg2"), QStringLiteral("정상"));
    ReadVanSupyoResult();  // the IC program wrote only one value
    EXPECT_EQ(giSetVanSupyoMsg2, QStringLiteral("정상"));
    EXPECT_EQ(giSetVanSupyoHab, Currency(100000));
    EXPECT_EQ(giSetVanSupyoMsg1, QStringLiteral("before"));
}

TEST_F(Mailbox, CashReceiptChequeAndPadJobs)
{
    giSetVanMoneyExecute = 1;
    giSetVanMoneyHab = Currency(-5500);
    giSetVanMoneyNo = QStringLiteral("01012345678");
    ASSERT_TRUE(WriteVanMoneyJob());
    EXPECT_EQ(stored(QStringLiteral("giSetVanMoneyHab")), QStringLiteral("-5500"));
    // The entry carries the card's name although this is a cash receipt job: both kinds of job
    // store the tax choice there.
    EXPECT_EQ(stored(QStringLiteral("giSetVanCardTaxSelt")), QStringLiteral("1"));
    EXPECT_EQ(ReadVanJobFlag(VanJob::Money), 0);
    store(QStringLiteral("giSetVanMoneyCmitNo"), QStringLiteral("M77"));
    store(QStringLiteral("giVanMoneyDanFlg"), QStringLiteral("2"));
    // For a cash receipt a flag of 2 is an answer: the poll returns it and still copies the values
    // stored beside it.
    EXPECT_EQ(PollVanJob(VanJob::Money), 2);
    EXPECT_EQ(giSetVanMoneyCmitNo, QStringLiteral("M77"));

    giSetVanSupyoNo = QStringLiteral("12345678011234");
    ASSERT_TRUE(WriteVanSupyoJob());
    EXPECT_EQ(stored(QStringLiteral("giSetVanSupyoNo")), QStringLiteral("12345678011234"));
    EXPECT_EQ(ReadVanJobFlag(VanJob::Supyo), 0);

    // The pad's "failed" is not an answer the dialogs act on; its number arrives with "1".
    ASSERT_TRUE(WriteVanSignJob());
    store(QStringLiteral("giVanSignDanFlg"), QStringLiteral("2"));
    // Unlike the cash receipt above, a 2 here is neither reported nor reset to idle, so the flag
    // still reads 2 afterwards.
    EXPECT_EQ(PollVanJob(VanJob::Sign), 0);
    EXPECT_EQ(stored(QStringLiteral("giVanSignDanFlg")), QStringLiteral("2"));
    store(QStringLiteral("giSetVanSignNo"), QStringLiteral("01099998888"));
    store(QStringLiteral("giVanSignDanFlg"), QStringLiteral("1"));
    EXPECT_EQ(PollVanJob(VanJob::Sign), 1);
    EXPECT_EQ(giSetVanSignNo, QStringLiteral("01099998888"));
}

// The IC program in a process of its own, watching the same file.
TEST_F(Mailbox, TheIcProgramAnswersAJobOnce)
{
    for (const auto& [mode, flag, code] : {std::tuple{"approve", 1, "0000"}, std::tuple{"refuse", 2, "8000"}}) {
        QProcess ic;
        ic.start(platformtest::peerPath(QStringLiteral("ic_program")), {QString::fromLatin1(mode)});
        // Waiting for the ready line makes sure the process is up before a job is written, so the
        // time limit below covers the answer and not the program's start.
        ASSERT_TRUE(ic.waitForReadyRead(testsupport::kEventWaitMs));
        ASSERT_EQ(ic.readLine().trimmed(), QByteArray("ready"));

        // Both rounds expect the number IC30000, so the first round's answer has to be cleared or
        // it could pass for the second's.
        ClearVanCardBlock();
        giSetVanCardHab = Currency(30000);
        giSetVanCardHalbu = 2;
        ASSERT_TRUE(WriteVanCardJob());
        int answer = 0;
        QElapsedTimer clock;
        clock.start();
        // Polling ends with the first non-zero answer or after five seconds, so a program that
        // does not answer fails the test instead of hanging it.
        while (answer == 0 && clock.elapsed() < 5000) {
            QThread::msleep(20);
            answer = PollVanJob(VanJob::Card);
        }
        EXPECT_EQ(answer, flag) << mode;
        EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("IC30000"));
        EXPECT_EQ(giSetVanCardMsg1, QString::fromLatin1(code));
        EXPECT_EQ(giSetVanCardHab, Currency(30000));
        EXPECT_EQ(giSetVanCardHalbu, 2);
        QThread::msleep(100);  // the program goes on watching: no second answer comes
        EXPECT_EQ(PollVanJob(VanJob::Card), 0);
        ic.closeWriteChannel();
        ASSERT_TRUE(ic.waitForFinished(3000));
        // The output left after the ready line holds a single job, so the program picked it up
        // once although it kept watching after its answer.
        EXPECT_EQ(ic.readAll().trimmed(), QByteArray("job 30000"));
    }
}

}  // namespace
