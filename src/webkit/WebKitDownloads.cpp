/*
 * Tracks every download of the engine's default web context and reports each step to the program's
 * download events. A download reaches the program through OnStarted, which cancels it if
 * DownloadGate refuses it and otherwise tracks it; Start tracks downloads the program begins
 * itself. Track gives each download an id, holds a reference and connects the destination,
 * progress, failure and finish signals, and OnFinished releases it through Forget. The entries map
 * is the shared state: every handler ignores downloads it does not hold.
 */
#include "webkit/WebKitDownloads.h"

#include <webkit2/webkit2.h>

#include <vector>

#include "core/OwnFiles.h"
#include "webkit/DownloadGate.h"
#include "glib/GlibPtr.h"
#include "webkit/WebKitViewSet.h"

namespace kst {

// For example, if the desktop's download directory is the home folder itself, the result is
// home/"Downloads".
std::filesystem::path DesktopDownloadFolder() {
  const std::filesystem::path home = g_get_home_dir();
  const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (desktop && *desktop && std::filesystem::path(desktop) != home) return desktop;
  return home / "Downloads";
}

namespace {

// Why a download failed, in the words the Descargas window shows.
std::string Reason(GError* error) {
  // A null error, another error domain and unknown codes all fall through to the network wording
  // at the end.
  if (!error) return "motivo desconocido";
  if (error->domain == WEBKIT_DOWNLOAD_ERROR) {
    switch (error->code) {
      case WEBKIT_DOWNLOAD_ERROR_NETWORK:
        return "error de red o conexión cortada";
      case WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER:
        return "cancelada";
      case WEBKIT_DOWNLOAD_ERROR_DESTINATION:
        return "no se puede escribir el archivo";
      default:
        break;
    }
  }
  return "error de red o conexión cortada";
}

// The engine writes what arrives into a file of its own beside the destination, made with the
// system's defaults, and moves it over the destination at the end: both are the person's alone.
void OnCreatedDestination(WebKitDownload*, gchar* destination, gpointer) {
  // The destination comes as a URI; one that is not a local file converts to null, and nothing is
  // changed.
  gl::Chars path(destination ? g_filename_from_uri(destination, nullptr, nullptr) : nullptr);
  if (!path) return;
  const std::string file = path.get();
  // Both the final file and the engine's partial file beside it are handed to KeepToOwner.
  for (const std::string& made : {file, file + ".wkdownload"}) KeepToOwner(made);
}

}  // namespace

WebKitDownloads::WebKitDownloads(const WebKitViewSet* views)
    : views_(views), context_(webkit_web_context_get_default()) {
  // The default context carries every view that uses it, so downloads from any such view arrive
  // here.
  g_signal_connect(context_, "download-started", G_CALLBACK(OnStarted), this);
}

WebKitDownloads::~WebKitDownloads() {
  // The handlers are cut before the cancels, so no signal raised during teardown reaches this
  // object.
  g_signal_handlers_disconnect_by_data(context_, this);
  // Nobody is left to finish them: their partial files go with them.
  for (auto& [download, entry] : entries_) {
    g_signal_handlers_disconnect_by_data(download, this);
    webkit_download_cancel(download);
    g_object_unref(download);
  }
}

// Tracking the same download twice returns the existing entry and takes no second reference. Ids
// start at 1 and grow, so they are never reused.
WebKitDownloads::Entry* WebKitDownloads::Track(WebKitDownload* download) {
  if (auto it = entries_.find(download); it != entries_.end()) return &it->second;
  g_object_ref(download);
  Entry& e = entries_[download];
  e.id = nextId_++;
  g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), this);
  g_signal_connect(download, "created-destination", G_CALLBACK(OnCreatedDestination), this);
  g_signal_connect(download, "received-data", G_CALLBACK(OnReceived), this);
  g_signal_connect(download, "failed", G_CALLBACK(OnFailed), this);
  g_signal_connect(download, "finished", G_CALLBACK(OnFinished), this);
  return &e;
}

