#pragma once
// How long a test waits for something that must come.

namespace testsupport {

// The bound of a wait for something that must come (a window shown or activated, a timer's first
// tick, a peer started and listening): far above its normal time, so that only a fault of the
// project runs it out, never a loaded machine. A wait that passes returns as soon as it came.
inline constexpr int kEventWaitMs = 60000;

}  // namespace testsupport
