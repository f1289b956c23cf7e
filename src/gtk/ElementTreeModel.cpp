#include "gtk/ElementTreeModel.h"

#include <algorithm>
#include <cstdint>

#include "gtk/GtkWidgets.h"

namespace kst {

struct ElementTreeModel::Data {
  std::shared_ptr<const TreeItems> items;
  int count = 0;
  int stamp = 0;
  std::vector<std::uint32_t> end;  // one past the last descendant of each item
  // The last child looked up by number: rows are drawn and walked in order, so the next one asked
  // for is usually one step further.
  mutable int lastNode = -1, lastNumber = -1, lastChild = -1;

  // The node above item i; `count` stands for the invisible root above the top-level items.
  int ParentNode(int i) const {
    const std::int32_t p = (*items)[static_cast<std::size_t>(i)].parent;
    return (p >= 0 && p < i) ? p : count;  // a parent is always an earlier item
  }
  int FirstChild(int node) const {
    const int first = node == count ? 0 : node + 1;
    return (first < count && ParentNode(first) == node) ? first : -1;
  }
  int NextSibling(int i) const {
    const auto next = static_cast<int>(end[static_cast<std::size_t>(i)]);
    return (next < count && ParentNode(next) == ParentNode(i)) ? next : -1;
  }
  int ChildCount(int node) const {
    int n = 0;
    for (int c = FirstChild(node); c >= 0; c = NextSibling(c)) ++n;
    return n;
  }
  int Child(int node, int n) const {
    if (n < 0) return -1;
    int c = FirstChild(node), at = 0;
    if (node == lastNode && lastNumber >= 0 && lastNumber <= n) {
      c = lastChild;
      at = lastNumber;
    }
    for (; c >= 0 && at < n; ++at) c = NextSibling(c);
    if (c >= 0) {
      lastNode = node;
      lastNumber = n;
      lastChild = c;
    }
    return c;
  }
  // Where item i stands among its siblings.
  int Position(int i) const {
    int n = 0;
    for (int c = FirstChild(ParentNode(i)); c >= 0 && c != i; c = NextSibling(c)) ++n;
    return n;
  }
  int Item(const GtkTreeIter* iter) const {
    if (!iter || iter->stamp != stamp) return -1;
    const auto i = static_cast<int>(reinterpret_cast<std::intptr_t>(iter->user_data)) - 1;
    return (i >= 0 && i < count) ? i : -1;
  }
  gboolean Set(GtkTreeIter* iter, int item) const {
    if (item < 0 || item >= count) {
      iter->stamp = 0;
      return FALSE;
    }
    iter->stamp = stamp;
    iter->user_data = reinterpret_cast<gpointer>(static_cast<std::intptr_t>(item) + 1);
    iter->user_data2 = iter->user_data3 = nullptr;
    return TRUE;
  }
};

}  // namespace kst

namespace {

using Data = kst::ElementTreeModel::Data;

struct KstElementModel {
  GObject parent;
  Data* data;
};
struct KstElementModelClass {
  GObjectClass parent;
};

void kst_element_model_tree_model_init(GtkTreeModelIface* iface);

// GLib's type macros cast in C style; the casts are theirs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
G_DEFINE_TYPE_WITH_CODE(KstElementModel, kst_element_model, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, kst_element_model_tree_model_init))
#pragma GCC diagnostic pop

const Data& D(GtkTreeModel* m) { return *reinterpret_cast<KstElementModel*>(m)->data; }

void kst_element_model_finalize(GObject* object) {
  delete reinterpret_cast<KstElementModel*>(object)->data;
  G_OBJECT_CLASS(kst_element_model_parent_class)->finalize(object);
}

void kst_element_model_class_init(KstElementModelClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = kst_element_model_finalize;
}
void kst_element_model_init(KstElementModel* self) { self->data = nullptr; }

GtkTreeModelFlags GetFlags(GtkTreeModel*) { return GTK_TREE_MODEL_ITERS_PERSIST; }
gint GetNColumns(GtkTreeModel*) { return 1; }
GType GetColumnType(GtkTreeModel*, gint) { return G_TYPE_STRING; }

gboolean GetIter(GtkTreeModel* m, GtkTreeIter* iter, GtkTreePath* path) {
  const Data& d = D(m);
  gint depth = 0;
  gint* indices = gtk_tree_path_get_indices_with_depth(path, &depth);
  int node = d.count;
  for (gint k = 0; k < depth; ++k) {
    node = d.Child(node, indices[k]);
    if (node < 0) return d.Set(iter, -1);
  }
  return d.Set(iter, node == d.count ? -1 : node);
}