void WebKitDownloads::Forget(WebKitDownload* download) {
  auto it = entries_.find(download);
  if (it == entries_.end()) return;
  // The handlers go before the reference is dropped, so none can run against an erased entry.
  g_signal_handlers_disconnect_by_data(download, this);
  entries_.erase(it);
  g_object_unref(download);
}

// Returns -1 when there is no view set, the download has no view, or its view is no longer in the
// set.
int WebKitDownloads::ViewIndexOf(WebKitDownload* download) const {
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (!views_ || !view) return -1;
  for (int i = 0; i < views_->Count(); ++i)
    if (views_->EngineView(i) == view) return i;
  return -1;
}

void WebKitDownloads::OnStarted(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  auto* s = static_cast<WebKitDownloads*>(self);
  if (s->entries_.count(download)) return;  // one of ours (Start): the program knows of it
  // A page's download the person did not ask for ends here, before anything is written.
  if (!DownloadGate::Admit(download)) {
    webkit_download_cancel(download);
    return;
  }
  const int id = s->Track(download)->id;
  const std::string address = gl::Str(webkit_uri_request_get_uri(webkit_download_get_request(download)));
  if (s->events_) s->events_->DownloadStarted(id, address, s->ViewIndexOf(download));
}

gboolean WebKitDownloads::OnDecideDestination(WebKitDownload* download, gchar* suggested, gpointer self) {
  auto* s = static_cast<WebKitDownloads*>(self);
  auto it = s->entries_.find(download);
  // FALSE leaves the destination to the engine's own handling.
  if (it == s->entries_.end() || !s->events_) return FALSE;
  const std::string path = s->events_->DownloadDestination(it->second.id, gl::Str(suggested));
  // An empty path means the program declined the download: it is cancelled, and TRUE stops the
  // default handling.
  if (path.empty()) {
    webkit_download_cancel(download);
    return TRUE;
  }
  gl::Chars uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  if (!uri) {
    webkit_download_cancel(download);
    return TRUE;
  }
  // The program created the file to hold the name: the engine may write over it.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void WebKitDownloads::OnReceived(WebKitDownload* download, guint64, gpointer self) {
  auto* s = static_cast<WebKitDownloads*>(self);
  auto it = s->entries_.find(download);
  if (it == s->entries_.end() || !s->events_) return;
  WebKitURIResponse* response = webkit_download_get_response(download);
  // Without a response the total is 0, which the receiver must read as an unknown size.
  const guint64 total = response ? webkit_uri_response_get_content_length(response) : 0;
  s->events_->DownloadProgress(it->second.id, webkit_download_get_received_data_length(download), total,
                               webkit_download_get_elapsed_time(download));
}

void WebKitDownloads::OnFailed(WebKitDownload* download, GError* error, gpointer self) {
  auto* s = static_cast<WebKitDownloads*>(self);
  auto it = s->entries_.find(download);
  if (it == s->entries_.end()) return;
  // OnFinished reads this flag so that a failed download is not also reported as finished.
  it->second.failed = true;
  const bool cancelled = g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
  if (s->events_) s->events_->DownloadFailed(it->second.id, Reason(error), cancelled);
}

// Comes last, after "failed" too.
void WebKitDownloads::OnFinished(WebKitDownload* download, gpointer self) {
  auto* s = static_cast<WebKitDownloads*>(self);
  auto it = s->entries_.find(download);
  if (it == s->entries_.end()) return;
  // The entry is copied because Forget erases it.
  const Entry e = it->second;
  s->Forget(download);
  if (!e.failed && s->events_) s->events_->DownloadFinished(e.id);
}

// An unknown id does nothing. A cancelled download still goes through OnFailed and OnFinished.
void WebKitDownloads::Cancel(int id) {
  for (auto& [download, entry] : entries_)
    if (entry.id == id) {
      webkit_download_cancel(download);
      return;
    }
}

// Returns -1 when the context returns no download.
int WebKitDownloads::Start(const std::string& address) {
  WebKitDownload* download = webkit_web_context_download_uri(context_, address.c_str());
  if (!download) return -1;
  const int id = Track(download)->id;
  g_object_unref(download);  // Track holds its own
  return id;
}

}  // namespace kst
