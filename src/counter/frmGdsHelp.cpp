/*
 * Looks goods up and hands the chosen key back through the global gcGdsHelpKey, while the
 * TCodeHelpFrm base runs the window and calls the overrides here. A search comes either from the
 * opener's filter or from the texts of the three boxes; both become a TGdsHelpCondition and meet
 * in ViewGdsHelp, which reads the rows and fills the grid. ShowGdsHelpFrm sets the filter and
 * clears the key before the modal showing, so the globals serve one look-up at a time.
 */
#include "counter/frmGdsHelp.h"

#include "backoffice/frmPickerSupport.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Modal.h"

using namespace Qt::StringLiterals;

TGdsHelpFrm::TGdsHelpFrm(QWidget* parent)
    : TCodeHelpFrm(u"상품 코드 조회"_s, {u"상품명"_s, u"규격"_s, u"바코드"_s},
                   {{u"상품번호"_s, 96},
                    {u"바코드"_s, 132},
                    {u"상품명"_s, 218},
                    {u"규격"_s, 96},
                    {u"구분"_s, 40},
                    {u"등급"_s, 40},
                    {u"판매가"_s, 80, true},
                    {u"행사가"_s, 80, true},
                    {u"세일가"_s, 80, true},
                    {u"박스바코드"_s, 132},
                    {u"중박스바코드"_s, 132},
                    {u"대박스바코드"_s, 132},
                    {u"GdsKey"_s, 96}},
                   parent)
{
    SetPickerSelColor(grid());
}

void TGdsHelpFrm::clearResult() { gcGdsHelpKey = Currency(); }

bool TGdsHelpFrm::takeKey(const QString& keyText)
{
    // A text that gives a zero key returns false, and gcGdsHelpKey is then zero as well.
    gcGdsHelpKey = CodeHelpRowKey(keyText);
    return !gcGdsHelpKey.isZero();
}

bool TGdsHelpFrm::searchOpenerFilter()
{
    if (gsGdsHelpWhere.kind == LookupFilter::Kind::None)
        return false;
    ViewGdsHelp(GdsHelpFilterCondition(gsGdsHelpWhere));
    return true;
}

int TGdsHelpFrm::searchTexts(const std::array<QString, 3>& texts)
{
    TGdsHelpCondition cond;
    const GdsHelpBox refused = GdsHelpCondition(texts[0], texts[1], texts[2], cond);
    // None is the accepted case; any other value is returned less one, so 1 becomes 0, which keeps
    // -1 free for a search that ran.
    if (refused != GdsHelpBox::None)
        return static_cast<int>(refused) - 1;
    ViewGdsHelp(cond);
    return -1;
}

void TGdsHelpFrm::ViewGdsHelp(const TGdsHelpCondition& cond)
{
    std::vector<TGdsHelpRow> rows;
    const QColor silver = platform::ui::colorFromWin(12632256);
    const QColor green(0x00, 0x80, 0x00);
    // The first callback fills rows and gives their count, the second reads them, so the order
    // matters. Grid rows and columns count from 1, the containers from 0: row 1, column 13 shows
    // rows[0].text[12].
    showHelpRows(
        [&] {
            rows = ReadGdsHelp(cond);
            return static_cast<int>(rows.size());
        },
        [&](platform::SpreadGrid* g, int r) {
            const TGdsHelpRow& row = rows[static_cast<std::size_t>(r - 1)];
            for (int c = 1; c <= 13; ++c)
                g->SetText(c, r, row.text[static_cast<std::size_t>(c - 1)]);
            // A set-aside item's row is silver in every column, its green cells too.
            if (row.silver) {
                g->SetRowForeColor(r, silver);
                return;
            }
            if (row.scaleCode)
                g->SetCellForeColor(2, r, green);
            if (row.taxFree)
                g->SetCellForeColor(5, r, green);
        });
}

Currency ShowGdsHelpFrm(QWidget& parent, const LookupFilter& filter)
{
    gsGdsHelpWhere = filter;
    gcGdsHelpKey = Currency();
    platform::ui::showModal(platform::ui::windowOf(GdsHelpFrm, parent));
    return gcGdsHelpKey;
}

void ShowGdsHelpAndSell(QWidget& parent, const LookupFilter& filter)
{
    const Currency key = ShowGdsHelpFrm(parent, filter);
    // The sales screen is made active again before the sale; the key is passed on even when it is
    // 0.
    parent.activateWindow();
    SellGdsHelpKey(key);
}
