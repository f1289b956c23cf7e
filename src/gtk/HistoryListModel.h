// A read-only list model over the history list's rows, which it owns. GTK's own list store copies
// every address and takes one insertion per row, and emptying it tells an attached view of every
// row it removes; this model takes the logic's rows as they are and is replaced, not emptied.
#pragma once

#include "contracts/FavoritesViews.h"
#include "gtk/NumberedTreeModel.h"

namespace kst {

class HistoryListModel : public NumberedTreeModel {
 public:
  // The columns: the address (text), the last access and the expiry (local seconds, gint64), the
  // visits (int).
  enum Column { kAddress, kLastAccess, kExpiry, kVisits, kColumns };

  // Holds the rows, with their addresses made valid UTF-8 for the view.
  explicit HistoryListModel(HistoryTable rows);

  // The rows, as shown.
  const HistoryTable& table() const;
  // The row an iterator of this model stands for; nullptr for none.
  const HistoryRow* RowOf(const GtkTreeIter& iter) const;
  // A row's address as shown.
  const char* AddressOf(const HistoryRow& row) const;

 private:
  class Rows;
  const Rows& TheRows() const;
};

}  // namespace kst
