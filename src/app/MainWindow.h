// The main window's own logic: what happens when it loads, its first activation, the layout rule
// that keeps the page area filling the window, and the exit command.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/BrowserState.h"
#include "app/ErrorLog.h"
#include "app/SettingsFile.h"
#include "platform/WebView.h"
#include "platform/Widgets.h"
#include "tabs/TabSet.h"

namespace kst {

inline constexpr const char* kInitialWindowCaption = "Kestrun Browser 3";
inline constexpr const char* kInitialUrlText = "Url";

// Designed heights of the rows above the page area, in twips.
inline constexpr int kToolbarHeight = 555;  // Command9
inline constexpr int kUrlHeight = 330;
inline constexpr int kTabStripHeight = 345;

// The window itself, as its logic drives it.
class MainWindowView {
 public:
  virtual ~MainWindowView() = default;
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetGoButtonPicture() = 0;
  // The container of every visible control; sizes in twips; negative sizes fail.
  virtual int PageAreaWidth() const = 0;
  virtual int PageAreaHeight() const = 0;
  virtual Status SetPageAreaWidth(int twips) = 0;
  virtual Status SetPageAreaHeight(int twips) = 0;
  // Closes the main window; the program ends when no window is left.
  virtual void Close() = 0;
};

// The developer tool windows that the exit command closes first.
class ToolWindows {
 public:
  virtual ~ToolWindows() = default;
  virtual bool IsOpen(const std::string& name) const = 0;
  virtual void Close(const std::string& name) = 0;
};

// Steps of the load whose real work belongs to other parts of the program.
class MenuImages {
 public:
  virtual ~MenuImages() = default;
  virtual void InstallMenuImages() = 0;
};
class AddressList {
 public:
  virtual ~AddressList() = default;
  virtual void FillAddressList(ComboBox& url) = 0;
};

// The arithmetic of the layout rule, in twips.
struct Layout {
  static int PageAreaWidth(int windowWidth) { return windowWidth - 150; }
  static int PageAreaHeight(int windowHeight) { return windowHeight - 710; }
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

  // Load, steps 1 to 10; a failing step ends the load and is told in two message boxes.
  void Load(const std::string& commandLine);
  // Only the first activation does work: the other nine views become blank pages.
  void OnActivated();
  // Window size in twips (outer size as the layout rule counts it).
  void OnResized(int windowWidth, int windowHeight);
  void LayoutPageArea();
  // The exit command: the tool windows, then the main window.
  void ExitProgram();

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
  int firstActivation_ = 1;
  std::string firstAddress_;
};

}  // namespace kst
