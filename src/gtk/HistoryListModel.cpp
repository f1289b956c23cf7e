#include "gtk/HistoryListModel.h"

#include <cstdint>
#include <string>

#include "gtk/GtkWidgets.h"

namespace kst {

struct HistoryListModel::Data {
  HistoryTable table;
  int count = 0;
  int stamp = 0;

  int Row(const GtkTreeIter* iter) const {
    if (!iter || iter->stamp != stamp) return -1;
    const auto i = static_cast<int>(reinterpret_cast<std::intptr_t>(iter->user_data)) - 1;
    return (i >= 0 && i < count) ? i : -1;
  }
  gboolean Set(GtkTreeIter* iter, int row) const {
    if (row < 0 || row >= count) {
      iter->stamp = 0;
      return FALSE;
    }
    iter->stamp = stamp;
    iter->user_data = reinterpret_cast<gpointer>(static_cast<std::intptr_t>(row) + 1);
    iter->user_data2 = iter->user_data3 = nullptr;
    return TRUE;
  }
};

}  // namespace kst

namespace {

using Data = kst::HistoryListModel::Data;
using kst::HistoryListModel;

struct KstHistoryModel {
  GObject parent;
  Data* data;
};
struct KstHistoryModelClass {
  GObjectClass parent;
};

void kst_history_model_tree_model_init(GtkTreeModelIface* iface);

// GLib's type macros cast in C style; the casts are theirs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
G_DEFINE_TYPE_WITH_CODE(KstHistoryModel, kst_history_model, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, kst_history_model_tree_model_init))
#pragma GCC diagnostic pop

const Data& D(GtkTreeModel* m) { return *reinterpret_cast<KstHistoryModel*>(m)->data; }

void kst_history_model_finalize(GObject* object) {
  delete reinterpret_cast<KstHistoryModel*>(object)->data;
  G_OBJECT_CLASS(kst_history_model_parent_class)->finalize(object);
}

void kst_history_model_class_init(KstHistoryModelClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = kst_history_model_finalize;
}
void kst_history_model_init(KstHistoryModel* self) { self->data = nullptr; }

GtkTreeModelFlags GetFlags(GtkTreeModel*) {
  return static_cast<GtkTreeModelFlags>(GTK_TREE_MODEL_ITERS_PERSIST | GTK_TREE_MODEL_LIST_ONLY);
}
gint GetNColumns(GtkTreeModel*) { return HistoryListModel::kColumns; }
GType GetColumnType(GtkTreeModel*, gint column) {
  switch (column) {
    case HistoryListModel::kAddress:
      return G_TYPE_STRING;
    case HistoryListModel::kLastAccess:
    case HistoryListModel::kExpiry:
      return G_TYPE_INT64;
    case HistoryListModel::kVisits:
      return G_TYPE_INT;
    default:
      return G_TYPE_INVALID;
  }
}

gboolean GetIter(GtkTreeModel* m, GtkTreeIter* iter, GtkTreePath* path) {
  const Data& d = D(m);
  gint depth = 0;
  gint* indices = gtk_tree_path_get_indices_with_depth(path, &depth);
  return d.Set(iter, depth == 1 ? indices[0] : -1);
}

GtkTreePath* GetPath(GtkTreeModel* m, GtkTreeIter* iter) {
  const int row = D(m).Row(iter);
  return row < 0 ? gtk_tree_path_new() : gtk_tree_path_new_from_indices(row, -1);
}

void GetValue(GtkTreeModel* m, GtkTreeIter* iter, gint column, GValue* value) {
  const Data& d = D(m);
  g_value_init(value, GetColumnType(m, column));
  const int i = d.Row(iter);
  if (i < 0) return;
  const kst::HistoryRow& r = d.table.rows[static_cast<std::size_t>(i)];
  switch (column) {
    case HistoryListModel::kAddress:
      g_value_set_string(value, d.table.CAddress(static_cast<std::size_t>(i)));
      break;
    case HistoryListModel::kLastAccess:
      g_value_set_int64(value, r.lastAccess);
      break;
    case HistoryListModel::kExpiry:
      g_value_set_int64(value, r.expiry);
      break;
    case HistoryListModel::kVisits:
      g_value_set_int(value, r.visits);
      break;
    default:
      break;
  }
}

gboolean IterNext(GtkTreeModel* m, GtkTreeIter* iter) {
  const Data& d = D(m);
  const int i = d.Row(iter);
  return d.Set(iter, i < 0 ? -1 : i + 1);
}

gboolean IterPrevious(GtkTreeModel* m, GtkTreeIter* iter) {
  const Data& d = D(m);
  const int i = d.Row(iter);
  return d.Set(iter, i < 0 ? -1 : i - 1);
}

gboolean IterChildren(GtkTreeModel* m, GtkTreeIter* iter, GtkTreeIter* parent) {
  const Data& d = D(m);
  return d.Set(iter, parent ? -1 : 0);
}

gboolean IterHasChild(GtkTreeModel*, GtkTreeIter*) { return FALSE; }

gint IterNChildren(GtkTreeModel* m, GtkTreeIter* iter) { return iter ? 0 : D(m).count; }

gboolean IterNthChild(GtkTreeModel* m, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
  const Data& d = D(m);
  return d.Set(iter, parent ? -1 : n);
}

gboolean IterParent(GtkTreeModel* m, GtkTreeIter* iter, GtkTreeIter*) { return D(m).Set(iter, -1); }

void kst_history_model_tree_model_init(GtkTreeModelIface* iface) {
  iface->get_flags = GetFlags;
  iface->get_n_columns = GetNColumns;
  iface->get_column_type = GetColumnType;
  iface->get_iter = GetIter;
  iface->get_path = GetPath;
  iface->get_value = GetValue;
  iface->iter_next = IterNext;
  iface->iter_previous = IterPrevious;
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

HistoryListModel::HistoryListModel(HistoryTable rows) {
  auto* object = static_cast<KstHistoryModel*>(g_object_new(kst_history_model_get_type(), nullptr));
  model_.reset(GTK_TREE_MODEL(object));
  data_ = new Data;
  object->data = data_;
  Data& d = *data_;
  d.table = std::move(rows);
  d.stamp = NextStamp();
  d.count = static_cast<int>(d.table.size());
  // An address that is not valid UTF-8 (the file can be edited by anyone) is shown mended; the
  // mended text goes after the others and its row points there.
  for (HistoryRow& r : d.table.rows) {
    const std::string_view address(d.table.text.data() + r.at, r.size);
    if (g_utf8_validate(address.data(), static_cast<gssize>(address.size()), nullptr)) continue;
    const std::string shown = GtkTextBox::Sanitized(std::string(address));
    r.at = d.table.text.size();
    r.size = shown.size();
    d.table.text.append(shown);
    d.table.text.push_back('\0');
  }
}

const HistoryTable& HistoryListModel::table() const { return data_->table; }

const HistoryRow* HistoryListModel::RowOf(const GtkTreeIter& iter) const {
  const int i = data_->Row(&iter);
  return i < 0 ? nullptr : &data_->table.rows[static_cast<std::size_t>(i)];
}

const char* HistoryListModel::AddressOf(const HistoryRow& row) const { return data_->table.text.data() + row.at; }

}  // namespace kst
