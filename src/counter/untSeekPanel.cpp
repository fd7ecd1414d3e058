/*
 * Turns what the cashier types or scans in the search panel into a look-up window, a slip put back
 * on the sales screen, a payment action or a delivery slip, depending on the panel's mode 1 to 9.
 * RunSeekPanel parses the entry and hands it to the mode's function, while RunSeekPanelPicker
 * serves the function keys that open a list instead. Both reach windows, readers, loaders and
 * printers through the hooks in gSeekPanelActions, whose constructor fills in the defaults for
 * most of them. A reader fills a shared slip buffer (PanChitCsBuf, WatChitCsBuf, BdlChitCsBuf or
 * PrtChitCsBuf), and the refusal checks, actions and journal texts then work on that buffer, so a
 * slip has to be read first. Choices made in the windows come back through globals that are reset
 * before each window opens.
 */
#include "counter/untSeekPanel.h"

#include "backoffice/untBdlHelp.h"
#include "backoffice/untDlvSelt.h"
#include "backoffice/untMnyHelp.h"
#include "backoffice/untPanHelp.h"
#include "backoffice/untWatHelp.h"
#include "counter/untGdsHelp.h"
#include "counter/untPayRun.h"
#include "counter/untSlipRestore.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "printing/untPrinter_Copies.h"
#include "printing/untPrinter_Sale.h"
#include "printing/untPrinter_Slips.h"
#include "records/untCdeType_Customer.h"
#include "sale/untEventLog.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanSlip.h"
#include "sale/untPanme.h"
#include "sale/untReturnLink.h"
#include "sale/untSaleHooks.h"

#include <QStringList>

