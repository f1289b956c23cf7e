// The program put together: the stores, the main window with its views, panes and tool windows,
// and the logic over them, wired. The one place where windows, adapters and logic meet; the
// windows only adapt.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Browser.h"
#include "app/EventReport.h"
#include "app/EventRouter.h"
#include "app/ToolAssembly.h"
#include "contracts/HistoryStore.h"
#include "contracts/MainWindowView.h"
#include "core/Clock.h"
#include "favorites/HistoryAddresses.h"
#include "files/ErrorLog.h"
#include "gtk/BlockedPopupsWindowGtk.h"
#include "gtk/BrowserKeys.h"
#include "gtk/DownloadsWindowGtk.h"
#include "gtk/GtkNotices.h"
#include "gtk/MainWindowGtk.h"
#include "gtk/OriginalSourceWindow.h"
#include "gtk/SidePanesGtk.h"
#include "shell/BrowserState.h"
#include "webkit/WebKitBrowsingEngine.h"
#include "webkit/WebKitDownloads.h"
#include "webkit/WebKitFinder.h"
#include "webkit/WebKitPageSources.h"
#include "webkit/WebKitViewSet.h"

namespace kst {

class Program final : private MainWindowEvents {
 public:
  explicit Program(const std::filesystem::path& appFolder, WebKitOptions options = {});
  ~Program() override;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  MainWindowGtk& window() { return *window_; }
  // The bars over the page: the session brought back, the pages without their sandbox.
  GtkNotices& notices() { return *notices_; }
  Browser& browser() { return *browser_; }

  // Starts the engine's first web process while the splash still shows: the first page then
  // loads without waiting for one. Loads nothing and changes nothing the load reads.
  void PrepareEngine() { views_->PrepareView(); }
  // Works out the hidden window's styles and sizes, so that showing it is quick.
  void PrepareWindow() { window_->PrepareToShow(); }
  // The start-up sequence's two halves: the load and the favorites fill while the window is
  // hidden; then the window shown.
  void LoadHidden(const std::string& commandLine);
  void ShowMaximized() { window_->ShowMaximized(); }

 private:
  // MainWindowEvents: what the person does in the window, handed to the logic.
  void OnAddressKeyDown(int keyCode) override { browser_->addressBar().OnKeyDown(keyCode); }
  void OnAddressKeyPress(int code, const std::string& typed) override {
    browser_->addressBar().OnKeyPress(code, typed);
  }
  void OnAddressKeyUp() override { browser_->addressBar().OnKeyUp(); }
  bool AddressKeyLeftToTheBox(int code) const override { return AddressBar::LeftToTheWidget(code); }
  void OnAddressEditedByPerson() override { browser_->addressBar().OnEditedByPerson(); }
  void OnAddressFocusChanged(bool focused) override { browser_->addressBar().OnFocusChanged(focused); }
  void OnAddressSelectedByPerson() override { browser_->addressBar().OnSelectedByPerson(); }
  void OnSearchTextChanged(const std::string& text) override { browser_->searchBox().OnTextChanged(text); }
  void OnSearchKeyPress(int code, bool english) override { browser_->searchBox().OnKeyPress(code, english); }
  void OnResized(int width, int height) override { browser_->mainWindow().OnResized(width, height); }
  void OnActivated() override { browser_->mainWindow().OnActivated(); }
  void OnCloseRequested() override { browser_->mainWindow().ExitProgram(); }

  void WireControls();

  std::filesystem::path appFolder_;

  // Program-wide state and services.
  SystemClock clock_;
  BrowserState state_;
  std::unique_ptr<ErrorLog> log_;
  // Declared after the log: destroyed before it, as its error lines go there.
  std::unique_ptr<HistoryStore> history_;
  std::unique_ptr<HistoryAddresses> historyAddresses_;
  EventRouter router_;

  // The window, then what lies over its page area (the views, the panes): those go first.
  std::unique_ptr<MainWindowGtk> window_;
  std::unique_ptr<WebKitViewSet> views_;
  std::unique_ptr<ToolLauncher> toolLauncher_;
  std::unique_ptr<SidePanesGtk> panes_;
  std::unique_ptr<FavoritesWidgets> favoritesWidgets_;
  std::unique_ptr<WebKitFinder> finder_;
  std::unique_ptr<WebKitBrowsingEngine> engine_;
  // The web context's downloads and the Descargas window.
  std::unique_ptr<WebKitDownloads> downloadEngine_;
  std::unique_ptr<DownloadsWindowGtk> downloadsWindow_;
  std::unique_ptr<DownloadParts> downloads_;
  std::unique_ptr<BlockedPopupsWindowGtk> blockedPopupsWindow_;  // "Ventanas bloqueadas"
  std::unique_ptr<GtkNotices> notices_;
  // The program's own windows for Temporal.txt and Errores.Log when the desktop has no text editor.
  std::unique_ptr<OriginalSourceWindows> textWindows_;
  std::unique_ptr<WebKitPageSources> pageSources_;
  std::unique_ptr<Browser> browser_;
  std::unique_ptr<BrowserKeysGtk> keys_;

  // The widgets' reports to the logic: cut before it goes.
  std::vector<Subscription> subscriptions_;
  std::vector<sigc::connection> connections_;
  // The views' events to the logic; ended after the window is cut, before the logic goes.
  Subscription route_;
  bool loadReported_ = false;
  std::unique_ptr<EventReport> eventReport_;  // first to go
};

}  // namespace kst
