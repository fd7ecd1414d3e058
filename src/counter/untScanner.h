#pragma once
// The serial barcode scanner of the sales screen: the port opened at the start, a poll of at
// most 20 bytes every 10 ms, and the codes taken out of what arrived. Every code ended by CR is
// handled in order (an LF is ignored, so CR LF scanners work too); the text kept while waiting
// for a CR is capped, so noise without CR never grows it without end. While a code is handled
// (a dialog may open) the bytes that arrive are kept, and their codes handled after it.

#include <QByteArray>
#include <QString>

#include <functional>

inline int giScanHandle = 0;    // the open port, 0 none
inline int giScanPortOpen = 0;  // 1 when the port was opened and set
inline int giScanReady = 0;     // 1 while bytes are collected
inline QString gsScanBuffer;    // received and not yet handled
inline QString gsScanCode;      // the last complete code

inline constexpr int ScanReadMax = 20;
inline constexpr int ScanBufferMax = 256;

// Where a code goes: the entry line (default: ProcessBarcodeEntry) or the search panel.
struct ScannerHooks {
    std::function<void(const QString&)> toEntryLine;
    std::function<void(const QString&)> toSeekPanel;
};
inline ScannerHooks gScannerHooks;

// The line settings of gsSetScan ("9600,N,8,1"): false when it has not exactly four fields of
// a number, a letter, a number and a number (the port then keeps its defaults).
struct ScanLine {
    int baud = 9600;
    int dataBits = 8;
    int parity = 0;  // 1 odd, 2 even
    int stopBits = 1;
};
bool ParseScanSetting(const QString& setting, ScanLine& line);

// Opens the scanner port of giSetScanPort unless giSetHandScaner is 1. A port that does not
// open shows "* 스캐너 포트 오픈에러 발생 [COMn] !" and stays closed. giScanPortOpen and
// giScanReady tell the result.
void OpenScannerPort();
void CloseScannerPort();
// One poll: reads what the port has, then handles the complete codes.
void ReadScannerPort();
// Takes bytes as read from the port (dropped while giScanReady is 0).
void TakeScannerBytes(const QByteArray& bytes);
// Handles every complete code in gsScanBuffer.
void HandleScannerCode();
