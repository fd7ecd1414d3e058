#pragma once
// The sales screen's search panel: one entry through which the cashier finds goods, customers
// and trade partners, and finds a stored slip to hand to an action (restore it to the screen,
// return it, issue a cash receipt for it, take a credit deposit on it, add its points, print a
// delivery slip for it). This unit reads the entry and decides; the window (frmSeekPanel)
// shows the panel and feeds it the keys. The routines of the other parts of the counter are
// reached through gSeekPanelActions.

#include "platform/Currency.h"
#include "sale/untLookupFilter.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanme.h"

#include <QString>

#include <functional>
#include <vector>

// The mobile number the customer entry "0" stands for: the shop's own walk-in customer.
inline const QString SeekWalkInMobileNo = QStringLiteral("01000000000");

// The panel's mode (giSeekMode, sale/untPanme.h): 1 goods, 2 customers, 3 trade partners,
// 4 slip load, 5 return, 6 cash receipt, 7 credit deposit, 8 customer points, 9 delivery slip.
inline constexpr int SeekModeFirst = 1;
inline constexpr int SeekModeLast = 9;

// The slip kind of a plain number in the load mode (the radios ChtSelt1Opt .. ChtSelt4Opt).
enum class SeekSlipKind { None = 0, Sale = 1, Held = 2, Delivery = 3, Screen = 4 };

// ---------------------------------------------------------------- reading the entry

struct SeekEntry {
    QString text;    // the entry, trimmed, ' and " turned into `
    Currency value;  // its money value once "/" and "+" are read as "-"
    QString date6;   // YYMMDD of the slip ("" when the entry names none)
    int chtNo = 0;   // slip number, 1..999,999 (0: none)
    QString id;      // a printed identification number of 13 or 14 characters, else ""
    int check = -1;  // a sale's 14-digit number: its last two digits, the check number of its total
    // The 8-digit slip date (the century from CenturyOfYy); "" without date6.
    QString slipDate8() const;
};
SeekEntry ParseSeekEntry(const QString& entry);

// The look-up filters of modes 1 to 3; Kind::None when the entry gives no condition.
LookupFilter SeekGoodsFilter(const SeekEntry& e);
LookupFilter SeekCustomerFilter(const SeekEntry& e);
LookupFilter SeekPartnerFilter(const SeekEntry& e);

// ---------------------------------------------------------------- texts

// Title, entry caption and help text of a mode ("" outside 1..9); lines separated by "\n".
QString SeekPanelTitle(int mode);
QString SeekPanelCaption(int mode);
QString SeekPanelHelp(int mode);
// The last finished sale as the cashier types it: "?" none, the number alone when it is of the
// work date, else YYMMDD-number.
QString LastSlipText();

namespace seekmsg {
inline const QString BadNumber = QStringLiteral("? 전표번호 오류");
inline const QString SaleNotFound = QStringLiteral("? 판매전표 검색오류");
inline const QString SaleSeveral = QStringLiteral("? 판매전표 검색오류 - 같은 번호의 전표가 여러 장입니다");
inline const QString HeldNotFound = QStringLiteral("? 대기전표 검색오류");
inline const QString DeliveryNotFound = QStringLiteral("? 배달전표 검색오류");
inline const QString ScreenNotFound = QStringLiteral("? 화면전표 검색오류");
inline const QString OtherCounter = QStringLiteral("? 전표[B13] 검색오류 - 다른계산대출력용지");
}  // namespace seekmsg

// ---------------------------------------------------------------- the seam

