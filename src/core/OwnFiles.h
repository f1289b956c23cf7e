// The program's own files: opened without following a symbolic link, kept to the person running the
// program (files 0600, folders 0700), so that someone else who can place a name in a folder cannot
// make the program write into a file of their choosing, nor read what it writes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace kst {

inline constexpr unsigned kOwnFileMode = 0600;
inline constexpr unsigned kOwnFolderMode = 0700;

// A file descriptor, closed when it goes.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// The result of an open: the handle, or the errno of the failure. A name that is a symbolic link,
// not a regular file, or a file of someone else is refused with EACCES, as a file one may not use.
struct OwnFile {
  FileHandle handle;
  int error = 0;
  explicit operator bool() const { return static_cast<bool>(handle); }
};

// Opens `file` (an absolute path) with `flags` (O_RDONLY, O_RDWR, O_WRONLY | O_APPEND, with or
// without O_CREAT). A file it creates is 0600; an existing one of the person's that others could
// read is brought back to 0600.
OwnFile OpenOwnFile(const std::filesystem::path& file, int flags);

// Closes an existing file of the person's to others (owner's bits only), never through a link.
void KeepToOwner(const std::filesystem::path& file);

// Writes `bytes` as `file`: into a new file of its folder, which then takes the name. An existing
// `file` that is a link, not a regular file or not the person's is refused (EACCES) and left as it is.
// Returns 0 or the errno of the failure.
int ReplaceOwnFile(const std::filesystem::path& file, std::string_view bytes);

// write() until all of `bytes` is written or it fails (EINTR retried). Returns 0 or the errno.
int WriteAll(int fd, std::string_view bytes);

// Reads the whole of `file` through OpenOwnFile (never through a link). Returns the errno.
int ReadOwnFile(const std::filesystem::path& file, std::string& into);

// Whether the folder belongs to the person running the program and no one else may write in it:
// not group- or world-writable (a sticky folder such as /tmp included).
bool IsOwnFolder(const std::filesystem::path& folder);

// Creates `folder` (0700) and the folders above it that are missing (with the system's defaults).
// With Tighten, a folder already there of the person's that others could enter is brought back to
// 0700; Keep leaves it as the person has it (a folder shared with the favorites). False when it is
// not a folder of the person's afterwards.
enum class ExistingFolder { Keep, Tighten };
bool MakeOwnFolder(const std::filesystem::path& folder, ExistingFolder existing);

}  // namespace kst
