// The sales screen's own rules: clock text and work-date rollover, caption suffix, scale
// prefixes, partner-price text, key help, toggles, start and exit journal, and the serial
// scanner (codes split and glued, CR LF, noise, routing) on a pseudo-terminal.

#include "counter/untSdiMain.h"

#include "SaleTestState.h"
#include "counter/untScanner.h"
#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untSetup.h"
#include "journal/untDbPanme.h"
#include "sale/untEventLog.h"
#include "sale/untPanme.h"
#include "support/PtyPair.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

TEST(SdiMainTexts, KoreanClockHasNoLeadingZeroAndTwelveForMidnightAndNoon)
{
    struct Case {
        int h, m, s;
        QString text;
    };
    const Case cases[] = {
        {0, 0, 0, u"오전 12:00:00"_s},    {24, 0, 0, u"오전 12:00:00"_s}, {9, 30, 5, u"오전 9:30:05"_s},
        {11, 59, 59, u"오전 11:59:59"_s}, {12, 0, 0, u"오후 12:00:00"_s}, {15, 5, 9, u"오후 3:05:09"_s},
        {23, 10, 0, u"오후 11:10:00"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KoreanClockText(c.h, c.m, c.s), c.text) << c.h;
}

TEST(SdiMainTexts, CaptionSuffixScalePrefixesAndPartnerPriceText)
{
    EXPECT_EQ(SdiCaptionSuffix(4), u" - IC - FDK"_s);
    EXPECT_EQ(SdiCaptionSuffix(10), u" - IC - KiS"_s);
    EXPECT_EQ(SdiCaptionSuffix(3), u" - IC"_s);

    SetScalePrefixes(u"2829"_s);
    EXPECT_EQ((QStringList{gsJulPrefix1, gsJulPrefix2, gsJulPrefix3, gsJulPrefix6}),
              (QStringList{u"28"_s, u"29"_s, u"  "_s, u"  "_s}));
    SetScalePrefixes(u"28002100000000"_s);  // cut to twelve
    EXPECT_EQ((QStringList{gsJulPrefix1, gsJulPrefix2, gsJulPrefix3, gsJulPrefix6}),
              (QStringList{u"28"_s, u"XX"_s, u"21"_s, u"XX"_s}));

    giSetTrsSel = 2;
    giSetTrsPrs = 3;
    giSetTrsTps = 1;
    giTrsPrsNow = 7;
    EXPECT_EQ(GetTrsPriceText(), u"거래처가격:[자동][특판가#A][지정가우선(O)]->[지정가]"_s);
    giSetTrsSel = 0;
    giSetTrsPrs = 9;
    giSetTrsTps = 0;
    giTrsPrsNow = 0;
    EXPECT_EQ(GetTrsPriceText(), u"거래처가격:[기본][][지정가우선(X)]->[판매가#A]"_s);
    ResetSaleState();
}

TEST(SdiMainTexts, KeyHelpCarriesPromotionAndScalePrefixes)
{
    ResetSaleState();
    gsPromoPeriod.clear();
    giPromoActive = 0;
    QStringList lines = KeyHelpText().split(u'\n');
    ASSERT_EQ(lines.size(), 41);
    EXPECT_EQ(lines[0], u"[ 단축 번호 설명서 ]"_s);
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[23], u"0???"
                         "-->동전지급기 동전 꺼내기"_s);
    EXPECT_EQ(lines[34], u"행사--> : 해제"_s);
    EXPECT_EQ(lines[36], u"[ 전자저울식별번호: ,,,,, / 고객바코드식별번호: 27 ]"_s);
    EXPECT_EQ(lines[40], u"       상품코드에 등록된 바코드 사용시는 바13+『0』 또는 바7 입력"_s);

    gsPromoPeriod = u"2026-03-01~2026-03-31"_s;
    giPromoActive = 1;
    SetScalePrefixes(u"2800"_s);
    lines = KeyHelpText().split(u'\n');
    EXPECT_EQ(lines[34], u"행사-->2026-03-01~2026-03-31 : 설정"_s);
    EXPECT_EQ(lines[36], u"[ 전자저울식별번호: 28,XX,  ,  ,  ,   / 고객바코드식별번호: 27 ]"_s);
    gsPromoPeriod.clear();
    giPromoActive = 0;
    ResetSaleState();

    const QStringList about = AboutText().split(u'\n');
    ASSERT_EQ(about.size(), 8);
    EXPECT_EQ(about[0], u"[ 프로그램 정보 ]"_s);
    EXPECT_EQ(about[6], u"* 시  작 : 2021.02.05"_s);
    EXPECT_EQ(about[7], u" "_s);
}

