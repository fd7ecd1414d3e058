/*
 * Creates the program's windows in a fixed order, owns them and destroys them in reverse.
 * creationOrder lists the slots, createAll runs their makers and stores the results, and the
 * destructor runs each slot's forget so that its global pointer does not dangle. RequestAppEnd
 * shares a flag with createAll: a window that asks for the end during its own creation keeps the
 * later ones from being made.
 */
#include "foundation/frmWindows.h"

#include "backoffice/frmBdlHelp.h"
#include "backoffice/frmDlvSelt.h"
#include "backoffice/frmGdsList.h"
#include "backoffice/frmMnyHelp.h"
#include "backoffice/frmPanHelp.h"
#include "backoffice/frmWatHelp.h"
#include "foundation/frmKeyPad.h"
#include "foundation/frmLogOn.h"
#include "foundation/frmPcAny.h"
#include "foundation/frmSdiMainStub.h"
#include "foundation/frmSetup.h"
#include "foundation/frmSetup2.h"
#include "foundation/frmYesNo.h"
#include "journal/frmDataRecSend.h"
#include "payment/frmCard.h"
#include "payment/frmMoney.h"
#include "payment/frmSupyo.h"
#include "payment/frmVanCard.h"
#include "payment/frmVanCardEdt.h"
#include "payment/frmVanSign.h"
#include "printing/frmPrintSu.h"

#include <QCoreApplication>

void RequestAppEnd()
{
    // The flag is set first because exit has no effect while no event loop is running; during
    // start-up the flag alone carries the request.
    gbAppEndRequested = true;
    // An installed function replaces the exit call below entirely.
    if (gfnAppQuit)
        gfnAppQuit();
    else
        // exit, not quit: quit first asks every window to close, and the sales screen refuses a
        // close that does not come through "끝내기", so the program would go on running.
        QCoreApplication::exit(0);
}

TWindows::TWindows() = default;

TWindows::~TWindows()
{
    while (!windows_.empty()) {
        Created last = std::move(windows_.back());
        // The entry leaves the list before its window is destroyed, so find no longer returns that
        // window while its destructor runs.
        windows_.pop_back();
        // The window goes before forget is called, so its destructor can still reach it through
        // the global pointer. Afterwards the pointer is null.
        last.window.reset();
        if (last.forget)
            last.forget();
    }
}

