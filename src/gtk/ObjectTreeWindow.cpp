/*
 * Builds the element-tree tool window: the toolbar, a one-column tree without headers over an
 * ElementTreeModel, and a loading notice, all on a Gtk::Layout. Connect sends the toolbar,
 * selection, hide, activation and resize events to an ObjectTreeEvents. The destructor cuts these
 * off before telling the events that the window is gone. SetItems and SelectItem raise
 * quietSelection_ while they move the selection themselves, so the selection handler reports only
 * the user's changes.
 */
#include "gtk/ObjectTreeWindow.h"

#include "core/Twips.h"
#include "contracts/ToolSearch.h"

namespace kst {

ObjectTreeWindow::ObjectTreeWindow() {
  set_title(kObjectTreeCaption);
  set_icon_name("view-list-tree");
  set_default_size(Px(10680), Px(7380));
  move(Px(315), Px(1095));
  add(layout_);

  // An empty item list at first, so model_ is never null before the first SetItems.
  model_ = std::make_unique<ElementTreeModel>(std::make_shared<const TreeItems>());
  gtk_tree_view_set_model(tree_.gobj(), model_->model());
  tree_.set_headers_visible(false);
  tree_.set_enable_search(false);  // the window's own search box does that
  auto* column = Gtk::make_managed<Gtk::TreeViewColumn>("");
  auto* cell = Gtk::make_managed<Gtk::CellRendererText>();
  column->pack_start(*cell, true);
  // The only column draws the model's column 0 as text.
  column->add_attribute(*cell, "text", 0);
  tree_.append_column(*column);
  treeScroll_.add(tree_);
  treeScroll_.set_size_request(Px(10215), Px(6975));
  layout_.put(treeScroll_, Px(420), Px(390));

  // The notice goes last so that it is drawn over the tree.
  noticeLabel_.set_markup("<span size='12288' weight='bold'>" + Glib::Markup::escape_text(kObjectTreeLoadingNotice) +
                          "</span>");
  noticeLabel_.set_justify(Gtk::JUSTIFY_CENTER);
  auto css = Gtk::CssProvider::create();
  css->load_from_data("* { background-color: #ffffff; color: #000000; border: 1px solid #808080; }");
  notice_.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  notice_.add(noticeLabel_);
  notice_.set_size_request(Px(6615), Px(675));
  // Keeps show_all below from showing the notice: only ShowLoadingNotice shows it, and the label
  // shown here comes up with it.
  notice_.set_no_show_all(true);
  noticeLabel_.show();
  layout_.put(notice_, Px(2040), Px(3330));
  layout_.show_all();
}

void ObjectTreeWindow::Connect(std::shared_ptr<ObjectTreeEvents> events) {
  // Stored before the handlers are made, since each of them reads events_ when it runs.
  events_ = std::move(events);
  // Each handler holds the events for as long as it runs.
  auto run = [this](void (ObjectTreeEvents::*handler)()) {
    return [this, handler] {
      std::shared_ptr<ObjectTreeEvents> running = events_;
      ((*running).*handler)();
    };
  };
  activation_ = std::make_unique<ToolActivation>(*this, run(&ObjectTreeEvents::OnActivated));
  toolbar_.Connect(run(&ObjectTreeEvents::OnRefresh), run(&ObjectTreeEvents::OnSearch),
                   run(&ObjectTreeEvents::OnSearchEnter));
  // The page shows the selected item's element until the window goes.
  connections_.push_back(tree_.get_selection()->signal_changed().connect([this] {
    // Quiet while the window moves the selection itself, and before any events are connected.
    if (quietSelection_ > 0 || !events_) return;
    GtkTreeIter row;
    if (!gtk_tree_selection_get_selected(tree_.get_selection()->gobj(), nullptr, &row)) return;
    // A row whose ItemOf is negative is not reported.
    if (const int item = model_->ItemOf(row); item >= 0) events_->OnItemSelected(item);
  }));
  connections_.push_back(signal_hide().connect([this] { events_->OnClosed(); }));
  resize_ = std::make_unique<ToolResize>(
      *this, layout_, [this](int width, int height, bool minimized) { events_->OnResized(width, height, minimized); });
}

// The handlers are cut off first, so none of them reaches events_ while the members are torn down.
// events_ is emptied before OnWindowGone, so anything that runs from that call finds no events.
ObjectTreeWindow::~ObjectTreeWindow() {
  for (auto& c : connections_) c.disconnect();
  resize_.reset();
  toolbar_.Disconnect();
  activation_.reset();
  if (auto events = std::exchange(events_, nullptr)) events->OnWindowGone();
}

void ObjectTreeWindow::ActivatedFromMenu() {
  // A window that is already active is not activated again.
  if (!property_is_active().get_value()) activation_->ActivateNow();
}

void ObjectTreeWindow::ShowLoadingNotice(bool visible) { notice_.set_visible(visible); }

void ObjectTreeWindow::SetItems(std::shared_ptr<const TreeItems> items) {
  // Selection changes caused by the model swap are not reported to the events.
  ++quietSelection_;
  auto model = std::make_unique<ElementTreeModel>(std::move(items));
  // The view gets the new model before the old ElementTreeModel is released by the assignment
  // below.
  gtk_tree_view_set_model(tree_.gobj(), model->model());
  model_ = std::move(model);
  --quietSelection_;
}

void ObjectTreeWindow::SelectItem(int index) {
  // An index with no row in the current model does nothing.
  GtkTreePath* found = model_->PathOf(index);
  if (!found) return;
  // With false, the Path takes the GtkTreePath and frees it.
  Gtk::TreeModel::Path path(found, false);
  // The tree view cannot open rows nested deeper than this in reasonable time (each level costs
  // a walk from the top); a deeper hit shows as its ancestor at that depth.
  constexpr std::size_t kDeepestShown = 512;
  // A hit 600 levels deep keeps its first 512 indices, which name its ancestor at depth 512.
  if (path.size() > kDeepestShown) {
    std::vector<int> indices(path.begin(), path.begin() + kDeepestShown);
    path = Gtk::TreeModel::Path(gtk_tree_path_new_from_indicesv(indices.data(), indices.size()), false);
  }
  ++quietSelection_;
  // Only a nested row has ancestors to expand.
  if (path.size() > 1) {
    Gtk::TreeModel::Path parent = path;
    parent.up();
    tree_.expand_to_path(parent);
  }
  tree_.get_selection()->select(path);
  tree_.set_cursor(path);
  tree_.scroll_to_row(path);
  --quietSelection_;
  // Reported once, after the quiet block, with the index asked for, even when the row shown is a
  // trimmed ancestor.
  if (events_) events_->OnItemSelected(index);
}

void ObjectTreeWindow::PlaceTree(int left, int top, int width, int height) {
  layout_.move(treeScroll_, Px(left), Px(top));
  treeScroll_.set_size_request(Px(width), Px(height));
}

}  // namespace kst
