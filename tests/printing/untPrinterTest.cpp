// Printer output: the conversion of slip texts into printer bytes, and the ports they go to
// (capture file, pseudo-terminal serial port, unknown and missing ports).

#include "printing/untPrinter.h"

#include "PrintTestSupport.h"
#include "foundation/untCommons.h"
#include "foundation/untSerial.h"
#include "foundation/untSetup.h"
#include "printing/PrinterPort.h"
#include "support/PtyPair.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <termios.h>

using printtest::printed;
using printtest::WarningLog;

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// An unreadable file yields "<missing>" instead of an empty array. A comparison with QByteArray()
// therefore fails when the capture file is gone and passes only when it exists with nothing in it.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Each test starts with the port setting on LPT1 and LPT1 mapped to an empty file in a folder of
// its own. What PrnSend puts out can then be compared byte by byte.
class PrinterOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrnCodesInit();
        ASSERT_TRUE(dir_.isValid());
        capture_ = dir_.filePath(QStringLiteral("receipt.prn"));
        // The capture file has to exist before the first send, because a port never creates its
        // target: MissingDevicesFailSilentlyCreateNothingAndAreLogged relies on exactly that.
        QFile f(capture_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        setDevice(QStringLiteral("LPT1"), capture_);
        savedPort_ = gsSetPrnPort;
        gsSetPrnPort = QStringLiteral("LPT1");
        gsExcelErrText.clear();
    }
    void TearDown() override
    {
        // Port name and write timeout are globals shared with other tests. The timeout goes back
        // to 30000 here because the switched-off printer test lowers it to 300.
        gsSetPrnPort = savedPort_;
        printing::portWriteTimeoutMs = 30000;
    }
    static void setDevice(const QString& port, const QString& path)
    {
        SaveSetting(KibPanme, QStringLiteral("Devices"), port, path);
    }

    QTemporaryDir dir_;
    QString capture_;
    QString savedPort_;
};

}  // namespace

TEST(PrinterBytes, CharactersBecomeOneOrTwoBytes)
{
    PrnCodesInit();
    struct Case {
        QString text;
        QByteArray bytes;
    };
    // A character without a code becomes two question marks for each UTF-16 unit, so one Thai
    // letter gives 3f3f and an astral character, stored as two units, gives four. ASCII takes one
    // byte and Hangul two: "사과 1kg" is 2 + 2 + 4 = 8 bytes.
    const Case cases[] = {
        {QStringLiteral("AB") + gsPrnCrLf, hex("41420d0a")},
        {gsPrnWideOn + u'x' + gsPrnWideOff, hex("1b212078") + hex("1b2100")},  // the 0x00 is a real byte
        {QStringLiteral("가"), hex("b0a1")},
        {QStringLiteral("￦"), hex("a3dc")},
        {QStringLiteral("똠"), hex("8c63")},  // only in the extended code page (not EUC-KR)
        {QStringLiteral("~"), hex("7e")},
        {QString(QChar(0x7F)), hex("3f3f")},
        {QStringLiteral("ก"), hex("3f3f")},                        // Thai: no code, still two columns
        {QString::fromUtf8("\xF0\x9F\x98\x80"), hex("3f3f3f3f")},  // astral: two halves
        {QStringLiteral("사과 1kg"), hex("bbe7b0fa20316b67")},
        {QString(), QByteArray()},
    };
    // Both sides are compared as spaced hex, so a failure shows readable byte pairs even where the
    // data holds 0x00.
    for (const Case& c : cases)
        EXPECT_EQ(PrnTextToBytes(c.text).toHex(' '), c.bytes.toHex(' ')) << c.text.toStdString();
}

TEST(PrinterBytes, ControlStringsAndDrawerPulse)
{
    PrnCodesInit();
    EXPECT_EQ(PrnTextToBytes(gsPrnCrLf), hex("0d0a"));
    EXPECT_EQ(PrnTextToBytes(gsPrnWideOn), hex("1b2120"));
    EXPECT_EQ(PrnTextToBytes(gsPrnWideOff), hex("1b2100"));
}

