/*
 * Lists the goods lines of a source slip for picking and books a delivery slip from the picked
 * ones. ReadDlvSeltLines loads the slip through the shared buffers of its kind and turns each row
 * into one common delivery record with its display texts. MakeDeliverySlip takes those lines back
 * with their marks, fills BdlChitCsBuf and BdlGodsCsBuf, checks that the source slip is unchanged
 * and stores everything in one write. It reads the slip's identity and totals from the hand-over
 * values (giDlvSeltKind and the others beside it), so these must still describe the slip whose
 * lines are passed in.
 */
#include "backoffice/untDlvSelt.h"

#include "foundation/untDbConnect.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/db/WriteBoth.h"
#include "printing/untPrinter_Goods.h"
#include "records/untCdeType_Customer.h"
#include "records/untCdeType_Goods.h"
#include "records/untChtType.h"
#include "sale/untEventLog.h"
#include "sale/untPanSlip.h"
#include "sale/untPanWrite.h"
#include "sale/untSaleTotals.h"

#include <algorithm>

namespace {

QString dlvNumberText(Currency v) { return CurToMoneyStr(1, v); }
QString dlvNumberText(int v) { return CurToMoneyStr(1, Currency(v)); }

// The source line's values in a delivery line record.
#define KORVANE_DLV_FROM(P)                                                                                            \
    [](const auto& s) {                                                                                                \
        TBdlGodsCs out;                                                                                                \
        out.GcBcgGdsKey = s.Gc##P##GdsKey;                                                                             \
        out.GcBcgGdsNo = s.Gc##P##GdsNo;                                                                               \
        out.GsBcgGdsBarcode = s.Gs##P##GdsBarcode;                                                                     \
        out.GsBcgGdsName = s.Gs##P##GdsName;                                                                           \
        out.GsBcgGdsKyg = s.Gs##P##GdsKyg;                                                                             \
        out.GcBcgSu = s.Gc##P##Su;                                                                                     \
        out.GcBcgDanga = s.Gc##P##Danga;                                                                               \
        out.GcBcgHab = s.Gc##P##Hab;                                                                                   \
        out.GsBcgBigo = s.Gs##P##Bigo;                                                                                 \
        out.GcBcgPanme = s.Gc##P##Panme;                                                                               \
        out.GiBcgBsnNo = s.Gi##P##BsnNo;                                                                               \
        out.GiBcgBsnSu = s.Gi##P##BsnSu;                                                                               \
        out.GcBcgBsnGum = s.Gc##P##BsnGum;                                                                             \
        out.GiBcgSss5 = s.Gi##P##Sss5;                                                                                 \
        out.GiBcgTax = s.Gi##P##Tax;                                                                                   \
        out.GiBcgZTax = s.Gi##P##ZTax;                                                                                 \
        out.GiBcgGdsCstNot = s.Gi##P##GdsCstNot;                                                                       \
        out.GcBcgGdsDanga = s.Gc##P##GdsDanga;                                                                         \
        out.GcBcgGdsMech = s.Gc##P##GdsMech;                                                                           \
        out.GcBcgGdsDanga2 = s.Gc##P##GdsDanga2;                                                                       \
        out.GcBcgGdsMech2 = s.Gc##P##GdsMech2;                                                                         \
        return out;                                                                                                    \
    }

// The three source kinds have records of their own, so the caller passes a convert function that
// copies one into the delivery record. Rows with a zero goods key are dropped, so an index in the
// result is not the line number on the slip.
template <class L, class Convert>
std::vector<DlvSeltLine> collectLines(const SlipLines<L>& source, Convert convert)
{
    std::vector<DlvSeltLine> out;
    for (const L& s : source) {
        DlvSeltLine l;
        l.line = convert(s);
        const TBdlGodsCs& d = l.line;
        if (d.GcBcgGdsKey.isZero())
            continue;
        // These texts are only for the list: the slip is later made from l.line, so formatting
        // here can't change a stored value. Their order is the column order, with the empty second
        // one kept for the mark.
        l.cells = {d.GsBcgGdsBarcode,
                   QString(),
                   d.GsBcgGdsName,
                   d.GsBcgGdsKyg,
                   dlvNumberText(d.GcBcgSu),
                   dlvNumberText(d.GcBcgDanga),
                   dlvNumberText(d.GcBcgHab),
                   d.GsBcgBigo,
                   CurToStr10(0, d.GcBcgGdsKey),
                   CurToStr10(0, d.GcBcgGdsNo),
                   dlvNumberText(d.GcBcgPanme),
                   dlvNumberText(d.GiBcgBsnNo),
                   dlvNumberText(d.GiBcgBsnSu),
                   dlvNumberText(d.GcBcgBsnGum),
                   dlvNumberText(d.GiBcgSss5)};
        l.scaleBarcode = IsScaleBarcode(d.GsBcgGdsBarcode);
        out.push_back(std::move(l));
    }
    return out;
}

// A kind not named here gives an empty text, which leaves the journal title without a kind.
QString kindText(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("판매:");
    case 2:
        return QStringLiteral("대기:");
    case 4:
        return QStringLiteral("화면:");
    default:
        return {};
    }
}

}  // namespace

