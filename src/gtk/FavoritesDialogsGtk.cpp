/*
 * Builds and runs the add-favorite and organize-favorites dialogs, each modal and blocking until
 * it closes. AskNewFavorite fills a form from the given title, address and folder list, and
 * returns the edited values, or nothing when the dialog is not accepted. Organize copies the
 * organizer's entries into a tree store. Its buttons pass each change to the organizer, and the
 * tree is rebuilt after each one so it matches the organizer's state. Both methods ask parent_ for
 * an owner window on each call and go without one when there is none.
 */
#include "gtk/FavoritesDialogsGtk.h"

#include "contracts/Dialogs.h"
#include "gtk/GtkWidgets.h"

namespace kst {

namespace {

constexpr const char* kAddTitle = "Agregar a Favoritos";
constexpr const char* kOrganizeTitle = "Organizar Favoritos";
// Caption shown for the empty folder path, which stands for the root folder.
constexpr const char* kRootFolderCaption = "Favoritos";

// Turns a folder path into a combo caption: "" becomes the root caption and any other path is
// shown sanitized. One caption per path keeps the combo's rows in step with the vector they came
// from.
Glib::ustring FolderCaption(const std::string& folder) {
  return folder.empty() ? Glib::ustring(kRootFolderCaption) : Glib::ustring(GtkTextBox::Sanitized(folder));
}

// Blocks on a modal message over `parent` with an OK button. It is used for failures and for the
// import summary.
void Tell(Gtk::Window& parent, const std::string& text, Gtk::MessageType type) {
  Gtk::MessageDialog box(parent, GtkTextBox::Sanitized(text), false, type, Gtk::BUTTONS_NONE, true);
  AddSpanishButtons(box, Gtk::BUTTONS_OK);
  box.set_title(kApplicationTitle);
  box.run();
}

}  // namespace

std::optional<NewFavorite> FavoritesDialogsGtk::AskNewFavorite(const std::string& title, const std::string& address,
                                                               const std::vector<std::string>& folders) {
  Gtk::Dialog dialog(kAddTitle, true);
  // The dialog gets an owner only when parent_ is set and returns a window.
  if (Gtk::Window* p = parent_ ? parent_() : nullptr) dialog.set_transient_for(*p);
  dialog.add_button("_Cancelar", Gtk::RESPONSE_CANCEL);
  dialog.add_button("_Aceptar", Gtk::RESPONSE_OK);
  dialog.set_default_response(Gtk::RESPONSE_OK);
  Gtk::Grid grid;
  grid.set_row_spacing(6);
  grid.set_column_spacing(8);
  grid.set_border_width(10);
  Gtk::Label nameLabel("_Nombre:", true), folderLabel("_Crear en:", true), addressLabel("_Dirección:", true);
  Gtk::Entry name, url;
  Gtk::ComboBoxText folder;
  name.set_text(GtkTextBox::Sanitized(title));
  name.set_activates_default(true);
  name.set_width_chars(40);
  url.set_text(GtkTextBox::Sanitized(address));
  url.set_activates_default(true);
  // The rows follow `folders` one to one, so the active row number can index that vector once the
  // dialog closes.
  for (const auto& f : folders) folder.append(FolderCaption(f));
  // With an empty list there is no row 0, so nothing is active and the row number read later is
  // -1.
  folder.set_active(0);
  nameLabel.set_mnemonic_widget(name);
  folderLabel.set_mnemonic_widget(folder);
  addressLabel.set_mnemonic_widget(url);
  for (Gtk::Label* l : {&nameLabel, &folderLabel, &addressLabel}) l->set_xalign(0);
  grid.attach(nameLabel, 0, 0);
  grid.attach(name, 1, 0);
  grid.attach(folderLabel, 0, 1);
  grid.attach(folder, 1, 1);
  grid.attach(addressLabel, 0, 2);
  grid.attach(url, 1, 2);
  dialog.get_content_area()->pack_start(grid);
  dialog.show_all();
  // Any response other than OK, such as Cancelar or closing the window, gives no favorite.
  if (dialog.run() != Gtk::RESPONSE_OK) return std::nullopt;
  const int chosen = folder.get_active_row_number();
  NewFavorite out;
  out.name = name.get_text();
  // Maps the row back to its folder path. With folders {"", "Noticias"}, row 1 gives "Noticias";
  // -1 or a row past the end gives the root "".
  out.folder = (chosen >= 0 && static_cast<std::size_t>(chosen) < folders.size())
                   ? folders[static_cast<std::size_t>(chosen)]
                   : std::string();
  out.address = url.get_text();
  return out;
}

void FavoritesDialogsGtk::Organize(FavoritesOrganizing& organizer) {
  Gtk::Dialog dialog(kOrganizeTitle, true);
  if (Gtk::Window* p = parent_ ? parent_() : nullptr) dialog.set_transient_for(*p);
  dialog.set_default_size(520, 420);

  struct Columns : Gtk::TreeModelColumnRecord {
    Columns() {
      add(text);
      add(path);
      add(folder);
      add(icon);
    }
    Gtk::TreeModelColumn<Glib::ustring> text, icon;
    Gtk::TreeModelColumn<std::string> path;
    Gtk::TreeModelColumn<bool> folder;
  } cols;
  auto store = Gtk::TreeStore::create(cols);
  Gtk::TreeView tree(store);
  tree.set_headers_visible(false);
  auto* column = Gtk::make_managed<Gtk::TreeViewColumn>();
  auto* icon = Gtk::make_managed<Gtk::CellRendererPixbuf>();
  auto* text = Gtk::make_managed<Gtk::CellRendererText>();
  column->pack_start(*icon, false);
  column->pack_start(*text, true);
  column->add_attribute(icon->property_icon_name(), cols.icon);
  column->add_attribute(text->property_text(), cols.text);
  tree.append_column(*column);

  // Rebuilds the whole tree from organizer.Entries(), clearing the store first, so any selection
  // is lost. Entries come with each folder before its contents. `parents` keeps the last folder
  // row seen at each depth, and resizing it to an entry's depth drops deeper ones, so
  // parents.back() is the folder one level up. For folder A (depth 0), favorite B (1), favorite C
  // (0): B goes under A, then C resizes `parents` to 0 and goes to the top level.
  auto refill = [&] {
    store->clear();
    std::vector<Gtk::TreeModel::iterator> parents;
    for (const auto& e : organizer.Entries()) {
      parents.resize(static_cast<std::size_t>(e.depth));
      auto it = e.depth == 0 ? store->append() : store->append(parents.back()->children());
      (*it)[cols.text] = GtkTextBox::Sanitized(e.name);
      (*it)[cols.path] = e.path;
      (*it)[cols.folder] = e.folder;
      (*it)[cols.icon] = e.folder ? "folder" : "text-html";
      // Only folders can take children; after a favorite at depth d, `parents` stays at size d.
      if (e.folder) parents.push_back(it);
    }
    tree.expand_all();
  };
  refill();

  Gtk::ScrolledWindow scroll;
  scroll.set_shadow_type(Gtk::SHADOW_IN);
  scroll.add(tree);
  Gtk::Box buttons(Gtk::ORIENTATION_VERTICAL, 6);
  Gtk::Button newFolder("Crear _carpeta", true), rename("Cambiar _nombre", true), move("_Mover a carpeta...", true),
      remove("_Eliminar", true), import("_Importar favoritos...", true);
  for (Gtk::Button* b : {&newFolder, &rename, &move, &remove, &import}) buttons.pack_start(*b, Gtk::PACK_SHRINK);
  Gtk::Box row(Gtk::ORIENTATION_HORIZONTAL, 8);
  row.set_border_width(10);
  row.pack_start(scroll, Gtk::PACK_EXPAND_WIDGET);
  row.pack_start(buttons, Gtk::PACK_SHRINK);
  dialog.get_content_area()->pack_start(row, Gtk::PACK_EXPAND_WIDGET);
  dialog.add_button("C_errar", Gtk::RESPONSE_CLOSE);

  // Name prompts open over this dialog, not over the main window.
  GtkInputBox input([&dialog]() -> Gtk::Window* { return &dialog; });
  // Gives the path of the selected row and writes whether it is a folder into `folder`; gives
  // nothing when no row is selected.
  auto selected = [&](bool& folder) -> std::optional<std::string> {
    auto it = tree.get_selection()->get_selected();
    if (!it) return std::nullopt;
    folder = (*it)[cols.folder];
    return std::string((*it)[cols.path]);
  };
  // Every organizer change goes through here. A failure is shown as a warning, and the tree is
  // rebuilt whether the change succeeded or not.
  auto report = [&](const Status& s) {
    if (!s.ok()) Tell(dialog, s.failure().description, Gtk::MESSAGE_WARNING);
    refill();
  };
  newFolder.signal_clicked().connect([&] {
    bool folder = false;
    auto sel = selected(folder);
    // The new folder goes inside a selected folder, or beside a selected favorite. "A/B/x" gives
    // "A/B", "x" gives the root "", and no selection also gives the root.
    std::string parent =
        sel ? (folder ? *sel : (sel->find('/') == std::string::npos ? "" : sel->substr(0, sel->rfind('/')))) : "";
    auto name = input.Ask("Nombre de la nueva carpeta:", kOrganizeTitle, "Nueva carpeta");
    if (name) report(organizer.NewFolder(parent, *name));
  });
  rename.signal_clicked().connect([&] {
    bool folder = false;
    auto sel = selected(folder);
    if (!sel) return;
    auto it = tree.get_selection()->get_selected();
    // The row's shown name, already sanitized, is the prompt's starting text.
    auto name = input.Ask("Nuevo nombre:", kOrganizeTitle, Glib::ustring((*it)[cols.text]));
    if (name) report(organizer.Rename(*sel, *name));
  });
  move.signal_clicked().connect([&] {
    bool folder = false;
    auto sel = selected(folder);
    if (!sel) return;
    Gtk::Dialog ask("Mover a carpeta", dialog, true);
    ask.add_button("_Cancelar", Gtk::RESPONSE_CANCEL);
    ask.add_button("_Aceptar", Gtk::RESPONSE_OK);
    Gtk::ComboBoxText choice;
    // Taken once, so the combo rows and the index read after the run refer to the same list.
    const auto folders = organizer.Folders();
    for (const auto& f : folders) choice.append(FolderCaption(f));
    choice.set_active(0);
    ask.get_content_area()->pack_start(choice);
    ask.show_all();
    const int answer = ask.run();
    const int at = choice.get_active_row_number();
    ask.hide();
    // `at` is -1 when the folder list is empty, so nothing is moved then.
    if (answer == Gtk::RESPONSE_OK && at >= 0) report(organizer.MoveTo(*sel, folders[static_cast<std::size_t>(at)]));
  });
  remove.signal_clicked().connect([&] {
    bool folder = false;
    auto sel = selected(folder);
    if (!sel) return;
    // A selected folder gets a question that warns about its contents.
    Gtk::MessageDialog confirm(dialog,
                               folder ? "¿Eliminar la carpeta y todo lo que contiene?" : "¿Eliminar el favorito?",
                               false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE, true);
    AddSpanishButtons(confirm, Gtk::BUTTONS_YES_NO);
    confirm.set_title(kApplicationTitle);
    const int answer = confirm.run();
    confirm.hide();
    if (answer == Gtk::RESPONSE_YES) report(organizer.Remove(*sel));
  });
  import.signal_clicked().connect([&] {
    Gtk::FileChooserDialog chooser(dialog, "Importar favoritos", Gtk::FILE_CHOOSER_ACTION_OPEN);
  chooser.add_button("_Cancelar", Gtk::RESPONSE_CANCEL);
  chooser.add_button("_Abrir", Gtk::RESPONSE_OK);
  auto filter = Gtk::FileFilter::create();
  filter->set_name("Marcadores (*.html, *.htm)");
  filter->add_pattern("*.html");
  filter->add_pattern("*.htm");
  chooser.add_filter(filter);
  const int answer = chooser.run();
  const std::string file = chooser.get_filename();
  chooser.hide();
  // A cancelled chooser, or one that returns no file name, leaves the favorites unchanged.
  if (answer != Gtk::RESPONSE_OK || file.empty()) return;
  auto result = organizer.Import(file, "");
  // A failed import is reported and the tree rebuilt, like any other change.
  if (!result.ok()) {
    report(result.failure());
    return;
  }
  // The tree is rebuilt before the summary so the new entries show behind it. For example, 12
  // favorites, 2 folders and 1 skipped give "Se importaron 12 favoritos y 2 carpetas; se omitieron
  // 1.".
  refill();
  Tell(dialog,
       "Se importaron " + std::to_string(result->imported) + " favoritos y " + std::to_string(result->folders) +
           " carpetas; se omitieron " + std::to_string(result->skipped) + ".",
       Gtk::MESSAGE_INFO);
});

dialog.show_all();
// Blocks until Cerrar or the window is closed. The handlers above capture locals by reference, and
// those locals stay valid only while this run lasts.
dialog.run();
}  // namespace kst

}  // namespace kst
