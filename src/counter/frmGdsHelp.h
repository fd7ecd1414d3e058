#pragma once
// The goods look-up "상품 코드 조회": the code look-up window over the goods, its boxes the name,
// size and barcode. The caller's filter (gsGdsHelpWhere) is searched at the first activation;
// the chosen goods key goes to gcGdsHelpKey (counter/untGdsHelp.h).

#include "counter/untGdsHelp.h"
#include "sale/frmCodeHelp.h"

class TGdsHelpFrm : public TCodeHelpFrm {
    Q_OBJECT
public:
    explicit TGdsHelpFrm(QWidget* parent = nullptr);

    void ViewGdsHelp(const TGdsHelpCondition& cond);

protected:
    int searchTexts(const std::array<QString, 3>& texts) override;
    bool searchOpenerFilter() override;
    void clearResult() override;
    bool takeKey(const QString& keyText) override;
};

inline TGdsHelpFrm* GdsHelpFrm = nullptr;

// The sales screen's launcher: shows the look-up with the filter (Kind::None: an empty search)
// and returns the chosen goods key, 0 when nothing was chosen. The window is made on first use,
// owned by parent, when the program has not made it.
Currency ShowGdsHelpFrm(QWidget& parent, const LookupFilter& filter);
// The goods look-up of the sales screen, its search panel and its duplicates notice: shows it
// with the filter and sells the goods chosen (SellGdsHelpKey).
void ShowGdsHelpAndSell(QWidget& parent, const LookupFilter& filter);
