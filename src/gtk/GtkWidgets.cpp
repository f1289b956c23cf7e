#include "gtk/GtkWidgets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "core/Twips.h"

namespace kst {

namespace {
Failure BadValue(const char* source) { return StandardFailure(err::kInvalidPropertyValue, source); }
}  // namespace

std::string GtkTextBox::Sanitized(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out(fixed);
  g_free(fixed);
  return out;
}

GtkComboBox::GtkComboBox(Gtk::ComboBoxText& combo) : combo_(combo) {
  changed_ = combo_.signal_changed().connect([this] {
    if (quiet_ == 0 && combo_.get_active_row_number() >= 0) clicked_.Notify();
  });
}

GtkComboBox::~GtkComboBox() { changed_.disconnect(); }

std::string GtkComboBox::Text() const { return entry().get_text(); }

void GtkComboBox::SetText(const std::string& text) {
  ++quiet_;
  entry().set_text(GtkTextBox::Sanitized(text));
  entry().set_position(-1);
  --quiet_;
}

void GtkComboBox::AddItem(const std::string& item) {
  const std::string text = GtkTextBox::Sanitized(item);
  ++quiet_;
  combo_.insert(model_.Add(text), text);
  --quiet_;
}

void GtkComboBox::AddItems(const std::vector<std::string>& items) {
  std::vector<std::string> clean;
  clean.reserve(items.size());
  for (const auto& item : items) clean.push_back(GtkTextBox::Sanitized(item));
  model_.AddMany(clean);
  // Refill the GTK list detached from the combo box, so that it does not follow each row.
  auto store = Glib::RefPtr<Gtk::ListStore>::cast_dynamic(combo_.get_model());
  if (!store) {
    for (const auto& item : clean) AddItem(item);
    return;
  }
  ++quiet_;
  combo_.unset_model();
  store->clear();
  for (int i = 0; i < model_.Count(); ++i) {
    auto row = store->append();
    row->set_value(0, Glib::ustring(model_.At(i)));
  }
  combo_.set_model(store);
  --quiet_;
}

void GtkComboBox::SetFocus() { entry().grab_focus(); }

int GtkComboBox::SelStart() const {
  int start = 0, end = 0;
  if (entry().get_selection_bounds(start, end)) return std::min(start, end);
  return entry().get_position();
}

int GtkComboBox::SelLength() const {
  int start = 0, end = 0;
  if (entry().get_selection_bounds(start, end)) return std::abs(end - start);
  return 0;
}

void GtkComboBox::SetSelection(int start, int length) {
  if (length > 0) {
    entry().select_region(start, start + length);
  } else {
    entry().select_region(start, start);
    entry().set_position(start);
  }
}

int GtkComboBox::SelectString(const std::string& prefix) {
  const int found = model_.FindPrefix(prefix);
  // The entry's text is what the person sees; the list's own selection is left alone, as moving
  // it on every key press makes GTK's accessibility layer announce the whole list each time.
  if (found >= 0) SetText(model_.At(found));
  return found;
}

GtkProgress::GtkProgress(Gtk::ProgressBar& bar, Gtk::Label& text, int max) : bar_(bar), text_(text), max_(max) {
  draw_ = text_.signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) { return DrawText(cr); }, false);
}

GtkProgress::~GtkProgress() { draw_.disconnect(); }

void GtkProgress::SetValue(int value) {
  value_ = value;
  const double fraction = max_ > 0 ? std::clamp(static_cast<double>(value) / max_, 0.0, 1.0) : 0.0;
  bar_.set_fraction(fraction);
  auto style = text_.get_style_context();
  if (fraction >= 0.5)
    style->add_class("kst-on-fill");
  else
    style->remove_class("kst-on-fill");
  text_.queue_draw();
}