GtkTreePath* GetPath(GtkTreeModel* m, GtkTreeIter* iter) {
  const Data& d = D(m);
  const int item = d.Item(iter);
  GtkTreePath* path = gtk_tree_path_new();
  if (item < 0) return path;
  std::vector<int> indices;
  for (int i = item; i >= 0;) {
    indices.push_back(d.Position(i));
    const int p = d.ParentNode(i);
    i = p == d.count ? -1 : p;
  }
  std::reverse(indices.begin(), indices.end());
  gtk_tree_path_free(path);
  return gtk_tree_path_new_from_indicesv(indices.data(), indices.size());
}

void GetValue(GtkTreeModel* m, GtkTreeIter* iter, gint column, GValue* value) {
  const Data& d = D(m);
  g_value_init(value, G_TYPE_STRING);
  const int i = d.Item(iter);
  if (column != 0 || i < 0) return;
  const std::string_view label = d.items->label(static_cast<std::size_t>(i));
  if (g_utf8_validate(label.data(), static_cast<gssize>(label.size()), nullptr))
    g_value_take_string(value, g_strndup(label.data(), label.size()));
  else
    g_value_set_string(value, kst::GtkTextBox::Sanitized(std::string(label)).c_str());
}

gboolean IterNext(GtkTreeModel* m, GtkTreeIter* iter) {
  const Data& d = D(m);
  const int i = d.Item(iter);
  if (i < 0) return d.Set(iter, -1);
  return d.Set(iter, d.NextSibling(i));
}

gboolean IterChildren(GtkTreeModel* m, GtkTreeIter* iter, GtkTreeIter* parent) {
  const Data& d = D(m);
  if (!parent) return d.Set(iter, d.FirstChild(d.count));
  const int i = d.Item(parent);
  return d.Set(iter, i < 0 ? -1 : d.FirstChild(i));
}

gboolean IterHasChild(GtkTreeModel* m, GtkTreeIter* iter) {
  const Data& d = D(m);
  const int i = d.Item(iter);
  return i >= 0 && d.FirstChild(i) >= 0;
}

gint IterNChildren(GtkTreeModel* m, GtkTreeIter* iter) {
  const Data& d = D(m);
  if (!iter) return d.ChildCount(d.count);
  const int i = d.Item(iter);
  return i < 0 ? 0 : d.ChildCount(i);
}

gboolean IterNthChild(GtkTreeModel* m, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
  const Data& d = D(m);
  if (!parent) return d.Set(iter, d.Child(d.count, n));
  const int i = d.Item(parent);
  return d.Set(iter, i < 0 ? -1 : d.Child(i, n));
}

gboolean IterParent(GtkTreeModel* m, GtkTreeIter* iter, GtkTreeIter* child) {
  const Data& d = D(m);
  const int i = d.Item(child);
  if (i < 0) return d.Set(iter, -1);
  const int p = d.ParentNode(i);
  return d.Set(iter, p == d.count ? -1 : p);
}

void kst_element_model_tree_model_init(GtkTreeModelIface* iface) {
  iface->get_flags = GetFlags;
  iface->get_n_columns = GetNColumns;
  iface->get_column_type = GetColumnType;
  iface->get_iter = GetIter;
  iface->get_path = GetPath;
  iface->get_value = GetValue;
  iface->iter_next = IterNext;
  iface->iter_children = IterChildren;
  iface->iter_has_child = IterHasChild;
  iface->iter_n_children = IterNChildren;
  iface->iter_nth_child = IterNthChild;
  iface->iter_parent = IterParent;
}

int NextStamp() {
  static int stamp = 1;
  return ++stamp;
}

}  // namespace

namespace kst {

ElementTreeModel::ElementTreeModel(std::shared_ptr<const TreeItems> items) {
  auto* object = static_cast<KstElementModel*>(g_object_new(kst_element_model_get_type(), nullptr));
  model_.reset(GTK_TREE_MODEL(object));
  data_ = new Data;
  object->data = data_;
  Data& d = *data_;
  d.items = std::move(items);
  d.stamp = NextStamp();
  d.count = static_cast<int>(d.items->size());
  // Each item's descendants end where the last of them does: one pass from the end.
  d.end.resize(static_cast<std::size_t>(d.count));
  for (int i = 0; i < d.count; ++i) d.end[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i + 1);
  for (int i = d.count - 1; i >= 0; --i) {
    const int p = d.ParentNode(i);
    if (p != d.count)
      d.end[static_cast<std::size_t>(p)] =
          std::max(d.end[static_cast<std::size_t>(p)], d.end[static_cast<std::size_t>(i)]);
  }
}

GtkTreePath* ElementTreeModel::PathOf(int item) const {
  if (item < 0 || item >= data_->count) return nullptr;
  GtkTreeIter iter;
  data_->Set(&iter, item);
  return GetPath(model_.get(), &iter);
}

int ElementTreeModel::ItemOf(const GtkTreeIter& row) const { return data_->Item(&row); }

}  // namespace kst
