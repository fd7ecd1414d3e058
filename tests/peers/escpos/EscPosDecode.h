#pragma once
// Reads a receipt printer's byte stream back into what a 42-column printer prints: lines with
// their normal and double-width parts, cuts, drawer pulses and barcodes. It models the printer,
// not the program that wrote the bytes, and shares no code with it: two-byte Korean codes are
// decoded with iconv's code page 949 directly. Any byte sequence it does not know stops the
// reading with an error.
//
// The printer model: a line holds 42 columns (a double-width character takes two columns for
// each of its normal ones). Text that does not fit goes on to the next line (the line "wraps");
// LF (alone or after CR) prints the line, an empty one included. ESC "!" 0x20 / 0x00 switch
// double width on and off and the mode holds across lines. ESC "i" cuts and ESC "p" pulses the
// drawer; both, and GS "k" (print barcode), need an empty line buffer: a printer ignores them
// otherwise, so that is an error here.
//
// Text form (render): one text line per printed line, double-width parts between « and »;
// "[cut]", "[drawer pin 2 on 64 off 80]" and
// "[barcode CODE93 height 60 width 2 hri 0: 24121512345625]" each on a line of their own. A
// CODE128 barcode whose data does not begin with a code-set selection ("{A", "{B", "{C") shows
// " (no code set)" after its data, since printers do not print it.

#include <QByteArray>
#include <QList>
#include <QString>

namespace escpos {

inline constexpr int kColumns = 42;

struct Segment {
    bool wide = false;
    QString text;
};

struct Item {
    enum class Kind { Line, Cut, Drawer, Barcode };
    Kind kind = Kind::Line;
    // Line
    QList<Segment> segments;
    int columns = 0;       // paper columns used
    bool wrapped = false;  // ended because the next character did not fit (no LF)
    bool open = false;     // still in the line buffer when the stream ended
    // Drawer: pin (0 = pin 2, 1 = pin 5), on and off times (units of 2 ms)
    int pin = 0, onTime = 0, offTime = 0;
    // Barcode
    QString symbology;  // "UPC-A", ..., "CODE93", "CODE128"
    QByteArray data;
    int height = 162, moduleWidth = 3, hri = 0;  // printer defaults until set
    bool noCodeSet = false;

    // The line's text without markers.
    QString text() const;
};

struct Result {
    QList<Item> items;
    QString error;               // empty when the whole stream was read
    qsizetype errorOffset = -1;  // byte offset of the sequence that stopped the reading
    bool ok() const { return error.isEmpty(); }
};

Result decode(const QByteArray& bytes);

// The text form of the items (and a last line "!! error at byte N: ..." when reading stopped).
QString render(const Result& result);
// Only the printed lines (text form), as a list; markers for wide parts included.
QStringList lines(const Result& result);

}  // namespace escpos
