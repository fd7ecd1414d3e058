/*
 * Turns a composed slip text into printer bytes and writes them to the configured receipt port.
 * PrnSend picks the port kind from gsSetPrnPort and calls PrnWrite, which converts the text with
 * PrnTextToBytes, opens the port and writes everything at once. Characters above "~" go through a
 * lookup table that fills itself as characters turn up. Every failure ends in logFailure, so
 * callers get no result back. PrnCodesInit has to run before layouts use the control strings,
 * which are empty until then.
 */
#include "printing/untPrinter.h"

#include "foundation/untCommons.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "platform/Cp949.h"
#include "printing/PrinterPort.h"

#include <QDebug>

#include <array>
#include <exception>
#include <memory>

namespace {

// Two-byte printer code of one code unit above "~": lead << 8 | trail, or 0 when it has none.
// Looked up once per code unit and kept (the conversion is the same for the whole run).
unsigned printerPair(char16_t unit)
{
    // 0 marks a code unit not looked up yet, which is what the zero-filled new table holds; 0xFFFF
    // marks one looked up without a usable code.
    constexpr std::uint16_t unknown = 0;
    constexpr std::uint16_t none = 0xFFFF;  // no code page 949 lead byte is 0xFF
    static const platform::Cp949Codec codec;
    static const auto table = std::make_unique<std::array<std::uint16_t, 0x10000>>();
    std::uint16_t& slot = (*table)[unit];
    if (slot == unknown) {
        slot = none;
        // Only two-byte codes qualify: "가" gives 0xB0A1, sent as 0xB0 then 0xA1. Decoding back and
        // measuring two columns keeps the printed width equal to the width StrLenH gave the
        // layout.
        if (const unsigned code = codec.encodeUnit(unit); code > 0xFF && code <= 0xFFFF) {
            const char16_t back = codec.decodePair(code >> 8, code & 0xFF);
            if (back != 0 && StrLenH(QString(QChar(back))) == 2)
                slot = static_cast<std::uint16_t>(code);
        }
    }
    return slot == none ? 0 : slot;
}

void logFailure(const QString& port, const QString& path, const QString& why, qsizetype bytes)
{
    gsExcelErrText = QStringLiteral("?");
    qWarning().noquote() << QStringLiteral("receipt printer port %1 (%2): %3; a slip of %4 bytes not printed whole")
                                .arg(port, path.isEmpty() ? QStringLiteral("no device") : path, why)
                                .arg(bytes);
}

}  // namespace

void PrnCodesInit()
{
    gsPrnCrLf = QStringLiteral("\r\n");
    // The codes are appended as QChar, so the 0x00 of the off string counts as a character and
    // does not end the text.
    gsPrnWideOn = QString(QChar(0x1B)) + u'!' + QChar(0x20);
    gsPrnWideOff = QString(QChar(0x1B)) + u'!' + QChar(0x00);
}

QByteArray PrnTextToBytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (unit <= u'~') {
            bytes.append(static_cast<char>(unit));
        } else if (const unsigned code = printerPair(unit); code != 0) {
            bytes.append(static_cast<char>(code >> 8));
            bytes.append(static_cast<char>(code & 0xFF));
        } else {
            // Two question marks, because the layout counted two columns for this character.
            bytes.append("??", 2);
        }
    }
    return bytes;
}

void PrnSend(const QString& text)
{
    if (text.isEmpty())
        return;
    switch (printing::PrinterPort::kindOf(gsSetPrnPort)) {
    case printing::PrinterPort::Kind::Parallel:
        PrnWrite(gsSetPrnPort + u':', text, 0);
        break;
    case printing::PrinterPort::Kind::Serial:
        PrnWrite(gsSetPrnPort + QStringLiteral(":9600,N,8,1"), text, 1);
        break;
    case printing::PrinterPort::Kind::None:
        qWarning().noquote()
            << QStringLiteral("receipt printer port \"%1\" is no LPT or COM port: nothing printed").arg(gsSetPrnPort);
        break;
    }
}

void PrnWrite(const QString& target, const QString& text, int serial)
{
    // For a serial port the target with its ":9600,N,8,1" ending is passed over and the plain
    // setting is opened.
    const QString port = serial != 0 ? gsSetPrnPort : target;
    // Declared outside the try so that the handlers can log it; it stays 0 when the conversion
    // itself throws.
    qsizetype size = 0;
    try {
        const QByteArray bytes = PrnTextToBytes(text);
        size = bytes.size();
        printing::PrinterPort printer;
        if (!printer.open(port) || !printer.write(bytes, printing::portWriteTimeoutMs))
            logFailure(port, printer.path(), printer.error(), size);
    } catch (const std::exception& e) {
        logFailure(port, {}, QString::fromLocal8Bit(e.what()), size);
    } catch (...) {
        logFailure(port, {}, QStringLiteral("unknown fault"), size);
    }
}

void OpenDrawer()
{
    // The length 5 is given explicitly because the third character is 0x00.
    const QChar pulse[] = {QChar(0x1B), QChar(u'p'), QChar(0x00), QChar(0x40), QChar(0x50)};
    PrnSend(QString(pulse, 5));
}
