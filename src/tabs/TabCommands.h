// Opening and closing tabs, and the tab strip's context menu.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Observers.h"
#include "shell/BrowserState.h"
#include "shell/CommandRegistry.h"
#include "files/ErrorLog.h"
#include "contracts/Clipboard.h"
#include "contracts/Dialogs.h"
#include "contracts/EventLoop.h"
#include "contracts/WebView.h"
#include "contracts/Widgets.h"
#include "tabs/TabSet.h"

namespace kst {

inline constexpr const char* kTooManyTabs = "Lo máximo permitido son 10 ventanas.";

class TabCommands {
 public:
  TabCommands(TabSet& tabs, ComboBox& address, WebViewSet& views, BrowserState& state, MessageBox& messages,
              EventLoop& loop, Clipboard& clipboard, ErrorLog& log);

  // Registers the tab commands of the menus and the close button.
  void RegisterCommands(CommandRegistry& registry);

  void OpenBlankPage();    // a blank page; the focus stays where it was
  void OpenCurrentPage();  // the active tab's address again
  void DuplicateTab() { OpenCurrentPage(); }
  void OpenStartPage();                          // the start page
  void OpenClipboardAddress();                   // the address on the clipboard
  void OpenAddress(const std::string& address);  // a given address (a session brought back)

  // Closes the selected tab (never the first, never the only one); the pages to its right move
  // one tab to the left with their history and state.
  void CloseSelectedTab();

  // A mouse button pressed on the strip at x (twips from its left edge): a right click selects
  // the tab under the mouse, then the "&Ventana" menu opens there.
  void OnStripMouseDown(int button, int x, int y);
  // Where the window opens its "&Ventana" menu, at x and y (twips) on the strip.
  [[nodiscard]] Subscription OnShowWindowMenu(std::function<void(int x, int y)> callback) {
    return showWindowMenu_.Add(std::move(callback));
  }

  // Told of each two views whose pages a close exchanged.
  Observers<int, int> pagesExchanged;

 private:
  enum class Source { Blank, Current, StartPage, Clipboard, Given };
  void Open(Source source, const char* origin, const std::string& given = "");

  Observers<int, int> showWindowMenu_;
  TabSet& tabs_;
  ComboBox& address_;
  WebViewSet& views_;
  BrowserState& state_;
  MessageBox& messages_;
  EventLoop& loop_;
  Clipboard& clipboard_;
  ErrorLog& log_;
  std::vector<Subscription> registrations_;
};

}  // namespace kst
