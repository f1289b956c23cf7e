// The engine's web processes as the system sees them, for tests about which page runs where.
#pragma once

#include <vector>

namespace kst::test {

// Web processes started on behalf of this process (directly or through the sandbox launcher).
std::vector<int> WebProcessIds();
int WebProcesses();

}  // namespace kst::test