namespace {

// Six digits, the width of the number field in a sale's 14-digit number.
constexpr int MaxChtNo = 999999;
// A held, delivery or screen-output slip prints only the last four digits of its number.
constexpr int PrintedNoModulo = 10000;

// Answers 0 for text that gives no number from 1 to 999999, so callers treat 0 as "no slip number"
// and need no separate flag.
int chtNoInRange(const QString& text)
{
    const int n = CurToInt(MoneyStrToCur(StrTrim(text)));
    return n >= 1 && n <= MaxChtNo ? n : 0;
}

// An empty date stays empty instead of becoming a bare century.
QString dateOf(const QString& date6) { return date6.isEmpty() ? QString() : CenturyOfYy(date6) + date6; }

void writeLog(int code, const QString& title, const QString& detail, const QString& date, int no)
{
    callHook(gSeekPanelActions.writeLog, code, title, detail, date, no);
}

// A reader that is not set answers 0, which callers take as "slip not read" because they compare
// the result with 1.
int callReader(const std::function<int(const QString&, int)>& reader, const QString& date, int no)
{
    return reader ? reader(date, no) : 0;
}

// ---------------------------------------------------------------- the slip kinds

struct KindTexts {
    QString notFound;
    int logCode;
    QString logTitle;
};

// Sale and None share the last return, so a kind without texts of its own gets the sale's.
// restoreKind leaves before it comes here for those two.
KindTexts textsOf(SeekSlipKind kind)
{
    switch (kind) {
    case SeekSlipKind::Held:
        return {seekmsg::HeldNotFound, 5, QStringLiteral("대기복원")};
    case SeekSlipKind::Delivery:
        return {seekmsg::DeliveryNotFound, 302, QStringLiteral("배달복원")};
    case SeekSlipKind::Screen:
        return {seekmsg::ScreenNotFound, 202, QStringLiteral("화면복원")};
    case SeekSlipKind::Sale:
    case SeekSlipKind::None:
        break;
    }
    return {seekmsg::SaleNotFound, 110, QStringLiteral("판매복원")};
}

// The kind digit that ends a 13-digit number.
SeekSlipKind kindOfDigit(QChar digit)
{
    // The digits 1, 2 and 3 are the kinds a 13-digit number can name. A sale is not among them,
    // which is why the modes that work on sales alone refuse such numbers.
    switch (digit.unicode()) {
    case u'1':
        return SeekSlipKind::Delivery;
    case u'2':
        return SeekSlipKind::Screen;
    case u'3':
        return SeekSlipKind::Held;
    default:
        return SeekSlipKind::None;
    }
}

// 1 means the slip now stands in its kind's buffer; restoreKind and makeDelivery rely on that.
// Sale slips go through readSale or readSaleByCheck instead, so they answer 0 here.
int readKind(SeekSlipKind kind, const QString& date, int no)
{
    const SeekPanelActions& a = gSeekPanelActions;
    switch (kind) {
    case SeekSlipKind::Held:
        return callReader(a.readWatSlip, date, no);
    case SeekSlipKind::Delivery:
        return callReader(a.readBdlSlip, date, no);
    case SeekSlipKind::Screen:
        return callReader(a.readPrtSlip, date, no);
    case SeekSlipKind::Sale:
    case SeekSlipKind::None:
        break;
    }
    return 0;
}

// Restores the held, delivery or screen-output slip just read and journals it.
void restoreKind(SeekSlipKind kind, const QString& date, int no)
{
    const SeekPanelActions& a = gSeekPanelActions;
    // The journal text, date and number are copied from the buffer before the load hook runs, so
    // the row written at the end describes the slip as it was read, whatever the load does to the
    // buffer.
    QString detail;
    QString slipDate;
    int slipNo = 0;
    switch (kind) {
    case SeekSlipKind::Held:
        detail = WatGodsLogText();
        slipDate = WatChitCsBuf.GsWctDate;
        slipNo = WatChitCsBuf.GoWctChtNo;
        FocusSaleGrid();
        callHook(a.loadWatSlip, date, no);
        // Marked as a recall from the held list marks it: the paid (or held again) sale closes
        // the held slip, so that it cannot be recalled and sold a second time.
        gsWdpDate = FullDate8(slipDate);
        giWdpChtNo = slipNo;
        giWdpPosNo = 0;
        ShowRestoredHeld();
        break;
    case SeekSlipKind::Delivery:
        detail = BdlGodsLogText();
        slipDate = BdlChitCsBuf.GsBctDate;
        slipNo = BdlChitCsBuf.GoBctChtNo;
        FocusSaleGrid();
        callHook(a.loadBdlSlip, date, no);
        break;
    case SeekSlipKind::Screen:
        detail = PrtGodsLogText();
        slipDate = PrtChitCsBuf.GsPrtDate;
        slipNo = PrtChitCsBuf.GoPrtChtNo;
        FocusSaleGrid();
        callHook(a.loadPrtSlip, date, no);
        break;
    case SeekSlipKind::Sale:
    case SeekSlipKind::None:
        return;
    }
    const KindTexts t = textsOf(kind);
    writeLog(t.logCode, t.logTitle, detail, slipDate, slipNo);
}

// Reads the sale slip for the mode's filter (giPanHelpSelt) from the journal and, when
// allowed, from the main database's snapshot. Returns the source found, or -1.
int readSale(const QString& date, int no, bool snapshotToo)
{
    const SeekPanelActions& a = gSeekPanelActions;
    // Without a reader the answer is the same as for a slip that does not exist.
    if (!a.readPanSlip)
        return -1;
    if (a.readPanSlip(date, no, PanSlipJournal) == 1)
        return PanSlipJournal;
    // The journal is tried first, so the snapshot is asked only when the journal has no matching
    // slip, the mode allows it and the counter is online.
    if (snapshotToo && giDbOnLine == 1 && a.readPanSlip(date, no, PanSlipSnapshot) == 1)
        return PanSlipSnapshot;
    return -1;
}

// Has to run before a sale slip is read: the default readers build their filter at the moment of
// the call, and this stores the mode's choice for it. The pickers use the same three globals, with
// number 0 meaning nothing chosen yet.
void setPanHelp(int selt, const QString& date, int no)
{
    giPanHelpSelt = selt;
    gsPanHelpChit = date;
    giPanHelpChtNo = no;
}

// The three values of an outcome are the message for the cashier, whether the typed entry is
// cleared, and whether the work ended on the grid. A slip not found keeps the entry so that it can
// be corrected, while a malformed number clears it.
SeekOutcome found() { return {QString(), false, true}; }
SeekOutcome notFound(const QString& message) { return {message, false, false}; }
SeekOutcome badNumber() { return {seekmsg::BadNumber, true, false}; }

// Restores the sale slip just read from src to the screen (check: the check number it was
// chosen by, -1 none) and journals it.
SeekOutcome restoreSale(const QString& date, int no, int src, int check)
{
    // As in restoreKind, text, date and number are taken from the buffer before the load hook
    // runs. The title with the final M marks a slip that came from the main database's snapshot.
    const QString detail = PanGodsLogText();
    const QString slipDate = PanChitCsBuf.GsPctDate;
    const int slipNo = PanChitCsBuf.GoPctChtNo;
    FocusSaleGrid();
    callHook(gSeekPanelActions.loadPanSlip, date, no, src, check);
    writeLog(110, src == PanSlipJournal ? QStringLiteral("판매복원") : QStringLiteral("판매복원M"), detail, slipDate,
             slipNo);
    return found();
}

// For held, delivery and screen-output slips; the read must succeed before restoreKind, which
// takes its journal values from the buffer.
SeekOutcome loadKind(SeekSlipKind kind, const QString& date, int no)
{
    if (readKind(kind, date, no) != 1)
        return notFound(textsOf(kind).notFound);
    restoreKind(kind, date, no);
    return found();
}

// A 13-digit number: the slip of this counter it names, or why none. The number printed is the
// slip's last four digits, so every slip of the day ending in them is a candidate; more than one
// cannot be told apart.
struct PrintedSlip {
    // Still set when the slip was not found or was ambiguous, so the kind alone does not mean
    // success; callers test refusal first.
    SeekSlipKind kind = SeekSlipKind::None;
    QString date;
    int no = 0;
    QString refusal;  // "" when kind, date and no name the slip
    bool clearEntry = false;
};

// Expects exactly 13 characters: date (6), counter (2), printed number (4), kind (1). For example
// 2403150212341 is date 240315, counter 02, printed number 1234 and kind 1, a delivery slip.
PrintedSlip resolvePrinted(const QString& id)
{
    PrintedSlip p;
    const QString date6 = id.left(6);
    p.date = dateOf(date6);
    // Two digits hold the counter, so its own number is compared modulo 100: counter 102 prints as
    // 02. A field of 00 names no counter and passes on every one.
    const int posNo = StrToLng(StrMid(id, 7, 2));
    if (posNo != 0 && posNo != giSetPosNo % 100) {
        p.refusal = seekmsg::OtherCounter;
        return p;
    }
    p.kind = kindOfDigit(id.at(12));
    if (p.kind == SeekSlipKind::None) {
        p.refusal = seekmsg::BadNumber;
        p.clearEntry = true;
        return p;
    }
    const int printed = StrToLng(StrMid(id, 9, 4));
    const auto& lister = gSeekPanelActions.slipsPrintedAs;
    // Without a lister the list is empty and the slip counts as not found.
    const std::vector<int> numbers = lister ? lister(p.kind, p.date, printed) : std::vector<int>{};
    // On a day with slips 1234 and 11234 both print as 1234. Picking one could restore the wrong
    // goods, so the number is refused and the cashier has to type the full one.
    if (numbers.size() > 1) {
        p.refusal = seekmsg::BadNumber;
        p.clearEntry = true;
        return p;
    }
    if (numbers.empty()) {
        p.refusal = textsOf(p.kind).notFound;
        return p;
    }
    // The full number from the table, not the four printed digits, is what the readers need: 1234
    // may stand for slip 11234.
    p.no = numbers.front();
    return p;
}

// ---------------------------------------------------------------- the modes

void filterMode(int mode, const SeekEntry& e, SeekOutcome& out)
{
    const SeekPanelActions& a = gSeekPanelActions;
    // The filter is both stored in the mode's global and passed to the window's hook. The global
    // is overwritten even when the entry yields no filter, so an earlier search does not linger
    // there.
    LookupFilter f;
    switch (mode) {
    case 1:
        f = SeekGoodsFilter(e);
        gsGdsHelpWhere = f;
        break;
    case 2:
        f = SeekCustomerFilter(e);
        gsCstHelpWhere = f;
        break;
    default:
        f = SeekPartnerFilter(e);
        gsTrsHelpWhere = f;
        break;
    }
    // The entry holds nothing to search by, such as a lone "/", so no window opens and the entry
    // is cleared.
    if (f.kind == LookupFilter::Kind::None) {
        out.clearEntry = true;
        return;
    }
    callHook(mode == 1 ? a.showGdsHelp : mode == 2 ? a.showCstHelp : a.showTrsHelp, f);
    // As every launcher ends, on the grid, which closes the panel. The goods look-up's own
    // launcher decides (a chosen item waiting for its price keeps the price field).
    if (mode != 1)
        FocusSaleGrid();
    out.grid = true;
}

SeekOutcome loadSale(const SeekEntry& e);

// The length of the entry decides before the chosen kind does: 14 digits are a sale and 13 digits
// carry their own kind, so checked matters only for a typed number.
SeekOutcome loadMode(const SeekEntry& e, SeekSlipKind checked)
{
    if (e.id.size() == 14)
        return e.chtNo > 0 ? loadSale(e) : badNumber();
    if (e.id.size() == 13) {
        const PrintedSlip p = resolvePrinted(e.id);
        if (!p.refusal.isEmpty())
            return {p.refusal, p.clearEntry, false};
        return loadKind(p.kind, p.date, p.no);
    }
    // The date is empty when the part before the minus is not six characters long; the number is 0
    // when it is missing or out of range.
    if (e.date6.isEmpty() || e.chtNo == 0)
        return badNumber();
    switch (checked) {
    case SeekSlipKind::Sale:
        return loadSale(e);
    case SeekSlipKind::Held:
    case SeekSlipKind::Delivery:
    case SeekSlipKind::Screen:
        return loadKind(checked, e.slipDate8(), e.chtNo);
    case SeekSlipKind::None:
        break;
    }
    return badNumber();
}

// The filter (giPanHelpSelt) of modes 5 to 8.
int seltOf(int mode)
{
    switch (mode) {
    case 5:
        return 1;
    case 6:
        return 4;
    case 7:
        return 2;
    case 8:
        return 3;
    default:
        return 0;
    }
}

// Why the mode's action may not run on the sale slip just read (a return, points); "" when it may.
QString slipRefusal(int mode)
{
    // Judges the slip in PanChitCsBuf, so it is called after the read and before slipAction. Modes
    // 6 and 7 have no such check.
    const SeekPanelActions& a = gSeekPanelActions;
    if (mode == 5 && a.returnRefusal)
        return a.returnRefusal();
    if (mode == 8 && a.pointsRefusal)
        return a.pointsRefusal();
    return {};
}

// The mode's action on the sale slip just read.
void slipAction(int mode)
{
    const SeekPanelActions& a = gSeekPanelActions;
    // The focus moves to the grid first, which closes the panel before a payment or points window
    // opens.
    FocusSaleGrid();
    switch (mode) {
    case 5:
        callHook(a.payReturnSlip);
        return;
    case 6:
        callHook(a.cashReceiptForSlip);
        return;
    case 7:
        callHook(a.payCreditDeposit);
        return;
    case 8:
        // The points window runs first and the customer is selected after it, with the key that
        // CstCodeBuf holds at that moment.
        callHook(a.showCstPaddFrm);
        callHook(gSaleHooks.selectCustomer, CstCodeBuf.GcCcdKey);
        return;
    default:
        // Other modes have no action here; the caller still ends on the grid.
        return;
    }
}

// Whether the mode reads sale slips from the main database's snapshots too (online): a load, a
// return and points; and whether it reads the journal (all but points).
bool readsSnapshots(int mode) { return mode == 4 || mode == 5 || mode == 8; }

// A sale slip by its 14-digit number: the one of that date and number whose total gives the
// printed check number, among the sales the mode reads. "" when it was read and passes the mode's
// filter, else what the cashier is told; source: where it was read from.
QString readSaleByCheck(int mode, const SeekEntry& e, const QString& date, int& source)
{
    const auto& reader = gSeekPanelActions.readPanSlipChecked;
    if (!reader)
        return seekmsg::SaleNotFound;
    const bool online = giDbOnLine == 1;
    // The two flags say where to look: the journal for every mode but points, the snapshots for a
    // load, a return or points while online.
    const CheckedPanSlip r = reader(date, e.chtNo, e.check, mode != 8, readsSnapshots(mode) && online);
    source = r.source;
    switch (r.result) {
    case CheckedSlip::Found:
        return {};
    // Several sales fit the date, number and check number, so none is chosen.
    case CheckedSlip::Several:
        return seekmsg::SaleSeveral;
    case CheckedSlip::Excluded:
        // The slip exists but the filter rejects it. For a return, a total of zero or more is
        // reported as already returned, while a negative total gets the plain "not found" text.
        return mode == 5 && PanChitCsBuf.GcPctHab >= Currency() ? ReturnedAlreadyText : seekmsg::SaleNotFound;
    case CheckedSlip::None:
        break;
    }
    // Offline the receipt of another counter's sale cannot be checked for a return made elsewhere.
    return mode == 5 && !online ? ReturnNeedsMainText : seekmsg::SaleNotFound;
}

// A sale slip by its typed number: the journal's, and for a load or a return online the
// snapshot's; "" when read, else what the cashier is told; source: where it was read from.
QString readSaleByNumber(int mode, const QString& date, int no, int& source)
{
    const SeekPanelActions& a = gSeekPanelActions;
    // Points read the snapshot alone, never the journal; slipMode has already refused this mode
    // when offline.
    if (mode == 8)
        source = a.readPanSlip && a.readPanSlip(date, no, PanSlipSnapshot) == 1 ? PanSlipSnapshot : -1;
    else
        source = readSale(date, no, readsSnapshots(mode));
    if (source >= 0)
        return {};
    // A return can give a more precise reason than "not found"; an empty answer falls through to
    // the general text.
    if (mode == 5 && a.returnNotFound)
        if (QString why = a.returnNotFound(date, no); !why.isEmpty())
            return why;
    return seekmsg::SaleNotFound;
}

// The sale slip of a 14-digit number (by its check number) or of a typed number, as the mode reads
// sale slips, with the mode's filter: "" when read, else what the cashier is told; source: where
// it was read from.
QString readSaleOf(int mode, const SeekEntry& e, int& source)
{
    const QString date = e.slipDate8();
    // Stored before either read, since the filter used by the readers depends on it.
    setPanHelp(seltOf(mode), date, e.chtNo);
    return e.id.size() == 14 ? readSaleByCheck(mode, e, date, source) : readSaleByNumber(mode, date, e.chtNo, source);
}

// Loads the sale slip of the entry to the screen.
SeekOutcome loadSale(const SeekEntry& e)
{
    int src = PanSlipJournal;
    // Mode 4 brings filter 0 and lets the snapshot be read, whichever way the number was entered.
    if (const QString missing = readSaleOf(4, e, src); !missing.isEmpty())
        return notFound(missing);
    // The check number goes along only for a 14-digit entry. With a typed number the loader gets
    // -1, because no total was used to choose the slip.
    return restoreSale(e.slipDate8(), e.chtNo, src, e.id.size() == 14 ? e.check : -1);
}

SeekOutcome slipMode(int mode, const SeekEntry& e)
{
    // Points need the main database, so offline the mode stops before anything is parsed further
    // or read.
    if (mode == 8 && giDbOnLine != 1)
        return notFound(seekmsg::SaleNotFound);
    // A 13-digit number names a held, delivery or screen-output slip, which none of modes 5 to 8
    // can act on.
    if (e.id.size() == 13 || e.date6.isEmpty() || e.chtNo == 0)
        return badNumber();
    int src = PanSlipJournal;
    // The order read, refusal, action is fixed: both later steps use the slip the read left in the
    // buffer, and a refusal must come before any payment window opens.
    const QString missing = readSaleOf(mode, e, src);
    if (!missing.isEmpty())
        return notFound(missing);
    if (const QString refusal = slipRefusal(mode); !refusal.isEmpty())
        return notFound(refusal);
    slipAction(mode);
    return found();
}

// The delivery maker for a slip of kind 1 (sale), 2 (held) or 4 (screen output) just read.
void makeDelivery(int kind, const QString& date, int no)
{
    // Guards against a second delivery maker being started while the first one's window is still
    // open; the second call just returns to the grid.
    static int busy = 0;
    FocusSaleGrid();
    if (busy != 0)
        return;
    busy = 1;
    // Clears the flag on every way out, including an exception from a hook. Otherwise one failure
    // would block delivery slips until the program restarts.
    struct Reset {
        ~Reset() { busy = 0; }
    } reset;
    giDlvSeltKind = kind;
    gsDlvSeltChit = date;
    giDlvSeltChtNo = no;
    // Cleared before the window opens, so that a 1 afterwards means this window made a slip and is
    // not left over from an earlier one.
    giDlvSeltDone = 0;
    // Total, card, customer and partner come from the buffer of the given kind, so the caller must
    // have read that very slip just before. Any kind other than 1 and 2 uses the screen-output
    // buffer.
    if (kind == 1) {
        gcDlvSeltHab = PanChitCsBuf.GcPctHab;
        gcDlvSeltCard = PanChitCsBuf.GcPctCard;
        gcDlvSeltCstKey = PanChitCsBuf.GcPctCstKey;
        gcDlvSeltTrsKey = PanChitCsBuf.GcPctTrsKey;
    } else if (kind == 2) {
        gcDlvSeltHab = WatChitCsBuf.GcWctHab;
        gcDlvSeltCard = WatChitCsBuf.GcWctCard;
        gcDlvSeltCstKey = WatChitCsBuf.GcWctCstKey;
        gcDlvSeltTrsKey = WatChitCsBuf.GcWctTrsKey;
    } else {
        gcDlvSeltHab = PrtChitCsBuf.GcPrtHab;
        gcDlvSeltCard = PrtChitCsBuf.GcPrtCard;
        gcDlvSeltCstKey = PrtChitCsBuf.GcPrtCstKey;
        gcDlvSeltTrsKey = PrtChitCsBuf.GcPrtTrsKey;
    }
    callHook(gSeekPanelActions.showDlvSeltFrm);
    // The new delivery slip is taken from BdlChitCsBuf. The last argument is 0 for a slip just
    // made, against 1 when pickerF2 prints one from the list.
    if (giDlvSeltDone == 1)
        callHook(gSeekPanelActions.printDlvSlip, BdlChitCsBuf.GsBctDate, BdlChitCsBuf.GoBctChtNo, 0);
    FocusSaleGrid();
}

SeekOutcome deliveryMode(const SeekEntry& e)
{
    if (e.id.size() == 13) {
        const PrintedSlip p = resolvePrinted(e.id);
        if (!p.refusal.isEmpty())
            return {p.refusal, p.clearEntry, false};
        // A delivery slip's own number restores that slip to the screen; only held and
        // screen-output slips are turned into a new delivery.
        if (p.kind == SeekSlipKind::Delivery)
            return loadKind(p.kind, p.date, p.no);
        if (readKind(p.kind, p.date, p.no) != 1)
            return notFound(textsOf(p.kind).notFound);
        // The maker's kind codes are its own: 4 for screen output and 2 for held, with 1 used for
        // sales below.
        makeDelivery(p.kind == SeekSlipKind::Screen ? 4 : 2, p.date, p.no);
        return found();
    }
    if (e.date6.isEmpty() || e.chtNo == 0)
        return badNumber();
    int src = PanSlipJournal;
    // Mode 9 is not among the modes that read snapshots, so the sale has to be in the journal,
    // even online.
    if (const QString missing = readSaleOf(9, e, src); !missing.isEmpty())
        return notFound(missing);
    makeDelivery(1, e.slipDate8(), e.chtNo);
    return found();
}

// The numbers of the day's slips in table (column prefix p) whose last four digits are printed.
std::vector<int> dayNumbersPrintedAs(const QString& table, const QString& p, const QString& date8, int printed)
{
    // Table and prefix are joined into the statement because names cannot be bound; they come from
    // the fixed literals in the constructor, while all values are bound. With printed 1234 the
    // condition number % 10000 = 1234 matches 1234 as well as 11234.
    const QString sql = QStringLiteral("SELECT ") + p + QStringLiteral("ChtNo FROM ") + table +
                        QStringLiteral(" WHERE ") + p + QStringLiteral("Year = ? AND ") + p +
                        QStringLiteral("Mon = ? AND ") + p + QStringLiteral("Day = ? AND ") + p +
                        QStringLiteral("ChtNo % ? = ? ORDER BY ") + p + QStringLiteral("ChtNo");
    const db::Recordset rs = goPosConn.query(sql, {StrToLng(StrMid(date8, 1, 4)), StrToLng(StrMid(date8, 5, 2)),
                                                   StrToLng(StrMid(date8, 7, 2)), PrintedNoModulo, printed});
    std::vector<int> numbers;
    for (const QVariantList& r : rs.rows())
        numbers.push_back(r.value(0).toInt());
    return numbers;
}

// The journal 903 row of a print from a picker, with the grid focused after it.
void printed(const QString& title, const QString& date, int no)
{
    writeLog(903, title, QStringLiteral("전표번호:") + date + u'-' + QString::number(no), QString(), 0);
    FocusSaleGrid();
}

// The sale-slip picker with the filter selt; true when a slip was chosen. A print request is
// served here (the receipt reprint); otherwise the caller acts on the choice.
bool pickSale(int selt, bool& print)
{
    // The picker opens on the work day with number 0, and a number still 0 afterwards means that
    // nothing was chosen.
    setPanHelp(selt, gsWorkDate, 0);
    giPanHelpPrint = 0;
    callHook(gSeekPanelActions.showPanHelp);
    if (giPanHelpChtNo == 0)
        return false;
    print = giPanHelpPrint == 1;
    if (print) {
        // A print date left by the picker changes only the journal title; the receipt call is the
        // same in both cases.
        const bool reissue = !gsPanHelpPrtDate.isEmpty();
        callHook(gSeekPanelActions.printReceipt, gsPanHelpChit, giPanHelpChtNo, 1);
        printed(reissue ? QStringLiteral("영수증출력Dt") : QStringLiteral("영수증출력"), gsPanHelpChit, giPanHelpChtNo);
    }
    // Also true after a print, so callers must look at print before they act on the slip, or a
    // reprint would start a payment as well.
    return true;
}

// Mode 9's pickers may have made a delivery slip themselves.
void printMadeDelivery()
{
    // Relies on the picker functions clearing giDlvSeltDone before they open a window; otherwise a
    // slip made earlier would be printed again.
    if (giDlvSeltDone != 1)
        return;
    callHook(gSeekPanelActions.printDlvSlip, BdlChitCsBuf.GsBctDate, BdlChitCsBuf.GoBctChtNo, 0);
    FocusSaleGrid();
}

bool pickerF1(int mode)
{
    const SeekPanelActions& a = gSeekPanelActions;
    switch (mode) {
    case 1:
        // The grid is not focused here, for the same reason as in filterMode: the goods look-up
        // settles the focus itself.
        callHook(a.showGdsHelpAll);
        return true;
    case 2:
    case 3:
        // As every launcher ends, and as the look-ups of a typed entry end: on the grid, which
        // closes the panel, so that the next scan is a code again, not a search.
        callHook(mode == 2 ? a.showCstHelpAll : a.showTrsHelpAll);
        FocusSaleGrid();
        return true;
    default:
        break;
    }
    bool print = false;
    if (mode == 9)
        giDlvSeltDone = 0;
    const int selt = mode == 4 || mode == 9 ? 0 : seltOf(mode);
    // Even when no sale was chosen, mode 9 may have a delivery slip to print that was made inside
    // the picker.
    if (!pickSale(selt, print)) {
        if (mode == 9)
            printMadeDelivery();
        return true;
    }
    if (print || mode == 9)
        return true;
    if (mode == 4) {
        FocusSaleGrid();
        callHook(a.loadPanSlip, gsPanHelpChit, giPanHelpChtNo, PanSlipJournal, -1);
        writeLog(110, QStringLiteral("판매복원"), PanGodsLogText(), gsPanHelpChit, giPanHelpChtNo);
        return true;
    }
    // The picker hands back only date and number, so the slip is read from the journal to fill the
    // buffer that slipRefusal and slipAction use.
    if (!a.readPanSlip || a.readPanSlip(gsPanHelpChit, giPanHelpChtNo, PanSlipJournal) != 1)
        return true;
    if (const QString refusal = slipRefusal(mode); !refusal.isEmpty()) {
        // A picker returns only whether the key was handled, so the refusal is shown here; for a
        // typed entry it travels back in the SeekOutcome.
        callHook(gSaleHooks.showError, refusal);
        FocusSaleGrid();
        return true;
    }
    slipAction(mode);
    return true;
}

bool pickerF2(int mode)
{
    const SeekPanelActions& a = gSeekPanelActions;
    // Under this key mode 6 lists cash receipts, whereas modes 4 and 9 list delivery slips; the
    // other modes leave the key unhandled.
    if (mode == 6) {
        gsMnyHelpChit = gsWorkDate;
        giMnyHelpChtNo = 0;
        callHook(a.showMnyHelp);
        if (giMnyHelpChtNo != 0) {
            callHook(a.printCashReceipt, gsMnyHelpChit, giMnyHelpChtNo, 1);
            printed(QStringLiteral("현금출력"), gsMnyHelpChit, giMnyHelpChtNo);
        }
        return true;
    }
    if (mode != 4 && mode != 9)
        return false;
    gsBdlHelpChit = gsWorkDate;
    giBdlHelpChtNo = 0;
    giBdlHelpPrint = 0;
    giDlvSeltDone = 0;
    callHook(a.showBdlHelp);
    if (giBdlHelpChtNo == 0) {
        if (mode == 9)
            printMadeDelivery();
        return true;
    }
    if (giBdlHelpPrint == 1) {
        callHook(a.printDlvSlip, gsBdlHelpChit, giBdlHelpChtNo, 1);
        printed(QStringLiteral("배달출력"), gsBdlHelpChit, giBdlHelpChtNo);
        return true;
    }
    // Modes 4 and 9 both put the chosen delivery slip back on the screen, just as mode 9 does with
    // a scanned delivery number.
    FocusSaleGrid();
    callHook(a.loadBdlSlip, gsBdlHelpChit, giBdlHelpChtNo);
    writeLog(302, QStringLiteral("배달복원"), BdlGodsLogText(), gsBdlHelpChit, giBdlHelpChtNo);
    return true;
}

bool pickerF6(int mode)
{
    const SeekPanelActions& a = gSeekPanelActions;
    if (mode != 4 && mode != 9)
        return false;
    gsPrtHelpChit = gsWorkDate;
    giPrtHelpChtNo = 0;
    giPrtHelpPrint = 0;
    giDlvSeltDone = 0;
    callHook(a.showPrtHelp);
    if (giPrtHelpChtNo == 0) {
        if (mode == 9)
            printMadeDelivery();
        return true;
    }
    if (giPrtHelpPrint == 1) {
        // One call for each copy, but a single journal row for the whole run.
        for (int i = 0; i < giPrtPrintSu; ++i)
            callHook(a.printPrtSlip, gsPrtHelpChit, giPrtHelpChtNo, 1);
        printed(QStringLiteral("화면출력"), gsPrtHelpChit, giPrtHelpChtNo);
        return true;
    }
    if (mode == 4) {
        FocusSaleGrid();
        callHook(a.loadPrtSlip, gsPrtHelpChit, giPrtHelpChtNo);
        writeLog(202, QStringLiteral("화면복원"), PrtGodsLogText(), gsPrtHelpChit, giPrtHelpChtNo);
    }
    return true;
}

bool pickerF7(int mode)
{
    const SeekPanelActions& a = gSeekPanelActions;
    // Held slips are listed under this key for deliveries alone.
    if (mode != 9)
        return false;
    gsWatHelpChit = gsWorkDate;
    giWatHelpChtNo = 0;
    giWatHelpPrint = 0;
    giDlvSeltDone = 0;
    callHook(a.showWatHelp);
    if (giWatHelpChtNo == 0) {
        printMadeDelivery();
        return true;
    }
    if (giWatHelpPrint == 1) {
        for (int i = 0; i < giWatPrintSu; ++i)
            callHook(a.printWatSlip, gsWatHelpChit, giWatHelpChtNo, 1);
        printed(QStringLiteral("대기출력"), gsWatHelpChit, giWatHelpChtNo);
    }
    return true;
}

bool pickerF8(int mode)
{
    if (mode != 6)
        return false;
    bool print = false;
    // Filter 5 is used here in place of mode 6's own 4. A chosen print has already been served by
    // pickSale, so it ends here without issuing a cash receipt.
    if (!pickSale(5, print) || print)
        return true;
    const SeekPanelActions& a = gSeekPanelActions;
    if (a.readPanSlip && a.readPanSlip(gsPanHelpChit, giPanHelpChtNo, PanSlipJournal) == 1)
        slipAction(6);
    return true;
}

// Joins without a trailing line break; an empty string in the list becomes a blank line in the
// panel.
QString joinLines(std::initializer_list<QString> lines) { return QStringList(lines).join(u'\n'); }

}  // namespace

