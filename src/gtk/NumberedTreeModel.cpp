/*
 * Implements GtkTreeModel over a NumberedRows. The GObject type KstNumberedModel owns the rows and
 * keeps their count and a stamp. Row and Set turn iterators into row numbers and back, and each
 * interface function sends its shape question to the rows. NumberedTreeModel makes one object with
 * a new stamp and maps rows to paths and iterators to rows.
 */
#include "gtk/NumberedTreeModel.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using kst::NumberedRows;
constexpr int kNone = NumberedRows::kNone;

struct KstNumberedModel {
  GObject parent;
  // Owned by the object and deleted in kst_numbered_model_finalize.
  NumberedRows* rows;
  // Read from Count() once, at construction; Row and Set check every row number against it, so the
  // rows must not grow or shrink later.
  int count;
  // Comes from NextStamp, which never hands out 0, so an iterator that Set cleared to 0 matches no
  // model.
  int stamp;
};
struct KstNumberedModelClass {
  GObjectClass parent;
};

void kst_numbered_model_tree_model_init(GtkTreeModelIface* iface);

// GLib's type macros cast in C style; the casts are theirs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
G_DEFINE_TYPE_WITH_CODE(KstNumberedModel, kst_numbered_model, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, kst_numbered_model_tree_model_init))
#pragma GCC diagnostic pop

const KstNumberedModel& M(GtkTreeModel* m) { return *reinterpret_cast<KstNumberedModel*>(m); }

// The rows go with the object, so a view that still holds the model can read them until its last
// reference is dropped.
void kst_numbered_model_finalize(GObject* object) {
  delete reinterpret_cast<KstNumberedModel*>(object)->rows;
  G_OBJECT_CLASS(kst_numbered_model_parent_class)->finalize(object);
}

void kst_numbered_model_class_init(KstNumberedModelClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = kst_numbered_model_finalize;
}
void kst_numbered_model_init(KstNumberedModel* self) {
  self->rows = nullptr;
  self->count = 0;
  self->stamp = 0;
}

// The row an iterator stands for, kNone for none.
int Row(const KstNumberedModel& m, const GtkTreeIter* iter) {
  if (!iter || iter->stamp != m.stamp) return kNone;
  // user_data holds the row plus one, so row 0 is not stored as a null pointer: row 0 is kept as 1
  // and read back as 0.
  const auto i = static_cast<int>(reinterpret_cast<std::intptr_t>(iter->user_data)) - 1;
  return (i >= 0 && i < m.count) ? i : kNone;
}

// Points `iter` at `row`; for no such row, a stamp no model gives and FALSE.
gboolean Set(const KstNumberedModel& m, GtkTreeIter* iter, int row) {
  // This also catches kNone (-1) from the shape functions, so a missing sibling, child or parent
  // leaves an invalid iterator and FALSE.
  if (row < 0 || row >= m.count) {
    iter->stamp = 0;
    return FALSE;
  }
  iter->stamp = m.stamp;
  iter->user_data = reinterpret_cast<gpointer>(static_cast<std::intptr_t>(row) + 1);
  iter->user_data2 = iter->user_data3 = nullptr;
  return TRUE;
}

GtkTreeModelFlags GetFlags(GtkTreeModel* m) { return M(m).rows->Flags(); }
gint GetNColumns(GtkTreeModel* m) { return M(m).rows->Columns(); }
GType GetColumnType(GtkTreeModel* m, gint column) { return M(m).rows->ColumnType(column); }

// Walks down from the root, one index per level: the path 2:0 asks Child(kNone, 2), then the first
// child of that row. A missing step stops the walk with kNone, and an empty path also ends at
// kNone; both give FALSE.
gboolean GetIter(GtkTreeModel* m, GtkTreeIter* iter, GtkTreePath* path) {
  const KstNumberedModel& d = M(m);
  gint depth = 0;
  gint* indices = gtk_tree_path_get_indices_with_depth(path, &depth);
  int node = kNone;
  for (gint k = 0; k < depth; ++k) {
    node = d.rows->Child(node, indices[k]);
    if (node == kNone) break;
  }
  return Set(d, iter, node);
}

GtkTreePath* GetPath(GtkTreeModel* m, GtkTreeIter* iter) {
  const KstNumberedModel& d = M(m);
  const int row = Row(d, iter);
  // A stale or foreign iterator gets an empty path rather than null.
  if (row == kNone) return gtk_tree_path_new();
  std::vector<int> indices;
  // Climbs to the top, collecting each row's place among its siblings: a row at place 1 under a
  // top-level row at place 2 gives 1, 2, reversed below to 2:1.
  for (int i = row; i != kNone; i = d.rows->Parent(i)) indices.push_back(d.rows->Position(i));
  std::reverse(indices.begin(), indices.end());
  return gtk_tree_path_new_from_indicesv(indices.data(), indices.size());
}

