#pragma once
// The goods registration "상품신규등록" (TGdsInstFrm) and edit "상품수정작업" (TGdsEditFrm)
// dialogs: one layout and one field chain; they differ in what they load, check and write
// (counter/untGdsEdit.h).

#include "counter/untGdsEdit.h"
#include "platform/ui/RecordForm.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TGdsFormBase : public QDialog {
    Q_OBJECT
public:
    QLabel* GdsNoLbl;
    QLineEdit *GdsBarcodeTxt, *GdsNameTxt, *GdsKygTxt, *GdsBoxTxt, *GdsDangaTxt, *GdsMechTxt, *GdsMech2Txt,
        *GdsStDateTxt, *GdsEdDateTxt, *GdsSaleTxt;
    QRadioButton *GdsTax0Opt, *GdsTax1Opt, *GdsTax2Opt;
    QRadioButton *GdsSle0Opt, *GdsSle1Opt, *GdsSle2Opt;
    QPushButton* KibEnterBtn;  // "확인"
    QPushButton* KibExitBtn;   // "취소"
    QLabel* BarLenLbl;         // registration: the barcode's width while it is typed

    virtual void KibEnterBtnClick() = 0;
    QLineEdit* fieldOf(GdsField f) const;
    int taxChoice() const;
    int saleSelChoice() const;

protected:
    TGdsFormBase(bool edit, const QString& caption, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    virtual void FormShow() = 0;
    // The fields in their order, for the shared chain, keys and confirm.
    platform::ui::FormFields<GdsField> fields() const;
    void focusField(GdsField f);
    // The entry rule of the field, into GdsCodeEdBuf and back into the field.
    void leaveField(GdsField f);

    bool edit_;
    int saving_ = 0;
};

class TGdsEditFrm : public TGdsFormBase {
    Q_OBJECT
public:
    explicit TGdsEditFrm(QWidget* parent = nullptr);
    void KibEnterBtnClick() override;

protected:
    void FormShow() override;
};

class TGdsInstFrm : public TGdsFormBase {
    Q_OBJECT
public:
    explicit TGdsInstFrm(QWidget* parent = nullptr);
    void KibEnterBtnClick() override;

protected:
    void FormShow() override;
};

inline TGdsEditFrm* GdsEditFrm = nullptr;
inline TGdsInstFrm* GdsInstFrm = nullptr;

// The sales screen's launchers: show the dialog modally (made on first use, as a window owned
// by parent, when the program has not made it); true when the goods were saved. After the edit
// the sales screen adds the goods of GdsCodeEdBuf.GcGcdKey to the sale, saved or not.
bool ShowGdsEditFrm(QWidget& parent);
bool ShowGdsInstFrm(QWidget& parent);
