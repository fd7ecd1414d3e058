/*
 * One customer's sales for part of a month are read with a single UNION ALL query in which slips
 * and goods lines share one column layout; each record becomes a CstGodsRow, and CstGodsCells
 * turns that into display texts. The select lists, the positions read in ReadCstGodsRows, and the
 * order of headers and cells depend on each other and must change together. Reissuing a receipt
 * and looking up a customer work through the sale's global buffers, so both take a PrnBufferKeep
 * before they read.
 */
#include "backoffice/untCstGods.h"

#include "backoffice/untLookupList.h"
#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untValues.h"
#include "platform/db/Recordset.h"
#include "printing/untPrinter_Goods.h"
#include "printing/untPrinter_Sale.h"
#include "records/untCdeType_Customer.h"
#include "sale/untEventLog.h"
#include "sale/untMainPanRead.h"
#include "sale/untSaleTotals.h"

// The start day is fixed at 1, so month 5 and day 17 give the days 1 to 17 of May.
CstGodsPeriod CstGodsPeriodOf(int year, int mon, int day) { return {year, mon, 1, day}; }

QStringList CstGodsHeaders()
{
    return {QStringLiteral("일자"),     QStringLiteral("번호"),     QStringLiteral("Seq"),
            QStringLiteral("바코드"),   QStringLiteral("상품명"),   QStringLiteral("규격"),
            QStringLiteral("수량"),     QStringLiteral("단가"),     QStringLiteral("금액"),
            QStringLiteral("판매금액"), QStringLiteral("현금판매"), QStringLiteral("카드판매"),
            QStringLiteral("외상판매"), QStringLiteral("사내소비"), QStringLiteral("현영"),
            QStringLiteral("기록일자"), QStringLiteral("기록시간"), QStringLiteral("POS"),
            QStringLiteral("No"),       QStringLiteral("사원명"),   QStringLiteral("비고")};
}

QString CstGodsSql(const CstGodsPeriod& period, QVariantList& values, Currency cstKey)
{
    // Both parts read the month's tables; the period never leaves its month.
    const QString sfx = MonthTableSuffix(0, period.year, period.mon);
    const QString where = QStringLiteral(" WHERE A.PctYear = ? AND A.PctMon = ? AND A.PctDay >= ? AND A.PctDay <= ?"
                                         " AND A.PctCstKey = ?");
    const QVariantList bound{period.year, period.mon, period.startDay, period.endDay,
                             static_cast<qlonglong>(cstKey.wholePart())};
    // Ten values for ten placeholders: the five of the slip half, then the same five for the goods
    // half.
    values = bound + bound;
    // The slip half puts 0 in RowSeqNo so that the final ORDER BY places a slip ahead of its
    // lines, and constants in the goods columns; the goods half does the reverse. Both lists must
    // keep 22 columns in the same order. The outer joins keep a slip whose cashier, customer or
    // partner row is gone, and a line whose article is gone.
    return QStringLiteral(
               "SELECT A.PctDate AS RowDate, A.PctChtNo AS RowChtNo, 0 AS RowSeqNo, A.PctPosNo,"
               " '' AS GcdBarcode, '' AS GcdName, '' AS GcdKyg, 0 AS PcgSu, 0 AS PcgDanga, 0 AS PcgGum,"
               " C.PcdNo, C.PcdName, D.CcdName, E.TcdName,"
               " A.PctHab, A.PctMoney, A.PctCard, A.PctOisang, A.PctCSobi, A.PctSss5, A.PctWrtDate, A.PctWrtTime"
               " FROM PanChit") +
           sfx +
           QStringLiteral(" A LEFT OUTER JOIN PsnCode C ON A.PctPsnKey = C.PcdKey"
                          " LEFT OUTER JOIN CstCode D ON A.PctCstKey = D.CcdKey"
                          " LEFT OUTER JOIN TrsCode E ON A.PctTrsKey = E.TcdKey") +
           where +
           QStringLiteral(" UNION ALL"
                          " SELECT A.PctDate, A.PctChtNo, C.PcgSeqNo, 0,"
                          " B.GcdBarcode, B.GcdName, B.GcdKyg, C.PcgSu, C.PcgDanga, C.PcgGum,"
                          " 0, '', '', '', 0, 0, 0, 0, 0, 0, '', ''"
                          " FROM PanChit") +
           sfx + QStringLiteral(" A INNER JOIN PanGods") + sfx +
           QStringLiteral(" C ON A.PctYear = C.PcgYear AND A.PctMon = C.PcgMon AND A.PctDay = C.PcgDay"
                          " AND A.PctChtNo = C.PcgChtNo"
                          " LEFT OUTER JOIN GdsCode B ON C.PcgGdsKey = B.GcdKey") +
           where + QStringLiteral(" ORDER BY RowDate, RowChtNo, RowSeqNo");
}

