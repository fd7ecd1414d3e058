#pragma once
// The cheque inquiry: the typed fields normalised, the cheque block filled and the fields an
// inquiry needs checked. The window (frmSupyo) is a thin face over these steps.

#include <QString>

// What the cheque dialog holds when "확인" is pressed.
struct SupyoEntry {
    int gbn = 1;  // 1 자기앞수표, 2 가계수표
    int kwn = 1;  // 1..4: 10만원, 30만원, 50만원, 100만원
    QString no, date, accNo, gum, jumin1, jumin2;
};
enum class SupyoMissing { None, No, Date, AccNo, Gum, Jumin };

// A field's digits, at most `length` of them.
QString SupyoDigits(const QString& text, int length);
// A cheque number, date or account field is shown red when it is neither empty nor whole.
bool SupyoLengthOk(const QString& digits, int length);
// The two parts of a resident number: 6 and 7 digits that make a valid number.
bool SupyoJuminOk(const QString& part1, const QString& part2);
// Fills the cheque block from the entry (the three messages emptied) and returns the first
// field the inquiry still needs: cheque number and date always, a personal cheque also its
// account, amount and resident number.
SupyoMissing SupyoFillBlock(const SupyoEntry& entry);
// The whole cheque block emptied (FDK reads the cheque on its terminal).
void SupyoClearBlock();