TEST(PrinterBytes, KoreanReadsBackThroughTheDecoder)
{
    PrnCodesInit();
    // The text mixes double width, a syllable found only in the extended code page and the
    // two-byte won sign. The decoder shows double width as « and » and the line end as a plain
    // newline.
    const QString text =
        gsPrnWideOn + QStringLiteral("총액:") + gsPrnWideOff + QStringLiteral(" 똠방각하 ￦1,000") + gsPrnCrLf;
    EXPECT_EQ(printed(PrnTextToBytes(text)), std::string("«총액:» 똠방각하 ￦1,000\n"));
}

TEST_F(PrinterOutput, SlipsAreAppendedToTheCaptureFileWhole)
{
    PrnSend(QStringLiteral("AB") + gsPrnCrLf + gsPrnWideOff);
    EXPECT_EQ(readAll(capture_), hex("41420d0a1b2100"));

    // A lower-case port name is the same port; a slip far beyond 64 KiB goes out whole.
    gsSetPrnPort = QStringLiteral("lpt1");
    // 40,000 syllables of two bytes each plus CR LF make 80,002 bytes, more than 65,536. The first
    // slip left 7 bytes in the file, so the size must be 80,009: the second send appends and does
    // not truncate.
    const QString big = QString(40000, QChar(u'가')) + gsPrnCrLf;
    PrnSend(big);
    const QByteArray all = readAll(capture_);
    ASSERT_EQ(all.size(), 7 + 80002);
    EXPECT_EQ(all.right(4), hex("b0a10d0a"));
    EXPECT_TRUE(gsExcelErrText.isEmpty());

    // Drawer pulse.
    OpenDrawer();
    EXPECT_EQ(readAll(capture_).right(5), hex("1b70004050"));
}

TEST_F(PrinterOutput, EmptyTextAndUnknownPortsSendNothing)
{
    WarningLog log;
    // Empty text is no error: nothing is sent and nothing is logged, unlike an unknown port below.
    PrnSend(QString());
    EXPECT_EQ(readAll(capture_), QByteArray());
    EXPECT_TRUE(log.warnings().isEmpty());

    // An empty port name counts as unknown as well. The log is emptied after each round so that
    // every name must raise its own warning, and the capture file must stay empty because there is
    // no falling back to LPT1.
    for (const QString& port : {QStringLiteral("USB001"), QStringLiteral("PRN"), QString()}) {
        gsSetPrnPort = port;
        PrnSend(QStringLiteral("x"));
        EXPECT_TRUE(log.contains(QStringLiteral("nothing printed"))) << port.toStdString();
        log.clear();
    }
    EXPECT_EQ(readAll(capture_), QByteArray());
}

TEST_F(PrinterOutput, MissingDevicesFailSilentlyCreateNothingAndAreLogged)
{
    WarningLog log;
    const QString missing = dir_.filePath(QStringLiteral("no-such-printer"));
    setDevice(QStringLiteral("LPT2"), missing);
    setDevice(QStringLiteral("COM8"), dir_.filePath(QStringLiteral("no-such-tty")));
    setDevice(QStringLiteral("LPT3"), dir_.path());  // a folder is no printer either

    for (const QString& port : {QStringLiteral("LPT2"), QStringLiteral("COM8"), QStringLiteral("LPT3")}) {
        gsSetPrnPort = port;
        // The "?" of the previous round has to go first, otherwise a port that reports no error
        // would still pass.
        gsExcelErrText.clear();
        PrnSend(QStringLiteral("영수증") + gsPrnCrLf);  // returns: the sale goes on
        EXPECT_EQ(gsExcelErrText, QStringLiteral("?")) << port.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("receipt printer port ") + port)) << port.toStdString();
        log.clear();
    }
    EXPECT_FALSE(QFile::exists(missing));
    // The listing takes files only, so it proves that none of the three failed sends left a new
    // file beside the capture file.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("receipt.prn")});
}

