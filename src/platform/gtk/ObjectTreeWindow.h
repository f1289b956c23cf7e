// The element tree's window: refresh and search buttons, the search box, the tree and the loading
// notice over it, at their designed places. Decisions are the ObjectTree's.
#pragma once

#include <gtkmm.h>

#include <memory>
#include <vector>

#include "platform/ObjectTreeView.h"
#include "platform/gtk/ElementTreeModel.h"
#include "platform/gtk/GtkWidgets.h"
#include "platform/gtk/ToolWindowCommon.h"
#include "tools/ObjectTree.h"

namespace kst {

class ObjectTreeWindow final : public Gtk::Window, public ObjectTreeView {
 public:
  explicit ObjectTreeWindow(const ToolWindowServices& services);
  ~ObjectTreeWindow() override;

  ObjectTree& logic() { return *logic_; }
  // Shown from the menu: counts as an activation unless the window is the active one already.
  void ActivatedFromMenu();
  // Called with the index of each item the person selects.
  std::function<void(int item)> onItemSelected;

  // ObjectTreeView
  ComboBox& SearchBox() override { return searchBox_; }
  void ShowLoadingNotice(bool visible) override;
  void SetItems(std::shared_ptr<const std::vector<TreeItem>> items) override;
  void SelectItem(int index) override;
  void FocusTree() override { tree_.grab_focus(); }
  int ButtonHeight() const override { return 345; }
  void PlaceTree(int left, int top, int width, int height) override;

 private:
  Gtk::Layout layout_;
  Gtk::Button refreshButton_, searchButton_;
  Gtk::ComboBoxText searchCombo_{true};
  Gtk::ScrolledWindow treeScroll_;
  Gtk::TreeView tree_;
  Gtk::EventBox notice_;
  Gtk::Label noticeLabel_;
  GtkSearchBox searchBox_{searchCombo_};
  GtkMessageBox messages_;
  GtkEventLoop loop_;
  std::unique_ptr<ObjectTree> logic_;
  std::unique_ptr<ToolActivation> activation_;
  Glib::RefPtr<ElementTreeModel> model_;
  std::vector<sigc::connection> connections_;
  sigc::connection resizeIdle_;
  bool minimized_ = false;
  int quietSelection_ = 0;
};

}  // namespace kst
