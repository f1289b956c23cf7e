/*
 * Lists the engine's web processes that descend from this test process. /proc is read once to map
 * every process to its command name and parent. Processes whose name starts with the web process
 * prefix are then kept only if this process appears among their ancestors.
 */
#include "support/Processes.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace kst::test {

std::vector<int> WebProcessIds() {
  std::map<int, int> parent;
  std::map<int, std::string> name;
  DIR* proc = opendir("/proc");
  while (dirent* entry = readdir(proc)) {
    int pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream in("/proc/" + std::string(entry->d_name) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold blanks or parentheses, so it is taken between the first '(' and
    // the last ')'; state and parent pid follow ") ".
    auto open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    name[pid] = stat.substr(open + 1, close - open - 1);
    std::istringstream rest(stat.substr(close + 2));
    std::string state;
    int ppid = 0;
    rest >> state >> ppid;
    parent[pid] = ppid;
  }
  closedir(proc);
  std::vector<int> ids;
  for (const auto& [pid, comm] : name) {
    // A prefix test, because the kernel cuts command names to 15 characters.
    if (comm.rfind("WebKitWebProces", 0) != 0) continue;
    // Walks up the parents; a parent missing from the map reads as 0, which ends the walk, as does
    // reaching pid 1.
    for (int p = parent[pid]; p > 1; p = parent[p]) {
      if (p == getpid()) {
        ids.push_back(pid);
        break;
      }
    }
  }
  return ids;
}

int WebProcesses() { return static_cast<int>(WebProcessIds().size()); }

}  // namespace kst::test