TEST_F(PrinterOutput, SerialPortGetsTheBytesOnAnEightNOneLine)
{
    testsupport::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    setDevice(QStringLiteral("COM3"), pty.slave());
    gsSetPrnPort = QStringLiteral("com3");
    const QString slip = QStringLiteral("가") + gsPrnCrLf + gsPrnWideOff;
    PrnSend(slip);
    // Two bytes for the syllable, two for the line end and three for the width command make the 7
    // bytes to wait for. The setting was stored as COM3 and the port named com3, so the lookup
    // ignores case.
    EXPECT_EQ(pty.readMaster(7), hex("b0a10d0a1b2100"));
    EXPECT_TRUE(gsExcelErrText.isEmpty());

    // The line the port was left with (seen through the test's own descriptor of the slave).
    const int fd = ::open(pty.slave().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << "the port must be closed and free again";
    termios t{};
    // The line settings can still be read after the port has closed because the test holds the
    // master side open, which keeps the terminal alive.
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    ::close(fd);
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    // No parity, one stop bit and no RTS/CTS handshake; together with CS8 above this is the 8N1
    // line.
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
}

TEST_F(PrinterOutput, SwitchedOffSerialPrinterCostsAtMostTheWriteTimeout)
{
    testsupport::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    setDevice(QStringLiteral("COM4"), pty.slave());
    gsSetPrnPort = QStringLiteral("COM4");
    printing::portWriteTimeoutMs = 300;
    WarningLog log;
    // Nobody reads the line: it fills up and the send must give up.
    QElapsedTimer timer;
    timer.start();
    // 2 MiB is far more than a pseudo-terminal buffers, so the write must block once the buffer is
    // full.
    PrnSend(QString(2 * 1024 * 1024, u'x'));
    const qint64 elapsed = timer.elapsed();
    // The lower bound sits a little under the 300 ms timeout to allow for timer tolerance. The
    // upper bound is far below the default of 30,000 ms, so a send that ignored the lowered value
    // would fail here.
    EXPECT_GE(elapsed, 250);
    EXPECT_LT(elapsed, 3000);
    EXPECT_EQ(gsExcelErrText, QStringLiteral("?"));
    EXPECT_TRUE(log.contains(QStringLiteral("bytes written")));
}

TEST(PrinterPortLayer, NamesAndOpens)
{
    using printing::PrinterPort;
    // The kind comes from the start of the name, whatever its case, and line parameters after the
    // colon do not disturb it.
    EXPECT_EQ(PrinterPort::kindOf(QStringLiteral("lpt2")), PrinterPort::Kind::Parallel);
    EXPECT_EQ(PrinterPort::kindOf(QStringLiteral("COM1:9600,N,8,1")), PrinterPort::Kind::Serial);
    EXPECT_EQ(PrinterPort::kindOf(QStringLiteral("USB001")), PrinterPort::Kind::None);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cap.prn"));
    {
        // The inner scope closes the file, which flushes "old" to disk before the port opens it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // The path is stored with blanks around it, and path() must return it trimmed. The port is
    // then opened as "LPT4:", whose colon is not part of the setting's name.
    SaveSetting(KibPanme, QStringLiteral("Devices"), QStringLiteral("LPT4"), QStringLiteral("  ") + file + u' ');
    PrinterPort port;
    ASSERT_TRUE(port.open(QStringLiteral("LPT4:")));
    EXPECT_EQ(port.path(), file);
    EXPECT_TRUE(port.write(QByteArray("new"), 1000));
    port.close();
    EXPECT_FALSE(port.isOpen());
    // Writing to a closed port reports failure and adds nothing: the file ends as "oldnew",
    // without the "x".
    EXPECT_FALSE(port.write(QByteArray("x"), 1000));
    EXPECT_EQ(readAll(file), QByteArray("oldnew"));
}
