#pragma once
// The barcode notice "바코드 오류 확인": a code found no goods or customer, or several. The
// caller sets the title, the code and the count, then shows the window modally.

#include <QDialog>
#include <QString>

class QEvent;
class QLabel;
class QPushButton;
class QShowEvent;

inline QString gsGdsNewTitle;  // "상품 바코드 미등록" ...
inline QString gsGdsNewCode;   // the code as the caller shows it
inline int giGdsNewCount = 0;  // matches; 0 for the "미등록" and "오류" titles

class TGdsNewFrm : public QDialog {
    Q_OBJECT
public:
    explicit TGdsNewFrm(QWidget* parent = nullptr);

    QLabel* GdsTitleLbl;
    QLabel* GdsBarcodeLbl;
    QLabel* GdsCountLbl;
    QPushButton* KibExitBtn;

    void FormShow();
    void FormActivate();
    void KibExitBtnClick();
    void KibExitBtnKeyDown(int& Key, Qt::KeyboardModifiers Shift);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool activated_ = false;  // cleared by each showing, set by its first activation
};

inline TGdsNewFrm* GdsNewFrm = nullptr;
