#include "backoffice/untTerminate.h"

#include "backoffice/untDeposit.h"
#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/CaughtError.h"
#include "platform/db/Connection.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Record.h"
#include "platform/db/WriteBoth.h"
#include "printing/untPrinter_Closing.h"
#include "records/untChtType_Closing.h"
#include "sale/untEventLog.h"
#include "sale/untPanSnapshot.h"

#include <QDebug>
#include <QScopeGuard>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <array>
#include <exception>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <utility>

namespace {

QString closingMoney(Currency v) { return CurToMoneyStr(0, v); }

// A card company name as the summary groups it: at most 50 characters, no trailing blanks.
QString cardName(const QString& name)
{
    QString n = name.left(50);
    while (!n.isEmpty() && n.back() == u' ')
        n.chop(1);
    return n;
}

QString initGumName() { return QStringLiteral("gsSetInitGum_") + gcLogPsnKey.toString(); }

// One 42-column line of the closing's texts (the report breaks them every 42 columns): the label,
// then each amount right-aligned in its column. An amount never loses a digit: one as wide as its
// column or wider takes the room it needs, a blank ahead of it, from the label (cut at its end).
// Two amounts of any size leave the label room (at most 21 columns each).
QString closingLine(const QString& label, bool labelRight, std::initializer_list<std::pair<Currency, int>> amounts)
{
    constexpr int kWidth = 42;
    QString right;
    for (const auto& [amount, width] : amounts) {
        const QString text = closingMoney(amount);
        right += StrLenH(text) < width ? StrPadLeftH(text, width) : u' ' + text;
    }
    const int room = std::max(0, kWidth - StrLenH(right));
    const QString cut = StrLeftH(label, room);
    return (labelRight ? StrPadLeftH(cut, room) : StrPadRightH(cut, room)) + right;
}

QString summaryLine(const QString& label, int count, Currency sum)
{
    return closingLine(label, true, {{Currency(count), 7}, {sum, 11}});
}

// The intent's row in TemDataCs: the zero key, which no real closing has (a closing's key comes
// from its date, and its number is at least 1). The exit purge keeps it (it removes numbers
// above 0 only), the day's list and the reprint ask for real dates and numbers, the shift start
// leaves it out, and the send reads the queue table TemData, never TemDataCs.
const QString kIntentKey = QStringLiteral("TemYear = 0 AND TemMon = 0 AND TemDay = 0 AND TemChtNo = 0");

std::optional<TTemDataCs> readIntent()
{
    db::Recordset rs = goPosConn.query(QStringLiteral("SELECT * FROM TemDataCs WHERE ") + kIntentKey);
    if (rs.Eof())
        return std::nullopt;
    TTemDataCs intent;
    db::fillRecord(intent, rs, db::mapColumns<TTemDataCs>(rs));
    return intent;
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
    return closingLine(LngToStr6(trsNo, 0) + QStringLiteral(":") + StrPadRightH(trsName, 22), false, {{amount, 13}});
}

QString CardTextOf(const TemCardTotals& cards, int van)
{
    if (cards.empty())
        return {};
    QString text;
    TemCardTotal bc, other;
    for (const auto& [key, total] : cards) {
        text += closingLine(IntToStr3(key.first, 0) + QStringLiteral(":") + StrPadRightH(key.second, 20), false,
                            {{Currency(total.count), 7}, {total.sum, 11}});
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
        text += closingLine(name, false, {{l.su, 7}, {l.hab, 11}});
    }
    return text;
}

// ---------------------------------------------------------------- over the databases

Currency ReadInitGum() { return StrToCur(GetSetting(KibPanme, KibPosSet, initGumName())); }

void WriteInitGum(Currency amount) { SaveSetting(KibPanme, KibPosSet, initGumName(), amount.toString()); }

namespace {

// The cashier's coins of unknown outcome, for the preview: a failed read shows none (logged), and
// the closing takes none.
void readCoinsToCheck() noexcept
{
    gTemCoinsToCheck.clear();
    giTemCoinsMore = 0;
    try {
        gTemCoinsToCheck = CoinsToCheckOf(gcLogPsnKey);
        giTemCoinsMore = CoinsToCheckBeyondShown(gcLogPsnKey);
    } catch (const std::exception&) {
        gTemCoinsToCheck.clear();
        platform::logCaughtError("reading the coins to be checked by hand for the closing");
    }
}

// The closing stored: the coins its preview showed are checked. A failure leaves them for the
// next closing (logged).
void takeShownCoins() noexcept
{
    try {
        TakeCheckedCoins(gTemCoinsToCheck);
    } catch (const std::exception&) {
        platform::logCaughtError("taking the coins the closing showed");
    }
    gTemCoinsToCheck.clear();
    giTemCoinsMore = 0;
}

}  // namespace

QString ClosingCoinsNotice() { return CoinsToCheckNotice(gTemCoinsToCheck, giTemCoinsMore); }

void CalcTemData()
{
    ClearTemDataCs();
    TemDataCsBuf2 = TemDataCsBuf;
    gTemCards.clear();
    readCoinsToCheck();
    // The cashier's closing under way is what "정산하기" stores next, exactly as counted then.
    if (std::optional<TTemDataCs> intent = readIntent(); intent && intent->GcTemPsnKey == gcLogPsnKey) {
        TemDataCsBuf2 = *intent;
        return;
    }
    ReadLastClosingTime();
    TemDataCsBuf2.GcTemMnyInitGum = ReadInitGum();
    // A deposit told unconfirmed has left the drawer: counted with the cashier's others.
    PutWaitingDepositsOnCounter();
    ReadOpenDeposits();

    // Slips are read into a record of their own (the current slip buffer stays as it is).
    const SlipCondition settled = NoPaymentOntoSlipUnderWay(QStringLiteral("A"));
    const QString sql = QStringLiteral("SELECT A.*, D.TcdNo AS TrsNo, D.TcdName AS TrsName FROM PanChitCs A "
                                       "LEFT OUTER JOIN TrsCode D ON A.PctTrsKey = D.TcdKey "
                                       "WHERE A.PctPsnKey = ? AND A.PctSss3 = 0 AND ") +
                        settled.sql + QStringLiteral(" ORDER BY A.PctYear, A.PctMon, A.PctDay, A.PctChtNo");
    db::Recordset rs = goPosConn.query(sql, QVariantList{db::toDb(gcLogPsnKey)} + settled.values);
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
    const SlipCondition settled = NoPaymentOntoSlipUnderWay(QStringLiteral("A"));
    const QString sql =
        QStringLiteral("SELECT B.PcgGdsNo, B.PcgGdsBarcode, B.PcgGdsName, B.PcgGdsKyg, SUM(B.PcgSu) AS PcgSu, "
                       "SUM(B.PcgHab) AS PcgHab "
                       "FROM PanChitCs A INNER JOIN PanGodsCs B ON A.PctYear = B.PcgYear AND A.PctMon = B.PcgMon "
                       "AND A.PctDay = B.PcgDay AND A.PctDate = B.PcgDate AND A.PctChtNo = B.PcgChtNo "
                       "WHERE A.PctPsnKey = ? AND A.PctSss3 = 0 AND (B.PcgSu < 0 OR B.PcgHab < 0) AND ") +
        settled.sql +
        QStringLiteral(" GROUP BY B.PcgGdsNo, B.PcgGdsBarcode, B.PcgGdsName, B.PcgGdsKyg "
                       "ORDER BY B.PcgGdsNo, B.PcgGdsBarcode, B.PcgGdsName, B.PcgGdsKyg");
    std::vector<TemReturnLine> out;
    db::Recordset rs;
    DbReadRows(rs, goPosConn, sql, QVariantList{db::toDb(gcLogPsnKey)} + settled.values, [&](const db::Recordset& r) {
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

// ---------------------------------------------------------------- the closing's intent

void setMarker(int marker)
{
    goPosConn.execute(QStringLiteral("UPDATE TemDataCs SET TemSss2 = ? WHERE ") + kIntentKey, {marker});
}

// True only when the POS database answers that no intent is there.
bool intentGone() noexcept
{
    try {
        return !readIntent().has_value();
    } catch (...) {
        platform::logCaughtError("looking for the closing's intent after a failed store");
        return false;
    }
}

// Best effort: a marker that stays too high only makes the redo wait until the main database
// answers.
void setMarkerAfterFailure(int marker, const char* what) noexcept
{
    try {
        setMarker(marker);
    } catch (...) {
        platform::logCaughtError(what);
    }
}

// A closing of this counter already has this write date and time (in the journal, or through
// the main connection: the main database online, the queue offline).
bool writeTimeTaken(const QString& date, const QString& time)
{
    const QString where = QStringLiteral(" WHERE TemPosNo = ? AND TemWrtDate = ? AND TemWrtTime = ?");
    const QVariantList values{giSetPosNo, date, time};
    return db::fieldInt(goPosConn.scalar(QStringLiteral("SELECT COUNT(*) FROM TemDataCs") + where, values)) > 0 ||
           db::fieldInt(goMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM TemData") + where, values)) > 0;
}

// The closing's write time: the work time, moved on by a second while another closing of this
// counter has it, so that the identity (counter, cashier, write date and time) is its own.
QString freeWriteTime(const QString& date, const QString& workTime)
{
    const QString format = QStringLiteral("HHmmss");
    QTime t = QTime::fromString(workTime, format);
    if (!t.isValid())
        t = QTime(0, 0);
    for (int tries = 0; tries < 24 * 3600; ++tries, t = t.addSecs(1)) {
        QString time = t.toString(format);
        if (!writeTimeTaken(date, time))
            return time;
    }
    throw db::DbError(QStringLiteral("no closing time free on %1 for counter %2").arg(date).arg(giSetPosNo));
}

// ---------------------------------------------------------------- the store

// The main database (or, offline, its queue) holds this closing: same counter, cashier and write
// date and time. The identity is fixed at the first attempt and unique on its counter.
bool closingOnMain(const TTemDataCs& t)
{
    const QVariant n = goMainConn.scalar(
        QStringLiteral("SELECT COUNT(*) FROM TemData WHERE TemPosNo = ? AND TemPsnKey = ? AND TemWrtDate = ? AND "
                       "TemWrtTime = ?"),
        {t.GiTemPosNo, db::toDb(t.GcTemPsnKey), t.GsTemWrtDate, t.GsTemWrtTime});
    return db::fieldInt(n) > 0;
}

// The closing in TemDataCsBuf into the main database's TemData (numbered there).
void WriteTemData()
{
    TemDataWrBuf = TemDataCsBuf;
    TemDataWrBuf.GoTemChtNo = 0;
    InsertTemData();
}

// The slips and deposits the closing counted (taken by its intent) are closed.
void CloseChitCs(Currency psnKey)
{
    const QVariantList values{kClosingTaken, db::toDb(psnKey)};
    giDbExecCount = goPosConn.execute(
        QStringLiteral("UPDATE PanChitCs SET PctSss3 = 1 WHERE PctSss3 = ? AND PctPsnKey = ?"), values);
    giDbExecCount = goPosConn.execute(
        QStringLiteral("UPDATE TemDepsCs SET TmdSss3 = 1 WHERE TmdSss3 = ? AND TmdPsnKey = ?"), values);
}

// The held slips the closing took are journalled (7, unless the main database holds the journal
// of this closing already) and closed.
void DeleteWatChits(Currency psnKey, bool journal)
{
    const QVariantList values{kClosingTakenHeld, kClosingTakenHeld + 2, db::toDb(psnKey)};
    const QString taken = QStringLiteral("(WctSss9 = ? OR WctSss9 = ?) AND WctPsnKey = ?");
    if (journal) {
        struct Held {
            QString date;
            int chtNo;
            int state;
        };
        std::vector<Held> held;
        db::Recordset rs;
        DbReadRows(rs, goPosConn,
                   QStringLiteral("SELECT WctDate, WctChtNo, WctSss9 FROM WatChitCs WHERE ") + taken +
                       QStringLiteral(" ORDER BY WctDate, WctChtNo"),
                   values, [&](const db::Recordset& r) {
                       held.push_back({db::fieldText(r.value(0)), db::fieldInt(r.value(1)),
                                       db::fieldInt(r.value(2)) - kClosingTakenHeld});
                   });
        for (const Held& h : held) {
            const QString detail = QStringLiteral("대기삭제(정산") +
                                   (h.state == 2 ? QStringLiteral("-오류") : QString()) + QStringLiteral("),,,,;") +
                                   WatGodsText(h.date, h.chtNo);
            WritePosLog(7, QStringLiteral("대기삭제"), detail, h.date, h.chtNo);
        }
    }
    goPosConn.execute(QStringLiteral("UPDATE WatChitCs SET WctSss9 = 1 WHERE ") + taken, values);
}

void DeleteTemChit()
{
    goMainConn.execute(QStringLiteral("DELETE FROM TemChit WHERE WctPosNo = ?"), {giSetPosNo});
    goMainConn.execute(QStringLiteral("DELETE FROM TemGods WHERE WcgPosNo = ?"), {giSetPosNo});
}

// The journal rows of a closing carry its cashier, who need not be the one logged on (a closing
// settled at start or by another cashier's "정산하기").
class CashierOfTheJournal {
public:
    explicit CashierOfTheJournal(Currency psnKey) : saved_(gcLogPsnKey) { gcLogPsnKey = psnKey; }
    ~CashierOfTheJournal() { gcLogPsnKey = saved_; }
    CashierOfTheJournal(const CashierOfTheJournal&) = delete;
    CashierOfTheJournal& operator=(const CashierOfTheJournal&) = delete;

private:
    Currency saved_;
};

// The marker of an attempt: an unknown outcome stays marked until the closing is stored, and an
// attempt made online is marked unknown from the start.
int nextMarker(int before)
{
    return before >= kClosingOutcomeUnknown || giDbOnLine == 1 ? kClosingOutcomeUnknown : kClosingWriteBegun;
}

// Stores the closing of the intent (`record`) on both databases: looked up on the main
// connection by its identity first; found there, only the POS side is written. `before` is the
// marker an earlier attempt left (-1 for the first attempt), `holds` the one the intent holds
// now. Online the intent is marked "outcome unknown" before the main database is touched (a
// process that dies between the two commits leaves only the intent, and a restart offline must
// not queue the closing again); an attempt that fails before its commits takes that mark back,
// so that a redo may then be made offline. Offline a closing whose main commit may have happened
// is stored like any other, under its own identity: the send looks every queued closing up on
// the main database by it and sends it only when it is not there. Leaves the stored closing in
// TemDataCsBuf.
void storeIntent(const TTemDataCs& record, int before, int holds)
{
    const int marker = nextMarker(before);
    if (marker != holds) {
        db::Transaction pos(goPosConn);
        setMarker(marker);
        pos.commit();
    }
    const bool mayTakeBack = marker == kClosingOutcomeUnknown && before < kClosingOutcomeUnknown;
    const auto takeBack = [] {
        setMarkerAfterFailure(kClosingWriteBegun,
                              "taking back the mark of a closing that never reached the main database");
    };
    CashierOfTheJournal cashier(record.GcTemPsnKey);
    const PosLogOfClosing journalOf(record.GsTemWrtDate, record.GsTemWrtTime);
    bool worked = false;  // the work ran to its end: what fails now is a commit
    try {
        db::WriteBoth(
            goMainConn, goPosConn, [] { return giDbOnLine; },
            [&] {
                worked = false;
                const bool onMain = closingOnMain(record);
                TemDataCsBuf = record;
                InsertTemDataCs();
                step(QStringLiteral("TemDataCs"));
                if (!onMain)
                    WriteTemData();
                step(QStringLiteral("TemData"));
                CloseChitCs(record.GcTemPsnKey);
                step(QStringLiteral("CloseChitCs"));
                DeleteWatChits(record.GcTemPsnKey, !onMain);
                step(QStringLiteral("DeleteWatChits"));
                if (giDbOnLine == 1 && !onMain) {
                    DeleteTemChit();
                    step(QStringLiteral("DeleteTemChit"));
                }
                if (!onMain)
                    WritePosLog(8, QStringLiteral("정산"),
                                QStringLiteral("정산금액:") + TemDataCsBuf.GcTemHab.toString(), TemDataCsBuf.GsTemDate,
                                TemDataCsBuf.GoTemChtNo);
                goPosConn.execute(QStringLiteral("DELETE FROM TemDataCs WHERE ") + kIntentKey);
                step(QStringLiteral("Intent"));
                worked = true;
            });
    } catch (const db::DbError& e) {
        // The POS commit is the last step: without the intent the closing is stored.
        if (intentGone())
            return;
        if (e.isUnknownOutcome())
            setMarkerAfterFailure(kClosingOutcomeUnknown, "marking a closing whose main commit has an unknown outcome");
        else if (!worked && mayTakeBack)
            takeBack();
        throw;
    } catch (...) {
        if (!worked && mayTakeBack)
            takeBack();
        throw;
    }
}

// The closing of an intent as it is stored: its key from its write date, its marker cleared.
TTemDataCs recordOfIntent(const TTemDataCs& intent)
{
    TTemDataCs r = intent;
    r.GsTemDate = r.GsTemWrtDate;
    r.GiTemYear = StrToInt0(StrMid(r.GsTemDate, 1, 4));
    r.GiTemMon = StrToInt0(StrMid(r.GsTemDate, 5, 2));
    r.GiTemDay = StrToInt0(StrMid(r.GsTemDate, 7, 2));
    r.GoTemChtNo = 0;
    r.GiTemSss2 = 0;
    return r;
}

// What the cashier is told of a closing finished besides the one asked for.
QString settledNotice;

// The report of the closing just stored (TemDataCsBuf); a failure is logged, the closing stands.
ClosingResult printStored()
{
    try {
        PrintCloseReport(TemDataCsBuf.GsTemDate, TemDataCsBuf.GoTemChtNo, 0);
        return ClosingResult::Stored;
    } catch (...) {
        platform::logCaughtError("printing the report of a stored closing");
        return ClosingResult::StoredNotPrinted;
    }
}

// Finishes the unfinished closing of this counter, if there is one. Returns it (as stored), or
// nothing when none was open. A closing that the caller does not print as its own (another
// cashier's, or any closing settled at the start) is printed here, as every stored closing is,
// and told (settledNotice).
std::optional<TTemDataCs> finishOpenClosing(bool ownPrinted)
{
    const std::optional<TTemDataCs> intent = readIntent();
    if (!intent)
        return std::nullopt;
    storeIntent(recordOfIntent(*intent), intent->GiTemSss2, intent->GiTemSss2);
    const TTemDataCs done = TemDataCsBuf;
    if (!ownPrinted || done.GcTemPsnKey != gcLogPsnKey) {
        const bool printed = printStored() == ClosingResult::Stored;
        settledNotice =
            QStringLiteral("* 마치지 못한 마감정산(%1 %2:%3)을 마쳤습니다 !")
                .arg(Date8To10(done.GsTemWrtDate), StrMid(done.GsTemWrtTime, 1, 2), StrMid(done.GsTemWrtTime, 3, 2)) +
            (printed ? QStringLiteral(" 정산서를 확인하세요 !") : QStringLiteral(" 출력 중 오류발생 !"));
    }
    return done;
}

// The deposit figures of a closing record: the sum, the first five deposits and the sum of the
// others.
auto depositFigures(const TTemDataCs& t)
{
    return std::tie(t.GcTemMnyDpsGum, t.GcTemMnyDpsxGum, t.GcTemMnyDps1Gum, t.GoTemMnyDps1ChtNo, t.GsTemMnyDps1WrtDate,
                    t.GsTemMnyDps1WrtTime, t.GcTemMnyDps2Gum, t.GoTemMnyDps2ChtNo, t.GsTemMnyDps2WrtDate,
                    t.GsTemMnyDps2WrtTime, t.GcTemMnyDps3Gum, t.GoTemMnyDps3ChtNo, t.GsTemMnyDps3WrtDate,
                    t.GsTemMnyDps3WrtTime, t.GcTemMnyDps4Gum, t.GoTemMnyDps4ChtNo, t.GsTemMnyDps4WrtDate,
                    t.GsTemMnyDps4WrtTime, t.GcTemMnyDps5Gum, t.GoTemMnyDps5ChtNo, t.GsTemMnyDps5WrtDate,
                    t.GsTemMnyDps5WrtTime);
}

// The cashier's open deposits now are those the preview `record` counted: read as the preview
// reads them (into a scratch copy of the preview), their figures are the record's. A deposit
// booked since (a non-zero amount) changes the sum, and a sixth or earlier one a slot too.
bool depositsAsCounted(const TTemDataCs& record)
{
    const TTemDataCs preview = TemDataCsBuf2;
    const auto restore = qScopeGuard([&] { TemDataCsBuf2 = preview; });
    ReadOpenDeposits();
    return depositFigures(TemDataCsBuf2) == depositFigures(record);
}

// The intent of the previewed closing `record`, with the slips, deposits and held slips it
// counted taken into it, in one POS commit. Nothing is written, and the result says why, when the
// cashier's open slips or deposits are no longer those the preview counted.
std::optional<ClosingResult> commitIntent(const TTemDataCs& record, int marker)
{
    db::Transaction pos(goPosConn);
    const QVariant cashier = db::toDb(record.GcTemPsnKey);
    const SlipCondition settled = NoPaymentOntoSlipUnderWay(QStringLiteral("PanChitCs"));
    const int taken = goPosConn.execute(
        QStringLiteral("UPDATE PanChitCs SET PctSss3 = ? WHERE PctPsnKey = ? AND PctSss3 = 0 AND ") + settled.sql,
        QVariantList{kClosingTaken, cashier} + settled.values);
    if (taken != record.GiTemCnt)
        return ClosingResult::PreviewChanged;
    if (!depositsAsCounted(record))
        return ClosingResult::DepositsChanged;
    goPosConn.execute(QStringLiteral("UPDATE TemDepsCs SET TmdSss3 = ? WHERE TmdPsnKey = ? AND TmdSss3 = 0"),
                      {kClosingTaken, cashier});
    goPosConn.execute(QStringLiteral("UPDATE WatChitCs SET WctSss9 = WctSss9 + ? WHERE WctPsnKey = ? AND "
                                     "(WctSss9 = 0 OR WctSss9 = 2)"),
                      {kClosingTakenHeld, cashier});
    TTemDataCs intent = record;
    intent.GiTemYear = 0;
    intent.GiTemMon = 0;
    intent.GiTemDay = 0;
    intent.GsTemDate = QStringLiteral("00000000");
    intent.GoTemChtNo = 0;
    intent.GiTemSss2 = marker;
    db::insertRecord(goPosConn, QStringLiteral("TemDataCs"), intent);
    pos.commit();
    return std::nullopt;
}

}  // namespace

bool TemDataHasSales(const TTemDataCs& record) { return !record.GcTemPlsHab.isZero() || !record.GcTemMnsHab.isZero(); }

QString ClosingMessage(ClosingResult result)
{
    switch (result) {
    case ClosingResult::NothingToClose:
        return QStringLiteral("* 판매내역이 없습니다 !");
    case ClosingResult::StoredNotPrinted:
        return QStringLiteral("* 마감정산 완료 ! 출력 중 오류발생 ([출력작업]으로 다시 출력하세요) !");
    case ClosingResult::PreviewChanged:
        return QStringLiteral("* 판매내역이 바뀌었습니다 ! 확인 후 다시 하세요 !");
    case ClosingResult::DepositsChanged:
        return QStringLiteral("* 중간입금 내역이 바뀌었습니다 ! 확인 후 다시 하세요 !");
    case ClosingResult::Stored:
        break;
    }
    return {};
}

QString ClosingErrorMessage()
{
    if (std::exception_ptr error = std::current_exception()) {
        try {
            std::rethrow_exception(error);
        } catch (const db::DbError& e) {
            if (e.isUnknownOutcome())
                return QStringLiteral("* 본사 서버 응답 없음 ! 마감정산을 다시 하세요 !");
            // A full disk or a damaged database is told as what it is, as everywhere else.
            if (platform::isDiskFull(e) || platform::isDatabaseDamaged(e))
                return platform::cashierErrorText();
        } catch (...) {
            // Any other error: the text below (the caller logged what it was).
        }
    }
    return QStringLiteral("* 마감정산 중 오류발생 ! 다시 하세요 !");
}

bool ClosingIntentOpen() { return readIntent().has_value(); }

QString TakeSettledClosingNotice() { return std::exchange(settledNotice, QString()); }

QString WaitingPaymentsNotice() noexcept
{
    try {
        if (PaymentsToResume().empty())
            return {};
        qWarning().noquote() << QStringLiteral("a payment holding an approval or a receipt waits to be finished");
        return PaymentWaitingText;
    } catch (...) {
        platform::logCaughtError("looking for payments waiting to be finished");
        return {};
    }
}

ClosingResult CommitClosing()
{
    db::fault::Phase phase(QStringLiteral("closing-commit"));
    if (const std::optional<TTemDataCs> done = finishOpenClosing(true)) {
        if (done->GcTemPsnKey == gcLogPsnKey) {
            TemDataCsBuf2 = TTemDataCs{};  // the preview showed this closing: spent
            takeShownCoins();
            return printStored();
        }
        // Another cashier's closing: finished and printed, and this cashier's own goes on with a
        // preview of what is open now (the finished closing took its own slips only).
    }

    const TTemDataCs& p = TemDataCsBuf2;
    if (!TemDataHasSales(p))
        return ClosingResult::NothingToClose;
    // A preview that showed an unfinished closing is never stored afresh.
    if (p.GiTemSss2 != 0)
        return ClosingResult::PreviewChanged;
    // The texts are appended to a copy: the preview stays as it was.
    TTemDataCs record = p;
    record.GsTemWrtDate = gsWorkDate;
    record.GsTemWrtTime = freeWriteTime(gsWorkDate, gsWorkTime);
    record.GiTemPosNo = giSetPosNo;
    record.GcTemPsnKey = gcLogPsnKey;
    record.GsTemText1 += CardTextOf(gTemCards, giSetVan);
    record.GsTemText3 += BanpumTextOf(ReadReturnLines());

    const int marker = nextMarker(-1);
    if (const std::optional<ClosingResult> refused = commitIntent(record, marker))
        return *refused;
    storeIntent(recordOfIntent(record), -1, marker);
    TemDataCsBuf2 = TTemDataCs{};
    takeShownCoins();
    return printStored();
}

int SettleOpenClosing()
{
    if (giDbOnLine != 1)
        return 0;
    try {
        // The phase is a store's: a start with nothing to finish runs none.
        if (!ClosingIntentOpen())
            return 0;
        db::fault::Phase phase(QStringLiteral("closing-commit"));
        return finishOpenClosing(false) ? 1 : 0;
    } catch (...) {
        platform::logCaughtError("finishing an unfinished closing");
        return 0;
    }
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

TypedAmount ReadInitGumAmount(const QString& text) { return ReadTypedAmount(text, kCashEntryMax, false); }

bool EnterInitGum(Currency amount)
{
    if (amount <= Currency() || amount > Currency::fromWhole(kCashEntryMax))
        return false;
    WriteInitGum(amount);
    // A closing under way is shown as it will be stored; the amount is the next closing's.
    if (TemDataCsBuf2.GiTemSss2 == 0) {
        TemDataCsBuf2.GcTemMnyInitGum = amount;
        ShowNowMoney(TemDataCsBuf2);
    }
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
