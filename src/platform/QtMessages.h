#pragma once
// Qt's own messages on their way to the log (standard error). Some say nothing a counter's user
// could act on and only clutter the terminal at every start; a probe of the toolkit (is there a
// sound device?) may cause messages that belong in one line of its own rather than in several
// of Qt's.

#include <QStringList>

#include <functional>

namespace platform {

// From now on drops Qt's notice that XDG_RUNTIME_DIR is not set (the toolkit then uses a private
// folder of its own); every other message goes on to the handler before. Call before the
// application object is made, once.
void dropToolkitNotices();

// Runs `work` with every message it causes kept from the log; returns them, in order. A fatal
// message still goes out (the program ends with it). Not nested: one hold at a time.
QStringList holdMessages(const std::function<void()>& work);

}  // namespace platform
