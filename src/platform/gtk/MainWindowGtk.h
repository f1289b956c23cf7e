// The main browsing window on GTK: builds every control at its designed place, the menu bar from
// the menu table, and forwards what happens to the window's logic.
#pragma once

#include <gtkmm.h>

#include <filesystem>
#include <map>
#include <memory>

#include "app/BrowserState.h"
#include "app/Clock.h"
#include "app/ErrorLog.h"
#include "app/MainWindow.h"
#include "app/MenuTable.h"
#include "favorites/HistoryAddresses.h"
#include "platform/sqlite/SqliteHistoryStore.h"
#include "nav/AddressBar.h"
#include "nav/PageEvents.h"
#include "nav/SearchBox.h"
#include "tabs/NewWindowHandler.h"
#include "tabs/TabCommands.h"
#include "platform/gtk/GtkWidgets.h"
#include "platform/webkit/WebKitViewSet.h"

namespace kst {

// Receives the web views' events and hands them to whoever handles them now.
class EventRouter final : public WebViewEvents {
 public:
  // Called before the handler with each document completion (used by the start-up report).
  std::function<void(int, const std::string&)> onDocumentComplete;
  void BeforeNavigate2(int i, const std::string& url) override { if (target) target->BeforeNavigate2(i, url); }
  void NewWindow2(int i, bool& cancel) override { if (target) target->NewWindow2(i, cancel); }
  void DocumentComplete(int i, const std::string& url) override {
    if (onDocumentComplete) onDocumentComplete(i, url);
    if (target) target->DocumentComplete(i, url);
  }
  void TitleChange(int i, const std::string& t) override { if (target) target->TitleChange(i, t); }
  void StatusTextChange(int i, const std::string& t) override { if (target) target->StatusTextChange(i, t); }
  void ProgressChange(int i, std::int32_t p, std::int32_t m) override { if (target) target->ProgressChange(i, p, m); }
  void NavigateComplete(int i, const std::string& url) override { if (target) target->NavigateComplete(i, url); }
  WebViewEvents* target = nullptr;
};

class MainWindowGtk final : public Gtk::Window, public MainWindowView, public ToolWindows {
 public:
  MainWindowGtk(const std::filesystem::path& appFolder, WebKitOptions options = {});
  ~MainWindowGtk() override;

  // Runs the load while the window is still hidden, then shows it maximized.
  void LoadAndShow(const std::string& commandLine);

  // MainWindowView
  std::string Caption() const override { return get_title(); }
  void SetCaption(const std::string& caption) override;
  void SetGoButtonPicture() override;
  int PageAreaWidth() const override { return pageAreaWidth_; }
  int PageAreaHeight() const override { return pageAreaHeight_; }
  Status SetPageAreaWidth(int twips) override;
  Status SetPageAreaHeight(int twips) override;
  void Close() override;

  // ToolWindows: none of the developer tools exists yet.
  bool IsOpen(const std::string&) const override { return false; }
  void Close(const std::string&) override {}

  MainWindow& logic() { return *logic_; }
  PageEvents& pageEvents() { return *pageEvents_; }
  TabCommands& tabCommands() { return *tabCommands_; }
  WebKitViewSet& views() { return *views_; }
  EventRouter& events() { return router_; }
  BrowserState& state() { return state_; }

 protected:
  bool on_delete_event(GdkEventAny* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  Gtk::Button& GraphicalButton(Gtk::Button& b, const char* caption, const char* icon, int left, int top, int width,
                               int height);
  template <class W>
  W& Place(W& widget, int left, int top, int width, int height);
  void OnPageAreaAllocated();
  void WireNavigation();
  void WireTabs();
  Gtk::MenuItem* MakeMenuItem(const MenuEntry& e);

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
  Gtk::Button backButton_, forwardButton_, stopButton_, refreshButton_, favoritesButton_, historyButton_, searchButton_, exitButton_, goButton_,
      closeTabButton_;
  Gtk::Entry searchEntry_, loadTimeEntry_, statusEntry_, popupBannerEntry_;
  Gtk::RadioButton spanishOption_, englishOption_;
  Gtk::ComboBoxText addressCombo_{true};
  Gtk::Overlay progressBox_;
  Gtk::ProgressBar progressBar_;
  Gtk::Label progressText_;
  Gtk::Notebook tabNotebook_;
  std::map<std::string, Gtk::MenuItem*> menuItems_;

  // Adapters and logic.
  GtkComboBox address_{addressCombo_};
  GtkTextBox loadTime_{loadTimeEntry_};
  GtkTextBox statusBox_{statusEntry_};
  GtkProgress progress_{progressBar_, progressText_, 100};
  GtkTextBox banner_{popupBannerEntry_};
  GtkTimer bannerTimer_{kBannerMilliseconds};
  GtkUi ui_;
  Gtk::Menu windowPopup_;  // the "&Ventana" menu again, as the tab strip's context menu
  GtkTabStrip strip_{tabNotebook_};
  GtkMessageBox messages_{[this]() -> Gtk::Window* { return this; }};
  struct NoMenuImages : MenuImages {
    void InstallMenuImages() override {}
  } menuImages_;
  std::unique_ptr<WebKitViewSet> views_;
  std::unique_ptr<MainWindow> logic_;
  std::unique_ptr<AddressBar> addressBar_;
  std::unique_ptr<PageEvents> pageEvents_;
  std::unique_ptr<SearchBox> searchBox_;
  std::unique_ptr<TabCommands> tabCommands_;
  std::unique_ptr<NewWindowHandler> newWindows_;

  int pageAreaWidth_ = 11895;
  int pageAreaHeight_ = 8475;
  int lastAllocW_ = -1, lastAllocH_ = -1;
  bool resizePending_ = false;
  bool closing_ = false;
  bool loadReported_ = false;
};

}  // namespace kst
