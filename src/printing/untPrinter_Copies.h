#pragma once
// The number of copies asked by the copies window (frmPrintSu), 1 to 3, for one of four slip
// kinds set by the caller in giPrintSuSel:
//   1 delivery slip      -> giBadalPrintSu, stored in the machine settings
//   2 credit-sale receipt -> giSetOiPrnSu, stored in the machine settings
//   3 held-slip print    -> giWatPrintSu (memory only; 0 = do not print)
//   4 screen-slip print  -> giPrtPrintSu (memory only; 0 = do not print)

#include <QString>

inline int giPrintSuSel = 0;
inline int giWatPrintSu = 0;
inline int giPrtPrintSu = 0;

// The window's title for the kind ("" for an unknown kind).
QString PrintSuTitle(int kind);
// What the edit shows when the window opens: the stored number of kinds 1 and 2; kinds 3 and 4
// first set their number to 1.
QString PrintSuShowValue(int kind);
// The edit's text on leaving: a number outside 1 to 3 (an empty text included) becomes "2".
QString PrintSuNormalise(const QString& text);
// Takes the edit's number for the kind of giPrintSuSel: kinds 1 and 2 store it in the settings
// (cancel or not) and journal a changed number (902 "설정", "배달출력:n" / "외상출력:n"); kinds 3
// and 4 keep it, or 0 with cancel 1.
void SavePrintSu(int cancel, const QString& text);
