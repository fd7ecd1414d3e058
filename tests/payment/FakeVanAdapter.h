#pragma once
// A payment network's agent for the tests: answers every job with a scripted result, writes
// an approval into the block, remembers what it was sent, and can throw like a broken line.

#include "payment/untVanAdapter.h"
#include "payment/untVanCommons.h"

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace paymenttest {

struct FakeVan {
    int result = 1;     // the answer of every job
    bool fail = false;  // the job throws instead
    int jobs = 0;       // jobs run
    Currency sentVat;   // the VAT of the block while the job ran
    QString message1 = QStringLiteral("0000");
    QString message2 = QStringLiteral("정상승인");
    QString message3;
    // Runs while a job waits for the agent, as the event loop does then: the cashier's keys.
    std::function<void()> during;
};

class FakeVanAdapter : public IVanAdapter {
public:
    explicit FakeVanAdapter(FakeVan& van) : van_(van) {}
    int card(const VanJobEvents&) override
    {
        van_.sentVat = giSetVanCardBuga;
        return answer(giSetVanCardCmitNo, giSetVanCardCmitDate, giSetVanCardMsg1, giSetVanCardMsg2, giSetVanCardMsg3);
    }
    int cashReceipt(const VanJobEvents&) override
    {
        van_.sentVat = giSetVanMoneyBuga;
        return answer(giSetVanMoneyCmitNo, giSetVanMoneyCmitDate, giSetVanMoneyMsg1, giSetVanMoneyMsg2,
                      giSetVanMoneyMsg3);
    }
    int cheque(const VanJobEvents&) override
    {
        QString no, date;
        return answer(no, date, giSetVanSupyoMsg1, giSetVanSupyoMsg2, giSetVanSupyoMsg3);
    }

private:
    int answer(QString& cmitNo, QString& cmitDate, QString& m1, QString& m2, QString& m3)
    {
        ++van_.jobs;
        if (van_.during)
            van_.during();
        if (van_.fail)
            throw std::runtime_error("connection reset by peer");
        if (van_.result == 1) {
            cmitNo = QStringLiteral("A%1").arg(van_.jobs);
            cmitDate = QStringLiteral("20261212");
        }
        m1 = van_.message1;
        m2 = van_.message2;
        m3 = van_.message3;
        return van_.result;
    }
    FakeVan& van_;
};

// Installs the fake as network `code` for the life of the object.
class FakeVanScope {
public:
    FakeVanScope(int code, FakeVan& van) : code_(code)
    {
        RegisterVanAdapter(code,
                           [&van] { return std::unique_ptr<IVanAdapter>(std::make_unique<FakeVanAdapter>(van)); });
    }
    ~FakeVanScope() { RegisterVanAdapter(code_, {}); }
    FakeVanScope(const FakeVanScope&) = delete;
    FakeVanScope& operator=(const FakeVanScope&) = delete;

private:
    int code_;
};

}  // namespace paymenttest
