// Where the session lives: $XDG_STATE_HOME/kestrun (~/.local/state/kestrun), with the session file
// and a "running" marker that only the program's own exit removes, so that the next start knows
// whether this run ended well.
#pragma once

#include <filesystem>

#include "core/Failure.h"
#include "session/SessionFile.h"

namespace kst {

std::filesystem::path StateHome();  // $XDG_STATE_HOME, else ~/.local/state

inline constexpr const char* kSessionFileName = "sesion";
inline constexpr const char* kRunningMarkerName = "en-marcha";
inline constexpr const char* kDamagedSuffix = ".danado";

class SessionStore {
 public:
  explicit SessionStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path file() const { return folder_ / kSessionFileName; }

  // The marker of a run that has not ended by the program's exit.
  bool RunningMarkerPresent() const;
  Status MarkRunning();
  void ClearRunning();

  // The saved tabs; none when there is no file. A file that cannot be read as a session is set
  // aside (renamed with kDamagedSuffix) and reported as the failure.
  Result<Session> Load();
  // Written whole or not at all: a new file, flushed to the disk, then renamed over the old one.
  Status Save(const Session& session);

 private:
  Status MakeFolder();
  std::filesystem::path folder_;
};

}  // namespace kst
