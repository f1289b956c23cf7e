#include "favorites/FavoritesFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Cp1252.h"
#include "core/LowerCase.h"

namespace kst {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool LessNoCase(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char x = LowerAscii(a[i]), y = LowerAscii(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // names that differ only in case keep one fixed order
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool IsUtf8(std::string_view s) {
  for (std::size_t pos = 0; pos < s.size();) {
    if (cp1252::DecodeUtf8(s, pos) < 0) return false;
  }
  return true;
}

// At most n characters of UTF-8 text.
std::string_view CutCharacters(std::string_view s, std::size_t n) {
  std::size_t pos = 0, count = 0;
  while (pos < s.size() && count < n) {
    if (cp1252::DecodeUtf8(s, pos) < 0) ++pos;
    ++count;
  }
  return s.substr(0, pos);
}

// Reads a file line by line without holding more than the head of each line: a shortcut's key and
// value fit in it, and a huge file costs a read, not its size in memory.
class LineReader {
 public:
  explicit LineReader(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~LineReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line without its end, cut at kKeep bytes; false at the end or on a read failure.
  bool Next(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
      if (pos_ == len_) {
        if (fd_ < 0) return any;
        const ssize_t n = ::read(fd_, buf_, sizeof buf_);
        if (n <= 0) {
          ::close(fd_);
          fd_ = -1;
          return any;
        }
        len_ = static_cast<std::size_t>(n);
        pos_ = 0;
      }
      any = true;
      const char* start = buf_ + pos_;
      const void* nl = std::memchr(start, '\n', len_ - pos_);
      const std::size_t take = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : len_ - pos_;
      if (line.size() < kKeep) line.append(start, std::min(take, kKeep - line.size()));
      pos_ += take;
      if (nl) {
        ++pos_;
        return true;
      }
    }
  }

 private:
  static constexpr std::size_t kKeep = 64 * 1024;
  int fd_;
  char buf_[16 * 1024];
  std::size_t pos_ = 0, len_ = 0;
};

struct Listing {
  bool ok = false;
  std::vector<std::string> files;    // not folders
  std::vector<std::string> folders;  // without "." and ".."
};

bool IsFolder(int dirFd, const dirent* e) {
  if (e->d_type == DT_DIR) return true;
  if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) return false;
  struct stat st {};
  return ::fstatat(dirFd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

Listing List(const std::filesystem::path& dir) {
  Listing out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  out.ok = true;
  const int fd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    (IsFolder(fd, e) ? out.folders : out.files).emplace_back(name);
  }
  ::closedir(d);
  std::sort(out.files.begin(), out.files.end(), LessNoCase);
  std::sort(out.folders.begin(), out.folders.end(), LessNoCase);
  return out;
}

std::pair<dev_t, ino_t> Identity(const std::filesystem::path& dir, bool& ok) {
  struct stat st {};
  ok = ::stat(dir.c_str(), &st) == 0;
  return {st.st_dev, st.st_ino};
}

}  // namespace

std::filesystem::path LocateFavoritesFolder(const std::filesystem::path& dataHome) {
  if (dataHome.empty()) return {};
  std::filesystem::path folder = dataHome / "kestrun" / "Favorites";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) return {};
  return folder;
}

namespace {

// UTF-8 text without its control characters: C0, DEL and C1 (U+0080 to U+009F).
std::string WithoutControls(std::string_view typed);

}  // namespace

std::string ReadShortcutAddress(const std::filesystem::path& file) {
  LineReader reader(file);
  std::string line;
  bool inSection = false;
  while (reader.Next(line)) {
    std::string_view l = Trim(line);
    if (l.starts_with("\xEF\xBB\xBF")) l = Trim(l.substr(3));  // a byte-order mark before the first section
    if (l.starts_with('[')) {
      const auto close = l.find(']');
      inSection = close != std::string_view::npos && EqualsNoCase(Trim(l.substr(1, close - 1)), "InternetShortcut");
      continue;
    }
    if (!inSection) continue;
    const auto eq = l.find('=');
    if (eq == std::string_view::npos || !EqualsNoCase(Trim(l.substr(0, eq)), "URL")) continue;
    std::string_view value = Trim(l.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    // A file from elsewhere may hold anything: a NUL, a lone carriage return or another control
    // inside the value would travel with the address into the address bar and the tree.
    const std::string text = WithoutControls(value);
    return std::string(CutCharacters(text, kMaxShortcutAddress));
  }
  return {};
}

namespace {

std::string WithoutControls(std::string_view typed) {
  const std::string text = IsUtf8(typed) ? std::string(typed) : cp1252::ToUtf8(typed);
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const long cp = cp1252::DecodeUtf8(text, pos);
    if (cp < 0) {
      ++pos;  // cannot happen after the conversion; skipped all the same
      continue;
    }
    if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f)) continue;
    out.append(text, start, pos - start);
  }
  return out;
}

}  // namespace

