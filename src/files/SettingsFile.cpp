/*
 * Reads and writes the settings file as fixed 2050-byte slots, of which only the first 1025 bytes
 * (a 25-byte key and a 1000-byte value, both padded with spaces) are ever read. SlotFile holds one
 * open file for a single scan or write, using positioned reads and writes that resume after EINTR
 * or a short transfer. Any system error becomes a Failure with its own Spanish text through
 * IoFailure. ReadSettings walks slot pairs, looking for "PagInicio" in the first slot of a pair
 * and "Popups" in the second, and hands each match to the sink at once. WriteSettings rewrites
 * slots 1 and 2 only, and both directions convert between UTF-8 and CP1252.
 */
#include "files/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <optional>

#include "core/Cp1252.h"
#include "core/OwnFiles.h"

namespace kst {

namespace {

constexpr const char* kSource = "Opciones.Kst";

constexpr const char* kFileNotFoundText = "No se ha encontrado el archivo";
constexpr const char* kPermissionDeniedText = "Permiso denegado";
constexpr const char* kPathAccessText = "Error de acceso a la ruta o el archivo";

// Each number with its own Spanish description; the system's text (English) never reaches the
// start-up message box.
Failure IoFailure(int e) {
  // ENOTDIR (a part of the path is not a directory) is reported as a file not found, like ENOENT.
  if (e == ENOENT || e == ENOTDIR) return MakeFailure(err::kFileNotFound, kFileNotFoundText, kSource);
  if (e == EACCES || e == EPERM || e == EROFS)
    return MakeFailure(err::kPermissionDenied, kPermissionDeniedText, kSource);
  // Every other number, an I/O error for instance, gets the general path access text.
  return MakeFailure(err::kPathAccess, kPathAccessText, kSource);
}

// Opens for reading and writing, creating an empty file when there is none; never truncates. A
// link, or a file that is not the person's, is refused as a file one may not use ("Permiso denegado").
class SlotFile {
 public:
  // ok() treats a negative descriptor as a failed open, whose errno error() then gives.
  explicit SlotFile(const std::filesystem::path& p) : file_(OpenOwnFile(p, O_RDWR | O_CREAT)) {
    fd_ = file_.handle.get();
  }

  bool ok() const { return fd_ >= 0; }
  int error() const { return file_.error; }

  Result<std::uint64_t> Size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return IoFailure(errno);
    return static_cast<std::uint64_t>(st.st_size);
  }
  // The record part of slot n (1-based), or an empty string when its 1025 bytes are not all there.
  Result<std::string> ReadRecord(std::uint64_t n, std::uint64_t size) const {
    // Slot 3, for instance, starts at 2 × 2050 = 4100 and its record ends at 5125, so a 5000-byte
    // file yields an empty record, not a failure.
    std::uint64_t offset = (n - 1) * kSlotSize;
    if (size < offset + kRecordSize) return std::string();
    std::string buf(kRecordSize, '\0');
    std::size_t got = 0;
    while (got < kRecordSize) {
      ssize_t r = ::pread(fd_, buf.data() + got, kRecordSize - got, static_cast<off_t>(offset + got));
      if (r < 0) {
        if (errno == EINTR) continue;
        return IoFailure(errno);
      }
      if (r == 0) return std::string();  // shrank under us: the slot is partial now
      got += static_cast<std::size_t>(r);
    }
    return buf;
  }
  // The caller passes the whole 2050-byte slot, and a short write goes on from where it stopped.
  Status WriteSlot(std::uint64_t n, const std::string& bytes) const {
    std::uint64_t offset = (n - 1) * kSlotSize;
    std::size_t put = 0;
    while (put < bytes.size()) {
      ssize_t w = ::pwrite(fd_, bytes.data() + put, bytes.size() - put, static_cast<off_t>(offset + put));
      if (w < 0) {
        if (errno == EINTR) continue;
        return IoFailure(errno);
      }
      put += static_cast<std::size_t>(w);
    }
    return {};
  }

 private:
  OwnFile file_;
  int fd_ = -1;
};

// "abc" fitted to 5 gives "abc  ", and a longer text is cut to its first 5 bytes.
std::string FitField(const std::string& bytes, std::size_t size) {
  std::string out = bytes.substr(0, size);
  out.resize(size, ' ');
  return out;
}

// The key field's padding is trimmed first, so "Popups" followed by 19 spaces matches.
bool KeyIs(const std::string& record, const char* key) { return TrimSpaces(record.substr(0, kKeySize)) == key; }

std::string ValueOf(const std::string& record) {
  return cp1252::ToUtf8(TrimSpaces(record.substr(kKeySize, kValueSize)));
}

}  // namespace

