// The main browsing window on GTK: builds every control at its designed place, the menu bar and the
// buttons from the command tables, runs each command through the registry, and applies what the
// logic says. It holds no decisions of its own.
#pragma once

#include <gtkmm.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "app/Browser.h"
#include "shell/BrowserState.h"
#include "core/Clock.h"
#include "files/ErrorLog.h"
#include "shell/MenuTable.h"
#include "favorites/HistoryAddresses.h"
#include "gtk/BlockedPopupsWindowGtk.h"
#include "gtk/DownloadsWindowGtk.h"
#include "gtk/BrowserKeys.h"
#include "gtk/FavoritesDialogsGtk.h"
#include "gtk/GtkDialogs.h"
#include "gtk/GtkFileDialogs.h"
#include "gtk/GtkFindBar.h"
#include "gtk/GtkLauncher.h"
#include "gtk/GtkToolWindowLauncher.h"
#include "gtk/GtkToolWindows.h"
#include "gtk/GtkWidgets.h"
#include "gtk/SidePanesGtk.h"
#include "sqlite/SqliteHistoryStore.h"
#include "webkit/WebKitBrowsingEngine.h"
#include "webkit/WebKitDownloads.h"
#include "webkit/WebKitFinder.h"
#include "webkit/WebKitViewSet.h"

namespace kst {

// Receives the web views' events and hands them to whoever handles them now.
class EventRouter final : public WebViewEvents {
 public:
  // Called before the handler with each document completion (used by the start-up report).
  std::function<void(int, const std::string&)> onDocumentComplete;
  void BeforeNavigate2(int i, const std::string& url) override {
    if (target) target->BeforeNavigate2(i, url);
  }
  void NewWindow2(int i, bool& cancel) override {
    if (target) target->NewWindow2(i, cancel);
  }
  void DocumentComplete(int i, const std::string& url) override {
    if (onDocumentComplete) onDocumentComplete(i, url);
    if (target) target->DocumentComplete(i, url);
  }
  void TitleChange(int i, const std::string& t) override {
    if (target) target->TitleChange(i, t);
  }
  void StatusTextChange(int i, const std::string& t) override {
    if (target) target->StatusTextChange(i, t);
  }
  void ProgressChange(int i, std::int32_t p, std::int32_t m) override {
    if (target) target->ProgressChange(i, p, m);
  }
  void NavigateComplete(int i, const std::string& url) override {
    if (target) target->NavigateComplete(i, url);
  }
  void ProcessTerminated(int i, const std::string& url) override {
    if (target) target->ProcessTerminated(i, url);
  }
  WebViewEvents* target = nullptr;
};

class MainWindowGtk final : public Gtk::Window, public MainWindowView {
 public:
  MainWindowGtk(const std::filesystem::path& appFolder, WebKitOptions options = {});
  ~MainWindowGtk() override;

  // Runs the load while the window is still hidden, then shows it maximized.
  void LoadAndShow(const std::string& commandLine);
  // The two halves of it, for the start-up sequence: the load and the favorites fill, hidden; then shown.
  void LoadHidden(const std::string& commandLine);
  void ShowMaximized();

  // MainWindowView
  std::string Caption() const override { return get_title(); }
  void SetCaption(const std::string& caption) override;
  void SetGoButtonPicture() override;
  int PageAreaWidth() const override { return pageAreaWidth_; }
  int PageAreaHeight() const override { return pageAreaHeight_; }
  Status SetPageAreaWidth(int twips) override;
  Status SetPageAreaHeight(int twips) override;
  void Close() override;

  Browser& browser() { return *browser_; }
  BrowserKeysGtk& keys() { return *keys_; }
  CommandRegistry& commands() { return browser_->commands(); }
  BrowserState& state() { return state_; }
  ErrorLog& log() { return *log_; }
  WebKitViewSet& views() { return *views_; }
  EventRouter& events() { return router_; }
  GtkToolWindows& toolWindows() { return tools_; }
  MessageBox& messages() { return messages_; }
  InputBox& input() { return input_; }
  Launcher& launcher() { return launcher_; }
  const std::filesystem::path& appFolder() const { return appFolder_; }
  // The container of the controls and views, for panes laid over it.
  Gtk::Overlay& pageArea() { return pageArea_; }
  Gtk::Layout& controls() { return controls_; }