// ---------------------------------------------------------------- the seam's defaults

SeekPanelActions::SeekPanelActions()
    : loadPanSlip(LoadPanSlip)
    , loadWatSlip(LoadWatSlip)
    , loadBdlSlip(LoadBdlSlip)
    , loadPrtSlip(LoadPrtSlip)
    , payReturnSlip(PayReturnSlip)
    , cashReceiptForSlip(CashReceiptForSlip)
    , payCreditDeposit(PayCreditDeposit)
    , readPanSlip([](const QString& date, int no, int src) { return ReadPanSlip(date, no, src, PanChitFilter()); })
    , readWatSlip(ReadWatSlip)
    , readBdlSlip(ReadBdlSlip)
    , readPrtSlip(ReadPrtSlip)
    , slipsPrintedAs([](SeekSlipKind kind, const QString& date, int printed) {
        switch (kind) {
        case SeekSlipKind::Held:
            // Each kind has its own table, and the prefix must be the one that table's columns
            // carry, since the year, month, day and number columns are all named from it.
            return dayNumbersPrintedAs(QStringLiteral("WatChitCs"), QStringLiteral("Wct"), date, printed);
        case SeekSlipKind::Delivery:
            return dayNumbersPrintedAs(QStringLiteral("BdlChitCs"), QStringLiteral("Bct"), date, printed);
        case SeekSlipKind::Screen:
            return dayNumbersPrintedAs(QStringLiteral("PrtChitCs"), QStringLiteral("Prt"), date, printed);
        case SeekSlipKind::Sale:
        case SeekSlipKind::None:
            break;
        }
        return std::vector<int>{};
    })
    , readPanSlipChecked([](const QString& date, int no, int check, bool journal, bool snapshot) {
        // The filter is built at each call, not once when the hooks are set up, so that it can
        // follow the mode setPanHelp has just stored.
        return ReadPanSlipChecked(date, no, check, journal, snapshot, PanChitFilter());
    })
    , printReceipt(PrintReceipt)
    , printDlvSlip(PrintDlvSlip)
    , printCashReceipt(PrintCashReceipt)
    , printPrtSlip(PrintPrtSlip)
    , printWatSlip(PrintWatSlip)
    , printCstDlvSlip(PrintCstDlvSlip)
    , returnRefusal([] { return ReturnRefusal(PanChitCsBuf); })
    , pointsRefusal([] { return ReturnedSaleRefusal(PanChitCsBuf); })
    , returnNotFound(ReturnNotFoundText)
    , writeLog([](int code, const QString& title, const QString& detail, const QString& date, int no) {
        WritePosLog(code, title, detail, date, no);
    })
{}