// "  a b  " gives "a b", and a text of spaces only gives an empty string; tabs and other blanks
// are kept.
std::string TrimSpaces(const std::string& s) {
  auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

SettingsRecord SettingsRecord::Make(const std::string& key, const std::string& value) {
  return {FitField(cp1252::FromUtf8(key), kKeySize), FitField(cp1252::FromUtf8(value), kValueSize)};
}

std::string SettingsRecord::Encode() const {
  // Fitting again keeps a hand-built record at exactly 25 + 1000 bytes; the remaining 1025 bytes
  // of the slot are spaces.
  std::string slot = FitField(Key, kKeySize) + FitField(Value, kValueSize);
  slot.resize(kSlotSize, ' ');
  return slot;
}

SettingsFile::SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

// " -12 " gives -12; "", "+" or "1.5" give a type mismatch; "40000" fails the final range check;
// "-32768" is accepted.
Result<std::int16_t> SettingsFile::ConvertPolicy(const std::string& text) {
  std::string t = TrimSpaces(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  if (i == t.size()) return StandardFailure(err::kTypeMismatch, kSource);
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return StandardFailure(err::kTypeMismatch, kSource);
    v = v * 10 + (t[i] - '0');
    // Stops on long digit strings before v can overflow; anything above 100000 is outside the
    // 16-bit range anyway.
    if (v > 100000) return StandardFailure(err::kOverflow, kSource);
  }
  if (negative) v = -v;
  if (v < -32768 || v > 32767) return StandardFailure(err::kOverflow, kSource);
  return static_cast<std::int16_t>(v);
}

Status SettingsFile::ReadSettings(int step, ScanFailures mode, const Sink& sink) const {
  SlotFile file(path_);
  if (!file.ok()) return IoFailure(file.error());
  auto size = file.Size();
  if (!size) return size.failure();

  std::optional<Failure> last;
  // Keeps only the latest failure; the returned flag tells the caller to break (Stop) or to carry
  // on (Skip).
  auto fail = [&](Failure f) {
    last = std::move(f);
    return mode == ScanFailures::Stop;
  };
  // A step below 1 counts as 1, so the loop always moves forward.
  const std::uint64_t stride = step < 1 ? 1 : static_cast<std::uint64_t>(step);
  // Goes on while slot n starts inside the file. With 4100 bytes and step 2 only n = 1 runs; with
  // step 1, n = 2 also runs, reading slot 2 as a first and slot 3 (absent, so empty) as a second.
  for (std::uint64_t n = 1; *size > (n - 1) * kSlotSize; n += stride) {
    auto first = file.ReadRecord(n, *size);
    if (!first) {
      if (fail(first.failure())) break;
    } else if (!first->empty() && KeyIs(*first, kKeyStartPage) && sink.startPage) {
      sink.startPage(ValueOf(*first));
    }
    auto second = file.ReadRecord(n + 1, *size);
    if (!second) {
      if (fail(second.failure())) break;
    } else if (!second->empty() && KeyIs(*second, kKeyPopups)) {
      // A "Popups" value that does not convert counts as a scan failure, just like an I/O error.
      auto policy = ConvertPolicy(ValueOf(*second));
      if (!policy) {
        if (fail(policy.failure())) break;
      } else if (sink.popupPolicy) {
        sink.popupPolicy(*policy);
      }
    }
  }
  // In Skip mode, matches already handed to the sink stay handed over even though a failure is
  // returned.
  if (last) return *last;
  return {};
}

Status SettingsFile::WriteSettings(const std::string& startPage, std::int16_t popupPolicy) const {
  SlotFile file(path_);
  if (!file.ok()) return IoFailure(file.error());
  std::optional<Failure> last;
  // The second slot is written even when the first write fails; if both fail, the second failure
  // is the one returned.
  auto s1 = file.WriteSlot(1, SettingsRecord::Make(kKeyStartPage, startPage).Encode());
  if (!s1) last = s1.failure();
  auto s2 = file.WriteSlot(2, SettingsRecord::Make(kKeyPopups, std::to_string(popupPolicy)).Encode());
  if (!s2) last = s2.failure();
  if (last) return *last;
  return {};
}

}  // namespace kst
