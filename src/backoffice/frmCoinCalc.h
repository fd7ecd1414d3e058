#pragma once
// The note and coin count: nine count fields in a chain (100,000 won down to 10 won), their
// amounts, three subtotals and the total. CoinCountPanel is the count itself, shared by the
// coin calculator "동전계산기" (stores nothing, starts empty, "-" typed, Esc closes the window)
// and the closing window's count panel (kept in the machine settings).

#include "backoffice/untCoinCalc.h"

#include <QDialog>
#include <QWidget>

#include <array>
#include <functional>

class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace platform::ui {
class EntryChain;
}

class CoinCountPanel : public QWidget {
    Q_OBJECT
public:
    // allowMinus: "-" may be typed (a negative count becomes 0 on leaving).
    CoinCountPanel(bool allowMinus, QWidget* parent = nullptr);

    // Kib10MTxt .. Kib10Txt and their amount labels Kib10MLbl .. Kib10Lbl.
    std::array<QLineEdit*, kCoinKinds> fields;
    std::array<QLabel*, kCoinKinds> amounts;
    QLabel* KibTot1Lbl;
    QLabel* KibTot2Lbl;
    QLabel* KibTot3Lbl;
    QLabel* KibTotLbl;
    platform::ui::EntryChain* chain;

    // Reads the fields, shows counts, amounts and totals (empty for 0), then runs onCalc.
    CoinCount CalcCoin();
    // Shows the counts (empty for 0) and recomputes.
    void setCounts(const std::array<Currency, kCoinKinds>& counts);
    // Empties the fields and labels, recomputes and focuses the first field.
    void clearAll();
    void focusFirst();

    std::function<void(const CoinCount&)> onCalc;
};

class TCalcCoinFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCalcCoinFrm(QWidget* parent = nullptr);

    CoinCountPanel* panel;
    QPushButton* KibClearBtn;
    QPushButton* KibExitBtn;

    void FormShow();
    void FormActivate();
    void KibClearBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool activated_ = false;
};

// The sales screen's menu command "동전 계산기": shows the calculator modally, once at a time.
void ShowCalcCoinFrm(QWidget* parent);
