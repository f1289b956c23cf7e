/*
 * Opens, creates, reads and replaces the program's files so that they stay regular files of the
 * effective user, with the group and other bits taken away. OpenOwnFile opens with O_NOFOLLOW,
 * checks the result with fstat and tightens the mode; KeepToOwner and ReadOwnFile go through it.
 * ReplaceOwnFile works inside one opened folder descriptor and renames a freshly written file over
 * the name.
 */
#include "core/OwnFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace kst {

namespace fs = std::filesystem;

namespace {

// A file of the person's that only they may use.
bool IsOwnRegularFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

}  // namespace

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes is reported as EIO, so the loop cannot spin without making progress.
    if (n <= 0) return n < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

OwnFile OpenOwnFile(const fs::path& file, int flags) {
  OwnFile out;
  // A path without a folder means there is no folder for the program's files: never the current one.
  if (!file.is_absolute()) {
    out.error = ENOENT;
    return out;
  }
  // O_NONBLOCK: a FIFO put in the file's place must not hold the program at the open.
  const int fd = ::open(file.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, kOwnFileMode);
  if (fd < 0) {
    // O_NOFOLLOW fails with ELOOP when the last part of the path is a symbolic link, and that case
    // is reported as a refused file.
    out.error = errno == ELOOP ? EACCES : errno;
    return out;
  }
  FileHandle handle(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    out.error = errno;
    return out;
  }
  if (!IsOwnRegularFile(st)) {
    out.error = EACCES;
    return out;
  }
  // Written by an earlier version with the system's defaults: others lose their access.
  if ((st.st_mode & 077) != 0) (void)::fchmod(fd, st.st_mode & 0700);
  const int status = ::fcntl(fd, F_GETFL);
  // O_NONBLOCK was needed only for the open; clearing it lets later reads and writes wait as
  // usual.
  if (status >= 0) (void)::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  out.handle = std::move(handle);
  return out;
}

// The open alone does the tightening; the handle is dropped and closed at once.
void KeepToOwner(const fs::path& file) { (void)OpenOwnFile(file, O_RDONLY); }

int ReplaceOwnFile(const fs::path& file, std::string_view bytes) {
  if (!file.is_absolute() || !file.has_filename()) return ENOENT;
  // Everything below happens in the folder opened here, whatever its path leads to meanwhile.
  FileHandle folder(::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return errno;
  const std::string name = file.filename().string();
  struct stat st {};
  if (::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!IsOwnRegularFile(st)) return EACCES;
  } else if (errno != ENOENT) {
    return errno;
  }
  std::random_device random;
  std::string fresh;
  FileHandle out;
  // The temporary name is hidden, formed as "." + name + "." and eight hex digits, for example
  // ".state.json.0000002a". O_EXCL never takes an existing entry, and after 20 names that are
  // taken the call returns EEXIST.
  for (int attempt = 0; attempt < 20 && !out; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
    fresh = "." + name + suffix;
    const int fd =
        ::openat(folder.get(), fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnFileMode);
    if (fd >= 0) {
      out = FileHandle(fd);
    } else if (errno != EEXIST) {
      return errno;
    }
  }
  if (!out) return EEXIST;
  int error = WriteAll(out.get(), bytes);
  // An error from a write can show up only at close, so a failing close counts when the write
  // itself went well.
  if (::close(out.release()) != 0 && error == 0) error = errno;
  if (error == 0 && ::renameat(folder.get(), fresh.c_str(), folder.get(), name.c_str()) != 0) error = errno;
  // On any failure the fresh file is removed, and the file already at the name is left as it was.
  if (error != 0) ::unlinkat(folder.get(), fresh.c_str(), 0);
  return error;
}

int ReadOwnFile(const fs::path& file, std::string& into) {
  OwnFile opened = OpenOwnFile(file, O_RDONLY);
  if (!opened) return opened.error;
  // The target is cleared only after a successful open, and a later read error leaves the bytes
  // read so far in it.
  into.clear();
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(opened.handle.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    into.append(buffer, static_cast<std::size_t>(n));
  }
}

bool IsOwnFolder(const fs::path& folder) {
  struct stat st {};
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool MakeOwnFolder(const fs::path& folder, ExistingFolder existing) {
  if (!folder.is_absolute()) return false;
  std::error_code ec;
  fs::create_directories(folder.parent_path(), ec);
  // Exactly 0700 whatever the umask says.
  if (::mkdir(folder.c_str(), kOwnFolderMode) == 0) (void)::chmod(folder.c_str(), kOwnFolderMode);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if (existing == ExistingFolder::Keep) return true;
  if ((st.st_mode & 077) != 0) (void)::chmod(folder.c_str(), st.st_mode & 0700);
  return IsOwnFolder(folder);
}

}  // namespace kst
