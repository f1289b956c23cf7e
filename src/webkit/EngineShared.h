// State the views of one set share: engine settings, printing choices, the popup windows.
#pragma once

#include <cstdio>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <glib/gstdio.h>

#include <functional>
#include <string>
#include <vector>

#include "webkit/DownloadGate.h"
#include "glib/GlibPtr.h"
#include "webkit/PlatformWindows.h"
#include "webkit/WebKitViewSet.h"

namespace kst {

// An engine view made before any slot needs one, its web process started by an empty document that
// leaves nothing in its history: the first slot to need a view takes it instead of starting one.
struct SpareView {
  gl::Object<WebKitWebView> view;
  gl::Object<WebKitUserContentManager> content;
  bool ready = false;  // the empty document has loaded and its process still runs
  bool ended = false;  // its process ended before any slot took it
};

struct EngineShared {
  GtkOverlay* overlay = nullptr;
  WebViewEvents* events = nullptr;
  std::vector<GtkWidget*> containers;  // the slots' overlay children, by slot index
  WebKitOptions options;
  // One line for the error log (or standard error when the program gave no log).
  void LogError(const std::string& line) const {
    if (options.logError)
      options.logError(line);
    else
      std::fprintf(stderr, "kestrun: %s\n", line.c_str());
  }
  gl::Object<WebKitSettings> settings;
  int createdViews = 0;
  // Non-zero while a "create" request is being answered: the web process is waiting for us.
  int engineBusy = 0;
  // Page setup and printer choices, kept from one print to the next.
  gl::Object<GtkPageSetup> pageSetup;
  gl::Object<GtkPrintSettings> printSettings;
  // Which downloads of the views go on; before the windows, whose views it watches too.
  DownloadGate downloadGate;
  PlatformWindows windows;
  // The print previews written so far: the desktop's viewer may still read them while the program
  // runs, so they go when the views do.
  std::vector<std::string> previewFiles;
  // Ctrl+wheel over a page: +1 toward the reader, -1 away (the view set's owner zooms).
  std::function<void(int direction)> zoomWheel;
  // A page went into full screen or left it (the view set's owner hides or shows its rows).
  std::function<void(bool entered)> pageFullScreen;
  // While set, every view fills the whole page area (full screen).
  bool fillArea = false;
  SpareView spare;

  explicit EngineShared(WebKitSettings* s) : settings(s), windows(*this, s) {}
  ~EngineShared() {
    for (const std::string& file : previewFiles) g_remove(file.c_str());
  }
  EngineShared(const EngineShared&) = delete;
  EngineShared& operator=(const EngineShared&) = delete;
};

// Turns the web process sandbox on before the first web process starts, where the machine has
// bubblewrap; says once on standard error when it cannot.
void PrepareEngine();

// A slot's engine view as every slot has it: the set's settings, a content manager of its own that
// carries the frame-loaded script. Related to no other view, so its page gets a process of its own.
void NewEngineView(EngineShared& shared, gl::Object<WebKitWebView>& view,
                   gl::Object<WebKitUserContentManager>& content);
// Makes the spare view and starts its web process; nothing when there is one already.
void PrepareSpareView(EngineShared& shared);
// Hands the spare over when its process is up (false otherwise); the view is no longer watched.
bool TakeSpareView(EngineShared& shared, gl::Object<WebKitWebView>& view,
                   gl::Object<WebKitUserContentManager>& content);
void DropSpareView(EngineShared& shared);

// Place of a slot's container in the overlay's stacking order (higher is nearer the front), or -1.
int StackIndex(const EngineShared& shared, GtkWidget* container);
// Puts a slot's container at exactly that place among the overlay's children.
void MoveToStackIndex(EngineShared& shared, GtkWidget* container, int target);
// Maps the view at the front and unmaps every other one: the engine then treats their pages as
// hidden and need not keep drawing them.
void ShowFrontViewOnly(EngineShared& shared);

}  // namespace kst
