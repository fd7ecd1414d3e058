#pragma once
// The sale in progress: 210 numbered lines (1..210), the current line, the totals and the
// customer display's copies of the shown line attributes. A line is in use exactly when its
// barcode text is not empty. Only the user-interface thread touches this state.

#include "platform/Currency.h"

#include <QString>

#include <array>
#include <stdexcept>

inline constexpr int SaleLineMax = 210;
// The largest quantity of a line, either sign: the most the grid's and the receipt's quantity
// columns show whole (-9,999). Neither a typed quantity nor a merge of two lines goes beyond it.
inline constexpr qint64 LineQtyMax = 9'999;

// One sale line; the fields keep the names of the counter's line attributes.
struct TSaleLine {
    Currency gcLineGdsKey;     // goods key
    Currency gcLineGdsNo;      // goods number
    QString gsLineBarcode;     // code shown in column 1; not empty = line in use
    QString gsLineName;        // goods name
    QString gsLineKyg;         // goods size (kyg)
    Currency gcLineSu;         // quantity
    Currency gcLineDanga;      // unit price
    Currency gcLineHab;        // amount = quantity x unit price, whole won
    int giLineDc = 0;          // 1: priced below the goods' sale price
    QString gsLineBigo;        // marks: "Z" or "N", then "M", then "X"
    int giLineTax = 0;         // tax-free flag
    int giLineZTax = 0;        // zero-rated flag
    int giLineCstNot = 0;      // no customer points for this line
    Currency gcLineGdsDanga;   // the goods' purchase price
    Currency gcLineGdsDanga2;  // the goods' second purchase price
    Currency gcLineGdsMech;    // the goods' sale price (A price)
    Currency gcLineGdsMech2;   // the goods' discount price
    Currency gcLinePanme;      // unit price at entry
    int giLineGdsSss5 = 0;     // point bonus per unit
    int giLineBsnNo = 0;       // bundle rule number (0 none)
    int giLineBsnSu = 0;       // bundle set size
    Currency gcLineBsnGum;     // bundle set price

    bool inUse() const { return !gsLineBarcode.isEmpty(); }
};

// The customer display's copy of a shown line.
struct TDspLine {
    QString gsDspLineBarcode;
    QString gsDspLineName;
    QString gsDspLineKyg;
    Currency gcDspLineSu;
    Currency gcDspLineDanga;
    Currency gcDspLineHab;
    int giDspLineDc = 0;
    QString gsDspLineBigo;
};

// A fixed set of 210 entries addressed by line number 1..210; any other number throws
// std::out_of_range (never a silent write beside the sale).
template <class T>
class SaleLineArray {
public:
    T& operator[](int line) { return items_[index(line)]; }
    const T& operator[](int line) const { return items_[index(line)]; }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    static std::size_t index(int line)
    {
        if (line < 1 || line > SaleLineMax)
            throw std::out_of_range("sale line out of range");
        return static_cast<std::size_t>(line - 1);
    }
    std::array<T, SaleLineMax> items_{};
};

inline SaleLineArray<TSaleLine> gSaleLines;  // the sale's lines
inline SaleLineArray<TDspLine> gDspLines;    // the customer display's copies
inline int giCurLine = 1;                    // the line the entry works on (1..210)
inline Currency gcTotHab;                    // sum of the amounts
inline Currency gcTotSu;                     // sum of the quantities
// The identity of the sale on the screen (its write date YYYYMMDD and time HHMMSS), taken at its
// first payment attempt and kept until the sale leaves the screen (all lines cleared): every
// retry of its payment is the same sale. Empty while no payment was attempted.
inline QString gsSaleWrtDate;
inline QString gsSaleWrtTime;

// Number of lines in use.
int CountSaleLines();
// The line after the highest line in use; 1 when none; 210 when line 210 is in use (no gap
// search).
int NextFreeLine();
// True when every line up to 210 is taken, i.e. NextFreeLine() is 210 and line 210 is in use:
// a further goods line has no place.
bool SaleLinesFull();
// Fills the line from GdsCodeBuf, BsnCodeBuf and gcGdsDanga: quantity 1, amount cut to whole
// won, the barcode rule (goods barcode, else the ten-digit goods number; a non-empty code
// overrides both) and the marks. Overwrites the line; neither shows nor totals.
void GdsLineAdd(int line, const QString& code);
// Clears one line (1..210), or all lines with 0.
void GdsLineClear(int line);
// Clears the customer display's copies of all lines.
void DspLinesClear();
// The marks of a goods line: "Z" (tax-free and zero-rated) or "N" (tax-free), "M" with a
// bundle rule, "X" without points.
QString SaleLineMarks(int tax, int zeroTax, int bundleNo, int noPoints);

// The current line becomes the next free line; the focus goes to the grid (and so back to an
// empty entry line).
void GoToFreeLine();
// The current line moves down one line, not beyond 210; the focus goes to the grid.
void MoveLineDown();
