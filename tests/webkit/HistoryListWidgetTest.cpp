// The history list on a real GTK tree view: the rows in the order given, each cell's text as the
// person reads it, appended rows after the others, and the selected row's address.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include <string>
#include <vector>

#include "favorites/HistoryList.h"
#include "gtk/SidePanesGtk.h"

namespace kst {
namespace {

struct GtkmmReady {
  GtkmmReady() { Gtk::Main::init_gtkmm_internals(); }
};

// What each row shows, cell by cell, as the renderers get it.
std::vector<std::vector<std::string>> Shown(Gtk::TreeView& view) {
  std::vector<std::vector<std::string>> rows;
  GtkTreeModel* model = gtk_tree_view_get_model(view.gobj());
  GtkTreeIter iter;
  for (gboolean ok = model && gtk_tree_model_get_iter_first(model, &iter); ok;
       ok = gtk_tree_model_iter_next(model, &iter)) {
    std::vector<std::string> cells;
    for (int c = 0; c < 4; ++c) {
      GtkTreeViewColumn* column = gtk_tree_view_get_column(view.gobj(), c);
      gtk_tree_view_column_cell_set_cell_data(column, model, &iter, FALSE, FALSE);
      GList* renderers = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column));
      gchar* text = nullptr;
      g_object_get(renderers->data, "text", &text, nullptr);
      cells.emplace_back(text ? text : "");
      g_free(text);
      g_list_free(renderers);
    }
    rows.push_back(cells);
  }
  return rows;
}

void Select(Gtk::TreeView& view, int row) {
  GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
  gtk_tree_selection_select_path(gtk_tree_view_get_selection(view.gobj()), path);
  gtk_tree_path_free(path);
}

TEST(HistoryListWidget, ShowsTheRowsInTheirOrderAppendsAndGivesTheSelectedAddress) {
  GtkmmReady ready;
  GtkHistoryList list(&HistoryTimeText);
  HistoryTable first;
  // 13/12/2026 11:20:30 and midnight of 02/01/2027, already local.
  first.Add("Visited: yo@http://b/", 1797160830, 1798848000, 3);
  first.Add("Visited: yo@http://a/\xff", 0, 0, 12);  // not UTF-8: shown mended
  ASSERT_TRUE(list.AddRows(std::move(first)).ok());
  using Rows = std::vector<std::vector<std::string>>;
  EXPECT_EQ(Shown(list.widget()), (Rows{{"Visited: yo@http://b/", "13/12/2026 11:20:30", "02/01/2027", "3"},
                                        {"Visited: yo@http://a/\xef\xbf\xbd", "01/01/1970", "01/01/1970", "12"}}));
  EXPECT_EQ(list.SelectedText(), "");

  HistoryTable more;
  more.Add("http://sin-arroba/", 0, 0, 1);
  ASSERT_TRUE(list.AddRows(std::move(more)).ok());
  const Rows shown = Shown(list.widget());
  ASSERT_EQ(shown.size(), 3u) << "appended after the rows already listed";
  EXPECT_EQ(shown[0][0], "Visited: yo@http://b/");
  EXPECT_EQ(shown[2][0], "http://sin-arroba/");
  Select(list.widget(), 2);
  EXPECT_EQ(list.SelectedText(), "http://sin-arroba/");
  Select(list.widget(), 1);
  EXPECT_EQ(list.SelectedText(), "Visited: yo@http://a/\xef\xbf\xbd");

  list.Clear();
  EXPECT_TRUE(Shown(list.widget()).empty());
  EXPECT_EQ(list.SelectedText(), "") << "no row, no selection";
}

}  // namespace
}  // namespace kst