std::vector<DlvSeltLine> ReadDlvSeltLines(int kind, const QString& date8, int chtNo, int* rowsRead)
{
    // StrMid counts from 1: "20240315" gives 2024, 3 and 15.
    const int y = StrToInt0(StrMid(date8, 1, 4));
    const int m = StrToInt0(StrMid(date8, 5, 2));
    const int d = StrToInt0(StrMid(date8, 7, 2));
    int read = 0;
    std::vector<DlvSeltLine> lines;
    switch (kind) {
    case 1: {
        // The keeper guards the buffer and its count while this slip is loaded over them. Both the
        // count and the lines have to be copied out before the block ends, because after it the
        // buffer no longer stands for this slip.
        PrnBufferKeep keep(PanGodsCsBuf, PanGodsCsCount);
        ClearPanGodsCs();
        ReadPanGodsCs(y, m, d, chtNo);
        read = PanGodsCsCount;
        lines = collectLines(PanGodsCsBuf, KORVANE_DLV_FROM(Pcg));
        break;
    }
    case 2: {
        PrnBufferKeep keep(WatGodsCsBuf, WatGodsCsCount);
        ClearWatGodsCs();
        ReadWatGodsCs(y, m, d, chtNo);
        read = WatGodsCsCount;
        lines = collectLines(WatGodsCsBuf, KORVANE_DLV_FROM(Wcg));
        break;
    }
    case 4: {
        PrnBufferKeep keep(PrtGodsCsBuf, PrtGodsCsCount);
        ClearPrtGodsCs();
        ReadPrtGodsCs(y, m, d, chtNo);
        read = PrtGodsCsCount;
        lines = collectLines(PrtGodsCsBuf, KORVANE_DLV_FROM(Prg));
        break;
    }
    default:
        break;
    }
    // A slip of five rows, two of them without goods, returns three lines and sets rowsRead to 5.
    // An unhandled kind returns no lines and sets it to 0.
    if (rowsRead != nullptr)
        *rowsRead = std::max(read, static_cast<int>(lines.size()));
    return lines;
}

