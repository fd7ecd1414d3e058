#pragma once
// The setup dialog "포스 설정 작업": where a technician edits the machine settings of one
// counter PC (the two database connections, the counter number, the saved logon, the devices,
// the card network and a row of switches), keeps a copy of them on the main database and
// brings it back, tests the connections and rebuilds the card-company list.
//
// Every control edits one machine-setting global (untSetup.h). Showing the dialog reloads the
// settings file; "저장 후 종료" writes the dialog back into the globals and the settings file;
// "취소" writes nothing. The logon window opens the dialog behind the access code and ends the
// program when it closes, so what is saved takes effect at the next start.
//
// Connection groups: a driver choice ({SQLite} or {PostgreSQL}) beside the four parts of the
// connection setting; for {SQLite} the "DB" field takes the database file's path and the other
// three may stay empty. A ";" typed into a connection field is refused with a message and the
// field gets back the text it had when it was entered: it would shift the stored text's fields.
//
// Field entry: yellow while focused; Enter parks the focus on SetFocusBtn (no move to the next
// field; Up, Down and Esc do nothing); leaving normalises the text (quotes become `, blanks
// trimmed, defaults for six empty fields, ScanComTxt and PrnPortTxt upper-cased).

#include "platform/ui/FocusSink.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QEvent;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

// 1 while the setup dialog is shown from the logon window (the "S" button's re-entry flag).
inline int giSetupShowFlag = 0;

class TSetupFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSetupFrm(QWidget* parent = nullptr);

    platform::ui::FocusSink* SetFocusBtn;

    // "메인 DB" and "포스 DB"
    QComboBox* MainDriverCmb;
    QLineEdit* MainServerTxt;
    QLineEdit* MainDbTxt;
    QLineEdit* MainIdTxt;
    QLineEdit* MainPassTxt;
    QPushButton* KibMainBtn;
    QComboBox* PosDriverCmb;
    QLineEdit* PosServerTxt;
    QLineEdit* PosDbTxt;
    QLineEdit* PosIdTxt;
    QLineEdit* PosPassTxt;
    QPushButton* KibPosBtn;

    // "기본 설정"
    QLineEdit* KibPosNoTxt;
    QLineEdit* KibIdTxt;
    QLineEdit* KibPassTxt;
    QLineEdit* ScanComTxt;
    QLineEdit* ScanPortTxt;
    QCheckBox* HanScanerChk;
    // "카드밴사" (option buttons SetVan0Opt .. SetVan10Opt, by value in SetVanGrp)
    QButtonGroup* SetVanGrp;
    QCheckBox* Vb6IcChk;
    // "사인패드"
    QButtonGroup* SetVanDanGrp;
    QLineEdit* SignPortNoTxt;
    QCheckBox* Sign0Chk;
    // "기타 설정"
    QLineEdit* SaupNoTxt;
    QLineEdit* DanNoTxt;
    QCheckBox* SetDrawAutoChk;
    QCheckBox* SetPrintMenuChk;
    QCheckBox* SetSoundOffChk;
    QCheckBox* GdsAddNotChk;
    QCheckBox* PanLimitChk;
    QPushButton* CardTableBtn;
    // The payment agents' terminal buttons (NiCE column at the left) and their result label.
    QPushButton* NiceInputSnoCmd;
    QPushButton* NiceKeyChgCmd;
    QPushButton* NiceDemonStatCmd;
    QPushButton* NiceSiteDownCmd;
    QPushButton* FdkStartCmd;
    QPushButton* FdkEndCmd;
    QPushButton* FdkSetsCmd;
    QPushButton* FdkPosCmd;
    QLabel* NiceDispLbl;

    // "포스", "키보드", "프린터", "고객용", "동전지급기", "돈통"
    QButtonGroup* SetPosGrp;
    QButtonGroup* SetKeyGrp;
    QButtonGroup* SetPrintGrp;
    QLabel* PrnPortLbl;
    QLineEdit* PrnPortTxt;
    QCheckBox* SetPrintBarChk;
    QButtonGroup* SetDispGrp;
    QButtonGroup* SetCoinGrp;
    QLineEdit* CoinPortNoTxt;
    QButtonGroup* SetDrawGrp;
    // "기타"
    QCheckBox* KibHomeChk;
    QCheckBox* KibSaveChk;
    QCheckBox* KibWdelChk;
    QCheckBox* KibRbarChk;
    QCheckBox* CcNotChk;
    QPushButton* AdHocBtn;

    // Bottom row
    QPushButton* KibSaveBtn;
    QPushButton* KibDeleteBtn;
    QPushButton* KibLoadBtn;
    QPushButton* KibEnterBtn;
    QPushButton* KibExitBtn;
    QPushButton* KibHelpBtn;

    // Printer-port picker: LPT1, LPT2, COM1 .. COM8 and "닫기"
    QFrame* PrnPortPnl;
    QPushButton* PrnPortCloseBtn;

    void FormShow();
    void FormActivate();
    void KibEnterBtnClick();
    void KibExitBtnClick();
    // Field entry, the same for the 18 text fields.
    void FieldEnter(QLineEdit* field);
    void FieldKeyDown(QLineEdit* field, int& Key);
    void FieldExit(QLineEdit* field);
    void PrnPortLblClick();
    void PrnPortBtnClick(const QString& port);
    void PrnPortCloseBtnClick();

    // Database tools. Each opens its own connection from the typed settings and closes it when
    // done; a failure shows "* 작업 오류 발생 !" (the connection tests colour their fields
    // instead: blue when the setting opens, red when not). "Ad Hoc 활성화" checks that the POS
    // side reaches the main database with the typed settings: the master receive copies between
    // the program's own two connections, so no server option needs switching on.
    void KibMainBtnClick();
    void KibPosBtnClick();
    void AdHocBtnClick();
    void KibSaveBtnClick();
    void KibDeleteBtnClick();
    void KibLoadBtnClick();
    void CardTableBtnClick();

    // The terminal buttons, enabled once per showing from the settings as loaded: the FDK four
    // for giSetVan 4, the NiCE four for giSetVan 9, each only with gsSaupNo and gsSetDanId set.
    // A button clears NiceDispLbl, runs its service (gSetupAgentHooks, gfnFdkStart/Stop) in
    // its busy frame and shows a non-empty result in the label and in a message box. While a
    // service runs, every terminal button, "?" and the two closing buttons rest and the dialog
    // does not close: one agent job at a time.
    void FdkStartCmdClick();
    void FdkEndCmdClick();
    void FdkSetsCmdClick();
    void FdkPosCmdClick();
    void NiceInputSnoCmdClick();
    void NiceKeyChgCmdClick();
    void NiceDemonStatCmdClick();
    void NiceSiteDownCmdClick();
    // "?": the device notes in an information box.
    void KibHelpBtnClick();
    void SetNiceDispText(const QString& text);

    // Fills every control from the settings globals; a setting outside its option group's range
    // is first replaced, in the global, by the group's fallback.
    void SetupToForm();
    // Writes every control back into the settings globals.
    void FormToSetup();
    // gsSetMainDB / gsSetPosDB from the driver choice and the four fields of their group.
    void MakeMainDbText();
    void MakePosDbText();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Field {
        QLineEdit* edit;
        QString emptyDefault;  // put into the field when it is left empty
        bool upperCase;
        bool dbPart;      // part of a connection setting: ";" refused
        QString entered;  // the text when the field was entered
        bool inside = false;
    };
    Field* fieldOf(const QObject* object);
    QLineEdit* addField(QLineEdit* edit, const QString& name, const QString& emptyDefault = {}, bool upperCase = false,
                        bool dbPart = false);
    // Runs a database tool in the busy frame of the pressed button; false (after the frame)
    // when it failed.
    bool runTool(QAbstractButton* button, const std::function<void()>& work);
    // The counter number of KibPosNoTxt for the three copy tools; below 1 nothing happens.
    int copyPosNo() const;
    // A counter number the start would refuse is told and its field selected: true then, and the
    // caller saves nothing.
    bool refusePosNo();
    void showToolError();
    // Runs a terminal button's service; the merchant download's box adds its field list.
    void runAgentService(const std::function<QString()>& service, bool siteDown = false);
    void enableAgentButtons();

    std::vector<Field> fields_;
    QWidget* rightColumn_ = nullptr;
    // Cleared by each showing; set by its first activation.
    bool activated_ = false;
    // A terminal service waits for its agent.
    bool agentRunning_ = false;
};

inline TSetupFrm* SetupFrm = nullptr;

// The "S" button of the logon window: parks the focus on the logon's focus sink, disables
// setsBtn and asks for the access code in an input box ("* 비밀번호를 입력하세요 ?" /
// "포스설정작업"). Any text but exactly gsSetupAccessCode enables setsBtn again and returns
// false without a message. The right code shows the setup dialog (SetupFrm, or one made for
// the occasion) modally unless giSetupShowFlag is already 1, and returns true: the logon window
// then ends the program (CancelLogOn), whatever happened in the dialog.
bool OpenSetupFromLogOn(QWidget* focusSink, QAbstractButton* setsBtn);
