/*
 * Serves the history rows to GTK through NumberedTreeModel: the private Rows class owns the
 * HistoryTable, answers the row count, column types and cell values, and mends addresses that are
 * not valid UTF-8 when built. HistoryListModel's accessors reach that same table through a
 * downcast of the base's rows.
 */
#include "gtk/HistoryListModel.h"

#include <string>

#include "gtk/GtkWidgets.h"

namespace kst {

class HistoryListModel::Rows final : public NumberedRows {
 public:
  explicit Rows(HistoryTable rows) : table(std::move(rows)) {
    // An address that is not valid UTF-8 (the file can be edited by anyone) is shown mended; the
    // mended text goes after the others and its row points there.
    for (HistoryRow& r : table.rows) {
      // Rows hold offsets into the shared text, not pointers, so appending below cannot leave any
      // row pointing at freed memory.
      const std::string_view address(table.text.data() + r.at, r.size);
      if (g_utf8_validate(address.data(), static_cast<gssize>(address.size()), nullptr)) continue;
      const std::string shown = GtkTextBox::Sanitized(std::string(address));
      // The new text starts at the current end: with 100 bytes of text and a 12-byte mended
      // address, at becomes 100, size 12, and text grows to 113.
      r.at = table.text.size();
      r.size = shown.size();
      table.text.append(shown);
      // The terminator ends the mended address so it can be read as a C string, as AddressOf
      // returns it.
      table.text.push_back('\0');
    }
  }

  int Count() const override { return static_cast<int>(table.size()); }
  GtkTreeModelFlags Flags() const override {
    // Rows are fixed once built, so iterators stay valid for the model's life.
    return static_cast<GtkTreeModelFlags>(GTK_TREE_MODEL_ITERS_PERSIST | GTK_TREE_MODEL_LIST_ONLY);
  }
  int Columns() const override { return kColumns; }
  GType ColumnType(int column) const override {
    switch (column) {
      case kAddress:
        return G_TYPE_STRING;
      case kLastAccess:
      case kExpiry:
        return G_TYPE_INT64;
      case kVisits:
        return G_TYPE_INT;
      default:
        return G_TYPE_INVALID;
    }
  }
  void Value(int row, int column, GValue* value) const override {
    const HistoryRow& r = table.rows[static_cast<std::size_t>(row)];
    switch (column) {
      case kAddress:
        g_value_set_string(value, table.CAddress(static_cast<std::size_t>(row)));
        break;
      case kLastAccess:
        g_value_set_int64(value, r.lastAccess);
        break;
      case kExpiry:
        g_value_set_int64(value, r.expiry);
        break;
      case kVisits:
        g_value_set_int(value, r.visits);
        break;
      default:
        break;
    }
  }

  HistoryTable table;
};

HistoryListModel::HistoryListModel(HistoryTable rows) : NumberedTreeModel(std::make_unique<Rows>(std::move(rows))) {}

// The constructor hands the base a Rows, so rows() is downcast to it.
const HistoryListModel::Rows& HistoryListModel::TheRows() const { return static_cast<const Rows&>(rows()); }

const HistoryTable& HistoryListModel::table() const { return TheRows().table; }

const HistoryRow* HistoryListModel::RowOf(const GtkTreeIter& iter) const {
  const int i = RowNumber(iter);
  // A negative row number means the iterator stands for no row.
  return i < 0 ? nullptr : &TheRows().table.rows[static_cast<std::size_t>(i)];
}

const char* HistoryListModel::AddressOf(const HistoryRow& row) const { return TheRows().table.text.data() + row.at; }

}  // namespace kst
