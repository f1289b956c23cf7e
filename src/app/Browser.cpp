/*
 * Builds the browser's parts over the given widgets and services, registers each part's commands
 * in commands_, and wires parts to one another through subscriptions kept in registrations_. The
 * main window, address bar, page events, search box, tab commands, new-window handling, tab
 * switching, page keys, design mode, find bar and browser commands are always built. Zoom, blocked
 * popups, tool windows, favorites with history, downloads and the session are built only when
 * their parts are given. Handlers that reach a part test its pointer when they run, so a part
 * built later in the constructor, or never built, is handled either way.
 */
#include "app/Browser.h"

#include "app/ToolTable.h"

namespace kst {

Browser::Browser(BrowserParts parts, BrowserState& state, BrowserConfig config)
    : p_(parts), state_(state), config_(std::move(config)) {
  // The main window comes first and takes its own copy of the settings file and contact address
  // from config_.
  mainWindow_ = std::make_unique<MainWindow>(MainWindowParts{p_.window, p_.address, p_.tabStrip, p_.views, p_.messages,
                                                             p_.tools, p_.menuImages, p_.addressList},
                                             state_, p_.log, SettingsFile(config_.settingsFile), config_.contactEmail);
  mainWindow_->RegisterCommands(commands_);

  addressBar_ = std::make_unique<AddressBar>(p_.address, p_.views, state_, p_.log);
  addressBar_->RegisterCommands(commands_);
  addressBar_->SetWebSearch(config_.searchHost, config_.englishSearch);

  pageEvents_ = std::make_unique<PageEvents>(
      PageEventControls{
          .loadTime = p_.loadTime, .statusBox = p_.statusBox, .progress = p_.progress, .address = p_.address},
      tabs(), p_.views, state_, p_.clock, p_.log);
  if (p_.zoomLevel) {
    zoom_ = std::make_unique<PageZoom>(p_.views, state_, *p_.zoomLevel);
    zoom_->RegisterCommands(commands_);
  }
  // This handler is registered before blockedPopups_ and session_ exist, and it reads zoom_,
  // blockedPopups_ and session_ only when a navigation completes. A part that was never built
  // stays null and is skipped. The visit is recorded only when a history store was given.
  registrations_.push_back(pageEvents_->OnNavigateComplete([this](int index, const std::string& url) {
    if (p_.history) p_.history->RecordVisit(url);
    if (zoom_) zoom_->OnNavigateComplete(index, url);
    if (blockedPopups_) blockedPopups_->OnPageLeft(index);
    if (session_) session_->OnPageChanged(index);
  }));

  searchBox_ = std::make_unique<SearchBox>(p_.views, state_, config_.searchHost);
  // englishSearch is tested before it is called, so an unset one searches as if it had returned
  // false.
  registrations_.push_back(commands_.Register(
      CommandId::Search, [this] { searchBox_->OnSearchButton(config_.englishSearch && config_.englishSearch()); }));

  tabCommands_ =
      std::make_unique<TabCommands>(tabs(), p_.address, p_.views, state_, p_.messages, p_.loop, p_.clipboard, p_.log);
  tabCommands_->RegisterCommands(commands_);

  newWindows_ = std::make_unique<NewWindowHandler>(tabs(), p_.views, state_, p_.popupBanner, p_.bannerTimer, p_.loop,
                                                   &p_.messages);
  tabSwitching_ = std::make_unique<TabSwitching>(tabs());
  tabSwitching_->RegisterCommands(commands_);
  pageKeys_ = std::make_unique<PageKeys>(p_.address, p_.views, state_);
  pageKeys_->RegisterCommands(commands_);
  // A new-window request goes to newWindows_, which can set cancel for the page to see.
  registrations_.push_back(
      pageEvents_->OnNewWindow([this](int index, bool& cancel) { newWindows_->OnNewWindowRequest(index, cancel); }));
  if (p_.blockedPopups) {
    blockedPopups_ = std::make_unique<BlockedPopups>(p_.views, state_, *p_.blockedPopups);
    blockedPopups_->RegisterCommands(commands_);
    // Blocked popups are noted for the slot that asked for them. When tab commands exchange two
    // pages, the blocked-popup records follow the pages.
    registrations_.push_back(newWindows_->popupBlocked.Add(
        [this](int index, const std::string& address) { blockedPopups_->OnBlocked(index, address); }));
    registrations_.push_back(
        tabCommands_->pagesExchanged.Add([this](int a, int b) { blockedPopups_->OnPagesExchanged(a, b); }));
  }

  if (ToolWindowLauncher* launcher = p_.toolLauncher) {
    // One command for each row of kToolRows. Each handler holds the launcher pointer and its tool
    // by value, not this.
    for (const ToolRow& row : kToolRows)
      registrations_.push_back(commands_.Register(row.command, [launcher, tool = row.tool] { launcher->Show(tool); }));
  }
  designMode_ = std::make_unique<DesignMode>(p_.views, state_, p_.input, p_.log);
  registrations_.push_back(commands_.Register(CommandId::DesignMode, [this] { designMode_->Run(); }));
  if (FavoritesWidgets* fw = p_.favorites) {
    favorites_ = std::make_unique<Favorites>(fw->tree, fw->dialogs, p_.views, state_, p_.messages,
                                             config_.favoritesFolder, config_.endProgram);
    favorites_->RegisterCommands(commands_);
    // p_.history may be null here as well as at the visit handler. SidePanes takes the history
    // list by reference, so it is built after historyList_.
    historyList_ = std::make_unique<HistoryList>(fw->historyList, p_.history, p_.views, state_, p_.log);
    sidePanes_ =
        std::make_unique<SidePanes>(fw->favoritesPane, fw->historyPane, *historyList_, p_.views, state_, p_.log);
    sidePanes_->RegisterCommands(commands_);
  }
  findInPage_ = std::make_unique<FindInPage>(p_.findBar, p_.finder, p_.views, state_);
  browserCommands_ = std::make_unique<BrowserCommands>(
      BrowserCommandParts{p_.views, p_.address, *addressBar_, p_.files, p_.messages, p_.focusedText}, state_, p_.log);
  DialogCommands dialogs;
  dialogs.findText = [this] { findInPage_->Open(); };
  // A new options dialog is built and shown modally on each call, with the settings file opened
  // again from config_.
  dialogs.browserOptions = [this] {
    OptionsDialog(OptionsDialogParts{p_.dialogs, p_.address, p_.launcher, p_.messages, p_.textWindows}, state_, p_.log,
                  SettingsFile(config_.settingsFile), config_.settingsFile.parent_path(), config_.contactEmail)
        .ShowModal();
  };
  dialogs.internetOptions = [this] {
    InternetOptions(p_.dialogs, p_.engine, p_.messages, config_.clearHistory).ShowModal();
  };
  dialogs.about = [this] { AboutBox(p_.dialogs, p_.launcher, p_.messages, config_.version).ShowModal(); };
  browserCommands_->RegisterCommands(commands_, dialogs);

  if (DownloadParts* d = p_.downloads) {
    downloads_ = std::make_unique<Downloads>(DownloadsParts{d->engine, d->view, p_.statusBox, p_.messages, p_.launcher},
                                             d->folder);
    downloads_->RegisterCommands(commands_);
    // An exit that another handler has already cancelled is not put to the downloads. Otherwise
    // exit is cancelled when ConfirmExit returns false.
    registrations_.push_back(mainWindow_->OnExitRequested([this](bool& cancel) {
      if (!cancel) cancel = !downloads_->ConfirmExit();
    }));
  }
  // The session is kept only when both a timer and a notice are given. Its store sits under
  // StateHome()/kestrun.
  if (p_.sessionTimer && p_.sessionNotice) {
    session_ = std::make_unique<SessionKeeper>(
        SessionParts{p_.views, tabs(), *tabCommands_, *p_.sessionNotice, *p_.sessionTimer, p_.log}, state_,
        SessionStore(StateHome() / "kestrun"));
    session_->RegisterCommands(commands_);
    // The session starts its work on the window's first activation, not during construction.
    registrations_.push_back(mainWindow_->OnFirstActivation([this] { session_->OnWindowReady(); }));
  }
}

Browser::~Browser() {
  // Handlers go first: nothing a part says while it is torn down reaches them.
  registrations_.clear();
}

}  // namespace kst
