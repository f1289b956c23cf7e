// The element tree's window as its logic drives it. Places and sizes in twips.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Widgets.h"

namespace kst {

// One item of the tree, in the order items are added; the parent is the index of an earlier item,
// -1 for a top-level item.
struct TreeItem {
  std::string key;
  std::string label;
  std::int32_t parent = -1;
};

class ObjectTreeView {
 public:
  virtual ~ObjectTreeView() = default;
  virtual ComboBox& SearchBox() = 0;
  virtual void ShowLoadingNotice(bool visible) = 0;
  // Replaces every item.
  virtual void SetItems(const std::vector<TreeItem>& items) = 0;
  // Selects item i (0-based, in the order added) and makes it visible.
  virtual void SelectItem(int index) = 0;
  virtual void FocusTree() = 0;
  virtual int ButtonHeight() const = 0;
  virtual void PlaceTree(int left, int top, int width, int height) = 0;
};

}  // namespace kst
