#pragma once
// The customer registration "고객신규등록" (TCstInstFrm) and edit "고객수정작업" (TCstEditFrm)
// windows: one layout of eight fields, the state choice and "확인"/"취소"; they differ in what
// they load and write (backoffice/untCstEdit.h). A refused save (offline, no number left)
// leaves the window open with its entries.

#include "backoffice/untCstEdit.h"
#include "platform/ui/RecordForm.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TCstFormBase : public QDialog {
    Q_OBJECT
public:
    QLabel* CstNoLbl;
    QLineEdit *CstNameTxt, *CstCompTxt, *CstBarcodeTxt, *CstTeleTxt, *CstHpTxt, *CstJusoTxt, *CstJumsuTxt,
        *CstLpDateTxt;
    QRadioButton *CstSet0Opt, *CstSet1Opt, *CstSet2Opt, *CstSet3Opt;  // 정상, 삭제, 중지, 보류
    QPushButton* KibEnterBtn;                                         // "확인"
    QPushButton* KibExitBtn;                                          // "취소"
    QLabel* BarLenLbl;  // registration: the barcode's width while it is typed

    // "확인": the focused field's entry rule, the check, then the save (closes when written).
    void KibEnterBtnClick();
    QLineEdit* fieldOf(CstField f) const;
    // The selected state 0..3 (0 when none).
    int stateChoice() const;

protected:
    TCstFormBase(bool edit, const QString& caption, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    virtual void FormShow() = 0;
    // Writes the buffer: 1 when written.
    virtual int save() = 0;
    // The fields in their order, for the shared chain, keys and confirm.
    platform::ui::FormFields<CstField> fields() const;
    void focusField(CstField f);
    // The entry rule of the field, into CstCodeEdBuf and back into the field.
    void leaveField(CstField f);

    bool edit_;
    int saving_ = 0;
};

class TCstInstFrm : public TCstFormBase {
    Q_OBJECT
public:
    explicit TCstInstFrm(QWidget* parent = nullptr);

protected:
    void FormShow() override;
    int save() override;
};

class TCstEditFrm : public TCstFormBase {
    Q_OBJECT
public:
    explicit TCstEditFrm(QWidget* parent = nullptr);

protected:
    void FormShow() override;
    int save() override;
};

inline TCstInstFrm* CstInstFrm = nullptr;
inline TCstEditFrm* CstEditFrm = nullptr;

// The sales screen's launchers: show the window modally (made on first use, as a window owned
// by parent, when the program has not made it); true when the customer was saved.
bool ShowCstInstFrm(QWidget& parent);
bool ShowCstEditFrm(QWidget& parent);
