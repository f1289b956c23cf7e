// Which of the engine's downloads go on: those the person asked for (a typed or chosen address, a
// click on a link, the page menu's "Descargar archivo vinculado"), and those a page starts on its
// own only where the person has said "Permitir" for that site. The first download a page tries on
// its own shows a bar over the page asking; until the person allows, nothing is written.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <set>
#include <string>
#include <vector>

#include "contracts/DownloadRules.h"

namespace kst {

inline constexpr const char* kAutomaticDownloadsText = "Este sitio intenta descargar archivos automáticamente";
inline constexpr const char* kAllowDownloadsCaption = "Permitir";
inline constexpr const char* kBlockDownloadsCaption = "Bloquear";

class DownloadGate {
 public:
  DownloadGate() = default;
  ~DownloadGate();
  DownloadGate(const DownloadGate&) = delete;
  DownloadGate& operator=(const DownloadGate&) = delete;

  // Follows the view's navigations from now on. Call it before anything else connects to the view:
  // its responses the engine cannot show are decided here, before anyone else hears of them.
  void Watch(WebKitWebView* view);

  // Loads `uri` for the person (typed, chosen, "Reintentar"): a download it leads to is saved.
  static void LoadForPerson(WebKitWebView* view, const std::string& uri);
  // The next navigation to `uri` is the program's own, for the person (a reload, back, forward).
  static void NoteLoadForPerson(WebKitWebView* view, const std::string& uri);
  // Whether a download the engine has just begun may go on. One begun by no view (the Descargas
  // window's "Reintentar") may; one of a view nobody watches may not.
  static bool Admit(WebKitDownload* download);
  // The bar over the view's page while it asks, or nullptr.
  static GtkWidget* QuestionBar(WebKitWebView* view);

  struct ViewState;

 private:
  static ViewState* StateOf(WebKitWebView* view);
  static DownloadVerdict Verdict(ViewState& state, const std::string& uri, bool subframeResponse);
  static void Ask(ViewState& state);
  static void DropQuestion(ViewState& state);

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer);
  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer);
  static void OnDownloadItem(GSimpleAction*, GVariant*, gpointer);
  static void OnQuestionAnswered(GtkInfoBar*, gint, gpointer);
  static void OnQuestionGone(GtkWidget*, gpointer);
  static void OnViewDestroyed(GtkWidget*, gpointer);
  static void OnViewGone(gpointer, GObject*);

  SiteAnswers answers_;
  std::set<WebKitWebView*> views_;  // watched and not yet finalized
};

}  // namespace kst
