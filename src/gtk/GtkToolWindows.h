// The developer tool windows on GTK, created on demand and destroyed when closed: one at most of
// most of them, as many as asked for of the others.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <vector>

#include "contracts/ToolWindows.h"

namespace kst {

class GtkToolWindows final : public ToolWindows {
 public:
  using Factory = std::function<std::unique_ptr<Gtk::Window>()>;

  GtkToolWindows() = default;
  GtkToolWindows(const GtkToolWindows&) = delete;
  GtkToolWindows& operator=(const GtkToolWindows&) = delete;
  ~GtkToolWindows() override;

  // A `single` window: the open one brought forward, or a new one made by `make` and shown. Else a
  // new one each time. Nothing when `make` gives none.
  Gtk::Window* Show(ToolWindow window, const Factory& make, bool single = true);
  // The newest open window of the kind, nullptr when none is open.
  Gtk::Window* Get(ToolWindow window) const;

  bool IsOpen(ToolWindow window) const override { return Get(window) != nullptr; }
  // Closes every open window of the kind.
  void Close(ToolWindow window) override;
  // Closes the open windows, in the order given by SetClosingOrder, then any others.
  void CloseAll();
  void SetClosingOrder(std::vector<ToolWindow> order) { closingOrder_ = std::move(order); }

 private:
  struct Open {
    ToolWindow kind;
    std::unique_ptr<Gtk::Window> window;
    sigc::connection onHide;
  };
  std::vector<Open> open_;  // in the order they opened
  std::vector<ToolWindow> closingOrder_;
  // Windows closed by their own title bar go at the next idle moment, not inside their signal.
  std::vector<std::unique_ptr<Gtk::Window>> closing_;
  sigc::connection reaper_;
};

}  // namespace kst
