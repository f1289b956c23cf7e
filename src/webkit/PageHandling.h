// What the program does for any engine view that shows a page, whoever shows it: a tab's slot or
// a window outside the tab set. It answers the engine's signals of that view (navigations and
// downloads, failed loads and the program's own failure and certificate pages, the Spanish page
// menu, a web process that ends or stops answering, the page's dialogs and permission requests)
// and raises what the page did as web-view events to whoever its owner names.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "contracts/WebView.h"
#include "glib/GlibPtr.h"
#include "webkit/ScriptChannel.h"

namespace kst {

struct EngineShared;

// A page title as one line: runs of line breaks and tabs become single blanks.
std::string OneLine(const char* text);

// What only the one who shows the view can do with what its page asks for.
class PageOwner {
 public:
  virtual ~PageOwner() = default;
  // A middle click or Ctrl+click on a link: true when the owner took it and the page stays.
  virtual bool OpenLinkBehind(WebKitNavigationAction* action) = 0;
  // The page menu's "Abrir vínculo en una ventana nueva" on a link.
  virtual void OpenLinkInWindow(const std::string& href) = 0;
  // The page went into full screen (the engine makes the whole window full screen) or left it:
  // the owner hides or shows what it has around the page.
  virtual void PageFullScreen(bool /*entered*/) {}
};

class PageHandling {
 public:
  // The page's events go to `events` under `index` (a slot's index; windows outside the tab set
  // have their own events and any index).
  PageHandling(EngineShared& shared, PageOwner& owner, WebViewEvents& events, int index);
  ~PageHandling();
  PageHandling(const PageHandling&) = delete;
  PageHandling& operator=(const PageHandling&) = delete;

  // Takes the engine view (and its content manager) and answers its signals from now on.
  void Attach(gl::Object<WebKitWebView> view, gl::Object<WebKitUserContentManager> content);
  // Closes the page and gives the view up; what the page said goes with it.
  void Detach();
  // The page goes with the program: its inspector is closed and its process ended, signals cut.
  // The view itself is destroyed by whoever holds its widget.
  void Shutdown();
  // Two owners exchange their pages: each handling keeps its owner, events and index.
  void SwapWith(PageHandling& other);

  WebKitWebView* view() const { return view_.get(); }
  ScriptChannel& channel() { return channel_; }
  // The bar that says the page does not answer, with its "Esperar" and "Detener" buttons; the
  // owner packs it above the view.
  GtkWidget* notice() const { return notice_; }
  // "Pulse Esc para salir de pantalla completa", shown for a moment when the page goes full screen;
  // the owner packs it above the view too.
  GtkWidget* fullScreenNotice() const { return fullScreenNotice_; }
  bool HoldsDocument() const;
  // The address a view whose only load became a download shows instead of none.
  const std::string& downloadAddress() const { return downloadAddress_; }
  // The title read from the page when the engine had not told it yet.
  const std::string& readTitle() const { return readTitle_; }
  // The page shown came over a certificate the person accepted.
  bool insecure() const { return insecure_; }
  void SetSilent(bool silent) { silent_ = silent; }
  bool silent() const { return silent_; }
  // Hands one event to the page's events; nothing a handler lets escape unwinds through the engine.
  void Raise(const std::function<void(WebViewEvents&)>& raise);
  void CloseInspector();
  // Escape or "Detener": the page's load stops, and a page in full screen or holding the pointer
  // lets go of it.
  void Stop();
  void StopChecking();
  void FollowVisibility();

 private:
  void ConnectSignals();
  void DisconnectSignals();
  void ShowProcessEndedPage(int reason);
  void LogRaiseFailure(std::string_view what) noexcept;
  bool OpenLinkBehind(WebKitNavigationAction* action) { return owner_.OpenLinkBehind(action); }

