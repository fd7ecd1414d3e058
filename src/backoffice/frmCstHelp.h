#pragma once
// The customer look-up "고객 코드 조회" (boxes: name, company, telephone) and the trade-partner
// look-up "거래처 코드 조회" (boxes: partner, representative, telephone): the code look-up window
// over the customers and over the partners. The opener's filter (gsCstHelpWhere,
// gsTrsHelpWhere) is searched at the first activation; the chosen key goes to gcCstHelpKey,
// gcTrsHelpKey (backoffice/untCstHelp.h).

#include "backoffice/untCstHelp.h"
#include "sale/frmCodeHelp.h"

class TCstHelpFrm : public TCodeHelpFrm {
    Q_OBJECT
public:
    explicit TCstHelpFrm(QWidget* parent = nullptr);

    void LoadCstList(const TCodeHelpCondition& cond);

protected:
    int searchTexts(const std::array<QString, 3>& texts) override;
    bool searchOpenerFilter() override;
    void clearResult() override;
    bool takeKey(const QString& keyText) override;
};

class TTrsHelpFrm : public TCodeHelpFrm {
    Q_OBJECT
public:
    explicit TTrsHelpFrm(QWidget* parent = nullptr);

    void LoadTrsList(const TCodeHelpCondition& cond);

protected:
    int searchTexts(const std::array<QString, 3>& texts) override;
    bool searchOpenerFilter() override;
    void clearResult() override;
    bool takeKey(const QString& keyText) override;
};

inline TCstHelpFrm* CstHelpFrm = nullptr;
inline TTrsHelpFrm* TrsHelpFrm = nullptr;

// The openers' launchers (the sales screen's buttons and search panel, the purchase history):
// show the look-up with the filter (Kind::None: an empty grid) and return the chosen key, 0
// when nothing was chosen. The window is made on first use, owned by parent, when the program
// has not made it.
Currency ShowCstHelpFrm(QWidget& parent, const LookupFilter& filter);
Currency ShowTrsHelpFrm(QWidget& parent, const LookupFilter& filter);
