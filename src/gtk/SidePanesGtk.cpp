/*
 * GTK side of the favorites and history panes. Each GtkSidePane wraps a list widget in a box that
 * holds a title strip with a close button, keeps its sizes in twips and turns them into pixels
 * through Px whenever one changes. GtkFavoritesTree copies a FavoritesTree into a tree store and
 * reports clicks as node indices. GtkHistoryList shows a HistoryTable through a HistoryListModel,
 * formatting cells only as they are drawn. SidePanesGtk builds all four parts and lays the two
 * panes over the page area.
 */
#include "gtk/SidePanesGtk.h"

#include "core/Text.h"
#include "gtk/GtkWidgets.h"
#include "core/Twips.h"

namespace kst {

namespace {

// Strip colours follow the theme's selection colours; the button rules remove padding and minimum
// sizes so the "X" fits within the strip's height.
const char* kPaneCss = R"css(
  .kst-pane-strip { background-color: @theme_selected_bg_color; color: @theme_selected_fg_color; }
  .kst-pane-strip button { padding: 0; min-height: 0; min-width: 0; font-size: 7pt; }
)css";

// The tree's image list: positions 1, 2, 4 and 8 as icon names of the desktop's theme.
const char* IconFor(int image) {
  // Any other image number gives an empty icon name, the same value Show stores when a node has no
  // selected image.
  switch (image) {
    case kClosedFolderImage:
      return "folder";
    case kOpenFolderImage:
      return "folder-open";
    case kRootImage:
      return "user-bookmarks";
    case kShortcutImage:
      return "text-html";
    default:
      return "";
  }
}

// Used by the size setters to reject negative twips; `what` is the name of the property that
// failed.
Failure Negative(const char* what) { return StandardFailure(err::kInvalidPropertyValue, what); }

}  // namespace

// All sizes arrive in twips and are kept in twips; only Apply converts them to pixels.
GtkSidePane::GtkSidePane(Gtk::Widget& list, int listWidth, int listHeight, int stripWidth, int closeLeft)
    : listWidth_(listWidth), listHeight_(listHeight), stripWidth_(stripWidth), stripHeight_(kPaneStripHeight),
      closeLeft_(closeLeft) {
  strip_.get_style_context()->add_class("kst-pane-strip");
  strip_.add(stripArea_);
  close_.set_focus_on_click(false);
  close_.set_size_request(Px(kPaneCloseButtonWidth), Px(kPaneStripHeight));
  stripArea_.put(close_, Px(closeLeft_), 0);
  scroll_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  scroll_.set_shadow_type(Gtk::SHADOW_IN);
  scroll_.add(list);
  box_.pack_start(strip_, Gtk::PACK_SHRINK);
  // PACK_SHRINK on both children together with START alignment keeps the box at its requested size
  // in the overlay's top-left corner instead of stretching it over the page.
  box_.pack_start(scroll_, Gtk::PACK_SHRINK);
  box_.set_halign(Gtk::ALIGN_START);
  box_.set_valign(Gtk::ALIGN_START);
  box_.set_margin_top(Px(kPaneStripTop));
  // show_all makes the children visible once; set_no_show_all then keeps a later show_all on the
  // window from revealing the pane, so it stays hidden until SetVisible(true), matching visible_ =
  // false.
  box_.show_all();
  box_.set_no_show_all(true);
  box_.hide();
  Apply();
}

// Re-applies every stored size at once, so each setter only stores its own value and then calls
// this.
void GtkSidePane::Apply() {
  strip_.set_size_request(Px(stripWidth_), Px(stripHeight_));
  scroll_.set_size_request(Px(listWidth_), Px(listHeight_));
  stripArea_.move(close_, Px(closeLeft_), 0);
}

// visible_ is the answer Visible() gives; it is set even when the widget's state already matches.
Status GtkSidePane::SetVisible(bool visible) {
  visible_ = visible;
  if (visible)
    box_.show();
  else
    box_.hide();
  return {};
}

Status GtkSidePane::SetListWidth(int twips) {
  if (twips < 0) return Negative("ListView");
  listWidth_ = twips;
  Apply();
  return {};
}

Status GtkSidePane::SetListHeight(int twips) {
  if (twips < 0) return Negative("TreeView");
  listHeight_ = twips;
  Apply();
  return {};
}

Status GtkSidePane::SetStripWidth(int twips) {
  if (twips < 0) return Negative("PictureBox");
  stripWidth_ = twips;
  Apply();
  return {};
}

Status GtkSidePane::SetCloseButtonLeft(int twips) {
  closeLeft_ = twips;
  Apply();
  return {};
}

