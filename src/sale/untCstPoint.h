#pragma once
// Customer points of the sale in PanChitCsBuf: the amount counted into the customer's purchase
// total and the points earned, with the amounts and points taken back for points spent as
// money, the credit for change turned into points, the promotion multiplier by date, weekday
// and time of day, and the bonus by customer grade. Steered by the shop's point settings
// (foundation/untGetSetup5.h); the results stay in the slip header for the sale writer.

// The grade (0..4) of the sale's customer, set by the payment dialog before CalcCstPoint.
inline int giPntCstDegree = 0;

void CalcCstPoint();
// Extra points of the promotion (GcPctCstPntUpMulti); called by CalcCstPoint.
void CstPointMulti();
// Grade bonus (GcPctCstPntUpCnt); a daily count limit is kept on the main database at once,
// outside any sale transaction; called by CalcCstPoint.
void CstPointUpTier();