 protected:
  bool on_delete_event(GdkEventAny* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void WireAccessKeys(Gtk::Menu& menu);
  void BuildWindowPopup();
  Gtk::MenuItem* MakeMenuItem(const MenuEntry& e);
  Gtk::Button& MakeToolbarButton(const ToolbarButton& b);
  Gtk::Button& Button(CommandId id) { return *buttons_.at(id); }
  void Dispatch(Gtk::Widget& widget, CommandId id);
  void UpdateSensitivity(CommandId id);
  template <class W>
  W& Place(W& widget, int left, int top, int width, int height);
  void OnPageAreaAllocated();
  void WireTextBoxes();
  void WireSidePanes();
  void TearDown();

  std::filesystem::path appFolder_;

  // Program-wide state and services.
  SystemClock clock_;
  BrowserState state_;
  std::unique_ptr<ErrorLog> log_;
  // Declared after the log: destroyed before it, as its error lines go there.
  std::unique_ptr<HistoryStore> history_;
  std::unique_ptr<HistoryAddresses> historyAddresses_;
  EventRouter router_;

  // Controls.
  Gtk::Box vbox_{Gtk::ORIENTATION_VERTICAL};
  Gtk::MenuBar menuBar_;
  Glib::RefPtr<Gtk::AccelGroup> accel_;
  Gtk::Overlay pageArea_;
  Gtk::Layout controls_;
  std::map<CommandId, std::unique_ptr<Gtk::Button>> buttons_;
  Gtk::Entry searchEntry_, loadTimeEntry_, statusEntry_, popupBannerEntry_;
  Gtk::RadioButton spanishOption_, englishOption_;
  Gtk::ComboBoxText addressCombo_{true};
  Gtk::Overlay progressBox_;
  Gtk::ProgressBar progressBar_;
  Gtk::Label progressText_;
  Gtk::Label zoomLabel_;  // the selected page's zoom level, while it is not 100 %
  Gtk::Notebook tabNotebook_;
  Gtk::Menu windowPopup_;  // the "&Ventana" menu again, as the tab strip's context menu
  // Every widget that runs a command, by command: sensitive exactly while the command has a handler.
  std::multimap<CommandId, Gtk::Widget*> commandWidgets_;

  // Adapters.
  GtkComboBox address_{addressCombo_};
  GtkTextBox loadTime_{loadTimeEntry_};
  GtkTextBox statusBox_{statusEntry_};
  GtkProgress progress_{progressBar_, progressText_, 100};
  GtkTextBox popupBanner_{popupBannerEntry_};
  GtkLabelBox zoomLevel_{zoomLabel_};
  GtkTimer bannerTimer_{kBannerMilliseconds};
  GtkTimer sessionTimer_{300};  // the open tabs are saved at most about three times a second
  GtkEventLoop loop_;
  GtkClipboard clipboard_;
  GtkLauncher launcher_;
  GtkTabStrip strip_{tabNotebook_};
  GtkMessageBox messages_{[this]() -> Gtk::Window* { return this; }};
  GtkInputBox input_{[this]() -> Gtk::Window* { return this; }};
  GtkToolWindows tools_;
  std::unique_ptr<GtkToolWindowLauncher> toolLauncher_;
  struct NoMenuImages : MenuImages {
    void InstallMenuImages() override {}
  } menuImages_;
  GtkFileDialogs files_{[this]() -> Gtk::Window* { return this; }};
  GtkFocusedTextBox focusedText_{*this};
  GtkModalDialogs dialogs_{[this]() -> Gtk::Window* { return this; }};
  GtkFindBar findBar_;
  std::unique_ptr<WebKitViewSet> views_;
  // The favorites and history panes, over the views; their dialogs.
  std::unique_ptr<SidePanesGtk> panes_;
  FavoritesDialogsGtk favoritesDialogs_{[this]() -> Gtk::Window* { return this; }};
  std::unique_ptr<FavoritesWidgets> favoritesWidgets_;
  std::unique_ptr<WebKitFinder> finder_;
  std::unique_ptr<WebKitBrowsingEngine> engine_;
  // The web context's downloads and the Descargas window.
  std::unique_ptr<WebKitDownloads> downloadEngine_;
  DownloadsWindowGtk downloadsWindow_;
  std::unique_ptr<DownloadParts> downloads_;
  BlockedPopupsWindowGtk blockedPopupsWindow_;  // "Ventanas bloqueadas"
  std::unique_ptr<Browser> browser_;
  std::unique_ptr<BrowserKeysGtk> keys_;

  // Connections to GTK and GLib signals whose handlers reach the logic: cut before it goes.
  std::vector<sigc::connection> connections_;
  sigc::connection resizeIdle_, activateIdle_, typingIdle_;
  Subscription commandsSubscription_;

  int pageAreaWidth_ = 11895;
  int pageAreaHeight_ = 8475;
  int lastAllocW_ = -1, lastAllocH_ = -1;
  bool closing_ = false;
  bool loadReported_ = false;
};

}  // namespace kst
