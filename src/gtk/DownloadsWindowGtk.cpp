/*
 * Shows the downloads as rows of name, progress bar, speed and state, with four action buttons
 * above them. SetRow overwrites the row at a position or appends a new one, and SelectedRow
 * reports the selected position. SetActions decides which buttons can be pressed. Button clicks,
 * selection changes and double clicks go to the events object set by SetEvents and are dropped
 * while none is set. Closing the window only hides it, so the rows stay.
 */
#include "gtk/DownloadsWindowGtk.h"

#include "gtk/GtkWidgets.h"

namespace kst {

DownloadsWindowGtk::DownloadsWindowGtk() {
  set_title("Descargas");
  set_icon_name("folder-download");
  set_default_size(960, 320);
  set_border_width(8);

  store_ = Gtk::ListStore::create(columns_);
  list_.set_model(store_);
  // Only a long name gives way (its middle, with the whole name as the row's tooltip); the other
  // columns are as wide as their texts.
  auto addText = [this](const char* title, Gtk::TreeModelColumn<Glib::ustring>& column, bool expand) {
    // append_column returns the new number of columns, so n - 1 is the index of the column just
    // added.
    const int n = list_.append_column(title, column);
    Gtk::TreeViewColumn* c = list_.get_column(n - 1);
    c->set_resizable(true);
    c->set_expand(expand);
    if (auto* cell = dynamic_cast<Gtk::CellRendererText*>(c->get_first_cell()); cell && expand) {
      cell->property_ellipsize() = Pango::ELLIPSIZE_MIDDLE;
      c->set_min_width(180);
    }
  };
  addText("Nombre", columns_.name, true);
  {
    // The bar's fill comes from the percent field and its caption from the progress text, so the
    // two can differ.
    auto* column = Gtk::make_managed<Gtk::TreeViewColumn>("Progreso");
    column->pack_start(progressCell_, true);
    column->add_attribute(progressCell_.property_value(), columns_.percent);
    column->add_attribute(progressCell_.property_text(), columns_.progress);
    column->set_min_width(180);
    column->set_resizable(true);
    list_.append_column(*column);
  }
  addText("Velocidad", columns_.speed, false);
  addText("Estado", columns_.state, false);
  list_.set_tooltip_column(columns_.name.index());
  list_.get_selection()->set_mode(Gtk::SELECTION_SINGLE);

  buttons_.pack_start(open_, Gtk::PACK_SHRINK);
  buttons_.pack_start(openFolder_, Gtk::PACK_SHRINK);
  buttons_.pack_start(cancel_, Gtk::PACK_SHRINK);
  buttons_.pack_start(retry_, Gtk::PACK_SHRINK);
  scroll_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  scroll_.set_shadow_type(Gtk::SHADOW_IN);
  scroll_.add(list_);
  box_.pack_start(buttons_, Gtk::PACK_SHRINK);
  box_.pack_start(scroll_, Gtk::PACK_EXPAND_WIDGET);
  add(box_);
  box_.show_all();
  // Every button starts insensitive until the logic calls SetActions.
  SetActions(false, false, false, false);

  // Builds a click handler that calls the given member on events_, and does nothing while events_
  // is null.
  auto forward = [this](void (DownloadsViewEvents::*handler)()) {
    return [this, handler] {
      if (events_) (events_->*handler)();
    };
  };
  connections_.push_back(open_.signal_clicked().connect(forward(&DownloadsViewEvents::OnOpen)));
  connections_.push_back(openFolder_.signal_clicked().connect(forward(&DownloadsViewEvents::OnOpenFolder)));
  connections_.push_back(cancel_.signal_clicked().connect(forward(&DownloadsViewEvents::OnCancel)));
  connections_.push_back(retry_.signal_clicked().connect(forward(&DownloadsViewEvents::OnRetry)));
  connections_.push_back(
      list_.get_selection()->signal_changed().connect(forward(&DownloadsViewEvents::OnSelectionChanged)));
  // A double click opens what it can.
  connections_.push_back(
      list_.signal_row_activated().connect([this](const Gtk::TreeModel::Path&, Gtk::TreeViewColumn*) {
        // Follows Abrir's state, so a double click never opens what the button would refuse.
        if (events_ && open_.is_sensitive()) events_->OnOpen();
      }));
}

DownloadsWindowGtk::~DownloadsWindowGtk() {
  for (auto& c : connections_) c.disconnect();
  events_ = nullptr;
}

// Closing it only hides it: the list stays for the next time it is shown.
bool DownloadsWindowGtk::on_delete_event(GdkEventAny*) {
  hide();
  return true;
}

void DownloadsWindowGtk::Present() {
  show();
  present();
}

void DownloadsWindowGtk::SetRow(int position, const DownloadRowText& row) {
  // A negative position is ignored.
  if (position < 0) return;
  const auto count = static_cast<int>(store_->children().size());
  Gtk::TreeModel::iterator it;
  // Any position at or past the end adds exactly one row at the end: SetRow(7, …) on a 3-row list
  // makes row 3, not row 7.
  if (position >= count) {
    it = store_->append();
    // The newest download is the one to act on.
    if (!list_.get_selection()->get_selected()) list_.get_selection()->select(it);
  } else {
    it = store_->children()[static_cast<unsigned>(position)];
  }
  auto& r = *it;
  r[columns_.name] = GtkTextBox::Sanitized(row.name);
  // A negative percent is drawn as 0, an empty bar.
  r[columns_.percent] = row.percent < 0 ? 0 : row.percent;
  r[columns_.progress] = row.progress;
  r[columns_.speed] = row.speed;
  r[columns_.state] = GtkTextBox::Sanitized(row.state);
}

int DownloadsWindowGtk::SelectedRow() const {
  auto it = const_cast<Gtk::TreeView&>(list_).get_selection()->get_selected();
  if (!it) return -1;
  // -1 means no row is selected; otherwise this is the row's position, the same number SetRow
  // takes.
  return store_->get_path(it)[0];
}

void DownloadsWindowGtk::SetActions(bool open, bool openFolder, bool cancel, bool retry) {
  open_.set_sensitive(open);
  openFolder_.set_sensitive(openFolder);
  cancel_.set_sensitive(cancel);
  retry_.set_sensitive(retry);
}

}  // namespace kst
