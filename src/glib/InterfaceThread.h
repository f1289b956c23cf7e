// Handing work back to the interface thread from a worker, on GLib's default main context.
#pragma once

#include <functional>

namespace kst {

// Runs `task` on the interface thread at the main loop's next turn; callable from any thread. What
// `task` touches must still be there then: it captures what keeps it, or a weak token to check.
void RunOnInterfaceThread(std::function<void()> task);

}  // namespace kst
