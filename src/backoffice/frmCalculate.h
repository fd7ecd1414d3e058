#pragma once
// The tape calculator "계산기": the tape (one entry per line, editable), the result, the digit
// and operator buttons, "편집(F1)" (Enter only breaks the line), F4 empties everything, Esc
// closes. The year calendar "달력": twelve month calendars from the first one's month on.

#include <QDialog>

#include <array>

class QCalendarWidget;
class QCheckBox;
class QEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;

class TCalculateFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCalculateFrm(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QLineEdit* NumTotTxt;
    std::array<QPushButton*, 10> NumBtn;  // Num0Btn .. Num9Btn
    QPushButton* NumDotBtn;
    QPushButton* NumSgnBtn;
    QPushButton* NumPerBtn;
    QPushButton* NumAddBtn;
    QPushButton* NumSubBtn;
    QPushButton* NumMulBtn;
    QPushButton* NumDivBtn;
    QPushButton* NumEqualBtn;
    QPushButton* NumBsBtn;
    QPushButton* NumClsBtn;
    QPushButton* NumAllClsBtn;
    QCheckBox* NumAutoChk;
    QLabel* Label1;

    void FormShow();
    // Evaluates the tape: rebuilds it and shows the result.
    void CalcTapeEvaluate();
    // Appends text to the tape, caret at the end, tape focused.
    void AppendTape(const QString& text);
    void ClearAll();
    void Backspace();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void memoKeyDown(int& key);
    bool activated_ = false;
};

class TCalendarFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCalendarFrm(QWidget* parent = nullptr);

    // MonthCalendar1 .. MonthCalendar12.
    std::array<QCalendarWidget*, 12> MonthCalendar;

    void FormShow();
    // Calendars 2..12 show the months after the first one's.
    void FillMonths();

protected:
    void showEvent(QShowEvent* event) override;
};

// The sales screen's tools "계 산 기" and "달    력": shown modally, one at a time.
void ShowCalculateFrm(QWidget* parent);
void ShowCalendarFrm(QWidget* parent);
