#pragma once
// The code look-ups' window (goods, customers, trade partners): three search boxes with keypad
// and clear buttons, "조회", "확인", "닫기", and the grid of what was found, its last column the
// key. The opener's filter is searched at the first activation after a show; a typed search
// replaces it. Digits 1..9 and 0 jump to rows 1..10; F1..F3 go to the boxes. Each look-up says
// what its boxes search, what its rows show and where the chosen key goes.

#include "platform/grid/LookupDialog.h"
#include "sale/untCodeHelp.h"

#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;

class TCodeHelpFrm : public platform::LookupDialog {
    Q_OBJECT
public:
    std::array<QPushButton*, 3> KibSeekBtn{};  // the keypad of each box
    std::array<QPushButton*, 3> KibClsBtn{};   // "C"
    std::array<QLineEdit*, 3> KibSeekTxt{};    // KibSeek0Txt .. KibSeek2Txt
    QPushButton* KibViewBtn;                   // "조회"
    QPushButton* KibEnterBtn;                  // "확인"
    QPushButton* KibExitBtn;                   // "닫기"

    // "조회": the three texts searched, or the focus on the box that refuses them.
    void KibViewBtnClick();
    // The digit shortcut: the row's first cell made active when the grid has that row; the
    // grid takes the focus in every case.
    void JumpHelpRow(QChar digit);

protected:
    struct Column {
        QString header;
        int width;  // pixels
        bool right = false;
    };
    TCodeHelpFrm(const QString& caption, const QStringList& boxCaptions, const std::vector<Column>& columns,
                 QWidget* parent);

    // The box (0..2) that refuses the texts, or -1 after the search ran.
    virtual int searchTexts(const std::array<QString, 3>& texts) = 0;
    // At the first activation: searches the opener's filter; false when there is none.
    virtual bool searchOpenerFilter() = 0;
    // Empties the window's result (at each show).
    virtual void clearResult() = 0;
    // Turns a row's key text into the result; true when a key was chosen (the window closes).
    virtual bool takeKey(const QString& keyText) = 0;

    // Reads the rows behind the loading panel and shows them: count rows, each written by
    // fill(grid, row); the first row becomes the active one and the grid takes the focus.
    void showHelpRows(const std::function<int()>& read,
                      const std::function<void(platform::SpreadGrid*, int row)>& fill);
    // Shows rows of the customer or partner kind: texts and silver rows.
    void showCodeRows(const std::function<std::vector<TCodeHelpRow>()>& read);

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