// store_ is built from columns_, so columns_ must stay declared before store_ in the class.
GtkFavoritesTree::GtkFavoritesTree() : store_(Gtk::TreeStore::create(columns_)) {
  view_.set_model(store_);
  view_.set_headers_visible(false);
  view_.set_enable_search(true);
  // Typing in the tree searches the node texts.
  view_.set_search_column(columns_.text);
  auto* column = Gtk::make_managed<Gtk::TreeViewColumn>();
  auto* icon = Gtk::make_managed<Gtk::CellRendererPixbuf>();
  auto* text = Gtk::make_managed<Gtk::CellRendererText>();
  column->pack_start(*icon, false);
  column->pack_start(*text, true);
  column->add_attribute(text->property_text(), columns_.text);
  // A folder shows its open image while it is the selected node.
  column->set_cell_data_func(*icon, [this, icon](Gtk::CellRenderer*, const Gtk::TreeModel::iterator& it) {
    // selectedIcon is empty for nodes without a selected image, and then the normal icon is drawn
    // even while the node is selected.
    const Glib::ustring selected = (*it)[columns_.selectedIcon];
    const bool isSelected = view_.get_selection()->is_selected(it);
    icon->property_icon_name() = (isSelected && !selected.empty()) ? selected : Glib::ustring((*it)[columns_.icon]);
  });
  view_.append_column(*column);
  connections_.push_back(view_.signal_button_release_event().connect(
      [this](GdkEventButton* e) {
        // The handler is connected before the default one and always returns false, so GTK still
        // selects, expands and collapses as usual.
        if (e->button != 1) return false;
        Gtk::TreeModel::Path path;
        Gtk::TreeViewColumn* col = nullptr;
        int cx = 0, cy = 0;
        if (!view_.get_path_at_pos(static_cast<int>(e->x), static_cast<int>(e->y), path, col, cx, cy)) return false;
        // A click on the expander opens or closes the folder; only a click on the node itself counts.
        Gdk::Rectangle cell;
        view_.get_cell_area(path, *col, cell);
        // A point left of the cell area falls on the expander or the indentation.
        if (static_cast<int>(e->x) < cell.get_x()) return false;
        auto it = store_->get_iter(path);
        // The node column holds the node's index in tree.nodes of the last Show.
        if (it) nodeClicked_.Notify((*it)[columns_.node]);
        return false;
      },
      false));
  // Enter on a node opens it too; a double-click has already counted as two clicks.
  connections_.push_back(
      view_.signal_row_activated().connect([this](const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn*) {
        // GTK hands back a copy of the current event, which has to be freed here.
        GdkEvent* event = gtk_get_current_event();
        const bool fromKeyboard = event && event->type == GDK_KEY_PRESS;
        if (event) gdk_event_free(event);
        // Mouse activations are skipped: the release handler has already reported each click.
        if (!fromKeyboard) return;
        auto it = store_->get_iter(path);
        if (it) nodeClicked_.Notify((*it)[columns_.node]);
      }));
}

// The handlers capture this, so they are cut off before the members go away.
GtkFavoritesTree::~GtkFavoritesTree() {
  for (auto& c : connections_) c.disconnect();
}

void GtkFavoritesTree::Show(const FavoritesTree& tree) {
  // Detached while filled, one call per row: thousands of rows go in without a redraw or a
  // change signal per column.
  view_.unset_model();
  store_->clear();
  GtkTreeStore* store = store_->gobj();
  // rows stays index-aligned with tree.nodes, and a parent is looked up in rows by its index, so
  // every parent must come before its children. For example, node 1 with parent 0 goes under
  // rows[0], which is already filled.
  std::vector<GtkTreeIter> rows(tree.nodes.size());
  for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
    const FavoriteNode& n = tree.nodes[i];
    const std::string text = GtkTextBox::Sanitized(n.text);
    GtkTreeIter* parent = n.parent < 0 ? nullptr : &rows[static_cast<std::size_t>(n.parent)];
    // Position -1 appends each row as the last child; the final -1 ends the list of column and
    // value pairs.
    gtk_tree_store_insert_with_values(store, &rows[i], parent, -1, columns_.text.index(), text.c_str(),
                                      columns_.node.index(), static_cast<int>(i), columns_.icon.index(),
                                      IconFor(n.image), columns_.selectedIcon.index(),
                                      n.selectedImage ? IconFor(n.selectedImage) : "", -1);
  }
  // The model goes back on before the expansion, because expand_row acts on the view's current
  // model.
  view_.set_model(store_);
  for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
    if (!tree.nodes[i].expanded) continue;
    // false makes the Path take ownership of the path returned by the model rather than copying
    // it.
    Gtk::TreeModel::Path path(gtk_tree_model_get_path(GTK_TREE_MODEL(store), &rows[i]), false);
    view_.expand_row(path, false);
  }
}

