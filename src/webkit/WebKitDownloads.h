// The engine's downloads: every one the web context begins (whatever view asked, and whether or
// not that view is still open) and the download rules let through is told to the program, saved
// where it says, and can be cancelled.
#pragma once

#include <glib.h>

#include <filesystem>
#include <map>
#include <string>

#include "contracts/Downloads.h"

typedef struct _WebKitDownload WebKitDownload;
typedef struct _WebKitWebContext WebKitWebContext;

namespace kst {

class WebKitViewSet;

// The desktop's download folder (`xdg-user-dir DOWNLOAD`); "Downloads" in the home folder when
// the desktop names none, or names the home folder itself.
std::filesystem::path DesktopDownloadFolder();

class WebKitDownloads final : public DownloadEngine {
 public:
  // `views` (may be null) tells which of the main window's views a download came from.
  explicit WebKitDownloads(const WebKitViewSet* views = nullptr);
  ~WebKitDownloads() override;
  WebKitDownloads(const WebKitDownloads&) = delete;
  WebKitDownloads& operator=(const WebKitDownloads&) = delete;

  void SetEvents(DownloadEvents* events) override { events_ = events; }
  void Cancel(int id) override;
  int Start(const std::string& address) override;

 private:
  struct Entry {
    int id = 0;
    bool failed = false;
  };
  Entry* Track(WebKitDownload* download);
  int ViewIndexOf(WebKitDownload* download) const;
  void Forget(WebKitDownload* download);

  static void OnStarted(WebKitWebContext*, WebKitDownload*, gpointer);
  static gboolean OnDecideDestination(WebKitDownload*, gchar*, gpointer);
  static void OnReceived(WebKitDownload*, guint64, gpointer);
  static void OnFailed(WebKitDownload*, GError*, gpointer);
  static void OnFinished(WebKitDownload*, gpointer);

  const WebKitViewSet* views_;
  DownloadEvents* events_ = nullptr;
  WebKitWebContext* context_;
  // Each download holds a reference of ours until it ends.
  std::map<WebKitDownload*, Entry> entries_;
  int nextId_ = 1;
};

}  // namespace kst
