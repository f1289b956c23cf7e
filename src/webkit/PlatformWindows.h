// Windows of the program's own for new-window requests that the program leaves to the platform,
// outside the tab set. Their pages get the same handling as a tab's, but raise no events of the
// view set: each window takes its page's events itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "glib/GlibPtr.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitSettings WebKitSettings;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace kst {

struct EngineShared;

class PlatformWindows {
 public:
  PlatformWindows(EngineShared& shared, WebKitSettings* settings);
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

  EngineShared& shared_;
  // The tabs' settings, except that a script cannot open a window without a click: the engine's
  // own protection, so that these windows cannot multiply on their own.
  gl::Object<WebKitSettings> settings_;
  gl::Object<WebKitUserContentManager> content_;
  std::vector<std::unique_ptr<Window>> windows_;
};

}  // namespace kst
