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
#include "glib/GlibPtr.h"
#include "webkit/PageHandling.h"
#include "webkit/WebKitDom.h"

namespace kst {

class WebKitSlot final : public WebView, private PageOwner {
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

  void SetSilent(bool silent) override { page_.SetSilent(silent); }
  bool Silent() const override { return page_.silent(); }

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
  bool Insecure() const override { return page_.insecure(); }
  Status RefreshBypassingCache() override;
  Status SetZoomPercent(int percent) override;
  int ZoomPercent() const override;
  Status ShowInspector() override;
  Status OpenWindow(const std::string& address) override;

  // Moves this slot's page (engine view, history, typed text) to `other` and the other's here;
  // each slot keeps its place, size, stacking and flags.
  void SwapPageWith(WebKitSlot& other);

  GtkWidget* container() const { return container_.get(); }
  WebKitWebView* engineView() const { return page_.view(); }
  // The bar that says the page does not answer, with its "Esperar" and "Detener" buttons.
  GtkWidget* unresponsiveNotice() const { return page_.notice(); }
  // Where the slot sits inside the page area, in pixels.
  GdkRectangle PixelGeometry() const;

 private:
  WebKitWebView* EnsureView();
  WebKitWebView* view() const { return page_.view(); }
  void BuildPageWidgets();
  void ConnectSignals();
  void DisconnectSignals();
  void DropView();
  bool HoldsDocument() const { return page_.HoldsDocument(); }
  GtkWindow* ParentWindow() const;
  void Raise(const std::function<void(WebViewEvents&)>& raise) { page_.Raise(raise); }
  void RaiseBlankLoad();
  bool RaiseNewWindow(const NewWindowFacts& facts);
  Status Relayout();

  // What the page asks of the tab (PageOwner).
  bool OpenLinkBehind(WebKitNavigationAction* action) override;
  void OpenLinkInWindow(const std::string& href) override;
  void PageFullScreen(bool entered) override;
  // New windows (WebKitSlotNewWindow.cpp).
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer);
  // Keys and the mouse on the page (WebKitSlotPage.cpp).
  static gboolean OnScroll(GtkWidget*, GdkEventScroll*, gpointer);
  static gboolean OnInspectorAttach(WebKitWebInspector*, gpointer);

  EngineShared& shared_;
  const int index_;
  // The page's widgets go with the page when slots exchange pages, so an engine view is never
  // re-parented: the container (the overlay child, blank until a view exists) holds a box with
  // the unresponsive notice above the engine view.
  gl::Object<GtkWidget> container_;
  GtkWidget* box_ = nullptr;  // owned by container_
  int left_ = 0, top_ = 1230, width_ = 2625, height_ = 2205;
  std::string blankUri_;                          // what a slot without an engine view shows: "" or "about:blank"
  std::optional<NewWindowFacts> newWindowFacts_;  // while NewWindow2 is being handled
  PageHandling page_;
  std::shared_ptr<WebKitDom> dom_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kst
