// The element tree's window: refresh and search buttons, the search box, the tree and the loading
// notice over it, at their designed places. Decisions are the logic's, which the program connects to it.
#pragma once

#include <gtkmm.h>

#include <memory>
#include <vector>

#include "contracts/ObjectTreeView.h"
#include "gtk/ElementTreeModel.h"
#include "gtk/GtkWidgets.h"
#include "gtk/ToolWindowCommon.h"

namespace kst {

class ObjectTreeWindow final : public Gtk::Window, public ObjectTreeView {
 public:
  ObjectTreeWindow();
  ~ObjectTreeWindow() override;

  // From now on the buttons, the box, the tree and the window's own changes reach `events`.
  void Connect(std::shared_ptr<ObjectTreeEvents> events);
  // Shown from the menu: counts as an activation unless the window is the active one already.
  void ActivatedFromMenu();

  // ObjectTreeView
  ComboBox& SearchBox() override { return toolbar_.searchBox(); }
  void ShowLoadingNotice(bool visible) override;
  void SetItems(std::shared_ptr<const TreeItems> items) override;
  void SelectItem(int index) override;
  void FocusTree() override { tree_.grab_focus(); }
  int ButtonHeight() const override { return toolbar_.Height(); }
  void PlaceTree(int left, int top, int width, int height) override;

 private:
  Gtk::Layout layout_;
  ToolToolbar toolbar_{layout_, {.searchWidth = 6285, .searchButtonLeft = 6750}};
  Gtk::ScrolledWindow treeScroll_;
  Gtk::TreeView tree_;
  Gtk::EventBox notice_;
  Gtk::Label noticeLabel_;
  // Shared with every handler that runs it, which keeps it for as long as it runs.
  std::shared_ptr<ObjectTreeEvents> events_;
  std::unique_ptr<ToolActivation> activation_;
  std::unique_ptr<ElementTreeModel> model_;
  std::vector<sigc::connection> connections_;
  std::unique_ptr<ToolResize> resize_;
  int quietSelection_ = 0;
};

}  // namespace kst
