// One day of the counter played and checked (SaleScenario.h): the program's wiring, its start and
// its death, the cashier's acts on the sales screen and in the payment dialog, and the checks.

#include "counter/SaleScenario.h"

#include "backoffice/untCstPadd.h"
#include "backoffice/untDeposit.h"
#include "backoffice/untLookupList.h"
#include "backoffice/untPanHelp.h"
#include "backoffice/untTerminate.h"
#include "backoffice/untWatHelp.h"
#include "counter/CounterSwitch.h"
#include "counter/SaleScenarioWorld.h"
#include "counter/SaleTestState.h"
#include "counter/untCodeEntry.h"
#include "counter/untEntryFKeys.h"
#include "counter/untEntryKeys.h"
#include "counter/untPayRun.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "counter/untSeekPanel.h"
#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untLogOn.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDataRecSend.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "payment/untCardTender.h"
#include "payment/untCash.h"
#include "payment/untCoinOut.h"
#include "payment/untMoneyTender.h"
#include "payment/untVanAdapter.h"
#include "payment/untVanCommons.h"
#include "payment/untVanDispatch.h"
#include "platform/Clock.h"
#include "platform/db/Record.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Keys.h"
#include "records/untCdeType_Customer.h"
#include "records/untCdeType_Partner.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"
#include "sale/untReturnLink.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"
#include "sale/untSaleTotals.h"
#include "support/ColumnOracle.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace scenario {

namespace {

constexpr int kPosNo = 3;
constexpr int kNeighbourPosNo = 4;   // another counter of the shop, on the same main database
constexpr int kOtherPosNo = 5;       // the counter that returns this counter's sales (its own POS database)
constexpr int kCashierKey = 7;       // the cashier who logs on first
constexpr int kOtherCashierKey = 8;  // the one who takes over
constexpr int kCustomerKey = 31;     // a member customer with points
constexpr int kCustomerPoints = 50000;
constexpr int kVan = 1;  // the network whose agent the scenario plays
const QDateTime kFirstMorning(QDate(2026, 12, 11), QTime(17, 0, 0));
// Goods keys of a sale: its base (a multiple of kBaseStep) plus the line number.
constexpr qint64 kBaseStep = 1000;

// ---------------------------------------------------------------- the invariants

using namespace invariant;
const QString kHarness = QStringLiteral("harness");

QString won(Currency v) { return CurToMoneyStr(0, v); }

// ---------------------------------------------------------------- what the cashier was told

// A sale (sign 1) or the return of one (sign -1), known by its goods keys.
struct SaleRec {
    qint64 base = 0;
    int sign = 1;
    Currency total;
    int lines = 0;
    int toldPaid = 0;
    QString chitDate;  // the receipt's date and number, as told
    int chitNo = 0;
    Currency cash;  // its cash part
    bool card = false;
    QString receipt;                         // approval number of its cash receipt
    Currency attempted;                      // its total at the last payment attempt from the screen
    bool mayHaveLanded = false;              // a fault hit a write of it after the main commit
    int cashier = 0;                         // who took its payment (the last payment opened afresh)
    bool credit = false;                     // booked on credit (Ins): a credit slip
    bool insPressed = false;                 // Ins pressed on it (a credit sale's payment key)
    bool customer = false;                   // rung up for the member customer
    bool credited = false;                   // credited to the member customer later, told so
    bool pointsTried = false;                // a points write on it began (it may have landed untold)
    bool returnedElsewhere = false;          // returned at the other counter (told so there)
    QString otherDate;                       // that return's slip at the other counter
    int otherChtNo = 0;
    std::vector<std::pair<int, int>> goods;  // quantity and price of each line
};
using SaleKey = std::pair<qint64, int>;

// A closing told stored: when, from which shift start, and its slips.
struct ClosingRec {
    QString wrtTime, stDate, stTime;
    int cnt = 0;
    Currency hab;
    int cashier = 0;
};

// A mid-day deposit, known by its amount (each deposit act types one of its own).
struct DepositRec {
    int cashier = 0;
    bool told = false;           // told booked
    bool toldOnce = false;       // told it will be booked once the main database answers
    bool toldFailed = false;     // told it failed (an error other than that)
    bool mayHaveLanded = false;  // a fault hit a write of it after the main commit
};

// How the cashier pays in the dialog: the cards, then the tenders that are not cash (each typed
// into its field when the window lets it), then the cash received and the coin toggle.
struct Tender {
    enum Kind { Cash, Card, TwoCards, CardAndCash } kind = Cash;
    bool receipt = false;  // F11: the cash-receipt box ticked (for the cash part)
    int cardPart = 0;      // won of the first card when the payment is split
    int extra = 0;         // cash received beyond the total (change)
    int cSobi = 0;         // internal use
    int ownVoucher = 0;    // the shop's own goods voucher
    int otherVoucher = 0;  // another shop's voucher
    int points = 0;        // the customer's points (when the customer has usable ones)
    bool coin = false;     // the coin toggle: the change below 100 won kept as points
};

enum class DialogEnd { Paid, Closed };

// ---------------------------------------------------------------- one day

class Day;
Day* gLoggingDay = nullptr;  // the day whose trace takes Qt's messages (the counter's logged errors)

class Day {
public:
    Day(const QString& mainText, const QString& posText, const QString& otherText, bool verbose)
        : mainText_(mainText),
          posText_(posText),
          otherText_(otherText),
          verbose_(verbose),
          clock_(kFirstMorning),
          now_(kFirstMorning)
    {
        RegisterVanAdapter(kVan,
                           [this] { return std::unique_ptr<IVanAdapter>(std::make_unique<AgentAdapter>(*agentHere_)); });
        payment::makeCoinDispenser = [this] {
            return std::unique_ptr<payment::CoinDispenser>(std::make_unique<CoinDevice>(*this));
        };
        gLoggingDay = this;
        previousHandler_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
            if (gLoggingDay)
                gLoggingDay->note(QStringLiteral("log: ") + msg);
        });
    }
    ~Day()
    {
        qInstallMessageHandler(previousHandler_);
        gLoggingDay = nullptr;
        world_.passive = true;
        goMainConn.close();
        goPosConn.close();
        RegisterVanAdapter(kVan, {});
        payment::makeCoinDispenser = [] {
            return std::unique_ptr<payment::CoinDispenser>(std::make_unique<payment::AgentCoinDispenser>());
        };
        resetProgram();
        unwire();
        giDbOnLine = 0;
        giSdiStartStep = 0;
    }
    Day(const Day&) = delete;
    Day& operator=(const Day&) = delete;

    DayResult run(const std::vector<Step>& steps, const std::function<void()>& beforeChecks)
    {
        try {
            coinRng_.seed(steps.empty() ? 1U : steps.front().seed ^ 0xC01AU);
            addCustomer();
            startProgram();
            for (std::size_t i = 0; i < steps.size(); ++i)
                runStep(static_cast<int>(i) + 1, steps[i]);
            settle();
            if (beforeChecks) {
                world_.passive = true;
                beforeChecks();
                world_.passive = false;
            }
            check();
        } catch (const std::exception& e) {
            breaks(kHarness, QStringLiteral("the day could not be played: ") + QString::fromUtf8(e.what()));
        }
        return std::move(result_);
    }

