// The element tree's window as its logic drives it. Places and sizes in twips.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Widgets.h"

namespace kst {

// One item of the tree, in the order items are added; the parent is the index of an earlier item,
// -1 for a top-level item. The key is not stored (a large page has a hundred thousand of them):
// KeyOf (tools/ObjectTree.h) makes it from the label's tag name, the frame number and the counter.
struct TreeItem {
  std::string label;
  std::int32_t parent = -1;
  std::int32_t frame = 0;    // frame number; for a top-level item, the number in its key
  std::int32_t counter = 0;  // the walk's counter for an element; 0 for a top-level item
};

class ObjectTreeView {
 public:
  virtual ~ObjectTreeView() = default;
  virtual ComboBox& SearchBox() = 0;
  virtual void ShowLoadingNotice(bool visible) = 0;
  // Replaces every item. The items are shared, not copied: a large page's tree is held once.
  virtual void SetItems(std::shared_ptr<const std::vector<TreeItem>> items) = 0;
  // Selects item i (0-based, in the order added) and makes it visible.
  virtual void SelectItem(int index) = 0;
  virtual void FocusTree() = 0;
  virtual int ButtonHeight() const = 0;
  virtual void PlaceTree(int left, int top, int width, int height) = 0;
};

}  // namespace kst
