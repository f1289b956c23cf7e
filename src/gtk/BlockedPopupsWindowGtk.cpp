/*
 * Shows the addresses a page tried to open, under a heading that says whether there are any, with
 * Abrir and Cerrar buttons. SetAddresses refills the list and selects its first row. Abrir, a
 * double click or Enter report that row's position to the events object set by SetEvents. Closing
 * the window only hides it, and the destructor cuts every signal connection before the widgets go.
 */
#include "gtk/BlockedPopupsWindowGtk.h"

#include "gtk/GtkWidgets.h"

namespace kst {

namespace {

constexpr const char* kListHeading = "Ventanas que esta página ha intentado abrir, la última primero:";
constexpr const char* kNoneHeading = "Esta página no ha intentado abrir ninguna ventana.";

}  // namespace

BlockedPopupsWindowGtk::BlockedPopupsWindowGtk() {
  set_title("Ventanas bloqueadas");
  set_icon_name("window-new");
  set_default_size(560, 300);
  set_border_width(8);

  heading_.set_xalign(0);
  heading_.set_line_wrap(true);
  store_ = Gtk::ListStore::create(columns_);
  list_.set_model(store_);
  list_.append_column("Dirección", columns_.address);
  if (auto* cell = dynamic_cast<Gtk::CellRendererText*>(list_.get_column(0)->get_first_cell()))
    cell->property_ellipsize() = Pango::ELLIPSIZE_MIDDLE;
  list_.set_tooltip_column(columns_.address.index());
  list_.get_selection()->set_mode(Gtk::SELECTION_SINGLE);
  scroll_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  scroll_.set_shadow_type(Gtk::SHADOW_IN);
  scroll_.add(list_);
  buttons_.set_layout(Gtk::BUTTONBOX_END);
  buttons_.set_spacing(6);
  buttons_.pack_start(open_, Gtk::PACK_SHRINK);
  buttons_.pack_start(close_, Gtk::PACK_SHRINK);
  box_.pack_start(heading_, Gtk::PACK_SHRINK);
  box_.pack_start(scroll_, Gtk::PACK_EXPAND_WIDGET);
  box_.pack_start(buttons_, Gtk::PACK_SHRINK);
  add(box_);
  box_.show_all();
  // Starts as an empty list: the "none" heading shows and Abrir is insensitive until addresses
  // arrive.
  SetAddresses({});

  connections_.push_back(open_.signal_clicked().connect([this] { OpenSelected(); }));
  connections_.push_back(close_.signal_clicked().connect([this] { hide(); }));
  // A double click (or Enter) on an address opens it.
  connections_.push_back(list_.signal_row_activated().connect(
      [this](const Gtk::TreeModel::Path&, Gtk::TreeViewColumn*) { OpenSelected(); }));
  // Keeps Abrir enabled only while a row is selected, so it never reports a missing row.
  connections_.push_back(list_.get_selection()->signal_changed().connect(
      [this] { open_.set_sensitive(list_.get_selection()->count_selected_rows() > 0); }));
}

BlockedPopupsWindowGtk::~BlockedPopupsWindowGtk() {
  // Disconnected first, so no handler that captures this runs while the members are being
  // destroyed.
  for (auto& c : connections_) c.disconnect();
  events_ = nullptr;
}

// Closing it only hides it.
bool BlockedPopupsWindowGtk::on_delete_event(GdkEventAny*) {
  hide();
  // Returning true stops the default handler, which would destroy the window.
  return true;
}

void BlockedPopupsWindowGtk::Present() {
  show();
  present();
}

void BlockedPopupsWindowGtk::SetAddresses(const std::vector<std::string>& addresses) {
  store_->clear();
  // Rows keep the order of the vector, so row n is addresses[n]; each text is sanitized before it
  // is stored.
  for (const std::string& address : addresses) (*store_->append())[columns_.address] = GtkTextBox::Sanitized(address);
  heading_.set_text(addresses.empty() ? kNoneHeading : kListHeading);
  // The latest is the one most likely wanted.
  if (!addresses.empty()) list_.get_selection()->select(store_->children().begin());
  open_.set_sensitive(!addresses.empty());
}

void BlockedPopupsWindowGtk::OpenSelected() {
  auto it = list_.get_selection()->get_selected();
  // Does nothing when no row is selected or no events object is set.
  if (!it || !events_) return;
  // The path's first index is the row's position, the same index into the vector last given to
  // SetAddresses.
  events_->OnOpenBlocked(store_->get_path(it)[0]);
}

}  // namespace kst
