#pragma once
// The goods look-up "상품 코드 조회": three search boxes (name, size, barcode) with keypad and
// clear buttons, "조회", "확인", "닫기", and the grid of the goods found. The caller's filter
// (gsGdsHelpWhere) is searched at the first activation; the chosen goods key goes to
// gcGdsHelpKey (counter/untGdsHelp.h).

#include "counter/untGdsHelp.h"
#include "platform/grid/LookupDialog.h"

#include <array>

class QLineEdit;
class QPushButton;

class TGdsHelpFrm : public platform::LookupDialog {
    Q_OBJECT
public:
    explicit TGdsHelpFrm(QWidget* parent = nullptr);

    std::array<QPushButton*, 3> KibSeekBtn{};  // "상품명", "규격", "바코드": the keypad
    std::array<QPushButton*, 3> KibClsBtn{};   // "C"
    std::array<QLineEdit*, 3> KibSeekTxt{};    // KibSeek0Txt .. KibSeek2Txt
    QPushButton* KibViewBtn;                   // "조회"
    QPushButton* KibEnterBtn;                  // "확인"
    QPushButton* KibExitBtn;                   // "닫기"

    void KibViewBtnClick();
    void ViewGdsHelp(const TGdsHelpCondition& cond);
    void GoGdsHelpRow(QChar digit);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormShow();
    void FormActivate();
    void KibSeekBtnClick(int box);
    void boxKeyDown(int box, int& key);
    bool focusBoxByFKey(int key);

    bool activated_ = false;
    int keyPadOpen_ = 0;
};

inline TGdsHelpFrm* GdsHelpFrm = nullptr;

// The sales screen's launcher: shows the look-up with the filter (Kind::None: an empty search)
// and returns the chosen goods key, 0 when nothing was chosen. The window is made on first use,
// owned by parent, when the program has not made it.
Currency ShowGdsHelpFrm(QWidget& parent, const LookupFilter& filter);
