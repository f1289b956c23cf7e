/*
 * Keeps entries in one vector sorted by their lower-case key, so that insertion and prefix search
 * are binary searches over it. Add and AddMany both keep entries equal in key in the order they
 * arrived, and FindPrefix relies on that sorted order.
 */
#include "contracts/AddressListModel.h"

#include <algorithm>
#include <iterator>

#include "core/LowerCase.h"

namespace kst {

std::string FoldCase(std::string_view utf8) { return LowerUtf8(utf8); }

// upper_bound puts the new entry after every entry with the same key: with "abc" and "abd" listed,
// adding "ABC" gives key "abc" and lands at index 1.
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
  // stable_sort keeps the given order among new entries with equal keys, as adding them in turn
  // would.
  std::stable_sort(added.begin(), added.end(), byFolded);
  std::vector<Entry> merged;
  merged.reserve(entries_.size() + added.size());
  // On equal keys std::merge takes the existing entry first, as one-by-one insertion would.
  std::merge(std::make_move_iterator(entries_.begin()), std::make_move_iterator(entries_.end()),
             std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()), std::back_inserter(merged),
             byFolded);
  entries_ = std::move(merged);
}

// All entries beginning with the key sort at or after it and sit together, so the lower bound is
// the first of them whenever any exists. With "apple" and "banana", prefix "B" gives 1 and "c"
// gives -1. An empty prefix gives 0, or -1 on an empty list.
int AddressListModel::FindPrefix(std::string_view prefix) const {
  std::string key = FoldCase(prefix);
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Entry& x, const std::string& k) { return x.folded < k; });
  if (it == entries_.end() || it->folded.compare(0, key.size(), key) != 0) return -1;
  return static_cast<int>(it - entries_.begin());
}

}  // namespace kst
