// Ctrl+F in a window outside the tab set: a small bar over the engine's find controller, with the
// same words as the main window's find bar.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace kst {

class WindowFindBar {
 public:
  explicit WindowFindBar(WebKitWebView* view);
  ~WindowFindBar();
  WindowFindBar(const WindowFindBar&) = delete;
  WindowFindBar& operator=(const WindowFindBar&) = delete;

  // The bar, hidden until opened; its owner packs it.
  GtkWidget* widget() const { return bar_; }
  void Open();
  void Close();
  bool IsOpen() const { return gtk_widget_get_visible(bar_); }
  // What the result label says ("3 coincidencias", "No se encuentra", or nothing).
  const char* Result() const { return gtk_label_get_text(GTK_LABEL(result_)); }
  GtkWidget* entry() const { return entry_; }

 private:
  void Search();
  static void OnChanged(GtkEditable*, gpointer);
  static void OnActivate(GtkEntry*, gpointer);
  static void OnNext(GtkButton*, gpointer);
  static void OnPrevious(GtkButton*, gpointer);
  static void OnClose(GtkButton*, gpointer);
  static gboolean OnKey(GtkWidget*, GdkEventKey*, gpointer);
  static void OnFound(WebKitFindController*, guint, gpointer);
  static void OnFailed(WebKitFindController*, gpointer);

  WebKitFindController* controller_;  // the view's own
  GtkWidget* bar_;                    // owned by whoever packs it
  GtkWidget* entry_;
  GtkWidget* matchCase_;
  GtkWidget* result_;
};

}  // namespace kst