// ---------------------------------------------------------------- reading the entry

QString SeekEntry::slipDate8() const { return dateOf(date6); }

// Accepts three forms: date-number ("240315-12"), a 13- or 14-character printed number, or a bare
// number that belongs to the work day. The text is kept as well, because the goods, customer and
// partner filters search by it.
SeekEntry ParseSeekEntry(const QString& entry)
{
    SeekEntry e;
    e.text = StrSqlSafeTrim(entry, 0);
    // A copy, so that text keeps the sign as typed: phoneFilter tells its searches apart by a
    // leading "/", "-" or "+". In the value all three count as a minus.
    QString signs = e.text;
    signs.replace(u'/', u'-').replace(u'+', u'-');
    e.value = MoneyStrToCur(signs);
    // Tested before the length, because "240315-123456" is 13 characters long and would otherwise
    // pass for a printed number.
    const qsizetype p = e.text.indexOf(u'-');
    if (p >= 0) {
        const QString d = StrTrim(e.text.left(p));
        // Only the length is checked here. A date part of any other length, as in "-12", leaves
        // the date empty, and the slip modes then refuse the entry.
        e.date6 = d.size() == 6 ? d : QString();
        e.chtNo = chtNoInRange(e.text.mid(p + 1));
        return e;
    }
    e.date6 = StrRight(gsWorkDate, 6);
    if (e.text.size() == 13 || e.text.size() == 14) {
        e.id = e.text;
        // A sale's 14-digit number: date, number and the check number of the sale's total.
        if (e.text.size() == 14) {
            // For example 24031500012345 splits into date 240315, number 000123 (123) and check
            // number 45.
            e.date6 = e.text.left(6);
            e.chtNo = chtNoInRange(e.text.mid(6, 6));
            bool digits = false;
            e.check = e.text.mid(12, 2).toInt(&digits);
            // Two characters that are not a number become -1, the same value restoreSale takes as
            // "no check number".
            if (!digits)
                e.check = -1;
            return e;
        }
    }
    e.chtNo = chtNoInRange(e.text);
    return e;
}

