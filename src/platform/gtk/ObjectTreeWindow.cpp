/*
 * Builds the object-tree tool window and forwards its events to the ObjectTree logic. It places a
 * refresh button, a search combo and a tree view over an ElementTreeModel at designed twip spots,
 * with a loading notice drawn over the tree. Clicks, search picks, selection changes, minimize
 * state and idle-deferred resizes go to the logic. SetItems swaps in a new model for each item
 * list, and SelectItem opens and scrolls to one item. The quietSelection_ counter keeps selection
 * changes made by the window itself away from onItemSelected; SelectItem then makes one explicit
 * call itself.
 */
#include "platform/gtk/ObjectTreeWindow.h"

#include "platform/gtk/Twips.h"
#include "tools/ToolSearch.h"

namespace kst {


ObjectTreeWindow::ObjectTreeWindow(const ToolWindowServices& s)
    : messages_([this, &main = s.mainWindow]() -> Gtk::Window* { return get_visible() ? this : &main; }) {
  set_title(kObjectTreeCaption);
  set_icon_name("view-list-tree");
  set_default_size(Px(10680), Px(7380));
  move(Px(315), Px(1095));
  add(layout_);

  MakeImageButton(refreshButton_, "view-refresh", kRefreshToolTip);
  MakeImageButton(searchButton_, "edit-find", kSearchToolTip);
  refreshButton_.set_size_request(Px(375), Px(345));
  searchButton_.set_size_request(Px(375), Px(345));
  layout_.put(refreshButton_, Px(30), 0);
  searchCombo_.get_entry()->set_text(kSearchPromptText);
  searchCombo_.get_entry()->set_width_chars(1);
  searchCombo_.set_size_request(Px(6285), Px(315));
  layout_.put(searchCombo_, Px(450), Px(30));
  layout_.put(searchButton_, Px(6750), 0);

  // An empty list gives the tree a model before the logic's first load.
  model_ = ElementTreeModel::create(std::make_shared<const std::vector<TreeItem>>());
  tree_.set_model(model_);
  tree_.set_headers_visible(false);
  tree_.set_enable_search(false);  // the window's own search box does that
  auto* column = Gtk::make_managed<Gtk::TreeViewColumn>("");
  auto* cell = Gtk::make_managed<Gtk::CellRendererText>();
  column->pack_start(*cell, true);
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
  css->load_from_data("* { background-color: #ffffff; border: 1px solid #808080; }");
  notice_.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  notice_.add(noticeLabel_);
  notice_.set_size_request(Px(6615), Px(675));
  // Keeps layout_.show_all from showing the notice; only ShowLoadingNotice changes it.
  notice_.set_no_show_all(true);
  noticeLabel_.show();
  layout_.put(notice_, Px(2040), Px(3330));
  layout_.show_all();

  logic_ = std::make_unique<ObjectTree>(*this, ObjectTreeParts{s.views, s.tabs, messages_, loop_});
  activation_ = std::make_unique<ToolActivation>(*this, [this] { logic_->OnActivated(); });

  connections_.push_back(refreshButton_.signal_clicked().connect([this] { logic_->OnRefresh(); }));
  connections_.push_back(searchButton_.signal_clicked().connect([this] { logic_->OnSearch(); }));
  searchBox_.onPick = [this] { logic_->OnSearch(); };
  searchBox_.onEnter = [this] { logic_->OnSearchEnter(); };
  connections_.push_back(tree_.get_selection()->signal_changed().connect([this] {
    // Changes the window makes while the counter is above zero are ignored.
    if (quietSelection_ > 0 || !onItemSelected) return;
    auto it = tree_.get_selection()->get_selected();
    if (!it) return;
    // Rows that stand for no item give -1 and are skipped.
    if (const int item = model_->ItemOf(it); item >= 0) onItemSelected(item);
  }));
  connections_.push_back(signal_window_state_event().connect([this](GdkEventWindowState* e) {
    // Stored so that each resize tells the logic whether the window is minimized.
    minimized_ = (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    return false;
  }));
  connections_.push_back(layout_.signal_size_allocate().connect([this](Gtk::Allocation& a) {
    const int w = a.get_width(), h = a.get_height();
    // Each new allocation replaces the pending idle call, so only the last size reaches the logic.
    resizeIdle_.disconnect();
    resizeIdle_ = Glib::signal_idle().connect([this, w, h] {
      logic_->OnResized(Tw(w), Tw(h), minimized_);
      return false;
    });
  }));
}

ObjectTreeWindow::~ObjectTreeWindow() {
  for (auto& c : connections_) c.disconnect();
  resizeIdle_.disconnect();
  searchBox_.onPick = nullptr;
  searchBox_.onEnter = nullptr;
  onItemSelected = nullptr;
  activation_.reset();
}

void ObjectTreeWindow::ActivatedFromMenu() {
  // Nothing is run here when the window is already active.
  if (!property_is_active().get_value()) activation_->ActivateNow();
}

void ObjectTreeWindow::ShowLoadingNotice(bool visible) { notice_.set_visible(visible); }

void ObjectTreeWindow::SetItems(std::shared_ptr<const std::vector<TreeItem>> items) {
  // A counter rather than a flag, so that nested quiet sections still work.
  ++quietSelection_;
  // A new model is built over the shared list each time instead of editing the old one.
  model_ = ElementTreeModel::create(std::move(items));
  tree_.set_model(model_);
  --quietSelection_;
}

void ObjectTreeWindow::SelectItem(int index) {
  Gtk::TreeModel::Path path = model_->PathOf(index);
  // An empty path leaves the selection unchanged and calls no handler.
  if (path.empty()) return;
  // The tree view cannot open rows nested deeper than this (it fails on script-built pages a
  // hundred thousand deep); a deeper hit shows as its ancestor at that depth.
  constexpr std::size_t kDeepestShown = 512;
  if (path.size() > kDeepestShown) {
    // A hit at depth 600 is cut to its first 512 indices, which is its ancestor at depth 512.
    std::vector<int> indices(path.begin(), path.begin() + kDeepestShown);
    path = Gtk::TreeModel::Path(gtk_tree_path_new_from_indicesv(indices.data(), indices.size()), false);
  }
  ++quietSelection_;
  if (path.size() > 1) {
    Gtk::TreeModel::Path parent = path;
    // The parent is expanded rather than the row, so the row itself stays closed.
    parent.up();
    tree_.expand_to_path(parent);
  }
  tree_.get_selection()->select(path);
  tree_.set_cursor(path);
  tree_.scroll_to_row(path);
  --quietSelection_;
  // The one selection report the window makes itself, after the quiet section has ended.
  if (onItemSelected) onItemSelected(index);
}

void ObjectTreeWindow::PlaceTree(int left, int top, int width, int height) {
  layout_.move(treeScroll_, Px(left), Px(top));
  treeScroll_.set_size_request(Px(width), Px(height));
}

}  // namespace kst
