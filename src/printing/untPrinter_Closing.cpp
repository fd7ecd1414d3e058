/*
 * Composes and sends the closing report of a cashier from the closing record in TemDataCsBuf.
 * PrintCloseReport first brings that buffer up to date, from the journal for a reprint or from the
 * staff table for a new closing, and then PrnCloseReportText builds the whole text in gsPrnText
 * for one PrnSend. The helpers add the parts that depend on the data: the interim deposits and the
 * table of counted notes and coins. Options and counts are read from the machine settings while
 * composing, so a reprint shows the counts stored now, not those of the old closing.
 */
#include "printing/untPrinter_Closing.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "printing/untPrinter.h"
#include "printing/untPrinter_Blocks.h"
#include "records/untCdeType_Company.h"
#include "sale/untMainPanRead.h"

#include <array>

namespace {

// A line of the double-width summary: 9 + 12 columns.
QString wideLine(const QString& l, Currency v) { return l + PrnMoneyFit(v, 12) + gsPrnCrLf; }

// One row of the count table: the name of the setting holding the count, a label padded to 10
// columns, and the value of one piece in won.
struct Denomination {
    const char16_t* setting;
    const char16_t* label;
    int won;
};
// The order matters: countTable adds up its groups by position, 0 to 2 for 10,000 won and above, 3
// and 4 for the small notes, 5 to 8 for the coins. A row added or moved here needs those sums and
// the size of amounts changed as well.
constexpr std::array<Denomination, 9> kDenominations{{
    {u"giSetCoin100000", u"100,000원 ", 100000},
    {u"giSetCoin50000", u" 50,000원 ", 50000},
    {u"giSetCoin10000", u" 10,000원 ", 10000},
    {u"giSetCoin5000", u"  5,000원 ", 5000},
    {u"giSetCoin1000", u"  1,000원 ", 1000},
    {u"giSetCoin500", u"    500원 ", 500},
    {u"giSetCoin100", u"    100원 ", 100},
    {u"giSetCoin50", u"     50원 ", 50},
    {u"giSetCoin10", u"     10원 ", 10},
}};

QString setting(const QString& name) { return GetSetting(KibPanme, KibPosSet, name); }

QString countTable()
{
    std::array<Currency, 9> amounts{};
    QString rows;
    for (std::size_t i = 0; i < kDenominations.size(); ++i) {
        const Denomination& d = kDenominations[i];
        // The setting holds the number of pieces, not money: 12 in giSetCoin10000 prints as 12 and
        // 120,000.
        const Currency count = StrToCur(setting(QString::fromUtf16(d.setting)));
        amounts[i] = CurMul(1, count, Currency::fromWhole(d.won));
        // Label 10, count 13 and amount 19 fill the 42 columns; PrnMoneyFit lets a larger figure
        // run over rather than lose digits.
        rows += QString::fromUtf16(d.label) + PrnMoneyFit(count, 13) + PrnMoneyFit(amounts[i], 19) + gsPrnCrLf +
                PrnSepLine();
    }
    const Currency notes = amounts[0] + amounts[1] + amounts[2];
    const Currency smallNotes = amounts[3] + amounts[4];
    const Currency coins = amounts[5] + amounts[6] + amounts[7] + amounts[8];
    // The subtotal line is in double width, so its 7 + 14 columns fill the paper; the three group
    // lines below are 23 + 19 in normal width.
    return PrnSepLine2() + PrnLine(QStringLiteral("권     종       수   량           합    계")) + PrnSepLine2() +
           rows + gsPrnWideOn + QStringLiteral("소  계:") + PrnMoneyFit(notes + smallNotes + coins, 14) + gsPrnCrLf +
           gsPrnWideOff + PrnSepLine() + QStringLiteral("1만원권이상            ") + PrnMoneyFit(notes, 19) +
           gsPrnCrLf + PrnSepLine() + QStringLiteral("5천+1천원권            ") + PrnMoneyFit(smallNotes, 19) +
           gsPrnCrLf + PrnSepLine() + QStringLiteral("10~500 동전            ") + PrnMoneyFit(coins, 19) + gsPrnCrLf +
           PrnSepLine();
}

QString deposits(const TTemDataCs& t)
{
    const std::array<std::pair<Currency, std::pair<QString, QString>>, 5> slots{{
        {t.GcTemMnyDps1Gum, {t.GsTemMnyDps1WrtDate, t.GsTemMnyDps1WrtTime}},
        {t.GcTemMnyDps2Gum, {t.GsTemMnyDps2WrtDate, t.GsTemMnyDps2WrtTime}},
        {t.GcTemMnyDps3Gum, {t.GsTemMnyDps3WrtDate, t.GsTemMnyDps3WrtTime}},
        {t.GcTemMnyDps4Gum, {t.GsTemMnyDps4WrtDate, t.GsTemMnyDps4WrtTime}},
        {t.GcTemMnyDps5Gum, {t.GsTemMnyDps5WrtDate, t.GsTemMnyDps5WrtTime}},
    }};
    // The extra amount counts as well, so the section appears even when the five numbered slots
    // are all zero.
    bool any = !t.GcTemMnyDpsxGum.isZero();
    for (const auto& s : slots)
        any = any || !s.first.isZero();
    // With no deposit at all nothing is returned, not even the separator, and the report closes up
    // without a gap.
    if (!any)
        return {};
    QString text;
    const auto depositLine = [](const QString& l, const QString& date, const QString& time, Currency v) {
        // The label of 10, date 10, blank, time 8 and amount 13 make 42 columns.
        return l + Date8To10(date) + u' ' + Time6To8(time) + PrnMoneyFit(v, 13) + gsPrnCrLf;
    };
    // An empty slot is skipped but the others keep their own number: with slots 1 and 3 filled the
    // lines read 중간입금1 and 중간입금3.
    for (std::size_t k = 0; k < slots.size(); ++k)
        if (!slots[k].first.isZero())
            text += depositLine(QStringLiteral("중간입금%1 ").arg(static_cast<int>(k) + 1), slots[k].second.first,
                                slots[k].second.second, slots[k].first);
    // This amount is printed without a date and time; blanks of 8 and 6 characters stand in for
    // their digits.
    if (!t.GcTemMnyDpsxGum.isZero())
        text += depositLine(QStringLiteral("중간입금x "), StrSpace(8), StrSpace(6), t.GcTemMnyDpsxGum);
    return text + PrnSepLine();
}

}  // namespace