LookupFilter SeekGoodsFilter(const SeekEntry& e)
{
    LookupFilter f;
    // A short number such as 1500 is searched as a number only. From five characters on, as with
    // 88012, the text is searched too, so one entry can match a barcode as well as a number or
    // price.
    if (e.value > Currency(0))
        f.number = e.value;
    if (e.text.size() > 4)
        f.text = e.text;
    if (!f.number.isZero() || !f.text.isEmpty())
        f.kind = LookupFilter::Kind::GoodsSearch;
    return f;
}

namespace {

// The customer and partner filters share their reading: a number, or a telephone number by
// the prefix "/", "-" or "+".
LookupFilter phoneFilter(LookupFilter::Kind kind, const SeekEntry& e)
{
    LookupFilter f;
    f.kind = kind;
    const QString& t = e.text;
    const QChar first = t.isEmpty() ? QChar() : t.front();
    // Without a prefix one entry can serve both searches: "1234" looks for number 1234 and for
    // telephone numbers ending in 1234, while "123" is too short for the telephone search.
    if (first != u'/' && first != u'-' && first != u'+') {
        if (e.value > Currency(0)) {
            f.number = e.value;
            // Partners can also be found by business number, which is compared as typed text and
            // not as a value.
            if (kind == LookupFilter::Kind::PartnerSearch)
                f.businessNo = t;
        }
        if (t.size() > 3) {
            f.text = t;
            f.phoneMatch = LookupFilter::PhoneMatch::EndsWithNormalOnly;
        }
    } else {
        // With a prefix only the telephone number is searched, at any length: "/56" finds numbers
        // containing 56. A prefix with nothing after it sets no search.
        const QString r = StrTrim(t.mid(1));
        if (!r.isEmpty()) {
            f.text = r;
            f.phoneMatch = first == u'/'   ? LookupFilter::PhoneMatch::Contains
                           : first == u'-' ? LookupFilter::PhoneMatch::EndsWithNormalOnly
                                           : LookupFilter::PhoneMatch::EndsWith;
        }
    }
    // The kind was set at the start, so an entry that gave neither number nor telephone search
    // must return a fresh filter; filterMode recognises it by the kind None.
    if (f.number.isZero() && f.phoneMatch == LookupFilter::PhoneMatch::None)
        return {};
    return f;
}

}  // namespace