std::vector<CstGodsRow> ReadCstGodsRows(const CstGodsPeriod& period, Currency cstKey)
{
    QVariantList values;
    const QString sql = CstGodsSql(period, values, cstKey);
    std::vector<CstGodsRow> out;
    DbReadRows(goMainRs, goMainConn, sql, values, [&out](const db::Recordset& rs) {
        const auto v = [&rs](int i) -> const QVariant& { return rs.valueRef(i); };
        CstGodsRow r;
        r.date8 = FieldStr(v(0));
        r.chtNo = FieldLng(v(1));
        r.seqNo = FieldLng(v(2));
        // Slip records carry the constant 0, so a goods line must be numbered from 1 to be told
        // apart.
        r.slip = r.seqNo < 1;
        r.posNo = FieldInt(v(3));
        r.barcode = FieldStr(v(4));
        r.gdsName = FieldStr(v(5));
        r.kyg = FieldStr(v(6));
        r.su = FieldCur(v(7));
        r.danga = FieldCur(v(8));
        r.gum = FieldCur(v(9));
        r.psnNo = FieldCur(v(10)).wholePart();
        r.psnName = FieldStr(v(11));
        r.cstName = FieldStr(v(12));
        r.trsName = FieldStr(v(13));
        r.hab = FieldCur(v(14));
        r.money = FieldCur(v(15));
        r.card = FieldCur(v(16));
        r.oisang = FieldCur(v(17));
        r.cSobi = FieldCur(v(18));
        r.sss5 = FieldInt(v(19));
        r.wrtDate = FieldStr(v(20));
        r.wrtTime = FieldStr(v(21));
        out.push_back(std::move(r));
    });
    return out;
}

QStringList CstGodsCells(const CstGodsRow& r)
{
    QStringList cells{r.date8, QString::number(r.chtNo)};
    if (r.slip) {
        // A slip has no goods of its own, so its mark stands under Seq, the partner under the
        // barcode and the customer under the article name; the four blanks cover size, quantity,
        // price and line amount.
        cells << QStringLiteral("전표") << r.trsName << r.cstName << QString() << QString() << QString() << QString()
              << CurToMoneyStr(0, r.hab) << CurToMoneyStr(0, r.money) << CurToMoneyStr(0, r.card)
              << CurToMoneyStr(0, r.oisang) << CurToMoneyStr(0, r.cSobi)
              << (r.sss5 == 1 ? QStringLiteral("○") : QString()) << Date8To10(r.wrtDate) << Time6To8(r.wrtTime)
              << LookupNumber(r.posNo) << LookupNumber(r.psnNo) << r.psnName << QString();
        return cells;
    }
    cells << LookupNumber(r.seqNo) << r.barcode << r.gdsName << r.kyg << CurToMoneyStr(0, r.su)
          << CurToMoneyStr(0, r.danga) << CurToMoneyStr(0, r.gum);
    // Nine cells are filled by now, so twelve blanks follow to reach 21.
    while (cells.size() < kCstGodsCols)
        cells << QString();
    return cells;
}

bool CstGodsScaleBarcode(const CstGodsRow& row) { return !row.slip && IsScaleBarcode(row.barcode); }

bool CstGodsReprint(const QString& date8, int chtNo, const std::function<bool(const QString&)>& ask)
{
    if (StrTrim(date8).isEmpty() || chtNo == 0)
        return false;
    // Taken before ReadPanSlip so that each return below, refusals included, gives the sale its
    // buffers back.
    PrnBufferKeep keep(PanChitCsBuf, PanGodsCsBuf, PanChitCsCount, PanGodsCsCount);
    if (ReadPanSlip(date8, chtNo, PanSlipSnapshot, PanChitCsFilter::All) != 1)
        return false;
    // Asked after the read, so the question comes up just for a slip that was found.
    if (!ask(QStringLiteral("* 영수증M을 출력할까요 ?")))
        return false;
    PrintReceipt(date8, chtNo, 2);
    WritePosLog(903, QStringLiteral("영수증출력M"),
                QStringLiteral("전표번호:") + date8 + u'-' + QString::number(chtNo));
    return true;
}

namespace {
CstGodsCustomer customerOf(const TCstCode& c) { return {c.GcCcdKey, c.GcCcdNo, c.GsCcdName, c.GsCcdEmail}; }
}  // namespace

CstGodsCustomer CstGodsSaleCustomer() { return customerOf(CstCodeBuf); }

CstGodsCustomer LoadCstGodsCustomer(Currency key, Currency no)
{
    // CstCodeBuf2 still holds this copy of the sale's customer after the return; keep restores
    // CstCodeBuf alone.
    CstCodeBuf2 = CstCodeBuf;
    PrnBufferKeep keep(CstCodeBuf);
    ClearCstCode();
    ReadCstCode(key, no);
    // The result is built before keep is destroyed, so it holds the customer just read and not the
    // sale's.
    return customerOf(CstCodeBuf);
}
