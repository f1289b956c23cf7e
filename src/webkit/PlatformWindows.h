// Windows of the program's own for new-window requests that the program leaves to the platform:
// a title bar and the page, outside the tab set. Their views raise no events of the view set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "webkit/GlibPtr.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitSettings WebKitSettings;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace kst {

class DownloadGate;

class PlatformWindows {
 public:
  PlatformWindows(WebKitSettings* settings, DownloadGate& downloads);
  ~PlatformWindows();
  PlatformWindows(const PlatformWindows&) = delete;
  PlatformWindows& operator=(const PlatformWindows&) = delete;

  // The view to hand back from "create": related to the opener so that window.opener works; its
  // window shows when the engine says the page is ready. `unasked`: requested without a gesture.
  WebKitWebView* CreateForRequest(WebKitWebView* opener, bool unasked);
  // Opens `uri` in a new window whose view is related to `opener`.
  void Open(WebKitWebView* opener, const std::string& uri);

  int Count() const { return static_cast<int>(windows_.size()); }
  // Windows still open that a tab's page opened without a user gesture.
  int UnaskedCount() const;

  struct Window;  // one open window and its view

 private:
  Window& Add(WebKitWebView* opener, bool unasked);
  void Forget(Window* window);

  // The tabs' settings, except that a script cannot open a window without a click: the engine's
  // own protection, so that these windows cannot multiply on their own.
  gl::Object<WebKitSettings> settings_;
  gl::Object<WebKitUserContentManager> content_;
  DownloadGate& downloads_;
  std::vector<std::unique_ptr<Window>> windows_;
};

}  // namespace kst