std::vector<TWindows::Slot> TWindows::creationOrder()
{
    // An empty std::function tests as false, which createAll relies on to pass over the slot;
    // calling it would throw std::bad_function_call.
    auto later = [](const char* className) { return Slot{QString::fromLatin1(className), {}, {}}; };
    // The logon window first: its creation takes the single-instance lock, sets the clock and
    // loads the machine settings, on which the creation of every other window may rely.
    return {
        slot<TLogOnFrm>(QStringLiteral("TLogOnFrm"), LogOnFrm),
        slot<TBdlHelpFrm>(QStringLiteral("TBdlHelpFrm"), BdlHelpFrm),
        slot<TDataRecSendFrm>(QStringLiteral("TDataRecSendFrm"), DataRecSendFrm),
        later("TGdsSelectFrm"),
        slot<TPcAnyFrm>(QStringLiteral("TPcAnyFrm"), PcAnyFrm),
        slot<TVanCardEdtFrm>(QStringLiteral("TVanCardEdtFrm"), VanCardEdtFrm),
        slot<TVanSignFrm>(QStringLiteral("TVanSignFrm"), VanSignFrm),
        slot<TVanSupyoFrm>(QStringLiteral("TVanSupyoFrm"), VanSupyoFrm),
        slot<TWatHelpFrm>(QStringLiteral("TWatHelpFrm"), WatHelpFrm),
        slot<TYesNoFrm>(QStringLiteral("TYesNoFrm"), YesNoFrm),
        later("TCalcCoinFrm"),
        later("TCalculateFrm"),
        later("TCalendarFrm"),
        slot<TCardFrm>(QStringLiteral("TCardFrm"), CardFrm),
        later("TCashFrm"),
        later("TCstEditFrm"),
        later("TCstGodsFrm"),
        later("TCstHelpFrm"),
        later("TCstInstFrm"),
        later("TCstPaddFrm"),
        later("TDepositFrm"),
        later("TDisplayCstFrm"),
        slot<TDlvSeltFrm>(QStringLiteral("TDlvSeltFrm"), DlvSeltFrm),
        slot<TExtHelpFrm>(QStringLiteral("TExtHelpFrm"), ExtHelpFrm),
        later("TGdsEditFrm"),
        later("TGdsHelpFrm"),
        later("TGdsInstFrm"),
        slot<TGdsListFrm>(QStringLiteral("TGdsListFrm"), GdsListFrm),
        later("TGdsNewFrm"),
        later("TGdsRepeateFrm"),
        later("TKeyListFrm"),
        slot<TKeyPadFrm>(QStringLiteral("TKeyPadFrm"), KeyPadFrm),
        slot<TMnyHelpFrm>(QStringLiteral("TMnyHelpFrm"), MnyHelpFrm),
        slot<TMoneyFrm>(QStringLiteral("TMoneyFrm"), MoneyFrm),
        later("TPanChitFrm"),
        later("TPanGodsFrm"),
        slot<TPanHelpFrm>(QStringLiteral("TPanHelpFrm"), PanHelpFrm),
        later("TPanListFrm"),
        later("TPanTimeFrm"),
        later("TPassWordFrm"),
        slot<TPrintSuFrm>(QStringLiteral("TPrintSuFrm"), PrintSuFrm),
        slot<TPrtHelpFrm>(QStringLiteral("TPrtHelpFrm"), PrtHelpFrm),
        // The sales screen's place: the window gfnMakeSdiMain makes, else the stand-in.
        Slot{QStringLiteral("TSdiMainFrm"),
             [] {
                 // gfnMakeSdiMain is read when the maker runs, not when the list is built, so it
                 // may be installed at any time before this slot's turn. What it returns must be a
                 // TSdiMainStub or derive from it.
                 std::unique_ptr<TSdiMainStub> window =
                     gfnMakeSdiMain ? gfnMakeSdiMain() : std::make_unique<TSdiMainStub>();
                 // The raw pointer has to be taken before the move in the next statement, which
                 // leaves window empty.
                 SdiMainStub = window.get();
                 return std::unique_ptr<QWidget>(std::move(window));
             },
             [] { SdiMainStub = nullptr; }},
        later("TSetPrinterFrm"),
        slot<TSetupFrm>(QStringLiteral("TSetupFrm"), SetupFrm),
        slot<TSupyoFrm>(QStringLiteral("TSupyoFrm"), SupyoFrm),
        later("TTemWaitFrm"),
        later("TTerminateFrm"),
        later("TTrsHelpFrm"),
        slot<TVanCardFrm>(QStringLiteral("TVanCardFrm"), VanCardFrm),
        slot<TVanMoneyFrm>(QStringLiteral("TVanMoneyFrm"), VanMoneyFrm),
        slot<TVanMoneyEdtFrm>(QStringLiteral("TVanMoneyEdtFrm"), VanMoneyEdtFrm),
        slot<TKzScanFrm>(QStringLiteral("TKzScanFrm"), KzScanFrm),
        slot<TSetup2Frm>(QStringLiteral("TSetup2Frm"), Setup2Frm),
        later("TPrintOnOffFrm"),
        later("TVanCardNiceFrm"),
        later("TVanMoneyNiceFrm"),
        later("TVanSignNiceFrm"),
        later("TVanSupyoNiceFrm"),
    };
}

// May be called more than once: class names already held are skipped, so a later call adds just
// what is missing. If a list names a class twice, the first slot with a maker wins.
void TWindows::createAll(const std::vector<Slot>& slots)
{
    for (const Slot& s : slots) {
        // Tested before every slot, because the constructor that has just run may have requested
        // the end. Windows made up to then stay in the list.
        if (gbAppEndRequested)
            return;
        if (!s.make || find(s.className))
            continue;
        // The maker finishes before the entry is appended, so a window under construction can find
        // the earlier windows but not itself. If the maker throws, no entry is added.
        windows_.push_back({s.className, s.make(), s.forget});
    }
}

// After an early end the list covers only the windows made before it, without the skipped slots.
QStringList TWindows::created() const
{
    QStringList names;
    for (const Created& c : windows_)
        names << c.className;
    return names;
}

// The name must match exactly, including case. TWindows keeps ownership, so the caller must not
// delete the result or use it after the TWindows object is gone.
QWidget* TWindows::find(const QString& className) const
{
    for (const Created& c : windows_)
        if (c.className == className)
            return c.window.get();
    return nullptr;
}
