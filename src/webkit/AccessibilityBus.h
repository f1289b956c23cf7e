// The accessibility bus a display advertises, checked before the first web process starts.
#pragma once

#include <string>

namespace kst {

// Finds the accessibility bus the engine would use (AT_SPI_BUS_ADDRESS, else the session bus's
// org.a11y.Bus) and tries to connect to it for at most `timeoutMs`. When it does not answer, the
// program and its web processes run without the accessibility bridge: the web process sandbox
// would otherwise abort trying to reach it. Call before GTK starts. Returns the address that did not
// answer, or "" when there is none or it answered.
std::string LeaveDeadAccessibilityBus(int timeoutMs = 1500);

}  // namespace kst
