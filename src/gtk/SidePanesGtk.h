// The favorites and history panes on GTK: each a title strip with its "X" button above its list
// control, laid over the page area above the web views. They apply what the logic says.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>

#include "contracts/FavoritesViews.h"
#include "core/Observers.h"
#include "gtk/HistoryListModel.h"

namespace kst {

class GtkSidePane final : public SidePaneView {
 public:
  GtkSidePane(Gtk::Widget& list, int listWidth, int listHeight, int stripWidth, int closeLeft);
  Gtk::Widget& widget() { return box_; }
  Gtk::Button& closeButton() { return close_; }

  bool Visible() const override { return visible_; }
  Status SetVisible(bool visible) override;
  int ListWidth() const override { return listWidth_; }
  int ListHeight() const override { return listHeight_; }
  int StripHeight() const override { return stripHeight_; }
  Status SetListWidth(int twips) override;
  Status SetListHeight(int twips) override;
  Status SetStripWidth(int twips) override;
  Status SetCloseButtonLeft(int twips) override;

 private:
  void Apply();
  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL};
  Gtk::EventBox strip_;
  Gtk::Fixed stripArea_;
  Gtk::Button close_{"X"};
  Gtk::ScrolledWindow scroll_;
  bool visible_ = false;
  int listWidth_, listHeight_, stripWidth_, stripHeight_, closeLeft_;
};

class GtkFavoritesTree final : public FavoritesTreeView {
 public:
  GtkFavoritesTree();
  ~GtkFavoritesTree() override;
  GtkFavoritesTree(const GtkFavoritesTree&) = delete;
  GtkFavoritesTree& operator=(const GtkFavoritesTree&) = delete;
  Gtk::TreeView& widget() { return view_; }
  void Show(const FavoritesTree& tree) override;
  // A click (or Enter) on a node, with the node's index in the tree last shown.
  [[nodiscard]] Subscription OnNodeClick(std::function<void(int node)> callback) {
    return nodeClicked_.Add(std::move(callback));
  }

 private:
  struct Columns : Gtk::TreeModelColumnRecord {
    Columns() {
      add(text);
      add(node);
      add(icon);
      add(selectedIcon);
    }
    Gtk::TreeModelColumn<Glib::ustring> text;
    Gtk::TreeModelColumn<int> node;
    Gtk::TreeModelColumn<Glib::ustring> icon, selectedIcon;
  } columns_;
  Glib::RefPtr<Gtk::TreeStore> store_;
  Gtk::TreeView view_;
  Observers<int> nodeClicked_;
  std::vector<sigc::connection> connections_;
};

class GtkHistoryList final : public HistoryListView {
 public:
  // How a time of the history is shown in the list's date columns.
  using TimeText = std::function<std::string(std::int64_t localSeconds)>;
  explicit GtkHistoryList(TimeText timeText);
  ~GtkHistoryList() override;
  GtkHistoryList(const GtkHistoryList&) = delete;
  GtkHistoryList& operator=(const GtkHistoryList&) = delete;
  Gtk::TreeView& widget() { return view_; }
  void Clear() override;
  Status AddRows(HistoryTable rows) override;
  std::string SelectedText() const override;
  // A double click (or Enter) on a row.
  [[nodiscard]] Subscription OnDoubleClick(std::function<void()> callback) {
    return doubleClicked_.Add(std::move(callback));
  }

 private:
  // What a cell of a column needs to find its text.
  struct Cell {
    GtkHistoryList* list;
    int column;
  };
  static void CellText(GtkTreeViewColumn*, GtkCellRenderer* renderer, GtkTreeModel*, GtkTreeIter* iter, gpointer cell);
  void Show(HistoryTable rows);

  TimeText timeText_;
  std::unique_ptr<HistoryListModel> model_;
  Cell cells_[4];
  Gtk::TreeView view_;
  Observers<> doubleClicked_;
  sigc::connection activated_;
};

// Both panes and their controls, added over the page area (above the views).
class SidePanesGtk {
 public:
  SidePanesGtk(Gtk::Overlay& pageArea, GtkHistoryList::TimeText timeText);
  GtkFavoritesTree& tree() { return tree_; }
  GtkHistoryList& historyList() { return history_; }
  GtkSidePane& favoritesPane() { return favoritesPane_; }
  GtkSidePane& historyPane() { return historyPane_; }

 private:
  GtkFavoritesTree tree_;
  GtkHistoryList history_;
  GtkSidePane favoritesPane_;
  GtkSidePane historyPane_;
};

}  // namespace kst
