/*
 * Keeps, for each view slot, a bounded list of popup addresses the blocker refused, and offers the
 * show-blocked-popups command only while the selected tab's list has entries. Refusals, page
 * changes, page swaps and selected-tab changes (through activeFollower_) all end in Changed.
 * Changed acts only for the selected tab: it updates the command and, once the window has been
 * shown, the window's list.
 */
#include "tabs/BlockedPopups.h"

#include <utility>

#include "core/StepRunner.h"

namespace kst {

BlockedPopups::BlockedPopups(WebViewSet& views, BrowserState& state, BlockedPopupsView& view)
    : views_(views), state_(state), view_(view), activeSubscription_(state.tabs.AddObserver(activeFollower_)) {
  view_.SetEvents(this);
}

BlockedPopups::~BlockedPopups() {
  // Reset first: the registered handler captures this, so the command must stop reaching Show
  // before the object goes.
  handler_.Reset();
  view_.SetEvents(nullptr);
}

void BlockedPopups::RegisterCommands(CommandRegistry& registry) {
  registry_ = &registry;
  UpdateCommand();
}

void BlockedPopups::OnBlocked(int index, const std::string& address) {
  if (index < 0 || index >= kMaxTabs || address.empty()) return;
  auto& list = lists_[static_cast<std::size_t>(index)];
  list.push_back(address);
  // With 20 kept, a 21st refusal drops the oldest at the front.
  if (list.size() > kBlockedPopupsKept) list.pop_front();
  Changed(index);
}

void BlockedPopups::OnPageLeft(int index) {
  // Already empty: nothing changes, so the command and window are left alone.
  if (index < 0 || index >= kMaxTabs || lists_[static_cast<std::size_t>(index)].empty()) return;
  lists_[static_cast<std::size_t>(index)].clear();
  Changed(index);
}

void BlockedPopups::OnPagesExchanged(int a, int b) {
  if (a < 0 || b < 0 || a >= kMaxTabs || b >= kMaxTabs || a == b) return;
  std::swap(lists_[static_cast<std::size_t>(a)], lists_[static_cast<std::size_t>(b)]);
  Changed(a);
  Changed(b);
}

std::vector<std::string> BlockedPopups::Addresses(int index) const {
  if (index < 0 || index >= kMaxTabs) return {};
  const auto& list = lists_[static_cast<std::size_t>(index)];
  // Reversed copy: row 0 is the latest refusal.
  return {list.rbegin(), list.rend()};
}

void BlockedPopups::Show() {
  shown_ = true;
  view_.SetAddresses(Addresses(state_.tabs.ActiveIndex()));
  view_.Present();
}

void BlockedPopups::OnOpenBlocked(int row) {
  const int index = state_.tabs.ActiveIndex();
  // Same latest-first order the window was given, so row picks the address shown there.
  const std::vector<std::string> addresses = Addresses(index);
  if (row < 0 || row >= static_cast<int>(addresses.size())) return;
  const std::string& address = addresses[static_cast<std::size_t>(row)];
  // Nothing to tell when the page's window cannot be opened: the list stays for another try.
  StepRunner run{StepRunner::ReportsNothing{}};
  run.Step([&] { return views_[index].OpenWindow(address); });
}

// A list changed, or another tab became the selected one.
void BlockedPopups::Changed(int index) {
  const int active = state_.tabs.ActiveIndex();
  if (index != active) return;
  UpdateCommand();
  // A window already open follows the selected tab's page.
  if (shown_) view_.SetAddresses(Addresses(active));
}

void BlockedPopups::UpdateCommand() {
  if (!registry_) return;
  const bool any = !lists_[static_cast<std::size_t>(state_.tabs.ActiveIndex())].empty();
  // Acts only when emptiness flips, so more refusals keep the one handler.
  if (any == handler_.active()) return;
  if (any)
    handler_ = registry_->Register(CommandId::ShowBlockedPopups, [this] { Show(); });
  else
    handler_.Reset();
}

}  // namespace kst
