#pragma once
// The values a slip picker hands to the delivery window and to the slip goods list, the
// opener of the delivery window, and the making of a delivery slip. The pickers set the values, open the window and
// read giDlvSeltDone afterwards (1: a delivery slip was stored).

#include "journal/untDbPanme.h"
#include "platform/Currency.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Kind of the slip handed over: 1 sale, 2 held (this counter), 3 delivery, 4 screen output,
// 5 held slip of any counter on the main database.
inline int giDlvSeltKind = 0;
inline QString gsDlvSeltChit;   // its date YYYYMMDD
inline int giDlvSeltPosNo = 0;  // its counter (kind 5)
inline int giDlvSeltChtNo = 0;
inline Currency gcDlvSeltHab;     // its total
inline Currency gcDlvSeltCard;    // its card part
inline Currency gcDlvSeltCstKey;  // its customer key
inline Currency gcDlvSeltTrsKey;  // its trade-partner key
// 1 once the delivery window stored a delivery slip.
inline int giDlvSeltDone = 0;

// Shows the delivery window in place of the program's own (tests install a stand-in); empty:
// the program's delivery window.
inline std::function<void()> gfnShowDlvSeltFrm;

// ---------------------------------------------------------------- making a delivery slip

// One goods line of the source slip as the delivery window lists it: the source line's values
// at full precision (in the delivery line's record) and the texts shown.
struct DlvSeltLine {
    TBdlGodsCs line;
    QStringList cells;  // 15 columns; column 2 (the mark) empty
    bool scaleBarcode = false;
};

// The lines with goods of the source slip of kind 1 (sale), 2 (held) or 4 (screen output), in
// line-number order; the shared buffers of that kind stay as they were. Another kind: none.
// rowsRead (when given): how many lines the slip holds, those without goods included (the list
// shows them as empty rows after the others).
std::vector<DlvSeltLine> ReadDlvSeltLines(int kind, const QString& date8, int chtNo, int* rowsRead = nullptr);

// Makes the delivery slip of the hand-over values from the marked lines (marked[i] for
// lines[i]) and stores it: header and lines in the journal, the delivery record on the main
// database, the source slip marked delivered and event 301, all in one write on both
// databases. False, with nothing written, when the source slip's total, customer or partner
// key is no longer what its list showed. The stored slip stays in BdlChitCsBuf and
// BdlGodsCsBuf for its print.
bool MakeDeliverySlip(const std::vector<DlvSeltLine>& lines, const std::vector<bool>& marked);
