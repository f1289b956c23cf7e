/*
 * Turns what the person does in the address bar into navigation of the active tab's view. Key
 * presses complete the text against the drop-down list, and "www" is expanded. Each edit,
 * selection or focus change sets BrowserState::addressTypedFor to the active tab, or to -1, so
 * that page events do not overwrite typed text. Enter, a list pick and the Go command all go
 * through NavigateActive, which sends words to the web search when a host is set. Failures of each
 * step are collected and reported to the error log with an origin tag.
 */
#include "nav/AddressBar.h"

#include <algorithm>

#include "core/StepRunner.h"
#include "core/Text.h"
#include "nav/SearchBox.h"

namespace kst {

bool IsWebSearch(const std::string& typed) {
  const std::string t = text::Trim(typed);
  return !t.empty() && t.find(' ') != std::string::npos && t.find("://") == std::string::npos && t[0] != '/';
}

AddressBar::AddressBar(ComboBox& url, WebViewSet& views, BrowserState& state, ErrorLog& log)
    : address_(url), views_(views), state_(state), log_(log) {}

void AddressBar::RegisterCommands(CommandRegistry& registry) {
  goRegistration_ = registry.Register(CommandId::Go, [this] { GoToAddress(); });
}

bool AddressBar::LeftToTheWidget(int code) { return code < 32 || code == 127; }

bool AddressBar::OnKeyPress(int code, const std::string& character) {
  if (LeftToTheWidget(code)) return false;
  // The text now belongs to this tab, and page events must not replace it.
  state_.addressTypedFor = state_.tabs.ActiveIndex();
  StepRunner run;
  run.Step([&] {
    const std::string t = address_.Text();
    const std::size_t len = text::Length(t);
    // The caret is clamped to 0..length and counted in characters, as text::Left counts.
    const std::size_t s = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, address_.SelStart())), len);
    const int k = address_.SelLength();
    const std::string head = text::Left(t, s);
    std::string candidate = head + character;
    // With a selection, only the head and the new character are kept; without one, the tail after
    // the caret stays.
    if (k <= 0) candidate += t.substr(head.size());
    const int found = address_.SelectString(candidate);
    if (found < 0) {
      address_.SetText(candidate);
      address_.SetSelection(static_cast<int>(s) + 1, 0);
    } else {
      const int start = static_cast<int>(text::Length(candidate));
      address_.SetSelection(start, static_cast<int>(text::Length(address_.Text())) - start);
    }
  });
  log_.Report(run, " Origen: (Url_KeyPress)");
  return true;
}

void AddressBar::OnKeyUp() {
  std::string t = address_.Text();
  if (t.size() != 3) return;
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::toupper(c); });
  if (t != "WWW") return;
  address_.SetText("http://www");
  address_.SetSelection(10, 0);
}

void AddressBar::OnEditedByPerson() { state_.addressTypedFor = state_.tabs.ActiveIndex(); }

void AddressBar::OnFocusChanged(bool focused) {
  focused_ = focused;
  if (!focused) state_.addressTypedFor = -1;  // page events show the page's address again
}

void AddressBar::OnSelectedByPerson() {
  if (focused_) state_.addressTypedFor = state_.tabs.ActiveIndex();
}

Status AddressBar::NavigateActive() {
  state_.addressTypedFor = -1;  // the address is the page's again
  const std::string typed = address_.Text();
  if (!searchHost_.empty() && IsWebSearch(typed)) {
    // English only when a callback is set and it says so.
    const bool english = englishSearch_ && englishSearch_();
    return views_[state_.tabs.ActiveIndex()].Navigate(
        SearchAddress(searchHost_, EscapeQuery(text::Trim(typed)), english));
  }
  return views_[state_.tabs.ActiveIndex()].Navigate(typed);
}

void AddressBar::OnKeyDown(int keyCode) {
  // Only Enter (13) navigates.
  if (keyCode != 13) return;
  StepRunner run;
  run.Step([&] { return NavigateActive(); });
  log_.Report(run, " Origen: (Url_KeyDown)");
}

void AddressBar::OnListPick() {
  StepRunner run;
  run.Step([&] { return NavigateActive(); });
  run.Step([&] { return views_[state_.tabs.ActiveIndex()].SetFocus(); });
  log_.Report(run, " Origen: (Url_Click)");
}

void AddressBar::GoToAddress() {
  StepRunner run;
  run.Step([&] { return NavigateActive(); });
  log_.Report(run, " Origen (TB_BtnOk): ");
}

}  // namespace kst