bool GtkProgress::DrawText(const Cairo::RefPtr<Cairo::Context>& cr) {
  auto style = text_.get_style_context();
  Gdk::RGBA onFill, onTrough;
  if (!style->lookup_color("kst_progress_fill_text", onFill) || !style->lookup_color("kst_progress_text", onTrough))
    return false;
  // Where the fill ends, in the label's own coordinates.
  int barX = 0, barY = 0;
  bar_.translate_coordinates(text_, 0, 0, barX, barY);
  const double fillEnd = barX + bar_.get_allocated_width() * bar_.get_fraction();
  const double width = text_.get_allocated_width(), height = text_.get_allocated_height();
  int x = 0, y = 0;
  text_.get_layout_offsets(x, y);
  const Gtk::Allocation a = text_.get_allocation();
  auto layout = text_.get_layout();
  for (auto [from, to, colour] : {std::tuple{0.0, fillEnd, onFill}, std::tuple{fillEnd, width, onTrough}}) {
    if (to <= from) continue;
    cr->save();
    cr->rectangle(from, 0, to - from, height);
    cr->clip();
    Gdk::Cairo::set_source_rgba(cr, colour);
    cr->move_to(x - a.get_x(), y - a.get_y());
    layout->show_in_cairo_context(cr);
    cr->restore();
  }
  return true;
}

GtkTabStrip::GtkTabStrip(Gtk::Notebook& notebook) : notebook_(notebook) {
  // Runs after the notebook has changed its current page, so the handler reads the new position.
  connections_.push_back(notebook_.signal_switch_page().connect(
      [this](Gtk::Widget*, guint page) {
        if (quiet_ != 0) return;
        switchedDuringPress_ = true;
        RaiseClick(static_cast<int>(page) + 1);
      },
      true));
  notebook_.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  connections_.push_back(notebook_.signal_button_press_event().connect(
      [this](GdkEventButton* e) {
        if (e->type != GDK_BUTTON_PRESS) return false;
        switchedDuringPress_ = false;
        if (mouseDown_.size() > 0) {
          auto [x, y] = StripPoint(e->x_root, e->y_root);
          mouseDown_.Notify(static_cast<int>(e->button), Tw(x), Tw(y));
        }
        return false;
      },
      false));
  // A click on the tab that is already selected is a selection too (the page does not switch);
  // a click that switched the page was raised by the switch already.
  connections_.push_back(notebook_.signal_button_release_event().connect(
      [this](GdkEventButton* e) {
        if (e->button != 1) return false;
        if (std::exchange(switchedDuringPress_, false)) return false;
        int current = notebook_.get_current_page();
        if (current < 0) return false;
        auto [left, width] = TabExtent(current + 1);
        auto [px, py] = StripPoint(e->x_root, e->y_root);
        int x = Tw(px);
        if (x >= left && x <= left + width && py <= Px(designedHeight_) + 8) RaiseClick(current + 1);
        return false;
      },
      false));
}

GtkTabStrip::~GtkTabStrip() { Detach(); }

void GtkTabStrip::Detach() {
  for (auto& c : connections_) c.disconnect();
  connections_.clear();
  modelSubscription_.Reset();
  // The window's end removes every page: with the tabs hidden, their accessibles ask for no label
  // the notebook no longer has (see TabRemoved).
  notebook_.set_show_tabs(false);
}

void GtkTabStrip::Attach(TabModel& model) {
  ++quiet_;
  while (notebook_.get_n_pages() > 0) notebook_.remove_page(-1);
  for (int p = 1; p <= model.Count(); ++p) {
    TabAppended(p);
    CaptionChanged(p, model.Caption(p).value_or(""));
  }
  notebook_.set_current_page(model.SelectedPosition() - 1);
  --quiet_;
  modelSubscription_ = model.AddObserver(*this);
}

std::pair<int, int> GtkTabStrip::StripPoint(double xRoot, double yRoot) const {
  // The notebook draws on its parent's window: its own corner is that window's origin plus its
  // allocation.
  int ox = 0, oy = 0;
  auto window = const_cast<Gtk::Notebook&>(notebook_).get_window();
  if (window) window->get_origin(ox, oy);
  Gtk::Allocation a = notebook_.get_allocation();
  return {static_cast<int>(xRoot) - ox - a.get_x(), static_cast<int>(yRoot) - oy - a.get_y()};
}

void GtkTabStrip::RaiseClick(int position) { clicked_.Notify(position); }

void GtkTabStrip::TabAppended(int) {
  auto* page = Gtk::make_managed<Gtk::Box>();
  auto* label = Gtk::make_managed<Gtk::Label>("");
  ++quiet_;
  notebook_.append_page(*page, *label);
  page->show();
  --quiet_;
}

