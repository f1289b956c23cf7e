// The desktop's file choosers on GTK, modal over the main window.
#pragma once

#include <gtkmm.h>

#include <functional>

#include "contracts/FileDialogs.h"
#include "contracts/TextEditing.h"

namespace kst {

class GtkFileDialogs final : public FileDialogs {
 public:
  explicit GtkFileDialogs(std::function<Gtk::Window*()> parent) : parent_(std::move(parent)) {}
  std::optional<std::filesystem::path> ChooseFileToOpen(const std::string& title,
                                                        const std::vector<FileFilter>& filters) override;
  std::optional<std::filesystem::path> ChooseFileToSave(const std::string& title, const std::string& suggestedName,
                                                        const std::vector<FileFilter>& filters) override;

 private:
  std::optional<std::filesystem::path> Run(Gtk::FileChooserAction action, const std::string& title,
                                           const std::string& suggestedName, const std::vector<FileFilter>& filters);
  std::function<Gtk::Window*()> parent_;
};

// The Edit commands on whichever text box of the window has the keyboard.
class GtkFocusedTextBox final : public FocusedTextBox {
 public:
  explicit GtkFocusedTextBox(Gtk::Window& window) : window_(window) {}
  bool Edit(EditCommand command) override;

 private:
  Gtk::Window& window_;
};

}  // namespace kst
