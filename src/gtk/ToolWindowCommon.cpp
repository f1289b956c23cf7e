#include "gtk/ToolWindowCommon.h"

#include <algorithm>

#include "gtk/GtkWidgets.h"
#include "gtk/Twips.h"
#include "contracts/ToolSearch.h"

namespace kst {

GtkSearchBox::GtkSearchBox(Gtk::ComboBoxText& combo) : combo_(combo) {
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
  ++quiet_;
  combo_.get_entry()->set_text(GtkTextBox::Sanitized(text));
  --quiet_;
}

void GtkSearchBox::AddItem(const std::string& item) {
  ++quiet_;
  combo_.append(GtkTextBox::Sanitized(item));
  --quiet_;
  items_.push_back(item);
}

void GtkSearchBox::SetFocus() { combo_.get_entry()->grab_focus_without_selecting(); }

ToolActivation::ToolActivation(Gtk::Window& window, std::function<void()> onActivated)
    : window_(window), onActivated_(std::move(onActivated)) {
  activeChanged_ = window_.property_is_active().signal_changed().connect([this] {
    if (!window_.property_is_active().get_value()) {
      // Losing the keyboard to one of the program's own modal boxes is no change of window.
      lostToDialog_ = false;
      for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (w != &window_ && w->get_modal() && w->get_visible()) lostToDialog_ = true;
      return;
    }
    if (std::exchange(lostToDialog_, false)) return;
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

void MakeImageButton(Gtk::Button& button, const char* icon, const char* tooltip) {
  button.set_image_from_icon_name(icon, Gtk::ICON_SIZE_MENU);
  button.set_always_show_image(true);
  button.set_tooltip_text(tooltip);
  button.set_focus_on_click(false);
}

ToolResize::ToolResize(Gtk::Window& window, Gtk::Layout& layout, std::function<void(int, int, bool)> onResized)
    : onResized_(std::move(onResized)) {
  state_ = window.signal_window_state_event().connect([this](GdkEventWindowState* e) {
    minimized_ = (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    return false;
  });
  allocated_ = layout.signal_size_allocate().connect([this](Gtk::Allocation& a) {
    const int w = a.get_width(), h = a.get_height();
    idle_.disconnect();
    idle_ = Glib::signal_idle().connect([this, w, h] {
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
  refreshButton_.set_size_request(Px(375), Px(345));
  searchButton_.set_size_request(Px(375), Px(345));
  layout.put(refreshButton_, Px(30), 0);
  searchCombo_.get_entry()->set_text(kSearchPromptText);
  searchCombo_.get_entry()->set_width_chars(1);
  searchCombo_.set_size_request(Px(places.searchWidth), Px(315));
  layout.put(searchCombo_, Px(450), Px(30));
  layout.put(searchButton_, Px(places.searchButtonLeft), 0);
}

ToolToolbar::~ToolToolbar() { Disconnect(); }

int ToolToolbar::Height() const { return RowHeight({&refreshButton_, &searchCombo_, &searchButton_}, 345); }

int RowHeight(std::initializer_list<const Gtk::Widget*> row, int designed) {
  int bottom = 0;
  for (const Gtk::Widget* w : row) {
    if (!w->get_visible()) continue;
    const Gtk::Allocation a = w->get_allocation();
    bottom = std::max(bottom, a.get_y() + a.get_height());
  }
  return std::max(designed, Tw(bottom));
}

void ToolToolbar::Connect(std::function<void()> refresh, std::function<void()> search,
                          std::function<void()> searchEnter) {
  connections_.push_back(refreshButton_.signal_clicked().connect(std::move(refresh)));
  connections_.push_back(searchButton_.signal_clicked().connect(search));
  picked_ = searchBox_.OnPick(std::move(search));
  entered_ = searchBox_.OnEnter(std::move(searchEnter));
}

void ToolToolbar::Disconnect() {
  for (auto& c : connections_) c.disconnect();
  connections_.clear();
  picked_.Reset();
  entered_.Reset();
}

}  // namespace kst
