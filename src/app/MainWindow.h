// The main window's own logic: what happens when it loads, its first activation, the layout rule
// that keeps the page area filling the window, and the exit command.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Observers.h"
#include "shell/BrowserState.h"
#include "shell/CommandRegistry.h"
#include "files/ErrorLog.h"
#include "files/SettingsFile.h"
#include "shell/LoadSteps.h"
#include "contracts/Dialogs.h"
#include "contracts/MainWindowView.h"
#include "contracts/ToolWindows.h"
#include "contracts/WebView.h"
#include "contracts/Widgets.h"
#include "core/Twips.h"  // the designed frame around the page container
#include "tabs/TabSet.h"

namespace kst {

// Designed heights of the rows above the page area, in twips.
inline constexpr int kToolbarHeight = 555;  // Command9
inline constexpr int kUrlHeight = 330;
inline constexpr int kTabStripHeight = 345;

// The arithmetic of the layout rule, in twips.
struct Layout {
  static int PageAreaWidth(int windowWidth) { return windowWidth - kMainFrameWidth; }
  static int PageAreaHeight(int windowHeight) { return windowHeight - kMainFrameHeight; }
  static int PageHeight(int pictureBHeight, int tabStripHeight, int urlHeight, int toolbarHeight) {
    return pictureBHeight - (tabStripHeight + urlHeight + toolbarHeight + 50);
  }
};

// The address web view 0 opens at start-up: the command line when it holds more than blanks (as
// it stands), else the address-bar text when a start page put one there, else "about:blank".
std::string ChooseFirstAddress(const std::string& commandLine, const std::string& urlText);

struct MainWindowParts {
  MainWindowView& window;
  ComboBox& address;
  TabStrip& tabStrip;
  WebViewSet& views;
  MessageBox& messages;
  ToolWindows& tools;
  MenuImages& menuImages;
  AddressList& addresses;
};

class MainWindow {
 public:
  MainWindow(MainWindowParts parts, BrowserState& state, ErrorLog& log, SettingsFile settings,
             std::string contactEmail);

  // Registers the exit command and button.
  void RegisterCommands(CommandRegistry& registry);

  // Load, steps 1 to 10; a failing step ends the load and is told in two message boxes.
  void Load(const std::string& commandLine);
  // Only the first activation does work: the other nine views become blank pages.
  void OnActivated();
  // Runs once, after the first activation has set the other views up.
  [[nodiscard]] Subscription OnFirstActivation(std::function<void()> callback) {
    return firstActivated_.Add(std::move(callback));
  }
  // Window size in twips (outer size as the layout rule counts it).
  void OnResized(int windowWidth, int windowHeight);
  void LayoutPageArea();
  // The exit command: the tool windows, then the main window; nothing when a listener of
  // OnExitRequested sets `cancel` (downloads still running are the person's to give up).
  void ExitProgram();
  [[nodiscard]] Subscription OnExitRequested(std::function<void(bool& cancel)> callback) {
    return exitRequested_.Add(std::move(callback));
  }

  TabSet& tabs() { return tabs_; }
  BrowserState& state() { return state_; }
  ErrorLog& log() { return log_; }
  int FirstActivation() const { return firstActivation_; }
  const std::string& FirstAddress() const { return firstAddress_; }

 private:
  MainWindowParts p_;
  BrowserState& state_;
  ErrorLog& log_;
  SettingsFile settings_;
  std::string contactEmail_;
  TabSet tabs_;
  // The window's caption follows the tab model's.
  struct CaptionFollower final : TabModel::Observer {
    explicit CaptionFollower(MainWindowView& w) : window(w) {}
    void WindowCaptionChanged(const std::string& caption) override { window.SetCaption(caption); }
    MainWindowView& window;
  } captionFollower_;
  Subscription captionSubscription_;
  std::vector<Subscription> registrations_;
  int firstActivation_ = 1;
  Observers<> firstActivated_;
  Observers<bool&> exitRequested_;
  std::string firstAddress_;
};

}  // namespace kst
