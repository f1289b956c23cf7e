// The start-up splash window (Inicio) on GTK.
#pragma once

#include <gtkmm.h>

#include "contracts/SplashView.h"

namespace kst {

inline constexpr const char* kSplashWindowTitle = "Inicio";

class SplashGtk final : public Gtk::Window, public SplashView {
 public:
  SplashGtk();
  ~SplashGtk() override { drawnConnection_.disconnect(); }
  void Show() override;
  void SetVersionText(const std::string& text) override { version_.set_text(text); }
  bool Drawn() const override { return drawn_; }
  int BarValue() const override { return value_; }
  void SetBarValue(int value) override;
  int BarMax() const override { return kBarMax; }
  void Close() override { hide(); }

 private:
  static constexpr int kBarMax = 500;
  Gtk::Fixed area_;
  Gtk::Image picture_;
  Gtk::ProgressBar bar_;
  Gtk::Label product_, company_, version_;
  int value_ = 0;
  bool drawn_ = false;
  sigc::connection drawnConnection_;
};

}  // namespace kst
