// The program's own modal dialogs on GTK: options, about box, internet options.
#pragma once

#include <gtkmm.h>

#include <functional>

#include "contracts/ModalDialogs.h"

namespace kst {

class GtkModalDialogs final : public ModalDialogs {
 public:
  explicit GtkModalDialogs(std::function<Gtk::Window*()> parent) : parent_(std::move(parent)) {}
  std::unique_ptr<OptionsDialogView> CreateOptionsDialog(OptionsDialogEvents& events) override;
  std::unique_ptr<AboutBoxView> CreateAboutBox(AboutBoxEvents& events) override;
  std::unique_ptr<InternetOptionsView> CreateInternetOptions(InternetOptionsEvents& events) override;

 private:
  std::function<Gtk::Window*()> parent_;
};

// A dialog whose buttons are the view's own: it runs until Close, and Escape or the title bar's
// close button count as the dialog's cancel.
class ModalRun {
 public:
  ModalRun(Gtk::Dialog& dialog, Gtk::Window* parent);
  // Runs until Close; `cancel` is what Escape and the title bar do.
  void Run(const std::function<void()>& cancel);
  void Close();

 private:
  Gtk::Dialog& dialog_;
  bool closed_ = false;
};

}  // namespace kst
