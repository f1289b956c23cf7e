/*
 * Owns each tool window together with its hide connection in open_. A window hidden through its
 * own title bar is moved to closing_ and freed at the next idle moment, not inside its own hide
 * signal. Close and CloseAll disconnect that handler first and hide the windows only after taking
 * them out.
 */
#include "gtk/GtkToolWindows.h"

#include <algorithm>

namespace kst {

GtkToolWindows::~GtkToolWindows() {
  // Disconnected first so the idle callback can never run on a destroyed object; CloseAll then
  // clears closing_ itself.
  reaper_.disconnect();
  CloseAll();
}

Gtk::Window* GtkToolWindows::Show(ToolWindow window, const Factory& make, bool single) {
  if (Gtk::Window* open = single ? Get(window) : nullptr) {
    open->present();
    return open;
  }
  std::unique_ptr<Gtk::Window> made = make ? make() : nullptr;
  if (!made) return nullptr;
  Gtk::Window* w = made.get();
  Open entry{window, std::move(made), {}};
  // Closed through its own title bar (hidden by GTK): let it go once the signal is over.
  entry.onHide = w->signal_hide().connect([this, w] {
    auto it = std::find_if(open_.begin(), open_.end(), [w](const Open& o) { return o.window.get() == w; });
    if (it == open_.end()) return;
    it->onHide.disconnect();
    closing_.push_back(std::move(it->window));
    open_.erase(it);
    // One idle callback serves every window hidden before it runs. Returning false removes it, so
    // the next hide connects a new one.
    if (!reaper_.connected())
      reaper_ = Glib::signal_idle().connect([this] {
        closing_.clear();
        return false;
      });
  });
  open_.push_back(std::move(entry));
  w->show();
  w->present();
  return w;
}

Gtk::Window* GtkToolWindows::Get(ToolWindow window) const {
  // Searched from the back, as open_ keeps opening order, so the newest window of the kind is
  // found.
  for (auto it = open_.rbegin(); it != open_.rend(); ++it)
    if (it->kind == window) return it->window.get();
  return nullptr;
}

void GtkToolWindows::Close(ToolWindow window) {
  // Taken out first: hiding one runs handlers that may open or close others.
  std::vector<std::unique_ptr<Gtk::Window>> closed;
  for (auto it = open_.begin(); it != open_.end();) {
    if (it->kind != window) {
      ++it;
      continue;
    }
    it->onHide.disconnect();
    closed.push_back(std::move(it->window));
    it = open_.erase(it);
  }
  // With onHide disconnected these hides do not reach closing_; the windows are destroyed when
  // closed goes out of scope.
  for (auto& w : closed) w->hide();
}

void GtkToolWindows::CloseAll() {
  for (ToolWindow w : closingOrder_) Close(w);
  while (!open_.empty()) Close(open_.front().kind);
  closing_.clear();
}

}  // namespace kst
