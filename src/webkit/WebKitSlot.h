// One of the main window's web views. Until it first loads something other than "about:blank"
// it owns no engine view at all (and so no web process): only a blank placeholder in the overlay.
// Each page it loads runs in a web process of its own; Discard gives the engine view up again.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "contracts/WebView.h"
#include "webkit/EngineShared.h"
#include "webkit/GlibPtr.h"
#include "webkit/ScriptChannel.h"
#include "webkit/WebKitDom.h"

namespace kst {

// A page title as one line: runs of line breaks and tabs become single blanks.
std::string OneLine(const char* text);

class WebKitSlot final : public WebView {
 public:
  WebKitSlot(EngineShared& shared, int index);
  ~WebKitSlot() override;
  WebKitSlot(const WebKitSlot&) = delete;
  WebKitSlot& operator=(const WebKitSlot&) = delete;

  int Index() const override { return index_; }
  Status Navigate(const std::string& address) override;
  Status GoBack() override;
  Status GoForward() override;
  Status Stop() override;
  Status Refresh() override;
  Status ExecWB(std::int32_t command, std::int32_t option) override;
  Result<std::int32_t> QueryStatusWB(std::int32_t command) override;

  Result<HtmlDocument> Document() override;
  Result<NewWindowFacts> NewWindowRequest() override;
  std::string LocationURL() override;
  std::string LocationName() override;

  void SetSilent(bool silent) override { silent_ = silent; }
  bool Silent() const override { return silent_; }

  int Left() const override { return left_; }
  int Top() const override { return top_; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  Status SetLeft(int twips) override;
  Status SetTop(int twips) override;
  Status SetWidth(int twips) override;
  Status SetHeight(int twips) override;
  Status ZOrder(int position) override;
  Status SetFocus() override;
  Status Discard() override;
  bool Insecure() const override { return insecure_; }
  Status RefreshBypassingCache() override;
  Status SetZoomPercent(int percent) override;
  int ZoomPercent() const override;
  Status ShowInspector() override;
  Status OpenWindow(const std::string& address) override;

  // Moves this slot's page (engine view, history, typed text) to `other` and the other's here;
  // each slot keeps its place, size, stacking and flags.
  void SwapPageWith(WebKitSlot& other);

  GtkWidget* container() const { return container_.get(); }
  WebKitWebView* engineView() const { return view_.get(); }
  // The bar that says the page does not answer, with its "Esperar" and "Detener" buttons.
  GtkWidget* unresponsiveNotice() const { return notice_; }
  // Where the slot sits inside the page area, in pixels.
  GdkRectangle PixelGeometry() const;

 private:
  WebKitWebView* EnsureView();
  void BuildPageWidgets();
  void ConnectSignals();
  void DisconnectSignals();
  void DropView();
  void ShowProcessEndedPage(int reason);
  bool HoldsDocument() const;
  GtkWindow* ParentWindow() const;
  void Raise(const std::function<void(WebViewEvents&)>& raise);
  void LogRaiseFailure(std::string_view what) noexcept;  // a handler let something escape
  void RaiseBlankLoad();
  bool RaiseNewWindow(const NewWindowFacts& facts);
  Status Relayout();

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
  void FollowVisibility();
  void StopChecking();
  void CheckAnswering();
  void HaveEngineCheck();
  // New windows (WebKitSlotNewWindow.cpp).
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer);
  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer);
  static void OnOpenLinkInWindow(GSimpleAction*, GVariant*, gpointer);
  // Keys and the mouse on the page (WebKitSlotPage.cpp).
  static gboolean OnScroll(GtkWidget*, GdkEventScroll*, gpointer);
  static gboolean OnInspectorAttach(WebKitWebInspector*, gpointer);
  // A middle click or Ctrl+click on a link: opened behind the selected tab, the page stays.
  bool OpenLinkBehind(WebKitNavigationAction* action);
  void CloseInspector();

  EngineShared& shared_;
  const int index_;
  // The page's widgets go with the page when slots exchange pages, so an engine view is never
  // re-parented: the container (the overlay child, blank until a view exists) holds a box with
  // the unresponsive notice above the engine view.
  gl::Object<GtkWidget> container_;
  GtkWidget* box_ = nullptr;     // owned by container_
  GtkWidget* notice_ = nullptr;  // owned by box_
  gl::Object<WebKitWebView> view_;
  gl::Object<WebKitUserContentManager> content_;
  gl::Object<GSimpleAction> openLinkAction_;
  int left_ = 0, top_ = 1230, width_ = 2625, height_ = 2205;
  bool silent_ = false;
  std::string blankUri_;  // what a slot without an engine view shows: "" or "about:blank"
  std::string hoveredLink_;
  std::string downloadAddress_;                   // what a view whose only load became a download shows
  std::string lastTitle_;                         // the last title raised for the current page
  std::string readTitle_;                         // read from the page when the engine had not told it yet
  std::optional<NewWindowFacts> newWindowFacts_;  // while NewWindow2 is being handled
  bool stopRequested_ = false;                    // "Detener" ended the page's process
  guint checkTimer_ = 0;                          // while the page is in sight
  guint lateTimer_ = 0;                           // after each question, for a late answer
  bool awaitingAnswer_ = false;                   // the last question has not been answered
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
  std::shared_ptr<WebKitDom> dom_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kst
