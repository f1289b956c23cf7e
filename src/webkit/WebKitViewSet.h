// The ten web views of the main window on WebKitGTK.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contracts/PageArea.h"
#include "contracts/WebView.h"

typedef struct _GtkOverlay GtkOverlay;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitSettings WebKitSettings;

namespace kst {

struct WebKitOptions {
  // Longest wait for one read or write of a page's document.
  int scriptTimeoutMs = 3000;
  // Shows a finished print preview (the address of a PDF file). Empty: the desktop's default
  // viewer, started through GIO.
  std::function<void(const std::string& uri)> openPreview;
  // Where failures the engine reports outside any handler go (the error log); standard error when unset.
  std::function<void(const std::string& line)> logError;
};

struct EngineShared;
class WebKitSlot;

class WebKitViewSet : public WebViewSet, public PageArea {
 public:
  WebKitViewSet(GtkOverlay* pageArea, WebViewEvents& events, int count, WebKitOptions options);
  ~WebKitViewSet() override;
  WebKitViewSet(const WebKitViewSet&) = delete;
  WebKitViewSet& operator=(const WebKitViewSet&) = delete;

  int Count() const override;
  WebView& operator[](int index) override;
  int FrontIndex() const override;
  Status SwapPages(int a, int b) override;

  // The engine's view of a slot, for features that drive WebKit directly (find bar, tests);
  // nullptr while the slot has never loaded anything but "about:blank".
  WebKitWebView* EngineView(int index) const;
  // The settings every view of the set shares (scripts, images, ...).
  WebKitSettings* EngineSettings() const;
  // Starts the engine ahead of the first page: an engine view with its web process running, which
  // the first slot to load a page takes instead of starting its own. Nothing is loaded in any slot
  // and no slot raises an event for it.
  void PrepareView();
  // Ends the prepared view and its process when no slot has taken it (the first page was blank,
  // or came before the process was up): nothing runs for a page no one asked for.
  void DropPreparedView();
  // The prepared view's process is up and no slot has taken it yet.
  bool PreparedViewReady() const;
  // How many engine views the slots have created so far.
  int CreatedViewCount() const;
  // Windows opened for requests left to the platform that are still open.
  int PlatformWindowCount() const;
  void SetZoomWheel(std::function<void(int direction)> zoom) override;
  void SetFillArea(bool fill) override;
  void SetPageFullScreen(std::function<void(bool entered)> changed) override;
  bool FocusInPage() const override;

 private:
  std::unique_ptr<EngineShared> shared_;
  std::vector<std::unique_ptr<WebKitSlot>> slots_;
};

// Creates `count` web views as children of `pageArea`: each view is an overlay child placed by its
// own geometry (twips / 15 = pixels), all starting at left 0, top 1230, 2625 x 2205 twips. View 0
// starts at the front.
std::unique_ptr<WebKitViewSet> CreateWebKitViewSet(GtkOverlay* pageArea, WebViewEvents& events, int count = 10,
                                                   WebKitOptions options = {});

}  // namespace kst
