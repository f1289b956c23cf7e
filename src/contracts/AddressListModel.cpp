#include "contracts/AddressListModel.h"

#include <algorithm>
#include <iterator>

#include "core/Cp1252.h"

namespace kst {

namespace {

char32_t Lower(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;  // Latin-1
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x178) {
    // Latin Extended-A pairs: upper case at even code points, except the 0x139-0x148 and
    // 0x179-0x17E runs which start on odd ones.
    bool oddRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((c % 2 == 0) != oddRun) return c + 1;
    return c;
  }
  if (c == 0x178) return 0xFF;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 32;                // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

}  // namespace

std::string FoldCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    long cp = cp1252::DecodeUtf8(utf8, pos);
    if (cp < 0) {
      out += utf8[pos++];
      continue;
    }
    cp1252::AppendUtf8(out, Lower(static_cast<char32_t>(cp)));
  }
  return out;
}

int AddressListModel::Add(const std::string& entry) {
  Entry e{FoldCase(entry), entry};
  auto it = std::upper_bound(entries_.begin(), entries_.end(), e.folded,
                             [](const std::string& key, const Entry& x) { return key < x.folded; });
  it = entries_.insert(it, std::move(e));
  return static_cast<int>(it - entries_.begin());
}

void AddressListModel::AddMany(const std::vector<std::string>& entries) {
  std::vector<Entry> added;
  added.reserve(entries.size());
  for (const auto& e : entries) added.push_back({FoldCase(e), e});
  auto byFolded = [](const Entry& a, const Entry& b) { return a.folded < b.folded; };
  std::stable_sort(added.begin(), added.end(), byFolded);
  std::vector<Entry> merged;
  merged.reserve(entries_.size() + added.size());
  // On equal keys std::merge takes the existing entry first, as one-by-one insertion would.
  std::merge(std::make_move_iterator(entries_.begin()), std::make_move_iterator(entries_.end()),
             std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()), std::back_inserter(merged),
             byFolded);
  entries_ = std::move(merged);
}

int AddressListModel::FindPrefix(std::string_view prefix) const {
  std::string key = FoldCase(prefix);
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Entry& x, const std::string& k) { return x.folded < k; });
  if (it == entries_.end() || it->folded.compare(0, key.size(), key) != 0) return -1;
  return static_cast<int>(it - entries_.begin());
}

}  // namespace kst