void GtkTabStrip::TabRemoved(int position) {
  ++quiet_;
  // While a screen reader follows the strip, GTK's accessible of the removed tab asks the notebook
  // for its label once the page is gone (a critical each time); with the tabs hidden it asks nothing.
  const bool tabsShown = notebook_.get_show_tabs();
  const bool canFocus = notebook_.get_can_focus();
  if (tabsShown) notebook_.set_show_tabs(false);
  notebook_.remove_page(position - 1);
  if (tabsShown) {
    notebook_.set_show_tabs(true);
    notebook_.set_can_focus(canFocus);  // showing the tabs makes the strip take the keyboard again
  }
  --quiet_;
}

void GtkTabStrip::SelectionChanged(int position) {
  ++quiet_;
  notebook_.set_current_page(position - 1);
  --quiet_;
}

void GtkTabStrip::CaptionChanged(int position, const std::string& caption) {
  auto* page = notebook_.get_nth_page(position - 1);
  if (page) notebook_.set_tab_label_text(*page, GtkTextBox::Sanitized(caption));
}

int GtkTabStrip::Height() const { return designedHeight_; }

int GtkTabStrip::Width() const {
  int w = 0, h = 0;
  notebook_.get_size_request(w, h);
  return Tw(w);
}

Status GtkTabStrip::SetWidth(int twips) {
  if (twips < 0) return BadValue("BotonesWeb");
  notebook_.set_size_request(Px(twips), Px(designedHeight_));
  return {};
}

std::pair<int, int> GtkTabStrip::TabExtent(int position) const {
  auto& nb = const_cast<Gtk::Notebook&>(notebook_);
  auto* page = nb.get_nth_page(position - 1);
  if (!page) return {0, -1};
  auto* label = nb.get_tab_label(*page);
  if (!label || !label->get_realized()) return {0, -1};
  // The tab reaches a little beyond its label on both sides: take the gap to the neighbours.
  Gtk::Allocation a = label->get_allocation();
  int x = 0, y = 0;
  label->translate_coordinates(nb, 0, 0, x, y);
  const int pad = 8;
  return {Tw(std::max(0, x - pad)), Tw(a.get_width() + 2 * pad)};
}

void AddSpanishButtons(Gtk::Dialog& dialog, Gtk::ButtonsType buttons) {
  // The toolkit's own buttons speak the desktop's language; the program's boxes are always Spanish.
  // The answers are the toolkit's own, so callers read the responses they always did; the order is the
  // program's (the affirmative first).
  switch (buttons) {
    case Gtk::BUTTONS_OK:
      dialog.add_button("_Aceptar", Gtk::RESPONSE_OK);
      break;
    case Gtk::BUTTONS_CLOSE:
      dialog.add_button("_Cerrar", Gtk::RESPONSE_CLOSE);
      break;
    case Gtk::BUTTONS_CANCEL:
      dialog.add_button("_Cancelar", Gtk::RESPONSE_CANCEL);
      break;
    case Gtk::BUTTONS_YES_NO:
      dialog.add_button("_Sí", Gtk::RESPONSE_YES);
      dialog.add_button("_No", Gtk::RESPONSE_NO);
      break;
    case Gtk::BUTTONS_OK_CANCEL:
      dialog.add_button("_Aceptar", Gtk::RESPONSE_OK);
      dialog.add_button("_Cancelar", Gtk::RESPONSE_CANCEL);
      break;
    case Gtk::BUTTONS_NONE:
      break;
  }
}

