/*
 * Gives the tool windows their shared GTK behaviour. A search box forwards list picks and Enter to
 * observers while muting its own writes. A process-wide emission hook records which toplevel last
 * got the keyboard and from where; ToolActivation reads that record to call back only on a switch
 * between the program's own windows. ToolResize reports new sizes in twips once the event loop
 * falls idle, and ToolToolbar places the shared button row, styled small by CSS installed once per
 * process.
 */
#include "gtk/ToolWindowCommon.h"

#include <algorithm>

#include "gtk/GtkWidgets.h"
#include "core/Twips.h"
#include "contracts/ToolSearch.h"

namespace kst {

GtkSearchBox::GtkSearchBox(Gtk::ComboBoxText& combo) : combo_(combo) {
  // Typing in the entry also emits changed, but with no active row (-1), so only a pick from the
  // list notifies; quiet_ silences the changes this class makes itself.
  connections_.push_back(combo_.signal_changed().connect([this] {
    if (quiet_ == 0 && combo_.get_active_row_number() >= 0) picked_.Notify();
  }));
  connections_.push_back(combo_.get_entry()->signal_activate().connect([this] { entered_.Notify(); }));
}

GtkSearchBox::~GtkSearchBox() {
  for (auto& c : connections_) c.disconnect();
}

std::string GtkSearchBox::Text() const { return combo_.get_entry()->get_text(); }

void GtkSearchBox::SetText(const std::string& text) {
  // A counter rather than a flag, so nested writes still leave it at zero once the last one ends.
  ++quiet_;
  combo_.get_entry()->set_text(GtkTextBox::Sanitized(text));
  --quiet_;
}

void GtkSearchBox::AddItem(const std::string& item) {
  ++quiet_;
  // The combo shows the sanitized text, but items_ keeps the raw item, and List returns that raw
  // text.
  combo_.append(GtkTextBox::Sanitized(item));
  --quiet_;
  items_.push_back(item);
}

void GtkSearchBox::SetFocus() { combo_.get_entry()->grab_focus_without_selecting(); }

namespace {

// The process's focus history; windows are only compared, never reached through these pointers.
struct FocusRecord {
  const GtkWidget* active = nullptr;  // the toplevel that has the keyboard, if one of ours
  bool activeModal = false;
  // The latest window to get the keyboard, and from where.
  const GtkWidget* arrived = nullptr;
  FocusHistory::From arrivedFrom = FocusHistory::From::Outside;
  guint leftIdle = 0;
};

FocusRecord& Record() {
  static FocusRecord record;
  return record;
}

// Runs as a GLib emission hook for every widget's focus-in and focus-out; returning TRUE keeps the
// hook installed. A non-null `focusIn` marks the focus-in hook.
gboolean OnFocusChange(GSignalInvocationHint* hint, guint count, const GValue* values, gpointer focusIn) {
  if (count < 1) return TRUE;
  auto* widget = static_cast<GtkWidget*>(g_value_get_object(&values[0]));
  // Focus moving between child widgets is ignored: only toplevel windows count.
  if (!widget || !GTK_IS_WINDOW(widget) || !gtk_widget_is_toplevel(widget)) return TRUE;
  (void)hint;
  FocusRecord& r = Record();
  if (focusIn) {
    // A focus-in cancels the pending idle that would forget the active window, so a focus-out
    // followed by a focus-in in the same batch reads as a move between own windows.
    if (r.leftIdle) g_source_remove(std::exchange(r.leftIdle, 0u));
    // Coming back to the window that had the keyboard last is no change of window either.
    r.arrived = widget;
    // Example: A active, B gets focus-in: OwnWindow, or OwnModalBox if A was modal. If the idle
    // already cleared `active`, or A gets it back, the result is Outside.
    r.arrivedFrom = !r.active || r.active == widget ? FocusHistory::From::Outside
                    : r.activeModal                 ? FocusHistory::From::OwnModalBox
                                                    : FocusHistory::From::OwnWindow;
    r.active = widget;
    r.activeModal = gtk_window_get_modal(GTK_WINDOW(widget));
  } else if (r.active == widget && !r.leftIdle) {
    r.leftIdle = g_idle_add(
        [](gpointer) -> gboolean {
          Record().leftIdle = 0;
          Record().active = nullptr;
          return G_SOURCE_REMOVE;
        },
        nullptr);
  }
  return TRUE;
}

void WatchFocus() {
  // A function-local static, so the hooks are added once per process and never removed.
  static const bool installed = [] {
    const guint in = g_signal_lookup("focus-in-event", GTK_TYPE_WIDGET);
    const guint out = g_signal_lookup("focus-out-event", GTK_TYPE_WIDGET);
    g_signal_add_emission_hook(in, 0, OnFocusChange, GINT_TO_POINTER(1), nullptr);
    g_signal_add_emission_hook(out, 0, OnFocusChange, nullptr, nullptr);
    return true;
  }();
  (void)installed;
}

}  // namespace

FocusHistory::From FocusHistory::CameFrom(const Gtk::Window& window) {
  const FocusRecord& r = Record();
  // Only the window that arrived last gets a real answer; every other window is reported as
  // Outside.
  return r.arrived == GTK_WIDGET(window.gobj()) ? r.arrivedFrom : From::Outside;
}

ToolActivation::ToolActivation(Gtk::Window& window, std::function<void()> onActivated)
    : window_(window), onActivated_(std::move(onActivated)) {
  WatchFocus();
  activeChanged_ = window_.property_is_active().signal_changed().connect([this] {
    if (!window_.property_is_active().get_value()) return;
    // Only a change between the program's own windows counts: not the way back from another
    // program, nor the return from one of the program's message or input boxes.
    if (FocusHistory::CameFrom(window_) != FocusHistory::From::OwnWindow) return;
    // After ActivateNow, the first own-window activation within one second is swallowed, and the
    // deadline is cleared so no later activation is dropped.
    if (std::chrono::steady_clock::now() < ignoreUntil_) {
      ignoreUntil_ = {};
      return;
    }
    Raise();
  });
}

ToolActivation::~ToolActivation() {
  activeChanged_.disconnect();
  idle_.disconnect();
}

void ToolActivation::ActivateNow() {
  // Raises at once, whatever the focus history says, and arms the one-second skip for the window
  // manager's report.
  ignoreUntil_ = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  Raise();
}

void ToolActivation::Raise() {
  // Outside the signal that told it: the handler lets events run and opens boxes.
  idle_.disconnect();
  idle_ = Glib::signal_idle().connect([this] {
    if (onActivated_) onActivated_();
    return false;
  });
}

namespace {

void StyleToolRows() {
  // Installed once for the default screen at application priority, so these rules win over the
  // theme's.
  static const bool styled = [] {
    auto css = Gtk::CssProvider::create();
    css->load_from_data(R"css(
      button.kst-tool-button { padding: 1px; min-width: 0; min-height: 0; }
      .kst-tool-search entry { min-height: 0; padding-top: 0; padding-bottom: 0; }
      .kst-tool-search button { min-height: 0; padding-top: 0; padding-bottom: 0; }
    )css");
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    return true;
  }();
  (void)styled;
}

}  // namespace

void CompactToolButton(Gtk::Button& button) {
  StyleToolRows();
  button.get_style_context()->add_class("kst-tool-button");
}

void CompactToolSearch(Gtk::ComboBoxText& combo) {
  StyleToolRows();
  combo.get_style_context()->add_class("kst-tool-search");
}

void MakeImageButton(Gtk::Button& button, const char* icon, const char* tooltip) {
  CompactToolButton(button);
  button.set_image_from_icon_name(icon, Gtk::ICON_SIZE_MENU);
  button.set_always_show_image(true);
  button.set_tooltip_text(tooltip);
  // A click leaves the keyboard where it was, for example in the search box.
  button.set_focus_on_click(false);
}

ToolResize::ToolResize(Gtk::Window& window, Gtk::Layout& layout, std::function<void(int, int, bool)> onResized)
    : onResized_(std::move(onResized)) {
  state_ = window.signal_window_state_event().connect([this](GdkEventWindowState* e) {
    // Returning false lets other handlers of the state event run too.
    minimized_ = (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    return false;
  });
  allocated_ = layout.signal_size_allocate().connect([this](Gtk::Allocation& a) {
    const int w = a.get_width(), h = a.get_height();
    // Placing the content queues another allocation of the same size: only a new size (or a
    // change of minimized state) is told, or the window would re-place itself for ever.
    if (placed_ && w == width_ && h == height_ && minimized_ == placedMinimized_) return;
    idle_.disconnect();
    // Only the latest allocation before the idle reaches onResized_. The size is captured by
    // value, but minimized_ is read when the idle runs.
    idle_ = Glib::signal_idle().connect([this, w, h] {
      placed_ = true;
      width_ = w;
      height_ = h;
      placedMinimized_ = minimized_;
      // Pixels become twips: 400 px → 6000.
      onResized_(Tw(w), Tw(h), minimized_);
      return false;
    });
  });
}

ToolResize::~ToolResize() {
  state_.disconnect();
  allocated_.disconnect();
  idle_.disconnect();
}

ToolToolbar::ToolToolbar(Gtk::Layout& layout, Places places) {
  MakeImageButton(refreshButton_, "view-refresh", kRefreshToolTip);
  MakeImageButton(searchButton_, "edit-find", kSearchToolTip);
  // Twips become pixels by integer division: 375 → 25, 345 → 23, 30 → 2, 450 → 30, 315 → 21.
  refreshButton_.set_size_request(Px(375), Px(345));
  searchButton_.set_size_request(Px(375), Px(345));
  layout.put(refreshButton_, Px(30), 0);
  searchCombo_.get_entry()->set_text(kSearchPromptText);
  // A one-character width keeps the entry's natural width from overriding the size request.
  searchCombo_.get_entry()->set_width_chars(1);
  CompactToolSearch(searchCombo_);
  searchCombo_.set_size_request(Px(places.searchWidth), Px(315));
  layout.put(searchCombo_, Px(450), Px(30));
  layout.put(searchButton_, Px(places.searchButtonLeft), 0);
}

ToolToolbar::~ToolToolbar() { Disconnect(); }

int ToolToolbar::Height() const { return RowHeight({&refreshButton_, &searchCombo_, &searchButton_}, 345); }

int RowHeight(std::initializer_list<const Gtk::Widget*> row, int designed) {
  // Hidden widgets are skipped; if all are hidden, the designed height is returned. Example: a
  // button at y 0, 30 px tall → 450 twips, above 345.
  int bottom = 0;
  for (const Gtk::Widget* w : row) {
    if (!w->get_visible()) continue;
    const Gtk::Allocation a = w->get_allocation();
    bottom = std::max(bottom, a.get_y() + a.get_height());
  }
  return std::max(designed, Tw(bottom));
}

void ToolToolbar::Connect(const std::function<void()>& refresh, std::function<void()> search,
                          std::function<void()> searchEnter) {
  connections_.push_back(refreshButton_.signal_clicked().connect(refresh));
  // The signal stores its own copy of `search`, so `search` can be moved into the search box on
  // the next line; this order has to stay.
  connections_.push_back(searchButton_.signal_clicked().connect(search));
  picked_ = searchBox_.OnPick(std::move(search));
  entered_ = searchBox_.OnEnter(std::move(searchEnter));
}

void ToolToolbar::Disconnect() {
  for (auto& c : connections_) c.disconnect();
  // Clearing lets a later Connect start empty and makes a second Disconnect harmless.
  connections_.clear();
  picked_.Reset();
  entered_.Reset();
}

}  // namespace kst