QString PrnCloseReportText(int mode)
{
    const TTemDataCs& r = TemDataCsBuf;
    // Only the value 1 turns an option on.
    const bool returns = StrToLng(setting(QStringLiteral("PosSalePrn5"))) == 1;
    const bool table = StrToLng(setting(QStringLiteral("PosSalePrn9"))) == 1;

    // The shared composition text is started afresh, so whatever another slip left in gsPrnText is
    // dropped; t is only a short name for it.
    gsPrnText.clear();
    QString& t = gsPrnText;
    t += gsPrnWideOn + QStringLiteral("[영업 마감 정산 내역]") + gsPrnCrLf + gsPrnWideOff;
    // This is the cashier of the closing record; the line near the end of the report names the
    // cashier logged on now, who may be someone else on a reprint.
    t += PrnCashierIdLine(r.GoTemPsnNo, r.GsTemPsnName);
    t += PrnSepLine2();
    t += QStringLiteral("시 작 시 간 : 일자") + Date8To10(r.GsTemStDate) + QStringLiteral("  시간") +
         Time6To8(r.GsTemStTime);
    t += QStringLiteral("정 산 시 간 : 일자") + Date8To10(r.GsTemWrtDate) + QStringLiteral("  시간") +
         Time6To8(r.GsTemWrtTime);
    t += PrnLabelMoney(QStringLiteral("기 초 잔 액 : "), r.GcTemMnyInitGum) +
         PrnLabelMoney(QStringLiteral("중 간 입 금 : "), r.GcTemMnyDpsGum);
    t += PrnSepLine2();
    // The stored lists hold names of the databases (card companies, partners, goods) in lines of
    // 42 columns without line ends: they print with their control codes as blanks, whatever
    // closing stored them.
    const auto list = [&](const QString& heading, const QString& body) {
        // An empty list leaves out its heading and separator too. The body has no line ends of its
        // own, so the printer wraps it every 42 columns, and its rows must keep exactly that
        // width.
        if (!body.isEmpty())
            t += PrnLine(heading) + StrPrintable(body) + gsPrnCrLf + PrnSepLine();
    };
    list(QStringLiteral("[ 카드판매내역 ]"), r.GsTemText1);
    list(QStringLiteral("[ 외상판매내역 ]"), r.GsTemText2);
    if (returns)
        list(QStringLiteral("[ 상품반품내역 ]"), r.GsTemText3);

    t += gsPrnWideOn + QStringLiteral("총판매 : ") + PrnMoneyFit(r.GcTemHab, 12) + gsPrnCrLf + gsPrnWideOff;
    t += PrnLabelMoney(QStringLiteral("(반품 금액) : "), r.GcTemMnsHab) + PrnSepLine();
    t += PrnLabelMoney(QStringLiteral("현 금 판 매 : "), r.GcTemMoney) +
         PrnLabelMoney(QStringLiteral("신 용 판 매 : "), r.GcTemCard) +
         PrnLabelMoney(QStringLiteral("외 상 판 매 : "), r.GcTemOisang) +
         PrnLabelMoney(QStringLiteral("사 내 소 비 : "), r.GcTemCSobi) + PrnSepLine();
    t += PrnLabelMoney(QStringLiteral("(-자사상품) : "), r.GcTemJaSangpum) +
         PrnLabelMoney(QStringLiteral("(-타사상품) : "), r.GcTemTaSangpum) +
         PrnLabelMoney(QStringLiteral("(+잔돈적립) : "), r.GcTemCoin) +
         PrnLabelMoney(QStringLiteral("(-점수사용) : "), r.GcTemPoint) + PrnSepLine();
    // Adds nothing when there were no interim deposits; otherwise the block brings its own
    // separator.
    t += deposits(r);

    // The balance adds card sales, both kinds of vouchers and used points to the cash, and takes
    // off the change credited to customers: 300,000 + 150,000 + 10,000 + 5,000 + 2,000 - 500 =
    // 466,500. The last line of this block shows the cash figure alone.
    t += gsPrnWideOn + wideLine(QStringLiteral("기  초 : "), r.GcTemMnyInitGum) +
         wideLine(QStringLiteral("현잔액 : "),
                  r.GcTemMnyNowGum + r.GcTemCard + r.GcTemJaSangpum + r.GcTemTaSangpum + r.GcTemPoint - r.GcTemCoin);
    if (!r.GcTemMnyDpsGum.isZero())
        t += wideLine(QStringLiteral("중간입 : "), r.GcTemMnyDpsGum);
    t += wideLine(QStringLiteral("카드계 : "), r.GcTemCard);
    if (const Currency vouchers = r.GcTemJaSangpum + r.GcTemTaSangpum; !vouchers.isZero())
        t += wideLine(QStringLiteral("상품권 : "), vouchers);
    // Double width has been on since the opening balance line and is switched off only here, so a
    // line added in between has 21 columns to fill.
    t += wideLine(QStringLiteral("잔  돈 : "), r.GcTemCoin) + wideLine(QStringLiteral("점  수 : "), r.GcTemPoint) +
         wideLine(QStringLiteral("실현금 : "), r.GcTemMnyInGum) +
         wideLine(QStringLiteral("실잔액 : "), r.GcTemMnyNowGum) + gsPrnWideOff;

    // The table ends with its own separator, so either way one separator closes this part.
    t += table ? countTable() : PrnSepLine();
    // The heading is followed by empty lines only; no amount is printed under it.
    t += gsPrnCrLf.repeated(2) + gsPrnWideOn + QStringLiteral("익일시제:") + gsPrnCrLf + gsPrnWideOff +
         gsPrnCrLf.repeated(2) + PrnSepLine();
    // The empty date makes a reissue line show the work date, not the date of the closing.
    t += PrnCashierLine(mode, {}) + PrnSlipEnd();
    return t;
}

void PrintCloseReport(const QString& date, int number, int mode)
{
    // The true lets the report print even when the receipt switch holds back other slips.
    if (!PrnOperationAllowed(mode, true))
        return;
    // The reload must come before composing because the text is built from TemDataCsBuf. The date
    // and number are used only here; mode 0 takes the buffer as the caller left it.
    if (mode == 1 && ReadTemDataSlip(date, number) != 1)
        return;
    // The refreshed number and name are written into TemDataCsBuf itself; when the staff record is
    // not read, the ones already there are printed. A reprint keeps those stored with the closing.
    if (mode == 0 && ReadPsnCode(TemDataCsBuf.GcTemPsnKey, 0)) {
        TemDataCsBuf.GoTemPsnNo = PsnCodeBuf.GoPcdNo;
        TemDataCsBuf.GsTemPsnName = PsnCodeBuf.GsPcdName;
    }
    PrnSend(PrnCloseReportText(mode));
}
