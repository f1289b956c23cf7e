#include "gtk/EventsViewerWindow.h"

#include <algorithm>

#include "core/Twips.h"

namespace kst {

namespace {

const char* kEventsCss = R"css(
  .kst-events-search entry { background: rgb(214, 231, 255); color: #000000; }
)css";

}  // namespace

EventsViewerWindow::EventsViewerWindow() {
  set_title("Eventos");
  set_icon_name("utilities-system-monitor");
  set_type_hint(Gdk::WINDOW_TYPE_HINT_NORMAL);

  auto css = Gtk::CssProvider::create();
  css->load_from_data(kEventsCss);
  searchCombo_.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  searchCombo_.get_entry()->get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  searchCombo_.get_style_context()->add_class("kst-events-search");

  add(layout_);
  CompactToolButton(refreshButton_);
  CompactToolButton(searchButton_);
  CompactToolSearch(searchCombo_);
  refreshButton_.set_image_from_icon_name("view-refresh", Gtk::ICON_SIZE_MENU);
  refreshButton_.set_tooltip_text(kRefreshToolTip);
  refreshButton_.set_size_request(Px(375), Px(345));
  layout_.put(refreshButton_, 0, 0);
  searchBox_.SetText(kSearchPromptText);
  searchCombo_.get_entry()->set_width_chars(1);
  searchCombo_.set_size_request(Px(5685), Px(315));
  layout_.put(searchCombo_, Px(420), Px(30));
  searchButton_.set_image_from_icon_name("edit-find", Gtk::ICON_SIZE_MENU);
  searchButton_.set_tooltip_text(kSearchToolTip);
  searchButton_.set_size_request(Px(375), Px(345));
  layout_.put(searchButton_, Px(6120), 0);
  // "Seguir" goes after the designed controls, which keep their places; the designed window
  // (6585 x 6975) is made wide enough to show it.
  followCheck_.set_label(kFollowCaption);
  followCheck_.set_active(false);
  layout_.put(followCheck_, Px(6540), 0);
  followCheck_.show();  // a hidden widget measures 0 wide
  int followMinimum = 0, followNatural = 0;
  followCheck_.get_preferred_width(followMinimum, followNatural);
  set_default_size(std::max(Px(6585), Px(6540) + followNatural + Px(90)), Px(6975));

  store_ = Gtk::ListStore::create(columns_);
  list_.set_model(store_);
  list_.set_headers_visible(false);
  list_.append_column("", columns_.label);
  // Rows of one height and a column of a fixed width: thousands of rows are shown without
  // measuring each one.
  if (auto* column = list_.get_column(0)) {
    column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    column->set_fixed_width(Px(6135) * 4);
  }
  list_.set_fixed_height_mode(true);
  list_.set_enable_search(false);
  listScroll_.add(list_);
  listScroll_.set_size_request(Px(6135), Px(6555));
  layout_.put(listScroll_, Px(360), Px(360));

  show_all_children();
}

void EventsViewerWindow::Connect(std::shared_ptr<EventsViewerEvents> events) {
  events_ = std::move(events);
  connections_.push_back(refreshButton_.signal_clicked().connect([this] { events_->OnRefresh(); }));
  connections_.push_back(searchButton_.signal_clicked().connect([this] { events_->OnSearch(); }));
  // Enter in the search box searches; typed text reaches the entry through its input method.
  entered_ = searchBox_.OnEnter([this] { events_->OnSearchKeyDown(13); });
  picked_ = searchBox_.OnPick([this] { events_->OnSearchEntryChosen(); });
  connections_.push_back(
      followCheck_.signal_toggled().connect([this] { events_->OnFollowChanged(followCheck_.get_active()); }));
  // Placed from an idle pass after each allocation: a move made inside the allocation is lost.
  resize_ = std::make_unique<ToolResize>(
      *this, layout_, [this](int width, int height, bool minimized) { events_->OnResize(width, height, minimized); });
}

EventsViewerWindow::~EventsViewerWindow() {
  update_.disconnect();
  resize_.reset();
  for (auto& c : connections_) c.disconnect();
  entered_.Reset();
  picked_.Reset();
  // The logic goes before the widgets it shows in.
  events_.reset();
}

void EventsViewerWindow::ClearItems() {
  list_.unset_model();
  store_->clear();
  list_.set_model(store_);
}

void EventsViewerWindow::AddItems(const std::vector<std::string>& labels) {
  if (labels.empty()) return;
  // An empty list is filled detached from the view, so that it does not follow each row; texts
  // added to a list someone may be reading keep its selection and scroll position.
  const bool detach = store_->children().empty();
  if (detach) list_.unset_model();
  for (const auto& label : labels) (*store_->append())[columns_.label] = GtkTextBox::Sanitized(label);
  if (detach) list_.set_model(store_);
}

int EventsViewerWindow::ButtonHeight() const {
  return RowHeight({&refreshButton_, &searchCombo_, &searchButton_, &followCheck_}, kEventsButtonHeight);
}

int EventsViewerWindow::ItemCount() const { return static_cast<int>(store_->children().size()); }

std::string EventsViewerWindow::ItemLabel(int index) const {
  auto rows = store_->children();
  if (index < 0 || index >= static_cast<int>(rows.size())) return {};
  Glib::ustring label = rows[static_cast<unsigned>(index)][columns_.label];
  return label;
}

void EventsViewerWindow::SelectItem(int index) {
  auto rows = store_->children();
  if (index < 0 || index >= static_cast<int>(rows.size())) return;
  Gtk::TreePath path(rows[static_cast<unsigned>(index)]);
  list_.get_selection()->select(path);
  list_.scroll_to_row(path);
}

void EventsViewerWindow::PlaceList(int left, int top, int width, int height) {
  listScroll_.set_size_request(Px(width), Px(height));
  layout_.move(listScroll_, Px(left), Px(top));
}

void EventsViewerWindow::ScheduleUpdate() {
  if (update_.connected()) return;
  update_ = Glib::signal_idle().connect([this] {
    if (events_) events_->OnUpdateDue();
    return false;
  });
}

}  // namespace kst
