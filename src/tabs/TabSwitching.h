// Going from tab to tab by key: the next and previous tab, wrapping at the ends, and a tab by its
// number (the ninth key: the last tab). It chooses the tab as a click on it would.
#pragma once

#include <vector>

#include "shell/CommandRegistry.h"
#include "tabs/TabSet.h"

namespace kst {

class TabSwitching {
 public:
  explicit TabSwitching(TabSet& tabs) : tabs_(tabs) {}

  void RegisterCommands(CommandRegistry& registry);

  void Next();
  void Previous();
  // Position 1 to the count; a number past the last tab does nothing.
  void Select(int position);
  void SelectLast();

  // The tab a step of `delta` from `selected` reaches among `count`, wrapping at both ends.
  static int Step(int selected, int count, int delta);

 private:
  TabSet& tabs_;
  std::vector<Subscription> registrations_;
};

}  // namespace kst
