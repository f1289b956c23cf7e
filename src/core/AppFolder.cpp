#include "core/AppFolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "core/OwnFiles.h"

namespace kst {

namespace fs = std::filesystem;

bool CanWriteFolder(const fs::path& folder) {
  if (folder.empty()) return false;
  // Permission bits do not tell (root, read-only mounts): try to create a file.
  fs::path probe = folder / (".kestrun-probe-" + std::to_string(::getpid()));
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

fs::path ChooseApplicationFolder(const fs::path& exeFolder, const fs::path& configHome,
                                 const std::function<bool(const fs::path&)>& canWrite) {
  // Only absolute folders: a relative one would put the files wherever the program was started from.
  // A folder someone else may write in is not used: a link placed there would lead the program's
  // writes into a file of that person's choosing.
  if (exeFolder.is_absolute() && IsOwnFolder(exeFolder) && canWrite(exeFolder)) return exeFolder;
  if (!configHome.is_absolute()) return {};
  fs::path fallback = configHome / "kestrun";
  return MakeOwnFolder(fallback, ExistingFolder::Tighten) ? fallback : fs::path();
}

fs::path ExecutableFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

static fs::path EnvPath(const char* name, const char* fallbackUnderHome) {
  if (const char* v = std::getenv(name); v && *v == '/') return v;
  const char* home = std::getenv("HOME");
  if (!home || *home != '/') return {};
  return fs::path(home) / fallbackUnderHome;
}

fs::path ConfigHome() { return EnvPath("XDG_CONFIG_HOME", ".config"); }
fs::path DataHome() { return EnvPath("XDG_DATA_HOME", ".local/share"); }

fs::path ApplicationFolder() { return ChooseApplicationFolder(ExecutableFolder(), ConfigHome(), CanWriteFolder); }

std::string JoinCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace kst
