#pragma once
// The customer and the trade partner of the sale: CstCodeBuf and TrsCodeBuf are the sale's own
// while it is open. Attaching journals the choice; the partner sets the price level in use.

#include "platform/Currency.h"
#include "sale/untLookupFilter.h"

#include <QString>

#include <array>
#include <functional>

// The screen refreshes its customer or partner fields (set by the sales screen).
struct CustomerHooks {
    std::function<void()> customerShown;
    std::function<void()> partnerShown;
};
inline CustomerHooks gCustomerHooks;

// The number fields of the customer and the partner: the text when the field got the focus,
// and 1 once Enter was pressed in it.
inline QString gsCstNoOnEnter;
inline QString gsTrsNoOnEnter;
inline int giCstNoEntered = 0;
inline int giTrsNoEntered = 0;

// The customer with that key, or with that number when the key is 0; both 0 (or not found)
// leaves no customer. A customer journals 101 "고객"; its linked partner is attached too. An
// attached partner stays when the customer is dropped or replaced. Another customer than the one
// attached passes SaleMayChange first: false when it refused (the customer shown as it was).
bool SelectCustomer(Currency key, Currency no);
// The partner with that key, or with that number when the key is 0 (note the order). A partner
// journals 103 "거래" and 902 "설정자동" with the partner-price text. Another partner passes
// SaleMayChange first: false when it refused (the partner shown as it was).
bool SelectTradePartner(int no, Currency key);
// The partner's balances and the price level in use: giSetTrsPrs, or the partner's own level
// (GiTcdSel2 1..7, less one) with giSetTrsSel 2. Also without a partner (the default back).
void ShowPartnerInfo();
// The customer box and the partner's information shown again (after a slip leaves the screen).
void ShowSaleParties();

// Texts of the customer box.
QString CstDegreeText(int degree);  // 0 "일반" .. 4 "VIP"
QString CstStateText(int state);    // 0 "정상", 1 "삭제", 2 "중지", 3 "보류"
// The state line of an attached customer: state text, " 거래처연동" with a linked partner.
QString CustomerStateLine();
// The state line of an attached partner: state text and its own price level.
QString PartnerStateLine();

// The customer number field left with Enter: the customer of the typed number (none for 0 or a
// number nobody has). Emptying a number that was there journals 101 "고객삭제".
void CustomerNoEntered(const QString& onEnter, const QString& typed);
// The partner twin: numbers above 999999 or with other characters count as 0; journals 103
// "거래삭제".
void PartnerNoEntered(const QString& onEnter, const QString& typed);

// The customer and partner look-ups: a customer or partner chosen there is attached. The
// "All" ones offer every record.
void ShowCstHelpFrm(const LookupFilter& filter);
void ShowCstHelpAll();
void ShowTrsHelpFrm(const LookupFilter& filter);
void ShowTrsHelpAll();

// The three labels of the partner-price state: the mode ("기본", "설정", "자동"); then, unless
// the mode is "기본", "지정가우선" when the designated price competes and the level in use.
std::array<QString, 3> PartnerPriceLabelTexts();

// The partner-price box taken over: the level in use, the mode, the default level and the
// designated-price preference (1 competes). The last three are saved; journals 902 "설정".
// Prices of lines already in the sale stay.
void ApplyPartnerPriceSettings(int prsNow, int sel, int prs, int tps);
