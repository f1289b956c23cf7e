// The open tabs as the session file keeps them: a plain text file the program writes whenever the
// tabs change and reads at start-up to bring them back after a run that did not end by its exit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Failure.h"

namespace kst {

struct Session {
  std::vector<std::string> addresses;  // the tabs' pages, left to right
  int selected = 0;                    // index into addresses of the selected tab
  bool operator==(const Session&) const = default;
};

// "kestrun-session 1", then "selected N", then one "tab ADDRESS" line per tab. Bytes below 32 and
// "\" in an address are written as "\xHH", so any address makes one line.
std::string WriteSession(const Session& session);
// Fails on anything the writer would not have written (a cut-off file included: it must end with
// the "end" line).
Result<Session> ReadSession(std::string_view text);

}  // namespace kst