LookupFilter SeekCustomerFilter(const SeekEntry& e)
{
    // Handled apart because phoneFilter would find nothing in "0": its value is not above zero and
    // it is too short for a telephone search. The fixed walk-in number is matched exactly.
    if (e.text == u"0") {
        LookupFilter f;
        f.kind = LookupFilter::Kind::CustomerSearch;
        f.text = SeekWalkInMobileNo;
        f.phoneMatch = LookupFilter::PhoneMatch::Equals;
        return f;
    }
    return phoneFilter(LookupFilter::Kind::CustomerSearch, e);
}

LookupFilter SeekPartnerFilter(const SeekEntry& e) { return phoneFilter(LookupFilter::Kind::PartnerSearch, e); }

// ---------------------------------------------------------------- texts

QString SeekPanelTitle(int mode)
{
    // Indexed by mode - 1, so the order must follow the mode numbers, and the range test below
    // keeps the index inside the table as long as it has one title per mode.
    static const char16_t* const titles[] = {
        u"상품 검색 작업",   u"고객 검색 작업", u"거래처 검색 작업",          u"전표 불러 오기", u"전표 반품 작업",
        u"현금 영수증 발행", u"외상 전표 입금", u"고객 점수 추가 (온라인용)", u"배달 전표 출력"};
    return mode >= SeekModeFirst && mode <= SeekModeLast ? QString::fromUtf16(titles[mode - 1]) : QString();
}