// The model starts from an empty table, so model_ is never null.
GtkHistoryList::GtkHistoryList(TimeText timeText)
    : timeText_(std::move(timeText)), model_(std::make_unique<HistoryListModel>(HistoryTable{})) {
  view_.set_grid_lines(Gtk::TREE_VIEW_GRID_LINES_BOTH);
  // Every cell takes its text from the row as it is drawn: the times and the count become text
  // only for the rows in view.
  for (int i = 0; i < 4; ++i) {
    auto* c = Gtk::make_managed<Gtk::TreeViewColumn>(kHistoryColumns[i].header);
    auto* r = Gtk::make_managed<Gtk::CellRendererText>();
    c->pack_start(*r, true);
    // The address of the cells_ element is the callback's data; the array is a member, so the
    // address holds for as long as the list exists.
    cells_[i] = Cell{this, i};
    gtk_tree_view_column_set_cell_data_func(c->gobj(), GTK_CELL_RENDERER(r->gobj()), &GtkHistoryList::CellText,
                                            &cells_[i], nullptr);
    // Fixed sizing on every column is what GTK requires before fixed-height mode can be turned on
    // below.
    c->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    c->set_fixed_width(Px(kHistoryColumns[i].width));
    c->set_resizable(true);
    view_.append_column(*c);
  }
  view_.set_fixed_height_mode(true);
  gtk_tree_view_set_model(view_.gobj(), model_->model());
  // No row is passed on; listeners read the selection through SelectedText.
  activated_ = view_.signal_row_activated().connect(
      [this](const Gtk::TreeModel::Path&, Gtk::TreeViewColumn*) { doubleClicked_.Notify(); });
}

GtkHistoryList::~GtkHistoryList() { activated_.disconnect(); }

// Runs for each visible cell. Column 0 gets the address, columns 1 and 2 get the last-access and
// expiry times through timeText_, and any other column gets the visit count.
void GtkHistoryList::CellText(GtkTreeViewColumn*, GtkCellRenderer* renderer, GtkTreeModel*, GtkTreeIter* iter,
                              gpointer cell) {
  const Cell& c = *static_cast<Cell*>(cell);
  const HistoryRow* row = c.list->model_->RowOf(*iter);
  // Nothing is set for an iterator the model does not map to a row.
  if (!row) return;
  switch (c.column) {
    case 0:
      g_object_set(renderer, "text", c.list->model_->AddressOf(*row), nullptr);
      break;
    case 1:
    case 2:
      g_object_set(renderer, "text", c.list->timeText_(c.column == 1 ? row->lastAccess : row->expiry).c_str(), nullptr);
      break;
    default:
      g_object_set(renderer, "text", std::to_string(row->visits).c_str(), nullptr);
      break;
  }
}

// The view lets go of the old model before it takes the new one: a model that is replaced, not
// emptied, tells nobody of each row it loses.
void GtkHistoryList::Show(HistoryTable rows) {
  // Detached first, so the old model is destroyed only after the view no longer uses it.
  gtk_tree_view_set_model(view_.gobj(), nullptr);
  model_.reset();
  model_ = std::make_unique<HistoryListModel>(std::move(rows));
  gtk_tree_view_set_model(view_.gobj(), model_->model());
}

void GtkHistoryList::Clear() {
  // An empty list is left alone, so no model is swapped.
  if (!model_->table().empty()) Show(HistoryTable{});
}

Status GtkHistoryList::AddRows(HistoryTable rows) {
  // An empty batch changes nothing.
  if (rows.empty()) return {};
  if (!model_->table().empty()) {
    // Added to rows already listed: those first, as shown.
    HistoryTable all = model_->table();
    for (std::size_t i = 0; i < rows.size(); ++i)
      all.Add(rows.Address(i), rows.rows[i].lastAccess, rows.rows[i].expiry, rows.rows[i].visits);
    rows = std::move(all);
  }
  Show(std::move(rows));
  return {};
}

// With no selection the result is an empty string. The const_cast is needed only because the C
// call takes a non-const view.
std::string GtkHistoryList::SelectedText() const {
  GtkTreeIter iter;
  if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(const_cast<GtkTreeView*>(view_.gobj())), nullptr,
                                       &iter))
    return {};
  const HistoryRow* row = model_->RowOf(iter);
  return row ? model_->AddressOf(*row) : std::string();
}

// The panes take the widgets of tree_ and history_, which are declared before them and so already
// exist. The favorites close button is placed 240 twips short of its pane's width.
SidePanesGtk::SidePanesGtk(Gtk::Overlay& pageArea, GtkHistoryList::TimeText timeText)
    : history_(std::move(timeText)), favoritesPane_(tree_.widget(), kFavoritesPaneWidth, kFavoritesTreeHeight,
                                                    kFavoritesPaneWidth, kFavoritesPaneWidth - 240),
      historyPane_(history_.widget(), kHistoryPaneWidth, kHistoryListHeight, 11790, 11520) {
  // The flag makes the pane CSS be added to the default screen only once per process, however many
  // SidePanesGtk are created.
  static bool styled = false;
  if (!styled) {
    styled = true;
    auto css = Gtk::CssProvider::create();
    css->load_from_data(kPaneCss);
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  // Added after the views: drawn above all of them, whatever their stacking.
  pageArea.add_overlay(favoritesPane_.widget());
  pageArea.add_overlay(historyPane_.widget());
}

}  // namespace kst
