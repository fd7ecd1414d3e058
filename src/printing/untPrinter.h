#pragma once
// Receipt printer output: every slip and report, and the drawer pulse, leaves the program here.
// A layout composes a whole slip as one text in which the printer's control codes stand as
// ordinary characters (codes 0x00 to 0x1F) and hands it to PrnSend, which turns it into printer
// bytes and sends it to the configured port in one write.
//
// Printer bytes: every UTF-16 code unit up to "~" (0x7E, control codes and 0x00 included) is
// one byte; every other unit is its two-byte code page 949 code when that code decodes back to
// one character of two display columns, otherwise "??" (two columns all the same).
//
// Port (gsSetPrnPort, first three letters in any case): "LPT.." writes to the printer device of
// the port, "COM.." to the serial port at 9600 baud 8N1 without handshake (printing/PrinterPort.h);
// any other name prints nothing. A failure of the port never reaches the caller, so the sale or
// report that printed goes on: it is logged (qWarning) and leaves "?" in gsExcelErrText.

#include <QByteArray>
#include <QString>

// ---- Control strings, built by PrnCodesInit (the sales screen calls it when first shown) ----
inline QString gsPrnCrLf;     // CR LF: ends a printed line
inline QString gsPrnWideOn;   // ESC "!" 0x20: double width on
inline QString gsPrnWideOff;  // ESC "!" 0x00: double width off
void PrnCodesInit();

// The printer bytes of a text (see above); as long as the text needs, nothing cut.
QByteArray PrnTextToBytes(const QString& text);

// Sends one complete slip text to the configured port; an empty text opens nothing.
void PrnSend(const QString& text);
// Converts and writes: serial 0 to the printer device named by target ("LPT1:"), 1 to the serial
// port named by gsSetPrnPort (target unused). Called by PrnSend.
void PrnWrite(const QString& target, const QString& text, int serial);
// Sends the drawer pulse ESC "p" 0 64 80 (pin 2, 128 ms on, 160 ms off) through PrnSend.
void OpenDrawer();
