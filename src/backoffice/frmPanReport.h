#pragma once
// The date reports of the day's sales: "판매 전표 조회" (TPanChitFrm), "판매 상세 조회"
// (TPanGodsFrm), "판매 조회 작업" (TPanListFrm) and "시간 판매 조회" (TPanTimeFrm). Each opens
// on today with 50 empty rows, lists the picked day on "조회하기" (with a red-on-yellow totals
// row where it has one) and keeps its open flag set while shown. The slip reports reissue the
// receipt of the highlighted slip of the listed day ("영수증").

#include "backoffice/untPanReport.h"
#include "platform/grid/LookupDialog.h"

class QDateEdit;
class QEvent;
class QLabel;
class QPushButton;
class QShowEvent;

class TDateReportFrm : public platform::LookupDialog {
    Q_OBJECT
public:
    QLabel* Label1;
    QPushButton* KibViewBtn;     // "조회하기"
    QPushButton* KibExitBtn;     // "종료"
    QDateEdit* DateTimePicker1;  // the day to report
    QPushButton* KibHomeBtn;
    QPushButton* KibPgUpBtn;
    QPushButton* KibUpBtn;
    QPushButton* KibDnBtn;
    QPushButton* KibPgDnBtn;
    QPushButton* KibEndBtn;
    QPushButton* KibPrintBtn = nullptr;  // "영수증" (slip reports)

    // "조회하기": the picked day listed; the grid takes the focus.
    void KibViewBtnClick();
    // "영수증": asks, then reissues the receipt of the active row's slip of the listed day.
    void KibPrintBtnClick();
    // The day of the last query (year 0 before the first).
    LookupDate queryDate() const { return date_; }

protected:
    TDateReportFrm(const QString& caption, const QStringList& headers, int& openFlag, bool receipt, QWidget* parent);
    // Lists date_.
    virtual void view() = 0;
    // Fills the grid with the report's rows and its totals row.
    void showReport(const PanReport& report);

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void done(int result) override;

    LookupDate date_;
    int totalsRow_ = 0;  // the totals row, 0 when there is none

private:
    int& openFlag_;
    bool activated_ = false;
    int printing_ = 0;
};

class TPanChitFrm : public TDateReportFrm {
    Q_OBJECT
public:
    explicit TPanChitFrm(QWidget* parent = nullptr);

protected:
    void view() override;
};

class TPanGodsFrm : public TDateReportFrm {
    Q_OBJECT
public:
    explicit TPanGodsFrm(QWidget* parent = nullptr);

protected:
    void view() override;
};

class TPanListFrm : public TDateReportFrm {
    Q_OBJECT
public:
    explicit TPanListFrm(QWidget* parent = nullptr);

protected:
    void view() override;
};

class TPanTimeFrm : public TDateReportFrm {
    Q_OBJECT
public:
    explicit TPanTimeFrm(QWidget* parent = nullptr);

protected:
    void view() override;
};

// The sales screen's menu commands: each shows its report modally (the screen refuses them while
// a report is open).
void ShowPanChitFrm(QWidget* parent);
void ShowPanGodsFrm(QWidget* parent);
void ShowPanListFrm(QWidget* parent);
void ShowPanTimeFrm(QWidget* parent);
