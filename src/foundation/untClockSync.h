#pragma once
// Setting the PC clock from the time service at start-up.
//
// The service answers a GET on "/kibmydatetime.php" with a body that holds the marker "~> Date:"
// directly followed by the local date and time as YYYY-MM-DD HH:MM:SS. The body is decoded from
// code page 949 and trimmed; the clock is set (platform/SystemClock.h) only from a stamp of
// exactly that form with valid ranges. Anything else (no answer within the time-out, an HTTP
// error, no marker, the marker at the very first character, a short or garbled stamp, no right
// to set the clock) leaves the clock alone without a word.
//
// Address: built in (KORVANE_TIME_SERVICE_URL at build time), replaced by the environment
// variable KORVANE_TIME_SERVICE when it is set and not empty (tests, a local service).

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The whole request may take this long; a missing service costs the start-up no more.
inline constexpr int kTimeServiceTimeoutMs = 3000;

// The marker that precedes the stamp in the answer.
inline const QString kTimeServiceMarker = QStringLiteral("~> Date:");

// The address of the time service (scheme, host and port, no path).
QString TimeServiceAddress();

// Sends the request to the time service now, without waiting: the program entry calls it as
// soon as the application object exists, so that the answer is on its way while the rest of the
// start runs up to the logon window's SyncClockFromWeb, which takes that answer instead of asking
// again (a service that is slow to find or to answer is waited for once, not first found and then
// waited for). Nothing sets the clock until then. A second call while one is pending does nothing.
void StartClockRequest();
// Fetches the answer of the time service (the one StartClockRequest asked for, else a new request)
// and passes it to SetClockFromReply. Never throws, never shows anything; returns when the answer
// is in or the time-out has passed.
void SyncClockFromWeb();
// Sets the local clock from the stamp in the reply, when there is a valid one (see above).
void SetClockFromReply(const QString& reply);
// The local date and time that SetClockFromReply would set; nothing for a reply it ignores.
std::optional<QDateTime> ClockStampOfReply(const QString& reply);

// Bytes of code page 949 as text; a byte sequence that does not decode becomes U+FFFD.
QString Cp949ToText(const QByteArray& bytes);
