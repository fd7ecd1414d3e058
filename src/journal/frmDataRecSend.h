#pragma once
// The data exchange window "데이터 송수신": runs one data exchange (journal/untDataRecSend.h,
// the run chosen by giCodeRecvOnly) once per showing, shows the step and the table being
// worked on (its half-second timer keeps the table's name fresh), and closes itself as soon as
// the work is done, also after an error, whose message it shows first. The caller then goes on
// with what the POS database holds.

#include "journal/untDataRecSend.h"

#include <QDialog>

class QCloseEvent;
class QLabel;
class QShowEvent;
class QTimer;

// 1 from the start of the work until the window is shown again (the work runs once per showing).
inline int giRecSendBusy = 0;
// 1 once the work has finished; the window then closes (at the timer's tick, should the work
// have ended by an error that escaped it).
inline int giRecSendDone = 0;

class TDataRecSendFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDataRecSendFrm(QWidget* parent = nullptr);

    QLabel* KibMessageLbl;
    QLabel* TblNameLbl;
    QTimer* Timer1;

    // The steps the work runs (tests replace them); the program's by default.
    DataRecSendSteps Steps;

    void FormShow();
    void FormActivate();
    void Timer1Timer();

    // Esc and the close box do nothing while the work runs: the window closes by itself.
    void reject() override;
    // The program makes the window once, without a parent (foundation/frmWindows keeps it until the
    // program ends); each showing puts it over the window that shows it, the active one: owned
    // by it (its transient parent) and centred on it.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

inline TDataRecSendFrm* DataRecSendFrm = nullptr;
