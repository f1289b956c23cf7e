/*
 * Serves the element tree's items to GTK as a custom tree model without copying them. The
 * constructor indexes the flat, parent-linked vector into per-node child lists, with node count_
 * as the invisible root. Iterators carry the item index plus one and the model's stamp; Item
 * decodes them and Set encodes results. The vector is never changed, so iterators are declared
 * persistent.
 */
#include "platform/gtk/ElementTreeModel.h"

#include <algorithm>

#include "platform/gtk/GtkWidgets.h"

namespace kst {

namespace {
// Each model gets its own stamp, from 2 upwards, so Item rejects iterators of another model; 0
// marks an invalid one.
int NextStamp() {
  static int stamp = 1;
  return ++stamp;
}
}  // namespace

Glib::RefPtr<ElementTreeModel> ElementTreeModel::create(std::shared_ptr<const std::vector<TreeItem>> items) {
  return Glib::RefPtr<ElementTreeModel>(new ElementTreeModel(std::move(items)));
}

ElementTreeModel::ElementTreeModel(std::shared_ptr<const std::vector<TreeItem>> items)
    : Glib::ObjectBase(typeid(ElementTreeModel)), Gtk::TreeModel(), Glib::Object(), items_(std::move(items)), stamp_(NextStamp()) {
  count_ = static_cast<int>(items_->size());
  const auto nodes = static_cast<std::size_t>(count_) + 1;
  childCount_.assign(nodes, 0);
  position_.assign(static_cast<std::size_t>(count_), 0);
  auto parentNode = [&](int i) {
    const std::int32_t p = (*items_)[static_cast<std::size_t>(i)].parent;
    // A parent out of range or not earlier is taken as top-level, which also keeps PathOf's climb
    // finite.
    return (p >= 0 && p < i) ? p : count_;  // a parent is always an earlier item
  };
  // Each item's sibling position is its parent's running count. Example: parents -1, 0, 0, -1 give
  // positions 0, 0, 1, 1 and two children each for item 0 and the root.
  for (int i = 0; i < count_; ++i) position_[static_cast<std::size_t>(i)] = childCount_[static_cast<std::size_t>(parentNode(i))]++;
  childStart_.assign(nodes, 0);
  // Prefix sums give where each node's children start; for the example 0, 2, 2, 2, 2.
  for (std::size_t n = 1; n < nodes; ++n) childStart_[n] = childStart_[n - 1] + childCount_[n - 1];
  children_.assign(static_cast<std::size_t>(count_), 0);
  for (int i = 0; i < count_; ++i) {
    const auto p = static_cast<std::size_t>(parentNode(i));
    // For the example children_ becomes 1, 2, 0, 3.
    children_[static_cast<std::size_t>(childStart_[p] + position_[static_cast<std::size_t>(i)])] = i;
  }
}

Gtk::TreeModelFlags ElementTreeModel::get_flags_vfunc() const { return Gtk::TREE_MODEL_ITERS_PERSIST; }

int ElementTreeModel::Item(const iterator& iter) const {
  const GtkTreeIter* raw = iter.gobj();
  if (!raw || raw->stamp != stamp_) return -1;
  // Stored plus one so item 0 is not a null pointer.
  const auto i = static_cast<int>(reinterpret_cast<std::intptr_t>(raw->user_data)) - 1;
  return (i >= 0 && i < count_) ? i : -1;
}

bool ElementTreeModel::Set(iterator& iter, int item) const {
  GtkTreeIter* raw = iter.gobj();
  if (item < 0 || item >= count_) {
    // Stamp 0 invalidates the iterator and false tells GTK there is no such row.
    raw->stamp = 0;
    return false;
  }
  raw->stamp = stamp_;
  raw->user_data = reinterpret_cast<gpointer>(static_cast<std::intptr_t>(item) + 1);
  raw->user_data2 = nullptr;
  raw->user_data3 = nullptr;
  return true;
}

int ElementTreeModel::Child(int parentNode, int n) const {
  const auto p = static_cast<std::size_t>(parentNode);
  if (n < 0 || n >= childCount_[p]) return -1;
  return children_[static_cast<std::size_t>(childStart_[p] + n)];
}

bool ElementTreeModel::iter_next_vfunc(const iterator& iter, iterator& next) const {
  const int i = Item(iter);
  if (i < 0) return Set(next, -1);
  const std::int32_t p = (*items_)[static_cast<std::size_t>(i)].parent;
  // The last sibling asks for a position past the end and yields no row.
  return Set(next, Child((p >= 0 && p < i) ? p : count_, position_[static_cast<std::size_t>(i)] + 1));
}

bool ElementTreeModel::get_iter_vfunc(const Path& path, iterator& iter) const {
  int node = count_;
  for (int index : path) {
    node = Child(node, index);
    if (node < 0) return Set(iter, -1);
  }
  // An empty path stays on the root node, which is not a row.
  return Set(iter, node == count_ ? -1 : node);
}

bool ElementTreeModel::iter_children_vfunc(const iterator& parent, iterator& iter) const {
  const int i = Item(parent);
  return Set(iter, i < 0 ? -1 : Child(i, 0));
}

bool ElementTreeModel::iter_parent_vfunc(const iterator& child, iterator& iter) const {
  const int i = Item(child);
  const std::int32_t p = i < 0 ? -1 : (*items_)[static_cast<std::size_t>(i)].parent;
  return Set(iter, (p >= 0 && p < i) ? p : -1);
}

bool ElementTreeModel::iter_nth_child_vfunc(const iterator& parent, int n, iterator& iter) const {
  const int i = Item(parent);
  return Set(iter, i < 0 ? -1 : Child(i, n));
}

bool ElementTreeModel::iter_nth_root_child_vfunc(int n, iterator& iter) const { return Set(iter, Child(count_, n)); }

bool ElementTreeModel::iter_has_child_vfunc(const iterator& iter) const { return iter_n_children_vfunc(iter) > 0; }

int ElementTreeModel::iter_n_children_vfunc(const iterator& iter) const {
  const int i = Item(iter);
  return i < 0 ? 0 : childCount_[static_cast<std::size_t>(i)];
}

int ElementTreeModel::iter_n_root_children_vfunc() const { return childCount_[static_cast<std::size_t>(count_)]; }

Gtk::TreeModel::Path ElementTreeModel::get_path_vfunc(const iterator& iter) const { return PathOf(Item(iter)); }

Gtk::TreeModel::Path ElementTreeModel::PathOf(int item) const {
  Path path;
  if (item < 0 || item >= count_) return path;
  std::vector<int> indices;
  for (int i = item; i >= 0;) {
    indices.push_back(position_[static_cast<std::size_t>(i)]);
    const std::int32_t p = (*items_)[static_cast<std::size_t>(i)].parent;
    i = (p >= 0 && p < i) ? p : -1;
  }
  std::reverse(indices.begin(), indices.end());
  // Example: item 2 above is position 1 under item 0, which is root position 0, so its path is
  // 0:1.
  GtkTreePath* raw = gtk_tree_path_new_from_indicesv(indices.data(), indices.size());
  return Path(raw, false);
}

int ElementTreeModel::ItemOf(const Gtk::TreeModel::iterator& row) const { return Item(row); }

void ElementTreeModel::get_value_vfunc(const iterator& iter, int column, Glib::ValueBase& value) const {
  const int i = Item(iter);
  if (column != 0 || i < 0) return;
  Glib::Value<Glib::ustring> text;
  text.init(Glib::Value<Glib::ustring>::value_type());
  const std::string& label = (*items_)[static_cast<std::size_t>(i)].label;
  // Labels that are not valid UTF-8 go through GtkTextBox::Sanitized first.
  if (g_utf8_validate(label.data(), static_cast<gssize>(label.size()), nullptr)) text.set(label);
  else text.set(GtkTextBox::Sanitized(label));
  value.init(Glib::Value<Glib::ustring>::value_type());
  value = text;
}

}  // namespace kst