  // Engine signals (WebKitSlotEvents.cpp).
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer);
  // Pages that could not be shown (WebKitSlotErrors.cpp).
  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
  static gboolean OnTlsErrors(WebKitWebView*, gchar*, GTlsCertificate*, GTlsCertificateFlags, gpointer);
  // An action link of the program's own pages ("kestrun://accion/..."): carried out only for the
  // person's click on the link of the page this view shows, in its main frame; the navigation
  // itself is always dropped.
  void DecideProgramAction(WebKitNavigationAction* action, const std::string& uri);
  void ShowErrorPage(const std::string& html, const std::string& address, const std::string& status);
  // The status text the events show instead of the engine's while the program's page stands.
  std::string ShownStatus(const std::string& text) const;
  static void OnTitle(WebKitWebView*, GParamSpec*, gpointer);
  static void OnProgress(WebKitWebView*, GParamSpec*, gpointer);
  static void OnMouseTarget(WebKitWebView*, WebKitHitTestResult*, guint, gpointer);
  static void OnResourceLoad(WebKitWebView*, WebKitWebResource*, WebKitURIRequest*, gpointer);
  static void OnInspectorClosed(WebKitWebInspector*, gpointer);
  static void OnFrameLoaded(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer);
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer);
  static gboolean OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest*, gpointer);
  static gboolean OnPermission(WebKitWebView*, WebKitPermissionRequest*, gpointer);
  // The page's web process (WebKitSlotHealth.cpp).
  static void OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);
  static void OnResponsive(WebKitWebView*, GParamSpec*, gpointer);
  static void OnNoticeResponse(GtkInfoBar*, gint, gpointer);
  static void OnViewMapped(GtkWidget*, gpointer);
  static void OnViewUnmapped(GtkWidget*, gpointer);
  // While the page is in sight, a script of ours asks it now and then whether it still answers;
  // one it is late with has the engine check.
  void CheckAnswering();
  void HaveEngineCheck();
  // The page menu (WebKitSlotNewWindow.cpp).
  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer);
  static void OnOpenLinkInWindow(GSimpleAction*, GVariant*, gpointer);
  // Full screen and the pointer (PageScreen.cpp).
  static gboolean OnEnterFullScreen(WebKitWebView*, gpointer);
  static gboolean OnLeaveFullScreen(WebKitWebView*, gpointer);
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton*, gpointer);
  // A pointer-lock request answers a person's click in the page that has just happened.
  bool FollowsClick() const;
  void HideFullScreenNotice();

  EngineShared& shared_;
  PageOwner& owner_;
  WebViewEvents& events_;
  const int index_;
  GtkWidget* notice_ = nullptr;            // owned by the owner's widgets once packed
  GtkWidget* fullScreenNotice_ = nullptr;  // likewise
  gl::Object<WebKitWebView> view_;
  gl::Object<WebKitUserContentManager> content_;
  gl::Object<GSimpleAction> openLinkAction_;
  bool silent_ = false;
  std::string hoveredLink_;
  std::string downloadAddress_;  // what a view whose only load became a download shows
  std::string lastTitle_;        // the last title raised for the current page
  std::string readTitle_;        // read from the page when the engine had not told it yet
  bool stopRequested_ = false;   // "Detener" ended the page's process
  guint checkTimer_ = 0;         // while the page is in sight
  guint lateTimer_ = 0;          // after each question, for a late answer
  bool awaitingAnswer_ = false;  // the last question has not been answered
  guint fullScreenTimer_ = 0;    // until the full-screen notice goes
  gint64 lastClick_ = -1;        // when the person last pressed a mouse button in the page (monotonic)
  // The program's own page for a load that failed or a certificate not trusted, while it stands.
  struct ErrorPage {
    std::string status;     // the failure, kept in the status box instead of "Listo"
    bool starting = false;  // the page's own load has been asked for and not started yet
    std::string token;      // the one-time secret its action links carry
    std::string address;    // what failed
    std::string host;       // of a certificate warning
    gl::Object<GTlsCertificate> certificate;
  } errorPage_;
  bool insecure_ = false;  // the page shown came over a certificate the person accepted
  ScriptChannel channel_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kst
