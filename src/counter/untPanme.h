#pragma once
// The sales counter's shared state. The work date and time (gsWorkDate, gsWorkTime, giWorkYear,
// giWorkMon, giWorkDay) live in foundation/untCommons.h, where the lower layers read them.

#include "foundation/untCommons.h"
