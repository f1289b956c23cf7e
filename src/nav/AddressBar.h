// The address bar: completion while typing, "www" expansion, and navigation of the active view.
#pragma once

#include <functional>
#include <string>

#include "shell/BrowserState.h"
#include "shell/CommandRegistry.h"
#include "files/ErrorLog.h"
#include "contracts/WebView.h"
#include "contracts/Widgets.h"

namespace kst {

// Typed text that is words to search for rather than an address: it holds a blank inside and no
// "://" (an absolute path with blanks stays a file).
bool IsWebSearch(const std::string& typed);

class AddressBar {
 public:
  AddressBar(ComboBox& url, WebViewSet& views, BrowserState& state, ErrorLog& log);

  // Words typed into the bar go to the web search on `host`, in English while `english` says so.
  void SetWebSearch(std::string host, std::function<bool()> english) {
    searchHost_ = std::move(host);
    englishSearch_ = std::move(english);
  }

  // Registers the go button.
  void RegisterCommands(CommandRegistry& registry);

  // A key press with character code `code` (the character itself as UTF-8 in `character`).
  // Returns true when the press was consumed (the completion wrote the text itself).
  bool OnKeyPress(int code, const std::string& character);
  void OnKeyUp();
  void OnKeyDown(int keyCode);
  // The person changed the text (typing, deleting, pasting).
  void OnEditedByPerson();
  // The person picked an entry of the drop-down list.
  void OnListPick();
  // The keyboard came to the bar (true) or went to another control of the window (false). Once it
  // is in the bar, the person's selection holds the text against page events, as typing does,
  // until the keyboard leaves the bar or the person navigates.
  void OnFocusChanged(bool focused);
  // The person selected text in the bar (a click, a drag, a double or triple click).
  void OnSelectedByPerson();
  void GoToAddress();

  // Control characters left to the combo box itself (Backspace, Escape, Enter, Ctrl+V, Ctrl+C,
  // and the other control characters, which would otherwise be typed into the address).
  static bool LeftToTheWidget(int code);

 private:
  Status NavigateActive();
  Subscription goRegistration_;
  ComboBox& address_;
  WebViewSet& views_;
  BrowserState& state_;
  ErrorLog& log_;
  std::string searchHost_;
  std::function<bool()> englishSearch_;
  bool focused_ = false;
};

}  // namespace kst
