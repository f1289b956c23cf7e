/*
 * Keeps the session folder, the running marker and the session file on disk, and reports system
 * errors as failures with the strerror text. MarkRunning and Save make the folder first. The
 * marker holds the process id. Save writes a side file, flushes it and renames it over the session
 * file, so the file holds either the old session or the new one. Load gives an empty session when
 * there is no file, and moves a damaged file aside.
 */
#include "session/SessionStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/OwnFiles.h"

namespace kst {

namespace {

constexpr const char* kSource = "Sesion";

Failure SystemFailure(const std::string& what) {
  // Reads errno, so it must be called before anything else can change it.
  return MakeFailure(err::kInvalidCall, what + ": " + std::strerror(errno), kSource);
}

}  // namespace

std::filesystem::path StateHome() {
  // Only an absolute XDG_STATE_HOME is used; an empty or relative value falls back to HOME. With
  // no HOME the result is an empty path.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state && state[0] == '/') return state;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  return std::filesystem::path(home) / ".local" / "state";
}

Status SessionStore::MakeFolder() {
  if (folder_.empty() || !folder_.is_absolute())
    return MakeFailure(err::kInvalidCall, "No hay carpeta para la sesión", kSource);
  // The open tabs' addresses are the person's alone: the folder is 0700.
  if (!MakeOwnFolder(folder_, ExistingFolder::Tighten))
    return MakeFailure(err::kInvalidCall, "No se puede crear " + folder_.string(), kSource);
  return {};
}

bool SessionStore::RunningMarkerPresent() const {
  std::error_code ec;
  // An error while checking counts as no marker.
  return !folder_.empty() && std::filesystem::exists(folder_ / kRunningMarkerName, ec);
}

Status SessionStore::MarkRunning() {
  if (Status made = MakeFolder(); !made.ok()) return made;
  const std::filesystem::path marker = folder_ / kRunningMarkerName;
  const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return SystemFailure("No se puede crear " + marker.string());
  // The marker holds the process id and a newline; only its presence is ever checked.
  const std::string pid = std::to_string(::getpid()) + "\n";
  const bool written = WriteAll(fd, pid) == 0;
  ::close(fd);
  if (!written) return SystemFailure("No se puede escribir " + marker.string());
  return {};
}

void SessionStore::ClearRunning() {
  std::error_code ec;
  if (!folder_.empty()) std::filesystem::remove(folder_ / kRunningMarkerName, ec);
}

Result<Session> SessionStore::Load() {
  std::error_code ec;
  // Having no folder or no file is not a failure: it gives an empty session with nothing to
  // reopen.
  if (folder_.empty() || !std::filesystem::exists(file(), ec)) return Session{};
  std::ifstream in(file(), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return MakeFailure(err::kInvalidCall, "No se puede leer " + file().string(), kSource);
  Result<Session> session = ReadSession(text);
  if (!session) {
    // Kept for a look, out of the way of the next save.
    std::filesystem::path aside = file();
    aside += kDamagedSuffix;
    // Errors from the rename are ignored; the parse failure is returned either way.
    std::filesystem::rename(file(), aside, ec);
  }
  return session;
}

Status SessionStore::Save(const Session& session) {
  if (Status made = MakeFolder(); !made.ok()) return made;
  std::filesystem::path fresh = file();
  fresh += ".nuevo";
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return SystemFailure("No se puede crear " + fresh.string());
  const bool written = WriteAll(fd, WriteSession(session)) == 0 && ::fsync(fd) == 0;
  // close may change errno, so the error from the write or the fsync is kept for SystemFailure.
  const int saved = errno;
  ::close(fd);
  errno = saved;
  if (!written || ::rename(fresh.c_str(), file().c_str()) != 0) {
    Failure f = SystemFailure("No se puede guardar " + file().string());
    ::unlink(fresh.c_str());
    return f;
  }
  // The rename itself reaches the disk with the folder.
  if (const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace kst