TEST(SdiMainClock, WorkDateRollsOverAtMidnight)
{
    gsWorkDate10.clear();
    gsWorkTime8.clear();
    EXPECT_TRUE(UpdateWorkDate(2026, 3, 14));
    EXPECT_FALSE(UpdateWorkDate(2026, 3, 14));
    EXPECT_EQ(gsWorkYoil, u"토"_s);
    EXPECT_TRUE(UpdateWorkTime(23, 59, 59));
    // The tick after midnight: a new work date, its weekday, and the clock at 오전 12.
    EXPECT_TRUE(UpdateWorkDate(2026, 3, 15));
    EXPECT_TRUE(UpdateWorkTime(0, 0, 0));
    EXPECT_EQ(gsWorkDate, u"20260315"_s);
    EXPECT_EQ(gsWorkDate10, u"2026-03-15"_s);
    EXPECT_EQ(gsWorkYoil, u"일"_s);
    EXPECT_EQ(gsWorkTime, u"000000"_s);
    EXPECT_EQ((std::array<int, 3>{giWorkYear, giWorkMon, giWorkDay}), (std::array<int, 3>{2026, 3, 15}));
    gsWorkDate10.clear();
    gsWorkTime8.clear();
    gsWorkDate.clear();
    gsWorkTime.clear();
    giWorkYear = giWorkMon = giWorkDay = 0;
}

// The start sets the work date for the day's writers but leaves the shown date, weekday and time
// to the timer: its first tick finds them changed even on the same day.
TEST(SdiMainClock, TheFirstTickAfterTheStartAlwaysDatesTheScreen)
{
    UpdateWorkDate(2026, 3, 14);  // an earlier run's day and time
    UpdateWorkTime(15, 5, 9);
    ClearWorkDate();
    StartWorkDate(2026, 3, 14, 15, 5, 9);
    EXPECT_EQ(gsWorkDate, u"20260314"_s);
    EXPECT_EQ(gsWorkTime, u"150509"_s);
    EXPECT_EQ((std::array<int, 3>{giWorkYear, giWorkMon, giWorkDay}), (std::array<int, 3>{2026, 3, 14}));
    EXPECT_TRUE(gsWorkDate10.isEmpty());
    EXPECT_TRUE(gsWorkYoil.isEmpty());
    EXPECT_TRUE(gsWorkTime8.isEmpty());
    EXPECT_TRUE(UpdateWorkDate(2026, 3, 14));
    EXPECT_TRUE(UpdateWorkTime(15, 5, 9));
    EXPECT_EQ(gsWorkYoil, u"토"_s);
    ClearWorkDate();
}

// ---------------------------------------------------------------- scanner

namespace {

// Polls until done() holds, at most two seconds.
template <class F>
bool pollUntil(F done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 2000)
            return false;
        ::usleep(5000);
    }
    return true;
}

class Scanner : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSaleState();
        giSdiStartStep = 2;
        gSaleHooks.playSoundFile = [this](const QString& f) { sounds << f; };
        gScannerHooks.toEntryLine = [this](const QString& c) { entry << c; };
        gScannerHooks.toSeekPanel = [this](const QString& c) { panel << c; };
        giEntryField = 1;
        giFieldFocus.fill(0);
        giFieldFocus[1] = 1;
        gsScanBuffer.clear();
        giScanReady = 1;
    }
    void TearDown() override
    {
        CloseScannerPort();
        gsScanBuffer.clear();
        gScannerHooks = ScannerHooks{};
        giFieldFocus.fill(0);
        giSeekMode = 0;
        giReportRefocus = 0;
        ResetSaleState();
        giSdiStartStep = 0;
    }
    void poll(const QByteArray& bytes)
    {
        TakeScannerBytes(bytes);
        HandleScannerCode();
    }
    QStringList entry, panel, sounds;
    const QString reject = u"Wave/xp_BatteryCritical.wav"_s;  // sound 30
};

}  // namespace

TEST_F(Scanner, CodesSplitGluedOrEndedByCrLfAreHandledInOrder)
{
    poll("88012");
    poll("34567893");
    EXPECT_TRUE(entry.isEmpty());
    poll("\r");
    poll("12345678\r\n8806666666666\r\n");  // two codes in one read, CR LF
    EXPECT_EQ(entry, (QStringList{u"8801234567893"_s, u"12345678"_s, u"8806666666666"_s}));
    EXPECT_TRUE(sounds.isEmpty());
    EXPECT_TRUE(gsScanBuffer.isEmpty());
    EXPECT_EQ(giScanReady, 1);
}

