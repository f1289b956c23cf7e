#include "gtk/GtkFileDialogs.h"

namespace kst {

namespace {

// GTK's file-name box completes inline even while it has no list of names to complete from (an
// address such as http://… in a chooser of local files): each key then asks the absent list for its
// first row and GTK prints a critical. The box keeps its drop-down list of names; inline completion
// stays off, whatever the chooser sets as the folder changes.
void HoldInlineCompletionOff(GtkWidget* widget) {
  if (!GTK_IS_ENTRY(widget)) return;
  GtkEntryCompletion* completion = gtk_entry_get_completion(GTK_ENTRY(widget));
  if (!completion || g_object_get_data(G_OBJECT(completion), "kst-inline-off")) return;
  g_object_set_data(G_OBJECT(completion), "kst-inline-off", GINT_TO_POINTER(1));
  const auto off = [](GObject* object, GParamSpec*, gpointer) {
    auto* c = GTK_ENTRY_COMPLETION(object);
    if (gtk_entry_completion_get_inline_completion(c)) gtk_entry_completion_set_inline_completion(c, FALSE);
  };
  g_signal_connect(completion, "notify::inline-completion", G_CALLBACK(+off), nullptr);
  off(G_OBJECT(completion), nullptr, nullptr);
}

// The first widget at or under `widget` that `is` accepts, depth first.
template <typename Is>
GtkWidget* FindWidget(GtkWidget* widget, Is is) {
  if (is(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* c = children; c && !found; c = c->next) found = FindWidget(GTK_WIDGET(c->data), is);
  g_list_free(children);
  return found;
}

GtkWidget* FindChooserWidget(GtkWidget* widget) {
  return FindWidget(widget, [](GtkWidget* w) { return GTK_IS_FILE_CHOOSER_WIDGET(w); });
}

// The chooser's own box for a typed name or path (not its search box).
GtkWidget* FindLocationEntry(GtkWidget* widget) {
  return FindWidget(widget, [](GtkWidget* w) {
    return GTK_IS_ENTRY(w) && g_strcmp0(G_OBJECT_TYPE_NAME(w), "GtkFileChooserEntry") == 0;
  });
}

void ForEachEntry(GtkWidget* widget) {
  HoldInlineCompletionOff(widget);
  if (!GTK_IS_CONTAINER(widget)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c; c = c->next) ForEachEntry(GTK_WIDGET(c->data));
  g_list_free(children);
}

}  // namespace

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
  if (action == Gtk::FILE_CHOOSER_ACTION_OPEN) {
    // The location box shown from the start, and realized at once: GTK makes it on a key (Ctrl+L,
    // "/", a letter) and hands the keys still coming (the release of Ctrl+A that opened the chooser,
    // of that same key) to it before it is realized, with a critical for each.
    dialog.signal_map().connect([&dialog] {
      if (GtkWidget* chooser = FindChooserWidget(GTK_WIDGET(dialog.gobj())))
        g_signal_emit_by_name(chooser, "location-popup", "");
      if (GtkWidget* entry = FindLocationEntry(GTK_WIDGET(dialog.gobj()))) gtk_widget_realize(entry);
      ForEachEntry(GTK_WIDGET(dialog.gobj()));
    });
    // Ctrl+L goes to that box, as in the address bar; GTK's own key would hide the box when it
    // has the keyboard already, and the next letters would start a search instead.
    dialog.signal_key_press_event().connect(
        [&dialog](GdkEventKey* e) {
          // With the keyboard in the location box, GTK's Escape would only leave the box: the
          // person means to close the chooser, as everywhere else.
          if (e->keyval == GDK_KEY_Escape && !(e->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK))) {
            dialog.response(Gtk::RESPONSE_CANCEL);
            return true;
          }
          if (!(e->state & GDK_CONTROL_MASK) || gdk_keyval_to_lower(e->keyval) != GDK_KEY_l) return false;
          GtkWidget* entry = FindLocationEntry(GTK_WIDGET(dialog.gobj()));
          if (!entry || !gtk_widget_get_mapped(entry)) return false;
          gtk_widget_grab_focus(entry);
          return true;
        },
        false);
  }
  dialog.signal_set_focus().connect([](Gtk::Widget* focused) {
    if (focused) HoldInlineCompletionOff(focused->gobj());
  });
  ForEachEntry(GTK_WIDGET(dialog.gobj()));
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
