/*
 * Builds a horizontal GTK find bar and drives one web view's find controller from it. Typing,
 * toggling the case box, or opening the bar with text already in the entry all go through Search,
 * which starts a new search. Next, Previous and Enter only step through the matches of the search
 * already started. The controller reports back through found-text and failed-to-find-text, which
 * write the result label. Close, Escape and an emptied entry end the search and clear that label.
 */
#include "webkit/WindowFindBar.h"

#include <string>

#include "contracts/FindBar.h"

namespace kst {

namespace {

// Search asks for one match more than kMaxFindMatches, so any count above the limit only means
// "more than the limit". With a limit of 100, a report of 101 reads "Más de 100 coincidencias".
std::string ResultText(guint matches) {
  if (matches == 1) return "1 coincidencia";
  if (matches > kMaxFindMatches) return "Más de " + std::to_string(kMaxFindMatches) + " coincidencias";
  return std::to_string(matches) + " coincidencias";
}

// The label is a mnemonic: the underscore in "_Anterior" makes Alt+A press the button.
GtkWidget* Button(const char* label, GCallback clicked, gpointer self) {
  GtkWidget* button = gtk_button_new_with_mnemonic(label);
  g_signal_connect(button, "clicked", clicked, self);
  return button;
}

}  // namespace

// The controller is the view's own and takes no reference here, and the destructor disconnects
// from it, so the view must outlive the bar.
WindowFindBar::WindowFindBar(WebKitWebView* view) : controller_(webkit_web_view_get_find_controller(view)) {
  bar_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
  gtk_container_set_border_width(GTK_CONTAINER(bar_), 3);
  entry_ = gtk_entry_new();
  gtk_entry_set_width_chars(GTK_ENTRY(entry_), 14);
  gtk_entry_set_placeholder_text(GTK_ENTRY(entry_), "Texto a buscar");
  matchCase_ = gtk_check_button_new_with_label("Mayúsculas/minúsculas");
  result_ = gtk_label_new("");
  gtk_label_set_xalign(GTK_LABEL(result_), 0);
  gtk_label_set_width_chars(GTK_LABEL(result_), 18);
  GtkWidget* close = gtk_button_new_from_icon_name("window-close", GTK_ICON_SIZE_MENU);
  gtk_button_set_relief(GTK_BUTTON(close), GTK_RELIEF_NONE);
  gtk_widget_set_tooltip_text(close, "Cerrar la barra de búsqueda");
  g_signal_connect(close, "clicked", G_CALLBACK(OnClose), this);
  gtk_box_pack_start(GTK_BOX(bar_), gtk_label_new("Buscar:"), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(bar_), entry_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(bar_), Button("_Anterior", G_CALLBACK(OnPrevious), this), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(bar_), Button("_Siguiente", G_CALLBACK(OnNext), this), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(bar_), matchCase_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(bar_), result_, FALSE, FALSE, 0);
  gtk_box_pack_end(GTK_BOX(bar_), close, FALSE, FALSE, 0);
  // Children are shown first and the bar itself is then hidden and marked no-show-all. An owner's
  // show_all leaves the bar hidden, and Open later reveals it with its children already visible.
  gtk_widget_show_all(bar_);
  gtk_widget_hide(bar_);
  gtk_widget_set_no_show_all(bar_, TRUE);
  g_signal_connect(entry_, "changed", G_CALLBACK(OnChanged), this);
  g_signal_connect(entry_, "activate", G_CALLBACK(OnActivate), this);
  g_signal_connect(entry_, "key-press-event", G_CALLBACK(OnKey), this);
  // A change of case sensitivity searches again at once. The swapped connect passes this as the
  // lambda's only argument.
  g_signal_connect_swapped(matchCase_, "toggled",
                           G_CALLBACK(+[](gpointer self) { static_cast<WindowFindBar*>(self)->Search(); }), this);
  g_signal_connect(controller_, "found-text", G_CALLBACK(OnFound), this);
  g_signal_connect(controller_, "failed-to-find-text", G_CALLBACK(OnFailed), this);
}

WindowFindBar::~WindowFindBar() { g_signal_handlers_disconnect_by_data(controller_, this); }

void WindowFindBar::Open() {
  gtk_widget_show(bar_);
  gtk_widget_grab_focus(entry_);
  // Close ended the earlier search, so reopening with old text starts it again.
  if (gtk_entry_get_text_length(GTK_ENTRY(entry_)) > 0) Search();
}

void WindowFindBar::Close() {
  // Ending the search clears the page's highlighted matches before the label is emptied.
  webkit_find_controller_search_finish(controller_);
  gtk_label_set_text(GTK_LABEL(result_), "");
  gtk_widget_hide(bar_);
}

void WindowFindBar::Search() {
  const char* text = gtk_entry_get_text(GTK_ENTRY(entry_));
  // The changed signal also fires when the entry is cleared. An empty text ends the search rather
  // than searching for nothing.
  if (!text || !*text) {
    webkit_find_controller_search_finish(controller_);
    gtk_label_set_text(GTK_LABEL(result_), "");
    return;
  }
  // Wrap-around lets Next go from the last match back to the first. The search ignores case unless
  // the box is checked.
  guint options = WEBKIT_FIND_OPTIONS_WRAP_AROUND;
  if (!gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(matchCase_))) options |= WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE;
  webkit_find_controller_search(controller_, text, options, kMaxFindMatches + 1);
}

void WindowFindBar::OnChanged(GtkEditable*, gpointer self) { static_cast<WindowFindBar*>(self)->Search(); }

// Enter behaves like Next, since typing has already started the search.
void WindowFindBar::OnActivate(GtkEntry*, gpointer self) { OnNext(nullptr, self); }

void WindowFindBar::OnNext(GtkButton*, gpointer self) {
  webkit_find_controller_search_next(static_cast<WindowFindBar*>(self)->controller_);
}

void WindowFindBar::OnPrevious(GtkButton*, gpointer self) {
  webkit_find_controller_search_previous(static_cast<WindowFindBar*>(self)->controller_);
}

void WindowFindBar::OnClose(GtkButton*, gpointer self) { static_cast<WindowFindBar*>(self)->Close(); }

// Escape closes the bar and returns TRUE so the entry handles it no further. Every other key
// returns FALSE and reaches the entry as usual.
gboolean WindowFindBar::OnKey(GtkWidget*, GdkEventKey* event, gpointer self) {
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  static_cast<WindowFindBar*>(self)->Close();
  return TRUE;
}

void WindowFindBar::OnFound(WebKitFindController*, guint matches, gpointer self) {
  gtk_label_set_text(GTK_LABEL(static_cast<WindowFindBar*>(self)->result_), ResultText(matches).c_str());
}

void WindowFindBar::OnFailed(WebKitFindController*, gpointer self) {
  gtk_label_set_text(GTK_LABEL(static_cast<WindowFindBar*>(self)->result_), "No se encuentra");
}

}  // namespace kst