// The routines the panel hands its findings to. The actions of other parts of the counter and
// the windows start empty (an empty one does nothing; an empty picker chooses nothing); the
// readers, prints and the journal start as the system's own routines, and tests replace them.
struct SeekPanelActions {
    // Restoring a slip to the sales screen (date YYYYMMDD, number; for sale slips the source and
    // the check number it was chosen by, -1 none: LoadPanSlip). The restores and the three slip
    // actions call the sales screen's own routines unless replaced.
    std::function<void(const QString& date, int no, int src, int check)> loadPanSlip;
    std::function<void(const QString& date, int no)> loadWatSlip;
    std::function<void(const QString& date, int no)> loadBdlSlip;
    std::function<void(const QString& date, int no)> loadPrtSlip;
    // The actions on the sale slip in PanChitCsBuf.
    std::function<void()> payReturnSlip;
    std::function<void()> cashReceiptForSlip;
    std::function<void()> payCreditDeposit;
    std::function<void()> showCstPaddFrm;  // adds the slip's points to the current customer
    // The look-ups: with the panel's filter, or without a condition (the F1 key).
    std::function<void(const LookupFilter&)> showGdsHelp;
    std::function<void(const LookupFilter&)> showCstHelp;
    std::function<void(const LookupFilter&)> showTrsHelp;
    std::function<void()> showGdsHelpAll;
    std::function<void()> showCstHelpAll;
    std::function<void()> showTrsHelpAll;
    // The pickers (their inputs and results are their units' globals) and the delivery maker.
    std::function<void()> showPanHelp;
    std::function<void()> showWatHelp;
    std::function<void()> showBdlHelp;
    std::function<void()> showPrtHelp;
    std::function<void()> showMnyHelp;
    std::function<void()> showDlvSeltFrm;
    // The copies window for giPrintSuSel; the signature pad's number ("" none).
    std::function<void()> showPrintSu;
    std::function<QString()> readPadNumber;

    // The readers (1 found): the sale slip into PanChitCsBuf by source, the others into their
    // buffers; the numbers of the day's slips of a kind that print as the four digits given.
    std::function<int(const QString& date, int no, int src)> readPanSlip;
    std::function<int(const QString& date, int no)> readWatSlip;
    std::function<int(const QString& date, int no)> readBdlSlip;
    std::function<int(const QString& date, int no)> readPrtSlip;
    std::function<std::vector<int>(SeekSlipKind kind, const QString& date, int printedNo)> slipsPrintedAs;
    // A sale slip by its 14-digit number (ReadPanSlipChecked with the panel's filter): from the
    // journal, the main database's snapshots, or both.
    std::function<CheckedPanSlip(const QString& date, int no, int check, bool journal, bool snapshot)>
        readPanSlipChecked;
    // The prints (date, number, mode) and the blank delivery form of the current customer.
    std::function<void(const QString&, int, int)> printReceipt;
    std::function<void(const QString&, int, int)> printDlvSlip;
    std::function<void(const QString&, int, int)> printCashReceipt;
    std::function<void(const QString&, int, int)> printPrtSlip;
    std::function<void(const QString&, int, int)> printWatSlip;
    std::function<void()> printCstDlvSlip;
    // Whether the sale slip in PanChitCsBuf may be returned: "" when it may, else the message.
    std::function<QString()> returnRefusal;
    // Why points may not be added to the sale slip just read (mode 8): returned at any counter, or
    // its return under way; "" when they may.
    std::function<QString()> pointsRefusal;
    // Why a sale slip typed by its number was not found for a return (ReturnNotFoundText): "" when
    // there is nothing more to say than that.
    std::function<QString(const QString& date, int no)> returnNotFound;
    // The event log (code, title, detail, slip date, number).
    std::function<void(int, const QString&, const QString&, const QString&, int)> writeLog;

    SeekPanelActions();
};

inline SeekPanelActions gSeekPanelActions;

// ---------------------------------------------------------------- running the entry

struct SeekOutcome {
    QString message;          // for CdeMsg2Lbl ("" none)
    bool clearEntry = false;  // the entry produced nothing: empty it
    bool grid = false;        // an action ran and the focus went to the grid (the panel closed)
};

// Runs the entry of the mode (Enter, F5, a scanned number); kind is the checked radio of mode 4.
SeekOutcome RunSeekPanel(int mode, const QString& entry, SeekSlipKind kind);

// The pickers of the panel's function keys (1, 2, 6, 7, 8); true when the key opened one.
bool RunSeekPanelPicker(int mode, int fkey);

// The copies kind of F3 (giPrintSuSel): 1 in mode 9, 2 in mode 7, else 0.
int SeekPrintSuKind(int mode);