private:
    // ------------------------------------------------------------ trace and findings

    void note(const QString& text)
    {
        const QString line = QStringLiteral("      ") + text;
        result_.trace << line;
        if (verbose_)
            std::printf("%s\n", line.toUtf8().constData());
    }
    void heading(const QString& text)
    {
        result_.trace << text;
        if (verbose_)
            std::printf("%s\n", text.toUtf8().constData());
    }
    void breaks(const QString& invariant, const QString& finding)
    {
        result_.broken[invariant] << finding;
        note(QStringLiteral("!! ") + invariant + QStringLiteral(": ") + finding);
    }

    // ------------------------------------------------------------ the program's wiring and memory

    void wire()
    {
        gSaleHooks = SaleHooks{};
        gSaleHooks.showError = [this](const QString& m) {
            note(QStringLiteral("told: ") + m);
            toldInStep_ = true;
            if (const std::optional<WrittenKind> kind = finishedKindOf(m))
                finishedByTheProgram(*kind);
        };
        gSaleHooks.saveWavSetting = [](const QString&, const QString&) {};  // the voice program's mailbox
        gfnShowMessage = [this](const QString& m) {
            note(QStringLiteral("told: ") + m);
            toldInStep_ = true;
        };
        gfnRequestQuit = [this] { note(QStringLiteral("the program asks to end")); };
        gSdiLaunchers = SdiLaunchers{};
        gSdiLaunchers.showCash = [this] { cashDialog(); };
        gSdiLaunchers.showWatHelp = [this] { heldPicker(); };
        gSdiLaunchers.askYesNo = [](const QString&) { return 1; };
        gSdiLaunchers.openSeekPanel = [this](int mode) { seekPanel(mode); };
        gSdiScreenHooks = SdiScreenHooks{};
        gSdiPrints = SdiPrintHooks{};
        gSdiPrints.cashReceipt = [this](const QString&, int, int) { ++receiptsPrinted_; };
        gSeekPanelActions = SeekPanelActions{};
        gSeekPanelActions.showCstPaddFrm = [this] { pointsWindow(); };
        gSeekPanelActions.showPanHelp = [this] { slipPicker(); };
        gSdiStartHooks = SdiStartHooks{};
        gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };
        gSdiStartHooks.purgeOldCsChits = [] { PurgeOldCsChits(); };  // as the program wires it
        gPaymentHooks = PaymentHooks{};
        gPaymentHooks.showCardFrm = [this] { cardWindow(); };
        gPaymentHooks.showMoneyFrm = [this] { moneyWindow(); };
        gSaleWriteHooks = SaleWriteHooks{};
        gSaleWriteHooks.beforeCommit = [this] {
            if (!world_.fired())
                commitReached_ = true;
            if (world_.switchArmed() && giDbOnLine == 1) {
                world_.fireSwitch();
                beginOutage();
                ProbeOnline();
            }
        };
    }

    static void unwire()
    {
        gSaleHooks = SaleHooks{};
        gfnShowMessage = nullptr;
        gfnRequestQuit = nullptr;
        gSdiLaunchers = SdiLaunchers{};
        gSdiScreenHooks = SdiScreenHooks{};
        gSdiPrints = SdiPrintHooks{};
        gSeekPanelActions = SeekPanelActions{};
        gSdiStartHooks = SdiStartHooks{};
        gPaymentHooks = PaymentHooks{};
        gSaleWriteHooks = SaleWriteHooks{};
    }

    // Everything the program keeps in memory, as a new process finds it.
    static void resetProgram()
    {
        ResetSaleState();
        ResetJournal();
        ForgetReturnedSales();
        ResetSettleTimer();
        gCash = CashContext{};
        giPayBusy = 0;
        gsPayWatDate.clear();
        giPayWatChtNo = 0;
        gsWdpDate.clear();
        giWdpChtNo = 0;
        giWdpPosNo = 0;
        giCashMode = 0;
        giCashCard1Done = 0;
        giCashCard2Done = 0;
        giCashWriteBegun = 0;
        giCashResume = 0;
        giCashPrintNot = 0;
        gsLastChitDate.clear();
        giLastChtNo = 0;
        giSeekMode = 0;
        gsPanHelpChit.clear();
        giPanHelpChtNo = 0;
        giPanHelpSelt = 0;
        gsWatHelpChit.clear();
        giWatHelpChtNo = 0;
        giWatHelpPosNo = 0;
        giWatHelpPrint = 0;
        giCardOk = 0;
        giMoneyOk = 0;
        ClearVanCardBlock();
        gsWorkDate10.clear();
        gsWorkTime8.clear();
    }

    // The machine settings and the logon of the cashier.
    void settings()
    {
        gsSetPosDB = posText_;
        gsSetMainDB = settingsMainText(!world_.outage);
        giSetPosNo = kPosNo;
        giSetVan = kVan;
        giTicStarted = 0;
        giSetPrint = 0;
        giSetDraw = 0;
        giSetCoin = 2;  // the coin part of cash change is paid by the dispenser
        giSetCoinPortNo = 1;
        SelectCoinOnOff = 0;
        giSetPanmeLimit = 1;
        giSetCcNot = 1;
        GiSelectPrintOnOff = 0;
        const bool first = cashier_ == kCashierKey;
        gsLogID = first ? QStringLiteral("kim") : QStringLiteral("lee");
        gcLogPsnKey = Currency(cashier_);
        giPcdNo = first ? 3 : 4;
        gsPcdName = first ? QStringLiteral("김계산") : QStringLiteral("이계산");
        // Points pay 1 won each; the coin toggle keeps the change below 100 won as points.
        PosBnsMnySel = 1;
        PosBnsJumsu = 1;
        PosBnsMoney = 1;
        PosBnsMoneyPoint = Currency(1);
        PosBnsMoneyPointSel = 0;
        PosBnsMoneyLow = Currency();
        giLogPosNo = kPosNo;
        giKibMultiTable = 0;
    }

    // The member customer, with points, on both databases (the counter's copy as the last
    // receive left it).
    void addCustomer()
    {
        for (const QString& text : {mainText_, posText_, otherText_}) {
            db::Connection c;
            c.open(text);
            testsupport::addRow(c, QStringLiteral("CstCode"),
                                {{QStringLiteral("CcdKey"), kCustomerKey},
                                 {QStringLiteral("CcdNo"), kCustomerKey},
                                 {QStringLiteral("CcdName"), QStringLiteral("김고객")},
                                 {QStringLiteral("CcdDegree"), 1},
                                 {QStringLiteral("CcdJumsu"), kCustomerPoints}});
        }
    }

    // ------------------------------------------------------------ the clock and the timer

    void setClock(const QDateTime& t)
    {
        now_ = t;
        platform::setFixedDateTime(t);
        GetToday();
        GetNowTime();
        UpdateWorkDate(giTodayYear, giTodayMon, giTodayDay);
        UpdateWorkTime(giNowHour, giNowMin, giNowSec);
    }

    // The sales screen's 1-second timer: the clock and the online probe.
    void tick()
    {
        if (world_.dead())
            throw ProcessKilled();
        setClock(now_.addSecs(1));
        if (ProbeOnline())
            note(QStringLiteral("the probe switched to offline"));
        SettleOnTimer();
    }

    void beginOutage()
    {
        world_.outage = true;
        everOutage_ = true;
        gsSetMainDB = settingsMainText(false);
    }
    // A main database that does not answer at the start: there is nothing to be opened.
    QString settingsMainText(bool answers) const
    {
        return answers ? mainText_
                       : QStringLiteral("server=;driver={SQLite};uid=;pwd=;database=") + testsupport::runDir() +
                             QStringLiteral("/no-such-main.db");
    }

    // ------------------------------------------------------------ start and end of the program

    // The logon and the sales screen's first activation: the connections (online when the main
    // database answers), the data exchange, the start log and the resumed sale.
    void startProgram()
    {
        for (int attempt = 1;; ++attempt) {
            try {
                startOnce();
                afterStart();
                return;
            } catch (const std::exception&) {
                if (!world_.dead())
                    throw;
                note(QStringLiteral("start: ") + world_.firedText());
                crash();
                if (attempt == 5)
                    throw std::runtime_error("the program died at every start");
            }
        }
    }

    void startOnce()
    {
        world_.revive();
        resetProgram();
        wire();
        settings();
        goMainConn.close();
        goPosConn.close();
        giDbOnLine = 1;
        if (DbConnect() != 0)
            throw std::runtime_error("the POS database did not open");
        setClock(now_);
        giSdiStartStep = 1;
        giCodeRecvOnly = 0;
        DataRecSendSteps steps = DefaultDataRecSendSteps();
        steps.receive = [] {};
        steps.hangulTables = [] {};
        const QString messages = RunDataRecSend(steps);
        if (world_.dead())
            throw ProcessKilled();
        note(QStringLiteral("started %1").arg(giDbOnLine == 1 ? QStringLiteral("online") : QStringLiteral("offline")) +
             (messages.isEmpty() ? QString() : QStringLiteral("; the data exchange told: ") + messages.simplified()));
        if (!messages.isEmpty() && !explained())
            breaks(kUnexplained, QStringLiteral("the start's data exchange: ") + messages.simplified());
        WriteStartLog();
        resumeAtStart_ = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{resumeAtStart_};
        // The sales screen's activation runs under the window's guard: an error of the resume is
        // shown and the program goes on.
        try {
            if (ResumeSaleAtStart())
                note(QStringLiteral("the unfinished sale was resumed"));
        } catch (const std::exception& e) {
            if (world_.dead())
                throw;
            errorShown(QStringLiteral("start: the resume"), e);
        }
        if (world_.dead())
            throw ProcessKilled();
        giSdiStartStep = 2;
    }

    // The process ends without a word: its memory goes, its connections close (the databases
    // roll back what they held).
    void crash()
    {
        world_.passive = true;
        goMainConn.close();
        goPosConn.close();
        world_.passive = false;
        resetProgram();
    }

    void restart()
    {
        crash();
        startProgram();
    }

    // The cashier ends the program (the screen empty, as the exit requires) and starts it again.
    void exitAndStart()
    {
        dropLines();
        note(QStringLiteral("the program is ended and started again"));
        giSdiStartStep = 2;
        ExitWorkDay();
        restart();
    }

    // ------------------------------------------------------------ the steps

    void runStep(int index, const Step& step)
    {
        Rng rng(step.seed);
        rng_ = &rng;
        leftRng_.seed(step.seed ^ 0x1EF7U);
        ringAgain_ = step.ringAgain;
        setClock(now_.addSecs(step.advance));
        if (step.act == Act::NewDay)
            setClock(QDateTime(now_.date().addDays(1), QTime(9, 0, 0)));
        heading(QStringLiteral("#%1 %2 %3")
                    .arg(index, 2)
                    .arg(now_.toString(QStringLiteral("MM-dd hh:mm:ss")), stepText(step)));
        world_.forget();  // a fault of an earlier step says nothing of this one
        if (step.fault)
            world_.arm(*step.fault);
        stepFault_ = step.fault;
        touched_.clear();
        touchedDeposits_.clear();
        commitReached_ = false;
        toldInStep_ = false;
        const std::size_t cardsBefore = agent_.cards.size();
        guarded(index, step.act, [&] {
            if (step.act != Act::NewDay && step.act != Act::Restart)
                tick();
            act(step.act);
        });
        const bool killed = world_.dead();
        if (world_.fired())
            everFault_ = true;  // an act's own fault too
        if (step.fault || world_.fired()) {
            note(world_.fired() ? QStringLiteral("fault: ") + world_.firedText()
                                : QStringLiteral("fault did not fire (%1)").arg(world_.runText()));
            if (world_.fired())
                everFault_ = true;
        }
        markLanded();
        // An approval the process died (or failed) to park before any write is known to the
        // terminal only: it is cancelled there.
        if (step.fault && world_.fired() && step.fault->phase == u"pending-save")
            for (std::size_t i = cardsBefore; i < agent_.cards.size(); ++i)
                unparked_.insert(agent_.cards[i]);
        world_.disarm();
        if (killed) {
            note(QStringLiteral("the process died; the cashier starts the program again"));
            // A payment the process died in is left: now and then its resume at the start fails at
            // its first step, and the screen waits for it.
            const bool failResume = ringAgain_ && step.fault && (step.fault->phase == u"sale-write" || step.fault->phase == u"pending-save") &&
                                    chance(leftRng_, 25);
            if (failResume) {
                world_.arm({QStringLiteral("left-resume"), FaultKind::Fail, 1});
                note(QStringLiteral("its resume fails at its first step"));
            }
            restart();
            if (failResume) {
                markLanded();
                world_.disarm();
            }
            if (step.act == Act::Closing && chance(rng, 60)) {
                note(QStringLiteral("the cashier opens the closing again"));
                guarded(index, step.act, [this] { closing(); });
                if (world_.dead())
                    restart();
            }
        }
        // After whatever was told, the cashier presses the payment key once more on what the
        // screen shows: goods the program left there after telling something are paid once, or
        // refused, never booked beside a sale told paid.
        if (!world_.dead() && toldInStep_ && CountSaleLines() > 0) {
            note(QStringLiteral("Space again, after what was told"));
            guarded(index, step.act, [this] { payScreen(); });
            if (world_.dead())
                restart();
        }
        if (!world_.dead())
            checkNoTransaction(QStringLiteral("#%1").arg(index));
        resumeTender_ = false;
        cardAndCash_ = false;
        replanAfterFailure_ = false;
        rng_ = nullptr;
        ringAgain_ = false;
    }

    // A fault after a write of the step reached the main commit: what it wrote may be there
    // (not when that commit was lost on its way to the server). Acts that arm faults of their own
    // call it before they arm the next.
    void markLanded()
    {
        if (world_.fired())
            everFault_ = true;
        if (world_.firedAfterMainCommit() || (world_.fired() && commitReached_ && !world_.firedLost()))
            for (const SaleKey& k : touched_)
                sales_[k].mayHaveLanded = true;
        if (world_.firedAfterMainCommit())
            for (const qint64 amount : touchedDeposits_)
                deposits_[amount].mayHaveLanded = true;
    }

    // An error that reaches a window's guard: shown to the cashier, then what is open is rolled
    // back. No transaction may be left open by then, and no error may come without a cause.
    void errorShown(const QString& where, const std::exception& e)
    {
        const QString what = QString::fromUtf8(e.what());
        note(where + QStringLiteral(": error shown: ") + what);
        if (!explained())
            breaks(kUnexplained, where + QStringLiteral(": ") + what);
        checkNoTransaction(where + QStringLiteral(", after the error"));
        DbRollbackAll();
    }

    // Runs what the cashier does as the sales screen's guard runs a handler: an error that
    // reaches it is shown, what is open is rolled back and the screen's lines are dropped.
    void guarded(int index, Act act, const std::function<void()>& work)
    {
        try {
            work();
        } catch (const std::exception& e) {
            if (world_.dead())
                return;
            errorShown(QStringLiteral("#%1 %2").arg(index).arg(actName(act)), e);
            try {
                dropLines();
            } catch (const ProcessKilled&) {
                // switched off: the step's end starts the program again
            }
        }
    }

    bool explained() const { return everFault_ || world_.fired() || everOutage_; }

    void checkNoTransaction(const QString& where)
    {
        const int main = goMainConn.transDepth();
        const int pos = goPosConn.transDepth();
        if (main != 0 || pos != 0)
            breaks(kOpenTransaction, QStringLiteral("%1: depth main %2, POS %3").arg(where).arg(main).arg(pos));
    }

    void act(Act a)
    {
        switch (a) {
        case Act::Sale:
            sale();
            return;
        case Act::Hold:
            hold();
            return;
        case Act::Recall:
            recall();
            return;
        case Act::ReturnToday:
            returnSale(true);
            return;
        case Act::ReturnEarlier:
            returnSale(false);
            return;
        case Act::SlipReceipt:
            slipReceipt();
            return;
        case Act::Outage:
            beginOutage();
            note(QStringLiteral("the main database stops answering"));
            tick();
            return;
        case Act::OutageEnds:
            world_.outage = false;
            gsSetMainDB = settingsMainText(true);
            note(QStringLiteral("the main database answers again"));
            return;
        case Act::Restart:
            if (chance(*rng_, 50))
                exitAndStart();
            else
                restart();
            return;
        case Act::NewDay:
            restart();
            return;
        case Act::Credit:
            creditSale();
            return;
        case Act::CopyRecall:
            copyRecall();
            return;
        case Act::Send:
            send();
            return;
        case Act::Closing:
            closing();
            return;
        case Act::Neighbour:
            neighbourMinute();
            return;
        case Act::Deposit:
            deposit();
            return;
        case Act::TenderChange:
            tenderChange();
            return;
        case Act::CashierChange:
            cashier_ = cashier_ == kCashierKey ? kOtherCashierKey : kCashierKey;
            note(QStringLiteral("cashier %1 takes over").arg(cashier_));
            if (chance(*rng_, 50))
                exitAndStart();
            else
                restart();
            return;
        case Act::LastSecond:
            lastSecond();
            return;
        case Act::SignFlip:
            signFlip();
            return;
        case Act::PointsCredit:
            pointsCredit();
            return;
        case Act::HeldOtherCounter:
            heldOtherCounter();
            return;
        case Act::ResumeTender:
            resumeTender();
            return;
        case Act::ResumeFails:
            resumeFails();
            return;
        case Act::CashDeposit:
            cashDeposit();
            return;
        case Act::SecondAction:
            secondAction();
            return;
        case Act::OtherReturn:
            otherReturn();
            return;
        }
    }

    // ------------------------------------------------------------ the screen

    // Goods of a new sale on the screen: 1 to 4 lines with keys of its own (the quantities and
    // prices of model's lines when given), for the member customer now and then.
    SaleRec& newSale(const SaleRec* model = nullptr)
    {
        Rng& r = *rng_;
        SaleRec s;
        s.base = ++lastBase_ * kBaseStep;
        s.lines = model ? model->lines : pick(r, 1, 4);
        // Goods the program put back on the screen are a sale of their own: the cashier deals with
        // them by keys first.
        dropLines();
        if (LeftPaymentWaits()) {
            // The screen waits for a payment whose resume failed: the first scan tries it again
            // (its window opens) and is not entered; what it put on the screen is dealt with first.
            note(QStringLiteral("a scan: the screen waits for the payment left unfinished"));
            SaleMayChange();
            if (world_.dead())
                throw ProcessKilled();
            dropLines();
            if (LeftPaymentWaits())
                breaks(kStuck, QStringLiteral("the payment left unfinished still waits after a scan tried it again"));
        }
        GdsLineClear(0);
        ClearCstCode();  // the next customer: no customer or partner of the last one
        ClearTrsCode();
        for (int n = 1; n <= s.lines; ++n) {
            const int price = model ? model->goods[n - 1].second : pick(r, 5, 2000) * 10;
            const int qty = model ? model->goods[n - 1].first : pick(r, 1, 3);
            SaleRecorder::putLine(n, s.base + n, QStringLiteral("880%1").arg(s.base + n, 10, 10, QChar(u'0')), qty,
                                  price);
            s.total += Currency(qty * price);
            s.goods.emplace_back(qty, price);
        }
        ShowAllSaleLines();
        ShowSaleTotals();
        giCurLine = s.lines + 1;
        if (model ? model->customer : chance(r, 25)) {
            setCustomer();
            s.customer = true;
        }
        const SaleKey key{s.base, 1};
        sales_[key] = s;
        note(QStringLiteral("goods %1: %2 lines, %3 won%4")
                 .arg(s.base)
                 .arg(s.lines)
                 .arg(won(s.total))
                 .arg(s.customer ? QStringLiteral(", member customer") : QString()));
        return sales_[key];
    }

    // The member customer chosen for the sale (as the customer search leaves it).
    static void setCustomer()
    {
        CstCodeBuf.GcCcdKey = Currency(kCustomerKey);
        CstCodeBuf.GcCcdNo = Currency(kCustomerKey);
        CstCodeBuf.GsCcdName = QStringLiteral("김고객");
    }

    // F9 on every line: the sale leaves the screen unpaid. When F9 keeps being refused the cashier
    // has no way left but to switch the counter off.
    void dropLines()
    {
        if (CountSaleLines() == 0)
            return;
        const int lines = CountSaleLines();
        // Refused: the sale may be on the main database as it was written. The cashier pays it as
        // it was (Space, then "기록" in the frozen window), and once more when that write failed:
        // a drawn fault strikes one write, so a sale refused after two is stuck.
        int payTries = 0;
        for (int tries = 0; CountSaleLines() > 0; ++tries) {
            if (tries > lines && payTries < 2) {
                ++payTries;
                tries = 0;
                note(QStringLiteral("Space: the sale as it was written"));
                try {
                    StartPayment();
                } catch (const std::exception& e) {
                    if (world_.dead())
                        throw;
                    errorShown(QStringLiteral("Space on goods %1").arg(baseOfScreen()), e);
                }
                if (world_.dead())
                    throw ProcessKilled();  // died in a write the key ran (a settle logs it)
                continue;
            }
            if (tries > lines) {
                breaks(kStuck,
                       QStringLiteral("goods %1 on the screen can be neither paid nor dropped").arg(baseOfScreen()));
                note(QStringLiteral("the cashier switches the counter off"));
                world_.killNow();
                throw ProcessKilled();
            }
            giCurLine = 1;
            PressEntryKey(platform::ui::vk::F1 + 8);  // F9
            if (world_.dead())
                throw ProcessKilled();  // died in the settle the key ran: nothing of it says so
        }
        note(QStringLiteral("the cashier drops the lines"));
    }

    // The base of the goods keys of the lines (0 when they name no sale of the day).
    static qint64 baseOfKey(Currency key) { return key.wholePart() / kBaseStep * kBaseStep; }
    static qint64 baseOfScreen()
    {
        for (int n = 1; n <= SaleLineMax; ++n)
            if (!gSaleLines[n].gcLineGdsKey.isZero())
                return baseOfKey(gSaleLines[n].gcLineGdsKey);
        return 0;
    }
    static qint64 baseOfSlip()
    {
        for (const TPanGodsCs& g : PanGodsCsBuf)
            if (!g.GcPcgGdsKey.isZero())
                return baseOfKey(g.GcPcgGdsKey);
        return 0;
    }

    Tender drawTender(const SaleRec& s)
    {
        Rng& r = *rng_;
        Tender t;
        t.kind = weighted<Tender::Kind>(
            r, {{Tender::Cash, 5}, {Tender::Card, 3}, {Tender::TwoCards, 1}, {Tender::CardAndCash, 1}});
        const int total = static_cast<int>(s.total.wholePart());
        if ((t.kind == Tender::TwoCards || t.kind == Tender::CardAndCash) && total < 200)
            t.kind = Tender::Card;
        t.cardPart = t.kind == Tender::TwoCards || t.kind == Tender::CardAndCash ? pick(r, 1, total / 10 - 1) * 10 : 0;
        t.receipt = t.kind != Tender::Card && t.kind != Tender::TwoCards && chance(r, 40);
        t.extra = chance(r, 50) ? pick(r, 0, 99) * 100 : 0;
        // Now and then part of the rest in other tenders, each at most a quarter of what the cards
        // leave (the cards and the cash keep something to take).
        const int left = total - t.cardPart - 10;
        const auto part = [&r, left](int percent) {
            return left >= 40 && chance(r, percent) ? pick(r, 1, left / 40) * 10 : 0;
        };
        t.cSobi = part(8);
        t.ownVoucher = part(10);
        t.otherVoucher = part(6);
        t.points = part(s.customer ? 50 : 0);
        t.coin = s.customer && chance(r, 30);
        return t;
    }

    QString tenderText(const Tender& t) const
    {
        QString text;
        switch (t.kind) {
        case Tender::Cash:
            text = QStringLiteral("cash");
            break;
        case Tender::Card:
            text = QStringLiteral("card");
            break;
        case Tender::TwoCards:
            text = QStringLiteral("two cards (%1 + rest)").arg(t.cardPart);
            break;
        case Tender::CardAndCash:
            text = QStringLiteral("card %1 + cash").arg(t.cardPart);
            break;
        }
        const auto add = [&text](int won, const char* what) {
            if (won != 0)
                text += QStringLiteral(", %1 %2").arg(QString::fromLatin1(what)).arg(won);
        };
        add(t.cSobi, "internal use");
        add(t.ownVoucher, "own voucher");
        add(t.otherVoucher, "other voucher");
        add(t.points, "points");
        return text + (t.coin ? QStringLiteral(", coins kept") : QString()) +
               (t.receipt ? QStringLiteral(" with a cash receipt") : QString());
    }

    // Space on the sale on the screen, again after a failure, until it is paid or given up.
    void payScreen()
    {
        for (int round = 1; round <= 3 && CountSaleLines() > 0; ++round) {
            const qint64 base = baseOfScreen();
            const auto it = sales_.find({base, 1});
            if (it == sales_.end())
                throw std::logic_error("the screen shows goods of no sale of the day");
            tender_ = drawTender(it->second);
            if (cardAndCash_ && it->second.total > Currency(200)) {
                tender_ = Tender{};
                tender_.kind = Tender::CardAndCash;
                tender_.cardPart = static_cast<int>(it->second.total.wholePart()) / 20 * 10;
            }
            if (cardInstead_) {
                tender_ = Tender{};
                tender_.kind = Tender::Card;
                cardInstead_ = false;
            }
            note(QStringLiteral("Space: %1").arg(tenderText(tender_)));
            const int paidBefore = it->second.toldPaid;
            touched_.insert({base, 1});
            finishedAsWritten_ = false;
            try {
                StartPayment();
            } catch (const std::exception& e) {
                if (world_.dead())
                    throw;
                errorShown(QStringLiteral("Space on goods %1").arg(base), e);
            }
            if (finishedAsWrittenOf(it->second) || it->second.toldPaid > paidBefore || CountSaleLines() == 0)
                return;
            const int choice = pick(*rng_, 1, 15);
            if (choice > 10) {
                if (changeAfterFailure(it->second, choice - 10))
                    continue;
                return;
            }
            if (choice <= 6 && round < 3)
                continue;
            if (choice <= 8) {
                dropLines();
            } else {
                note(QStringLiteral("PgDn: the sale is held"));
                PressEntryKey(platform::ui::vk::Next);  // PgDn
            }
            return;
        }
        dropLines();
    }

    void sale()
    {
        dropLines();
        newSale();
        payScreen();
    }

    // What the program tells when it finishes a written sale itself (found on main as its
    // attempt wrote it, a payment left unfinished, a credit sale resumed).
    static std::optional<WrittenKind> finishedKindOf(const QString& m)
    {
        for (const WrittenKind k :
             {WrittenKind::Sale, WrittenKind::Credit, WrittenKind::Return, WrittenKind::CreditPayment})
            for (const FinishRoute r :
                 {FinishRoute::ScreenAttempt, FinishRoute::Parked, FinishRoute::LeftPayment, FinishRoute::Resumed})
                if (m == FinishedSaleText(k, r))
                    return k;
        return std::nullopt;
    }
    // Told that a sale was finished by the program: the sale whose goods the finish reads back
    // (the written slip in the buffers as it is told) is told paid, booked as its last attempt
    // was made.
    void finishedByTheProgram(WrittenKind kind)
    {
        const qint64 base = baseOfSlip();
        const int sign = kind == WrittenKind::Return ? -1 : kind == WrittenKind::CreditPayment ? 2 : 1;
        const auto it = sales_.find({base, sign});
        if (base == 0 || it == sales_.end()) {
            finishedAsWritten_ = true;  // no sale of the day: taken for the screen's
            return;
        }
        SaleRec& s = it->second;
        ++s.toldPaid;
        if (!s.attempted.isZero())
            s.total = s.attempted;
        // The slip as the journal holds it is read back to be printed: its number is the
        // receipt's.
        s.chitDate = PanChitCsBuf.GsPctDate;
        s.chitNo = PanChitCsBuf.GoPctChtNo;
        if (!PanChitCsBuf.GcPctOisang.isZero() && PanChitCsBuf.GcPctOisang == PanChitCsBuf.GcPctHab) {
            s.credit = true;
            s.card = false;
        }
        finished_.insert(it->first);
        note(QStringLiteral("told: goods %1 finished as written, %2 won").arg(s.base).arg(won(s.total)));
    }
    // The sale s was finished by the program (told so) since the last key.
    bool finishedAsWrittenOf(SaleRec& s)
    {
        if (finished_.erase({s.base, s.sign}) > 0) {
            finishedAsWritten_ = false;
            return true;
        }
        if (!finishedAsWritten_)
            return false;
        finishedAsWritten_ = false;
        ++s.toldPaid;
        s.total = s.attempted;
        s.chitDate.clear();
        s.chitNo = 0;
        note(QStringLiteral("told: goods %1 finished as written, %2 won").arg(s.base).arg(won(s.total)));
        return true;
    }

    // After a failed or unknown write the cashier changes the sale: 1 a line dropped, 2 goods
    // swapped for others at the same price, 3 paid by card instead, 4 booked on credit, 5 a
    // customer added. True when the sale is to be paid again.
    bool changeAfterFailure(SaleRec& s, int what)
    {
        switch (what) {
        case 1: {
            if (s.lines < 2)
                return true;
            const int line = CountSaleLines();
            note(QStringLiteral("F9 on line %1: the sale changes").arg(line));
            const Currency amount = gSaleLines[line].gcLineHab;
            giCurLine = line;
            PressEntryKey(platform::ui::vk::F1 + 8);  // F9
            if (CountSaleLines() == line - 1) {
                --s.lines;
                s.total -= amount;
            }
            return CountSaleLines() > 0;
        }
        case 2: {
            // Goods of the same sale (same base) at the same price: the total stays.
            note(QStringLiteral("line 1 swapped for goods %1 at the same price").arg(s.base + 900));
            gSaleLines[1].gcLineGdsKey = Currency(s.base + 900);
            gSaleLines[1].gsLineName = QStringLiteral("교환상품");
            return true;
        }
        case 3:
            note(QStringLiteral("the customer pays by card instead"));
            cardInstead_ = true;
            return true;
        case 4:
            bookOnCredit(s);
            return false;
        default:
            note(QStringLiteral("a customer is added to the sale"));
            setCustomer();
            return true;
        }
    }

    // Ins on the sale on the screen with a partner: told booked when it leaves the screen. After a
    // failure the cashier drops the lines, or (keep) leaves them for the next key.
    void bookOnCredit(SaleRec& s, bool keep = false)
    {
        TrsCodeBuf.GcTcdKey = Currency(41);
        TrsCodeBuf.GoTcdNo = 41;
        TrsCodeBuf.GsTcdName = QStringLiteral("거래처");
        note(QStringLiteral("Ins: goods %1 booked on credit").arg(s.base));
        touched_.insert({s.base, 1});
        s.insPressed = true;
        s.cashier = cashier_;
        finishedAsWritten_ = false;
        const int before = s.toldPaid;
        PressEntryKey(platform::ui::vk::Insert);
        if (world_.dead())
            throw ProcessKilled();
        if (finishedAsWrittenOf(s))
            return;
        if (CountSaleLines() == 0 && s.toldPaid == before) {
            told({s.base, 1});
            sales_[{s.base, 1}].card = false;
            sales_[{s.base, 1}].credit = true;
        } else if (CountSaleLines() > 0 && !keep) {
            ClearTrsCode();
            dropLines();
        }
    }

    void creditSale()
    {
        dropLines();
        SaleRec& s = newSale();
        s.attempted = s.total;
        bookOnCredit(s);
    }

    void hold()
    {
        dropLines();
        newSale();
        PressEntryKey(platform::ui::vk::Next);  // PgDn
        note(QStringLiteral("held as %1-%2").arg(WatChitCsBuf.GsWctDate).arg(WatChitCsBuf.GoWctChtNo));
    }

    // The sale-slip picker of the search panel: the cashier chooses the slip pickSlip_ names when
    // the list (of the panel's filter) shows it.
    void slipPicker()
    {
        giPanHelpChtNo = 0;
        giPanHelpPrint = 0;
        if (!pickSlip_)
            return;
        const std::vector<SlipListRow> rows =
            ReadPanHelpRows(LookupDate{giWorkYear, giWorkMon, giWorkDay}, false, PanChitCsFilterOf(giPanHelpSelt));
        for (const SlipListRow& row : rows) {
            if (row.date8 != pickSlip_->first || row.chtNo != pickSlip_->second)
                continue;
            gsPanHelpChit = row.date8;
            giPanHelpChtNo = row.chtNo;
            note(QStringLiteral("the cashier picks slip %1-%2 of %3 listed")
                     .arg(row.date8)
                     .arg(row.chtNo)
                     .arg(rows.size()));
            return;
        }
        note(QStringLiteral("the list does not show slip %1-%2").arg(pickSlip_->first).arg(pickSlip_->second));
    }

    // The held-slip picker: the cashier chooses one of the listed slips of the day.
    void heldPicker()
    {
        if (otherHeld_) {
            // The list of every counter: the neighbour's slip.
            const std::vector<SlipListRow> rows =
                ReadWatHelpRows(LookupDate{giWorkYear, giWorkMon, giWorkDay}, false, true);
            for (const SlipListRow& row : rows) {
                if (row.posNo != kNeighbourPosNo || row.chtNo != otherHeld_->no)
                    continue;
                gsWatHelpChit = row.date8;
                giWatHelpChtNo = row.chtNo;
                giWatHelpPosNo = row.posNo;
                giWatHelpPrint = 0;
                note(QStringLiteral("the cashier picks the neighbour's held slip %1-%2/%3")
                         .arg(row.date8)
                         .arg(row.chtNo)
                         .arg(row.posNo));
                return;
            }
            note(QStringLiteral("the list of every counter does not show the neighbour's slip"));
            return;
        }
        const std::vector<SlipListRow> rows =
            ReadWatHelpRows(LookupDate{giWorkYear, giWorkMon, giWorkDay}, false, false);
        if (rows.empty()) {
            note(QStringLiteral("the held-slip list is empty"));
            return;
        }
        std::size_t chosen = static_cast<std::size_t>(pick(*rng_, 0, static_cast<int>(rows.size()) - 1));
        for (std::size_t i = 0; pickCopy_ && i < rows.size(); ++i)
            if (rows[i].state == 2)
                chosen = i;  // the payment copy
        const SlipListRow& row = rows[chosen];
        gsWatHelpChit = row.date8;
        giWatHelpChtNo = row.chtNo;
        giWatHelpPosNo = 0;
        giWatHelpPrint = 0;
        note(QStringLiteral("the cashier picks held slip %1-%2 (state %3, %4 won) of %5 listed")
                 .arg(row.date8)
                 .arg(row.chtNo)
                 .arg(row.state)
                 .arg(won(row.hab))
                 .arg(rows.size()));
    }

    // The write's main commit lands and its answer is lost; the cashier closes the window and
    // pays again from the screen, and switches the counter off while the payment window is open
    // (its payment copy stays in the held list). At the start the resume's write fails and the
    // window is closed; the cashier recalls the payment copy and pays what comes back.
    void copyRecall()
    {
        if (giDbOnLine != 1) {
            sale();
            return;
        }
        dropLines();
        SaleRec& s = newSale();
        const SaleKey key{s.base, 1};
        tender_ = Tender{};
        touched_.insert(key);
        leaveAfterFailure_ = true;
        world_.arm({QStringLiteral("sale-write"), FaultKind::Unknown, 2});
        note(QStringLiteral("Space: cash, the main commit's answer lost"));
        try {
            StartPayment();
        } catch (const std::exception& e) {
            if (world_.dead())
                throw;
            errorShown(QStringLiteral("Space on goods %1").arg(s.base), e);
        }
        const bool landed = world_.firedAfterMainCommit();
        if (world_.fired())
            everFault_ = true;
        if (landed)
            s.mayHaveLanded = true;
        world_.disarm();
        leaveAfterFailure_ = false;
        if (s.toldPaid > 0 || CountSaleLines() == 0 || !landed) {
            dropLines();
            return;
        }
        note(QStringLiteral("Space again; the counter is switched off in the payment window"));
        switchOffInDialog_ = true;
        try {
            StartPayment();
        } catch (const std::exception&) {
            if (!world_.dead())
                throw;
        }
        switchOffInDialog_ = false;
        if (!world_.dead())
            return;
        world_.arm({QStringLiteral("sale-write"), FaultKind::Fail, 1});
        leaveAfterFailure_ = true;
        note(QStringLiteral("the program starts again; its resume fails once"));
        restart();
        if (world_.fired())
            everFault_ = true;
        leaveAfterFailure_ = false;
        world_.disarm();
        note(QStringLiteral("PgDn: the cashier recalls the payment copy"));
        pickCopy_ = true;
        PressEntryKey(platform::ui::vk::Next);  // PgDn
        pickCopy_ = false;
        if (finishedAsWrittenOf(s) || CountSaleLines() == 0)
            return;
        payRecalled();
    }

    // ------------------------------------------------------------ the newer acts

    // "기록" fails (the step's fault); in the same window the customer pays otherwise, and "기록"
    // again.
    void tenderChange()
    {
        dropLines();
        newSale();
        replanAfterFailure_ = true;
        payScreen();
        replanAfterFailure_ = false;
    }

    // The search panel the sales screen opens (Ins on an empty screen: the credit slips; F12: the
    // sales to return), with the number the cashier types.
    void seekPanel(int mode)
    {
        note(QStringLiteral("the search panel opens in mode %1: %2").arg(mode).arg(seekEntry_));
        const SeekOutcome out = RunSeekPanel(mode, seekEntry_, SeekSlipKind::None);
        if (!out.message.isEmpty())
            note(QStringLiteral("the panel tells: ") + out.message);
    }

    static QString entryOf(const SaleRec& s) { return s.chitDate.mid(2) + u'-' + QString::number(s.chitNo); }

    // How a credit slip is paid: cash (now and then with a cash receipt) or a card.
    Tender depositTender()
    {
        Tender t;
        t.kind = chance(*rng_, 40) ? Tender::Card : Tender::Cash;
        t.receipt = t.kind == Tender::Cash && chance(*rng_, 40);
        t.extra = chance(*rng_, 40) ? pick(*rng_, 0, 50) * 100 : 0;
        return t;
    }

    // Ins on an empty screen: a credit slip of the day, not yet paid, found and paid.
    void deposit()
    {
        dropLines();
        const SaleRec* const found = drawSale([this](const SaleKey& key, const SaleRec& s) {
            const auto paid = sales_.find({key.first, 2});
            return key.second == 1 && s.credit && s.toldPaid > 0 &&
                   (paid == sales_.end() || paid->second.toldPaid == 0);
        });
        if (!found) {
            note(QStringLiteral("no credit slip to pay; a credit sale instead"));
            creditSale();
            return;
        }
        payCreditSlip(*found);
    }

    // Ins on an empty screen: the credit slip s found in the search panel and paid.
    void payCreditSlip(const SaleRec& s)
    {
        SaleRec& d = sales_[{s.base, 2}];
        d.base = s.base;
        d.sign = 2;
        d.total = s.total;
        d.lines = s.lines;
        depositBase_ = s.base;
        tender_ = depositTender();
        seekEntry_ = entryOf(s);
        note(QStringLiteral("Ins: credit slip %1 of goods %2 paid by %3")
                 .arg(seekEntry_)
                 .arg(s.base)
                 .arg(tenderText(tender_)));
        touched_.insert({s.base, 2});
        PressEntryKey(platform::ui::vk::Insert);
        if (world_.dead())
            throw ProcessKilled();
    }

    // The clock at the day's last seconds: sales of the same quantities and prices, one after the
    // other.
    void lastSecond()
    {
        const QDateTime last(now_.date(), QTime(23, 59, 58));
        if (last > now_)
            setClock(last);
        note(QStringLiteral("the clock shows %1").arg(now_.toString(QStringLiteral("hh:mm:ss"))));
        dropLines();
        const SaleRec model = newSale();
        payScreen();
        for (int n = pick(*rng_, 1, 2); n > 0; --n) {
            world_.disarm();
            setClock(now_.addSecs(pick(*rng_, 0, 1)));
            dropLines();
            newSale(&model);
            payScreen();
        }
    }

    // A sale whose write's answer was lost (the step's fault) stays on the screen; a sign key typed
    // on it changes nothing while the attempt may be on the main database. Then it is paid.
    void signFlip()
    {
        if (giDbOnLine != 1) {
            sale();
            return;
        }
        dropLines();
        SaleRec& s = newSale();
        tender_ = Tender{};
        dialogsOpened_.clear();
        payLeavingAfterFailure(s);
        // The sale may be on main: the answer of its main commit (or of one after it) was lost in
        // a write from its own dialog (not in an unfinished payment finished before it).
        const bool mayBeOnMain = world_.firedAfterMainCommit() && dialogsOpened_.contains({s.base, 1});
        if (mayBeOnMain)
            s.mayHaveLanded = true;
        world_.disarm();
        if (s.toldPaid > 0 || CountSaleLines() == 0)
            return;
        const auto lines = [] {
            std::vector<std::pair<Currency, Currency>> out;
            for (int n = 1; n <= SaleLineMax; ++n)
                if (gSaleLines[n].inUse())
                    out.emplace_back(gSaleLines[n].gcLineSu, gSaleLines[n].gcLineHab);
            return out;
        };
        const auto before = lines();
        const QString key = chance(*rng_, 50) ? QStringLiteral("+-") : QStringLiteral("--");
        note(QStringLiteral("the cashier types %1 on the sale").arg(key));
        finishedAsWritten_ = false;
        ProcessBarcodeEntry(key);
        if (finishedAsWrittenOf(s) || CountSaleLines() == 0)
            return;
        if (lines() != before) {
            if (mayBeOnMain)
                breaks(kFrozen, QStringLiteral("%1 changed the signs of goods %2, whose write may be on main")
                                    .arg(key)
                                    .arg(s.base));
            note(QStringLiteral("the signs changed; the cashier drops the lines"));
            dropLines();
            return;
        }
        payScreen();
    }

    // A paid sale without a customer credited to the member customer afterwards (the search
    // panel's points mode, online only).
    void pointsCredit()
    {
        dropLines();
        SaleRec* const found = giDbOnLine != 1 ? nullptr : drawSale([](const SaleKey& key, const SaleRec& s) {
            return key.second == 1 && s.toldPaid > 0 && !s.customer && !s.credited && !s.credit &&
                   s.chitDate == gsWorkDate;
        });
        if (!found) {
            note(QStringLiteral("no sale to credit points to; the next customer's sale instead"));
            sale();
            return;
        }
        pointsCreditOf(*found);
    }

    // The search panel's points mode on the sale s, for the member customer.
    void pointsCreditOf(SaleRec& s)
    {
        setCustomer();
        pointsSale_ = &s;
        s.pointsTried = true;
        struct Done {
            SaleRec*& p;
            ~Done() { p = nullptr; }
        } done{pointsSale_};
        note(QStringLiteral("points: slip %1 of goods %2 credited to customer %3")
                 .arg(entryOf(s))
                 .arg(s.base)
                 .arg(kCustomerKey));
        const SeekOutcome out = RunSeekPanel(8, entryOf(s), SeekSlipKind::None);
        if (!out.message.isEmpty())
            note(QStringLiteral("the panel tells: ") + out.message);
        ClearCstCode();
    }

    // The points window on the slip the panel read.
    void pointsWindow()
    {
        if (world_.dead())
            throw ProcessKilled();
        if (!CstPaddSlipFree()) {
            note(QStringLiteral("told: ") + CstPaddTakenText());
            return;
        }
        const CstPaddResult r = CstPaddSave();
        note(QStringLiteral("told: ") + CstPaddMessage(r));
        if (r == CstPaddResult::Added && pointsSale_ && pointsSale_->returnedElsewhere)
            breaks(kReturnedElsewhere, QStringLiteral("points credited to goods %1, returned at counter %2")
                                           .arg(pointsSale_->base)
                                           .arg(kOtherPosNo));
        if (r == CstPaddResult::Added && pointsSale_)
            pointsSale_->credited = true;
    }

    // Another counter held a slip (played here: this counter holds it, its main copy is copied
    // under the neighbour's number and its own closed); this counter recalls it from the list of
    // every counter, the main database goes away now and then, and the slip is paid.
    void heldOtherCounter()
    {
        if (giDbOnLine != 1 || world_.outage) {
            recall();
            return;
        }
        dropLines();
        const SaleRec& s = newSale();
        HoldOrRecallSale();
        const TWatChitCs held = WatChitCsBuf;
        if (CountSaleLines() > 0 || held.GoWctChtNo == 0) {
            dropLines();
            return;
        }
        world_.passive = true;
        for (const auto& [table, prefix] : {std::pair{"TemChit", "Wct"}, std::pair{"TemGods", "Wcg"}}) {
            const QString t = QString::fromLatin1(table);
            const QString p = QString::fromLatin1(prefix);
            const QStringList columns = FindTableDef(t)->columnNames();
            QStringList values = columns;
            values[columns.indexOf(p + QStringLiteral("PosNo"))] = QString::number(kNeighbourPosNo);
            goMainConn.execute(
                QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4Year = ? AND %4Mon = ? AND "
                               "%4Day = ? AND %4PosNo = ? AND %4ChtNo = ?")
                    .arg(t, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), p),
                {held.GiWctYear, held.GiWctMon, held.GiWctDay, kPosNo, held.GoWctChtNo});
        }
        world_.passive = false;
        CloseWatHelpSlip(held.GsWctDate, held.GoWctChtNo);
        const NeighbourHeld slip{held.GiWctYear, held.GiWctMon, held.GiWctDay, held.GoWctChtNo};
        neighbourHeld_[s.base] = slip;
        note(QStringLiteral("the neighbour counter holds goods %1 as %2-%3")
                 .arg(s.base)
                 .arg(held.GsWctDate)
                 .arg(held.GoWctChtNo));
        otherHeld_ = slip;
        HoldOrRecallSale();
        otherHeld_.reset();
        if (CountSaleLines() == 0)
            return;
        if (chance(*rng_, 60)) {
            beginOutage();
            note(QStringLiteral("the main database stops answering"));
            tick();
        }
        payRecalled();
    }

    // Half by card, half in cash: the counter dies in the write (the step's fault); in the window
    // resumed at the start the customer pays the cash part by card.
    void resumeTender()
    {
        dropLines();
        newSale();
        cardAndCash_ = true;
        resumeTender_ = true;
        payScreen();
        cardAndCash_ = false;
    }

    // ------------------------------------------------------------ the resume failing, deposits, second actions

    // Space on the sale s, paid as tender_ plans; after a failed "기록" the cashier closes the
    // dialog. An error that reaches the screen is shown.
    void payLeavingAfterFailure(const SaleRec& s)
    {
        note(QStringLiteral("Space: %1").arg(tenderText(tender_)));
        touched_.insert({s.base, 1});
        const bool leaving = leaveAfterFailure_;
        leaveAfterFailure_ = true;
        try {
            StartPayment();
        } catch (const std::exception& e) {
            leaveAfterFailure_ = leaving;
            if (world_.dead())
                throw;
            errorShown(QStringLiteral("Space on goods %1").arg(s.base), e);
        }
        leaveAfterFailure_ = leaving;
    }

    // The main database stops answering, and the timer's probe sees it.
    void goOffline()
    {
        beginOutage();
        note(QStringLiteral("the main database stops answering"));
        tick();
    }

    // A payment left unfinished (the step's fault: the process dies in its write, or its main
    // commit's answer is lost and the cashier switches the counter off): a sale in any tender, a
    // credit sale, a return or a payment onto a credit slip. At the next start the resume's write
    // fails once; then the cashier presses a key of the screen: Space on the next customer's
    // goods, Ins (a credit sale, or a credit slip paid), F12, PgDn, or the program is started
    // again.
    void resumeFails()
    {
        dropLines();
        Rng& r = *rng_;
        leaveAfterFailure_ = true;
        try {
            switch (pick(r, 1, 4)) {
            case 1: {
                SaleRec& s = newSale();
                tender_ = drawTender(s);
                payLeavingAfterFailure(s);
                break;
            }
            case 2: {
                SaleRec& s = newSale();
                s.attempted = s.total;
                bookOnCredit(s, true);
                break;
            }
            case 3:
                returnSale(true);
                break;
            default:
                deposit();
                break;
            }
        } catch (const std::exception& e) {
            if (!world_.dead())
                errorShown(QStringLiteral("the payment to be left"), e);
        }
        leaveAfterFailure_ = false;
        if (!world_.fired()) {
            world_.disarm();
            note(QStringLiteral("the payment's fault did not fire"));
            dropLines();
            return;
        }
        markLanded();
        if (!world_.dead()) {
            note(QStringLiteral("the cashier switches the counter off"));
            world_.killNow();
        }
        commitReached_ = false;
        // Its "기록" fails, or the resume fails at its first step, before it shows the goods.
        const bool firstStep = chance(r, 50);
        world_.arm({firstStep ? QStringLiteral("left-resume") : QStringLiteral("sale-write"), FaultKind::Fail, 1});
        leaveAfterFailure_ = true;
        note(firstStep ? QStringLiteral("the program starts again; its resume fails at its first step")
                       : QStringLiteral("the program starts again; its resume fails once"));
        restart();
        leaveAfterFailure_ = false;
        markLanded();
        world_.disarm();
        switch (pick(r, 1, 5)) {
        case 1:
            note(QStringLiteral("Space: the next customer"));
            sale();
            return;
        case 2:
            note(QStringLiteral("Ins"));
            if (chance(r, 50))
                creditSale();
            else
                deposit();
            return;
        case 3:
            note(QStringLiteral("F12"));
            returnSale(true);
            return;
        case 4:
            note(QStringLiteral("PgDn"));
            recall();
            return;
        default:
            note(QStringLiteral("the program is started again"));
            restart();
            return;
        }
    }

    // ------------------------------------------------------------ the waiting customer rung up again

    // After a start whose screen is empty while a payment left unfinished waits (its resume failed
    // before it could show the goods), the cashier, who does not know, now and then rings up the
    // waiting customer's goods again: the same codes and quantities, each scanned through the
    // screen's gate of a scanned code, and then the payment key the sale was paid by (Space, or
    // Ins for a credit sale), again after every told message. The program takes the payment up
    // (the resume run again) and takes no second one; the day's checks hold it to that.
    void afterStart()
    {
        if (!ringAgain_ || finalStart_ || rng_ == nullptr || !LeftPaymentWaits() || CountSaleLines() != 0 || !chance(leftRng_, 80))
            return;
        // The cashier of this customer is no act's cashier: after a failed "기록" he tries again.
        const bool leaving = leaveAfterFailure_;
        leaveAfterFailure_ = false;
        struct Restore {
            bool& flag;
            bool to;
            ~Restore() { flag = to; }
        } restore{leaveAfterFailure_, leaving};
        try {
            ringUpLeftAgain();
        } catch (const std::exception& e) {
            if (world_.dead())
                throw;  // the start's loop starts the program again
            errorShown(QStringLiteral("the waiting customer's goods rung up again"), e);
            dropLines();
        }
    }

    // The harness reads for itself while it lives: nothing is counted or refused.
    struct PassiveRead {
        World& world;
        const bool was;
        explicit PassiveRead(World& w) : world(w), was(w.passive) { w.passive = true; }
        ~PassiveRead() { world.passive = was; }
        PassiveRead(const PassiveRead&) = delete;
        PassiveRead& operator=(const PassiveRead&) = delete;
    };

    // A sale of the day whose payment the POS journal holds as left (the pending row, or an intent
    // under the zero date), and whether it was booked on credit (Ins).
    struct LeftSale {
        SaleKey key;
        bool credit = false;
    };
    std::vector<LeftSale> leftSalesOnPos()
    {
        const PassiveRead reading(world_);
        const db::Recordset rs = goPosConn.query(QStringLiteral(
            "SELECT C.PctChtNo, C.PctHab, C.PctOisang, G.PcgGdsKey FROM PanChitCs C JOIN PanGodsCs G ON G.PcgYear = 0 "
            "AND G.PcgMon = 0 AND G.PcgDay = 0 AND G.PcgChtNo = C.PctChtNo WHERE C.PctYear = 0 AND C.PctMon = 0 AND "
            "C.PctDay = 0 AND C.PctChtNo <= 0 AND C.PctJunsong = 0 AND G.PcgGdsKey <> 0 ORDER BY C.PctChtNo DESC"));
        std::vector<LeftSale> out;
        for (const QVariantList& row : rs.rows()) {
            const Currency hab = db::fieldMoney(row.value(1));
            const SaleKey key{baseOfKey(db::fieldMoney(row.value(3))), 1};
            const auto it = sales_.find(key);
            if (hab <= Currency() || it == sales_.end() || it->second.goods.empty() ||
                std::any_of(out.begin(), out.end(), [&key](const LeftSale& l) { return l.key == key; }))
                continue;
            out.push_back({key, db::fieldMoney(row.value(2)) == hab});
        }
        return out;
    }

    // The customer the cashier takes for the waiting one: the one being served when the counter
    // went down (a sale of the step not told paid), else the first sale the journal holds as left.
    std::optional<LeftSale> waitingCustomer()
    {
        // Goods of a held slip (this counter's, or the neighbour's) are recalled, not rung up again.
        std::set<qint64> held;
        {
            const PassiveRead reading(world_);
            const db::Recordset rs = listedHeldGoods();
            for (const QVariantList& row : rs.rows())
                held.insert(baseOfKey(db::fieldMoney(row.value(3))));
        }
        for (const auto& [base, slip] : neighbourHeld_)
            held.insert(base);
        for (const SaleKey& k : touched_) {
            if (held.contains(k.first))
                continue;
            const auto it = sales_.find(k);
            if (k.second == 1 && it != sales_.end() && it->second.toldPaid == 0 && !it->second.goods.empty())
                return LeftSale{k, it->second.insPressed};
        }
        for (const LeftSale& l : leftSalesOnPos())
            if (!held.contains(l.key.first))
                return l;
        return std::nullopt;
    }

    void ringUpLeftAgain()
    {
        const std::optional<LeftSale> waiting = waitingCustomer();
        if (!waiting) {
            note(QStringLiteral(
                "the screen waits for a payment left unfinished; no goods of a sale (not held) to ring up again"));
            return;
        }
        const LeftSale l = *waiting;
        SaleRec& s = sales_[l.key];
        const QString key = l.credit ? QStringLiteral("Ins") : QStringLiteral("Space");
        note(QStringLiteral("the screen is empty; the cashier rings up the waiting customer's goods %1 again, then %2")
                 .arg(s.base)
                 .arg(key));
        const int paidBefore = s.toldPaid;
        // Now and then the database error lasts: the resume the first scan runs fails too.
        markLanded();
        const bool errorLasts = chance(leftRng_, 30);
        if (errorLasts)
            world_.arm({QStringLiteral("left-resume"), FaultKind::Fail, 1});
        // The program took the payment up when its window opened, its goods came back on the screen
        // or it was told paid: the cashier sees it and scans no more.
        const bool hadDialog = dialogsOpened_.erase(l.key) > 0;
        int entered = 0;
        const auto takenUp = [&] {
            return s.toldPaid > paidBefore || dialogsOpened_.contains(l.key) || CountSaleLines() > entered;
        };
        // Two rounds over the codes: those refused while the screen waited are scanned again once it
        // takes goods.
        std::vector<bool> in(static_cast<std::size_t>(s.lines) + 1, false);
        for (int round = 1; round <= 2 && !takenUp(); ++round)
            for (int n = 1; n <= s.lines && !takenUp(); ++n) {
                if (in[n])
                    continue;
                const QString code = QStringLiteral("880%1").arg(s.base + n, 10, 10, QChar(u'0'));
                note(QStringLiteral("scan %1 x%2").arg(code).arg(s.goods[n - 1].first));
                // The gate a scanned code passes as the entry line runs it. The goods are not in the
                // goods table: a code let through is put on its line as the look-up would put it.
                const bool passes = ScreenEntryMayRun(EntryKind::Barcode);
                if (world_.dead())
                    throw ProcessKilled();
                if (!passes)
                    continue;
                if (entered == 0) {
                    // The next sale's first goods: no customer or partner of an earlier one; the
                    // customer's card scanned again when the sale was rung up for one.
                    GdsLineClear(0);
                    ClearCstCode();
                    ClearTrsCode();
                    if (s.customer)
                        setCustomer();
                }
                in[n] = true;
                ++entered;
                SaleRecorder::putLine(entered, s.base + n, code, s.goods[n - 1].first, s.goods[n - 1].second);
                ShowAllSaleLines();
                ShowSaleTotals();
                giCurLine = entered + 1;
            }
        if (hadDialog)
            dialogsOpened_.insert(l.key);
        if (errorLasts) {
            markLanded();
            world_.disarm();
        }
        if (entered > 0)
            note(QStringLiteral("%1 of the codes went onto the screen").arg(entered));
        if (entered > 0 && entered < s.lines && CountSaleLines() == entered) {
            note(QStringLiteral("not all of the goods went on; the cashier drops them"));
            dropLines();
            return;
        }
        // The payment key, again after every told message, until the customer's payment is told or
        // nothing is left on the screen or waiting. (What was told stays told for the step.)
        struct KeepTold {
            bool& flag;
            bool before;
            ~KeepTold() { flag = flag || before; }
        } keepTold{toldInStep_, toldInStep_};
        for (int press = 1; press <= 4 && s.toldPaid == paidBefore; ++press) {
            toldInStep_ = false;
            if (CountSaleLines() > 0 && !LeftPaymentWaits()) {
                if (l.credit && baseOfScreen() == s.base) {
                    s.attempted = s.total;
                    bookOnCredit(s, true);
                } else {
                    note(QStringLiteral("%1 on the goods the screen shows").arg(key));
                    payScreen();
                }
            } else if (LeftPaymentWaits()) {
                note(key + QStringLiteral(": the screen waits"));
                if (l.credit)
                    PressEntryKey(platform::ui::vk::Insert);
                else
                    StartPayment();
            } else {
                return;
            }
            if (world_.dead())
                throw ProcessKilled();
            if (!toldInStep_ && !LeftPaymentWaits() && CountSaleLines() == 0)
                return;
        }
    }

    // The deposit window: it opens (settling what earlier presses left), the amount (one of its
    // own) is typed and "확인" pressed; after an error the cashier presses it again now and then,
    // with the same amount.
    void cashDeposit()
    {
        Rng& r = *rng_;
        const qint64 amount = ++depositsMade_ * 10000 + pick(r, 1, 99) * 100;
        DepositRec& d = deposits_[amount];
        d.cashier = cashier_;
        touchedDeposits_.insert(amount);
        note(QStringLiteral("the deposit window opens: %1 won, 확인").arg(amount));
        SettleDeposits();
        if (world_.dead())
            throw ProcessKilled();
        for (int press = 1;; ++press) {
            try {
                const QString text = SaveDeposit(Currency::fromWhole(amount));
                if (world_.dead())
                    throw ProcessKilled();
                d.told = true;
                note(QStringLiteral("told: deposit of %1 won booked%2")
                         .arg(amount)
                         .arg(text.isEmpty() ? QString() : QStringLiteral(" (") + text + u')'));
                return;
            } catch (const ProcessKilled&) {
                throw;
            } catch (const std::exception& e) {
                if (world_.dead())
                    throw;
                errorShown(QStringLiteral("deposit of %1 won").arg(amount), e);
                if (QString::fromUtf8(e.what()) == UnconfirmedDepositText)
                    d.toldOnce = true;
                else
                    d.toldFailed = true;
                if (press == 3 || !chance(r, 60))
                    return;
                note(QStringLiteral("확인 again"));
                tick();
            }
        }
    }

    // Two money actions on one slip before the send: a cash sale with F11 and then F7 (withdrawn,
    // and now and then issued again), a cash sale whose receipt F7 issues, withdraws and issues
    // again, or a credit sale and a payment onto it. The first one's answer is lost now and then
    // (the step's fault); the counter works offline from the start, or from that loss on.
    void secondAction()
    {
        dropLines();
        Rng& r = *rng_;
        const bool receiptFault = stepFault_ && stepFault_->phase == u"cash-receipt-write";
        const int what = receiptFault ? 2 : stepFault_ ? (chance(r, 50) ? 1 : 3) : pick(r, 1, 3);
        if (giDbOnLine == 1 && chance(r, 30))
            goOffline();
        SaleRec& s = newSale();
        if (what == 3) {
            s.attempted = s.total;
            bookOnCredit(s, true);
        } else {
            tender_ = Tender{};
            tender_.receipt = what == 1;
            tender_.extra = chance(r, 50) ? pick(r, 0, 99) * 100 : 0;
            payLeavingAfterFailure(s);
        }
        if (CountSaleLines() > 0) {
            // Its answer was lost: the sale is booked again as it was written, offline now and then.
            if (giDbOnLine == 1 && chance(r, 50))
                goOffline();
            if (what == 3) {
                bookOnCredit(s);
            } else {
                payScreen();
            }
        }
        if (s.toldPaid == 0 || s.chitDate.isEmpty()) {
            note(QStringLiteral("no slip number told for goods %1: nothing more on it").arg(s.base));
            dropLines();
            return;
        }
        if (what == 3) {
            if (!s.credit)
                return;
            if (giDbOnLine == 1 && chance(r, 30))
                goOffline();
            payCreditSlip(s);
            return;
        }
        for (int n = what == 1 ? pick(r, 1, 2) : pick(r, 2, 3); n > 0; --n) {
            if (giDbOnLine == 1 && chance(r, 20))
                goOffline();
            slipReceiptOf(s);
        }
        // The customer brings the sale back, its last receipt or withdrawal maybe still waiting.
        if (chance(r, 40)) {
            dropLines();
            returnOf(s);
        }
    }

    void recall()
    {
        dropLines();
        PressEntryKey(platform::ui::vk::Next);  // PgDn
        if (CountSaleLines() == 0) {
            sale();  // nothing to recall: the next customer's sale
            return;
        }
        payRecalled();
    }

    // The goods a held slip brought back, paid: never goods told paid.
    void payRecalled()
    {
        const qint64 base = baseOfScreen();
        const auto it = sales_.find({base, 1});
        if (it == sales_.end()) {
            breaks(kHarness, QStringLiteral("a held slip with goods of no sale of the day (%1)").arg(base));
            dropLines();
            return;
        }
        if (it->second.toldPaid > 0) {
            breaks(kPayableAgain, QStringLiteral("the held-slip list offers goods %1, told paid as %2-%3")
                                      .arg(base)
                                      .arg(it->second.chitDate)
                                      .arg(it->second.chitNo));
            dropLines();
            return;
        }
        payScreen();
    }

    // One of the day's sales that fits, drawn at random; nullptr when none does.
    SaleRec* drawSale(const std::function<bool(const SaleKey&, const SaleRec&)>& fits)
    {
        std::vector<SaleRec*> candidates;
        for (auto& [key, s] : sales_)
            if (fits(key, s))
                candidates.push_back(&s);
        if (candidates.empty())
            return nullptr;
        return candidates[static_cast<std::size_t>(pick(*rng_, 0, static_cast<int>(candidates.size()) - 1))];
    }

    // F12 with the number of a sale told paid (today's, or an earlier day's), paid back.
    void returnSale(bool today)
    {
        dropLines();
        SaleRec* const found = drawSale([this, today](const SaleKey& key, const SaleRec& s) {
            if (key.second != 1 || s.toldPaid == 0 || (s.chitDate == gsWorkDate) != today)
                return false;
            const auto back = sales_.find({key.first, -1});
            return back == sales_.end() || back->second.toldPaid == 0;
        });
        if (!found) {
            note(QStringLiteral("no sale to return; the next customer's sale instead"));
            sale();
            return;
        }
        returnOf(*found);
    }

    // F12 with the number of the sale s.
    void returnOf(const SaleRec& s)
    {
        SaleRec& r = sales_[{s.base, -1}];
        r.base = s.base;
        r.sign = -1;
        r.total = -s.total;
        r.lines = s.lines;
        seekEntry_ = entryOf(s);
        note(QStringLiteral("F12 %1: goods %2").arg(seekEntry_).arg(s.base));
        PressEntryKey(platform::ui::vk::F1 + 11);
    }

    // F7 with the number of a cash sale told paid: its cash receipt issued, or withdrawn.
    void slipReceipt()
    {
        dropLines();
        SaleRec* const found = drawSale([](const SaleKey& key, const SaleRec& s) {
            return key.second == 1 && s.toldPaid > 0 && !s.card && s.cash > Currency() && s.receipt.isEmpty();
        });
        if (!found) {
            note(QStringLiteral("no cash sale for a receipt"));
            return;
        }
        slipReceiptOf(*found);
    }

    // F7 with the number of the sale s: its cash receipt issued, or withdrawn when it has one. A
    // receipt told recorded is the new approval's.
    // A receipt is withdrawn from the panel's list of cash sales with a receipt (F8), where the
    // cashier picks the slip.
    void slipReceiptOf(SaleRec& s)
    {
        const QString entry = entryOf(s);
        const bool withdraw = !s.receipt.isEmpty();
        note(QStringLiteral("F7 %1%2: goods %3")
                 .arg(entry, withdraw ? QStringLiteral(", F8 to withdraw receipt ") + s.receipt : QString())
                 .arg(s.base));
        const int printed = receiptsPrinted_;
        giMoneyOk = 0;
        const std::size_t issued = agent_.receipts.size();
        if (withdraw) {
            pickSlip_ = std::pair{s.chitDate, s.chitNo};
            RunSeekPanelPicker(6, 8);
            pickSlip_.reset();
        } else {
            const SeekOutcome out = RunSeekPanel(6, entry, SeekSlipKind::None);
            if (!out.message.isEmpty())
                note(QStringLiteral("the panel tells: ") + out.message);
        }
        if (world_.dead())
            throw ProcessKilled();
        if (s.returnedElsewhere && agent_.receipts.size() > issued)
            breaks(kReturnedElsewhere, QStringLiteral("F7 on goods %1, returned at counter %2, asked the terminal for "
                                                      "receipt %3")
                                           .arg(s.base)
                                           .arg(kOtherPosNo)
                                           .arg(agent_.receipts.back()));
        if (receiptsPrinted_ > printed && agent_.receipts.size() > issued) {
            s.receipt = withdraw ? QString() : agent_.receipts.back();
            toldReceipts_.insert(agent_.receipts.back());
            note(QStringLiteral("told: cash receipt %1 recorded").arg(agent_.receipts.back()));
        } else if (receiptsPrinted_ > printed) {
            note(QStringLiteral("told: a waiting cash receipt of the slip recorded"));
        }
    }

    void send()
    {
        giCodeRecvOnly = 0;
        DataRecSendSteps steps = DefaultDataRecSendSteps();
        steps.checkTables = [] { return QString(); };
        steps.receive = [] {};
        steps.hangulTables = [] {};
        const QString messages = RunDataRecSend(steps);
        if (world_.dead())
            throw ProcessKilled();
        note(QStringLiteral("send %1").arg(giDbOnLine == 1 ? QStringLiteral("online")
                                                           : QStringLiteral("(offline: nothing)")) +
             (messages.isEmpty() ? QString() : QStringLiteral("; told: ") + messages.simplified()));
        if (!messages.isEmpty() && !explained())
            breaks(kUnexplained, QStringLiteral("the send: ") + messages.simplified());
    }

    // The slips of the cashier that the closing must take: the journal's open slips, but for a
    // credit slip that a payment onto it (mode -2 in the payment's row under the zero date, the
    // slip's number and date beside it) is rewriting: it is the next closing's, as paid.
    std::pair<int, Currency> openSlips()
    {
        const db::Recordset rs = goPosConn.query(
            QStringLiteral("SELECT A.PctHab FROM PanChitCs A WHERE A.PctPsnKey = ? AND A.PctSss3 = 0 AND "
                           "A.PctYear <> 0 AND NOT EXISTS (SELECT 1 FROM PanChitCs P WHERE P.PctYear = 0 AND "
                           "P.PctJunsong = -2 AND P.PctOnLineChk = A.PctChtNo AND "
                           "P.PctSss9 = A.PctYear * 10000 + A.PctMon * 100 + A.PctDay)"),
            {cashier_});
        int n = 0;
        Currency sum;
        for (const QVariantList& row : rs.rows()) {
            ++n;
            sum += db::fieldMoney(row.value(0));
        }
        return {n, sum};
    }

    // The closing window: the preview, then its commit; after an error the cashier presses the
    // commit again or leaves the window.
    void closing()
    {
        dropLines();
        // Now and then a deposit is handed over just before the closing window opens and its main
        // commit's answer is lost (landed or not): it waits beside the closing.
        if (stepFault_ && stepFault_->phase == u"deposit-write") {
            stepFault_.reset();
            cashDeposit();
            world_.disarm();
        }
        for (int attempt = 1;; ++attempt) {
            try {
                closeOnce();
                return;
            } catch (const std::exception& e) {
                if (world_.dead())
                    throw;
                errorShown(QStringLiteral("closing"), e);
                if (attempt == 3 || !chance(*rng_, 60))
                    return;
                note(QStringLiteral("the cashier closes again"));
            }
        }
    }

    void closeOnce()
    {
        const auto [cnt, hab] = openSlips();
        // An unfinished closing is finished first, as it was counted: the day's end checks its
        // sums against the slips it closed.
        const bool unfinished = ClosingIntentOpen();
        CalcTemData();
        // A deposit waits beside the closing now and then: the screen's timer settles it while the
        // window is open.
        if (countRows(goPosConn, QStringLiteral("SELECT COUNT(*) FROM DepAddCs WHERE DadAttNo > 0")) > 0 &&
            chance(*rng_, 60)) {
            note(QStringLiteral("the screen's timer settles the deposits while the closing window is open"));
            SettleDeposits();
            if (world_.dead())
                throw ProcessKilled();
        }
        note(QStringLiteral("closing preview: %1 slips, %2 won (the journal's open slips: %3, %4 won)")
                 .arg(TemDataCsBuf2.GiTemCnt)
                 .arg(won(TemDataCsBuf2.GcTemHab))
                 .arg(cnt)
                 .arg(won(hab)));
        // The coins of unknown outcome the window shows the cashier: the closing stored takes them.
        const QString coinsShown = ClosingCoinsNotice();
        std::set<QString> shown;
        for (const QString& sale : coinsUnknown_)
            if (coinsShown.contains(QStringLiteral("판매 %1 %2 ")
                                        .arg(Date8To10(sale.section(u' ', 0, 0)), Time6To8(sale.section(u' ', 1, 1)))))
                shown.insert(sale);
        // Shown, and the closing's commit begun: whether it took them is known only if it is told.
        coinsMaybeChecked_.insert(shown.begin(), shown.end());
        const bool firedBefore = world_.fired();
        const ClosingResult stored = CommitClosing();
        if (world_.dead())
            throw ProcessKilled();
        if (stored != ClosingResult::Stored) {
            note(QStringLiteral("nothing to close"));
            if (stored != ClosingResult::StoredNotPrinted)
                for (const QString& sale : shown)
                    coinsMaybeChecked_.erase(sale);  // nothing stored, nothing taken
            return;
        }
        // A fault in the commit may have kept them to be shown again (the closing stored all the same).
        if (firedBefore || !world_.fired())
            coinsChecked_.insert(shown.begin(), shown.end());
        const TTemDataCs& t = TemDataCsBuf;
        closings_.push_back({t.GsTemWrtTime, t.GsTemStDate, t.GsTemStTime, t.GiTemCnt, t.GcTemHab, cashier_});
        note(QStringLiteral("told: closing stored (%1 slips, %2 won)").arg(t.GiTemCnt).arg(won(t.GcTemHab)));
        if (!unfinished && (t.GiTemCnt != cnt || t.GcTemHab != hab))
            breaks(kClosingSums,
                   QStringLiteral("closing at %1 took %2 slips, %3 won; the journal's open slips were %4, %5 won")
                       .arg(t.GsTemWrtTime)
                       .arg(t.GiTemCnt)
                       .arg(won(t.GcTemHab))
                       .arg(cnt)
                       .arg(won(hab)));
    }

    // ------------------------------------------------------------ the payment dialog and its windows

    void cardWindow()
    {
        if (world_.dead())
            throw ProcessKilled();
        CardTenderOpen();
        giSetVanCardHalbu = 0;
        if (CardCmitExecute() == 1)
            CardTenderAccept();
        note(QStringLiteral("card window: %1 won %2")
                 .arg(won(giSetVanCardHab),
                      giCardOk == 1 ? QStringLiteral("approved") : QStringLiteral("not approved")));
    }

    void moneyWindow()
    {
        if (world_.dead())
            throw ProcessKilled();
        const MoneyOpenView view = MoneyTenderOpen();
        if (!view.cancel)
            giSetVanMoneyNo = QStringLiteral("01012345678");
        if (MoneyCmitExecute() == 1)
            MoneyTenderAccept(true);
        note(QStringLiteral("cash-receipt window: %1 won %2 %3")
                 .arg(won(giSetVanMoneyHab),
                      giMoneyOk == 1 ? QStringLiteral("approved") : QStringLiteral("not approved"),
                      giSetVanMoneyCmitNo));
    }

    enum class Press { Paid, NotTendered, Stopped, Failed };

    // "기록": what the dialog's write button does, the error shown as the window's guard shows it.
    Press pressWrite(const SaleKey& key, bool moneyChecked)
    {
        CashWriteResult result = CashWriteResult::Stopped;
        try {
            result = CashWriteExecute(moneyChecked, true);
        } catch (const std::exception& e) {
            if (world_.dead())
                throw;
            errorShown(QStringLiteral("기록 for goods %1").arg(key.first), e);
            return Press::Failed;
        }
        switch (result) {
        case CashWriteResult::NotTendered:
            return Press::NotTendered;
        case CashWriteResult::Stopped:
        case CashWriteResult::CardNotApproved:
        case CashWriteResult::OutOfBounds:
            note(QStringLiteral("기록: stopped"));
            return Press::Stopped;
        case CashWriteResult::Written:
            break;
        }
        told(key);
        return Press::Paid;
    }

    // The sale is told paid: the receipt with its number is in the cashier's hand.
    void told(const SaleKey& key)
    {
        if (world_.dead())
            throw ProcessKilled();  // a dead process tells nothing
        SaleRec& s = sales_[key];
        const TPanChitCs& h = PanChitCsBuf;
        ++s.toldPaid;
        s.chitDate = h.GsPctDate;
        s.chitNo = h.GoPctChtNo;
        s.cash = h.GcPctMoney;
        s.card = !h.GcPctCard.isZero();
        if (!PanMoneyCsBuf.GcPmoMoney.isZero()) {
            s.receipt = PanMoneyCsBuf.GsPmoCmitNo;
            toldReceipts_.insert(s.receipt);
        }
        note(QStringLiteral("told: paid, receipt %1-%2 for %3 won%4")
                 .arg(s.chitDate)
                 .arg(s.chitNo)
                 .arg(won(h.GcPctHab))
                 .arg(s.receipt.isEmpty() ? QString() : QStringLiteral(", cash receipt ") + s.receipt));
    }

    // A card slot left with an amount: its job, and the write that follows an approval.
    std::optional<Press> cardSlot(int slot, Currency amount, const SaleKey& key)
    {
        CashContext& c = gCash;
        PaymentSplit split(c);
        split.enterCard(slot);
        split.leaveCard(slot, amount);
        const Currency set = slot == 0 ? c.gcCashCard1 : c.gcCashCard2;
        if ((slot == 0 ? c.giCashCard1Ok : c.giCashCard2Ok) == 1 || set.isZero())
            return std::nullopt;
        (slot == 0 ? c.gcCashCardHab1 : c.gcCashCardHab2) = set;
        bool approved = false;
        try {
            approved = CashCardExecute(slot);
        } catch (const std::exception& e) {
            if (world_.dead())
                throw;
            errorShown(QStringLiteral("card for goods %1").arg(key.first), e);
            return std::nullopt;
        }
        if (!approved) {
            (slot == 0 ? c.gcCashCard1 : c.gcCashCard2) = Currency();
            split.calc();
            return std::nullopt;
        }
        return pressWrite(key, false);  // an approval goes on to the write by itself
    }

    // The payment dialog (gSdiLaunchers.showCash), played as the cashier plays it.
    void cashDialog()
    {
        if (world_.dead())
            throw ProcessKilled();
        CashOpen();
        const CashContext& c = gCash;
        qint64 base = baseOfSlip();
        if (c.mode == -2 && base == 0)
            base = depositBase_;
        const SaleKey key{base, c.mode == -2 ? 2 : c.gcCashHab < Currency() ? -1 : 1};
        const auto it = sales_.find(key);
        if (it == sales_.end()) {
            breaks(kHarness, QStringLiteral("the payment dialog shows goods of no sale of the day (%1)").arg(base));
            return;
        }
        const bool resumed = giCashResume == 1;
        touched_.insert(key);
        dialogsOpened_.insert(key);
        it->second.attempted = it->second.total;  // what a write from this dialog holds
        note(QStringLiteral("dialog: %1 goods %2, %3 won%4")
                 .arg(c.mode == -1   ? QStringLiteral("return of")
                      : c.mode == -2 ? QStringLiteral("credit slip payment of")
                                     : QStringLiteral("sale of"))
                 .arg(base)
                 .arg(won(c.gcCashHab))
                 .arg(resumed ? QStringLiteral(" (resumed)") : QString()));
        if (it->second.toldPaid > 0)
            breaks(kPayableAgain, QStringLiteral("the payment dialog opens for goods %1 (%2), told paid as %3-%4")
                                      .arg(base)
                                      .arg(key.second > 0 ? QStringLiteral("sale") : QStringLiteral("return"))
                                      .arg(it->second.chitDate)
                                      .arg(it->second.chitNo));
        if (switchOffInDialog_) {
            world_.killNow();
            throw ProcessKilled();
        }
        if (resumed && !finalStart_ && giCashNoClose == 0 && chance(*rng_, 15)) {
            note(QStringLiteral("Esc: the cashier cancels the resumed payment"));
            return;
        }
        if (!c.frozen && !resumed)
            it->second.cashier = cashier_;  // a payment taken afresh
        bool moneyChecked = c.moneyChkChecked;
        std::optional<Press> press;
        if (resumed && resumeTender_ && tendersOpen() && c.cardsEnabled && c.gcCashInMoney > Currency()) {
            const int slot = c.giCashCard1Ok == 1 ? 1 : 0;
            note(QStringLiteral("the customer pays the cash part by card in the resumed window"));
            press = cardSlot(slot, gCash.gcCashInMoney, key);
        } else if ((c.mode == 0 || c.mode == -2) && !resumed && c.gcCashHab > Currency()) {
            press = applyPlan(key, moneyChecked);
        }
        for (int presses = 0; press != Press::Paid; ++presses) {
            if ((press == Press::Failed || press == Press::Stopped) && tendersOpen() && !resumed &&
                (replanAfterFailure_ || chance(*rng_, 30))) {
                // The customer pays otherwise: the cashier changes the tenders in the same window.
                replanAfterFailure_ = false;
                tender_ = c.mode == -2 ? depositTender() : drawTender(it->second);
                note(QStringLiteral("the tenders change: %1").arg(tenderText(tender_)));
                press = applyPlan(key, moneyChecked);
                if (press == Press::Paid)
                    break;
                press.reset();
            }
            if (press == Press::Failed || press == Press::Stopped) {
                // After an error the cashier tries "기록" again, or leaves the dialog when it lets him.
                if (giCashNoClose == 0 && leaveAfterFailure_) {
                    note(QStringLiteral("Esc: the dialog is closed after the failure"));
                    return;
                }
                if (giCashNoClose == 0 && !resumeAtStart_ && chance(*rng_, 40)) {
                    note(QStringLiteral("Esc: the dialog is closed unpaid"));
                    return;
                }
                if (presses >= 6) {
                    if (giCashNoClose == 0) {
                        note(QStringLiteral("Esc: the cashier gives up and closes the dialog unpaid"));
                        return;
                    }
                    breaks(kStuck,
                           QStringLiteral("goods %1: \"기록\" keeps failing and the dialog cannot be left").arg(base));
                    if (resumeAtStart_) {
                        note(QStringLiteral("the harness leaves the dialog"));
                        return;
                    }
                    world_.killNow();
                    throw ProcessKilled();
                }
                tick();
            }
            PaymentSplit(gCash).enterWrite();
            press = pressWrite(key, moneyChecked);
            if (press == Press::NotTendered)
                throw std::logic_error("the dialog's plan tendered too little");
        }
    }

    // The window lets the cashier type tenders (not a return, not a payment that may be on main).
    static bool tendersOpen() { return gCash.tendersEnabled && !gCash.frozen; }

    // The tender plan typed into the fields the window enables: the cards first (an approval that
    // covers the rest goes on to the write by itself), then internal use, the vouchers and the
    // points, the received cash, the coin toggle and the cash-receipt box. Fields of an earlier
    // plan are typed over; an approved card stays.
    std::optional<Press> applyPlan(const SaleKey& key, bool& moneyChecked)
    {
        CashContext& c = gCash;
        if (!tendersOpen())
            return std::nullopt;
        const Tender& t = tender_;
        PaymentSplit split(c);
        split.leaveReceived(Currency());
        if (MarloMart4 != 1)
            split.leaveCSobi(Currency(t.cSobi));
        if (MarloMart6 != 1)
            split.leaveVoucher(true, Currency(t.ownVoucher));
        if (MarloMart7 != 1)
            split.leaveVoucher(false, Currency(t.otherVoucher));
        if (c.pointEnabled) {
            const QString refused = split.leavePoint(std::min(Currency(t.points), c.gcCashUseAble));
            if (!refused.isEmpty())
                note(QStringLiteral("told: ") + refused);
        }
        std::optional<Press> press;
        if (c.cardsEnabled && t.kind != Tender::Cash) {
            for (int slot = 0; slot < 2; ++slot)
                split.leaveCard(slot, Currency());  // an approved slot keeps its amount
            const int first = c.giCashCard1Ok == 1 ? 1 : 0;
            const Currency owed = c.gcCashInMoney;
            const Currency part = std::min(Currency(t.cardPart), owed - Currency(10));
            if (t.kind == Tender::Card && owed > Currency())
                press = cardSlot(first, owed, key);
            if ((t.kind == Tender::TwoCards || t.kind == Tender::CardAndCash) && part > Currency()) {
                press = cardSlot(first, part, key);
                if (t.kind == Tender::TwoCards && first == 0 && press != Press::Paid && c.giCashCard1Ok == 1)
                    press = cardSlot(1, c.gcCashInMoney, key);
            }
        }
        if (press == Press::Paid)
            return press;
        if (c.moneyChkEnabled && c.giCashMnyOk == 0)
            moneyChecked = t.receipt;
        if (!c.gcCashInMoney.isZero())
            split.leaveReceived(c.gcCashInMoney + Currency(t.extra));
        if (c.coinEnabled && t.coin == c.gcCashCoinToMoney.isZero())
            split.coinToggle(0);
        return press;
    }

    // ------------------------------------------------------------ the end of the day

    // The counter online, started again (the unfinished sale is resumed and paid), the queue sent.
    void settle()
    {
        world_.disarm();
        world_.outage = false;
        heading(QStringLiteral("## the counter is brought online, started again and sends"));
        setClock(now_.addSecs(60));
        rng_ = &settleRng_;
        finalStart_ = true;
        restart();
        if (giDbOnLine != 1)
            breaks(kUnsettled, QStringLiteral("the counter did not start online"));
        send();
        rng_ = nullptr;
        checkNoTransaction(QStringLiteral("the end"));
    }

    int countRows(db::Connection& c, const QString& sql, const QVariantList& values = {})
    {
        return db::fieldInt(c.scalar(sql, values));
    }

    // Sales per goods base and sign, from a header table and its lines.
    // Columns of a slip the ledger knows: who took it, for which customer, its credit part.
    struct SlipCols {
        int cashier = 0;
        int customer = 0;
        Currency oisang;
    };
    struct SaleCount {
        std::map<SaleKey, int> count;
        std::map<SaleKey, Currency> total;
        std::map<SaleKey, SlipCols> cols;
        int noLines = 0;
        int mixed = 0;
    };
    static SaleCount countSales(db::Connection& c, const QString& chit, const QString& gods, bool journal)
    {
        // The journal's rows under the zero key are the pending sale, not a slip.
        const auto realKey = [journal](const QString& prefix) {
            return journal ? QStringLiteral(" WHERE %1Year <> 0").arg(prefix) : QString();
        };
        // The neighbour counter's sales on main are not this counter's (checkNeighbour), nor the other
        // counter's returns (checkReturnedElsewhere).
        const db::Recordset heads = c.query(
            QStringLiteral("SELECT PctYear, PctMon, PctDay, PctChtNo, PctHab, PctPsnKey, PctCstKey, PctOisang FROM ") +
            chit + realKey(QStringLiteral("Pct")) +
            (journal ? QString()
                     : QStringLiteral(" WHERE PctPosNo <> %1 AND PctPosNo <> %2").arg(kNeighbourPosNo).arg(kOtherPosNo)));
        const db::Recordset lines =
            c.query(QStringLiteral("SELECT PcgYear, PcgMon, PcgDay, PcgChtNo, PcgGdsKey FROM ") + gods +
                    realKey(QStringLiteral("Pcg")));
        using Slip = std::tuple<int, int, int, int>;
        std::map<Slip, std::set<qint64>> bases;
        for (const QVariantList& l : lines.rows())
            bases[{db::fieldInt(l.value(0)), db::fieldInt(l.value(1)), db::fieldInt(l.value(2)),
                   db::fieldInt(l.value(3))}]
                .insert(baseOfKey(db::fieldMoney(l.value(4))));
        SaleCount out;
        for (const QVariantList& h : heads.rows()) {
            const Slip slip{db::fieldInt(h.value(0)), db::fieldInt(h.value(1)), db::fieldInt(h.value(2)),
                            db::fieldInt(h.value(3))};
            const Currency hab = db::fieldMoney(h.value(4));
            const auto b = bases.find(slip);
            if (b == bases.end()) {
                ++out.noLines;
                continue;
            }
            if (b->second.size() != 1) {
                ++out.mixed;
                continue;
            }
            const SaleKey key{*b->second.begin(), hab < Currency() ? -1 : 1};
            ++out.count[key];
            out.total[key] = hab;
            out.cols[key] = {static_cast<int>(db::fieldMoney(h.value(5)).wholePart()),
                             static_cast<int>(db::fieldMoney(h.value(6)).wholePart()), db::fieldMoney(h.value(7))};
        }
        return out;
    }

    void check()
    {
        heading(QStringLiteral("## checks"));
        world_.passive = true;
        checkSales();
        checkUnsettled();
        checkReceipts();
        checkReturnedReceipts();
        checkClosings();
        checkHeldSlips();
        checkNeighbour();
        checkContents();
        checkApprovals();
        const SaleCount main = countSales(goMainConn, QStringLiteral("PanChit"), QStringLiteral("PanGods"), false);
        const SaleCount journal = countSales(goPosConn, QStringLiteral("PanChitCs"), QStringLiteral("PanGodsCs"), true);
        checkCashiers(main, journal);
        checkDeposits(main, journal);
        checkCustomers(main, journal);
        checkNeighbourHeld();
        checkReturnedElsewhere();
        checkCoins();
        checkCashDeposits();
        world_.passive = false;
    }

    // Each sale told paid is booked to the cashier who took its payment, on both databases, and
    // so the sums per cashier (what each closing counts) are those of what each cashier was told.
    void checkCashiers(const SaleCount& main, const SaleCount& journal)
    {
        std::map<int, Currency> told, onMain, inJournal;
        for (const auto& [k, s] : sales_) {
            if (k.second == 2 || s.toldPaid != 1 || s.cashier == 0)
                continue;
            // A credit slip paid off is the paying cashier's (the payment rewrites the slip).
            int cashier = s.cashier;
            if (const auto d = sales_.find({k.first, 2}); s.credit && d != sales_.end()) {
                if (d->second.toldPaid > 0)
                    cashier = d->second.cashier;
                else if (d->second.mayHaveLanded)
                    continue;
            }
            told[cashier] += s.total;
            const auto side = [&](const SaleCount& c, std::map<int, Currency>& sums, const QString& name) {
                const auto col = c.cols.find(k);
                if (col == c.cols.end())
                    return;
                sums[col->second.cashier] += c.total.at(k);
                if (col->second.cashier != cashier)
                    breaks(kCashierSums,
                           QStringLiteral("%1 of goods %2 is booked to cashier %3 %4, taken by cashier %5")
                               .arg(k.second > 0 ? QStringLiteral("sale") : QStringLiteral("return"))
                               .arg(k.first)
                               .arg(col->second.cashier)
                               .arg(name)
                               .arg(cashier));
            };
            side(main, onMain, QStringLiteral("on main"));
            side(journal, inJournal, QStringLiteral("in the journal"));
        }
        for (const int cashier : {kCashierKey, kOtherCashierKey}) {
            const auto sum = [cashier](const std::map<int, Currency>& m) {
                return m.contains(cashier) ? m.at(cashier) : Currency();
            };
            if (sum(told) != sum(onMain) || sum(told) != sum(inJournal))
                breaks(kCashierSums,
                       QStringLiteral("cashier %1 was told %2 won paid; main books %3 won, the journal %4 "
                                      "won to the cashier")
                           .arg(cashier)
                           .arg(won(sum(told)), won(sum(onMain)), won(sum(inJournal))));
        }
    }

    // A credit slip is paid off on a database when its credit part is gone there: only when the
    // cashier was told the payment written (then on both), or a write of it may have landed.
    void checkDeposits(const SaleCount& main, const SaleCount& journal)
    {
        for (const auto& [k, credit] : sales_) {
            if (k.second != 1 || !credit.credit || credit.toldPaid != 1)
                continue;
            const auto paidOff = [&k](const SaleCount& c) {
                const auto col = c.cols.find(k);
                return col != c.cols.end() && col->second.oisang.isZero();
            };
            const auto d = sales_.find({k.first, 2});
            const bool told = d != sales_.end() && d->second.toldPaid > 0;
            const bool landed = d != sales_.end() && d->second.mayHaveLanded;
            const bool onMain = paidOff(main);
            const bool inJournal = paidOff(journal);
            const QString state = QStringLiteral("credit slip of goods %1 (%2-%3): paid off on main %4, in the journal "
                                                 "%5, ")
                                      .arg(k.first)
                                      .arg(credit.chitDate)
                                      .arg(credit.chitNo)
                                      .arg(onMain ? QStringLiteral("yes") : QStringLiteral("no"),
                                           inJournal ? QStringLiteral("yes") : QStringLiteral("no"));
            if (told && (!onMain || !inJournal))
                breaks(kDepositTold, state + QStringLiteral("its payment told written"));
            if (!told && (onMain || inJournal) && !landed)
                breaks(kDepositTold, state + QStringLiteral("its payment never told written and no write of it "
                                                            "reached the main commit"));
            if (!told && onMain != inJournal)
                breaks(kDepositTold, state + QStringLiteral("its payment not told written"));
        }
    }

    // A sale credited to the customer later, told so, holds the customer on both databases.
    void checkCustomers(const SaleCount& main, const SaleCount& journal)
    {
        for (const auto& [k, s] : sales_) {
            if (!s.credited && !(s.customer && s.toldPaid == 1 && k.second == 1))
                continue;
            const auto customerOf = [&k](const SaleCount& c) {
                const auto col = c.cols.find(k);
                return col == c.cols.end() ? -1 : col->second.customer;
            };
            if (customerOf(main) != kCustomerKey || customerOf(journal) != kCustomerKey)
                breaks(kCustomerTold,
                       QStringLiteral("goods %1 %2 for customer %3: main holds customer %4, the journal %5")
                           .arg(k.first)
                           .arg(s.credited ? QStringLiteral("credited") : QStringLiteral("rung up"))
                           .arg(kCustomerKey)
                           .arg(customerOf(main))
                           .arg(customerOf(journal)));
        }
    }

    // A neighbour's held slip whose goods were told paid here is no longer open on main.
    void checkNeighbourHeld()
    {
        for (const auto& [base, h] : neighbourHeld_) {
            const auto s = sales_.find({base, 1});
            if (s == sales_.end() || s->second.toldPaid == 0)
                continue;
            const int open = countRows(
                goMainConn,
                QStringLiteral("SELECT COUNT(*) FROM TemChit WHERE WctYear = ? AND WctMon = ? AND WctDay = ? AND "
                               "WctPosNo = ? AND WctChtNo = ? AND (WctSss9 = 0 OR WctSss9 = 2)"),
                {h.year, h.mon, h.day, kNeighbourPosNo, h.no});
            if (open > 0)
                breaks(kPayableAgain,
                       QStringLiteral("the neighbour's held slip %1-%2 is still open on main; its goods %3 "
                                      "were told paid as %4-%5")
                           .arg(QStringLiteral("%1%2%3")
                                    .arg(h.year)
                                    .arg(h.mon, 2, 10, QChar(u'0'))
                                    .arg(h.day, 2, 10, QChar(u'0')))
                           .arg(h.no)
                           .arg(base)
                           .arg(s->second.chitDate)
                           .arg(s->second.chitNo));
        }
    }

    // Main holds each sale of the journal with the same rows, column by column as the writer's
    // field tables map them.
    void checkContents()
    {
        for (const QString& m : oracle::compareColumns(goPosConn, goMainConn, kPosNo))
            breaks(kSameContent, m);
    }

    // Every card approval the agent gave for a payment is in the journal; no intent is parked.
    void checkApprovals()
    {
        std::set<QString> journal;
        const db::Recordset rs = goPosConn.query(QStringLiteral(
            "SELECT PctCmitNo1, PctCard1, PctCmitNo2, PctCard2 FROM PanChitCs WHERE PctYear <> 0 AND PctHab > 0"));
        for (const QVariantList& r : rs.rows())
            for (int slot = 0; slot < 2; ++slot)
                if (!db::fieldMoney(r.value(1 + 2 * slot)).isZero())
                    journal.insert(db::fieldText(r.value(2 * slot)).trimmed());
        for (const QString& a : agent_.cards)
            if (!journal.contains(a) && !unparked_.contains(a))
                breaks(kApprovals, QStringLiteral("card approval %1 is in no sale of the journal").arg(a));
        const int parked =
            countRows(goPosConn,
                      QStringLiteral("SELECT COUNT(*) FROM PanChitCs WHERE PctYear = 0 AND PctMon = 0 AND PctDay = 0"));
        if (parked > 0)
            breaks(kApprovals, QStringLiteral("%1 intents are left in the journal").arg(parked));
    }

    void checkSales()
    {
        const SaleCount main = countSales(goMainConn, QStringLiteral("PanChit"), QStringLiteral("PanGods"), false);
        const SaleCount journal = countSales(goPosConn, QStringLiteral("PanChitCs"), QStringLiteral("PanGodsCs"), true);
        if (main.noLines + main.mixed > 0)
            breaks(kAlike, QStringLiteral("main holds %1 sale headers without lines, %2 with goods of two sales")
                               .arg(main.noLines)
                               .arg(main.mixed));
        if (journal.noLines + journal.mixed > 0)
            breaks(kAlike, QStringLiteral("the journal holds %1 sale headers without lines, %2 with goods of two sales")
                               .arg(journal.noLines)
                               .arg(journal.mixed));
        std::set<SaleKey> keys;
        for (const auto& [k, s] : sales_)
            if (k.second != 2)  // a credit slip's payment changes that slip (checkDeposits)
                keys.insert(k);
        for (const auto& [k, n] : main.count)
            keys.insert(k);
        for (const auto& [k, n] : journal.count)
            keys.insert(k);
        for (const SaleKey& k : keys) {
            const int onMain = main.count.contains(k) ? main.count.at(k) : 0;
            const int inJournal = journal.count.contains(k) ? journal.count.at(k) : 0;
            const auto s = sales_.find(k);
            const QString what = QStringLiteral("%1 of goods %2")
                                     .arg(k.second > 0 ? QStringLiteral("sale") : QStringLiteral("return"))
                                     .arg(k.first);
            const bool told = s != sales_.end() && s->second.toldPaid > 0;
            const QString toldText =
                told ? QStringLiteral(" (told paid as %1-%2)").arg(s->second.chitDate).arg(s->second.chitNo)
                     : QStringLiteral(" (not told paid)");
            if (told && onMain != 1)
                breaks(kPaidOnMain, QStringLiteral("%1 is on main %2 times%3").arg(what).arg(onMain).arg(toldText));
            if (told && inJournal != 1)
                breaks(kPaidInJournal,
                       QStringLiteral("%1 is in the journal %2 times%3").arg(what).arg(inJournal).arg(toldText));
            if (!told && (onMain != inJournal || onMain > 1))
                breaks(kAlike, QStringLiteral("%1 is on main %2 times, in the journal %3 times%4")
                                   .arg(what)
                                   .arg(onMain)
                                   .arg(inJournal)
                                   .arg(toldText));
            if (!told && onMain > 0 && (s == sales_.end() || !s->second.mayHaveLanded))
                breaks(kNeverPaid, QStringLiteral("%1 is on main %2 times, never told paid and no write of it "
                                                  "reached the main commit")
                                       .arg(what)
                                       .arg(onMain));
            if (told && onMain == 1 && s->second.total != main.total.at(k))
                breaks(kPaidOnMain, QStringLiteral("%1 is on main with %2 won, told %3")
                                        .arg(what, won(main.total.at(k)), won(s->second.total)));
        }
    }

    void checkUnsettled()
    {
        const int pending = PendingSaleCommit();
        if (pending >= 0)
            breaks(kUnsettled, QStringLiteral("a pending sale is left in the journal (commit marker %1)").arg(pending));
        const int receipts = countRows(
            goPosConn,
            QStringLiteral("SELECT COUNT(*) FROM PanMoneyCs WHERE PmoYear = 0 AND PmoMon = 0 AND PmoDay = 0"));
        if (receipts > 0)
            breaks(kUnsettled, QStringLiteral("%1 unfinished cash receipts are left in the journal").arg(receipts));
        if (const int deposits =
                countRows(goPosConn, QStringLiteral("SELECT COUNT(*) FROM DepAddCs WHERE DadAttNo > 0"));
            deposits > 0)
            breaks(kUnsettled, QStringLiteral("%1 unfinished deposits are left on the counter").arg(deposits));
        const struct {
            const char* table;
            const char* queued;
        } queues[] = {{"PanChit", "PctDay > 0 AND PctChtNo > 0"},
                      {"PanMoney", "PmoDay > 0 AND PmoNo > 0"},
                      {"DlvChit", "DlvDay > 0 AND DlvNo > 0"},
                      {"PosLogs", "PlgDay > 0"},
                      {"TemData", "TemDay > 0 AND TemChtNo > 0"}};
        for (const auto& q : queues) {
            const int n = countRows(goPosConn, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                                   .arg(QString::fromLatin1(q.table), QString::fromLatin1(q.queued)));
            if (n > 0)
                breaks(kUnsettled, QStringLiteral("%1 rows of %2 are still queued after the send")
                                       .arg(n)
                                       .arg(QString::fromLatin1(q.table)));
        }
    }

    void checkReturnedReceipts()
    {
        const db::Recordset rs = goMainConn.query(
            QStringLiteral("SELECT B.PbkWrtDate, B.PbkWrtTime, (SELECT COALESCE(SUM(CASE WHEN M.PmoHab > 0 THEN 1 WHEN "
                           "M.PmoHab < 0 THEN -1 ELSE 0 END), 0) FROM PanChit C, "
                           "PanMoney M WHERE ((C.PctPosNo = B.PbkPosNo AND C.PctWrtDate = B.PbkWrtDate AND "
                           "C.PctWrtTime = B.PbkWrtTime) OR (C.PctPosNo = COALESCE(B.PbkRtnPosNo, B.PbkPosNo) AND "
                           "C.PctWrtDate = B.PbkRtnWrtDate AND C.PctWrtTime = B.PbkRtnWrtTime)) AND M.PmoYear = C.PctYear AND M.PmoMon = C.PctMon AND M.PmoDay = "
                           "C.PctDay AND M.PmoChtNo = C.PctChtNo) FROM PanBack B WHERE B.PbkPosNo = ?"),
            {kPosNo});
        for (const QVariantList& row : rs.rows()) {
            const int standing = db::fieldInt(row.value(2));
            if (standing != 0)
                breaks(kReturnedReceipt,
                       QStringLiteral("the sale written at %1 %2 is returned and has %3 more cash receipts issued "
                                      "than cancelled on main")
                           .arg(db::fieldText(row.value(0)).trimmed(), db::fieldText(row.value(1)).trimmed())
                           .arg(standing));
        }
    }

    void checkReceipts()
    {
        const auto byApproval = [](db::Connection& c, const QString& sql) {
            std::map<QString, int> n;
            const db::Recordset rs = c.query(sql);
            for (const QVariantList& row : rs.rows())
                ++n[db::fieldText(row.value(0)).trimmed()];
            return n;
        };
        const std::map<QString, int> main = byApproval(goMainConn, QStringLiteral("SELECT PmoCmitNo FROM PanMoney WHERE PmoPosNo <> %1").arg(kOtherPosNo));
        const std::map<QString, int> journal =
            byApproval(goPosConn, QStringLiteral("SELECT PmoCmitNo FROM PanMoneyCs WHERE PmoYear <> 0"));
        std::set<QString> approvals(agent_.receipts.begin(), agent_.receipts.end());
        for (const auto& [a, n] : main)
            approvals.insert(a);
        for (const auto& [a, n] : journal)
            approvals.insert(a);
        for (const QString& a : approvals) {
            const int onMain = main.contains(a) ? main.at(a) : 0;
            const int inJournal = journal.contains(a) ? journal.at(a) : 0;
            const bool told = toldReceipts_.contains(a);
            if ((told && (onMain != 1 || inJournal != 1)) || onMain != inJournal || onMain > 1)
                breaks(kReceipts,
                       QStringLiteral("cash receipt %1 is on main %2 times, in the journal %3 times (%4)")
                           .arg(a)
                           .arg(onMain)
                           .arg(inJournal)
                           .arg(told ? QStringLiteral("told recorded") : QStringLiteral("not told recorded")));
        }
    }

    void checkClosings()
    {
        // shift start, count, total, cashier
        using Closing = std::tuple<QString, QString, int, QString, int>;
        const auto read = [](db::Connection& c, const QString& sql) {
            std::map<Closing, int> n;
            const db::Recordset rs = c.query(sql);
            for (const QVariantList& row : rs.rows())
                ++n[{db::fieldText(row.value(0)).trimmed(), db::fieldText(row.value(1)).trimmed(),
                     db::fieldInt(row.value(2)), db::fieldMoney(row.value(3)).toString(),
                     static_cast<int>(db::fieldMoney(row.value(4)).wholePart())}];
            return n;
        };
        const std::map<Closing, int> pos =
            read(goPosConn, QStringLiteral("SELECT TemStDate, TemStTime, TemCnt, TemHab, TemPsnKey FROM TemDataCs"));
        const std::map<Closing, int> main =
            read(goMainConn, QStringLiteral("SELECT TemStDate, TemStTime, TemCnt, TemHab, TemPsnKey FROM TemData WHERE "
                                            "TemPosNo = %1")
                                 .arg(kPosNo));
        const auto text = [](const Closing& c) {
            return QStringLiteral("(cashier %5, from %1 %2, %3 slips, %4 won)")
                .arg(std::get<0>(c), std::get<1>(c))
                .arg(std::get<2>(c))
                .arg(std::get<3>(c))
                .arg(std::get<4>(c));
        };
        for (const ClosingRec& t : closings_) {
            const Closing c{t.stDate, t.stTime, t.cnt, t.hab.toString(), t.cashier};
            const int p = pos.contains(c) ? pos.at(c) : 0;
            const int m = main.contains(c) ? main.at(c) : 0;
            if (p != 1 || m != 1)
                breaks(kClosingOnce,
                       QStringLiteral("the closing told stored at %1 %2 is in the journal %3 times, on main %4 times")
                           .arg(t.wrtTime, text(c))
                           .arg(p)
                           .arg(m));
        }
        std::set<Closing> all;
        for (const auto& [c, n] : pos)
            all.insert(c);
        for (const auto& [c, n] : main)
            all.insert(c);
        std::map<int, std::pair<int, Currency>> closed;  // per cashier: slips and sum of the closings
        for (const Closing& c : all) {
            const int p = pos.contains(c) ? pos.at(c) : 0;
            const int m = main.contains(c) ? main.at(c) : 0;
            if (p != m)
                breaks(kClosingOnce, QStringLiteral("a closing %1 is in the journal %2 times, on main %3 times")
                                         .arg(text(c))
                                         .arg(p)
                                         .arg(m));
            for (int i = 0; i < p; ++i) {
                closed[std::get<4>(c)].first += std::get<2>(c);
                closed[std::get<4>(c)].second += StrToCur(std::get<3>(c));
            }
        }
        for (const int cashier : {kCashierKey, kOtherCashierKey}) {
            const db::Recordset slips = goPosConn.query(
                QStringLiteral("SELECT PctHab FROM PanChitCs WHERE PctYear <> 0 AND PctSss3 = 1 AND PctPsnKey = ?"),
                {cashier});
            int closedCount = 0;
            Currency closedSum;
            for (const QVariantList& row : slips.rows()) {
                ++closedCount;
                closedSum += db::fieldMoney(row.value(0));
            }
            const auto [count, sum] = closed[cashier];
            if (closedCount != count || closedSum != sum)
                breaks(kClosingSums, QStringLiteral("cashier %1's closings hold %2 slips, %3 won; the journal's closed "
                                                    "slips of the cashier are %4, %5 won")
                                         .arg(cashier)
                                         .arg(count)
                                         .arg(won(sum))
                                         .arg(closedCount)
                                         .arg(won(closedSum)));
        }
    }

    // No held slip that the picker lists holds the goods of a sale told paid.
    // The goods of the held slips the picker lists: date, number, state, goods key.
    static db::Recordset listedHeldGoods()
    {
        return goPosConn.query(
            QStringLiteral("SELECT C.WctDate, C.WctChtNo, C.WctSss9, G.WcgGdsKey FROM WatChitCs C JOIN WatGodsCs G ON "
                           "G.WcgYear = C.WctYear AND G.WcgMon = C.WctMon AND G.WcgDay = C.WctDay AND G.WcgChtNo = "
                           "C.WctChtNo WHERE C.WctSss9 = 0 OR C.WctSss9 = 2"));
    }

    void checkHeldSlips()
    {
        const db::Recordset rs = listedHeldGoods();
        std::set<std::pair<QString, int>> reported;
        for (const QVariantList& row : rs.rows()) {
            const qint64 base = baseOfKey(db::fieldMoney(row.value(3)));
            const auto s = sales_.find({base, 1});
            const std::pair<QString, int> slip{db::fieldText(row.value(0)), db::fieldInt(row.value(1))};
            if (s == sales_.end() || s->second.toldPaid == 0 || reported.contains(slip))
                continue;
            reported.insert(slip);
            breaks(kPayableAgain, QStringLiteral("held slip %1-%2 (state %3) still offers goods %4, told paid as %5-%6")
                                      .arg(slip.first)
                                      .arg(slip.second)
                                      .arg(db::fieldInt(row.value(2)))
                                      .arg(base)
                                      .arg(s->second.chitDate)
                                      .arg(s->second.chitNo));
        }
    }

    // ------------------------------------------------------------ the other counter's return

    // The member customer's totals on main, as a customer's purchases and points count them.
    QString customerTotals()
    {
        const bool passive = world_.passive;
        world_.passive = true;
        const db::Recordset rs = goMainConn.query(
            QStringLiteral("SELECT CcdTPanme, CcdTJumsu, CcdPanme, CcdJumsu FROM CstCode WHERE CcdKey = ?"),
            {kCustomerKey});
        world_.passive = passive;
        QStringList t;
        for (int i = 0; i < 4; ++i)
            t << db::fieldMoney(rs.rows().front().value(i)).toString();
        return t.join(u' ');
    }

    // The sale s is on main under the number its receipt shows, as told.
    bool onMain(const SaleRec& s)
    {
        world_.passive = true;
        const int n = countRows(goMainConn,
                                QStringLiteral("SELECT COUNT(*) FROM PanChit WHERE PctPosNo = ? AND PctDate = ? AND "
                                               "PctChtNo = ? AND PctHab = ?"),
                                {kPosNo, s.chitDate, s.chitNo, db::toDb(s.total)});
        world_.passive = false;
        return n == 1;
    }

    // A cash sale of this counter that main holds (no member customer on it yet) is returned at the
    // other counter: F7 and F5 on it here before, as drawn; F12 there with the receipt's number and
    // "기록" in its window. This counter goes on: F7 or F5 on it now and then, refused.
    void otherReturn()
    {
        dropLines();
        const bool ready = giDbOnLine == 1 && !world_.outage && !LeftPaymentWaits() && CountSaleLines() == 0;
        SaleRec* const found = !ready ? nullptr : drawSale([this](const SaleKey& key, const SaleRec& s) {
            // No points tried on it before: a write told unknown may have credited the customer, and
            // the customer's totals before this act would hold what the return rightly takes back.
            return key.second == 1 && s.toldPaid > 0 && !s.card && !s.credit && !s.customer && !s.credited &&
                   !s.pointsTried && !s.returnedElsewhere && !s.mayHaveLanded && !sales_.contains({key.first, -1}) &&
                   onMain(s);
        });
        if (!found) {
            note(QStringLiteral("no sale on main for the other counter to return; the next customer's sale instead"));
            sale();
            return;
        }
        SaleRec& s = *found;
        const QString totalsBefore = customerTotals();
        if (s.cash > Currency() && s.receipt.isEmpty() && chance(*rng_, 50))
            slipReceiptOf(s);
        if (chance(*rng_, 40))
            pointsCreditOf(s);
        if (world_.dead())
            throw ProcessKilled();
        if (giDbOnLine != 1) {
            note(QStringLiteral("the counter is offline; the other counter's customer goes home"));
            return;
        }
        returnAtOtherCounter(s);
        if (!s.returnedElsewhere)
            return;
        const QString totalsAfter = customerTotals();
        if (totalsAfter != totalsBefore)
            breaks(kReturnedElsewhere,
                   QStringLiteral("goods %1 returned at counter %2: the customer's totals on main are %3, before the "
                                  "sale %4")
                       .arg(s.base)
                       .arg(kOtherPosNo)
                       .arg(totalsAfter, totalsBefore));
        // This counter goes on; the customer asks here for a receipt or points on the returned sale.
        if (s.receipt.isEmpty() && chance(*rng_, 40))
            slipReceiptOf(s);
        if (!s.credited && chance(*rng_, 30))
            pointsCreditOf(s);
    }

    // F12 at the other counter with the number of the sale s, paid back in its window ("기록"); the
    // one process then is this counter again, its memory as it left it.
    void returnAtOtherCounter(SaleRec& s)
    {
        struct AtOtherCounter {
            Day& day;
            CashContext cash = gCash;
            QString lastDate = gsLastChitDate;
            int lastNo = giLastChtNo;
            std::function<void()> showCash = gSdiLaunchers.showCash;
            ~AtOtherCounter()
            {
                GdsLineClear(0);
                ClearCstCode();
                gCash = cash;
                gsLastChitDate = lastDate;
                giLastChtNo = lastNo;
                gSdiLaunchers.showCash = showCash;
                day.agentHere_ = &day.agent_;
                twocounters::ActAsCounter(kPosNo, day.posText_, day.mainText_);
            }
        } back{*this};
        twocounters::ActAsCounter(kOtherPosNo, otherText_, mainText_);
        agentHere_ = &otherAgent_;
        bool written = false;
        gSdiLaunchers.showCash = [this, &written] {
            CashOpen();
            note(QStringLiteral("counter %1 dialog: %2 won").arg(kOtherPosNo).arg(won(gCash.gcCashHab)));
            try {
                written =
                    CashWriteExecute(gCash.mode == -1 && gCash.moneyChkChecked, true) == CashWriteResult::Written;
            } catch (const std::exception& e) {
                note(QStringLiteral("counter %1 told: %2").arg(kOtherPosNo).arg(QString::fromUtf8(e.what())));
            }
        };
        const int slips = countRows(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanChitCs WHERE PctYear <> 0"));
        note(QStringLiteral("counter %1: F12 %2: goods %3").arg(kOtherPosNo).arg(entryOf(s)).arg(s.base));
        const SeekOutcome out = RunSeekPanel(5, entryOf(s), SeekSlipKind::None);
        if (!out.message.isEmpty())
            note(QStringLiteral("counter %1's panel tells: %2").arg(kOtherPosNo).arg(out.message));
        if (!written) {
            if (!explained())
                breaks(kReturnedElsewhere, QStringLiteral("counter %1 could not return goods %2, told paid here as %3")
                                               .arg(kOtherPosNo)
                                               .arg(s.base)
                                               .arg(entryOf(s)));
            return;
        }
        const db::Recordset rs = goPosConn.query(
            QStringLiteral("SELECT PctDate, PctChtNo FROM PanChitCs WHERE PctYear <> 0 AND PctHab < 0 ORDER BY "
                           "PctWrtDate DESC, PctWrtTime DESC"));
        if (countRows(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanChitCs WHERE PctYear <> 0")) != slips + 1 ||
            rs.rows().empty()) {
            breaks(kHarness, QStringLiteral("counter %1 told the return written; its journal holds no new slip")
                                 .arg(kOtherPosNo));
            return;
        }
        s.returnedElsewhere = true;
        s.otherDate = db::fieldText(rs.rows().front().value(0)).trimmed();
        s.otherChtNo = db::fieldInt(rs.rows().front().value(1));
        note(QStringLiteral("counter %1 told: goods %2 paid back as %3-%4")
                 .arg(kOtherPosNo)
                 .arg(s.base)
                 .arg(s.otherDate)
                 .arg(s.otherChtNo));
    }

    // A sale returned at the other counter keeps no cash receipt standing on main: its receipts and
    // those of its return there are as many issued as cancelled.
    void checkReturnedElsewhere()
    {
        for (const auto& [key, s] : sales_) {
            if (!s.returnedElsewhere)
                continue;
            const int standing = countRows(
                goMainConn,
                QStringLiteral("SELECT COALESCE(SUM(CASE WHEN PmoHab > 0 THEN 1 WHEN PmoHab < 0 THEN -1 ELSE 0 END), 0) "
                               "FROM PanMoney WHERE (PmoPosNo = ? AND PmoDate = ? AND PmoChtNo = ?) OR (PmoPosNo = ? "
                               "AND PmoDate = ? AND PmoChtNo = ?)"),
                {kPosNo, s.chitDate, s.chitNo, kOtherPosNo, s.otherDate, s.otherChtNo});
            if (standing != 0)
                breaks(kReturnedElsewhere,
                       QStringLiteral("goods %1 (%2), returned at counter %3 as %4-%5, have %6 more cash receipts "
                                      "issued than cancelled on main")
                           .arg(s.base)
                           .arg(entryOf(s))
                           .arg(kOtherPosNo)
                           .arg(s.otherDate)
                           .arg(s.otherChtNo)
                           .arg(standing));
        }
    }

    // ------------------------------------------------------------ the neighbour counter

    // Another counter of the shop has a busy minute: its sales, written on the main database,
    // take this counter's numbers (a counter with more than ten sales in a minute runs into its
    // neighbour's numbers): those of this minute and of the next two, and those of the sales this
    // counter has queued offline, made in the same minutes. This counter's sales written online
    // meanwhile move up at once; those queued land elsewhere when they are sent. The neighbour's
    // rows are kept as written, to be found unchanged at the end.
    void neighbourMinute()
    {
        if (world_.outage) {
            note(QStringLiteral("the neighbour counter cannot reach the main database either"));
            return;
        }
        Rng& r = *rng_;
        world_.passive = true;
        struct Active {
            World& w;
            ~Active() { w.passive = false; }
        } active{world_};
        std::vector<std::pair<QDateTime, int>> runs;  // a sale's time and the first number it takes
        for (int minute = 0; minute < 3; ++minute) {
            const QDateTime t = now_.addSecs(60 * minute);
            runs.emplace_back(t, ChitNoFromTime(t.toString(QStringLiteral("HHmmss"))));
        }
        const db::Recordset queued = goPosConn.query(
            QStringLiteral("SELECT PctDate, PctWrtTime, PctChtNo FROM PanChit WHERE PctDay > 0 AND PctChtNo > 0"));
        for (const QVariantList& row : queued.rows())
            runs.emplace_back(QDateTime(QDate::fromString(db::fieldText(row.value(0)), QStringLiteral("yyyyMMdd")),
                                        QTime::fromString(db::fieldText(row.value(1)), QStringLiteral("HHmmss"))),
                              db::fieldInt(row.value(2)));
        db::Connection main;
        main.open(mainText_);
        QStringList taken;
        for (const auto& [t, first] : runs) {
            const int count = pick(r, 1, 3);
            for (int no = first; no < first + count; ++no)
                if (neighbourSale(main, t.addSecs(no - first), no, pick(r, 1, 500) * 10))
                    taken << QString::number(no);
        }
        neighbourRows_ = neighbourRows(main);
        note(QStringLiteral("the neighbour counter takes the numbers ") + taken.join(QStringLiteral(", ")));
    }

    // One sale of the neighbour counter on main, under the number given when it is free there.
    static bool neighbourSale(db::Connection& main, const QDateTime& t, int no, int hab)
    {
        const QDate d = t.date();
        const QString date8 = d.toString(QStringLiteral("yyyyMMdd"));
        if (db::fieldInt(main.scalar(QStringLiteral("SELECT COUNT(*) FROM PanChit WHERE PctYear = ? AND PctMon = ? AND "
                                                    "PctDay = ? AND PctChtNo = ?"),
                                     {d.year(), d.month(), d.day(), no})) > 0)
            return false;
        const std::map<QString, QVariant> common{
            {QStringLiteral("Year"), d.year()}, {QStringLiteral("Mon"), d.month()},
            {QStringLiteral("Day"), d.day()},   {QStringLiteral("Date"), date8},
            {QStringLiteral("ChtNo"), no},      {QStringLiteral("PosNo"), kNeighbourPosNo},
            {QStringLiteral("PsnKey"), 8}};
        const auto prefixed = [&common](const QString& p, std::map<QString, QVariant> more) {
            for (const auto& [c, v] : common)
                more.emplace(p + c, v);
            return more;
        };
        testsupport::addRow(
            main, QStringLiteral("PanChit"),
            prefixed(QStringLiteral("Pct"), {{QStringLiteral("PctHab"), hab},
                                             {QStringLiteral("PctMoney"), hab},
                                             {QStringLiteral("PctWrtDate"), date8},
                                             {QStringLiteral("PctWrtTime"), t.toString(QStringLiteral("HHmmss"))},
                                             {QStringLiteral("PctJunsong"), 1}}));
        testsupport::addRow(main, QStringLiteral("PanList"),
                            prefixed(QStringLiteral("Pcl"), {{QStringLiteral("PclGum01"), hab}}));
        return true;
    }

    // The neighbour counter's sales and breakdowns on main, every column, in key order.
    static std::vector<QVariantList> neighbourRows(db::Connection& c)
    {
        std::vector<QVariantList> rows;
        for (const char* sql :
             {"SELECT * FROM PanChit WHERE PctPosNo = ? ORDER BY PctYear, PctMon, PctDay, PctChtNo",
              "SELECT * FROM PanList WHERE PclPosNo = ? ORDER BY PclYear, PclMon, PclDay, PclChtNo"}) {
            const db::Recordset rs = c.query(QString::fromLatin1(sql), {kNeighbourPosNo});
            rows.insert(rows.end(), rs.rows().begin(), rs.rows().end());
        }
        return rows;
    }

    void checkNeighbour()
    {
        if (neighbourRows(goMainConn) != neighbourRows_)
            breaks(kOtherCounter, QStringLiteral("the neighbour counter's sales on main were changed"));
        const db::Recordset stray = goMainConn.query(
            QStringLiteral("SELECT M.PmoDate, M.PmoChtNo, M.PmoCmitNo FROM PanMoney M WHERE M.PmoPosNo = ? AND NOT "
                           "EXISTS (SELECT 1 FROM PanChit C WHERE C.PctYear = M.PmoYear AND C.PctMon = M.PmoMon AND "
                           "C.PctDay = M.PmoDay AND C.PctChtNo = M.PmoChtNo AND C.PctPosNo = ?)"),
            {kPosNo, kPosNo});
        for (const QVariantList& row : stray.rows())
            breaks(kOtherCounter, QStringLiteral("cash receipt %1 points at %2-%3, no sale of this counter")
                                      .arg(db::fieldText(row.value(2)).trimmed(), db::fieldText(row.value(0)))
                                      .arg(db::fieldInt(row.value(1))));
    }

    // ------------------------------------------------------------ the mid-day deposits

    // Each deposit told booked, or told it will be booked once, is one 905 row on main and one
    // deposit in the journal, both booked to the cashier who pressed "확인"; one told failed is on
    // neither unless a write of it reached the main commit; any other (the process died in it) is
    // on both as often, at most once. Each cashier's closings (journal and main alike) hold the sum
    // of the deposits they closed.
    void checkCashDeposits()
    {
        using Booked = std::map<qint64, std::vector<int>>;  // amount -> cashier of each row
        Booked onMain, inJournal;
        for (const QString& table : goMainConn.tables()) {
            if (!table.startsWith(QStringLiteral("PosLogs"), Qt::CaseInsensitive))
                continue;
            const db::Recordset rs = goMainConn.query(
                QStringLiteral("SELECT PlgText1, PlgPsnKey FROM %1 WHERE PlgSel = 905 AND PlgPosNo = ?").arg(table),
                {kPosNo});
            for (const QVariantList& row : rs.rows()) {
                const QString text = db::fieldText(row.value(0)).trimmed();
                const qint64 amount = StrToCur(text.mid(text.lastIndexOf(u':') + 1)).wholePart();
                onMain[amount].push_back(static_cast<int>(db::fieldMoney(row.value(1)).wholePart()));
            }
        }
        const db::Recordset rows =
            goPosConn.query(QStringLiteral("SELECT TmdGum, TmdPsnKey FROM TemDepsCs WHERE TmdPosNo = ?"), {kPosNo});
        for (const QVariantList& row : rows.rows())
            inJournal[db::fieldMoney(row.value(0)).wholePart()].push_back(
                static_cast<int>(db::fieldMoney(row.value(1)).wholePart()));
        std::set<qint64> amounts;
        for (const auto& [a, d] : deposits_)
            amounts.insert(a);
        for (const Booked* b : {&onMain, &inJournal})
            for (const auto& [a, cashiers] : *b)
                amounts.insert(a);
        for (const qint64 a : amounts) {
            const auto d = deposits_.find(a);
            const bool told = d != deposits_.end() && (d->second.told || d->second.toldOnce);
            const std::vector<int> m = onMain.contains(a) ? onMain.at(a) : std::vector<int>{};
            const std::vector<int> j = inJournal.contains(a) ? inJournal.at(a) : std::vector<int>{};
            const QString what =
                QStringLiteral("the deposit of %1 won (%2) is on main %3 times, in the journal %4 times")
                    .arg(a)
                    .arg(d == deposits_.end() ? QStringLiteral("never pressed")
                         : d->second.told     ? QStringLiteral("told booked")
                         : d->second.toldOnce ? QStringLiteral("told it will be booked once")
                                              : QStringLiteral("told failed or never told"))
                    .arg(m.size())
                    .arg(j.size());
            if (told && (m.size() != 1 || j.size() != 1))
                breaks(kDepositOnce, what);
            if (!told && (m.size() != j.size() || m.size() > 1))
                breaks(kDepositOnce, what);
            const bool failed = d == deposits_.end() || (d->second.toldFailed && !d->second.mayHaveLanded);
            if (!told && failed && (!m.empty() || !j.empty()))
                breaks(kDepositOnce, what + QStringLiteral(", and no write of it reached the main commit"));
            if (d == deposits_.end())
                continue;
            for (const std::vector<int>* side : {&m, &j})
                for (const int cashier : *side)
                    if (cashier != d->second.cashier)
                        breaks(kDepositOnce, QStringLiteral("the deposit of %1 won, pressed by cashier %2, is booked "
                                                            "to cashier %3")
                                                 .arg(a)
                                                 .arg(d->second.cashier)
                                                 .arg(cashier));
        }
        const auto sums = [this](db::Connection& c, const QString& sql) {
            std::map<int, Currency> out;
            const db::Recordset rs = c.query(sql, {kPosNo});
            for (const QVariantList& row : rs.rows())
                out[static_cast<int>(db::fieldMoney(row.value(0)).wholePart())] += db::fieldMoney(row.value(1));
            return out;
        };
        const std::map<int, Currency> closed = sums(
            goPosConn, QStringLiteral("SELECT TmdPsnKey, TmdGum FROM TemDepsCs WHERE TmdSss3 = 1 AND TmdPosNo = ?"));
        const std::map<int, Currency> journalClosings =
            sums(goPosConn,
                 QStringLiteral("SELECT TemPsnKey, TemMnyDpsGum FROM TemDataCs WHERE TemYear <> 0 AND TemPosNo = ?"));
        const std::map<int, Currency> mainClosings =
            sums(goMainConn, QStringLiteral("SELECT TemPsnKey, TemMnyDpsGum FROM TemData WHERE TemPosNo = ?"));
        for (const int cashier : {kCashierKey, kOtherCashierKey}) {
            const auto of = [cashier](const std::map<int, Currency>& m) {
                return m.contains(cashier) ? m.at(cashier) : Currency();
            };
            if (of(closed) != of(journalClosings) || of(closed) != of(mainClosings))
                breaks(kDepositOnce, QStringLiteral("cashier %1's closed deposits sum to %2 won; the closings count %3 "
                                                    "won in the journal, %4 won on main")
                                         .arg(cashier)
                                         .arg(won(of(closed)), won(of(journalClosings)), won(of(mainClosings))));
        }
    }

    // ------------------------------------------------------------ the coin dispenser

    // The dispenser behind its agent: pays, answers that it paid nothing, cannot be reached, or
    // pays and its answer is lost. What left it is booked to the sale whose coins are marked as
    // being asked; at the last start it pays.
    class CoinDevice : public payment::CoinDispenser {
    public:
        explicit CoinDevice(Day& day) : day_(day) {}
        void open(int) override { day_.coinOpen(); }
        int out(int amount) override { return day_.coinOut(amount); }
        void close() override {}

    private:
        Day& day_;
    };
    enum class CoinAnswer { Paid, Refused, Lost };

    void coinOpen()
    {
        if (!finalStart_ && chance(coinRng_, 10)) {
            note(QStringLiteral("the dispenser cannot be reached"));
            throw payment::CoinDispenserError("the dispenser's agent does not answer");
        }
    }

    int coinOut(int amount)
    {
        const bool wasPassive = world_.passive;
        world_.passive = true;
        const db::Recordset rs =
            goPosConn.query(QStringLiteral("SELECT CowWrtDate, CowWrtTime FROM CoinOweCs WHERE CowAsked = 1"));
        world_.passive = wasPassive;
        const QString sale = rs.rows().size() == 1 ? db::fieldText(rs.rows().front().value(0)).trimmed() + u' ' +
                                                         db::fieldText(rs.rows().front().value(1)).trimmed()
                                                   : QString();
        const CoinAnswer answer =
            finalStart_ ? CoinAnswer::Paid
                        : weighted<CoinAnswer>(
                              coinRng_, {{CoinAnswer::Paid, 70}, {CoinAnswer::Refused, 10}, {CoinAnswer::Lost, 20}});
        note(QStringLiteral("the dispenser is asked %1 won for the sale of %2: %3")
                 .arg(amount)
                 .arg(sale, answer == CoinAnswer::Paid      ? QStringLiteral("paid")
                            : answer == CoinAnswer::Refused ? QStringLiteral("paid nothing")
                                                            : QStringLiteral("paid, its answer lost")));
        if (sale.isEmpty())
            breaks(kCoinsOnce, QStringLiteral("%1 won asked while %2 sales were marked as being paid coins")
                                   .arg(amount)
                                   .arg(rs.rows().size()));
        else if (coinsUnknown_.contains(sale))
            breaks(kCoinsOnce,
                   QStringLiteral("the coins of the sale of %1 asked again after an answer was lost").arg(sale));
        if (answer == CoinAnswer::Refused)
            return amount;
        coinsPaid_[sale] += amount;
        if (answer == CoinAnswer::Paid)
            return 0;
        coinsUnknown_.insert(sale);
        throw payment::CoinOutcomeUnknown("the dispenser's answer was lost");
    }

    // Every written sale of this counter whose change has coins (below 1,000 won, cut to tens)
    // had exactly them leave the dispenser; the coins of a request whose answer was lost are
    // marked to be checked by hand, and nothing else is left owed.
    void checkCoins()
    {
        std::map<QString, int> owed;
        const db::Recordset sales = goPosConn.query(
            QStringLiteral("SELECT PctWrtDate, PctWrtTime, PctCGum FROM PanChitCs WHERE PctYear <> 0 AND PctPosNo = ? "
                           "AND PctCGum > 0"),
            {kPosNo});
        for (const QVariantList& r : sales.rows()) {
            const int coins = static_cast<int>(db::fieldMoney(r.value(2)).wholePart()) % 1000 / 10 * 10;
            if (coins > 0)
                owed[db::fieldText(r.value(0)).trimmed() + u' ' + db::fieldText(r.value(1)).trimmed()] = coins;
        }
        for (const auto& [sale, coins] : owed) {
            const auto paid = coinsPaid_.find(sale);
            const int out = paid == coinsPaid_.end() ? 0 : paid->second;
            if (out != coins)
                breaks(kCoinsOnce, QStringLiteral("the sale of %1 owed %2 won of coins; %3 left the dispenser")
                                       .arg(sale)
                                       .arg(coins)
                                       .arg(out));
        }
        for (const auto& [sale, out] : coinsPaid_)
            if (!owed.contains(sale))
                breaks(kCoinsOnce,
                       QStringLiteral("%1 won of coins left the dispenser for %2, which owes none").arg(out).arg(sale));
        const db::Recordset rows =
            goPosConn.query(QStringLiteral("SELECT CowWrtDate, CowWrtTime, CowAsked FROM CoinOweCs"));
        for (const QVariantList& r : rows.rows()) {
            const QString sale = db::fieldText(r.value(0)).trimmed() + u' ' + db::fieldText(r.value(1)).trimmed();
            const bool toCheck = db::fieldInt(r.value(2)) == 2;
            if (!toCheck)
                breaks(kCoinsOnce, QStringLiteral("the coins of the sale of %1 are still owed at the end").arg(sale));
            else if (!coinsUnknown_.contains(sale))
                breaks(kCoinsOnce,
                       QStringLiteral("the coins of the sale of %1 are left to check, though every answer came")
                           .arg(sale));
            else if (coinsChecked_.contains(sale))
                breaks(kCoinsOnce,
                       QStringLiteral("the coins of the sale of %1 are left to check after a closing showed them")
                           .arg(sale));
        }
        for (const QString& sale : coinsUnknown_)
            if (!coinsChecked_.contains(sale) && !coinsMaybeChecked_.contains(sale) &&
                std::none_of(rows.rows().begin(), rows.rows().end(), [&sale](const QVariantList& r) {
                    return db::fieldText(r.value(0)).trimmed() + u' ' + db::fieldText(r.value(1)).trimmed() == sale &&
                           db::fieldInt(r.value(2)) == 2;
                }))
                breaks(kCoinsOnce, QStringLiteral("the coins of the sale of %1, whose answer was lost, are not left to "
                                                  "check")
                                       .arg(sale));
    }

    // ------------------------------------------------------------ state

    QString mainText_, posText_, otherText_;
    bool verbose_;
    QtMessageHandler previousHandler_ = nullptr;
    World world_;
    Agent agent_;
    Agent otherAgent_;               // the terminal of the other counter
    Agent* agentHere_ = &agent_;     // the terminal of the counter at work
    platform::FixedClockScope clock_;
    QDateTime now_;
    Rng* rng_ = nullptr;
    Rng settleRng_{1};
    Rng coinRng_{1};                    // the dispenser's answers
    Rng leftRng_{1};                    // the waiting customer's goods rung up again after a start
    bool ringAgain_ = false;            // the step's Step::ringAgain
    std::map<QString, int> coinsPaid_;  // won that left the dispenser, by sale ("date time")
    std::set<QString> coinsUnknown_;    // sales whose coins were asked and the answer lost
    std::set<QString> coinsMaybeChecked_;  // ... shown by a closing whose commit began (maybe stored)
    std::set<QString> coinsChecked_;    // of those, the ones a stored closing showed its cashier
    Tender tender_;
    std::map<SaleKey, SaleRec> sales_;
    std::set<QString> toldReceipts_;
    std::vector<ClosingRec> closings_;
    qint64 lastBase_ = 0;
    int receiptsPrinted_ = 0;
    bool everFault_ = false;
    bool everOutage_ = false;
    bool resumeAtStart_ = false;
    std::vector<QVariantList> neighbourRows_;
    DayResult result_;
    // The sales a step touched, whether the last write was finished from its attempt, the next
    // payment's tender forced to a card, the start that ends the day (nothing is cancelled there).
    std::set<SaleKey> touched_;
    std::set<SaleKey> dialogsOpened_;  // the payment dialogs opened since the act cleared it
    bool finishedAsWritten_ = false;
    bool toldInStep_ = false;     // the cashier was told something during the step
    std::set<SaleKey> finished_;  // sales the program finished and told, not yet looked at by the act
    bool cardInstead_ = false;
    bool finalStart_ = false;
    // The copy act's cashier: leaves the payment window after a failed "기록", switches the counter
    // off in it, picks the payment copy from the held list.
    bool leaveAfterFailure_ = false;
    bool switchOffInDialog_ = false;
    bool pickCopy_ = false;
    bool commitReached_ = false;  // a sale write of the step reached its commits before a fault
    std::set<QString> unparked_;  // approvals whose parking a fault stopped
    // The newer acts: the cashier logged on, the number typed into the search panel, the credit
    // slip being paid, the sale being credited points, the neighbour's held slip being recalled
    // (and every such slip by the goods it holds); the cashier changes the tenders after the next
    // failure, pays half by card and half in cash, takes a card in the resumed window.
    int cashier_ = kCashierKey;
    QString seekEntry_;
    qint64 depositBase_ = 0;
    SaleRec* pointsSale_ = nullptr;
    struct NeighbourHeld {
        int year = 0, mon = 0, day = 0, no = 0;
    };
    std::optional<NeighbourHeld> otherHeld_;
    std::optional<std::pair<QString, int>> pickSlip_;  // the sale slip the cashier picks from a list
    std::map<qint64, NeighbourHeld> neighbourHeld_;
    bool replanAfterFailure_ = false;
    bool cardAndCash_ = false;
    bool resumeTender_ = false;
    // The step's own fault (acts that choose by it), the deposits by amount and those the step
    // pressed "확인" for.
    std::optional<Fault> stepFault_;
    std::map<qint64, DepositRec> deposits_;
    std::set<qint64> touchedDeposits_;
    qint64 depositsMade_ = 0;
};

}  // namespace