QString SeekPanelCaption(int mode)
{
    switch (mode) {
    case 1:
        return QStringLiteral("상품번호");
    case 2:
        return QStringLiteral("고객번호");
    case 3:
        return QStringLiteral("거래번호");
    default:
        return mode >= 4 && mode <= SeekModeLast ? QStringLiteral("전표번호") : QString();
    }
}

QString SeekPanelHelp(int mode)
{
    switch (mode) {
    case 1:
        return joinLines({QStringLiteral("상품번호(8~10), 바코드(5자리이상), 판매가격,"),
                          QStringLiteral(" 행사가격, 세일가격 을 입력하세요 !"), QString(),
                          QStringLiteral("F1:상품조회")});
    case 2:
        return joinLines({QStringLiteral("고객번호, [/][-][+]전화번호 를 입력하세요 !"), QString(),
                          QStringLiteral("F1:고객조회"), QString(), QStringLiteral("[/]전화번호 부분일치"),
                          QStringLiteral("[-]전화번호 끝자리일치 (정상고객) - Default"),
                          QStringLiteral("[+]전화번호 끝자리일치")});
    case 3:
        return joinLines({QStringLiteral("거래처번호, [/][-][+]전화번호 를 입력하세요 !"), QString(),
                          QStringLiteral("F1:거래처조회"), QString(), QStringLiteral("[/]전화번호 부분일치"),
                          QStringLiteral("[-]전화번호 끝자리일치 (정상거래처) - Default"),
                          QStringLiteral("[+]전화번호 끝자리일치"), QStringLiteral("사업자번호[10] 검색가능")});
    default:
        break;
    }
    if (mode < 4 || mode > SeekModeLast)
        return {};
    // Built anew at each call, because the lines added below show the last slip and the current
    // numbers of copies.
    const QString head = joinLines({QStringLiteral("전표번호 를 입력하세요 !"), QString(),
                                    QStringLiteral("전표번호(1~6), 일자(6)-전표번호"),
                                    QStringLiteral("전표식별번호14자리 (영수증) - 스캔가능")}) +
                         u'\n';
    const QString last = QStringLiteral("F5:마지막전표(") + LastSlipText() + u')';
    const QString notB13 = QStringLiteral("배달/화면/대기출력전표13자리는 불가");
    const QString b13 = QStringLiteral("배달/화면/대기출력전표13자리 - 스캔가능");
    switch (mode) {
    case 4:
        return head + joinLines({b13, QStringLiteral("F1(판매)/F2(배달)/F6(화면):전표조회"), last,
                                 QStringLiteral("[+]버튼으로 전체상품 +수량,금액으로 변경가능"),
                                 QStringLiteral("[-]버튼으로 전체상품 -수량,금액으로 변경가능")});
    case 9:
        return head + joinLines({b13, QStringLiteral("F1(판매)/F2(배달)/F6(화면)/F7(대기):전표조회"), last,
                                 QStringLiteral("F3:인쇄매수 변경 (") + QString::number(giBadalPrintSu) +
                                     QStringLiteral("장)"),
                                 QStringLiteral("F4:배달전표 출력 (상품없음)")});
    case 7:
        return head + joinLines({notB13, QStringLiteral("F1(판매):전표조회"), last,
                                 QStringLiteral("F3:인쇄매수 변경 (") + QString::number(giSetOiPrnSu) +
                                     QStringLiteral("장)")});
    case 6:
        return head + joinLines({notB13, QStringLiteral("F1(판매)/F2(현금)/F8(판현):전표조회"), last});
    // Modes 5 and 8, which have neither another list nor a number of copies to change.
    default:
        return head + joinLines({notB13, QStringLiteral("F1(판매):전표조회"), last});
    }
}

