#pragma once
// The on-screen keypad "숫자 문자 입력" for counters with a touch screen: a text box above 133
// keys (Latin letters, digits, signs, two blanks, the 33 jamo keys of the two-set keyboard,
// backspace, clear, confirm and cancel). Jamo keys are composed into syllables (untKeyPad).
//
// Protocol for callers: clear gsKeyPadText, show KeyPadFrm modally, and use gsKeyPadText after
// it closes when it is not empty.

#include "foundation/untKeyPad.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QShowEvent;
class QEvent;

class TKeyPadFrm : public QDialog {
    Q_OBJECT
public:
    explicit TKeyPadFrm(QWidget* parent = nullptr);

    QLineEdit* KeyGumTxt;
    QPushButton* KeyEnterLbl;  // "확인"
    QPushButton* KeyExitLbl;   // "취소"
    QPushButton* KeyBsLbl;     // "←"
    QPushButton* KeyDelLbl;    // "ⓒ"

    // A key of the pad by its name ("KeyAhLbl", "KeyHan8Lbl", "KeyWonLbl" ...); nullptr if none.
    QPushButton* key(const QString& name) const;
    // The jamo key n (0..32) of the pad.
    QPushButton* KeyHanLbl(int n) const;

    void FormShow();
    void FormActivate();
    void KeyGumTxtKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void KeyEnterLblClick();
    void KeyExitLblClick();
    void KeyBsLblClick();
    void KeyDelLblClick();
    // A jamo key: KeyPadAddKey with its jamo and the jamo flag 1.
    void KeyHanLblClick(int n);
    // Appends ch to the key sequence; jamoFlag 0 appends it to the text box as well, 1 shows
    // the composition of the whole sequence. Then the caret goes to the end.
    void KeyPadAddKey(const QString& ch, int jamoFlag);
    void KeyPadCaretToEnd();

    static constexpr int kKeyCount = 133;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPushButton* addKey(const QString& name, const QString& caption, int row, int column, int width, int colourBgr);
};

inline TKeyPadFrm* KeyPadFrm = nullptr;
