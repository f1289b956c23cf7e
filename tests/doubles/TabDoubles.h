// The tab set, its commands and the popup handler wired to doubles, as the window wires them.
#pragma once

#include <filesystem>
#include <string>

#include "shell/BrowserState.h"
#include "files/ErrorLog.h"
#include "doubles/Doubles.h"
#include "contracts/WebView.h"
#include "tabs/NewWindowHandler.h"
#include "tabs/TabCommands.h"
#include "tabs/TabSet.h"

namespace kst::test {

struct TabWorld {
  // The error log is written in `logFolder`, which must outlive this.
  explicit TabWorld(const std::filesystem::path& logFolder)
      : log{logFolder / "Errores.Log", clock, [] { return PageInfo{}; }} {
    tabs.tabSelectionEnabled = 1;
    strip.Attach(state.tabs);
    strip.onClick = [this](int p) { tabs.OnTabClicked(p); };
  }
  // Lets every nested event loop of the program (message box, clipboard, document read, the
  // events pass) run another handler, as the real adapters do.
  void NestEveryView() {
    for (int i = 0; i < kMaxTabs; ++i) views[i].loop = &loop;
  }

  FakeClock clock;
  Journal journal;
  FakeComboBox url;
  FakeTabStrip strip;
  FakeViewSet views{&journal};
  FakeEventLoop loop;
  FakeMessageBox messages{&loop};
  FakeClipboard clipboard{&loop};
  FakeTimer timer;
  FakeTextBox banner;
  BrowserState state;
  ErrorLog log;
  TabSet tabs{views, strip, url, state, log};
  TabCommands commands{tabs, url, views, state, messages, loop, clipboard, log};
  NewWindowHandler popups{tabs, views, state, banner, timer, loop, &messages};
};

// What the page says about a request to open a window, by kind: 0 the context menu's "open in new
// window" on a link (`menuHref`, maybe empty), 1 a click on no link, 2 no active element, 3 a link
// with an unknown protocol, 4 an http link; any other kind a window.open with no link at all.
inline NewWindowFacts NewWindowRequestOfKind(int kind, const std::string& menuHref) {
  NewWindowFacts f;
  switch (kind) {
    case 0:
      f.event = NewWindowEvent::kContextMenu;
      f.eventSourceHref = menuHref;
      break;
    case 1:
      f.event = NewWindowEvent::kClick;
      break;
    case 2:
      f.hasActiveElement = false;
      break;
    case 3:
      f.activeHref = "foo:x";
      f.activeProtocolUnknown = true;
      break;
    case 4:
      f.activeHref = "http://link/";
      break;
    default:
      break;
  }
  return f;
}

}  // namespace kst::test
