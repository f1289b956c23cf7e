// The find bar: a strip laid over the bottom right of the page area, with the text to find, next,
// previous, the case option and the number of matches.
#pragma once

#include <gtkmm.h>

#include <vector>

#include "contracts/FindBar.h"

namespace kst {

class GtkFindBar final : public FindBarView {
 public:
  GtkFindBar();
  ~GtkFindBar() override;
  GtkFindBar(const GtkFindBar&) = delete;
  GtkFindBar& operator=(const GtkFindBar&) = delete;

  Gtk::Widget& widget() { return frame_; }
  // Where the person's actions go; nullptr stops them (the window is being torn down).
  void SetEvents(FindBarEvents* events) { events_ = events; }

  void Show() override;
  void Hide() override;
  bool Visible() const override { return frame_.get_visible(); }
  std::string Text() const override { return entry_.get_text(); }
  bool MatchCase() const override { return matchCase_.get_active(); }
  void SetResult(const std::string& text) override { result_.set_text(text); }

 private:
  FindBarEvents* events_ = nullptr;
  Gtk::Frame frame_;
  Gtk::Box box_{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Label label_{"Buscar:"};
  Gtk::Entry entry_;
  Gtk::Button previous_, next_, close_;
  Gtk::CheckButton matchCase_{"Mayúsculas/minúsculas"};
  Gtk::Label result_;
  std::vector<sigc::connection> connections_;
};

}  // namespace kst