void GetValue(GtkTreeModel* m, GtkTreeIter* iter, gint column, GValue* value) {
  const KstNumberedModel& d = M(m);
  // The value is set to the column's type even for a stale iterator, so the caller always gets a
  // typed empty value; the rows are asked only for a real row.
  g_value_init(value, d.rows->ColumnType(column));
  const int row = Row(d, iter);
  if (row != kNone) d.rows->Value(row, column, value);
}

gboolean IterNext(GtkTreeModel* m, GtkTreeIter* iter) {
  const KstNumberedModel& d = M(m);
  const int row = Row(d, iter);
  return Set(d, iter, row == kNone ? kNone : d.rows->NextSibling(row));
}

gboolean IterPrevious(GtkTreeModel* m, GtkTreeIter* iter) {
  const KstNumberedModel& d = M(m);
  const int row = Row(d, iter);
  return Set(d, iter, row == kNone ? kNone : d.rows->PreviousSibling(row));
}

// The node an optional parent iterator names: the root when there is none, kNone when it is stale.
bool ParentNode(const KstNumberedModel& d, const GtkTreeIter* parent, int& node) {
  // No parent means the root (kNone) and succeeds; a stale parent fails, so the callers answer no
  // child rather than the top-level rows.
  node = parent ? Row(d, parent) : kNone;
  return !parent || node != kNone;
}

gboolean IterChildren(GtkTreeModel* m, GtkTreeIter* iter, GtkTreeIter* parent) {
  const KstNumberedModel& d = M(m);
  int node = kNone;
  // Without a parent this is the first top-level row, 0 for a non-empty list.
  return Set(d, iter, ParentNode(d, parent, node) ? d.rows->FirstChild(node) : kNone);
}

gboolean IterHasChild(GtkTreeModel* m, GtkTreeIter* iter) {
  const KstNumberedModel& d = M(m);
  const int row = Row(d, iter);
  return row != kNone && d.rows->FirstChild(row) != kNone;
}

gint IterNChildren(GtkTreeModel* m, GtkTreeIter* iter) {
  const KstNumberedModel& d = M(m);
  int node = kNone;
  // A null iterator counts the top-level rows; a stale one counts as having none.
  return ParentNode(d, iter, node) ? d.rows->ChildCount(node) : 0;
}

gboolean IterNthChild(GtkTreeModel* m, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
  const KstNumberedModel& d = M(m);
  int node = kNone;
  return Set(d, iter, ParentNode(d, parent, node) ? d.rows->Child(node, n) : kNone);
}

gboolean IterParent(GtkTreeModel* m, GtkTreeIter* iter, GtkTreeIter* child) {
  const KstNumberedModel& d = M(m);
  const int row = Row(d, child);
  // A top-level row's parent is kNone, which Set turns into FALSE.
  return Set(d, iter, row == kNone ? kNone : d.rows->Parent(row));
}

void kst_numbered_model_tree_model_init(GtkTreeModelIface* iface) {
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

// Every model gets a stamp of its own, so that an iterator of a replaced model is known as stale.
int NextStamp() {
  // The first model gets 2; each later model gets one more.
  static int stamp = 1;
  return ++stamp;
}

}  // namespace

namespace kst {

// rows_ is taken before release() hands the rows to the object, and it stays valid for as long as
// the object lives.
NumberedTreeModel::NumberedTreeModel(std::unique_ptr<NumberedRows> rows) : rows_(rows.get()) {
  // g_object_new runs kst_numbered_model_init, which zeroes the fields filled in just below.
  auto* object = static_cast<KstNumberedModel*>(g_object_new(kst_numbered_model_get_type(), nullptr));
  object->count = rows->Count();
  object->stamp = NextStamp();
  object->rows = rows.release();
  model_.reset(GTK_TREE_MODEL(object));
}

// Another model's iterator fails the stamp check in Row and gives -1.
int NumberedTreeModel::RowNumber(const GtkTreeIter& iter) const { return Row(M(model_.get()), &iter); }

GtkTreePath* NumberedTreeModel::PathOf(int row) const {
  const KstNumberedModel& d = M(model_.get());
  if (row < 0 || row >= d.count) return nullptr;
  GtkTreeIter iter;
  // A temporary iterator for the row, so that GetPath builds the path.
  Set(d, &iter, row);
  return GetPath(model_.get(), &iter);
}

}  // namespace kst
