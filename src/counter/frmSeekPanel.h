#pragma once
// The sales screen's search panel: a small frame over the grid with the mode's title, one entry
// and the mode's help, and, in the slip-load mode, a strip of slip-kind radios beside it. The
// entry takes only the characters of its mode; Enter runs it (counter/untSeekPanel), Esc and
// the "X" close the panel, the function keys open the pickers. The scanner's slip numbers come
// here while the entry has the focus in a slip mode.

#include <QObject>

#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class SaleFieldEdit;

class TSeekPanel : public QObject {
    Q_OBJECT
public:
    // The frames are made children of host, placed at fixed positions over it.
    explicit TSeekPanel(QWidget* host);
    ~TSeekPanel() override;

    QFrame* CdeSeekFme;
    QLabel* CdeTitleLbl;
    QLabel* CdeSeekLbl;
    QPushButton* CdeF1Btn;
    SaleFieldEdit* CdeSeekTxt;
    QPushButton* CdeCloseBtn;
    QLabel* CdeMsgLbl;
    QLabel* CdeMsg2Lbl;
    QPushButton* MnySignBtn;
    QFrame* CdeSeek2Fme;
    std::array<QRadioButton*, 4> ChtSeltOpt{};  // ChtSelt1Opt .. ChtSelt4Opt
    QLabel* CdeMsg3Lbl;

    // Shows the panel for mode (1..9; giSeekMode) with an empty entry and the focus in it.
    void OpenSeekPanel(int mode);
    // Hides both frames and gives the focus back to the sale grid (the entry line).
    void CloseSeekPanel();
    // Hides both frames and the sign-pad button (the grid took the focus).
    void HideSeekPanel();
    void SetSeekPanelMode();
    void RunSeekPanel();
    bool isOpen() const;

    void CdeSeekTxtEnter();
    void CdeSeekTxtExit();
    void CdeSeekTxtKeyPress(QChar Key);
    void CdeSeekTxtKeyDown(int& Key);
    void MnySignBtnClick();
    // A code from the scanner: into the entry, then run.
    void TakeScannedCode(const QString& code);

private:
    int keyBusy_ = 0;
};
