/*
 * Turns the bytes of a serial scanner into codes and hands each to the field that has the focus. A
 * poll appends what it read to gsScanBuffer, then codes are cut off the front at each CR.
 * giScanReady and handlingCode tie the two steps together: while one code is handled, bytes still
 * collect but no second code starts. OpenScannerPort has to succeed before a poll reads anything.
 */
#include "counter/untScanner.h"

#include "counter/untCodeEntry.h"
#include "counter/untSdiMain.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSerial.h"
#include "foundation/untSetup.h"
#include "sale/untPanme.h"
#include "sale/untSaleHooks.h"

#include <QStringList>

namespace {

constexpr int RejectSound = 30;

// True while a code is handled.
bool handlingCode = false;

// False makes the caller play the reject sound. The entry line is tried first and takes every
// length let through here; the search panel takes only 13 or 14 characters.
bool routeCode(const QString& code)
{
    const qsizetype n = code.size();
    if (n != 6 && n != 7 && n != 8 && n != 12 && n != 13 && n != 14)
        return false;
    if (giEntryField == 1 && giFieldFocus[1] == 1) {
        if (gScannerHooks.toEntryLine)
            gScannerHooks.toEntryLine(code);
        else
            ProcessBarcodeEntry(code);
        return true;
    }
    if (giFieldFocus[5] == 1 && giSeekMode >= 4 && giSeekMode <= 9 && (n == 13 || n == 14)) {
        callHook(gScannerHooks.toSeekPanel, code);
        return true;
    }
    return false;
}

}  // namespace

// Writes to line only after all four fields pass, so a refused setting leaves the caller's values
// untouched.
bool ParseScanSetting(const QString& setting, ScanLine& line)
{
    const QStringList f = setting.split(u',');
    if (f.size() != 4)
        return false;
    bool okBaud = false;
    bool okData = false;
    bool okStop = false;
    const int baud = f[0].trimmed().toInt(&okBaud);
    const int data = f[2].trimmed().toInt(&okData);
    const int stop = f[3].trimmed().toInt(&okStop);
    const QString parity = f[1].trimmed().toUpper();
    if (!okBaud || !okData || !okStop || parity.size() != 1 || baud <= 0 || data <= 0 || stop <= 0)
        return false;
    line.baud = baud;
    line.dataBits = data;
    // Any other single character means no parity: "9600,e,7,3" gives parity 2, and its 3 becomes 2
    // stop bits.
    line.parity = parity == u"O" ? 1 : parity == u"E" ? 2 : 0;
    line.stopBits = stop >= 2 ? 2 : 1;
    return true;
}

void OpenScannerPort()
{
    giScanPortOpen = 0;
    giScanReady = 0;
    gsScanBuffer.clear();
    if (giSetHandScaner != 0)
        return;
    const QString port = QStringLiteral("COM%1").arg(giSetScanPort);
    giScanHandle = ComOpen(port);
    if (giScanHandle == 0) {
        if (gfnShowMessage)
            gfnShowMessage(QStringLiteral("* 스캐너 포트 오픈에러 발생 [") + port + QStringLiteral("] !"));
        return;
    }
    ScanLine line;
    // A malformed setting keeps the line the port opened with (9600,N,8,1).
    if (ParseScanSetting(gsSetScan, line))
        ComSetState(giScanHandle, line.baud, line.dataBits, line.parity, line.stopBits, 0);
    giScanPortOpen = 1;
    giScanReady = 1;
}

void CloseScannerPort()
{
    if (giScanHandle != 0)
        ComClose(giScanHandle);
    giScanHandle = 0;
    giScanPortOpen = 0;
    giScanReady = 0;
}

void ReadScannerPort()
{
    if (giScanHandle == 0)
        return;
    char buffer[ScanReadMax];
    const int n = ComRead(giScanHandle, buffer, ScanReadMax);
    if (n > 0)
        TakeScannerBytes(QByteArray(buffer, n));
    HandleScannerCode();
}

void TakeScannerBytes(const QByteArray& bytes)
{
    // While a code is handled (a prompt may be open) the next codes are kept: they are handled
    // once it is done, never lost and never taken by the prompt.
    if (giScanReady == 0 && !handlingCode)
        return;
    for (char c : bytes) {
        if (c == '\n')
            continue;
        gsScanBuffer += QChar::fromLatin1(c);
    }
    // Noise without CR: only the newest characters are kept.
    if (gsScanBuffer.size() > ScanBufferMax)
        gsScanBuffer = gsScanBuffer.right(ScanBufferMax);
}

void HandleScannerCode()
{
    if (giReportRefocus == 1)
        gsScanBuffer.clear();
    while (giScanReady == 1) {
        const qsizetype cr = gsScanBuffer.indexOf(u'\r');
        if (cr < 0)
            return;
        const QString code = gsScanBuffer.left(cr);
        // Removed before routing, so a poll running inside a dialog cannot meet the same code
        // again.
        gsScanBuffer.remove(0, cr + 1);
        giScanReady = 0;
        handlingCode = true;
        // Runs at the end of each pass, on continue or an exception too, and before the loop tests
        // giScanReady again; without it the loop would stop after one code.
        struct Ready {
            ~Ready()
            {
                giScanReady = 1;
                handlingCode = false;
            }
        } ready;
        // The 1 counts the CR already cut off: 5 characters make 6 and are refused, 6 make 7 and
        // go on.
        if (code.size() + 1 < 7) {
            PlayWaveSound(RejectSound);
            continue;
        }
        gsScanCode = code;
        if (!routeCode(code))
            PlayWaveSound(RejectSound);
    }
}
