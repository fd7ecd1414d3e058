#pragma once
// Clock and date helpers, the statement quote conversion, small choice and exchange helpers,
// the look-up search condition, check digits, masking of personal data and the keyless
// scrambler of the stored connection settings.

#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <stdexcept>

namespace db {
enum class Engine;  // platform/db/Connection.h
}

// ---- Clock globals: set only by GetToday and GetNowTime ----
inline QString gsToday;  // "YYYY-MM-DD"
inline int giTodayYear = 0;
inline int giTodayMon = 0;
inline int giTodayDay = 0;
inline QString gsNowTime;  // "HH:MM:SS"
inline int giNowHour = 0;
inline int giNowMin = 0;
inline int giNowSec = 0;

// Text of the last fault caught by a writer that goes on regardless (the printer output leaves
// "?" in it after a failed send).
inline QString gsExcelErrText;

// ---- Work date YYYYMMDD and time HHMMSS of the sales screen ----
// Set when the sales screen first activates and renewed by its one-second timer; the setting
// and record units below it read them.
inline QString gsWorkDate;
inline QString gsWorkTime;
inline int giWorkYear = 0;
inline int giWorkMon = 0;
inline int giWorkDay = 0;

// The parts of a date text do not form a valid date.
class DateEncodeError : public std::runtime_error {
public:
    explicit DateEncodeError(const QString& text) : std::runtime_error("invalid date: " + text.toStdString()) {}
};

// ---- Clock and dates (the clock is platform::currentDateTime()) ----
void GetToday();
void GetNowTime();
QString TodayStr8();   // YYYYMMDD
QString TodayStr10();  // YYYY-MM-DD
QString NowStr6();     // HHMMSS
QString NowStr8();     // HH:MM:SS
QString Date8To10(const QString& ymd8);
QString Time6To8(const QString& hms6);
QString YmdToStr8(int year, int mon, int day);
QString YmdToStr10(int year, int mon, int day);
QString HmsToStr6(int hour, int min, int sec);
QString HmsToStr8(int hour, int min, int sec);
QDate Str10ToDate(const QString& ymd10);  // throws DateEncodeError
QString DateToStr10(const QDate& date);
int DaysInMonth(int year, int mon);                 // 0 for a month outside 1..12
QString WeekdayLetter(int year, int mon, int day);  // "일".."토"; "" when a part is 0; throws DateEncodeError

// ---- Statement text and small helpers ----
// Every "『" and "』" of a statement template becomes "'".
QString SqlQuote(const QString& sql);
int IIfInt(bool flag, int a, int b);
int IIfLng(bool flag, int a, int b);
QString IIfStr(bool flag, const QString& a, const QString& b);
void SwapLng(int& a, int& b);
void SwapCur(Currency& a, Currency& b);

// Condition that every blank-separated word of text occurs in the column, with the column's
// blanks (dashFlag 0) or dashes (dashFlag other than 0) removed, without regard to letter case:
// "(Replace(col,' ','') LIKE ? ESCAPE '\' And ...)", one placeholder per word. The bound
// values "%word%" (with %, _ and \ escaped) are appended to values in placeholder order.
// With several conditions in one statement, call it once per condition as separate statements,
// in the order the conditions stand in the text: the operands of one "+" expression are
// evaluated in no fixed order, which would mix up the values.
QString SqlLikeWords(const QString& column, const QString& text, int dashFlag, QVariantList& values, db::Engine engine);
// The same for a statement on the main connection (goMainConn): its engine chooses the LIKE
// form (SQLite when it is not open). For a statement on goPosConn pass goPosConn.engine().
QString SqlLikeWords(const QString& column, const QString& text, int dashFlag, QVariantList& values);

// ---- Checks, masking, scrambling ----
QString EanCheckDigit(const QString& code);  // one digit, or "X" for a length not handled
bool IsValidRrn(const QString& rrn);
QString MaskText(const QString& text, int kind);  // 0 names, 1 digits, 2 phone numbers
QString ScrambleText(const QString& plain);
QString UnscrambleText(const QString& digits);