TEST_F(Scanner, ShortWrongLengthAndMisroutedCodesAreRejected)
{
    poll("12345\r123456\r1234567890\r");  // too short; six accepted; ten is no code length
    EXPECT_EQ(entry, (QStringList{u"123456"_s}));
    EXPECT_EQ(sounds, (QStringList{reject, reject}));

    // A line field has the focus: the code is not used.
    giFieldFocus[1] = 0;
    giFieldFocus[2] = 1;
    giEntryField = 2;
    sounds.clear();
    poll("8801234567893\r");
    EXPECT_EQ(sounds, (QStringList{reject}));

    // The search panel in a slip mode takes 13 and 14 characters only.
    giFieldFocus[2] = 0;
    giFieldFocus[5] = 1;
    giSeekMode = 4;
    sounds.clear();
    poll("8801234567893\r12345678\r");
    EXPECT_EQ(panel, (QStringList{u"8801234567893"_s}));
    EXPECT_EQ(sounds, (QStringList{reject}));
}

TEST_F(Scanner, NoiseWithoutCrIsCappedAndBytesWhileNotReadyAreDropped)
{
    poll(QByteArray(1000, '7'));
    EXPECT_EQ(gsScanBuffer.size(), ScanBufferMax);
    gsScanBuffer.clear();
    giScanReady = 0;  // the port is not ready
    poll("8801234567893\r");
    EXPECT_TRUE(gsScanBuffer.isEmpty());
    EXPECT_TRUE(entry.isEmpty());
    giScanReady = 1;
    giReportRefocus = 1;  // a report window is closing: what came is thrown away
    poll("8801234567893\r");
    EXPECT_TRUE(entry.isEmpty());
}

// Codes that arrive while a code is handled (its prompt open, the poll running on) are kept and
// handled after it, in order: none is lost, none reaches the prompt.
TEST_F(Scanner, CodesArrivingWhileACodeIsHandledFollowIt)
{
    gScannerHooks.toEntryLine = [this](const QString& c) {
        entry << c;
        if (entry.size() == 1) {
            poll("8802222222222\r88033");
            poll("33333333\r");
            EXPECT_EQ(entry.size(), 1);
        }
    };
    poll("8801111111111\r");
    EXPECT_EQ(entry, (QStringList{u"8801111111111"_s, u"8802222222222"_s, u"8803333333333"_s}));
    EXPECT_TRUE(sounds.isEmpty());
    EXPECT_EQ(giScanReady, 1);
}

TEST_F(Scanner, PortOnAPseudoTerminalFeedsTheEntryLine)
{
    testsupport::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SaveSetting(KibPanme, u"Devices"_s, u"COM7"_s, pty.slave());
    giSetHandScaner = 0;
    giSetScanPort = 7;
    gsSetScan = u"9600,N,8"_s;  // malformed: the port keeps its line
    QStringList messages;
    gfnShowMessage = [&](const QString& m) { messages << m; };
    OpenScannerPort();
    ASSERT_EQ(giScanPortOpen, 1);
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(::write(pty.master(), "8801234", 7), 7);
    ASSERT_TRUE(pollUntil([&] {
        ReadScannerPort();
        return gsScanBuffer == u"8801234"_s;
    }));
    ASSERT_EQ(::write(pty.master(), "567893\r\n", 8), 8);
    ASSERT_TRUE(pollUntil([&] {
        ReadScannerPort();
        return !entry.isEmpty();
    }));
    EXPECT_EQ(entry, (QStringList{u"8801234567893"_s}));
    CloseScannerPort();

    // A port that does not open is told and stays off.
    giSetScanPort = 9;
    SaveSetting(KibPanme, u"Devices"_s, u"COM9"_s, u"/nonexistent/tty"_s);
    OpenScannerPort();
    EXPECT_EQ(giScanPortOpen, 0);
    EXPECT_EQ(giScanReady, 0);
    EXPECT_EQ(messages, (QStringList{u"* 스캐너 포트 오픈에러 발생 [COM9] !"_s}));
    gfnShowMessage = nullptr;
    giSetHandScaner = 0;
    giSetScanPort = 0;
    gsSetScan.clear();
}

TEST(ScanSetting, OnlyFourWellFormedFieldsSetTheLine)
{
    struct Case {
        QString text;
        bool ok;
        int baud, data, parity, stop;
    };
    const Case cases[] = {
        {u"9600,N,8,1"_s, true, 9600, 8, 0, 1},    {u"19200,E,7,2"_s, true, 19200, 7, 2, 2},
        {u"4800,o,8,3"_s, true, 4800, 8, 1, 2},    {u"9600,N,8"_s, false, 9600, 8, 0, 1},
        {u"9600,N,8,1,1"_s, false, 9600, 8, 0, 1}, {u"x,N,8,1"_s, false, 9600, 8, 0, 1},
        {QString(), false, 9600, 8, 0, 1},
    };
    for (const Case& c : cases) {
        ScanLine line;
        EXPECT_EQ(ParseScanSetting(c.text, line), c.ok) << c.text.toStdString();
        EXPECT_EQ((std::array<int, 4>{line.baud, line.dataBits, line.parity, line.stopBits}),
                  (std::array<int, 4>{c.baud, c.data, c.parity, c.stop}))
            << c.text.toStdString();
    }
}
