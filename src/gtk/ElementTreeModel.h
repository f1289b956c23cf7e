// A read-only tree model over the element tree's items, shared with the logic rather than copied.
// GTK's own tree store works out a row's path on every insertion, which costs the square of the
// depth on script-built pages nested a hundred thousand deep; here a path is only made when asked.
// The items come parent first, each one's descendants right after it, so one number per item
// (where its descendants end) is all the model adds: an item's first child is the item after it,
// its next sibling the item where its descendants end.
#pragma once

#include <memory>

#include "contracts/ObjectTreeView.h"
#include "gtk/NumberedTreeModel.h"

namespace kst {

class ElementTreeModel : public NumberedTreeModel {
 public:
  explicit ElementTreeModel(std::shared_ptr<const TreeItems> items);

  // The path of item i's row (PathOf), and the item a row stands for (-1 for none).
  int ItemOf(const GtkTreeIter& row) const { return RowNumber(row); }
};

}  // namespace kst