// ---------------------------------------------------------------- the shop

struct Shop::Databases {
    testsupport::TempDatabase main;
    testsupport::TempDatabase pos;
    testsupport::TempDatabase other;  // the POS database of the counter that returns this counter's sales
    explicit Databases(db::Engine engine) : main(engine), pos(db::Engine::SQLite), other(db::Engine::SQLite) {}
};

Shop::Shop(db::Engine mainEngine) : dbs_(std::make_unique<Databases>(mainEngine))
{
    db::Connection main = dbs_->main.connect();
    CreateMainDatabase(main);
    db::Connection pos = dbs_->pos.connect();
    CheckDbTables(pos);
    db::Connection other = dbs_->other.connect();
    CheckDbTables(other);
}

Shop::~Shop() = default;

namespace {

void emptyTables(db::Connection& c)
{
    db::Transaction tx(c);
    for (const QString& t : c.tables())
        c.execute(QStringLiteral("DELETE FROM ") + t);
    tx.commit();
}

}  // namespace

DayResult Shop::play(const std::vector<Step>& steps, bool verbose, const std::function<void()>& beforeChecks)
{
    {
        db::Connection main = dbs_->main.connect();
        emptyTables(main);
        db::Connection pos = dbs_->pos.connect();
        emptyTables(pos);
        db::Connection other = dbs_->other.connect();
        emptyTables(other);
    }
    Day day(dbs_->main.connectionText(), dbs_->pos.connectionText(), dbs_->other.connectionText(), verbose);
    return day.run(steps, beforeChecks);
}

}  // namespace scenario
