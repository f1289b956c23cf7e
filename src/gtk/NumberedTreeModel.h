// A read-only GTK tree model over rows numbered 0 to Count() - 1, for the models that take the
// logic's rows as they are instead of copying them into a GTK store. One GObject type answers the
// tree-model interface for all of them: an iterator holds its model's stamp and a row number, and
// every question is put to the rows. The rows say what their columns hold and, for a tree, how
// they hang together; by default they are a list.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "glib/GlibPtr.h"

namespace kst {

class NumberedRows {
 public:
  // Where a node is asked for, the invisible root above the top-level rows; elsewhere, no row.
  static constexpr int kNone = -1;

  virtual ~NumberedRows() = default;
  virtual int Count() const = 0;
  virtual GtkTreeModelFlags Flags() const = 0;
  virtual int Columns() const = 0;
  virtual GType ColumnType(int column) const = 0;
  // `value` is already initialised to the column's type; `row` is one of the rows.
  virtual void Value(int row, int column, GValue* value) const = 0;

  // The shape, every answer a row or kNone; a list's unless a tree says otherwise. A node is a row
  // or kNone for the root.
  virtual int Parent(int /*row*/) const { return kNone; }
  virtual int FirstChild(int node) const { return node == kNone && Count() > 0 ? 0 : kNone; }
  virtual int NextSibling(int row) const { return row + 1 < Count() ? row + 1 : kNone; }
  virtual int PreviousSibling(int row) const { return row > 0 ? row - 1 : kNone; }
  virtual int Child(int node, int n) const { return node == kNone && n >= 0 && n < Count() ? n : kNone; }
  virtual int ChildCount(int node) const { return node == kNone ? Count() : 0; }
  // Where a row stands among its siblings.
  virtual int Position(int row) const { return row; }
};

class NumberedTreeModel {
 public:
  GtkTreeModel* model() const { return model_.get(); }
  // The row an iterator of this model stands for; -1 for none (a stale iterator, another model's).
  int RowNumber(const GtkTreeIter& iter) const;
  // The path of a row; nullptr for no such row. The caller frees it.
  GtkTreePath* PathOf(int row) const;

 protected:
  // The model object takes the rows: a view that still holds the model after its owner replaced it
  // reads rows that are still there. They are not to change afterwards.
  explicit NumberedTreeModel(std::unique_ptr<NumberedRows> rows);
  const NumberedRows& rows() const { return *rows_; }

 private:
  gl::Object<GtkTreeModel> model_;
  const NumberedRows* rows_;  // owned by the model object
};

}  // namespace kst
