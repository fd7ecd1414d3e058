#pragma once
// The shortcut-key picker "단축키 선택 작업": the 60 slots of one key in six groups of ten,
// chosen by the cursor keys and Enter or by a click; the chosen goods key goes to
// gcGdsSelectKey. The window itself takes the keys; it has no focusable control.

#include "counter/untGdsSelect.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

class TGdsSelectFrm : public QDialog {
    Q_OBJECT
public:
    explicit TGdsSelectFrm(QWidget* parent = nullptr);

    // GdsName01Cmd .. GdsName60Cmd and GdsPrice01Lbl .. GdsPrice60Lbl (index 0 = slot 1).
    std::array<QPushButton*, KeySlotCount> GdsNameCmd{};
    std::array<QLabel*, KeySlotCount> GdsPriceLbl{};

    void SelectKeySlot(int slot);
    void PaintKeySlots();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void FormKeyDown(int key);

    int selecting_ = 0;
};

inline TGdsSelectFrm* GdsSelectFrm = nullptr;

// The sales screen's launcher: shows the picker for the key read into KeyCodeBuf and
// KeyCode2Buf; the chosen goods key, 0 when nothing was chosen. Made on first use, owned by
// parent, when the program has not made it.
Currency ShowGdsSelectFrm(QWidget& parent);
