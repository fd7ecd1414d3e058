#include "backoffice/untTerminate.h"

#include "counter/untEventLog.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/db/Connection.h"
#include "platform/db/Record.h"
#include "platform/db/WriteBoth.h"
#include "printing/untPrinter_Closing.h"
#include "records/untChtType_Closing.h"

#include <QStringList>

#include <array>

namespace {

QString money(Currency v) { return CurToMoneyStr(0, v); }

// A card company name as the summary groups it: at most 50 characters, no trailing blanks.
QString cardName(const QString& name)
{
    QString n = name.left(50);
    while (!n.isEmpty() && n.back() == u' ')
        n.chop(1);
    return n;
}

QString initGumName() { return QStringLiteral("gsSetInitGum_") + gcLogPsnKey.toString(); }

QString summaryLine(const QString& label, int count, Currency sum)
{
    return StrPadLeftH(label, 24) + StrPadLeftH(money(Currency(count)), 7) + StrPadLeftH(money(sum), 11);
}

}  // namespace

bool IsBcCard(int van, int comNo)
{
    switch (van) {
    case 1:
        return comNo == 26;
    case 4:
    case 9:
    case 10:
        return comNo == 1;
    case 5:
        return comNo == 400;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- the computation

ClosingCalculator::ClosingCalculator(TTemDataCs& record, int van) : t_(record), van_(van) {}

void ClosingCalculator::addSlip(const TPanChitCs& s)
{
    const bool plus = s.GcPctHab >= Currency();
    TTemDataCs& t = t_;
    // The block's fields: plus or minus.
    auto& cnt = plus ? t.GiTemPlsCnt : t.GiTemMnsCnt;
    auto& hab = plus ? t.GcTemPlsHab : t.GcTemMnsHab;
    auto& dc = plus ? t.GcTemPlsDc : t.GcTemMnsDc;
    auto& moneyCnt = plus ? t.GiTemPlsMoneyCnt : t.GiTemMnsMoneyCnt;
    auto& moneySum = plus ? t.GcTemPlsMoney : t.GcTemMnsMoney;
    auto& billCnt = plus ? t.GiTemPlsMoneyBillCnt : t.GiTemMnsMoneyBillCnt;
    auto& billSum = plus ? t.GcTemPlsMoneyBill : t.GcTemMnsMoneyBill;
    auto& jaCnt = plus ? t.GiTemPlsJaSangpumCnt : t.GiTemMnsJaSangpumCnt;
    auto& jaSum = plus ? t.GcTemPlsJaSangpum : t.GcTemMnsJaSangpum;
    auto& taCnt = plus ? t.GiTemPlsTaSangpumCnt : t.GiTemMnsTaSangpumCnt;
    auto& taSum = plus ? t.GcTemPlsTaSangpum : t.GcTemMnsTaSangpum;
    auto& coin = plus ? t.GcTemPlsCoin : t.GcTemMnsCoin;
    auto& point = plus ? t.GcTemPlsPoint : t.GcTemMnsPoint;
    auto& cardCnt = plus ? t.GiTemPlsCardCnt : t.GiTemMnsCardCnt;
    auto& cardSum = plus ? t.GcTemPlsCard : t.GcTemMnsCard;
    auto& oisCnt = plus ? t.GiTemPlsOisangCnt : t.GiTemMnsOisangCnt;
    auto& oisSum = plus ? t.GcTemPlsOisang : t.GcTemMnsOisang;
    auto& csoCnt = plus ? t.GiTemPlsCSobiCnt : t.GiTemMnsCSobiCnt;
    auto& csoSum = plus ? t.GcTemPlsCSobi : t.GcTemMnsCSobi;
    auto& inGum = plus ? t.GcTemMnyPlsInGum : t.GcTemMnyMnsInGum;

    ++cnt;
    hab += s.GcPctHab;
    dc += s.GcPctDc;
    if (!s.GcPctMoney.isZero()) {
        ++moneyCnt;
        moneySum += s.GcPctMoney;
    }
    if (s.GoPctMoneyBillNo != 0) {
        ++billCnt;
        billSum += s.GcPctMoney;
    }
    if (!s.GcPctJaSangpum.isZero()) {
        ++jaCnt;
        jaSum += s.GcPctJaSangpum;
    }
    if (!s.GcPctTaSangpum.isZero()) {
        ++taCnt;
        taSum += s.GcPctTaSangpum;
    }
    coin += s.GcPctCstCoinToMoney;
    point += s.GcPctCstPntToMoney;
    const std::array<std::tuple<Currency, int, const QString*>, 3> slots{{
        {s.GcPctCard1, s.GiPctCdComNo1, &s.GsPctCdComName1},
        {s.GcPctCard2, s.GiPctCdComNo2, &s.GsPctCdComName2},
        {s.GcPctCard3, s.GiPctCdComNo3, &s.GsPctCdComName3},
    }};
    for (const auto& [amount, comNo, comName] : slots) {
        if (amount.isZero())
            continue;
        ++cardCnt;
        cardSum += amount;
        TemCardTotal& c = cards_[{comNo, cardName(*comName)}];
        ++c.count;
        c.sum += amount;
        if (IsBcCard(van_, comNo)) {
            ++t.GiTemCard0Cnt;
            t.GcTemCard0 += amount;
        } else {
            ++t.GiTemCard1Cnt;
            t.GcTemCard1 += amount;
        }
    }
    if (!s.GcPctOisang.isZero()) {
        ++oisCnt;
        oisSum += s.GcPctOisang;
        (plus ? creditPlus_ : creditMinus_) += CreditLineOf(s.GoPctTrsNo, s.GsPctTrsName, s.GcPctOisang);
    }
    if (!s.GcPctCSobi.isZero()) {
        ++csoCnt;
        csoSum += s.GcPctCSobi;
    }
    inGum += s.GcPctMoney - s.GcPctJaSangpum - s.GcPctTaSangpum + s.GcPctCstCoinToMoney - s.GcPctCstPntToMoney;
}

void ClosingCalculator::finish()
{
    TTemDataCs& t = t_;
    t.GcTemPlsDanga = CurDiv(1, t.GcTemPlsHab, Currency(t.GiTemPlsCnt));
    t.GcTemMnsDanga = CurDiv(1, t.GcTemMnsHab, Currency(t.GiTemMnsCnt));
    t.GiTemCnt = t.GiTemPlsCnt + t.GiTemMnsCnt;
    t.GcTemHab = t.GcTemPlsHab + t.GcTemMnsHab;
    t.GcTemDanga = CurDiv(1, t.GcTemHab, Currency(t.GiTemCnt));
    t.GcTemDc = t.GcTemPlsDc + t.GcTemMnsDc;
    t.GiTemMoneyCnt = t.GiTemPlsMoneyCnt + t.GiTemMnsMoneyCnt;
    t.GcTemMoney = t.GcTemPlsMoney + t.GcTemMnsMoney;
    t.GiTemMoneyBillCnt = t.GiTemPlsMoneyBillCnt + t.GiTemMnsMoneyBillCnt;
    t.GcTemMoneyBill = t.GcTemPlsMoneyBill + t.GcTemMnsMoneyBill;
    t.GiTemJaSangpumCnt = t.GiTemPlsJaSangpumCnt + t.GiTemMnsJaSangpumCnt;
    t.GcTemJaSangpum = t.GcTemPlsJaSangpum + t.GcTemMnsJaSangpum;
    t.GiTemTaSangpumCnt = t.GiTemPlsTaSangpumCnt + t.GiTemMnsTaSangpumCnt;
    t.GcTemTaSangpum = t.GcTemPlsTaSangpum + t.GcTemMnsTaSangpum;
    t.GcTemCoin = t.GcTemPlsCoin + t.GcTemMnsCoin;
    t.GcTemPoint = t.GcTemPlsPoint + t.GcTemMnsPoint;
    t.GiTemCardCnt = t.GiTemPlsCardCnt + t.GiTemMnsCardCnt;
    t.GcTemCard = t.GcTemPlsCard + t.GcTemMnsCard;
    t.GiTemOisangCnt = t.GiTemPlsOisangCnt + t.GiTemMnsOisangCnt;
    t.GcTemOisang = t.GcTemPlsOisang + t.GcTemMnsOisang;
    t.GiTemCSobiCnt = t.GiTemPlsCSobiCnt + t.GiTemMnsCSobiCnt;
    t.GcTemCSobi = t.GcTemPlsCSobi + t.GcTemMnsCSobi;
    t.GcTemMnyInGum = t.GcTemMnyPlsInGum + t.GcTemMnyMnsInGum;
    t.GiTemCard2Cnt = 0;
    t.GcTemCard2 = {};
    t.GsTemText2 = creditPlus_ + creditMinus_;
    ShowNowMoney(t);
}

void ShowNowMoney(TTemDataCs& record)
{
    record.GcTemMnyNowGum = record.GcTemMnyInitGum + record.GcTemMnyInGum - record.GcTemMnyDpsGum;
}

QString CreditLineOf(int trsNo, const QString& trsName, Currency amount)
{
    return LngToStr6(trsNo, 0) + QStringLiteral(":") + StrPadRightH(trsName, 22) + StrPadLeftH(money(amount), 13);
}

QString CardTextOf(const TemCardTotals& cards, int van)
{
    if (cards.empty())
        return {};
    QString text;
    TemCardTotal bc, other;
    for (const auto& [key, total] : cards) {
        text += IntToStr3(key.first, 0) + QStringLiteral(":") + StrPadRightH(key.second, 20) +
                StrPadLeftH(money(Currency(total.count)), 7) + StrPadLeftH(money(total.sum), 11);
        TemCardTotal& pair = IsBcCard(van, key.first) ? bc : other;
        pair.count += total.count;
        pair.sum += total.sum;
    }
    text += QString(42, u'-');
    text += summaryLine(QStringLiteral("카 드 합 계 : "), bc.count + other.count, bc.sum + other.sum);
    text += summaryLine(QStringLiteral("비 씨 카 드 : "), bc.count, bc.sum);
    text += summaryLine(QStringLiteral("국민카드 외 : "), other.count, other.sum);
    return text;
}

QString BanpumTextOf(const std::vector<TemReturnLine>& lines)
{
    QString text;
    for (const TemReturnLine& l : lines) {
        const QString name = l.kyg.isEmpty() ? StrLeftH(l.name, 24)
                                             : StrLeftH(l.name, 23 - StrLenH(l.kyg)) + QStringLiteral(" ") + l.kyg;
        text += StrPadRightH(name, 24) + StrPadLeftH(money(l.su), 7) + StrPadLeftH(money(l.hab), 11);
    }
    return text;
}

// ---------------------------------------------------------------- over the databases

Currency ReadInitGum() { return StrToCur(GetSetting(KibPanme, KibPosSet, initGumName())); }

void WriteInitGum(Currency amount) { SaveSetting(KibPanme, KibPosSet, initGumName(), amount.toString()); }

void CalcTemData()
{
    ClearTemDataCs();
    TemDataCsBuf2 = TemDataCsBuf;
    gTemCards.clear();
    ReadLastClosingTime();
    TemDataCsBuf2.GcTemMnyInitGum = ReadInitGum();
    ReadOpenDeposits();

    // Slips are read into a record of their own (the current slip buffer stays as it is).
    const QString sql = QStringLiteral("SELECT A.*, D.TcdNo AS TrsNo, D.TcdName AS TrsName FROM PanChitCs A "
                                       "LEFT OUTER JOIN TrsCode D ON A.PctTrsKey = D.TcdKey "
                                       "WHERE A.PctPsnKey = ? AND A.PctSss3 = 0 "
                                       "ORDER BY A.PctYear, A.PctMon, A.PctDay, A.PctChtNo");
    db::Recordset rs = goPosConn.query(sql, {db::toDb(gcLogPsnKey)});
    const std::vector<int> map = db::mapColumns<TPanChitCs>(rs);
    const int trsNo = rs.fieldIndex(QStringLiteral("TrsNo"));
    const int trsName = rs.fieldIndex(QStringLiteral("TrsName"));
    TTemDataCs preview = TemDataCsBuf2;
    ClosingCalculator calc(preview, giSetVan);
    TPanChitCs slip;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        db::fillRecord(slip, rs, map);
        slip.GoPctTrsNo = db::fieldInt(rs.valueRef(trsNo));
        slip.GsPctTrsName = db::fieldText(rs.valueRef(trsName));
        calc.addSlip(slip);
    }
    calc.finish();
    TemDataCsBuf2 = preview;
    gTemCards = calc.cards();
}

std::vector<TemReturnLine> ReadReturnLines()
{
    // The lines are joined by their whole key lead (the date text too), so that the line table's
    // key finds them: a day's closing reads 2,000 slips in milliseconds instead of seconds.
    const QString sql = QStringLiteral(
        "SELECT B.PcgGdsNo, B.PcgGdsBarcode, B.PcgGdsName, B.PcgGdsKyg, SUM(B.PcgSu) AS PcgSu, SUM(B.PcgHab) AS PcgHab "
        "FROM PanChitCs A INNER JOIN PanGodsCs B ON A.PctYear = B.PcgYear AND A.PctMon = B.PcgMon "
        "AND A.PctDay = B.PcgDay AND A.PctDate = B.PcgDate AND A.PctChtNo = B.PcgChtNo "
        "WHERE A.PctPsnKey = ? AND A.PctSss3 = 0 AND (B.PcgSu < 0 OR B.PcgHab < 0) "
        "GROUP BY B.PcgGdsNo, B.PcgGdsBarcode, B.PcgGdsName, B.PcgGdsKyg "
        "ORDER BY B.PcgGdsNo, B.PcgGdsBarcode, B.PcgGdsName, B.PcgGdsKyg");
    std::vector<TemReturnLine> out;
    db::Recordset rs;
    DbReadRows(rs, goPosConn, sql, {db::toDb(gcLogPsnKey)}, [&](const db::Recordset& r) {
        out.push_back({db::fieldText(r.value(2)), db::fieldText(r.value(3)), db::fieldMoney(r.value(4)),
                       db::fieldMoney(r.value(5))});
    });
    return out;
}

QString WatGodsText(const QString& date8, int chtNo)
{
    QString text;
    int n = 0;
    db::Recordset rs;
    DbReadRows(rs, goPosConn,
               QStringLiteral("SELECT WcgGdsKey, WcgSu, WcgDanga, WcgHab FROM WatGodsCs WHERE WcgDate = ? AND "
                              "WcgChtNo = ? ORDER BY WcgSeqNo"),
               {date8, chtNo}, [&](const db::Recordset& r) {
                   QStringList parts{QString::number(++n)};
                   for (int i = 0; i < 4; ++i)
                       parts << db::fieldMoney(r.value(i)).toString();
                   text += parts.join(u',') + QStringLiteral(";");
               });
    return text;
}

namespace {

void step(const QString& name)
{
    if (gClosingHooks.afterStep)
        gClosingHooks.afterStep(name);
}

// The main database already holds this closing: same counter, cashier, shift start, slip count
// and total. Guards a redo after a commit that reached the main database only.
bool ClosingOnMain(const TTemDataCs& t)
{
    const QVariant n = goMainConn.scalar(
        QStringLiteral("SELECT COUNT(*) FROM TemData WHERE TemPosNo = ? AND TemPsnKey = ? AND TemStDate = ? AND "
                       "TemStTime = ? AND TemCnt = ? AND TemHab = ?"),
        {t.GiTemPosNo, db::toDb(t.GcTemPsnKey), t.GsTemStDate, t.GsTemStTime, t.GiTemCnt, db::toDb(t.GcTemHab)});
    return db::fieldInt(n) > 0;
}

// The closing in TemDataCsBuf into the main database's TemData (numbered there).
void WriteTemData()
{
    TemDataWrBuf = TemDataCsBuf;
    TemDataWrBuf.GoTemChtNo = 0;
    InsertTemData();
}

void CloseChitCs()
{
    const QVariantList key{db::toDb(gcLogPsnKey)};
    giDbExecCount = goPosConn.execute(QStringLiteral("UPDATE PanChitCs SET PctSss3 = 1 WHERE PctPsnKey = ?"), key);
    giDbExecCount = goPosConn.execute(QStringLiteral("UPDATE TemDepsCs SET TmdSss3 = 1 WHERE TmdPsnKey = ?"), key);
}

void DeleteWatChits()
{
    struct Held {
        QString date;
        int chtNo;
        int state;
    };
    std::vector<Held> held;
    db::Recordset rs;
    DbReadRows(rs, goPosConn,
               QStringLiteral("SELECT WctDate, WctChtNo, WctSss9 FROM WatChitCs WHERE (WctSss9 = 0 OR WctSss9 = 2) "
                              "AND WctPsnKey = ? ORDER BY WctDate, WctChtNo"),
               {db::toDb(gcLogPsnKey)}, [&](const db::Recordset& r) {
                   held.push_back({db::fieldText(r.value(0)), db::fieldInt(r.value(1)), db::fieldInt(r.value(2))});
               });
    for (const Held& h : held) {
        const QString detail = QStringLiteral("대기삭제(정산") + (h.state == 2 ? QStringLiteral("-오류") : QString()) +
                               QStringLiteral("),,,,;") + WatGodsText(h.date, h.chtNo);
        WritePosLog(7, QStringLiteral("대기삭제"), detail, h.date, h.chtNo);
    }
    goPosConn.execute(QStringLiteral("UPDATE WatChitCs SET WctSss9 = 1 WHERE WctPsnKey = ?"), {db::toDb(gcLogPsnKey)});
}

void DeleteTemChit()
{
    goMainConn.execute(QStringLiteral("DELETE FROM TemChit WHERE WctPosNo = ?"), {giSetPosNo});
    goMainConn.execute(QStringLiteral("DELETE FROM TemGods WHERE WcgPosNo = ?"), {giSetPosNo});
}

}  // namespace

bool TemDataHasSales(const TTemDataCs& record) { return !record.GcTemPlsHab.isZero() || !record.GcTemMnsHab.isZero(); }

ClosingResult CommitClosing()
{
    TTemDataCs& p = TemDataCsBuf2;
    if (!TemDataHasSales(p))
        return ClosingResult::NothingToClose;

    p.GsTemWrtDate = gsWorkDate;
    p.GsTemWrtTime = gsWorkTime;
    p.GsTemDate = p.GsTemWrtDate;
    p.GiTemYear = StrToInt0(StrMid(p.GsTemDate, 1, 4));
    p.GiTemMon = StrToInt0(StrMid(p.GsTemDate, 5, 2));
    p.GiTemDay = StrToInt0(StrMid(p.GsTemDate, 7, 2));
    p.GoTemChtNo = 0;
    p.GiTemPosNo = giSetPosNo;
    p.GcTemPsnKey = gcLogPsnKey;
    // The texts are appended to a copy: a failed store leaves the preview as it was, so that
    // trying again does not list the cards and returns twice.
    TTemDataCs record = p;
    record.GsTemText1 += CardTextOf(gTemCards, giSetVan);
    record.GsTemText3 += BanpumTextOf(ReadReturnLines());

    db::WriteBoth(
        goMainConn, goPosConn, [] { return giDbOnLine; },
        [&] {
            TemDataCsBuf = record;
            InsertTemDataCs();
            step(QStringLiteral("TemDataCs"));
            if (!ClosingOnMain(TemDataCsBuf))
                WriteTemData();
            step(QStringLiteral("TemData"));
            CloseChitCs();
            step(QStringLiteral("CloseChitCs"));
            DeleteWatChits();
            step(QStringLiteral("DeleteWatChits"));
            if (giDbOnLine == 1) {
                DeleteTemChit();
                step(QStringLiteral("DeleteTemChit"));
            }
            WritePosLog(8, QStringLiteral("정산"), QStringLiteral("정산금액:") + TemDataCsBuf.GcTemHab.toString(),
                        TemDataCsBuf.GsTemDate, TemDataCsBuf.GoTemChtNo);
        });
    PrintCloseReport(TemDataCsBuf.GsTemDate, TemDataCsBuf.GoTemChtNo, 0);
    return ClosingResult::Stored;
}

// ---------------------------------------------------------------- the window's other work

std::vector<TemDataRow> ReadTemDataList(int year, int mon, int day)
{
    std::vector<TemDataRow> rows;
    db::Recordset rs;
    DbReadRows(rs, goPosConn,
               QStringLiteral("SELECT A.TemChtNo, A.TemHab, A.TemDate, A.TemStDate, A.TemStTime, A.TemWrtDate, "
                              "A.TemWrtTime, B.PcdNo, B.PcdName FROM TemDataCs A "
                              "LEFT OUTER JOIN PsnCode B ON A.TemPsnKey = B.PcdKey "
                              "WHERE A.TemPsnKey = ? AND A.TemYear = ? AND A.TemMon = ? AND A.TemDay = ? "
                              "ORDER BY A.TemYear, A.TemMon, A.TemDay, A.TemChtNo"),
               {db::toDb(gcLogPsnKey), year, mon, day}, [&](const db::Recordset& r) {
                   TemDataRow row;
                   row.chtNo = db::fieldInt(r.value(0));
                   row.hab = db::fieldMoney(r.value(1));
                   row.date = db::fieldText(r.value(2));
                   row.stDate = db::fieldText(r.value(3));
                   row.stTime = db::fieldText(r.value(4));
                   row.wrtDate = db::fieldText(r.value(5));
                   row.wrtTime = db::fieldText(r.value(6));
                   row.psnNo = db::fieldInt(r.value(7));
                   row.psnName = db::fieldText(r.value(8));
                   rows.push_back(row);
               });
    return rows;
}

void ReprintClosing(const QString& date8, int chtNo)
{
    PrintCloseReport(date8, chtNo, 1);
    WritePosLog(903, QStringLiteral("정산출력"),
                QStringLiteral("전표번호:") + date8 + QStringLiteral("-") + QString::number(chtNo));
}

bool EnterInitGum(Currency amount)
{
    if (amount <= Currency())
        return false;
    WriteInitGum(amount);
    TemDataCsBuf2.GcTemMnyInitGum = amount;
    ShowNowMoney(TemDataCsBuf2);
    WritePosLog(906, QStringLiteral("초기잔액"), QStringLiteral("초기금액:") + amount.toString());
    return true;
}

std::array<int, 9> ReadPrtSets()
{
    std::array<int, 9> options{};
    for (std::size_t i = 0; i < options.size(); ++i)
        options[i] = StrToLng(GetSetting(KibPanme, KibPosSet, QStringLiteral("PosSalePrn%1").arg(i + 1))) == 1 ? 1 : 0;
    return options;
}

void WritePrtSets(const std::array<int, 9>& options)
{
    for (std::size_t i = 0; i < options.size(); ++i)
        SaveSetting(KibPanme, KibPosSet, QStringLiteral("PosSalePrn%1").arg(i + 1),
                    options[i] == 1 ? QStringLiteral("1") : QStringLiteral("0"));
}