QString LastSlipText()
{
    // Number 0 means that no last slip is known.
    if (giLastChtNo == 0)
        return QStringLiteral("?");
    if (gsLastChitDate == gsWorkDate)
        return QString::number(giLastChtNo);
    // A slip of another day carries its date in front, in the date-number form that the panel
    // accepts as an entry.
    return StrMid(gsLastChitDate, 3, 0) + u'-' + QString::number(giLastChtNo);
}

// ---------------------------------------------------------------- running the entry

SeekOutcome RunSeekPanel(int mode, const QString& entry, SeekSlipKind kind)
{
    SeekOutcome out;
    const SeekEntry e = ParseSeekEntry(entry);
    // Nothing entered: no message, no clearing, and no global or hook is touched.
    if (e.text.isEmpty())
        return out;
    if (mode >= 1 && mode <= 3) {
        // Cleared before the goods window opens, so that goods chosen in an earlier search are not
        // taken for this one's choice.
        if (mode == 1)
            gcGdsHelpKey = Currency();
        filterMode(mode, e, out);
        return out;
    }
    if (mode == 4)
        return loadMode(e, kind);
    if (mode >= 5 && mode <= 8)
        return slipMode(mode, e);
    if (mode == 9)
        return deliveryMode(e);
    return out;
}

// The result says whether the mode answers to the key, not whether something was chosen: closing a
// list without a choice still gives true.
bool RunSeekPanelPicker(int mode, int fkey)
{
    switch (fkey) {
    case 1:
        return pickerF1(mode);
    case 2:
        return pickerF2(mode);
    case 6:
        return pickerF6(mode);
    case 7:
        return pickerF7(mode);
    case 8:
        return pickerF8(mode);
    default:
        return false;
    }
}

// Tells which number of copies F3 changes: 1 for the delivery slips of mode 9, 2 for the credit
// deposits of mode 7, and 0 for modes that offer no such change. It has to agree with the F3 lines
// in SeekPanelHelp.
int SeekPrintSuKind(int mode) { return mode == 9 ? 1 : mode == 7 ? 2 : 0; }
