// The windows each tab's page asked for and the popup blocker refused: the last twenty, forgotten
// when the tab leaves that page. "Ventanas bloqueadas" lists those of the selected tab and opens
// the one the person chooses as a popup the program lets through opens: in a window of its own,
// outside the tab set, beside the page that asked for it.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "contracts/BlockedPopupsView.h"
#include "contracts/WebView.h"
#include "core/Observers.h"
#include "shell/BrowserState.h"
#include "shell/CommandRegistry.h"

namespace kst {

// How many refused windows are remembered for each tab's page.
inline constexpr std::size_t kBlockedPopupsKept = 20;

class BlockedPopups final : public BlockedPopupsViewEvents {
 public:
  // The window's events come here while this lives.
  BlockedPopups(WebViewSet& views, BrowserState& state, BlockedPopupsView& view);
  ~BlockedPopups() override;
  BlockedPopups(const BlockedPopups&) = delete;
  BlockedPopups& operator=(const BlockedPopups&) = delete;

  // "Ventanas bloqueadas" has a handler, and so can be chosen, while the selected tab's page has
  // had a window refused.
  void RegisterCommands(CommandRegistry& registry);

  // View `index`'s page asked for a window at `address` and was refused ("" when not known).
  void OnBlocked(int index, const std::string& address);
  // View `index` moved on to another page (a main-frame navigation committed).
  void OnPageLeft(int index);
  // Two views exchanged their pages (a tab closed): each list goes with its page.
  void OnPagesExchanged(int a, int b);

  // The addresses refused to view `index`'s page, the latest first.
  std::vector<std::string> Addresses(int index) const;
  // Shows the window with the selected tab's list.
  void Show();

  void OnOpenBlocked(int row) override;

 private:
  void Changed(int index);
  void UpdateCommand();

  WebViewSet& views_;
  BrowserState& state_;
  BlockedPopupsView& view_;
  CommandRegistry* registry_ = nullptr;
  std::array<std::deque<std::string>, kMaxTabs> lists_;  // by view, the latest at the back
  bool shown_ = false;  // the window has been shown: it follows the selected tab from then on
  struct ActiveFollower final : TabModel::Observer {
    explicit ActiveFollower(BlockedPopups& o) : owner(o) {}
    void ActiveViewChanged(int index) override { owner.Changed(index); }
    BlockedPopups& owner;
  } activeFollower_{*this};
  Subscription activeSubscription_;
  Subscription handler_;
};

}  // namespace kst
