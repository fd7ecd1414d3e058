#pragma once
// The customer and the trade partner of the sale: CstCodeBuf and TrsCodeBuf are the sale's own
// while it is open. Attaching journals the choice; the partner sets the price level in use.

#include "platform/Currency.h"

#include <QString>

#include <functional>

// The screen refreshes its customer or partner fields (set by the sales screen).
struct CustomerHooks {
    std::function<void()> customerShown;
    std::function<void()> partnerShown;
};
inline CustomerHooks gCustomerHooks;

// The customer with that key, or with that number when the key is 0; both 0 (or not found)
// leaves no customer. A customer journals 101 "고객"; its linked partner is attached too. An
// attached partner stays when the customer is dropped or replaced.
void SelectCustomer(Currency key, Currency no);
// The partner with that key, or with that number when the key is 0 (note the order). A partner
// journals 103 "거래" and 902 "설정자동" with the partner-price text.
void SelectTradePartner(int no, Currency key);
// The partner's balances and the price level in use: giSetTrsPrs, or the partner's own level
// (GiTcdSel2 1..7, less one) with giSetTrsSel 2. Also without a partner (the default back).
void ShowPartnerInfo();

// Texts of the customer box.
QString CstDegreeText(int degree);  // 0 "일반" .. 4 "VIP"
QString CstStateText(int state);    // 0 "정상", 1 "삭제", 2 "중지", 3 "보류"
// The state line of an attached customer: state text, " 거래처연동" with a linked partner.
QString CustomerStateLine();
// The state line of an attached partner: state text and its own price level.
QString PartnerStateLine();
