// The developer tool windows on GTK: one of each at most, created on demand, destroyed when closed.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <map>
#include <memory>

#include "contracts/ToolWindows.h"

namespace kst {

class GtkToolWindows final : public ToolWindows {
 public:
  using Factory = std::function<std::unique_ptr<Gtk::Window>()>;

  GtkToolWindows() = default;
  GtkToolWindows(const GtkToolWindows&) = delete;
  GtkToolWindows& operator=(const GtkToolWindows&) = delete;
  ~GtkToolWindows() override;

  // The open window, or a new one made by `make` and shown (nothing when `make` gives none).
  // Showing an open window only brings it forward.
  Gtk::Window* Show(ToolWindow window, const Factory& make);
  // The open window, nullptr when it is not open.
  Gtk::Window* Get(ToolWindow window) const;

  bool IsOpen(ToolWindow window) const override { return Get(window) != nullptr; }
  void Close(ToolWindow window) override;
  void CloseAll();

 private:
  struct Open {
    std::unique_ptr<Gtk::Window> window;
    sigc::connection onHide;
  };
  std::map<ToolWindow, Open> open_;
  // Windows closed by their own title bar go at the next idle moment, not inside their signal.
  std::vector<std::unique_ptr<Gtk::Window>> closing_;
  sigc::connection reaper_;
};

}  // namespace kst
