/*
 * Sets up two look-up windows, for customers and for trading partners, on the shared TCodeHelpFrm.
 * Each turns the opener's filter or the three typed texts into a condition and shows the rows read
 * with it. The chosen key travels through a global, which the launcher zeroes before the window
 * opens and returns once it closes, so zero means that nothing was chosen.
 */
#include "backoffice/frmCstHelp.h"

#include "backoffice/frmPickerSupport.h"
#include "platform/ui/Modal.h"

using namespace Qt::StringLiterals;

TCstHelpFrm::TCstHelpFrm(QWidget* parent)
    : TCodeHelpFrm(u"고객 코드 조회"_s, {u"고객명"_s, u"상호"_s, u"전화"_s},
                   {{u"번호"_s, 56, true},
                    {u"바코드"_s, 110},
                    {u"고객명"_s, 110},
                    {u"등급"_s, 40},
                    {u"상호"_s, 120},
                    {u"전화번호"_s, 104},
                    {u"핸드폰"_s, 104},
                    {u"주소"_s, 220},
                    {u"번호"_s, 48, true},
                    {u"거래처명"_s, 120},
                    {u"최종판매"_s, 72},
                    {u"CstKey"_s, 88}},
                   parent)
{
    SetPickerSelColor(grid());
}

void TCstHelpFrm::clearResult() { gcCstHelpKey = Currency(); }

// A row whose key comes out as zero is stored but reported as no choice.
bool TCstHelpFrm::takeKey(const QString& keyText)
{
    gcCstHelpKey = CodeHelpRowKey(keyText);
    return !gcCstHelpKey.isZero();
}

// False tells the caller that the opener gave no filter and nothing was loaded.
bool TCstHelpFrm::searchOpenerFilter()
{
    if (gsCstHelpWhere.kind == LookupFilter::Kind::None)
        return false;
    LoadCstList(CstHelpFilterCondition(gsCstHelpWhere));
    return true;
}

int TCstHelpFrm::searchTexts(const std::array<QString, 3>& texts)
{
    TCodeHelpCondition cond;
    // Only a negative result means the texts were accepted. Zero is already a refusal, and then
    // the list is left as it was.
    const int refused = CstHelpCondition(texts, cond);
    if (refused < 0)
        LoadCstList(cond);
    return refused;
}

void TCstHelpFrm::LoadCstList(const TCodeHelpCondition& cond)
{
    // The lambda refers to cond without copying it, so it must run before this call returns.
    showCodeRows([&cond] { return ReadCstHelp(cond); });
}

TTrsHelpFrm::TTrsHelpFrm(QWidget* parent)
    : TCodeHelpFrm(u"거래처 코드 조회"_s, {u"거래처"_s, u"대표"_s, u"전화"_s},
                   {{u"번호"_s, 56, true},
                    {u"거래처명"_s, 140},
                    {u"대표"_s, 80},
                    {u"업종"_s, 80},
                    {u"전화번호#1"_s, 104},
                    {u"전화번호#2"_s, 104},
                    {u"사업자번호"_s, 96},
                    {u"핸드폰번호"_s, 104},
                    {u"담당자명"_s, 80},
                    {u"담당자전화"_s, 104},
                    {u"주소"_s, 220},
                    {u"TrsKey"_s, 88}},
                   parent)
{
    SetPickerSelColor(grid());
}

void TTrsHelpFrm::clearResult() { gcTrsHelpKey = Currency(); }

bool TTrsHelpFrm::takeKey(const QString& keyText)
{
    gcTrsHelpKey = CodeHelpRowKey(keyText);
    return !gcTrsHelpKey.isZero();
}

bool TTrsHelpFrm::searchOpenerFilter()
{
    // Same contract as the customer window, with its own filter and key globals, so one look-up
    // does not overwrite the other's result.
    if (gsTrsHelpWhere.kind == LookupFilter::Kind::None)
        return false;
    LoadTrsList(TrsHelpFilterCondition(gsTrsHelpWhere));
    return true;
}

int TTrsHelpFrm::searchTexts(const std::array<QString, 3>& texts)
{
    TCodeHelpCondition cond;
    const int refused = TrsHelpCondition(texts, cond);
    if (refused < 0)
        LoadTrsList(cond);
    return refused;
}

void TTrsHelpFrm::LoadTrsList(const TCodeHelpCondition& cond)
{
    showCodeRows([&cond] { return ReadTrsHelp(cond); });
}

Currency ShowCstHelpFrm(QWidget& parent, const LookupFilter& filter)
{
    gsCstHelpWhere = filter;
    // Without this reset, closing the window without a choice would return the key from an earlier
    // look-up.
    gcCstHelpKey = Currency();
    platform::ui::showModal(platform::ui::windowOf(CstHelpFrm, parent));
    return gcCstHelpKey;
}

Currency ShowTrsHelpFrm(QWidget& parent, const LookupFilter& filter)
{
    gsTrsHelpWhere = filter;
    gcTrsHelpKey = Currency();
    platform::ui::showModal(platform::ui::windowOf(TrsHelpFrm, parent));
    return gcTrsHelpKey;
}
