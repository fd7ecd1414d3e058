#pragma once
// The logon window "로그온 [n]": the program's main window and the owner of its lifetime.
//
// Its creation takes the single-instance lock (a second start shows a message and ends without
// reading any setting or touching a database), sets the clock from the time service and loads
// the machine settings; its first showing checks that the database driver files are there.
// "확인" checks both connection settings, opens the two connections online or offline, checks
// the ID and password, shows the sales screen, starts the companion programs and then disables
// the window for the rest of the run. "취소" and Esc in an entry end the program; "R" opens the
// remote-support window, "S" the setup dialog behind the access code.
//
// Keys in the two entries: Enter or Down to the next control (ID, password, "확인"), Up to the
// ID, Esc cancels the logon, F1 and F2 choose online and offline. Enter on a button presses it.

#include "foundation/untLogOn.h"
#include "platform/SingleInstance.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QCloseEvent;
class QKeyEvent;
class QShowEvent;
namespace platform::ui {
class EntryChain;
class FocusSink;
}  // namespace platform::ui

// The mutex name of the program: the single-instance lock.
inline const QString kInstanceName = QStringLiteral("Korvane");

class TLogOnFrm : public QDialog {
    Q_OBJECT
public:
    // Runs FormCreate.
    explicit TLogOnFrm(QWidget* parent = nullptr);
    // Runs FormDestroy.
    ~TLogOnFrm() override;

    QLineEdit* KibIDEdt;
    QLineEdit* KibPassEdt;
    QPushButton* KibEnterBtn;  // "확인"
    QPushButton* KibExitBtn;   // "취소"
    QPushButton* KibWebBtn;    // "R"
    QPushButton* KibSetsBtn;   // "S"
    QRadioButton* KibOnOpt;
    QLabel* KibOnLbl;  // "온라인(F1)"
    QRadioButton* KibOffOpt;
    QLabel* KibOffLbl;  // "오프라인(F2)"
    platform::ui::FocusSink* SetFocusBtn;

    void FormCreate();
    void FormShow();
    void FormDestroy();
    void KibEnterBtnClick();
    void KibExitBtnClick();
    void KibOnOptClick();
    void KibOffOptClick();
    void KibIDEdtKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void KibPassEdtKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void KibWebBtnClick();
    void KibSetsBtnClick();

    // Parks the focus, disables "취소" and asks the program to end.
    void CancelLogOn();
    // Purple for the chosen option and its label, black for the other.
    void SetOnOffColor();

    // The ID and password of the last logon attempt, after clean-up.
    QString logOnId() const { return logId_; }
    QString logOnPassword() const { return logPwd_; }
    // The single-instance lock as the creation left it.
    platform::SingleInstance::Status instanceStatus() const { return instance_.status(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Enables "확인" again, normal cursor, pending messages processed.
    void restore();
    void startCompanions();

    platform::SingleInstance instance_;
    platform::ui::EntryChain* chain_;
    bool shown_ = false;
    bool loggedOn_ = false;
    int logOnFlag_ = 0;
    int webFlag_ = 0;
    QString logId_;
    QString logPwd_;
};

inline TLogOnFrm* LogOnFrm = nullptr;
