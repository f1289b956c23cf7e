// The browser's logic put together: every feature's handlers over the platform parts the window
// provides, and the command registry through which the window runs them. The GTK window builds
// one over its adapters; the tests build one over doubles.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/BrowserState.h"
#include "core/Clock.h"
#include "shell/CommandRegistry.h"
#include "files/ErrorLog.h"
#include "shell/LoadSteps.h"
#include "app/MainWindow.h"
#include "files/SettingsFile.h"
#include "favorites/Favorites.h"
#include "favorites/HistoryList.h"
#include "favorites/SidePanes.h"
#include "dialogs/AboutBox.h"
#include "dialogs/InternetOptions.h"
#include "dialogs/OptionsDialog.h"
#include "downloads/Downloads.h"
#include "nav/BrowserCommands.h"
#include "nav/FindInPage.h"
#include "nav/AddressBar.h"
#include "nav/PageEvents.h"
#include "nav/PageKeys.h"
#include "nav/PageZoom.h"
#include "nav/SearchBox.h"
#include "contracts/Clipboard.h"
#include "contracts/Dialogs.h"
#include "contracts/Downloads.h"
#include "contracts/EventLoop.h"
#include "contracts/FavoritesViews.h"
#include "contracts/BrowsingEngine.h"
#include "contracts/FileDialogs.h"
#include "contracts/FindBar.h"
#include "contracts/ModalDialogs.h"
#include "contracts/TextEditing.h"
#include "contracts/HistoryStore.h"
#include "contracts/Launcher.h"
#include "contracts/MainWindowView.h"
#include "contracts/ToolWindowLauncher.h"
#include "contracts/ToolWindows.h"
#include "contracts/WebView.h"
#include "contracts/Widgets.h"
#include "contracts/BlockedPopupsView.h"
#include "contracts/TextWindows.h"
#include "tabs/BlockedPopups.h"
#include "tabs/NewWindowHandler.h"
#include "tabs/TabCommands.h"
#include "session/SessionKeeper.h"
#include "tabs/TabSwitching.h"
#include "tools/DesignMode.h"

namespace kst {

// The engine's downloads, the Descargas window and the folder downloads are saved in.
struct DownloadParts {
  DownloadEngine& engine;
  DownloadsView& view;
  std::function<std::filesystem::path()> folder;
};

// What the window gives the logic to work through. Built by name (designated initialisers): several
// members share a type, and two of them swapped by position would still compile.
struct BrowserParts {
  MainWindowView& window;
  ComboBox& address;
  TabStrip& tabStrip;
  WebViewSet& views;
  TextBox& loadTime;   // "Tiempo: N''"
  TextBox& statusBox;  // the pages' status text
  ProgressBar& progress;
  TextBox& popupBanner;
  Timer& bannerTimer;
  MessageBox& messages;
  InputBox& input;
  EventLoop& loop;
  Clipboard& clipboard;
  Launcher& launcher;
  ToolWindows& tools;
  MenuImages& menuImages;
  AddressList& addressList;
  HistoryStore* history;  // may be absent (tests)
  const Clock& clock;
  ErrorLog& log;
  // Browser commands, dialogs and the find bar.
  FileDialogs& files;
  FocusedTextBox& focusedText;
  ModalDialogs& dialogs;
  FindBarView& findBar;
  PageFinder& finder;
  BrowsingEngine& engine;
  ToolWindowLauncher* toolLauncher = nullptr;  // opens the developer tools; absent in tests
  FavoritesWidgets* favorites = nullptr;       // the favorites tree, history list and panes; may be absent (tests)
  DownloadParts* downloads = nullptr;          // absent in tests that need none
  // Paces the saves of the open tabs ($XDG_STATE_HOME/kestrun); absent: no session is kept.
  Timer* sessionTimer = nullptr;
  TextBox* zoomLevel = nullptr;                // the zoom level beside the progress box; may be absent (tests)
  BlockedPopupsView* blockedPopups = nullptr;  // the "Ventanas bloqueadas" window; may be absent (tests)
  // The bar in which the session says what it brought back; no session is kept without it either.
  NoticeBar* sessionNotice = nullptr;
  TextWindows* textWindows = nullptr;  // shows the error log when the desktop cannot; may be absent
};

struct BrowserConfig {
  std::filesystem::path settingsFile;
  std::string contactEmail;
  std::string searchHost;
  // Whether the search box's "Ingles" option is chosen.
  std::function<bool()> englishSearch;
  ProgramVersion version;
  // Empties the browsing history for "Borrar datos de navegación"; absent when there is none.
  std::function<Status()> clearHistory;
  // The favorites folder, created when missing; empty when there can be none.
  std::function<std::filesystem::path()> favoritesFolder;
  // Ends the process at once (the favorites fill's fatal case).
  std::function<void()> endProgram;
};

class Browser {
 public:
  Browser(BrowserParts parts, BrowserState& state, BrowserConfig config);
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;
  ~Browser();

  CommandRegistry& commands() { return commands_; }
  BrowserState& state() { return state_; }
  MainWindow& mainWindow() { return *mainWindow_; }
  TabSet& tabs() { return mainWindow_->tabs(); }
  AddressBar& addressBar() { return *addressBar_; }
  PageEvents& pageEvents() { return *pageEvents_; }
  SearchBox& searchBox() { return *searchBox_; }
  TabCommands& tabCommands() { return *tabCommands_; }
  NewWindowHandler& newWindows() { return *newWindows_; }
  // Present when the window gave the favorites widgets.
  Favorites* favorites() { return favorites_.get(); }
  HistoryList* historyList() { return historyList_.get(); }
  SidePanes* sidePanes() { return sidePanes_.get(); }
  BrowserCommands& browserCommands() { return *browserCommands_; }
  FindInPage& findInPage() { return *findInPage_; }
  Downloads* downloads() { return downloads_.get(); }
  // Present when the window gave a timer for it.
  SessionKeeper* session() { return session_.get(); }
  PageZoom* zoom() { return zoom_.get(); }
  // Present when the window gave the "Ventanas bloqueadas" window.
  BlockedPopups* blockedPopups() { return blockedPopups_.get(); }
  // The web views' events go here.
  WebViewEvents& viewEvents() { return *pageEvents_; }

 private:
  BrowserParts p_;
  BrowserState& state_;
  BrowserConfig config_;
  CommandRegistry commands_;
  std::unique_ptr<MainWindow> mainWindow_;
  std::unique_ptr<AddressBar> addressBar_;
  std::unique_ptr<PageEvents> pageEvents_;
  std::unique_ptr<SearchBox> searchBox_;
  std::unique_ptr<TabCommands> tabCommands_;
  std::unique_ptr<NewWindowHandler> newWindows_;
  std::unique_ptr<DesignMode> designMode_;
  std::unique_ptr<Favorites> favorites_;
  std::unique_ptr<HistoryList> historyList_;
  std::unique_ptr<SidePanes> sidePanes_;
  std::unique_ptr<FindInPage> findInPage_;
  std::unique_ptr<BrowserCommands> browserCommands_;
  std::unique_ptr<Downloads> downloads_;
  std::unique_ptr<SessionKeeper> session_;
  std::unique_ptr<PageKeys> pageKeys_;
  std::unique_ptr<TabSwitching> tabSwitching_;
  std::unique_ptr<PageZoom> zoom_;
  std::unique_ptr<BlockedPopups> blockedPopups_;
  std::vector<Subscription> registrations_;
};

}  // namespace kst
