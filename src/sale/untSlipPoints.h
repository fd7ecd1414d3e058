#pragma once
// Points added to a stored slip afterwards (the search panel's customer crediting): a money
// action like a sale. Its rows are built once, kept on the counter's database (PntAddCs) under an
// attempt number before the main database is touched, and written from that record alone; the
// main database keeps the attempt's PanAttempt row in the same transaction. An attempt whose main
// commit was not seen is looked up by its number before anything else is credited: found, only the
// counter's side is finished; absent, it is dropped (the cashier was never told it was done).

#include "foundation/untValues.h"
#include "journal/untDbPanme.h"

#include <QString>

// Told when points whose earlier attempt may be on the main database cannot be confirmed there
// yet: nothing more is credited until it answers.
inline const QString UnconfirmedSlipPointsText =
    QStringLiteral("* 고객점수 추가 확인불가 : 온라인 연결 후 처리됩니다 !");

// Credits a finished sale slip (as read from the journal or its snapshot) to a customer: the main
// database's slip (its month's table), found by the slip's identity (day, counter, write date and
// time, total; the send may have renumbered it there), and the journal's row of the same identity
// (none when the slip is another counter's) take the customer key, the customer's four running
// totals grow by the amount and points, one ledger line (CstWnjg) records before, added and after,
// and an event line (code 102) with logText once both databases hold it. Only while online.
// True: credited (by this call, or by an earlier attempt for the same slip, customer, amount and
// points that had landed). False, with nothing changed: offline, the slip has no identity, the main
// database has no such slip or it has a customer already. Throws db::DbError: a failure (nothing
// credited; or, when its text is UnconfirmedSlipPointsText, an attempt whose outcome only the main
// database can tell, settled later).
bool AddCstToPanChit(const TPanChitCs& slip, int amount, Currency cstKey, int points, const QString& logText = {});

// The attempts left by a failed commit or an earlier run, settled while the main database
// answers: landed ones finished on the counter's side, the others dropped. Returns how many still
// wait. Failures are logged.
int SettleSlipPoints() noexcept;
