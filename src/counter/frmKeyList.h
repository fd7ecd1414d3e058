#pragma once
// The shortcut-key list "단축키 상품 조회": every key of the keyboard layout with its goods,
// loaded at the first activation after each show; Enter or a double click chooses the row's
// goods key into gcKeyListKey.

#include "counter/untGdsSelect.h"
#include "platform/grid/LookupDialog.h"

class TKeyListFrm : public platform::LookupDialog {
    Q_OBJECT
public:
    explicit TKeyListFrm(QWidget* parent = nullptr);

    void ViewKeyList();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool activated_ = false;
};

inline TKeyListFrm* KeyListFrm = nullptr;

// The sales screen's launcher: the chosen goods key, 0 when nothing was chosen. Made on first
// use, owned by parent, when the program has not made it.
Currency ShowKeyListFrm(QWidget& parent);
