// The interface comes before the object among the bases: glibmm adds it to the new type only when
// it is known before the type is made.
// A read-only tree model over the element tree's items, shared with the logic rather than copied.
// GTK's own tree store works out a row's path on every insertion, which costs the square of the
// depth on script-built pages nested a hundred thousand deep; here a path is only made when asked.
#pragma once

#include <gtkmm.h>

#include <memory>
#include <vector>

#include "platform/ObjectTreeView.h"

namespace kst {

class ElementTreeModel final : public Gtk::TreeModel, public Glib::Object {
 public:
  static Glib::RefPtr<ElementTreeModel> create(std::shared_ptr<const std::vector<TreeItem>> items);

  Gtk::TreeModel::Path PathOf(int item) const;
  // The item a row stands for, -1 for none.
  int ItemOf(const Gtk::TreeModel::iterator& row) const;

 protected:
  explicit ElementTreeModel(std::shared_ptr<const std::vector<TreeItem>> items);

  Gtk::TreeModelFlags get_flags_vfunc() const override;
  int get_n_columns_vfunc() const override { return 1; }
  GType get_column_type_vfunc(int) const override { return G_TYPE_STRING; }
  bool iter_next_vfunc(const iterator& iter, iterator& next) const override;
  bool get_iter_vfunc(const Path& path, iterator& iter) const override;
  bool iter_children_vfunc(const iterator& parent, iterator& iter) const override;
  bool iter_parent_vfunc(const iterator& child, iterator& iter) const override;
  bool iter_nth_child_vfunc(const iterator& parent, int n, iterator& iter) const override;
  bool iter_nth_root_child_vfunc(int n, iterator& iter) const override;
  bool iter_has_child_vfunc(const iterator& iter) const override;
  int iter_n_children_vfunc(const iterator& iter) const override;
  int iter_n_root_children_vfunc() const override;
  Path get_path_vfunc(const iterator& iter) const override;
  void get_value_vfunc(const iterator& iter, int column, Glib::ValueBase& value) const override;

 private:
  int Item(const iterator& iter) const;
  bool Set(iterator& iter, int item) const;
  int Child(int parentNode, int n) const;  // parentNode == count: the top level

  std::shared_ptr<const std::vector<TreeItem>> items_;
  int count_ = 0;
  // Children of each item (and, at index count_, the top-level items), one after the other.
  std::vector<std::int32_t> childStart_, childCount_, children_, position_;
  int stamp_;
};

}  // namespace kst
