#include "gtk/GtkFileDialogs.h"

namespace kst {

std::optional<std::filesystem::path> GtkFileDialogs::Run(Gtk::FileChooserAction action, const std::string& title,
                                                         const std::string& suggestedName,
                                                         const std::vector<FileFilter>& filters) {
  Gtk::FileChooserDialog dialog(title, action);
  if (Gtk::Window* parent = parent_ ? parent_() : nullptr; parent && parent->get_visible())
    dialog.set_transient_for(*parent);
  dialog.set_modal(true);
  dialog.add_button("_Cancelar", Gtk::RESPONSE_CANCEL);
  dialog.add_button(action == Gtk::FILE_CHOOSER_ACTION_SAVE ? "_Guardar" : "_Abrir", Gtk::RESPONSE_ACCEPT);
  dialog.set_default_response(Gtk::RESPONSE_ACCEPT);
  dialog.set_local_only(true);
  if (action == Gtk::FILE_CHOOSER_ACTION_SAVE) {
    dialog.set_do_overwrite_confirmation(true);
    if (!suggestedName.empty()) dialog.set_current_name(suggestedName);
  }
  for (const FileFilter& f : filters) {
    auto filter = Gtk::FileFilter::create();
    filter->set_name(f.description);
    for (const std::string& pattern : f.patterns) {
      // "*.*" meant every file, with or without a dot.
      filter->add_pattern(pattern == "*.*" ? "*" : pattern);
    }
    dialog.add_filter(filter);
  }
  if (dialog.run() != Gtk::RESPONSE_ACCEPT) return std::nullopt;
  std::string chosen = dialog.get_filename();
  if (chosen.empty()) return std::nullopt;
  return std::filesystem::path(chosen);
}

std::optional<std::filesystem::path> GtkFileDialogs::ChooseFileToOpen(const std::string& title,
                                                                      const std::vector<FileFilter>& filters) {
  return Run(Gtk::FILE_CHOOSER_ACTION_OPEN, title, "", filters);
}

std::optional<std::filesystem::path> GtkFileDialogs::ChooseFileToSave(const std::string& title,
                                                                      const std::string& suggestedName,
                                                                      const std::vector<FileFilter>& filters) {
  return Run(Gtk::FILE_CHOOSER_ACTION_SAVE, title, suggestedName, filters);
}

bool GtkFocusedTextBox::Edit(EditCommand command) {
  auto* entry = dynamic_cast<Gtk::Entry*>(window_.get_focus());
  if (!entry) return false;
  switch (command) {
    case EditCommand::Cut:
      entry->cut_clipboard();
      break;
    case EditCommand::Copy:
      entry->copy_clipboard();
      break;
    case EditCommand::Paste:
      entry->paste_clipboard();
      break;
    case EditCommand::SelectAll:
      entry->select_region(0, -1);
      break;
  }
  return true;
}

}  // namespace kst
