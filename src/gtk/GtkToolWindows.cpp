#include "gtk/GtkToolWindows.h"

namespace kst {

GtkToolWindows::~GtkToolWindows() {
  reaper_.disconnect();
  CloseAll();
}

Gtk::Window* GtkToolWindows::Show(ToolWindow window, const Factory& make) {
  if (Gtk::Window* open = Get(window)) {
    open->present();
    return open;
  }
  std::unique_ptr<Gtk::Window> made = make ? make() : nullptr;
  if (!made) return nullptr;
  Gtk::Window* w = made.get();
  Open entry;
  entry.window = std::move(made);
  // Closed through its own title bar (hidden by GTK): let it go once the signal is over.
  entry.onHide = w->signal_hide().connect([this, window] {
    auto it = open_.find(window);
    if (it == open_.end()) return;
    it->second.onHide.disconnect();
    closing_.push_back(std::move(it->second.window));
    open_.erase(it);
    if (!reaper_.connected())
      reaper_ = Glib::signal_idle().connect([this] {
        closing_.clear();
        return false;
      });
  });
  open_[window] = std::move(entry);
  w->show();
  w->present();
  return w;
}

Gtk::Window* GtkToolWindows::Get(ToolWindow window) const {
  auto it = open_.find(window);
  return it == open_.end() ? nullptr : it->second.window.get();
}

void GtkToolWindows::Close(ToolWindow window) {
  auto it = open_.find(window);
  if (it == open_.end()) return;
  it->second.onHide.disconnect();
  std::unique_ptr<Gtk::Window> w = std::move(it->second.window);
  open_.erase(it);
  w->hide();
}

void GtkToolWindows::CloseAll() {
  for (ToolWindow w : kToolWindowsClosingOrder) Close(w);
  closing_.clear();
}

}  // namespace kst
