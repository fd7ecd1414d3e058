#pragma once
// The slip goods list "상품 목록 조회": the goods lines of the slip in the delivery hand-over
// values (kind, date, number, counter), read-only; Enter, Esc or a double click close it.

#include "platform/grid/LookupDialog.h"

class TGdsListFrm : public platform::LookupDialog {
    Q_OBJECT
public:
    explicit TGdsListFrm(QWidget* parent = nullptr);

    void FormShow();
    void LoadGdsListLines();

protected:
    void showEvent(QShowEvent* event) override;
};

inline TGdsListFrm* GdsListFrm = nullptr;
