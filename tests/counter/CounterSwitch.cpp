/*
 * Points the process's global connections, counter number and flags at one counter; the online
 * switch builds on the offline one.
 */
#include "counter/CounterSwitch.h"

#include "counter/untPayRun.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"

namespace twocounters {

// Leaves goMainConn and giDbOnLine as the caller had them.
void ActAsCounterOffline(int posNo, const QString& posText)
{
    goPosConn.open(posText);
    giSetPosNo = posNo;
    giPayBusy = 0;
}

void ActAsCounter(int posNo, const QString& posText, const QString& mainText)
{
    ActAsCounterOffline(posNo, posText);
    goMainConn.open(mainText);
    giDbOnLine = 1;
}

}  // namespace twocounters
