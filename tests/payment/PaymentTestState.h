#pragma once
// A clean payment for every test: the journal buffers, the payment's state and hooks, the
// settings the payment reads, and a recording sale writer.

#include "foundation/untGetSetup5.h"
#include "foundation/untLogOn.h"
#include "foundation/untSetup.h"
#include "journal/untDbPanme.h"
#include "payment/untCash.h"
#include "payment/untVanCommons.h"
#include "payment/untVanJobRecord.h"
#include "sale/untPanme.h"

#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace paymenttest {

// What the fakes of the payment's seams saw.
struct Seen {
    int writes = 0;                          // calls of the sale writer
    std::vector<int> writeAnswers;           // answers still to give (then 1)
    int throwOnWrite = 0;                    // this many calls throw first
    std::vector<std::vector<int>> pendings;  // savePendingSale arguments
    std::vector<int> pointDegrees;           // calcCstPoint arguments
    int cardShown = 0, moneyShown = 0, printAsked = 0;
    Currency writtenRGum, writtenCGum, writtenNGum, writtenCard;  // the slip as the writer got it
};

// The slip the sales screen hands over: dated 2026-12-12, number 5, this total, the cash part
// what the card slots leave; giCashMode set to mode.
inline void fillSlip(Currency total, int mode = 0)
{
    TPanChitCs& s = PanChitCsBuf;
    s.GiPctYear = 2026;
    s.GiPctMon = 12;
    s.GiPctDay = 12;
    s.GsPctDate = QStringLiteral("20261212");
    s.GoPctChtNo = 5;
    s.GcPctHab = total;
    s.GcPctMoney = total - s.GcPctCard1 - s.GcPctCard2;
    giCashMode = mode;
}

// A clean payment: the journal buffers, the payment's state, the settings the payment reads,
// and seams that record into seen (the sale writer writes nothing: it remembers the slip).
inline void resetPayment(Seen& seen)
{
    ResetJournal();
    ResetVanJobRun();
    gCash = CashContext{};
    giCashMode = 0;
    giCashCard1Done = giCashCard2Done = giCashResume = giCashPrintNot = 0;
    SelectPrintOnOff = SelectDrawOnOff = SelectCoinOnOff = SelectSignOnOff = 0;
    giSetPrint = giSetDraw = giSetDrawAuto = giSetCoin = 0;
    giSetPrintMenu = 1;
    GiSelectPrintOnOff = 0;
    PosBnsMoneyPoint = Currency();
    PosBnsMoneyPointSel = 0;
    PosBnsMoneyLow = Currency();
    PosBnsMnySel = PosBnsJumsu = PosBnsGum = PosBnsMoney = 0;
    giCardOk = giMoneyOk = 0;
    seen = Seen{};
    gPaymentHooks = PaymentHooks{};
    gPaymentHooks.writePanSale = [&seen] {
        ++seen.writes;
        if (seen.throwOnWrite > 0) {
            --seen.throwOnWrite;
            throw std::runtime_error("connection lost");
        }
        seen.writtenRGum = PanChitCsBuf.GcPctRGum;
        seen.writtenCGum = PanChitCsBuf.GcPctCGum;
        seen.writtenNGum = PanChitCsBuf.GcPctCstNGum;
        seen.writtenCard = PanChitCsBuf.GcPctCard;
        if (seen.writeAnswers.empty())
            return 1;
        const int a = seen.writeAnswers.front();
        seen.writeAnswers.erase(seen.writeAnswers.begin());
        return a;
    };
    gPaymentHooks.savePendingSale = [&seen](int f, int c1, int c2) { seen.pendings.push_back({f, c1, c2}); };
    gPaymentHooks.calcCstPoint = [&seen](int degree) {
        seen.pointDegrees.push_back(degree);
        PanChitCsBuf.GcPctCstAddGum = Currency(100);
    };
    gPaymentHooks.chitNoFromTime = [](const QString&) { return 777; };
    gPaymentHooks.askPrintOnOff = [&seen] { ++seen.printAsked; };
}

class PaymentState : public ::testing::Test {
protected:
    void SetUp() override { resetPayment(seen_); }
    void TearDown() override { gPaymentHooks = PaymentHooks{}; }

    // A sale slip of this total, opened for payment in mode.
    static void openSlip(Currency total, int mode = 0)
    {
        fillSlip(total, mode);
        CashOpen();
    }

    Seen seen_;
};

}  // namespace paymenttest