std::optional<std::string> ShortcutAddress(std::string_view address) {
  const std::string clean = WithoutControls(address);
  std::string_view v = clean;
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  if (CutCharacters(v, kMaxShortcutAddress).size() < v.size()) return std::nullopt;
  return std::string(v);
}

std::string ShortcutFileText(std::string_view address) {
  std::string url;
  for (char c : address)
    if (c != '\r' && c != '\n') url += c;
  if (url.size() >= 2 && (url.front() == '"' || url.front() == '\'') && url.back() == url.front())
    url = '"' + url + '"';
  return "[InternetShortcut]\r\nURL=" + url + "\r\n";
}

std::optional<std::string> SafeEntryName(std::string_view typed) {
  std::string out;
  for (char c : WithoutControls(typed)) out += (c == '/' || c == '\\') ? '-' : c;
  for (auto at = out.find(kShortcutExtension); at != std::string::npos; at = out.find(kShortcutExtension, at))
    out.replace(at, 4, ".URL");
  std::string_view v = out;
  // Leading dots would hide the entry or name the folder itself or its parent.
  while (!v.empty() && (v.front() == '.' || v.front() == ' ')) v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  if (v.empty()) return std::nullopt;
  // Room for ".url" within the file system's 255 bytes, cut on a character boundary.
  if (v.size() > 200) {
    std::size_t pos = 0, last = 0;
    while (pos <= 200 && pos < v.size()) {
      last = pos;
      if (cp1252::DecodeUtf8(v, pos) < 0) ++pos;
    }
    if (pos <= 200) last = pos;
    v = v.substr(0, last);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  }
  return std::string(v);
}

std::optional<std::string> ShortcutStem(std::string_view fileName) {
  if (fileName.size() < 4 || !EqualsNoCase(fileName.substr(fileName.size() - 4), kShortcutExtension))
    return std::nullopt;
  const auto at = fileName.find(kShortcutExtension);
  if (at == std::string_view::npos) return std::nullopt;
  return std::string(fileName.substr(0, at));
}

FavoritesTree BuildFavoritesTree(const std::filesystem::path& folder) {
  FavoritesTree tree;
  std::unordered_map<std::string, int> byKey;
  auto add = [&](int parent, FavoriteNode node) {
    // A key already present leaves the node out.
    if (!byKey.try_emplace(node.key, static_cast<int>(tree.nodes.size())).second) return;
    node.parent = parent;
    tree.nodes.push_back(std::move(node));
  };
  add(-1, FavoriteNode{.key = kFavoritesRootKey, .text = kFavoritesRootText, .image = kRootImage, .expanded = true});

  std::set<std::pair<dev_t, ino_t>> walked;
  // Depth first without recursion: a folder is walked whole before its next sibling.
  struct Frame {
    std::filesystem::path dir;
    std::string key;
    std::vector<std::string> folders;
    std::size_t next = 0;
  };
  std::vector<Frame> stack;
  auto enter = [&](std::filesystem::path dir, std::string key) {
    bool ok = false;
    auto id = Identity(dir, ok);
    if (!ok || !walked.insert(id).second) return;  // a link back to a folder already walked
    Listing listing = List(dir);
    if (!listing.ok) return;
    const int parent = byKey.at(key);
    for (const std::string& name : listing.files) {
      auto stem = ShortcutStem(name);
      if (!stem) continue;
      std::string address = ReadShortcutAddress(dir / name);
      add(parent,
          FavoriteNode{
              .key = *stem + kShortcutKeySuffix, .text = *stem, .image = kShortcutImage, .tag = std::move(address)});
    }
    stack.push_back(Frame{std::move(dir), std::move(key), std::move(listing.folders)});
  };
  enter(folder, kFavoritesRootKey);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.folders.size()) {
      stack.pop_back();
      continue;
    }
    const std::string name = top.folders[top.next++];
    const int parent = byKey.at(top.key);
    add(parent,
        FavoriteNode{.key = name, .text = name, .image = kClosedFolderImage, .selectedImage = kOpenFolderImage});
    // A left-out folder's contents go to the node that already holds its name.
    enter(top.dir / name, name);
  }
  return tree;
}

}  // namespace kst