int GtkMessageBox::Run(const std::string& text, Icon icon, const std::string& title, Gtk::ButtonsType buttons) {
  Gtk::MessageType type = Gtk::MESSAGE_OTHER;
  switch (icon) {
    case Icon::Critical:
      type = Gtk::MESSAGE_ERROR;
      break;
    case Icon::Exclamation:
      type = Gtk::MESSAGE_WARNING;
      break;
    case Icon::Information:
      type = Gtk::MESSAGE_INFO;
      break;
    case Icon::None:
      break;
  }
  Gtk::Window* parent = parent_ ? parent_() : nullptr;
  std::unique_ptr<Gtk::MessageDialog> dialog =
      parent && parent->get_visible()
          ? std::make_unique<Gtk::MessageDialog>(*parent, GtkTextBox::Sanitized(text), false, type, Gtk::BUTTONS_NONE,
                                                 true)
          : std::make_unique<Gtk::MessageDialog>(GtkTextBox::Sanitized(text), false, type, Gtk::BUTTONS_NONE, true);
  AddSpanishButtons(*dialog, buttons);
  dialog->set_title(GtkTextBox::Sanitized(title));
  return dialog->run();
}

void GtkMessageBox::Show(const std::string& text, Icon icon, const std::string& title) {
  Run(text, icon, title, Gtk::BUTTONS_OK);
}

bool GtkMessageBox::AskYesNo(const std::string& text, Icon icon, const std::string& title) {
  return Run(text, icon, title, Gtk::BUTTONS_YES_NO) == Gtk::RESPONSE_YES;
}

std::optional<std::string> GtkInputBox::Ask(const std::string& prompt, const std::string& title,
                                            const std::string& initialText) {
  Gtk::Dialog dialog(GtkTextBox::Sanitized(title), true);
  Gtk::Window* parent = parent_ ? parent_() : nullptr;
  if (parent && parent->get_visible()) dialog.set_transient_for(*parent);
  dialog.set_resizable(false);
  Gtk::Label label(GtkTextBox::Sanitized(prompt));
  label.set_xalign(0);
  label.set_line_wrap(true);
  label.set_max_width_chars(60);
  Gtk::Entry entry;
  entry.set_text(GtkTextBox::Sanitized(initialText));
  entry.set_activates_default(true);
  auto* area = dialog.get_content_area();
  area->set_spacing(8);
  area->set_border_width(10);
  area->pack_start(label, Gtk::PACK_SHRINK);
  area->pack_start(entry, Gtk::PACK_SHRINK);
  AddSpanishButtons(dialog, Gtk::BUTTONS_OK_CANCEL);
  dialog.set_default_response(Gtk::RESPONSE_OK);
  dialog.show_all();
  entry.grab_focus();
  if (dialog.run() != Gtk::RESPONSE_OK) return std::nullopt;
  return std::string(entry.get_text());
}

void GtkEventLoop::RunPending() {
  // One pass over what is pending now; a busy page cannot keep us here forever.
  for (int i = 0; i < 1000 && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
}

void GtkEventLoop::Wait(double seconds) {
  bool over = false;
  const auto ms = static_cast<unsigned>(std::max(0.0, seconds) * 1000.0);
  sigc::connection timer = Glib::signal_timeout().connect(
      [&over] {
        over = true;
        return false;
      },
      ms);
  while (!over) g_main_context_iteration(nullptr, TRUE);
  timer.disconnect();
}

}  // namespace kst

namespace kst {

std::string GtkClipboard::Text() {
  auto clipboard = Gtk::Clipboard::get();
  if (!clipboard->wait_is_text_available()) return {};
  return clipboard->wait_for_text();
}

void GtkClipboard::SetText(const std::string& text) { Gtk::Clipboard::get()->set_text(GtkTextBox::Sanitized(text)); }

}  // namespace kst

namespace kst {

void GtkTimer::SetEnabled(bool enabled) {
  connection_.disconnect();
  if (!enabled) return;
  connection_ = Glib::signal_timeout().connect(
      [this] {
        ticked_.Notify();
        return connection_.connected();  // the handler may have disabled it
      },
      intervalMs_);
}

// The entry's own icon, inside the designed box: the row's layout stays as it is.
void GtkComboBox::ShowInsecure(bool insecure) {
  if (insecure == insecure_) return;
  insecure_ = insecure;
  Gtk::Entry& e = entry();
  if (insecure) {
    e.set_icon_from_icon_name("channel-insecure-symbolic", Gtk::ENTRY_ICON_PRIMARY);
    e.set_icon_tooltip_text(kInsecureText, Gtk::ENTRY_ICON_PRIMARY);
  } else {
    e.unset_icon(Gtk::ENTRY_ICON_PRIMARY);
  }
}

}  // namespace kst
