// The element tree's window as its logic drives it. Places and sizes in twips.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/Widgets.h"

namespace kst {

inline constexpr const char* kObjectTreeCaption = "Objetos";
inline constexpr const char* kObjectTreeLoadingNotice = "Cargando Objetos, un momento por favor ..........";

// One item of the tree, in the order items are added, as TreeItems keeps it: fixed-size fields
// only. A large page has a hundred thousand items, so the label's text lives with every other
// label in one block and the key is not stored: KeyOf (tools/ObjectTree.h) makes it from the
// label's tag name, the frame number and the counter. Each field here costs the whole tree.
struct TreeItem {
  std::uint32_t labelEnd = 0;  // where the label ends in the block; it starts where the previous one ends
  std::int32_t parent = -1;    // index of an earlier item, -1 for a top-level item
  std::int32_t counter = 0;    // the walk's counter for an element; 0 for a top-level item
};

// The items of a tree, in the order added (a parent before the items under it, each item's
// descendants right after it).
class TreeItems {
 public:
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const TreeItem& operator[](std::size_t i) const { return items_[i]; }
  std::string_view label(std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : items_[i - 1].labelEnd;
    return std::string_view(labels_).substr(start, items_[i].labelEnd - start);
  }
  // The frame number of item i; for a top-level item, the number in its key. Items come in long
  // runs of one frame, so only where a run starts is kept.
  std::int32_t frame(std::size_t i) const {
    auto run = std::upper_bound(frames_.begin(), frames_.end(), i,
                                [](std::size_t item, const FrameRun& r) { return item < r.first; });
    return run == frames_.begin() ? 0 : std::prev(run)->frame;
  }

  std::size_t LabelBytes() const { return labels_.size(); }
  void Reserve(std::size_t items, std::size_t labelBytes) {
    items_.reserve(items);
    labels_.reserve(labelBytes);
  }
  // False, and nothing added, when the labels would pass what the block can address.
  bool Add(std::string_view label, std::int32_t parent, std::int32_t frame, std::int32_t counter) {
    if (label.size() > std::numeric_limits<std::uint32_t>::max() - labels_.size()) return false;
    labels_ += label;
    if (frames_.empty() || frames_.back().frame != frame) frames_.push_back({items_.size(), frame});
    items_.push_back({static_cast<std::uint32_t>(labels_.size()), parent, counter});
    return true;
  }
  // Gives back what was reserved and not used.
  void ShrinkToFit() {
    items_.shrink_to_fit();
    labels_.shrink_to_fit();
  }

 private:
  struct FrameRun {
    std::size_t first;
    std::int32_t frame;
  };
  std::vector<TreeItem> items_;
  std::string labels_;
  std::vector<FrameRun> frames_;
};

class ObjectTreeView {
 public:
  virtual ~ObjectTreeView() = default;
  virtual ComboBox& SearchBox() = 0;
  virtual void ShowLoadingNotice(bool visible) = 0;
  // Replaces every item. The items are shared, not copied: a large page's tree is held once.
  virtual void SetItems(std::shared_ptr<const TreeItems> items) = 0;
  // Selects item i (0-based, in the order added) and makes it visible.
  virtual void SelectItem(int index) = 0;
  virtual void FocusTree() = 0;
  virtual int ButtonHeight() const = 0;
  virtual void PlaceTree(int left, int top, int width, int height) = 0;
};

// What the element tree's window reports. The window holds it shared and keeps it for as long as a
// handler runs: a handler that lets events run may see the window go meanwhile.
class ObjectTreeEvents {
 public:
  virtual ~ObjectTreeEvents() = default;
  virtual void OnActivated() = 0;
  virtual void OnRefresh() = 0;
  virtual void OnSearch() = 0;
  virtual void OnSearchEnter() = 0;
  virtual void OnResized(int innerWidth, int innerHeight, bool minimized) = 0;
  // The person selected item `item` (0-based, in the order added), or the logic did.
  virtual void OnItemSelected(int item) = 0;
  // The window was hidden (closed by its title bar or by the program).
  virtual void OnClosed() = 0;
  // The window is going: nothing may be shown in it any more.
  virtual void OnWindowGone() = 0;
};

}  // namespace kst
