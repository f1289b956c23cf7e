// The element tree's model as a GTK tree view walks it: every item's path, the way back from a path,
// the parent, the siblings either side and the children, on a small tree whose items come parent
// first; an iterator of a replaced model stands for no item.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "gtk/ElementTreeModel.h"

namespace kst {
namespace {

// HTML { HEAD { TITLE } BODY { DIV P } } #comment: two top-level items.
std::shared_ptr<const TreeItems> SmallTree() {
  auto items = std::make_shared<TreeItems>();
  const struct {
    const char* label;
    int parent;
  } rows[] = {{"HTML", -1}, {"HEAD", 0}, {"TITLE", 1}, {"BODY", 0}, {"DIV", 3}, {"P", 3}, {"#comment", -1}};
  for (const auto& r : rows) items->Add(r.label, r.parent, 0, 0);
  return items;
}

std::string PathText(GtkTreePath* path) {
  if (!path) return "(none)";
  gchar* text = gtk_tree_path_to_string(path);
  std::string s = text ? text : "";
  g_free(text);
  gtk_tree_path_free(path);
  return s;
}

TEST(ElementTreeModel, PathsParentsSiblingsAndChildrenAgreeOnEveryItem) {
  ElementTreeModel tree(SmallTree());
  GtkTreeModel* m = tree.model();
  struct Case {
    int item;
    const char* path;
    int parent, previous, next, children;
  };
  const Case cases[] = {
      {.item = 0, .path = "0", .parent = -1, .previous = -1, .next = 6, .children = 2},
      {.item = 1, .path = "0:0", .parent = 0, .previous = -1, .next = 3, .children = 1},
      {.item = 2, .path = "0:0:0", .parent = 1, .previous = -1, .next = -1, .children = 0},
      {.item = 3, .path = "0:1", .parent = 0, .previous = 1, .next = -1, .children = 2},
      {.item = 4, .path = "0:1:0", .parent = 3, .previous = -1, .next = 5, .children = 0},
      {.item = 5, .path = "0:1:1", .parent = 3, .previous = 4, .next = -1, .children = 0},
      {.item = 6, .path = "1", .parent = -1, .previous = 0, .next = -1, .children = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("item " + std::to_string(c.item));
    EXPECT_EQ(PathText(tree.PathOf(c.item)), c.path);
    GtkTreePath* path = gtk_tree_path_new_from_string(c.path);
    GtkTreeIter row;
    ASSERT_TRUE(gtk_tree_model_get_iter(m, &row, path));
    gtk_tree_path_free(path);
    EXPECT_EQ(tree.ItemOf(row), c.item);

    GtkTreeIter other;
    EXPECT_EQ(gtk_tree_model_iter_parent(m, &other, &row) ? tree.ItemOf(other) : -1, c.parent);
    other = row;
    EXPECT_EQ(gtk_tree_model_iter_previous(m, &other) ? tree.ItemOf(other) : -1, c.previous);
    other = row;
    EXPECT_EQ(gtk_tree_model_iter_next(m, &other) ? tree.ItemOf(other) : -1, c.next);
    EXPECT_EQ(gtk_tree_model_iter_n_children(m, &row), c.children);
    EXPECT_EQ(gtk_tree_model_iter_has_child(m, &row), c.children > 0);
    if (c.children > 0) {
      ASSERT_TRUE(gtk_tree_model_iter_nth_child(m, &other, &row, c.children - 1));
      EXPECT_EQ(PathText(gtk_tree_model_get_path(m, &other)),
                std::string(c.path) + ":" + std::to_string(c.children - 1));
    }
    EXPECT_FALSE(gtk_tree_model_iter_nth_child(m, &other, &row, c.children)) << "one past the last child";
  }
  EXPECT_EQ(gtk_tree_model_iter_n_children(m, nullptr), 2) << "two top-level items";
  EXPECT_EQ(PathText(tree.PathOf(7)), "(none)");
  GtkTreeIter nowhere;
  GtkTreePath* deep = gtk_tree_path_new_from_string("0:1:1:0");
  EXPECT_FALSE(gtk_tree_model_get_iter(m, &nowhere, deep)) << "P has no children";
  gtk_tree_path_free(deep);

  gchar* label = nullptr;
  GtkTreeIter html, body;
  ASSERT_TRUE(gtk_tree_model_iter_nth_child(m, &html, nullptr, 0));
  ASSERT_TRUE(gtk_tree_model_iter_nth_child(m, &body, &html, 1));
  gtk_tree_model_get(m, &body, 0, &label, -1);
  EXPECT_STREQ(label, "BODY");
  g_free(label);

  // The object tree builds a new model for every refresh: a row of the old one names no item of it.
  ElementTreeModel refreshed(SmallTree());
  EXPECT_EQ(refreshed.ItemOf(body), -1);
  EXPECT_EQ(gtk_tree_model_iter_n_children(refreshed.model(), &body), 0);
}

}  // namespace
}  // namespace kst