// Works in three steps: fill the two delivery buffers, compare the source slip with what was
// handed over, then write. A false return comes from the comparison, before any write, but the
// buffers then already hold the slip that was not stored.
bool MakeDeliverySlip(const std::vector<DlvSeltLine>& lines, const std::vector<bool>& marked)
{
    // Both buffers are shared, so they are emptied first; otherwise lines of an earlier slip could
    // remain behind the new ones.
    ClearBdlChitCs();
    ClearBdlGodsCs();
    TBdlChitCs& h = BdlChitCsBuf;
    h.GiBctYear = giWorkYear;
    h.GiBctMon = giWorkMon;
    h.GiBctDay = giWorkDay;
    h.GsBctDate = YmdToStr8(giWorkYear, giWorkMon, giWorkDay);
    h.GiBctPosNo = giSetPosNo;
    h.GcBctPsnKey = gcLogPsnKey;
    h.GcBctCstKey = gcDlvSeltCstKey;
    h.GcBctTrsKey = gcDlvSeltTrsKey;
    h.GcBctHab = gcDlvSeltHab;
    h.GcBctCard = gcDlvSeltCard;
    // The hand-over kind and the stored source kind number screen output differently: 4 becomes 3,
    // while 1 and 2 pass unchanged. The stored number is cast to ChitKind below, so this mapping
    // has to agree with that enum.
    h.GiBctBdlSelt = giDlvSeltKind == 4 ? 3 : giDlvSeltKind;
    h.GoBctBdlChtNo = giDlvSeltChtNo;
    h.GsBctBdlDate = gsDlvSeltChit;
    h.GsBctWrtDate = h.GsBctDate;
    h.GsBctWrtTime = gsWorkTime;

    int n = 0;
    // The buffer is filled from index 1 and stops at kSlipLines. A line without an entry in marked
    // counts as not marked. Sequence numbers are given anew: with the first and third of three
    // lines marked, they become 1 and 2.
    for (std::size_t i = 0; i < lines.size() && n < kSlipLines; ++i) {
        if (i >= marked.size() || !marked[i])
            continue;
        TBdlGodsCs& l = BdlGodsCsBuf[++n];
        l = lines[i].line;
        l.GiBcgYear = h.GiBctYear;
        l.GiBcgMon = h.GiBctMon;
        l.GiBcgDay = h.GiBctDay;
        l.GsBcgDate = h.GsBctDate;
        l.GoBcgChtNo = 0;
        l.GiBcgSeqNo = n;
        // Names, tax kinds and prices from the goods master as it is now; goods gone from it
        // keep the source line's own.
        if (ReadGdsCode(l.GcBcgGdsKey, Currency(0))) {
            // Quantity, selling price and line amount are not touched here, so the delivery keeps
            // what the source slip charged even when the master's price has changed since.
            const TGdsCode& g = GdsCodeBuf;
            l.GcBcgGdsKey = g.GcGcdKey;
            l.GcBcgGdsNo = g.GcGcdNo;
            l.GsBcgGdsName = g.GsGcdName;
            l.GsBcgGdsKyg = g.GsGcdKyg;
            l.GiBcgTax = g.GiGcdTax;
            l.GiBcgZTax = g.GiGcdZTax;
            l.GiBcgGdsCstNot = g.GiGcdPSel3;
            l.GcBcgGdsDanga = g.GcGcdDanga;
            l.GcBcgGdsMech = g.GcGcdMech;
            l.GcBcgGdsDanga2 = g.GcGcdDanga2;
            l.GcBcgGdsMech2 = g.GcGcdMech2;
        }
    }

    const ChitKind source = static_cast<ChitKind>(h.GiBctBdlSelt);
    // The picker's list may be older than the slip. The total and both keys are compared just
    // before the write, so a slip altered in between is refused instead of being delivered with
    // old values.
    if (ChitKeysChanged(source, h.GsBctBdlDate, h.GoBctBdlChtNo, h.GcBctHab, h.GcBctCstKey, h.GcBctTrsKey) != 0)
        return false;

    // For kind 1, date 20240315 and number 12 the title begins 배달전표판매:20240315-12, followed by the
    // customer and partner keys in brackets.
    const QString title = QStringLiteral("배달전표") + kindText(giDlvSeltKind) + gsDlvSeltChit + u'-' +
                          QString::number(giDlvSeltChtNo) + u'(' + h.GcBctCstKey.toString() + u',' +
                          h.GcBctTrsKey.toString() + u')';
    // The online state is passed as a function, so WriteBoth reads it when it needs it and not
    // when the call is prepared.
    db::WriteBoth(
        goMainConn, goPosConn, [] { return giDbOnLine; },
        [&] {
            // The inserts come first: h refers to BdlChitCsBuf, and the marking and the journal
            // entry below read the slip number from it. This function never sets that number
            // itself, so moving them ahead of the inserts would link the source slip to the wrong
            // delivery.
            InsertBdlChitCs();
            InsertBdlGodsCs();
            WriteDlvChit();
            // Only the table the slip came from is marked, with the date and number of the new
            // delivery slip. Being inside the same write, the mark and the slip belong together.
            switch (source) {
            case ChitKind::Sale:
                MarkPanChitCsDelivered(h.GsBctBdlDate, h.GoBctBdlChtNo, h.GsBctDate, h.GoBctChtNo);
                break;
            case ChitKind::Held:
                MarkWatChitCsDelivered(h.GsBctBdlDate, h.GoBctBdlChtNo, h.GsBctDate, h.GoBctChtNo);
                break;
            case ChitKind::ScreenOutput:
                MarkPrtChitCsDelivered(h.GsBctBdlDate, h.GoBctBdlChtNo, h.GsBctDate, h.GoBctChtNo);
                break;
            }
            WritePosLog(301, title, BdlGodsLogText(), h.GsBctDate, h.GoBctChtNo);
        });
    return true;
}
