/*
 * Lists the goods read by ReadKeyList and returns the key of the chosen row. showEvent clears the
 * previous choice and activated_, the first activation after that loads the rows through
 * ViewKeyList, and the chooser set in the constructor stores the picked row's key in gcKeyListKey.
 * ShowKeyListFrm then returns that key, or 0 when none was picked.
 */
#include "counter/frmKeyList.h"

#include "backoffice/frmPickerSupport.h"
#include "foundation/untStrings.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Modal.h"

#include <QEvent>

using namespace Qt::StringLiterals;

TKeyListFrm::TKeyListFrm(QWidget* parent) : platform::LookupDialog(parent)
{
    setWindowTitle(QStringLiteral("단축키 상품 조회"));
    resize(784, 562);
    platform::SpreadGrid* g = grid();
    g->SetMaxCols(10);
    const QStringList heads = {u"번호"_s,   u"C"_s,    u"다중"_s,   u"상품번호"_s, u"바코드"_s,
                               u"상품명"_s, u"규격"_s, u"판매가"_s, u"판매가2"_s,  u"GdsKey"_s};
    const double widths[] = {6, 3, 5, 13, 16, 22.25, 11, 12, 12, 13};
    for (int c = 1; c <= 10; ++c) {
        g->SetColHeader(c, heads.at(c - 1));
        // The widths are scaled by 8 and cut to whole numbers: 22.25 becomes 178.
        g->SetColWidth(c, static_cast<int>(widths[c - 1] * 8));
    }
    g->SetColAlignment(8, Qt::AlignRight | Qt::AlignVCenter);
    g->SetColAlignment(9, Qt::AlignRight | Qt::AlignVCenter);
    SetPickerSelColor(g);
    setChooser([this](int row) {
        // Column 10 carries the goods key as text; a row whose key is zero gives false.
        gcKeyListKey = StrToCur(grid()->GetText(10, row));
        return !gcKeyListKey.isZero();
    });
}

void TKeyListFrm::showEvent(QShowEvent* event)
{
    LookupDialog::showEvent(event);
    activated_ = false;
    gcKeyListKey = Currency();
    grid()->SetLock(true);
}

void TKeyListFrm::changeEvent(QEvent* event)
{
    LookupDialog::changeEvent(event);
    // The event also comes when the window loses activation, and again on each return from another
    // window; only the first gain of a showing loads the list.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || activated_)
        return;
    activated_ = true;
    platform::ui::guarded(this, [this] { ViewKeyList(); });
}

void TKeyListFrm::ViewKeyList()
{
    {
        Loading loading(*this);
        const std::vector<TKeyListRow> rows = ReadKeyList();
        platform::SpreadGrid* g = grid();
        // Starting again from 0 rows matters because the loop sets the green but never sets it
        // back.
        g->SetMaxRows(0);
        g->SetMaxRows(static_cast<int>(rows.size()));
        int r = 0;
        for (const TKeyListRow& row : rows) {
            ++r;
            for (int c = 1; c <= 10; ++c)
                g->SetText(c, r, row.text[static_cast<std::size_t>(c - 1)]);
            if (row.scaleCode)
                g->SetCellForeColor(5, r, QColor(0x00, 0x80, 0x00));
        }
    }
    grid()->setFocus();
}

Currency ShowKeyListFrm(QWidget& parent)
{
    if (KeyListFrm == nullptr) {
        auto* made = new TKeyListFrm(&parent);
        made->setWindowFlag(Qt::Window);
        QObject::connect(made, &QObject::destroyed, [] { KeyListFrm = nullptr; });
        KeyListFrm = made;
    }
    gcKeyListKey = Currency();
    platform::ui::showModal(*KeyListFrm);
    return gcKeyListKey;
}
