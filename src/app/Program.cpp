#include "app/Program.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/AppFolder.h"
#include "core/BuildConfig.h"
#include "favorites/FavoritesFolder.h"
#include "favorites/HistoryList.h"
#include "sqlite/HistoryClearing.h"
#include "sqlite/SqliteHistoryStore.h"
#include "webkit/PagesOnScreen.h"

namespace kst {

namespace {

constexpr const char* kNoSandboxText = "Las páginas se ejecutan sin aislamiento: instale bubblewrap";

}  // namespace

Program::Program(const std::filesystem::path& appFolder, WebKitOptions options) : appFolder_(appFolder) {
  log_ = std::make_unique<ErrorLog>(appFolder / "Errores.Log", clock_, [this] {
    PageInfo page;
    if (!views_) return page;
    WebView& v = (*views_)[state_.tabs.ActiveIndex()];
    page.title = v.LocationName();
    page.address = v.LocationURL();
    return page;
  });

  history_ = OpenHistoryStore(DataHome(), [this](const std::string& line) { log_->LogError(line); });
  historyAddresses_ = std::make_unique<HistoryAddresses>(*history_);

  window_ = std::make_unique<MainWindowGtk>(kBannerMilliseconds);
  MainWindowGtk& w = *window_;

  // What the engine fails at outside any handler goes to the error log too.
  if (!options.logError) options.logError = [this](const std::string& line) { log_->LogError(line); };
  views_ = CreateWebKitViewSet(w.pageArea().gobj(), router_, kMaxTabs, options);
  toolLauncher_ = std::make_unique<ToolLauncher>(w.toolWindows(), state_, w.loop(), [this] {
    MainWindowGtk& shown = *window_;
    return ToolWindowServices{shown, *views_,    state_.tabs,        shown.input(),     shown.launcher(),
                              *log_, appFolder_, textWindows_.get(), pageSources_.get()};
  });
  panes_ = std::make_unique<SidePanesGtk>(w.pageArea(), &HistoryTimeText);
  favoritesWidgets_ = std::make_unique<FavoritesWidgets>(FavoritesWidgets{
      panes_->tree(), panes_->historyList(), panes_->favoritesPane(), panes_->historyPane(), w.favoritesDialogs()});
  pageSources_ = std::make_unique<WebKitPageSources>(*views_);
  finder_ = std::make_unique<WebKitFinder>(*views_);
  engine_ = std::make_unique<WebKitBrowsingEngine>(*views_);
  downloadEngine_ = std::make_unique<WebKitDownloads>(views_.get());
  downloadsWindow_ = std::make_unique<DownloadsWindowGtk>();
  downloads_ =
      std::make_unique<DownloadParts>(DownloadParts{*downloadEngine_, *downloadsWindow_, DesktopDownloadFolder});
  blockedPopupsWindow_ = std::make_unique<BlockedPopupsWindowGtk>();
  textWindows_ = std::make_unique<OriginalSourceWindows>(w);
  // Above the views: added after them, and their restacking keeps to themselves.
  w.pageArea().add_overlay(w.findBar().widget());
  notices_ = std::make_unique<GtkNotices>();
  notices_->Attach(w.pageArea(), [this] {
    const PageRectangle r = FrontPageRectangle(*views_);
    return Gdk::Rectangle(r.x, r.y, r.width, r.height);
  });
  // The person is told in the window, not only on standard error, that a page is not contained.
  if (!PagesSandboxed()) notices_->sandbox().Show(kNoSandboxText);
  browser_ = std::make_unique<Browser>(
      BrowserParts{.window = w,
                   .address = w.address(),
                   .tabStrip = w.tabStrip(),
                   .views = *views_,
                   .loadTime = w.loadTime(),
                   .statusBox = w.statusBox(),
                   .progress = w.progress(),
                   .popupBanner = w.popupBanner(),
                   .bannerTimer = w.bannerTimer(),
                   .messages = w.messages(),
                   .input = w.input(),
                   .loop = w.loop(),
                   .clipboard = w.clipboard(),
                   .launcher = w.launcher(),
                   .tools = w.toolWindows(),
                   .menuImages = w.menuImages(),
                   .addressList = *historyAddresses_,
                   .history = history_.get(),
                   .clock = clock_,
                   .log = *log_,
                   .files = w.fileDialogs(),
                   .focusedText = w.focusedText(),
                   .dialogs = w.modalDialogs(),
                   .findBar = w.findBar(),
                   .finder = *finder_,
                   .engine = *engine_,
                   .toolLauncher = toolLauncher_.get(),
                   .favorites = favoritesWidgets_.get(),
                   .downloads = downloads_.get(),
                   .sessionTimer = &w.sessionTimer(),
                   .zoomLevel = &w.zoomLevel(),
                   .blockedPopups = blockedPopupsWindow_.get(),
                   .sessionNotice = &notices_->session(),
                   .textWindows = textWindows_.get()},
      state_,
      BrowserConfig{.settingsFile = appFolder / "Opciones.Kst",
                    .contactEmail = build::kContactEmail,
                    .searchHost = build::kSearchHost,
                    .englishSearch = [this] { return window_->EnglishSearch(); },
                    .version = ProgramVersion{build::kVersionMajor, build::kVersionMinor, build::kVersionRevision},
                    .clearHistory =
                        [this] {
                          // What the store still had queued is written first, then cleared with the rest.
                          history_->Flush(std::chrono::seconds(2));
                          return ClearVisitedPages(HistoryFilePath(DataHome()));
                        },
                    .favoritesFolder = [] { return LocateFavoritesFolder(DataHome()); },
                    .endProgram =
                        [] {
                          // The favorites folder cannot be had: the program ends here, nothing saved.
                          std::fflush(nullptr);
                          std::_Exit(EXIT_FAILURE);
                        }});
  route_ = router_.Route(browser_->viewEvents());
  w.findBar().SetEvents(&browser_->findInPage());
  keys_ =
      std::make_unique<BrowserKeysGtk>(BrowserKeysParts{w, w.menuBar(), w.controls(), *views_, browser_->commands()});
  WireControls();
  // Only when a test names the file: what it waits for, one line each.
  if (std::shared_ptr<EventFile> events = EventFile::FromEnvironment())
    eventReport_ = std::make_unique<EventReport>(std::move(events), state_.tabs, router_);
}

void Program::WireControls() {
  MainWindowGtk& w = *window_;
  // The strips' "X" buttons run the toggles as the toolbar buttons do.
  connections_.push_back(panes_->favoritesPane().closeButton().signal_clicked().connect(
      [this] { browser_->commands().Run(CommandId::ToggleFavoritesPane); }));
  connections_.push_back(panes_->historyPane().closeButton().signal_clicked().connect(
      [this] { browser_->commands().Run(CommandId::ToggleHistoryPane); }));
  subscriptions_.push_back(panes_->tree().OnNodeClick([this](int node) {
    if (auto* f = browser_->favorites()) f->OnNodeClick(node);
  }));
  subscriptions_.push_back(panes_->historyList().OnDoubleClick([this] {
    if (auto* h = browser_->historyList()) h->OnDoubleClick();
  }));

  w.Connect(browser_->commands(), *this);
  w.tabStrip().Attach(state_.tabs);
  subscriptions_.push_back(w.tabStrip().OnClick([this](int position) { browser_->tabs().OnTabClicked(position); }));
  subscriptions_.push_back(w.tabStrip().OnMouseDown(
      [this](int button, int x, int y) { browser_->tabCommands().OnStripMouseDown(button, x, y); }));
  subscriptions_.push_back(browser_->tabCommands().OnShowWindowMenu([this](int, int) { window_->PopUpWindowMenu(); }));
  subscriptions_.push_back(w.bannerTimer().OnTick([this] { browser_->newWindows().OnBannerTimer(); }));
  subscriptions_.push_back(w.sessionTimer().OnTick([this] {
    if (auto* session = browser_->session()) session->OnTimer();
  }));
  subscriptions_.push_back(w.address().OnClick([this] { browser_->addressBar().OnListPick(); }));
  subscriptions_.push_back(w.OnClosed([this] {
    if (auto* session = browser_->session()) session->Finish();
    downloadsWindow_->hide();
    // The visits still queued reach the file before the program ends (bounded wait).
    history_->Flush(std::chrono::seconds(2));
  }));
}

Program::~Program() {
  // Everything that can call into the logic is cut first: the notebook, the views and the timers
  // still raise signals while they are torn down, and none of them may reach a handler that is gone.
  for (auto& c : connections_) c.disconnect();
  subscriptions_.clear();
  keys_.reset();
  window_->Disconnect();
  notices_->Detach();
  route_.Reset();
  if (history_) history_->Flush(std::chrono::seconds(2));
}

void Program::LoadHidden(const std::string& commandLine) {
  // KST_REPORT_LOAD=1: print how long web view 0 took from the load to its first document, for the
  // whole-program measurements in bench/.
  if (const char* report = std::getenv("KST_REPORT_LOAD"); report && std::string(report) == "1") {
    const auto start = std::chrono::steady_clock::now();
    subscriptions_.push_back(router_.OnDocumentComplete([this, start](int index, const std::string& url) {
      if (index != 0 || loadReported_) return;
      loadReported_ = true;
      const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      std::printf("LOADED %.1f %s\n", ms, url.c_str());
      std::fflush(stdout);
    }));
  }
  browser_->mainWindow().Load(commandLine);
  // The engine started ahead served the first page, or has nothing to serve.
  views_->DropPreparedView();
  if (auto* session = browser_->session()) session->Start();
  if (auto* favorites = browser_->favorites()) favorites->Fill();
}

}  // namespace kst
