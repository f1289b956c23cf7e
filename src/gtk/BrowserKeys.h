// The keys every browser has, on GTK: the main window's key presses (before the focused widget
// sees them, a page's text box included), the mouse's back and forward buttons and Ctrl+wheel over
// a page, each turned into its command id (shell/BrowserKeys.h) and run through the registry. Also
// the command that is the window's own: full screen.
#pragma once

#include <gtkmm.h>

#include <memory>
#include <vector>

#include "core/Observers.h"
#include "shell/CommandRegistry.h"
#include "contracts/PageArea.h"
#include "contracts/Widgets.h"

namespace kst {

// A label as a text box: the zoom level beside the progress box.
class GtkLabelBox final : public TextBox {
 public:
  explicit GtkLabelBox(Gtk::Label& label) : label_(label) {}
  std::string Text() const override { return label_.get_text(); }
  void SetText(const std::string& text) override { label_.set_text(text); }
  void SetToolTip(const std::string& text) override { label_.set_tooltip_text(text); }
  void SetVisible(bool visible) override { label_.set_visible(visible); }
  bool Visible() const override { return label_.get_visible(); }
  void SetFocus() override {}

 private:
  Gtk::Label& label_;
};

struct BrowserKeysParts {
  Gtk::Window& window;
  // Hidden while the window is full screen.
  Gtk::Widget& menuBar;
  Gtk::Widget& controls;
  PageArea& pages;
  CommandRegistry& commands;
};

class BrowserKeysGtk {
 public:
  explicit BrowserKeysGtk(BrowserKeysParts parts);
  ~BrowserKeysGtk();
  BrowserKeysGtk(const BrowserKeysGtk&) = delete;
  BrowserKeysGtk& operator=(const BrowserKeysGtk&) = delete;

  // Runs the key's command; true when the key was one of the table's.
  bool OnKeyPress(const GdkEventKey* event);
  void ToggleFullScreen();
  bool FullScreen() const { return fullScreen_; }

 private:
  BrowserKeysParts p_;
  bool fullScreen_ = false;
  bool pageFullScreen_ = false;  // full screen because a page asked for it
  std::vector<sigc::connection> connections_;
  std::vector<Subscription> registrations_;
  Glib::RefPtr<Gtk::GestureMultiPress> backButton_, forwardButton_;
};

}  // namespace kst
