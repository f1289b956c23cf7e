#include "gtk/BrowserKeys.h"

#include <webkit2/webkit2.h>

#include "shell/BrowserKeys.h"

namespace kst {

namespace {

// The key's name as the table writes it: the unshifted letter, one name for Tab with or without Shift.
std::string KeyName(const GdkEventKey* e) {
  guint key = gdk_keyval_to_lower(e->keyval);
  if (key == GDK_KEY_ISO_Left_Tab) key = GDK_KEY_Tab;
  const char* name = gdk_keyval_name(key);
  return name ? name : "";
}

}  // namespace

BrowserKeysGtk::BrowserKeysGtk(BrowserKeysParts parts) : p_(parts) {
  // Before the window's own handler: that one gives the key to the focused widget, and a page
  // would keep it.
  connections_.push_back(
      p_.window.signal_key_press_event().connect([this](GdkEventKey* e) { return OnKeyPress(e); }, false));

  // The mouse's back and forward buttons, wherever the pointer is in the window: taken on the way
  // down, before the page sees them.
  auto button = [this](guint number, CommandId id) {
    auto gesture = Gtk::GestureMultiPress::create(p_.window);
    gesture->set_button(number);
    gesture->set_propagation_phase(Gtk::PHASE_CAPTURE);
    connections_.push_back(gesture->signal_pressed().connect([this, id, g = gesture.operator->()](int, double, double) {
      g->set_state(Gtk::EVENT_SEQUENCE_CLAIMED);
      p_.commands.Run(id);
    }));
    return gesture;
  };
  backButton_ = button(8, CommandId::Back);
  forwardButton_ = button(9, CommandId::Forward);

  p_.views.SetZoomWheel(
      [this](int direction) { p_.commands.Run(direction > 0 ? CommandId::ZoomIn : CommandId::ZoomOut); });
  registrations_.push_back(p_.commands.Register(CommandId::ToggleFullScreen, [this] { ToggleFullScreen(); }));
  // A page's full screen hides the rows as F11 does, and gives them back when the page leaves it.
  p_.views.SetPageFullScreen([this](bool entered) {
    if (entered && !fullScreen_) {
      pageFullScreen_ = true;
      ToggleFullScreen();
    } else if (!entered && pageFullScreen_) {
      pageFullScreen_ = false;
      if (fullScreen_) ToggleFullScreen();
    }
  });
}

BrowserKeysGtk::~BrowserKeysGtk() {
  for (auto& c : connections_) c.disconnect();
  registrations_.clear();
  p_.views.SetZoomWheel(nullptr);
  p_.views.SetPageFullScreen(nullptr);
}

bool BrowserKeysGtk::FocusInPage() const {
  const Gtk::Widget* focus = p_.window.get_focus();
  for (const GtkWidget* w = focus ? focus->gobj() : nullptr; w; w = gtk_widget_get_parent(const_cast<GtkWidget*>(w)))
    if (WEBKIT_IS_WEB_VIEW(w)) return true;
  return false;
}

bool BrowserKeysGtk::OnKeyPress(const GdkEventKey* e) {
  const auto state = e->state & gtk_accelerator_get_default_mod_mask();
  auto id =
      CommandForKey(state & GDK_CONTROL_MASK, state & GDK_SHIFT_MASK, state & GDK_MOD1_MASK, KeyName(e), FocusInPage());
  return id && p_.commands.Run(*id);
}

void BrowserKeysGtk::ToggleFullScreen() {
  fullScreen_ = !fullScreen_;
  if (!fullScreen_) pageFullScreen_ = false;
  if (fullScreen_) {
    p_.menuBar.hide();
    p_.controls.hide();
    p_.window.fullscreen();
  } else {
    p_.window.unfullscreen();
    p_.menuBar.show();
    p_.controls.show();
  }
  p_.views.SetFillArea(fullScreen_);
}

}  // namespace kst
