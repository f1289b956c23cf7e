// The address bar's list: kept in alphabetical order without regard to case, duplicates allowed,
// with the prefix search the address bar completes from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kst {

// The key the list is sorted and completed by: the entry in lower case (LowerUtf8).
std::string FoldCase(std::string_view utf8);

class AddressListModel {
 public:
  // Inserts in order; an entry equal (ignoring case) to others goes after them. Returns its index.
  int Add(const std::string& entry);
  // The same as adding each entry in turn, in one sort and merge.
  void AddMany(const std::vector<std::string>& entries);
  int Count() const { return static_cast<int>(entries_.size()); }
  const std::string& At(int index) const { return entries_[static_cast<std::size_t>(index)].text; }
  // Index of the first entry beginning with the prefix without regard to case, or -1.
  int FindPrefix(std::string_view prefix) const;

 private:
  struct Entry {
    std::string folded;
    std::string text;
  };
  std::vector<Entry> entries_;
};

}  // namespace kst
